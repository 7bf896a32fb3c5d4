#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The steps that build a static Qt for Windows, 64-bit (x86_64-w64-mingw32) or 32-bit
# (i686-w64-mingw32), as the toolchain file says: Qt Base from Debian's qt6-base source, with
# Debian's patches and the project's own (scripts/qtbase-patches), and nothing else. Only what the
# program and its tests use is built. scripts/build-windows-qt.sh runs these under its lock, and
# this file's text is part of the cached Qt's recipe: any change here builds Qt again. The build
# runs as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, else as many as Ninja's default.
#
#   build-windows-qt-steps.sh source SOURCE QTBASE_SOURCE_VERSION [PATCH...]
#       Fetches Qt Base's source into the empty folder SOURCE and patches it (SOURCE/qtbase).
#   build-windows-qt-steps.sh build PREFIX WORK SOURCE HOST_QT_CMAKE_DIR TOOLCHAIN
#       Builds Qt from SOURCE in WORK and installs it into PREFIX; WORK is left for the caller to
#       remove. SOURCE is only read, and may serve several builds.
set -euo pipefail

if [ "$1" = source ]; then
    work=$2 qtbase_source_version=$3
    shift 3
    project_patches=("$@")

    # Debian's qt6-base source, fetched through a private source list so the system's stays as
    # it is.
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
    # Debian's patches, but not its cross-building patch, which is for Debian's own multiarch
    # builds.
    while read -r patch; do
        case "$patch" in '' | '#'* | cross.patch) continue ;; esac
        patch -d "$work/qtbase" -p1 -s <"$work/qtbase/debian/patches/$patch"
    done <"$work/qtbase/debian/patches/series"
    for patch in "${project_patches[@]}"; do
        patch -d "$work/qtbase" -p1 -s <"$patch"
    done
    exit 0
fi

[ "$1" = build ] || { echo "build-windows-qt-steps: no step \"$1\" (source, build)" >&2; exit 2; }
prefix=$2 work=$3 source=$4 host_qt_cmake_dir=$5 toolchain=$6

rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"

# The toolchain file goes with the Qt: Qt's own toolchain file includes it by absolute path.
cp "$toolchain" "$prefix/$(basename "$toolchain")"

# Qt Base, static. The Windows tablet support needs wintab headers that neither Debian's source
# nor MinGW has; Direct2D stays on, as Qt's DirectWrite font database is compiled only with it,
# but not Direct2D 1.1, which only Qt's Direct2D platform plugin needs (the program uses Qt's
# windows one). Widgets, dialogs and text formats that neither the toolkit nor its tests use are
# left out (the toolkit's form builder refuses Markdown), as is the system tray's icon. The input
# dialog and the main window's tool bars stay: Qt's Windows style and its removed-API file include
# their headers whatever the features say.
mkdir -p "$work/qtbase-build"
(cd "$work/qtbase-build" && "$source/qtbase/configure" -prefix "$prefix" -release -static -static-runtime \
    -qt-host-path /usr -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-freetype -no-libjpeg -no-feature-vulkan -no-feature-tabletevent \
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-feature-zstd -no-feature-direct2d1_1 \
    -no-feature-graphicsview -no-feature-mdiarea -no-feature-statusbar \
    -no-feature-filedialog -no-feature-fontdialog -no-feature-colordialog -no-feature-wizard \
    -no-feature-progressdialog -no-feature-errormessage \
    -no-feature-lcdnumber -no-feature-dial -no-feature-keysequenceedit -no-feature-undocommand \
    -no-feature-columnview -no-feature-treewidget -no-feature-textbrowser -no-feature-splashscreen \
    -no-feature-toolbox -no-feature-systemtrayicon -no-feature-pdf -no-feature-textodfwriter \
    -no-feature-textmarkdownreader -no-feature-textmarkdownwriter \
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion \
    -- -DCMAKE_TOOLCHAIN_FILE="$prefix/$(basename "$toolchain")" \
    -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake_dir")
cmake --build "$work/qtbase-build"
cmake --install "$work/qtbase-build"
