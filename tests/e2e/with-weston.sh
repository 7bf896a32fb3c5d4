#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a Wayland desktop of its own, as a Wayland session starts one: weston, the
# Wayland compositor, on its headless backend (no screen, no input devices), with XWayland, the X
# server it starts for X11 programs when the first one connects. WAYLAND_DISPLAY and DISPLAY
# name them, in a runtime directory of the script's own (XDG_RUNTIME_DIR), with
# XDG_SESSION_TYPE=wayland; weston reads no configuration file. weston is stopped afterwards; the
# command's exit status is the script's. Runs weston 10 (Debian 12) and 14 (Debian 13) alike.
set -uo pipefail

runtime=$(mktemp -d) # mode 0700, as a session's runtime directory
socket=wayland-brisquel
weston_pid=
lock=
display=
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
    fi
    # weston removes its X display's lock and socket when it ends; not when it was killed.
    if [ -n "$lock" ] && [ -e "$lock" ] && [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "$weston_pid" ]; then
        rm -f "$lock" "/tmp/.X11-unix/X${display#:}"
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

# XWayland's socket goes where every X server's does; Xvfb (with-xvfb.sh) makes the folder.
if [ ! -d /tmp/.X11-unix ]; then
    echo "with-weston: /tmp/.X11-unix does not exist; run under with-xvfb.sh, or start an X server once" >&2
    exit 1
fi

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --xwayland --socket="$socket" \
    --no-config --width=1280 --height=1024 --log="$runtime/weston.log" \
    >"$runtime/weston.out" 2>&1 &
weston_pid=$!

# Ready when weston's Wayland socket is there and its X display is: the lock file of a display that
# names weston's process, and the display's socket, which weston makes after listening on its
# abstract twin, the one Xlib tries first.
deadline=$((SECONDS + 20))
while [ -z "$display" ]; do
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        wait "$weston_pid"
        echo "with-weston: weston ended with status $? before it was ready:" >&2
        cat "$runtime/weston.out" "$runtime/weston.log" >&2
        weston_pid=
        exit 1
    fi
    if [ -S "$runtime/$socket" ]; then
        for candidate in /tmp/.X*-lock; do
            [ "$(tr -d ' \n' <"$candidate" 2>/dev/null)" = "$weston_pid" ] || continue
            number=${candidate#/tmp/.X}
            number=${number%-lock}
            lock=$candidate
            [ -S "/tmp/.X11-unix/X$number" ] && display=:$number
        done
    fi
    if [ -z "$display" ]; then
        if [ $SECONDS -ge $deadline ]; then
            echo "with-weston: weston is not ready after 20 s:" >&2
            cat "$runtime/weston.out" "$runtime/weston.log" >&2
            exit 1
        fi
        sleep 0.05
    fi
done

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket DISPLAY=$display XDG_SESSION_TYPE=wayland
"$@"
