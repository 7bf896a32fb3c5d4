#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and tests this checkout on another Debian release, as ./test's first two legs do on this
# machine (`cmake --workflow --preset dev`, then `release-e2e`), in a root of that release with
# the project's test packages (scripts/debian-root.sh, made once and cached).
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
# By default the dev workflow, then the Release build under the end-to-end tests that start it.
# shellcheck disable=SC2016 # expanded by sh in the root
[ ${#command[@]} -gt 0 ] || command=(sh -c 'cmake --workflow --preset dev; dev=$?
    cmake --workflow --preset release-e2e && exit $dev')
[[ $codename =~ ^[a-z]+$ ]] || fail "\"$codename\" is not the name of a Debian release"
[ "$(id -u)" = 0 ] || fail "making and entering a Debian root needs root (mmdebstrap, mount, chroot)."

source "$here/debian-root-layer.sh"
debian_root_namespaces "${BASH_SOURCE[0]}" "$codename" "${command[@]}"

started=$SECONDS
source "$checkout/scripts/packages.sh"
# The Debian 13 root serves the Windows program's test under Wine 10 too (tests/windows/uia): one
# root of one recipe for both.
packages=("${test_packages[@]}")
[ "$codename" != trixie ] || packages+=("${trixie_windows_packages[@]}")
cached=$(bash "$here/debian-root.sh" "$codename" "${packages[@]}" | tail -n 1)
debian_root_enter "$cached" "$checkout" "$checkout/build/$codename"
in_root() { in_debian_root "$@"; }
# The builds there compile through ccache, with this machine's cache for that release.
source "$here/compiler-cache.sh"
ccache_folder=$(compiler_cache_folder "$codename")
mkdir -p "$ccache_folder" "$debian_root/root/.cache/brisquel/ccache"
mount --bind "$ccache_folder" "$debian_root/root/.cache/brisquel/ccache"
compiler_cache_settings /root/.cache/brisquel/ccache /brisquel

echo "== $(in_root sh -c '. /etc/os-release; echo "$PRETTY_NAME"'), root $(basename "$cached")," \
    "build folder build/$codename"
# shellcheck disable=SC2016 # expanded in the root
in_root bash -c 'cd /brisquel && source scripts/packages.sh &&
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env HOME=/nonexistent bash scripts/ensure-packages.sh "${test_packages[@]}"' ||
    fail "scripts/ensure-packages.sh, run by a user without sudo with every package installed, does not end with 0"
echo "scripts/ensure-packages.sh finds every package installed"
# No test may change the root's font caches (scripts/font-caches.sh), as on this machine. They are
# brought up to date first, in the layer: the cached root's may be older than a font folder that
# a package changed after fontconfig's trigger, and the first program to read them would write
# them again.
in_root sh -c '! command -v fc-cache >/dev/null || fc-cache'
in_root bash /brisquel/scripts/font-caches.sh list /tmp/font-caches
status=0
in_root "${compiler_cache[@]}" sh -c 'cd /brisquel && exec nice "$@"' sh "${command[@]}" || status=$?
in_root bash /brisquel/scripts/font-caches.sh compare /tmp/font-caches "${command[*]} on $codename" ||
    status=1
echo "== ${command[*]} on $codename ended with status $status after $((SECONDS - started)) s"
exit $status
