#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the static Qt for 64-bit Windows (x86_64-w64-mingw32) that the Windows program is
# cross-built with: Qt Base from Debian's qt6-base source (the host Qt's own version) and Qt UI
# Tools from the Qt Tools source in the shared windows folder. Only what the program and its tests
# use is built.
#
# The Qt lands in a cache outside the checkout and is reused while its recipe (this script, the
# toolchain file, the Qt Tools source and the host Qt's version) stays the same; a changed recipe
# builds it again. Qt records absolute paths in its install, so the place is fixed per user.
#
# Prints the Qt's prefix on its last line: ~/.cache/brisquel/qt-win64, where the `windows` CMake
# preset looks for it. Environment:
#   BRISQUEL_WINDOWS_DIR   the folder with the Qt Tools source and the toolchain file
#                          (default: the shared windows folder beside the checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")

cache=$HOME/.cache/brisquel
windows_dir=${BRISQUEL_WINDOWS_DIR:-$top/../shared/windows}
qttools_tarball=$windows_dir/qttools-everywhere-src-6.4.2.tar.xz
toolchain_source=$windows_dir/mingw64-posix.cmake

for f in "$qttools_tarball" "$toolchain_source"; do
    [ -r "$f" ] || { echo "build-windows-qt: $f is missing (set BRISQUEL_WINDOWS_DIR)." >&2; exit 2; }
done

qtbase_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || {
    echo "build-windows-qt: the host Qt (qt6-base-dev) is not installed." >&2
    exit 2
}
recipe=$( {
    cat "$0" "$toolchain_source"
    sha256sum <"$qttools_tarball"
    echo "$qtbase_version"
} | sha256sum | cut -c1-16)

prefix=$cache/qt-win64
stamp=$prefix/.brisquel-recipe
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    echo "$prefix"
    exit 0
fi

log() { echo "build-windows-qt: $*" >&2; }
log "building Qt $qtbase_version for x86_64-w64-mingw32 into $prefix (recipe $recipe)"
started=$SECONDS
work=$cache/qt-win64-build
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"

# The toolchain file goes with the Qt: Qt's own toolchain file includes it by absolute path.
cp "$toolchain_source" "$prefix/mingw64-posix.cmake"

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
(cd "$work" && apt-get "${apt_options[@]}" update >&2 &&
    apt-get "${apt_options[@]}" source --download-only "qt6-base=$qtbase_version" >&2)
dsc=$(ls "$work"/qt6-base_*.dsc)
dpkg-source --skip-patches -x "$dsc" "$work/qtbase" >&2
# Debian's patches, but not its cross-building patch, which is for Debian's own multiarch builds.
while read -r patch; do
    case "$patch" in '' | '#'* | cross.patch) continue ;; esac
    patch -d "$work/qtbase" -p1 -s <"$work/qtbase/debian/patches/$patch"
done <"$work/qtbase/debian/patches/series"

# Qt Base, static. The Windows tablet support needs wintab headers that neither Debian's source
# nor MinGW has; Direct2D stays on, as Qt's DirectWrite font database is compiled only with it.
mkdir -p "$work/qtbase-build"
(cd "$work/qtbase-build" && "$work/qtbase/configure" -prefix "$prefix" -release -static -static-runtime \
    -qt-host-path /usr -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-freetype -no-libjpeg -no-feature-vulkan -no-feature-tabletevent \
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-feature-zstd \
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion \
    -- -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw64-posix.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2)
cmake --build "$work/qtbase-build" --parallel >&2
cmake --install "$work/qtbase-build" >&2
log "Qt Base built in $((SECONDS - started)) s"

# Qt UI Tools alone from the Qt Tools source. Its top level asks for Qt Network, which this Qt
# does not have and UI Tools does not use.
tar -xJf "$qttools_tarball" -C "$work"
qttools=$work/qttools-everywhere-src-6.4.2
sed -i 's/COMPONENTS BuildInternals Core Network)/COMPONENTS BuildInternals Core)/' "$qttools/CMakeLists.txt"
grep -q 'COMPONENTS BuildInternals Core)' "$qttools/CMakeLists.txt"
mkdir -p "$work/qttools-build"
(cd "$work/qttools-build" && "$prefix/bin/qt-configure-module" "$qttools" \
    -no-feature-assistant -no-feature-designer -no-feature-linguist -no-feature-pixeltool \
    -no-feature-distancefieldgenerator -no-feature-qtattributionsscanner -no-feature-qtdiag \
    -no-feature-qtplugininfo -no-feature-clang -no-feature-clangcpp -no-feature-qdbus \
    -no-feature-kmap2qmap -no-feature-qev >&2)
cmake --build "$work/qttools-build" --parallel >&2
cmake --install "$work/qttools-build" >&2

rm -rf "$work"
echo "$recipe" >"$stamp"
log "Qt for Windows built in $((SECONDS - started)) s"
echo "$prefix"
