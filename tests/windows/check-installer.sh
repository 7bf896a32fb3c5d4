#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows packages as a Windows user gets them, under Wine in a new prefix of 64-bit Windows:
# the installer, a program of the program's own kind (64-bit or 32-bit), runs silently, puts the
# program under Program Files (a 32-bit program under Program Files (x86)) with its Start-menu
# shortcut, its entry in the list of installed programs and its key under the vendor's (a 32-bit
# program's in the registry's 32-bit view, WOW6432Node); the installed program, started from the
# shortcut and directly, opens Form1 and closes with 0; the uninstaller runs silently and leaves
# nothing behind, the vendor's key included, but keeps the vendor's key when another program's key
# is in it. The portable zip holds the same program.
#
# Usage: check-installer.sh CPACK BUILD_DIR WORK_DIR WINE_RUN E2E_DRIVER FORM1_GEOMETRY VERSION BITS
# (BITS: 64 or 32)
# Needs the X server that DISPLAY names, makensis (nsis), Wine and xdotool. BRISQUEL_SCREENSHOT,
# when set, names a PNG file for a screenshot of the program started from its shortcut (ImageMagick).
set -Eeuo pipefail
cpack=$1 build=$2 work=$3 wine_run=$4 e2e_driver=$5 form1_geometry=$6 version=$7 bits=$8
case $bits in
64) kind='PE32\+ executable.*x86-64' program_files_name='Program Files' software=Software
    display_name=Brisquel ;;
32) kind='PE32 executable.*Intel (80386|i386)' program_files_name='Program Files (x86)'
    software='Software\WOW6432Node' display_name='Brisquel (32-bit)' ;;
*) echo "check-installer: BITS is 64 or 32, not \"$bits\"" >&2; exit 2 ;;
esac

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
installer=$work/packages/Brisquel-$version-win$bits.exe
zip=$work/packages/Brisquel-$version-win$bits.zip
ls -l "$installer" "$zip"
# (file's words for it: Debian 12's "PE32 executable (GUI) Intel 80386", Debian 13's
# "PE32 executable for MS Windows 4.00 (GUI), Intel i386")
file -b "$installer" | grep -qE "$kind" || fail "the installer is not a $bits-bit program: $(file -b "$installer")"
(cd "$work" && cmake -E tar tf "$zip") >"$work/zip-contents"
grep -qx "Brisquel-[^/]*-win$bits/brisquel.exe" "$work/zip-contents" ||
    fail "the zip holds no brisquel.exe: $(cat "$work/zip-contents")"
(cd "$work" && mkdir zip && cd zip && cmake -E tar xf "$zip")
cmp -s "$work"/zip/Brisquel-*-win"$bits"/brisquel.exe "$build/brisquel.exe" ||
    fail "the zip's brisquel.exe is not the one built"

program_files="$prefix/drive_c/$program_files_name"
install_dir="$program_files/Brisquel"
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/$display_name/Brisquel.lnk"
uninstall_key="HKLM\\$software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brisquel"
vendor_key="HKLM\\$software\\Brisquel developers"
program_key="$vendor_key\Brisquel"

echo "== install (silent)"
wine "$installer" /S
wait_for_prefix
installed=("$program_files_name/Brisquel" "ProgramData/Microsoft/Windows/Start Menu/Programs/$display_name")
# What the installer put there (what it did not put there is told below).
(cd "$prefix/drive_c" && find "${installed[@]}" 2>/dev/null | sort) || true
# Where a 32-bit installer on 64-bit Windows must not put the program.
[ "$bits" = 64 ] || [ ! -e "$prefix/drive_c/Program Files/Brisquel" ] ||
    fail "the 32-bit program went into the 64-bit Program Files"
[ -f "$install_dir/brisquel.exe" ] || fail "no brisquel.exe in $program_files_name\\Brisquel"
cmp -s "$install_dir/brisquel.exe" "$build/brisquel.exe" || fail "the installed brisquel.exe is not the one built"
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller in $program_files_name\\Brisquel"
[ -f "$shortcut" ] || fail "no Start-menu shortcut Brisquel in the folder $display_name"
wine reg query "$uninstall_key" | tr -d '\r' | tee "$work/uninstall-entry"
folder="C:\\$program_files_name\\Brisquel"
for value in "DisplayName REG_SZ $display_name" "DisplayVersion REG_SZ $version" \
    "Publisher REG_SZ Brisquel developers" "DisplayIcon REG_SZ $folder\\brisquel.exe" \
    "UninstallString REG_SZ \"$folder\\Uninstall.exe\""; do
    read -r name type data <<<"$value"
    grep -qE "^ +$name +$type +$(printf '%s' "$data" | sed 's/[][\\.*^$()+?{}|]/\\&/g')\$" "$work/uninstall-entry" ||
        fail "the uninstall entry has no $name $data"
done
wine reg query "$program_key" /ve | tr -d '\r' | grep -qF "$folder" ||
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
left=$(cd "$prefix/drive_c" && find "${installed[@]}" 2>/dev/null || true)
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
