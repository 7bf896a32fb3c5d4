# SPDX-License-Identifier: MIT
# Sourced by the scripts that make something once and cache it in the user's cache folder, in a
# folder per recipe (a hash of all that goes into it): scripts/build-windows-qt.sh (Qt for
# Windows) and scripts/debian-root.sh (a Debian root).

# recipe_slot_lock FOLDER WHAT
# Takes the lock of the recipe's FOLDER (FOLDER.lock, held on file descriptor 9 until the script
# ends), so that one run makes it while the others wait; says so when it has to wait. WHAT names
# the thing in that message.
recipe_slot_lock() {
    mkdir -p "$(dirname "$1")"
    exec 9>"$1.lock"
    if ! flock -n 9; then
        echo "$(basename "$0" .sh): another run is making or checking $2; waiting for it" >&2
        flock 9
    fi
}
