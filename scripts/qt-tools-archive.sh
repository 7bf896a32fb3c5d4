# SPDX-License-Identifier: MIT
# The Qt Tools source archive that the Windows build takes Qt UI Tools (QUiLoader) from. Debian's
# archive serves no Qt Tools source, so it comes from outside; sourced by ./test and the Windows
# build scripts, so that its version, name and checksums stand in this one place.
#
# Two packings of the same source are accepted, by their SHA-256:
#   - Qt's official release archive, from Qt's download site:
#     https://download.qt.io/official_releases/qt/6.4/6.4.2/submodules/qttools-everywhere-src-6.4.2.tar.xz
#   - a `git archive` of Qt Tools' tag v6.4.2 under the same name and top folder.
#
# Where it is looked for: BRISQUEL_QTTOOLS_ARCHIVE (the file itself), else the file of that name
# in BRISQUEL_WINDOWS_DIR, else in the shared `windows` folder beside the checkout.

qttools_version=6.4.2
qttools_archive_name=qttools-everywhere-src-$qttools_version.tar.xz
qttools_url=https://download.qt.io/official_releases/qt/6.4/$qttools_version/submodules/$qttools_archive_name
qttools_sha256s=(
    # Qt's official release archive.
    a31387916184e4a5ef522d3ea841e8e931cc0f88be0824a7a354a572d5826c68
    # git archive --prefix=qttools-everywhere-src-6.4.2/ v6.4.2
    7dad8a011a780ba3267816fff867f99257aaec8dfbd311cfa1c216037467dc36
)

# Prints where the archive should be, whether or not it is there. $1: the checkout's top folder.
qttools_archive_path() {
    if [ -n "${BRISQUEL_QTTOOLS_ARCHIVE:-}" ]; then
        echo "$BRISQUEL_QTTOOLS_ARCHIVE"
    else
        echo "${BRISQUEL_WINDOWS_DIR:-$1/../shared/windows}/$qttools_archive_name"
    fi
}

# The line that says how to get the archive, for messages.
qttools_how_to_get() {
    echo "download $qttools_archive_name from $qttools_url (SHA-256 ${qttools_sha256s[0]})" \
        "and set BRISQUEL_QTTOOLS_ARCHIVE to it"
}
