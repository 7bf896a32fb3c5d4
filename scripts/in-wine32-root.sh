#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs COMMAND in the checkout where Wine has its 32-bit part, which runs the 32-bit Windows
# program: Debian's wine32 is a package of the architecture i386, and this machine's dpkg is
# given no second architecture. So the command runs in the Debian 13 root of
# scripts/test-in-debian-root.sh (scripts/debian-root.sh; it has i386 as its second
# architecture, and wine32 with Wine's 64-bit part, as a 64-bit Windows runs 32-bit programs), in
# a layer and namespaces of its own, with this checkout at its own path, read-only, and its build
# folder writable: the build's files name their paths, and the programs find them there.
#
# Usage: scripts/in-wine32-root.sh COMMAND...
# (as root; the mirrors' network needed the first time, to make the root). The command runs as
# root, in a clean environment but for what says how to run a program (the display, the language,
# Qt's, Wine's and the tests' settings, the runtime folder), and BRISQUEL_DEBIAN_ROOT=trixie; the
# X server's abstract socket is seen from the root, as the root shares this machine's network.
set -euo pipefail
fail() { echo "in-wine32-root: $*" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
checkout=$(dirname "$here")
[ $# -ge 1 ] || fail "usage: $0 COMMAND..."
[ "$(id -u)" = 0 ] || fail "the 32-bit Windows program runs under the Wine of a Debian root, which needs root to make and to enter (mmdebstrap, mount, chroot)."

source "$here/debian-root-layer.sh"
debian_root_namespaces "${BASH_SOURCE[0]}" "$@"

source "$here/packages.sh"
cached=$(bash "$here/debian-root.sh" trixie "${test_packages[@]}" "${trixie_windows_packages[@]}" |
    tail -n 1)
debian_root_enter "$cached" "$checkout" "$checkout/build"
mkdir -p "$debian_root$checkout"
mount --bind "$checkout" "$debian_root$checkout"
mount -o remount,bind,ro "$debian_root$checkout"
mount --bind "$checkout/build" "$debian_root$checkout/build"
passed=()
while IFS= read -r -d '' setting; do
    case ${setting%%=*} in
    BRISQUEL_DEBIAN_ROOT* | BRISQUEL_IN_DEBIAN_ROOT*) ;; # this script's own
    # A runtime folder of the build's is there too; another is not, and the root has its own.
    XDG_RUNTIME_DIR) [ ! -d "$debian_root${setting#*=}" ] || passed+=("$setting") ;;
    DISPLAY | LANG | LC_* | QT_* | WINEDEBUG | BRISQUEL_*) passed+=("$setting") ;;
    esac
done < <(env -0)
# Says where the command runs, to those of its tests that would otherwise enter this root.
passed+=(BRISQUEL_DEBIAN_ROOT=trixie)
# shellcheck disable=SC2016 # expanded by the root's sh
in_debian_root "${passed[@]}" sh -c 'cd "$0" && exec "$@"' "$checkout" "$@"
