#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a 32-bit Windows program under Wine and exits with its exit status, as scripts/wine-run.sh
# does (same arguments), in a 64-bit Wine prefix, as a 64-bit Windows runs it. Where Wine's 32-bit
# part is not installed, as on this machine, it runs in the Debian 13 root that has it
# (scripts/in-wine32-root.sh).
#
#   wine32-run.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Debian's wine32 installs Wine's 32-bit loader there, beside wine64's.
if [ -x /usr/lib/wine/wine ]; then
    exec bash "$here/wine-run.sh" "$@"
fi
exec bash "$here/in-wine32-root.sh" bash "$here/wine-run.sh" "$@"
