# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that work in a cached Debian root (scripts/debian-root.sh): they enter it
# through these functions, so that the cached root is never changed and nothing of a run is left.
#
#   debian_root_namespaces SCRIPT ARG...
#       Runs SCRIPT again with ARG... in a mount and process namespace of its own, and ends with
#       its status; called from that run, returns at once. Mounts made there are seen by nothing
#       outside, and every process started there ends with the namespace's first one, SCRIPT.
#       A program of this machine (a screen reader, an X server) is not seen inside either.
#       The layer's mount point (below) is made before and removed after.
#   debian_root_enter CACHED CHECKOUT BUILD
#       Mounts a layer of its own (overlayfs on a tmpfs) above the cached root CACHED, with /proc,
#       /sys, /dev, an empty /tmp and /dev/shm, the checkout CHECKOUT at /brisquel, read-only, and
#       the build folder BUILD over its build folder (/brisquel/build), writable. The cache of
#       Debian roots is shared with this machine's. Sets debian_root to the layer's top.
#   in_debian_root COMMAND...
#       Runs COMMAND there as root, with a clean environment (LANG=C.UTF-8); VARIABLE=VALUE words
#       before COMMAND are added to it, as env takes them.

debian_root_namespaces() {
    local script=$1
    shift
    if [ "${BRISQUEL_IN_DEBIAN_ROOT_NAMESPACE:-}" != "$$" ]; then
        # The layer's mount point is made here, outside, and removed here once the namespaces
        # have ended: mounted on only inside them, it is an empty folder here all along.
        local status=0
        debian_root_layers=$(mktemp -d)
        trap 'rmdir "$debian_root_layers"' EXIT
        # shellcheck disable=SC2016 # expanded by the bash inside the namespaces
        BRISQUEL_DEBIAN_ROOT_LAYERS=$debian_root_layers unshare --mount --propagation private --pid --fork \
            bash -c 'BRISQUEL_IN_DEBIAN_ROOT_NAMESPACE=$$ exec bash "$0" "$@"' "$script" "$@" ||
            status=$?
        exit $status
    fi
    unset BRISQUEL_IN_DEBIAN_ROOT_NAMESPACE
}

debian_root_enter() {
    local cached=$1 checkout=$2 build=$3
    local cache=${XDG_CACHE_HOME:-$HOME/.cache}/brisquel/debian-root
    local layers
    # The build folder's mount point, made before the checkout is mounted read-only.
    mkdir -p "$build" "$cache" "$checkout/build"
    layers=$BRISQUEL_DEBIAN_ROOT_LAYERS
    mount -t tmpfs -o mode=0755 brisquel-layer "$layers"
    mkdir "$layers/upper" "$layers/work" "$layers/root"
    debian_root=$layers/root
    mount -t overlay brisquel-root -o "lowerdir=$cached,upperdir=$layers/upper,workdir=$layers/work" \
        "$debian_root"
    mount -t proc proc "$debian_root/proc"
    mount --rbind /sys "$debian_root/sys"
    mount --rbind /dev "$debian_root/dev"
    mount -t tmpfs -o mode=1777 brisquel-shm "$debian_root/dev/shm"
    mount -t tmpfs -o mode=1777 brisquel-tmp "$debian_root/tmp"
    mkdir -p "$debian_root/brisquel" "$debian_root/root/.cache/brisquel/debian-root"
    mount --bind "$checkout" "$debian_root/brisquel"
    mount -o remount,bind,ro "$debian_root/brisquel"
    mount --bind "$build" "$debian_root/brisquel/build"
    mount --bind "$cache" "$debian_root/root/.cache/brisquel/debian-root"
    cp /etc/resolv.conf "$debian_root/etc/resolv.conf"
    # A root made by mmdebstrap has an empty machine ID, as a system image has; a machine has one,
    # and libdbus, for one, acts on it (it starts a session bus where none runs).
    tr -d - </proc/sys/kernel/random/uuid >"$debian_root/etc/machine-id"
    install -d -m 0700 "$debian_root/run/user/0"
}

in_debian_root() {
    chroot "$debian_root" env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
        XDG_RUNTIME_DIR=/run/user/0 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "$@"
}
