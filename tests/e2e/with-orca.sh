#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command in a desktop session of its own with the Orca screen reader running, on the X
# server that DISPLAY names (see with-xvfb.sh): a private home and XDG folders (Orca's settings),
# a session bus, the accessibility bus, openbox, speech-dispatcher speaking with eSpeak NG into
# ALSA's null device, and Orca writing its debug log, whose path is in BRISQUEL_ORCA_LOG. All of
# it in the language of the locale that LC_ALL (or LANG) names, made here when the system does
# not have it. Each part starts once the one before it is ready, as each tells, and the command
# once Orca is; a part not ready within a minute ends the script with its log. Everything
# started here is ended here, by process id. When the command fails, Orca's log is kept in the
# working folder, as orca-<locale>-<the command's first argument>.log. Exit status: the
# command's; 77 (skipped) when another Orca runs for this user, since Orca refuses to run twice
# for one user (sessions of this script take turns: see below).
set -uo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "with-orca: no DISPLAY; run under with-xvfb.sh" >&2
    exit 1
fi
for program in orca speech-dispatcher openbox dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$program" >/dev/null; then
        echo "with-orca: $program is missing (Debian: orca, speech-dispatcher, openbox, dbus, at-spi2-core)" >&2
        exit 1
    fi
done
# Orca runs once per user, and one started while another runs ends at once with an error. Looking
# for another Orca and starting this session's are one step: sessions take turns under a lock of
# the user's, which this script holds until its Orca has ended, and which nothing it starts
# inherits. A session that finds the lock taken waits for it, two minutes at most (a session lasts
# some seconds), else is skipped; one that finds an Orca running that no session started (the
# user's own) is skipped.
orca_lock_file=/tmp/brisquel-orca-$(id -u).lock
if ! exec {orca_lock}>>"$orca_lock_file" || [ ! -O "$orca_lock_file" ]; then
    echo "with-orca: cannot take $orca_lock_file, the lock of this user's Orca sessions:" \
        "it must be a file of this user's" >&2
    exit 1
fi
if ! flock --wait 120 "$orca_lock"; then
    echo "with-orca: SKIPPED: another Orca session of this user held $orca_lock_file" \
        "for two minutes, and Orca runs only once per user." >&2
    exit 77
fi
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "with-orca: SKIPPED: Orca already runs for this user, and Orca runs only once per user." >&2
    exit 77
fi

