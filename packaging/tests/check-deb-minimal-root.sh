#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package on a minimal Debian, as a user installs it: in a minimal root of this
# machine's release (scripts/debian-root.sh), `apt-get install --no-install-recommends` brings
# what the package depends on and nothing more; the installed program, started from that root on
# the X server that DISPLAY names, opens Form1 and closes with 0 (the end-to-end driver of
# tests/e2e, as a window manager closes it); `apt-get purge` then leaves no file of the package.
#
# The cached root is never changed: the test installs into a layer of its own above it (overlayfs
# on a tmpfs), in a mount namespace of its own, so that every mount goes away with the test.
# apt's downloads are kept beside the cached root for the next run.
#
# Usage: check-deb-minimal-root.sh DEB_DIR E2E_DRIVER WORK_DIR
# DEB_DIR holds the one .deb to install (the brisquel.debian_package test makes it). Runs as root
# (mmdebstrap, mounts, chroot), with the network to the machine's Debian mirrors; exits 77
# (skipped) when not root.
set -euo pipefail

# Started by the driver as its launcher: the program, named by its path outside the root, is run
# inside it. exec keeps the process the driver started, whose id the window must carry.
if [ "${1:-}" = --run-in ]; then
    root=$2 program=$3
    shift 3
    exec chroot "$root" "${program#"$root"}" "$@"
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
debdir=$1 driver=$2 work=$3

if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: a Debian root needs root to make and to enter (mmdebstrap, mount, chroot)."
    exit 77
fi
if [ -z "${BRISQUEL_OWN_MOUNTS:-}" ]; then
    exec unshare --mount --propagation private env BRISQUEL_OWN_MOUNTS=1 bash "${BASH_SOURCE[0]}" "$@"
fi

fail() { echo "FAIL: $*" >&2; status=1; }
status=0
debs=("$debdir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
    { echo "FAIL: expected one .deb in $debdir, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
package=$(dpkg-deb --field "$deb" Package)

cached=$(bash "$here/../../scripts/debian-root.sh" | tail -n 1)
rm -rf "$work"
mkdir -p "$work/layers" "$cached.archives/partial"
mount -t tmpfs -o mode=0755 brisquel-layer "$work/layers"
mkdir "$work/layers/upper" "$work/layers/work" "$work/layers/root"
root=$work/layers/root
mount -t overlay brisquel-root \
    -o "lowerdir=$cached,upperdir=$work/layers/upper,workdir=$work/layers/work" "$root"
mount --bind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount --bind "$cached.archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" "$@"; }
# apt's downloads are shared with the other runs on this root, which may run at the same time.
with_downloads() { flock "$cached.archives.lock" chroot "$root" "$@"; }
export DEBIAN_FRONTEND=noninteractive

echo "== install $(basename "$deb") with apt-get install --no-install-recommends"
in_root dpkg-query -W -f='${Package}\n' | sort >"$work/packages-before"
cp "$deb" "$root/tmp/$package.deb"
in_root apt-get update -q >"$work/apt-update.log" 2>&1 ||
    { cat "$work/apt-update.log" >&2; echo "FAIL: apt-get update in the minimal root" >&2; exit 1; }
with_downloads apt-get install -y -q --no-install-recommends "/tmp/$package.deb" >"$work/apt-install.log" 2>&1 ||
    { cat "$work/apt-install.log" >&2; echo "FAIL: the package does not install" >&2; exit 1; }
rm "$root/tmp/$package.deb"
with_downloads apt-get autoclean -q >/dev/null
in_root dpkg-query -W -f='${Package}\n' | sort >"$work/packages-after"
added=$(comm -13 "$work/packages-before" "$work/packages-after" | tr '\n' ' ')
echo "installed $(wc -w <<<"$added") packages, $(du -sh "$work/layers/upper" | cut -f1) on disk: $added"

# What the package recommends is there to be had on such a system.
recommends=$(dpkg-deb --field "$deb" Recommends)
for recommended in $(tr -d ' ' <<<"$recommends" | tr ',|' '  ' | sed 's/([^)]*)//g'); do
    in_root apt-cache show --no-all-versions "$recommended" >/dev/null 2>&1 ||
        fail "the recommended package $recommended is not in $(in_root sh -c '. /etc/os-release; echo $PRETTY_NAME')"
done

# Without a font, the window opens all the same and shows its text as empty boxes.
fonts=$(in_root fc-list 2>&1 | wc -l)
[ "$fonts" -gt 0 ] || fail "the installed dependencies bring no font: the window's text would be empty boxes"

echo "== the installed program, opened and closed as a window manager closes it"
# The X server's socket and the driver's runtime folder are in this machine's /tmp.
mount --bind /tmp "$root/tmp"
program=$root/usr/bin/$package
[ -x "$program" ] || fail "the package installs no /usr/bin/$package"
# The package holds no program without its window description: the driver's test of one is not
# run, and the name only satisfies its start.
(cd "$work" && BRISQUEL_E2E_LAUNCHER="\"${BASH_SOURCE[0]}\" --run-in \"$root\"" \
    BRISQUEL_E2E_PROGRAM=$program BRISQUEL_E2E_PROGRAM_WITHOUT_DESCRIPTION=$program \
    "$driver" showsForm1AndClosesLikeFromAWindowManager drawsForm1) ||
    fail "the program installed on a minimal Debian does not open Form1 and close with 0"
umount "$root/tmp"

echo "== apt-get purge"
in_root dpkg-query -L "$package" >"$work/files-of-package"
in_root apt-get purge -y -q "$package" >"$work/apt-purge.log" 2>&1 ||
    { cat "$work/apt-purge.log" >&2; fail "apt-get purge $package fails"; }
state=$(in_root dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || echo not-installed)
[ "$state" = not-installed ] || fail "after the purge, dpkg has $package as $state"
# A folder of the package stays only when another package still has it.
while read -r path; do
    [ "$path" != /. ] || continue
    [ -e "$root$path" ] || [ -L "$root$path" ] || continue
    if [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    fail "the purge left $path"
done <"$work/files-of-package"

[ $status -eq 0 ] && echo "installed on a minimal Debian, opens Form1, closes with 0, purged without a trace"
exit $status
