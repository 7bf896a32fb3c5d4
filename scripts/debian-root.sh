#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives a Debian root of a given release (this machine's by default) and of this machine's
# architecture, with a second one where a package names it (wine32:i386), made with mmdebstrap
# (variant minbase: Essential packages and apt) from the machine's own Debian mirrors, with the
# packages named on the command line and what they depend on (not what they recommend), as
# `apt-get install --no-install-recommends` brings them.
# Without packages it is a minimal Debian, as a user's system would be before the Debian package
# is installed (packaging/tests/check-deb-minimal-root.sh); with the test packages, a machine of
# another release to build and test on (scripts/test-in-debian-root.sh). It is made once per
# recipe and cached, since it takes minutes and hundreds of megabytes of downloads.
#
# The recipe is what goes into the root: these steps, the release, the mirrors and suites, the
# architecture, the packages and mmdebstrap's version. Each recipe has a folder of its own under
# ${XDG_CACHE_HOME:-~/.cache}/brisquel/debian-root; a lock per recipe lets one run make it while
# the others wait. Remove old folders there when no test runs. The root keeps apt's package
# lists, so that a run refreshes them instead of fetching them anew; nothing else in it changes
# after it is made: its users work in a layer above it.
#
# Another release is taken from the same mirrors as this machine's: the suites of this machine's
# sources (the release, its updates and its security suite) with the release's name in them.
#
# Usage: debian-root.sh [CODENAME [PACKAGE...]]
# (as root; mmdebstrap and the mirrors' network needed). Prints the root's folder on its last line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/recipe-slot.sh"
fail() { echo "debian-root: $*" >&2; exit 2; }
log() { echo "debian-root: $*" >&2; }

[ "$(id -u)" = 0 ] || fail "making a Debian root as it installs needs root (mmdebstrap --mode=root)."
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (Debian package mmdebstrap)."
. /etc/os-release
host_codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
codename=${1:-$host_codename}
shift $(($# > 0 ? 1 : 0))
packages=("$@")
arch=$(dpkg --print-architecture)
# A package of another architecture (PACKAGE:ARCH) makes that architecture the root's second one,
# in the root alone: this machine's dpkg is never told of it.
architectures=$arch
for package in "${packages[@]}"; do
    case $package in
    *:*) [[ ,$architectures, == *,"${package#*:}",* ]] || architectures+=,${package#*:} ;;
    esac
done

# The machine's Debian sources as apt reads them, one-line and deb822 files alike: the main
# component of the machine's release, of its updates and of its security suite, each with the
# wanted release in place of the machine's.
mapfile -t sources < <(
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ARCHITECTURE) $(TARGET_OF)' \
        'Created-By: Packages' |
        awk -v h="$host_codename" -v c="$codename" -v a="$arch" \
            '$3 == "main" && $4 == a && $5 == "deb" && ($2 == h || $2 == h "-updates" || $2 == h "-security") {
                 print "deb " $1 " " c substr($2, length(h) + 1) " main" }' |
        sort -u)
printf '%s\n' "${sources[@]}" | grep -q " $codename main\$" ||
    fail "apt has no source of $host_codename main on this machine (/etc/apt/sources.list, /etc/apt/sources.list.d)."

recipe_text=$( {
    echo "$codename $architectures"
    printf '%s\n' "${sources[@]}"
    echo "packages: ${packages[*]}"
    dpkg-query -W -f='${Package} ${Version}\n' mmdebstrap
    sha256sum <"${BASH_SOURCE[0]}"
})
recipe=$(sha256sum <<<"$recipe_text" | cut -c1-16)

root=${XDG_CACHE_HOME:-$HOME/.cache}/brisquel/debian-root/$recipe
stamp=$root/.brisquel-recipe
recipe_slot_lock "$root" "the root of recipe $recipe"
if [ ! -f "$stamp" ]; then
    log "making a $codename root with ${#packages[@]} packages into $root (recipe $recipe) from:"
    printf '  %s\n' "${sources[@]}" >&2
    rm -rf "$root" "$root.new"
    started=$SECONDS
    include=()
    [ ${#packages[@]} -eq 0 ] || include=(--include="$(IFS=,; echo "${packages[*]}")")
    mmdebstrap --variant=minbase --mode=root --architectures="$architectures" --skip=cleanup/apt/lists \
        "${include[@]}" "$codename" "$root.new" "${sources[@]}" >&2 ||
        { rm -rf "$root.new"; fail "mmdebstrap could not make the $codename root (its messages are above)."; }
    echo "$recipe_text" >"$root.new/.brisquel-recipe"
    mv "$root.new" "$root"
    log "made in $((SECONDS - started)) s; $(du -sh "$root" | cut -f1) on disk"
fi
echo "$root"
