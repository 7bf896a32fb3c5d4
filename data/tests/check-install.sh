#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the brisquel_desktop component into a scratch root with the prefix /usr and checks what
# a desktop finds there: the icon in every size under the name the desktop entry gives, a desktop
# entry that starts the installed executable, and metainfo that points at both, names its
# developer and has the program's version as its latest release.
# Usage: check-install.sh CMAKE BUILD_DIR STAGE STAGED_DATADIR EXE_NAME APP_ID "SIZES" VERSION
# Needs file, libxml2-utils (xmllint) and appstream (appstreamcli).
set -eu
cmake=$1 build=$2 stage=$3 datadir=$4 exe=$5 id=$6 sizes=$7 version=$8
here=$(dirname "$0")

fail() { echo "FAIL: $*" >&2; status=1; }
status=0

rm -rf "$stage"
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr --component brisquel_desktop

# The value of KEY in the [Desktop Entry] group (untranslated).
entry_value() {
    sed -n '/^\[Desktop Entry\]/,/^\[/s/^'"$1"'=//p' "$datadir/applications/$id.desktop"
}

for size in $sizes; do
    png=$datadir/icons/hicolor/${size}x$size/apps/$id.png
    if [ ! -f "$png" ]; then
        fail "no icon at $png"
        continue
    fi
    info=$(file -b "$png")
    case $info in
        "PNG image data, $size x $size, 8-bit/color RGBA,"*) ;;
        *) fail "$png is not a ${size}x$size RGBA PNG: $info" ;;
    esac
done
svg=$datadir/icons/hicolor/scalable/apps/$id.svg
case $(file -b "$svg" 2>&1) in
    *"SVG Scalable Vector Graphics image"*) ;;
    *) fail "no SVG icon at $svg" ;;
esac

desktop=$datadir/applications/$id.desktop
if [ -f "$desktop" ]; then
    icon=$(entry_value Icon)
    [ -f "$datadir/icons/hicolor/256x256/apps/$icon.png" ] \
        || fail "the desktop entry's Icon=$icon names no installed icon"
    command=$(entry_value Exec | cut -d' ' -f1)
    [ "$command" = "$exe" ] || fail "the desktop entry starts '$command', the executable is '$exe'"
else
    fail "no desktop entry at $desktop"
fi

metainfo=$datadir/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    [ "$(xmllint --xpath 'string(/component/id)' "$metainfo")" = "$id" ] \
        || fail "the metainfo id is not $id"
    binary=$(xmllint --xpath 'string(/component/provides/binary)' "$metainfo")
    [ "$binary" = "$exe" ] || fail "the metainfo provides binary '$binary', the executable is '$exe'"
    developer=$(xmllint --xpath 'string(/component/developer[@id]/name[not(@xml:lang)])' "$metainfo")
    [ -n "$developer" ] || fail "the metainfo names no developer (/component/developer/name)"
    release=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")
    [ "$release" = "$version" ] || fail "the metainfo's latest release is '$release', the program's version is $version"
    # Checks the installed tree as a whole; among others, that the launchable desktop entry is there.
    sh "$here/validate-appstream.sh" validate-tree "$stage" || fail "appstreamcli validate-tree"
else
    fail "no metainfo at $metainfo"
fi

[ $status -eq 0 ] && echo "installed desktop files are consistent"
exit $status
