#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders every icon file from the master SVG, data/icons/org.brisquel.brisquel.svg:
#   data/icons/hicolor/<N>x<N>/apps/org.brisquel.brisquel.png  (N = 256 128 64 48 32 16, RGBA)
#   packaging/windows/brisquel.ico  (the same six images: 256 px stored as PNG, others as 32-bit BMP)
# Run it after editing the SVG and commit what it writes; a build needs no image tool.
# Needs rsvg-convert (Debian package librsvg2-bin) and icotool (icoutils).
#
# Usage: scripts/render-icons.sh [OUTPUT_ROOT]
# OUTPUT_ROOT defaults to the repository; the tests pass a scratch folder to compare against the
# committed files.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$repo}
id=org.brisquel.brisquel
svg=$repo/data/icons/$id.svg
sizes=(256 128 64 48 32 16)

for tool in rsvg-convert icotool; do
    command -v "$tool" >/dev/null || {
        echo "render-icons.sh: $tool is missing (Debian packages librsvg2-bin, icoutils)" >&2
        exit 1
    }
done

pngs=()
for n in "${sizes[@]}"; do
    dir=$out/data/icons/hicolor/${n}x${n}/apps
    mkdir -p "$dir"
    rsvg-convert --format=png --width="$n" --height="$n" --output="$dir/$id.png" "$svg"
    pngs+=("$dir/$id.png")
done

# -b 32 keeps every BMP image at 32 bits per pixel; -r stores the 256 px image as raw PNG.
mkdir -p "$out/packaging/windows"
icotool --create --icon --bit-depth=32 --output="$out/packaging/windows/brisquel.ico" \
    --raw="${pngs[0]}" "${pngs[@]:1}"
