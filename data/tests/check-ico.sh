#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Windows icon: its directory holds exactly one image per size in SIZES, each of 32 bits
# per pixel, the 256 px one stored as PNG and the others as uncompressed (BI_RGB) bitmaps; and each
# image has the same pixels, alpha included, as the installed hicolor PNG of its size.
# Usage: check-ico.sh ICO HICOLOR_DIR APP_ID "SIZES" WORK_DIR
# Needs coreutils (od), icoutils (icotool) and netpbm (pngtopam).
set -eu
ico=$1 hicolor=$2 id=$3 sizes=$4 work=$5

fail() { echo "FAIL: $*" >&2; status=1; }
status=0

# Unsigned little-endian integer of WIDTH bytes (1, 2 or 4) at OFFSET in the icon.
u() { od -An -v -j "$1" -N "$2" -t "u$2" --endian=little "$ico" | tr -d ' '; }

[ "$(u 0 2)" -eq 0 ] && [ "$(u 2 2)" -eq 1 ] || { echo "FAIL: $ico is not an icon file" >&2; exit 1; }
count=$(u 4 2)
expected=$(echo $sizes | wc -w)
[ "$count" -eq "$expected" ] || fail "$count images in the directory, expected $expected"

seen=
i=0
while [ $i -lt "$count" ]; do
    entry=$((6 + 16 * i))
    width=$(u $entry 1); [ "$width" -eq 0 ] && width=256
    height=$(u $((entry + 1)) 1); [ "$height" -eq 0 ] && height=256
    bits=$(u $((entry + 6)) 2)
    offset=$(u $((entry + 12)) 4)
    i=$((i + 1))
    [ "$width" -eq "$height" ] || fail "image $i is ${width}x$height, not square"
    [ "$bits" -eq 32 ] || fail "image $i (${width}px) has $bits bits per pixel, not 32"
    case " $seen " in *" $width "*) fail "two images of ${width}px" ;; esac
    seen="$seen $width"

    magic=$(od -An -v -j "$offset" -N 8 -t x1 "$ico" | tr -d ' ')
    if [ "$magic" = 89504e470d0a1a0a ]; then
        [ "$width" -eq 256 ] || fail "the ${width}px image is PNG-compressed; only 256 px may be"
    else
        [ "$width" -ne 256 ] || fail "the 256 px image is not stored as PNG"
        # BITMAPINFOHEADER: size 40, height counts the colour rows and the mask rows.
        [ "$(u "$offset" 4)" -eq 40 ] || fail "the ${width}px image is neither PNG nor BMP"
        [ "$(u $((offset + 4)) 4)" -eq "$width" ] \
            && [ "$(u $((offset + 8)) 4)" -eq $((2 * height)) ] \
            || fail "the ${width}px bitmap's own size disagrees with the directory"
        [ "$(u $((offset + 14)) 2)" -eq 32 ] || fail "the ${width}px bitmap is not 32-bit"
        [ "$(u $((offset + 16)) 4)" -eq 0 ] || fail "the ${width}px bitmap is compressed"
    fi
done
for size in $sizes; do
    case " $seen " in *" $size "*) ;; *) fail "no ${size}px image" ;; esac
done

# Same pixels as the installed PNGs: icotool writes each image out as PNG, pngtopam decodes both.
rm -rf "$work"
mkdir -p "$work"
icotool --extract --output="$work" "$ico"
for size in $sizes; do
    png=$hicolor/${size}x$size/apps/$id.png
    extracted=$(ls "$work"/*_"${size}x${size}x32.png" 2>/dev/null | head -n 1)
    [ -n "$extracted" ] || { fail "icotool extracted no ${size}px image"; continue; }
    pngtopam -alphapam "$extracted" >"$work/ico.pam"
    pngtopam -alphapam "$png" >"$work/installed.pam"
    cmp -s "$work/ico.pam" "$work/installed.pam" \
        || fail "the ${size}px image differs from $png"
done

[ $status -eq 0 ] && echo "the icon holds the ${count} hicolor images"
exit $status
