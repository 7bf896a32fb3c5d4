#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-uia.sh's part inside the Debian 13 root: builds the UI Automation client, runs it under
# Wine with LANG=LANGUAGE on an Xvfb, and compares what it heard with the window's design.
#
# Usage: run-in-root.sh PROGRAM LANGUAGE WORK
set -euo pipefail
program=$1 language=$2 work=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
checkout=$(cd "$here/../../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work"

# Debian makes only the locales chosen at installation; this one is the root's layer's.
if [ -n "$(LC_ALL=$language locale 2>&1 >/dev/null)" ]; then
    localedef -i "${language%%.*}" -f "${language#*.}" "$language" ||
        fail "the locale $language could not be made"
fi

cmake -S "$here/client" -B "$work/client" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$checkout/cmake/mingw64-posix.cmake" >"$work/client-configure.log" ||
    fail "the client's configuration failed ($work/client-configure.log)"
cmake --build "$work/client" >"$work/client-build.log" ||
    { cat "$work/client-build.log" >&2; fail "the client's build failed"; }

transcript=$work/heard-$language.txt
echo "== Wine $(/usr/lib/wine/wine64 --version 2>/dev/null || wine --version), LANG=$language"
status=0
# Wine's own prefix of this root's Wine, apart from those of Debian 12's Wine in the build.
LANG=$language timeout 300 "$checkout/tests/e2e/with-xvfb.sh" \
    "$checkout/scripts/wine-run.sh" "$work/wine10" \
    "$work/client/uia-client.exe" "Z:${program//\//\\}" \
    >"$transcript" || status=$?
cat "$transcript"
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    fail "the UI Automation client (Wine's process) was killed by signal $((status - 128))" \
        "($(kill -l $((status - 128)))), exit status $status"
fi
[ "$status" = 0 ] || fail "the UI Automation client ended with status $status"

# The toolkit's own names follow the user's language; the window's are as designed.
case $language in
fr*) calendar=Calendrier ;;
*) calendar=Calendar ;;
esac
expected=$work/expected-$language.txt
{
    echo "== tree"
    sed "s/@CALENDAR@/$calendar/" "$here/form1-tree.txt"
    echo "== focus"
    cat "$here/form1-focus.txt"
    echo "== exit status 0"
} >"$expected"
diff -u --label expected --label heard "$expected" "$transcript" >&2 ||
    fail "UI Automation tells the window otherwise than it is designed (- expected, + heard)"
echo "PASS: the tree and the focus changes are as designed"