dir=$(mktemp -d)
pids=()
# Ends a process started here: asked first, then forced when it does not end within 5 seconds
# (Orca sometimes hangs in its own shutdown).
running() {
    local state
    state=$(ps -o stat= -p "$1") || return 1
    [[ $state != Z* ]] # an ended child stays a zombie until waited for
}
stop() {
    local i
    kill "$1" 2>/dev/null || return 0
    for ((i = 0; i < 50; i++)); do
        running "$1" || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
cleanup() {
    # In the reverse order of their start: Orca first, the session bus last.
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop "${pids[i]}"
    done
    rm -rf "$dir"
}
trap cleanup EXIT

# The session's locale, for Orca (its messages, the language it asks speech-dispatcher for) and
# the program. A system without it (Debian generates only the locales chosen at installation)
# gets it made from glibc's locale sources into a folder of the session's own.
session_locale=${LC_ALL:-${LANG:-C.UTF-8}}
if [ -n "$(LC_ALL=$session_locale locale 2>&1 >/dev/null)" ]; then
    mkdir -p "$dir/locale"
    if ! localedef -i "${session_locale%%.*}" -f "${session_locale#*.}" \
        "$dir/locale/$session_locale" 2>"$dir/localedef.log"; then
        echo "with-orca: cannot make the locale $session_locale (Debian: locales):" >&2
        cat "$dir/localedef.log" >&2
        exit 1
    fi
    export LOCPATH=$dir/locale
fi
language=${session_locale%%[_.]*}
[[ $language == C || $language == POSIX ]] && language=en

export HOME=$dir/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$dir/runtime
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME/orca" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# GSettings in memory: Orca reads and writes desktop settings, which must not reach the user's.
export GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY

# Without a sound device speech-dispatcher's output stalls, and Orca with it, after the first
# sentences: ALSA's null device takes the sound.
cat >"$HOME/.asoundrc" <<'EOF'
pcm.!default { type null }
ctl.!default { type hw card 0 }
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "$language"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
EOF

# Orca's settings: no echo of the keys pressed, the position of a line in its list spoken, no
# braille display looked for.
cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<'EOF'
{
    "general": {"enableKeyEcho": false, "enablePositionSpeaking": true, "enableBraille": false},
    "profiles": {"default": {"profile": ["Default", "default"], "enableKeyEcho": false,
                             "enablePositionSpeaking": true, "enableBraille": false}},
    "pronunciations": {},
    "keybindings": {}
}
EOF
# Orca writes its debug log block-buffered; line by line it can be followed while Orca runs.
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
EOF

# Waits until the command "${@:3}" succeeds, for a minute at most, while the process $1, started
# here, runs; else names what did not get ready ($2), shows its log (its output, in log[$1]) and
# ends the script.
declare -A log
wait_until() {
    local pid=$1 what=$2 i
    shift 2
    for ((i = 0; i < 600; i++)); do
        "$@" && return 0
        if ! running "$pid"; then
            echo "with-orca: $what ended as it started:" >&2
            cat "${log[$pid]}" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "with-orca: $what was not ready within a minute:" >&2
    cat "${log[$pid]}" >&2
    exit 1
}
# Starts "${@:2}" in the background, its output in the log file $1.
start() {
    "${@:2}" >"$1" 2>&1 {orca_lock}>&- &
    pids+=($!)
    log[$!]=$1
}
# The session bus has an owner for the name $1 (asked without starting its service).
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
# The accessibility bus runs: the launcher answers with its address once it has started it.
a11y_bus_address() {
    owned org.a11y.Bus && dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | grep -q 'string "unix:'
}
# A window manager manages the screen: it names its own window on the root window once it does;
# a window shown before would be taken over only as it starts, unlike on a desktop.
window_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

start "$dir/dbus.log" dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus"
wait_until $! "the session bus" test -s "$dir/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
export DBUS_SESSION_BUS_ADDRESS

# Started here and waited for before anything asks for the accessibility bus: asked before the
# launcher owns its name, the session bus would start another launcher, which nothing here ends.
start "$dir/at-spi.log" /usr/libexec/at-spi-bus-launcher --launch-immediately
wait_until $! "the accessibility bus" a11y_bus_address

start "$dir/openbox.log" openbox --sm-disable
wait_until $! openbox window_manager

# speech-dispatcher writes its process id at once, but takes its clients only once its voices
# are loaded, which it writes in its log: a client that came before would be refused.
start "$dir/speech-dispatcher.log" speech-dispatcher --run-single --timeout 0
wait_until $! speech-dispatcher grep -qs "waiting for clients" \
    "$XDG_RUNTIME_DIR/speech-dispatcher/log/speech-dispatcher.log"

# Orca is ready when it starts its main loop, having registered for the events and keys it
# listens to: "ORCA: Starting registry" (Orca 43), "ORCA: Starting Atspi main event loop" (48).
export BRISQUEL_ORCA_LOG=$dir/orca.log
start "$dir/orca.out" orca --debug-file="$BRISQUEL_ORCA_LOG"
orca_pid=$!
wait_until $orca_pid Orca grep -qsE "ORCA: Starting (registry|Atspi main event loop)$" \
    "$BRISQUEL_ORCA_LOG"

"$@" {orca_lock}>&-
status=$?
if ! kill -0 "$orca_pid" 2>/dev/null; then
    echo "with-orca: Orca ended before the test did:" >&2
    cat "$dir/orca.out" >&2
fi
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    # Named after the locale and the command's first argument (the test function run).
    kept=$PWD/orca-$session_locale${2:+-${2//\//_}}.log
    if cp "$BRISQUEL_ORCA_LOG" "$kept"; then
        echo "with-orca: Orca's log is kept in $kept" >&2
    fi
fi
exit $status
