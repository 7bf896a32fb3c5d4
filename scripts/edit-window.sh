#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens the window's description, Brisquel_Unit.ui, in Qt Designer with the toolkit's controls:
# installs the Debian packages that are missing (Qt Designer among them), builds the toolkit's
# Designer plugin with the `edit` CMake preset, which needs none of the test tools, and starts
# Designer with it. Save in Designer; the build checks what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/ensure-packages.sh "${edit_packages[@]}"
cmake --preset edit >/dev/null
exec cmake --build --preset edit --target edit_window
