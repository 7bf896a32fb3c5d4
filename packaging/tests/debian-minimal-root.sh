#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives a minimal Debian root of this machine's release and architecture (mmdebstrap, variant
# minbase: Essential packages and apt, nothing else), made from the machine's own Debian mirrors,
# as a user's system would be before the Debian package is installed. It is made once per recipe
# and cached, since it takes minutes and a few hundred megabytes of downloads.
#
# The recipe is what goes into the root: these steps, the mirrors and suites, the architecture
# and mmdebstrap's version. Each recipe has a folder of its own under
# ${XDG_CACHE_HOME:-~/.cache}/brisquel/debian-root; a lock per recipe lets one run make it while
# the others wait. Remove old folders there when no test runs. The root keeps apt's package
# lists, so that a run refreshes them instead of fetching them anew; nothing else in it changes
# after it is made: a test installs into a layer above it (check-deb-minimal-root.sh).
#
# Usage: debian-minimal-root.sh (as root; mmdebstrap and the mirrors' network needed)
# Prints the root's folder on its last line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/recipe-slot.sh"
fail() { echo "debian-minimal-root: $*" >&2; exit 2; }
log() { echo "debian-minimal-root: $*" >&2; }

[ "$(id -u)" = 0 ] || fail "making a Debian root as it installs needs root (mmdebstrap --mode=root)."
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (Debian package mmdebstrap)."
. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
arch=$(dpkg --print-architecture)

# The machine's Debian sources as apt reads them, one-line and deb822 files alike: the main
# component of the release, of its updates and of its security suite.
mapfile -t sources < <(
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ARCHITECTURE) $(TARGET_OF)' \
        'Created-By: Packages' |
        awk -v c="$codename" -v a="$arch" \
            '$3 == "main" && $4 == a && $5 == "deb" && ($2 == c || $2 == c "-updates" || $2 == c "-security") {
                 print "deb " $1 " " $2 " main" }' |
        sort -u)
printf '%s\n' "${sources[@]}" | grep -q " $codename main\$" ||
    fail "apt has no source of $codename main on this machine (/etc/apt/sources.list, /etc/apt/sources.list.d)."

recipe_text=$( {
    echo "$codename $arch"
    printf '%s\n' "${sources[@]}"
    dpkg-query -W -f='${Package} ${Version}\n' mmdebstrap
    sha256sum <"${BASH_SOURCE[0]}"
})
recipe=$(sha256sum <<<"$recipe_text" | cut -c1-16)

root=${XDG_CACHE_HOME:-$HOME/.cache}/brisquel/debian-root/$recipe
stamp=$root/.brisquel-recipe
recipe_slot_lock "$root" "the root of recipe $recipe"
if [ ! -f "$stamp" ]; then
    log "making a minimal $codename root into $root (recipe $recipe) from:"
    printf '  %s\n' "${sources[@]}" >&2
    rm -rf "$root" "$root.new"
    started=$SECONDS
    mmdebstrap --variant=minbase --mode=root --architectures="$arch" --skip=cleanup/apt/lists \
        "$codename" "$root.new" "${sources[@]}" >&2
    echo "$recipe_text" >"$root.new/.brisquel-recipe"
    mv "$root.new" "$root"
    log "made in $((SECONDS - started)) s; $(du -sh "$root" | cut -f1) on disk"
fi
echo "$root"
