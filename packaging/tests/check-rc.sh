#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiles packaging/windows/brisquel.rc with MinGW's windres into an object in the current folder,
# as a Windows build does, then reads the object back and checks that it carries the icon group
# MAINICON, the manifest as resource 1 of type 24 (RT_MANIFEST) and the version passed in.
# Usage: check-rc.sh RC_FILE MAJOR MINOR PATCH
# Needs binutils-mingw-w64-i686 (i686-w64-mingw32-windres) and cpp.
set -eu
rc=$1 major=$2 minor=$3 patch=$4
windres=i686-w64-mingw32-windres

command -v $windres >/dev/null || { echo "FAIL: $windres missing (binutils-mingw-w64-i686)" >&2; exit 1; }
# windres preprocesses with i686-w64-mingw32-gcc, from gcc-mingw-w64-i686; without it, with the
# host's C preprocessor, given the same arguments windres gives its default one.
preprocessor=
if ! command -v i686-w64-mingw32-gcc >/dev/null; then
    preprocessor="--preprocessor=cpp --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED"
fi

rm -f brisquel.rc.obj brisquel.rc.dump
# shellcheck disable=SC2086
$windres $preprocessor -DBRISQUEL_VERSION_MAJOR="$major" -DBRISQUEL_VERSION_MINOR="$minor" \
    -DBRISQUEL_VERSION_PATCH="$patch" --input-format=rc --output-format=coff \
    --input="$rc" --output=brisquel.rc.obj
$windres --input-format=coff --output-format=rc --input=brisquel.rc.obj --output=brisquel.rc.dump

fail() { echo "FAIL: $*" >&2; status=1; }
status=0
grep -q '^"MAINICON" 14 /\* RT_GROUP_ICON \*/' brisquel.rc.dump || fail "no icon group MAINICON"
grep -q '/\* Has 6 elements\. *\*/' brisquel.rc.dump || fail "the icon group does not hold 6 images"
grep -q '^1 24 /\* RT_MANIFEST \*/' brisquel.rc.dump || fail "no manifest resource 1 of type 24"
grep -q 'name=""Microsoft.Windows.Common-Controls""' brisquel.rc.dump \
    || fail "the manifest resource is not brisquel.manifest"
grep -q "^ FILEVERSION $major, $minor, $patch, 0\$" brisquel.rc.dump \
    || fail "FILEVERSION is not $major.$minor.$patch.0"
[ "$(grep -c "VALUE \"ProductVersion\", \"$major.$minor.$patch\"" brisquel.rc.dump)" -eq 2 ] \
    || fail "ProductVersion is not \"$major.$minor.$patch\" in both languages"

[ $status -eq 0 ] && echo "brisquel.rc compiles into an object with icon, manifest and version"
exit $status
