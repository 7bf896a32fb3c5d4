#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows packages as a Windows user gets them, under Wine in a new prefix: the installer, a
# 64-bit program, runs silently, puts the program under Program Files with its Start-menu shortcut,
# its entry in the list of installed programs and its key under the vendor's; the installed
# program, started from the shortcut and directly, opens Form1 and closes with 0; the uninstaller
# runs silently and leaves nothing behind, the vendor's key included, but keeps the vendor's key
# when another program's key is in it. The portable zip holds the same program.
#
# Usage: check-installer.sh CPACK BUILD_DIR WORK_DIR WINE_RUN E2E_DRIVER FORM1_GEOMETRY VERSION
# Needs the X server that DISPLAY names, makensis (nsis), Wine and xdotool. BRISQUEL_SCREENSHOT,
# when set, names a PNG file for a screenshot of the program started from its shortcut (ImageMagick).
set -Eeuo pipefail
cpack=$1 build=$2 work=$3 wine_run=$4 e2e_driver=$5 form1_geometry=$6 version=$7

fail() { echo "FAIL: $*" >&2; status=1; }
# A step that ends the check (set -e) says which one it was.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR
status=0
rm -rf "$work"
mkdir -p "$work"
prefix=$work/wine
wine() { "$wine_run" "$prefix" "$@"; }
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
# The prefix's Wine server, found as wine-run.sh starts it (its folder in a TMPDIR beside the
# prefix).
prefix_server() { TMPDIR=$prefix.tmp WINEPREFIX=$prefix "$wineserver" "$@"; }
# Waits until every program of the prefix has ended (an uninstaller goes on in a copy of itself).
wait_for_prefix() { prefix_server -w; }

echo "== packages"
(cd "$build" && "$cpack" -G "NSIS;ZIP" -B "$work/packages" --config CPackConfig.cmake --verbose >"$work/cpack.log") ||
    { cat "$work/cpack.log" >&2; exit 1; }
# How CPack runs makensis (its verbose output shows the command line).
grep 'Execute: .*makensis' "$work/cpack.log" || fail "CPack's output does not show makensis's command line"
installer=$work/packages/Brisquel-$version-win64.exe
zip=$work/packages/Brisquel-$version-win64.zip
ls -l "$installer" "$zip"
file -b "$installer" | grep -q 'PE32+ executable (GUI) x86-64' || fail "the installer is not a 64-bit program: $(file -b "$installer")"
(cd "$work" && cmake -E tar tf "$zip") >"$work/zip-contents"
grep -qx 'Brisquel-[^/]*-win64/brisquel.exe' "$work/zip-contents" ||
    fail "the zip holds no brisquel.exe: $(cat "$work/zip-contents")"
(cd "$work" && mkdir zip && cd zip && cmake -E tar xf "$zip")
cmp -s "$work"/zip/Brisquel-*-win64/brisquel.exe "$build/brisquel.exe" ||
    fail "the zip's brisquel.exe is not the one built"

program_files="$prefix/drive_c/Program Files"
install_dir="$program_files/Brisquel"
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/Brisquel/Brisquel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisquel'
vendor_key='HKLM\Software\Brisquel developers'
program_key="$vendor_key\Brisquel"

echo "== install (silent)"
wine "$installer" /S
wait_for_prefix
(cd "$prefix/drive_c" && find "Program Files/Brisquel" "ProgramData/Microsoft/Windows/Start Menu/Programs/Brisquel" 2>/dev/null | sort)
[ -f "$install_dir/brisquel.exe" ] || fail "no brisquel.exe in Program Files\\Brisquel"
cmp -s "$install_dir/brisquel.exe" "$build/brisquel.exe" || fail "the installed brisquel.exe is not the one built"
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller in Program Files\\Brisquel"
[ -f "$shortcut" ] || fail "no Start-menu shortcut Brisquel"
wine reg query "$uninstall_key" | tr -d '\r' | tee "$work/uninstall-entry"
for value in "DisplayName REG_SZ Brisquel" "DisplayVersion REG_SZ $version" \
    "Publisher REG_SZ Brisquel developers" 'DisplayIcon REG_SZ C:\Program Files\Brisquel\brisquel.exe' \
    'UninstallString REG_SZ "C:\Program Files\Brisquel\Uninstall.exe"'; do
    read -r name type data <<<"$value"
    grep -qE "^ +$name +$type +$(printf '%s' "$data" | sed 's/[][\\.*^$]/\\&/g')\$" "$work/uninstall-entry" ||
        fail "the uninstall entry has no $name $data"
done
wine reg query "$program_key" /ve | tr -d '\r' | grep -qF 'C:\Program Files\Brisquel' ||
    fail "the installer wrote no key $program_key with the installation folder"

echo "== the installed program, started from its shortcut"
wine start /unix "$shortcut"
if window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$'); then
    echo "Form1 is open (X window $window)"
    if [ -n "${BRISQUEL_SCREENSHOT:-}" ]; then import -window "$window" "$BRISQUEL_SCREENSHOT"; fi
else
    fail "starting the shortcut opens no Form1"
fi
prefix_server -k || true

echo "== the installed program, closed as a window manager closes it"
BRISQUEL_E2E_LAUNCHER="$wine_run $prefix" BRISQUEL_E2E_PROGRAM="$install_dir/brisquel.exe" \
    BRISQUEL_E2E_PROGRAM_WITHOUT_DESCRIPTION="$build/brisquel_without_description.exe" \
    BRISQUEL_E2E_FORM1_GEOMETRY=$form1_geometry QT_QPA_PLATFORM=offscreen \
    "$e2e_driver" 'showsForm1AndClosesLikeFromAWindowManager:no arguments' ||
    fail "the installed program does not open Form1 and close with 0"

echo "== uninstall (silent)"
wine "$install_dir/Uninstall.exe" /S
wait_for_prefix
left=$(cd "$prefix/drive_c" && find "Program Files/Brisquel" "ProgramData/Microsoft/Windows/Start Menu/Programs/Brisquel" 2>/dev/null || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
for key in "$uninstall_key" "$program_key" "$vendor_key"; do
    if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstaller left the registry key $key"; fi
done

echo "== install and uninstall beside another program of the vendor"
other_key="$vendor_key\Other program"
wine "$installer" /S
wait_for_prefix
wine reg add "$other_key" /ve /d other /f >/dev/null
wine "$install_dir/Uninstall.exe" /S
wait_for_prefix
if wine reg query "$program_key" >/dev/null 2>&1; then fail "the uninstaller left the registry key $program_key"; fi
wine reg query "$other_key" >/dev/null 2>&1 ||
    fail "the uninstaller removed the key of another program of the vendor, $other_key"
[ $status -eq 0 ] && echo "installer, shortcut, uninstall entry and uninstaller: as a Windows user expects"
exit $status
