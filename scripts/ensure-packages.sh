#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages named on the command line that are not installed yet.
# apt-get update runs only when something is missing; sudo is used when not root.
set -euo pipefail

# What is installed: each installed package's name, and the names it provides (a name that is
# only provided by other packages, as libqt6opengl6-dev is by qt6-base-dev from Debian 13 on,
# has no status of its own).
installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}, ${Provides}\n' |
    awk '$1 == "installed" { sub(/^installed /, ""); n = split($0, names, ", ")
                             for (i = 1; i <= n; i++) { sub(/ .*/, "", names[i]); print names[i] } }' |
    sort -u)
missing=()
for package in "$@"; do
    grep -qxF -- "$package" <<<"$installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root or sudo." >&2; exit 1; }
    sudo=(sudo)
fi
echo "Installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
