#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Retakes the README's screenshots of the built program on a private Xvfb server, at scale 1 and
# at scale 2 (HiDPI). Needs xwininfo (x11-utils) and import (imagemagick).
# Usage: scripts/take-screenshots.sh [path of the built brisquel]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/dev/brisquel}
shoot() { # scale output
    QT_SCALE_FACTOR=$1 "$program" &
    local pid=$!
    local id=
    for _ in $(seq 50); do
        id=$(xwininfo -name Form1 2>/dev/null | awk '/Window id/ {print $4}') && [ -n "$id" ] && break
        sleep 0.1
    done
    sleep 1 # let the first frame be drawn
    import -window "$id" "$2"
    kill "$pid"
    wait "$pid" || true
}
export -f shoot
export program
XVFB_SCREEN=2560x1600x24 tests/e2e/with-xvfb.sh bash -c 'shoot 1 data/screenshots/brisquel.png && shoot 2 data/screenshots/brisquel@2x.png'
file data/screenshots/*.png
