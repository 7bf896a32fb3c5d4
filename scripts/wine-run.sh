#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine and exits with its exit status. The Windows build runs its
# programs through this: the build's check of the window description, and the tests.
#
#   wine-run.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX is the Wine prefix (a folder of the build's), made on first use. The program sees the
# X server that DISPLAY names; without one, it can still run on Qt's minimal platform.
set -euo pipefail
prefix=$1
shift

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# Neither Mono nor Gecko is wanted: without these, a new prefix asks to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="

mkdir -p "$(dirname "$prefix")"
# Debian's Wine server makes a folder of its own in TMPDIR for each new prefix (the prefix's file
# "wineserver" names it) and leaves it when the prefix is removed: it goes beside the prefix
# instead. Whoever calls this prefix's wineserver directly gives it the same TMPDIR.
export TMPDIR=$prefix.tmp
mkdir -p "$TMPDIR"
# Windows has none of this machine's fonts: where Wine has its own (Debian: fonts-wine), it is
# shown none of this machine's (it finds them through fontconfig) and keeps to its own, as a
# program on Windows keeps to the system's. Without any font, Wine's console cannot start.
if [ -e /usr/share/wine/fonts/tahoma.ttf ]; then
    fonts_conf=$prefix.fonts.conf
    [ -f "$fonts_conf" ] || printf '<fontconfig><cachedir>%s</cachedir></fontconfig>\n' \
        "$prefix.fontconfig-cache" >"$fonts_conf"
    export FONTCONFIG_FILE=$fonts_conf
fi
# Wine's own steps before the program: their output is kept, and shown with the step's name and
# status when one fails, so that the caller learns why the program never started.
step_log=$(mktemp)
trap 'rm -f "$step_log"' EXIT
step() {
    local what=$1 status=0
    shift
    "$@" </dev/null >"$step_log" 2>&1 9>&- || status=$?
    if [ $status != 0 ]; then
        echo "wine-run: $what failed (exit status $status):" >&2
        cat "$step_log" >&2
        exit 125
    fi
}

# One program at a time in a prefix: the lock is held until the program ends (exec keeps fd 9).
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/system.reg" ]; then
    echo "wine-run: making the Wine prefix $prefix" >&2
    step "making the prefix (wineboot --init)" "$wine" wineboot --init
    # A crash prints Wine's back-trace and ends the program; no debugger dialog waits.
    step "turning Wine's crash dialog off" \
        "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    step "waiting for the new prefix's programs to end" "$wineserver" -w
fi

# Wine's background processes outlive a program by some seconds, bound to the X server it had.
# Each program starts them afresh, on its own display, and away from the caller's output: a
# build or a test run waits for the pipes they would otherwise hold open.
if "$wineserver" -k >/dev/null 2>&1; then
    step "waiting for the last program's Wine server to end" "$wineserver" -w
fi
step "starting the Wine server" "$wineserver" -p5
step "starting the prefix's services (wineboot)" "$wine" wineboot
rm -f "$step_log"
trap - EXIT
# A 32-bit program (a PE file for the machine i386, 014c) runs under Wine's 32-bit loader where
# Wine has one (Debian's wine32): the 64-bit loader would start it as another process, through
# start.exe, and the caller would wait on, signal and look for the windows of a process that is not
# the program's.
pe_machine() {
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ') || return 0
    [ -n "$header" ] && od -An -tx2 -j$((header + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}
if [ -f "$1" ] && [ -x /usr/lib/wine/wine ] && [ "$(pe_machine "$1")" = 014c ]; then
    wine=/usr/lib/wine/wine
fi
exec "$wine" "$@"
