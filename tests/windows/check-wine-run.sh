#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/wine-run.sh when one of Wine's own steps before the program fails: it ends with 125,
# names the step and shows what the step printed, and never starts the program. Wine and its
# server are stand-ins here (on PATH), each failing at the step the case names; a last case
# fails none, and the program runs with its arguments and its exit status.
#
# Usage: check-wine-run.sh WINE_RUN WORK_DIR
set -euo pipefail
wine_run=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bin"

# The stand-ins print what they were asked and fail when it is the step of $FAIL_AT.
for name in wine64 wineserver64; do
    cat >"$work/bin/$name" <<'EOF'
#!/bin/sh
step="$(basename "$0") $*"
echo "$step" >>"$STEPS"
case "$step" in
"$FAIL_AT"*) echo "stand-in: $step went wrong" >&2; exit 3 ;;
esac
case "$step" in
"wine64 wineboot --init") mkdir -p "$WINEPREFIX" && : >"$WINEPREFIX/system.reg" ;;
"wine64 program.exe"*) echo "the program ran: $*"; exit 42 ;;
esac
EOF
    chmod +x "$work/bin/$name"
done

failures=0
# check CASE PREFIX FAIL_AT EXPECTED_STATUS EXPECTED_TEXT: PREFIX is "new" or "made" (made before).
check() {
    local case=$1 prefix=$2 fail_at=$3 expected_status=$4 expected_text=$5 status=0
    local dir=$work/$case
    mkdir -p "$dir"
    if [ "$prefix" = made ]; then mkdir -p "$dir/prefix" && : >"$dir/prefix/system.reg"; fi
    PATH=$work/bin:$PATH STEPS=$dir/steps FAIL_AT=$fail_at \
        "$wine_run" "$dir/prefix" program.exe --an-argument >"$dir/out" 2>&1 || status=$?
    if [ "$status" != "$expected_status" ] || [[ "$(cat "$dir/out")" != *"$expected_text"* ]]; then
        echo "FAIL: $case: exit status $status (expected $expected_status), output:" >&2
        sed 's/^/  | /' "$dir/out" >&2
        echo "  expected to see: $expected_text" >&2
        failures=$((failures + 1))
    elif [ "$expected_status" = 125 ] && grep -q 'program.exe' "$dir/steps"; then
        echo "FAIL: $case: the program was started after a failed step" >&2
        failures=$((failures + 1))
    else
        echo "PASS: $case"
    fi
}

check "making the prefix" new "wine64 wineboot --init" 125 \
    "wine-run: making the prefix (wineboot --init) failed (exit status 3):
stand-in: wine64 wineboot --init went wrong"
check "the crash dialog's setting" new "wine64 reg add" 125 \
    "wine-run: turning Wine's crash dialog off failed (exit status 3):
stand-in: wine64 reg add"
check "starting the server" made "wineserver64 -p5" 125 \
    "wine-run: starting the Wine server failed (exit status 3):
stand-in: wineserver64 -p5 went wrong"
check "starting the services" made "wine64 wineboot" 125 \
    "wine-run: starting the prefix's services (wineboot) failed (exit status 3):
stand-in: wine64 wineboot went wrong"
check "no step fails" new "nothing" 42 "the program ran: program.exe --an-argument"
exit $((failures > 0))
