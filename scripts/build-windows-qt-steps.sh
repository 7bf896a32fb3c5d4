#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The steps that build a static Qt for Windows, 64-bit (x86_64-w64-mingw32) or 32-bit
# (i686-w64-mingw32), as the toolchain file says: Qt Base from Debian's qt6-base source, with
# Debian's patches and the project's own (scripts/qtbase-patches), and nothing else. Only what the
# program and its tests use is built. scripts/build-windows-qt.sh runs this under its lock, and
# this file's text is part of the cached Qt's recipe: any change here builds Qt again. The build
# runs as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, else as many as Ninja's default.
#
#   build-windows-qt-steps.sh PREFIX WORK QTBASE_SOURCE_VERSION HOST_QT_CMAKE_DIR TOOLCHAIN [PATCH...]
set -euo pipefail
prefix=$1 work=$2 qtbase_source_version=$3 host_qt_cmake_dir=$4 toolchain=$5
shift 5
project_patches=("$@")

rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"

# The toolchain file goes with the Qt: Qt's own toolchain file includes it by absolute path.
cp "$toolchain" "$prefix/$(basename "$toolchain")"

# Debian's qt6-base source, fetched through a private source list so the system's stays as it is.
apt_dir=$work/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial"
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -e "$sources" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/parts/$(basename "$sources")"
done
if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/parts/sources.list"
fi
apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o APT::Sandbox::User=root)
(cd "$work" && apt-get "${apt_options[@]}" update &&
    apt-get "${apt_options[@]}" source --download-only "qt6-base=$qtbase_source_version")
dsc=$(ls "$work"/qt6-base_*.dsc)
dpkg-source --skip-patches -x "$dsc" "$work/qtbase"
# Debian's patches, but not its cross-building patch, which is for Debian's own multiarch builds.
while read -r patch; do
    case "$patch" in '' | '#'* | cross.patch) continue ;; esac
    patch -d "$work/qtbase" -p1 -s <"$work/qtbase/debian/patches/$patch"
done <"$work/qtbase/debian/patches/series"
for patch in "${project_patches[@]}"; do
    patch -d "$work/qtbase" -p1 -s <"$patch"
done

# Qt Base, static. The Windows tablet support needs wintab headers that neither Debian's source
# nor MinGW has; Direct2D stays on, as Qt's DirectWrite font database is compiled only with it.
mkdir -p "$work/qtbase-build"
(cd "$work/qtbase-build" && "$work/qtbase/configure" -prefix "$prefix" -release -static -static-runtime \
    -qt-host-path /usr -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-freetype -no-libjpeg -no-feature-vulkan -no-feature-tabletevent \
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-feature-zstd \
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion \
    -- -DCMAKE_TOOLCHAIN_FILE="$prefix/$(basename "$toolchain")" \
    -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake_dir")
cmake --build "$work/qtbase-build"
cmake --install "$work/qtbase-build"
rm -rf "$work"
