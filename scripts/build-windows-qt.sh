#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives the static Qt for 64-bit or 32-bit Windows that the Windows program is cross-built with,
# building it first when no Qt of the same recipe is cached (scripts/build-windows-qt-steps.sh
# builds it).
#
#   build-windows-qt.sh [64|32]...     (64 by default)
#
# Given both, it gives them in that order, each as soon as it is there; the ones it has to build
# are built one after the other from one download of Qt Base's source, unpacked and patched once.
#
# The recipe is everything that goes into that Qt: the build steps, the toolchain file, the
# project's patches to Qt Base, the qt6-base source version, and the Debian packages of the cross
# compiler, its C runtime and headers, binutils, CMake and the host Qt's tools. Each recipe has a
# folder of its own under ${XDG_CACHE_HOME:-~/.cache}/brisquel/qt-win64 (qt-win32 for 32-bit
# Windows), so checkouts with different recipes keep their Qt side by side; a lock per recipe lets
# one build make it while the others wait. Qt records absolute paths in its install, so the place
# is fixed per user.
#
# Prints each Qt's prefix on a line of its own, the last one's on the last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
source "$here/recipe-slot.sh"
fail() { echo "build-windows-qt: $*" >&2; exit 2; }
log() { echo "build-windows-qt: $*" >&2; }

[ $# -gt 0 ] || set -- 64
for bits in "$@"; do
    case $bits in
    64 | 32) ;;
    *) fail "\"$bits\" is no Windows of this program's: 64 or 32" ;;
    esac
done

# Qt Base for Windows is built from the source of the host Qt, whose tools it builds with.
qtbase_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null) ||
    fail "the host Qt (qt6-base-dev) is not installed."

# grep reads the whole list: stopping at the first match (grep -m1) can end dpkg with SIGPIPE,
# which pipefail takes for a failure on a busy machine.
qt6_config=$(dpkg -L qt6-base-dev | grep '/cmake/Qt6/Qt6Config.cmake$') ||
    fail "qt6-base-dev has no Qt6Config.cmake."
qt6_config=${qt6_config%%$'\n'*}
host_qt_cmake_dir=$(dirname "$(dirname "$qt6_config")")
# The project's own changes to Qt Base (each patch says why), in the order of their names.
patches=("$top"/scripts/qtbase-patches/*.patch)
[ -e "${patches[0]}" ] || patches=()

# Qt Base's source, patched, in a folder of this run's, made when the first Qt to build needs it.
# It is removed at the end, once the lock is let go.
source_folder=
trap 'exec 9>&-; [ -z "$source_folder" ] || rm -rf "$source_folder"' EXIT
patched_source() {
    if [ -z "$source_folder" ]; then
        mkdir -p "$cache"
        source_folder=$(mktemp -d "$cache/qtbase-source.XXXXXX")
        bash "$here/build-windows-qt-steps.sh" source "$source_folder" "$qtbase_source_version" \
            "${patches[@]}" >&2
    fi
}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/brisquel
for bits in "$@"; do
    case $bits in
    64) target=x86_64-w64-mingw32 cpu=x86-64 toolchain=$top/cmake/mingw64-posix.cmake ;;
    32) target=i686-w64-mingw32 cpu=i686 toolchain=$top/cmake/mingw32-posix.cmake ;;
    esac
    toolchain_packages=(
        "g++-mingw-w64-$cpu-posix" "gcc-mingw-w64-$cpu-posix" "gcc-mingw-w64-$cpu-posix-runtime"
        gcc-mingw-w64-base "mingw-w64-$cpu-dev" mingw-w64-common "binutils-mingw-w64-$cpu"
        cmake cmake-data ninja-build qt6-base-dev-tools qt6-base-dev
    )
    recipe_text=$( {
        echo "qt6-base source $qtbase_source_version"
        echo "host Qt CMake folder $host_qt_cmake_dir"
        dpkg-query -W -f='${Package} ${Version}\n' "${toolchain_packages[@]}" 2>&1 || true
        sha256sum <"$here/build-windows-qt-steps.sh"
        sha256sum <"$toolchain"
        for patch in "${patches[@]}"; do echo "$(basename "$patch") $(sha256sum <"$patch")"; done
    })
    recipe=$(sha256sum <<<"$recipe_text" | cut -c1-16)

    prefix=$cache/qt-win$bits/$recipe
    stamp=$prefix/.brisquel-recipe
    recipe_slot_lock "$prefix" "the Qt of recipe $recipe"
    if [ ! -f "$stamp" ]; then
        log "building Qt $qtbase_source_version for $target into $prefix (recipe $recipe)"
        started=$SECONDS
        patched_source
        bash "$here/build-windows-qt-steps.sh" build "$prefix" "$prefix.build" "$source_folder" \
            "$host_qt_cmake_dir" "$toolchain" >&2
        echo "$recipe_text" >"$stamp"
        log "Qt for $bits-bit Windows built in $((SECONDS - started)) s"
    fi
    # With the stamp there, the lock is let go before the build folder is removed, which takes a
    # while: whoever waits for this Qt need not wait for that.
    exec 9>&-
    echo "$prefix"
    rm -rf "$prefix.build"
done
