#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows program: build/windows/brisquel.exe, one 64-bit file, cross-built with
# MinGW-w64 and stripped. Installs the Debian packages that are missing, gets the static Qt for
# Windows (scripts/build-windows-qt.sh builds it once per recipe into ~/.cache/brisquel), then
# builds the program with the `windows` CMake preset.
#
#   scripts/build-windows.sh            build
#   scripts/build-windows.sh --test     build, then run the Windows tests under Wine on a private
#                                       Xvfb (among them the installer's)
#   scripts/build-windows.sh --package  build, then make the installer and the portable zip
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/ensure-packages.sh "${windows_packages[@]}"
BRISQUEL_QT_WIN64=$(bash scripts/build-windows-qt.sh | tail -n 1)
export BRISQUEL_QT_WIN64

# A build folder configured with another Qt (another recipe) is configured afresh: CMake keeps the
# toolchain of a folder's first configuration.
toolchain=$BRISQUEL_QT_WIN64/lib/cmake/Qt6/qt.toolchain.cmake
fresh=()
cache=build/windows/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$cache"; then
    fresh=(--fresh)
fi

case "${1:-}" in
--test)
    exec tests/e2e/with-xvfb.sh cmake --workflow --preset windows "${fresh[@]}"
    ;;
--package)
    cmake --preset windows "${fresh[@]}" >/dev/null
    cmake --build --preset windows --target package
    ls build/windows/Brisquel-*-win64.*
    ;;
*)
    cmake --preset windows "${fresh[@]}" >/dev/null
    cmake --build --preset windows
    echo "The Windows program: build/windows/brisquel.exe"
    ;;
esac
