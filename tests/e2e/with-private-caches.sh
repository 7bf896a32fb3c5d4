#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with caches of its own, so that nothing it starts changes a cache of the
# machine's or of the user's, whatever state it is in: short of memory (ulimit -v), fontconfig
# cannot load a cache, rescans the fonts, skips those it cannot open and writes what is left,
# often nothing, as the cache of every program, in the first cache folder it may write.
#
# XDG_CACHE_HOME is a folder made here and removed afterwards (BRISQUEL_PRIVATE_CACHES names it
# too, for a test to check that it runs here); TMPDIR is a folder inside it. In a mount
# namespace of the command's own, the machine's font cache (/var/cache/fontconfig) and the
# user's (fontconfig in ${XDG_CACHE_HOME:-~/.cache}, ~/.fontconfig) are read-only: fontconfig
# still reads them, and writes what it makes into the new XDG_CACHE_HOME. As root it is a mount
# namespace; as another user (or root where it may not make one), first a user namespace where
# the user is root, to mount, then one nested in it where the user is itself again, for the
# command. Where the kernel gives no user namespace either, the command runs without one: the
# user cannot write the machine's cache (checked; else the script ends with 77, skipped), and
# the user's own are not among fontconfig's folders once XDG_CACHE_HOME is another. The
# command's exit status is the script's.
set -uo pipefail

read_only=(/var/cache/fontconfig)
[ -z "${HOME:-}" ] || read_only+=("${XDG_CACHE_HOME:-$HOME/.cache}/fontconfig" "$HOME/.fontconfig")

# In the namespace: the caches made read-only, then the command, as the user who started this.
if [ "${BRISQUEL_PRIVATE_CACHES_STAGE:-}" = mount ]; then
    unset BRISQUEL_PRIVATE_CACHES_STAGE
    for folder in "${read_only[@]}"; do
        [ -d "$folder" ] || continue
        if ! { mount --bind "$folder" "$folder" && mount -o remount,bind,ro "$folder"; }; then
            echo "with-private-caches: cannot make $folder read-only in the namespace" >&2
            exit 1
        fi
    done
    export XDG_CACHE_HOME=$BRISQUEL_PRIVATE_CACHES
    if [ "$BRISQUEL_PRIVATE_CACHES_USER" = 0 ]; then
        unset BRISQUEL_PRIVATE_CACHES_USER BRISQUEL_PRIVATE_CACHES_GROUP
        exec "$@"
    fi
    user=$BRISQUEL_PRIVATE_CACHES_USER group=$BRISQUEL_PRIVATE_CACHES_GROUP
    unset BRISQUEL_PRIVATE_CACHES_USER BRISQUEL_PRIVATE_CACHES_GROUP
    exec unshare --user --map-user="$user" --map-group="$group" -- "$@"
fi

if [ $# = 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
export BRISQUEL_PRIVATE_CACHES=$dir
# Temporary files are the command's own too, and so is the runtime folder where the user has none
# (Qt would make /tmp/runtime-$USER): what a program leaves in them goes with this folder.
mkdir -m 0700 "$dir/tmp" "$dir/runtime" || exit 1
export TMPDIR=$dir/tmp
[ -n "${XDG_RUNTIME_DIR:-}" ] || export XDG_RUNTIME_DIR=$dir/runtime
stage=(env BRISQUEL_PRIVATE_CACHES_STAGE=mount BRISQUEL_PRIVATE_CACHES_USER="$(id -u)"
    BRISQUEL_PRIVATE_CACHES_GROUP="$(id -g)" bash "${BASH_SOURCE[0]}" "$@")
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    unshare --mount --propagation private -- "${stage[@]}"
elif unshare --user --map-root-user --mount true 2>/dev/null; then
    unshare --user --map-root-user --mount --propagation private -- "${stage[@]}"
else
    if [ -w /var/cache/fontconfig ]; then
        echo "with-private-caches: SKIPPED: this user may write the machine's font cache" \
            "/var/cache/fontconfig, and the kernel gives no user namespace where it is read-only." >&2
        exit 77
    fi
    XDG_CACHE_HOME=$dir "$@"
fi
