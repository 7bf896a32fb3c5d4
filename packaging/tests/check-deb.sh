#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package with CPack from the build folder, then checks what it would install,
# its control data and its documents, and has Debian's lintian check it as a whole.
# Usage: check-deb.sh CPACK BUILD_DIR WORK_DIR EXE_NAME APP_ID VERSION BINDIR DATADIR "SIZES" SOURCE_DIR
# BINDIR and DATADIR as installed under the package's prefix /usr (e.g. bin, share).
# Needs dpkg-dev (dpkg-shlibdeps, run by CPack; dpkg-parsechangelog), dpkg (dpkg-deb), lintian
# and appstream.
set -eu
cpack=$1 build=$2 work=$3 exe=$4 id=$5 version=$6 bindir=$7 datadir=$8 sizes=$9 source=${10}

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
doc=./usr/share/doc/brisquel
has "-rw-r--r-- $doc/copyright" "the copyright file"
has "-rw-r--r-- $doc/changelog.gz" "the changelog"
has "-rw-r--r-- ./usr/share/man/man1/$exe.1.gz" "the manual page"

# The copyright file names every licence of the sources (their SPDX lines).
mkdir "$work/files-of"
dpkg-deb --extract "$deb" "$work/files-of"
grep -rhoE --exclude-dir='build*' --exclude-dir=.git 'SPDX-License-Identifier: [A-Za-z0-9.+-]+' "$source" |
    sed 's/.*: //' | sort -u >"$work/licences"
[ -s "$work/licences" ] || fail "no SPDX-License-Identifier line in $source"
while read -r licence; do
    grep -qx "License: $licence" "$work/files-of/$doc/copyright" ||
        fail "the copyright file does not give the licence $licence"
done <"$work/licences"
# Its latest entry is this version: a new version needs its entry.
if [ -f "$work/files-of/$doc/changelog.gz" ]; then
    gzip -dc "$work/files-of/$doc/changelog.gz" >"$work/changelog"
    changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
    [ "$changelog_version" = "$version" ] ||
        fail "the changelog's latest entry is $changelog_version, not $version (packaging/debian/changelog)"
fi

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = brisquel ] || fail "Package is '$(field Package)', not brisquel"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] \
    || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# dpkg-shlibdeps found the Qt libraries the executable links.
echo "$depends" | grep -Eq '(^|, )libqt6widgets6( |,|$)' || fail "Depends does not name libqt6widgets6"
recommends=$(field Recommends)
echo "Recommends: $recommends"
for package in qt6-translations-l10n qt6-gtk-platformtheme; do
    echo "$recommends" | grep -Eq "(^|, )$package( |,|\$)" || fail "Recommends does not name $package"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

# AppStream 1.0 fails metadata that names no homepage, and the lintian of Debian 13 reports that
# as appstream-metadata-validation-failed. The program has no homepage and names no false one. So
# where lintian knows that tag, it is left to this test: the tree the package installs is
# validated strictly, with the missing homepage alone accepted (validate-appstream.sh).
suppressed=
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    echo "== appstreamcli validate-tree (in place of lintian's appstream-metadata-validation-failed)"
    dpkg-deb -x "$deb" "$work/tree"
    sh "$source/data/tests/validate-appstream.sh" validate-tree "$work/tree" ||
        fail "the metadata the package installs does not validate"
    suppressed=appstream-metadata-validation-failed
fi

# Debian's own checker: no error and no warning. Its informational notes are shown too.
echo "== lintian"
# Its temporary files (an index of the package's ELF files, kept when it ends) in this folder.
mkdir -p "$work/lintian-tmp"
if ! TMPDIR=$work/lintian-tmp lintian --display-info --show-overrides --fail-on error,warning \
    ${suppressed:+--suppress-tags "$suppressed"} "$deb"; then
    fail "lintian finds errors or warnings in the package"
fi

[ $status -eq 0 ] && echo "the package holds the program and its desktop files"
exit $status
