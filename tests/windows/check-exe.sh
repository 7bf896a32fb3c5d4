#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks a Windows executable of the program as Windows sees it: a 64-bit (PE32+, x86-64) or
# 32-bit (PE32, i386) program of the windowed (GUI) subsystem that imports only DLLs Windows itself
# provides, carrying the icon group MAINICON (the images of packaging/windows/brisquel.ico), the
# application manifest (packaging/windows/brisquel.manifest, checked by its own test) and the
# version information; stripped when it ships, with its symbols when it is a test's.
# Usage: check-exe.sh EXE OBJDUMP PACKAGING_DIR VERSION WORK_DIR stripped|symbols 64|32
# Needs MinGW-w64's objdump and icoutils (wrestool, icotool).
set -eu
exe=$1 objdump=$2 packaging=$3 version=$4 work=$5 symbols=$6 bits=$7

fail() { echo "FAIL: $*" >&2; status=1; }
status=0
rm -rf "$work"
mkdir -p "$work"

"$objdump" -p "$exe" >"$work/headers"
"$objdump" -f "$exe" >"$work/file-header"
# The optional header's magic number tells PE32+ from PE32; the machine, x86-64 from i386.
case $bits in
64) format=pei-x86-64 magic='020b[[:space:]]+\(PE32\+\)' architecture='i386:x86-64' ;;
32) format=pei-i386 magic='010b[[:space:]]+\(PE32\)' architecture='i386' ;;
*) echo "check-exe: 64 or 32, not \"$bits\"" >&2; exit 2 ;;
esac
grep -q "file format $format\$" "$work/file-header" &&
    grep -q "^architecture: $architecture," "$work/file-header" &&
    grep -Eq "^Magic[[:space:]]+$magic" "$work/headers" ||
    fail "not a $bits-bit Windows executable: $(grep -E 'file format|^architecture' "$work/file-header" | tr '\n' ' ')$(grep '^Magic' "$work/headers")"
grep -Eq '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' "$work/headers" \
    || fail "not of the windowed subsystem: $(grep '^Subsystem' "$work/headers")"
# Large address aware, as a 64-bit program always is: a 32-bit one may then use the 4 GB that
# 64-bit Windows gives a 32-bit process, not 2 GB alone.
grep -Eq '^[[:space:]]+large address aware$' "$work/headers" || fail "not large address aware"

# The file's flags say whether it has a symbol table (HAS_SYMS).
if grep -qw HAS_SYMS "$work/file-header"; then has_symbols=symbols; else has_symbols=stripped; fi
[ "$has_symbols" = "$symbols" ] || case $symbols in
    stripped) fail "it ships, but it is not stripped ($(wc -c <"$exe") bytes)" ;;
    *) fail "it is stripped: a test program keeps its symbols, for readable stacks" ;;
esac

# Windows' own DLLs; anything else (MinGW's run-time, libstdc++, Qt) would have to ship beside it.
sed -n 's/^[[:space:]]*DLL Name: //p' "$work/headers" >"$work/dlls"
[ -s "$work/dlls" ] || fail "imports no DLL at all"
while read -r dll; do
    case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
    advapi32.dll | comdlg32.dll | d2d1.dll | d3d11.dll | d3d9.dll | dwmapi.dll | dwrite.dll | \
        dxgi.dll | gdi32.dll | imm32.dll | kernel32.dll | msvcrt.dll | netapi32.dll | ole32.dll | \
        oleaut32.dll | setupapi.dll | shcore.dll | shell32.dll | shlwapi.dll | user32.dll | \
        userenv.dll | \
        uxtheme.dll | version.dll | winmm.dll | ws2_32.dll | wtsapi32.dll | authz.dll | \
        api-ms-win-*) ;;
    *) fail "imports $dll, which Windows does not provide" ;;
    esac
done <"$work/dlls"

# Resources: type 14 is an icon group, 24 a manifest, 16 version information.
wrestool -l "$exe" >"$work/resources"
grep -q -- "--type=14 --name='MAINICON' " "$work/resources" || fail "no icon group MAINICON"
grep -q -- '--type=24 --name=1 ' "$work/resources" || fail "no manifest resource 1"
grep -q -- '--type=16 --name=1 ' "$work/resources" || fail "no version information"

wrestool -x --type=14 --name=MAINICON -o "$work/MAINICON.ico" "$exe"
icotool -l "$work/MAINICON.ico" >"$work/MAINICON.list"
icotool -l "$packaging/windows/brisquel.ico" >"$work/brisquel.ico.list"
cmp -s "$work/MAINICON.list" "$work/brisquel.ico.list" \
    || fail "MAINICON is not brisquel.ico: $(cat "$work/MAINICON.list")"

wrestool -x --raw --type=24 --name=1 -o "$work/manifest" "$exe"
cmp -s "$work/manifest" "$packaging/windows/brisquel.manifest" || fail "the manifest is not brisquel.manifest"

wrestool -x --raw --type=16 --name=1 -o "$work/version" "$exe"
# The version texts are UTF-16: drop the zero bytes to read them.
tr -d '\000' <"$work/version" | grep -q "ProductVersion$version" \
    || fail "the version information does not say $version"

if [ $status -eq 0 ]; then
    echo "$exe: $bits-bit, Windows GUI, $has_symbols, $(wc -c <"$exe") bytes, imports $(tr '\n' ' ' <"$work/dlls")"
    grep -E -- '--type=(14|24|16) ' "$work/resources"
fi
exit $status
