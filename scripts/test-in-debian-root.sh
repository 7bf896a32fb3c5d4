#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and tests this checkout on another Debian release, as ./test's first leg does on this
# machine (`cmake --workflow --preset dev`), in a root of that release with the project's test
# packages (scripts/debian-root.sh, made once and cached).
#
# The cached root is never changed: the run works in a layer of its own above it (overlayfs on a
# tmpfs), in a mount and process namespace of its own, so that every mount and every process it
# starts goes away with it, and its processes see none of this machine's (a screen reader or an X
# server already running here). Inside it, the checkout is at /brisquel, read-only, with the
# build folder build/<codename> of this checkout over its build folder: this machine's own build
# (build/dev) is never touched, and the next run builds only what changed. The cache of Debian
# roots (the package test's minimal root of that release) is shared with this machine's.
#
# Before the build, scripts/ensure-packages.sh runs as a user without sudo: with every package
# there, it must find nothing to install.
#
# Usage: scripts/test-in-debian-root.sh CODENAME [COMMAND...]
# (as root; the mirrors' network needed). With a command, runs it in /brisquel in the root in
# place of the dev workflow, for instance to build and run one test:
#   scripts/test-in-debian-root.sh trixie sh -c \
#       'cmake --build --preset dev --target tst_e2e_window && ctest --preset dev -R tst_e2e_window'
set -euo pipefail
fail() { echo "test-in-debian-root: $*" >&2; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
checkout=$(dirname "$here")
[ $# -ge 1 ] || fail "usage: $0 CODENAME [COMMAND...] (CODENAME: a Debian release, for example trixie)"
codename=$1
shift
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(cmake --workflow --preset dev)
[[ $codename =~ ^[a-z]+$ ]] || fail "\"$codename\" is not the name of a Debian release"
[ "$(id -u)" = 0 ] || fail "making and entering a Debian root needs root (mmdebstrap, mount, chroot)."

# Once in namespaces of its own: mounts made here are seen by nothing outside, and every process
# started inside ends with the namespace's first one, this script.
if [ "${BRISQUEL_IN_DEBIAN_ROOT_NAMESPACE:-}" != "$$" ]; then
    exec unshare --mount --propagation private --pid --fork \
        bash -c 'BRISQUEL_IN_DEBIAN_ROOT_NAMESPACE=$$ exec bash "$0" "$@"' "${BASH_SOURCE[0]}" \
        "$codename" "${command[@]}"
fi
unset BRISQUEL_IN_DEBIAN_ROOT_NAMESPACE

started=$SECONDS
source "$checkout/scripts/packages.sh"
cached=$(bash "$here/debian-root.sh" "$codename" "${test_packages[@]}" | tail -n 1)
build=$checkout/build/$codename
cache=${XDG_CACHE_HOME:-$HOME/.cache}/brisquel/debian-root
mkdir -p "$build" "$cache"

layers=$(mktemp -d)
mount -t tmpfs -o mode=0755 brisquel-layer "$layers"
mkdir "$layers/upper" "$layers/work" "$layers/root"
root=$layers/root
mount -t overlay brisquel-root -o "lowerdir=$cached,upperdir=$layers/upper,workdir=$layers/work" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 brisquel-shm "$root/dev/shm"
mount -t tmpfs -o mode=1777 brisquel-tmp "$root/tmp"
mkdir -p "$root/brisquel" "$root/root/.cache/brisquel/debian-root"
mount --bind "$checkout" "$root/brisquel"
mount -o remount,bind,ro "$root/brisquel"
mount --bind "$build" "$root/brisquel/build"
mount --bind "$cache" "$root/root/.cache/brisquel/debian-root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A root made by mmdebstrap has an empty machine ID, as a system image has; a machine has one, and
# libdbus, for one, acts on it (it starts a session bus where none runs).
tr -d - </proc/sys/kernel/random/uuid >"$root/etc/machine-id"
install -d -m 0700 "$root/run/user/0"

in_root() {
    chroot "$root" env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
        XDG_RUNTIME_DIR=/run/user/0 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "$@"
}

echo "== $(in_root sh -c '. /etc/os-release; echo "$PRETTY_NAME"'), root $(basename "$cached")," \
    "build folder build/$codename"
# shellcheck disable=SC2016 # expanded in the root
in_root bash -c 'cd /brisquel && source scripts/packages.sh &&
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env HOME=/nonexistent bash scripts/ensure-packages.sh "${test_packages[@]}"' ||
    fail "scripts/ensure-packages.sh, run by a user without sudo with every package installed, does not end with 0"
echo "scripts/ensure-packages.sh finds every package installed"
status=0
in_root sh -c 'cd /brisquel && exec nice "$@"' sh "${command[@]}" || status=$?
echo "== ${command[*]} on $codename ended with status $status after $((SECONDS - started)) s"
exit $status
