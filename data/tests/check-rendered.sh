#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the icons from the SVG into a scratch folder with scripts/render-icons.sh and checks that
# the committed PNGs and .ico are the same files, i.e. nobody changed the SVG without rendering.
# Usage: check-rendered.sh SOURCE_DIR WORK_DIR
# Needs bash, librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -eu
src=$1 work=$2

rm -rf "$work"
bash "$src/scripts/render-icons.sh" "$work"
status=0
for file in $(cd "$work" && find . -type f | sort); do
    cmp -s "$work/$file" "$src/$file" || {
        echo "FAIL: $file is out of date: run scripts/render-icons.sh and commit its output" >&2
        status=1
    }
done
[ $status -eq 0 ] && echo "the rendered icons match the SVG"
exit $status
