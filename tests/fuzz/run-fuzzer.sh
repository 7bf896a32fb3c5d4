#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a libFuzzer target on its seed corpus, with its dictionary and the project's limits, and
# writes each finding into ARTIFACTS.
#
#   run-fuzzer.sh FUZZER DICTIONARY ARTIFACTS SEED... -- [LIBFUZZER OPTION...]
#
# The corpus the run grows is a fresh copy of the seeds in a temporary folder, deleted at the
# end, unless BRISQUEL_FUZZ_CORPUS names a folder to keep it in. An input is a finding when it
# crashes the target or makes a sanitizer report, leaks, takes over 10 s or over 2 GB, or asks
# for over 1 GB at once.
set -euo pipefail
fuzzer=$1 dictionary=$2 artifacts=$3
shift 3
seeds=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    seeds+=("$1")
    shift
done
[ $# -gt 0 ] && shift

if [ -n "${BRISQUEL_FUZZ_CORPUS:-}" ]; then
    corpus=$BRISQUEL_FUZZ_CORPUS
    mkdir -p "$corpus"
else
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
fi
cp -- "${seeds[@]}" "$corpus/"
mkdir -p "$artifacts"
# A finding ends the run with 1: libFuzzer's own code for it, 77, is the code by which a test
# says it was skipped.
"$fuzzer" -dict="$dictionary" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$artifacts/" \
    -print_final_stats=1 "$@" "$corpus"
