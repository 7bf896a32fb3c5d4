#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Windows application manifest: it parses, asks for version 6 of the common controls and
# for the invoking user's rights, and declares no DPI awareness (Qt sets it at start-up, and a
# manifest setting would override Qt's).
# Usage: check-manifest.sh MANIFEST
# Needs libxml2-utils (xmllint).
set -eu
manifest=$1

xmllint --noout "$manifest" || { echo "FAIL: $manifest is not well-formed XML" >&2; exit 1; }

v1="namespace-uri()='urn:schemas-microsoft-com:asm.v1'"
fail() { echo "FAIL: $*" >&2; status=1; }
status=0
check() { # DESCRIPTION XPATH_BOOLEAN
    [ "$(xmllint --xpath "boolean($2)" "$manifest")" = true ] || fail "$1"
}

check "the root is an asm.v1 assembly of manifestVersion 1.0" \
    "/*[local-name()='assembly' and $v1 and @manifestVersion='1.0']"
controls="/*/*[local-name()='dependency' and $v1]/*[local-name()='dependentAssembly' and $v1]"
controls="$controls/*[local-name()='assemblyIdentity' and $v1]"
controls="$controls[@name='Microsoft.Windows.Common-Controls']"
check "a dependency on Microsoft.Windows.Common-Controls" "$controls"
check "Common-Controls: type win32" "$controls[@type='win32']"
check "Common-Controls: version 6.0.0.0" "$controls[@version='6.0.0.0']"
check "Common-Controls: processorArchitecture *" "$controls[@processorArchitecture='*']"
check "Common-Controls: publicKeyToken 6595b64144ccf1df" \
    "$controls[@publicKeyToken='6595b64144ccf1df']"
check "Common-Controls: language *" "$controls[@language='*']"

level="/*/*[local-name()='trustInfo' and starts-with(namespace-uri(), 'urn:schemas-microsoft-com:asm.v')]"
level="$level/*[local-name()='security']/*[local-name()='requestedPrivileges']"
level="$level/*[local-name()='requestedExecutionLevel']"
check "exactly one requestedExecutionLevel under trustInfo" "count($level) = 1"
check "requested execution level asInvoker" "$level[@level='asInvoker']"
check "uiAccess false" "$level[@uiAccess='false']"

check "no DPI awareness declared" \
    "not(//*[local-name()='dpiAware' or local-name()='dpiAwareness'])"

[ $status -eq 0 ] && echo "the manifest holds the expected dependency and execution level"
exit $status
