#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine and exits with its exit status. The Windows build runs its
# programs through this: the build's check of the window description, and the tests.
#
#   wine-run.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX is the Wine prefix (a folder of the build's), made on first use. The program sees the
# X server that DISPLAY names; without one, it can still run on Qt's offscreen platform.
set -euo pipefail
prefix=$1
shift

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# Neither Mono nor Gecko is wanted: without these, a new prefix asks to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        echo "wine-run: making the Wine prefix $prefix" >&2
        "$wine" wineboot --init >/dev/null 2>&1
        # A crash prints Wine's back-trace and ends the program; no debugger dialog waits.
        "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            >/dev/null 2>&1
        "$wineserver" -w
    fi
) 9>"$prefix.lock"

# The server stays a few seconds after its last program, so the next one starts quickly.
"$wineserver" -p 5
exec "$wine" "$@"
