#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows program: one file, cross-built with MinGW-w64 and stripped, 64-bit
# (build/windows/brisquel.exe) or with --arch 32 32-bit (build/windows32/brisquel.exe). Installs
# the Debian packages that are missing, gets the static Qt for that Windows
# (scripts/build-windows-qt.sh builds it once per recipe into ~/.cache/brisquel), then builds the
# program with the `windows` CMake preset (`windows32`).
#
#   scripts/build-windows.sh [--arch 64|32]            build
#   scripts/build-windows.sh [--arch 64|32] --test     build, then run the Windows tests under Wine
#                                                      on a private Xvfb (among them the installer's)
#   scripts/build-windows.sh [--arch 64|32] --package  build, then make the installer and the
#                                                      portable zip
#
# The 32-bit program's tests run under the Wine of the Debian 13 root, which has Wine's 32-bit
# part (scripts/in-wine32-root.sh): they take root, as its build does, which runs the build's
# check of the window description there.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "build-windows: $*" >&2; exit 2; }
bits=64
if [ "${1:-}" = --arch ]; then
    bits=${2:-}
    shift 2 || shift $#
fi
case $bits in
64) preset=windows qt_variable=BRISQUEL_QT_WIN64 ;;
32) preset=windows32 qt_variable=BRISQUEL_QT_WIN32 ;;
*) fail "--arch takes 64 or 32, not \"$bits\"" ;;
esac
build=build/$preset
source scripts/packages.sh
bash scripts/ensure-packages.sh "${windows_packages[@]}"
qt=$(bash scripts/build-windows-qt.sh "$bits" | tail -n 1)
export "$qt_variable=$qt"

# A build folder configured with another Qt (another recipe) is configured afresh: CMake keeps the
# toolchain of a folder's first configuration.
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
fresh=()
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$cache"; then
    fresh=(--fresh)
fi

case "${1:-}" in
--test)
    if [ "$bits" = 64 ]; then
        exec tests/e2e/with-xvfb.sh cmake --workflow --preset windows "${fresh[@]}"
    fi
    cmake --preset "$preset" "${fresh[@]}"
    cmake --build --preset "$preset"
    # The tests, ctest with them, in the root whose Wine runs 32-bit programs.
    exec scripts/in-wine32-root.sh tests/e2e/with-xvfb.sh ctest --preset "$preset"
    ;;
--package)
    cmake --preset "$preset" "${fresh[@]}" >/dev/null
    cmake --build --preset "$preset" --target package
    ls "$build"/Brisquel-*-win"$bits".*
    ;;
'')
    cmake --preset "$preset" "${fresh[@]}" >/dev/null
    cmake --build --preset "$preset"
    echo "The Windows program: $build/brisquel.exe"
    ;;
*) fail "unknown option \"$1\" (--arch 64|32, --test, --package)" ;;
esac
