#!/bin/sh
# SPDX-License-Identifier: MIT
# Validates AppStream metadata with every issue fatal, pedantic ones too:
#   validate-appstream.sh validate FILE | validate-appstream.sh validate-tree ROOT
# runs `appstreamcli validate --strict --pedantic` (or validate-tree), and accepts these issues
# alone:
# - `url-homepage-missing`: the program has no homepage, and names none rather than a false one;
# - from an AppStream older than 1.0 (Debian 12's 0.16), `unknown-tag developer`: it does not know
#   the `developer` element that 1.0 asks for in place of `developer_name`. (That the element is
#   where it belongs, check-install.sh checks.)
# Needs appstream (appstreamcli).
set -u
command=$1
shift
output=$(appstreamcli "$command" --no-net --strict --pedantic --explain "$@" 2>&1)
status=$?
printf '%s\n' "$output"
[ $status -eq 0 ] && exit 0
accepted='^ *W: [^ ]+: url-homepage-missing$'
version=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
case $version in
    0.*) accepted="$accepted|^ *I: [^ ]+: unknown-tag developer\$" ;;
esac
issues=$(printf '%s\n' "$output" | grep -E '^ *[EWIP]: ')
others=$(printf '%s\n' "$issues" | grep -vE "$accepted")
if [ -n "$issues" ] && [ -z "$others" ]; then
    echo "validate-appstream: accepted with AppStream $version:"
    printf '%s\n' "$issues"
    exit 0
fi
exit 1
