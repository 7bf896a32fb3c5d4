#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The font caches of the machine (/var/cache/fontconfig) and of the user (fontconfig in
# ${XDG_CACHE_HOME:-~/.cache}, and ~/.fontconfig), listed with each file's checksum and size, and
# what changed in them since such a list was made. No test may change them: ./test lists them
# after its package step and compares after each leg, as scripts/test-in-debian-root.sh does with
# the caches of its root.
#
# Usage: font-caches.sh list FILE         writes the list into FILE
#        font-caches.sh compare FILE WHAT  ends with 1 when the caches differ from FILE's list,
#                                          naming each file changed, added or removed by WHAT
set -euo pipefail
fail() { echo "font-caches: $*" >&2; exit 2; }

folders=(/var/cache/fontconfig "${XDG_CACHE_HOME:-$HOME/.cache}/fontconfig" "$HOME/.fontconfig")

# One line a file: checksum, size, path.
caches() {
    local folder file
    for folder in "${folders[@]}"; do
        [ -d "$folder" ] || continue
        while IFS= read -r -d '' file; do
            printf '%s %s %s\n' "$(sha256sum <"$file" | cut -d ' ' -f 1)" "$(stat -c %s "$file")" \
                "$file"
        done < <(find "$folder" -type f -print0 | sort -z)
    done
}

case ${1:-} in
list)
    [ $# = 2 ] || fail "usage: $0 list FILE"
    caches >"$2"
    ;;
compare)
    [ $# = 3 ] || fail "usage: $0 compare FILE WHAT"
    [ -r "$2" ] || fail "no list of the font caches in $2"
    changes=$(caches | awk '
        function path(line) { return substr(line, index(substr(line, 66), " ") + 66) }
        NR == FNR { sum[path($0)] = $1; size[path($0)] = $2; next }
        {
            p = path($0); seen[p] = 1
            if (!(p in sum)) print "  added:   " p " (" $2 " bytes)"
            else if (sum[p] != $1) print "  changed: " p " (" $2 " bytes, were " size[p] ")"
        }
        END { for (p in sum) if (!(p in seen)) print "  removed: " p " (were " size[p] " bytes)" }
    ' "$2" - | sort -k 2)
    if [ -n "$changes" ]; then
        echo "font-caches: $3 changed the font caches of the machine or the user, which no test may change:" >&2
        echo "$changes" >&2
        exit 1
    fi
    ;;
*) fail "usage: $0 list FILE | compare FILE WHAT" ;;
esac
