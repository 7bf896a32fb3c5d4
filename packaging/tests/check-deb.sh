#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package with CPack from the build folder, then checks what it would install
# and its control data.
# Usage: check-deb.sh CPACK BUILD_DIR WORK_DIR EXE_NAME APP_ID VERSION BINDIR DATADIR "SIZES"
# BINDIR and DATADIR as installed under the package's prefix /usr (e.g. bin, share).
# Needs dpkg-dev (dpkg-shlibdeps, run by CPack) and dpkg (dpkg-deb).
set -eu
cpack=$1 build=$2 work=$3 exe=$4 id=$5 version=$6 bindir=$7 datadir=$8 sizes=$9

[ -f "$build/CPackConfig.cmake" ] \
    || { echo "FAIL: no CPackConfig.cmake: include cmake/Packaging.cmake in CMakeLists.txt" >&2; exit 1; }
rm -rf "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work"
set -- "$work"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: expected one .deb in $work, found: $*" >&2; exit 1; }
deb=$1
echo "built $deb"

fail() { echo "FAIL: $*" >&2; status=1; }
status=0

dpkg-deb --contents "$deb" >"$work/contents"
# "-rwxr-xr-x root/root 1234 2026-01-01 00:00 ./usr/bin/brisquel" -> mode and path.
awk '{ print $1, $6 }' "$work/contents" >"$work/files"
has() { grep -qx -- "$1" "$work/files" || fail "the package lacks $2"; }

has "-rwxr-xr-x ./usr/$bindir/$exe" "the executable /usr/$bindir/$exe"
has "-rw-r--r-- ./usr/$datadir/applications/$id.desktop" "the desktop entry"
has "-rw-r--r-- ./usr/$datadir/metainfo/$id.metainfo.xml" "the metainfo"
for size in $sizes; do
    has "-rw-r--r-- ./usr/$datadir/icons/hicolor/${size}x$size/apps/$id.png" "the ${size}px icon"
done
has "-rw-r--r-- ./usr/$datadir/icons/hicolor/scalable/apps/$id.svg" "the scalable icon"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = brisquel ] || fail "Package is '$(field Package)', not brisquel"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] \
    || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# dpkg-shlibdeps found the Qt libraries the executable links.
echo "$depends" | grep -Eq '(^|, )libqt6widgets6( |,|$)' || fail "Depends does not name libqt6widgets6"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

[ $status -eq 0 ] && echo "the package holds the program and its desktop files"
exit $status
