#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the program under valgrind memcheck on $DISPLAY from start until its window is closed like
# a window manager closes it. Fails on an invalid read or write, a use of uninitialised memory or
# a block definitely lost, outside the system libraries' entries in valgrind.supp.
# A child forked by a system library before it runs another program (libdbus starting a session
# bus) is not followed.
# Usage: valgrind-window.sh PROGRAM CLOSE-WINDOW SUPPRESSIONS
set -uo pipefail
program=$1 close_window=$2 suppressions=$3

log=$(mktemp)
trap 'rm -f "$log"' EXIT
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --track-origins=yes --num-callers=40 \
    --child-silent-after-fork=yes \
    --suppressions="$suppressions" --log-file="$log" "$program" &
pid=$!
if ! "$close_window" Form1 240; then
    kill "$pid"
    wait "$pid"
    cat "$log"
    exit 1
fi
wait "$pid"
status=$?
cat "$log"
echo "valgrind-window: the program ended with status $status"
exit "$status"
