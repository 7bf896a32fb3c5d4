#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows program: build/windows/brisquel.exe, one 64-bit file, cross-built with
# MinGW-w64. Installs the Debian packages that are missing, builds the static Qt for Windows once
# (scripts/build-windows-qt.sh; it stays in ~/.cache/brisquel), then the program with the
# `windows` CMake preset.
#
#   scripts/build-windows.sh          build
#   scripts/build-windows.sh --test   build, then run the Windows tests under Wine on a private Xvfb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/ensure-packages.sh "${windows_packages[@]}"
bash scripts/build-windows-qt.sh >/dev/null

if [ "${1:-}" = --test ]; then
    exec tests/e2e/with-xvfb.sh cmake --workflow --preset windows
fi
cmake --preset windows >/dev/null
cmake --build --preset windows
echo "The Windows program: build/windows/brisquel.exe"
