#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program heard through UI Automation, as Windows screen readers hear it: under
# Debian 13's Wine 10 (Debian 12's Wine 8 has no UI Automation client), in a Debian 13 root
# (scripts/debian-root.sh; the same root as scripts/test-in-debian-root.sh trixie), a UI
# Automation client (client/, built there with Debian 13's MinGW-w64, whose headers have UI
# Automation's client interfaces) starts the program on an Xvfb of the root's, walks the tree
# of its window and presses Tab through its stops and Shift+Tab back (run-in-root.sh). The tree
# and the focus changes must be those of form1-tree.txt and form1-focus.txt.
#
# Usage: check-uia.sh CHECKOUT BUILD PROGRAM LANGUAGE
# BUILD is the Windows build folder, holding PROGRAM; LANGUAGE is the LANG Wine runs with
# (C.UTF-8, fr_FR.UTF-8). Runs as root (mmdebstrap, mounts, chroot); exits 77 (skipped) when not
# root. The client and the transcripts are in BUILD/tests/windows/uia.
set -euo pipefail
checkout=$1 build=$2 program=$3 language=$4

case $program in
"$build"/*) ;;
*) echo "FAIL: the program $program is not in the build folder $build" >&2; exit 2 ;;
esac
# Run in that root already (the 32-bit program's tests run there, with the checkout and the build
# folder at their own paths: scripts/in-wine32-root.sh), the walk runs here.
if [ "${BRISQUEL_DEBIAN_ROOT:-}" = trixie ]; then
    exec bash "$checkout/tests/windows/uia/run-in-root.sh" "$program" "$language" "$build/tests/windows/uia"
fi
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: a Debian root needs root to make and to enter (mmdebstrap, mount, chroot)."
    exit 77
fi

source "$checkout/scripts/debian-root-layer.sh"
debian_root_namespaces "${BASH_SOURCE[0]}" "$@"

source "$checkout/scripts/packages.sh"
cached=$(bash "$checkout/scripts/debian-root.sh" trixie \
    "${test_packages[@]}" "${trixie_windows_packages[@]}" | tail -n 1)
debian_root_enter "$cached" "$checkout" "$build"
in_debian_root nice bash /brisquel/tests/windows/uia/run-in-root.sh \
    "/brisquel/build/${program#"$build"/}" "$language" /brisquel/build/tests/windows/uia
