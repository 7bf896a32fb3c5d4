# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by ./test and scripts/test-in-debian-root.sh: the tests' builds compile through ccache,
# so that a new clone compiles only what no earlier run has compiled. Its cache is kept per Debian
# release, in ${XDG_CACHE_HOME:-~/.cache}/brisquel/ccache/<codename>. ccache gives a compiled
# object back only for the same compiler, the same flags and the same text of every file that the
# compiler reads; paths inside the checkout are hashed relative to it, so that clones in other
# folders share the cache (the debugging information of an object so shared names the folder of
# the clone that compiled it first). The builds compile with a precompiled header of Qt's headers
# (cmake/PrecompiledHeaders.cmake), which ccache caches through only with the sloppiness set here:
# it cannot see which macros or __TIME__/__DATE__ the sources use past the precompiled header.
#
#   compiler_cache_folder CODENAME
#       Prints the folder of the release's cache.
#   compiler_cache_settings FOLDER CHECKOUT
#       Sets compiler_cache to the VARIABLE=VALUE words (for export or env) that make CMake's
#       first configuration of a build folder compile through ccache, with the cache FOLDER, for
#       the checkout CHECKOUT.

compiler_cache_folder() {
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/brisquel/ccache/$1"
}

# shellcheck disable=SC2034 # compiler_cache is for the scripts that source this
compiler_cache_settings() {
    compiler_cache=(
        CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
        "CCACHE_DIR=$1" "CCACHE_BASEDIR=$2" CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros
    )
}
