#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the icons from the SVG into a scratch folder with scripts/render-icons.sh and checks that
# the committed PNGs and .ico are what it makes, i.e. nobody changed the SVG without rendering.
# A file that is not the same to the byte must be the same drawing, as same-drawing.py tells it:
# another version of librsvg anti-aliases a few edge pixels differently. An .ico must hold the
# same images, each the same drawing.
# Usage: check-rendered.sh SOURCE_DIR WORK_DIR
# Needs bash, librsvg2-bin (rsvg-convert), icoutils (icotool), netpbm and python3.
set -eu
src=$1 work=$2
here=$(dirname "$0")

rm -rf "$work"
bash "$src/scripts/render-icons.sh" "$work/rendered"
status=0
out_of_date() {
    echo "FAIL: $1 is out of date: run scripts/render-icons.sh and commit its output" >&2
    status=1
}
for file in $(cd "$work/rendered" && find . -type f | sort); do
    rendered=$work/rendered/$file committed=$src/$file
    cmp -s "$rendered" "$committed" && continue
    case $file in
        *.png)
            echo "$file:"
            python3 "$here/same-drawing.py" "$committed" "$rendered" || out_of_date "$file"
            ;;
        *.ico)
            # The images' sizes and depths, then each image.
            if [ "$(icotool --list "$committed" 2>&1)" != "$(icotool --list "$rendered" 2>&1)" ]; then
                echo "$file holds other images:" >&2
                icotool --list "$committed" "$rendered" >&2 || true
                out_of_date "$file"
                continue
            fi
            mkdir -p "$work/ico/committed" "$work/ico/rendered"
            icotool --extract --output="$work/ico/committed" "$committed"
            icotool --extract --output="$work/ico/rendered" "$rendered"
            for image in $(cd "$work/ico/rendered" && ls); do
                echo "$file, $image:"
                python3 "$here/same-drawing.py" "$work/ico/committed/$image" \
                    "$work/ico/rendered/$image" || out_of_date "$file"
            done
            ;;
        *) out_of_date "$file" ;;
    esac
done
[ $status -eq 0 ] && echo "the rendered icons match the SVG"
exit $status
