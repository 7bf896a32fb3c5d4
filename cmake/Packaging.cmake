# SPDX-License-Identifier: MIT
# Brisquel's packages, made by `cmake --build <build folder> --target package` from the install
# rules:
# - on Linux, the Debian package brisquel_<version>_<arch>.deb (the executable, the desktop entry,
#   metainfo and icons under /usr);
# - on Windows, an installer Brisquel-<version>-win64.exe (NSIS) and a portable zip of the same
#   files, Brisquel-<version>-win64.zip; for 32-bit Windows, Brisquel-<version>-win32.exe and .zip.
# Include it from the top-level CMakeLists.txt after project(); CPack reads the variables below
# when include(CPack) runs.
# The values below reach CPack as they are written here (quotes, backslashes, dollars).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME brisquel)
set(CPACK_PACKAGE_VENDOR "Brisquel developers")
# Placeholder address: Debian wants a maintainer; fill in the team's real one.
set(CPACK_PACKAGE_CONTACT "Brisquel developers <brisquel@brisquel.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Payment entry window")
# Wrapped as Debian wraps a package's description (lines under 80 characters); the Debian package
# shows it as it stands.
set(CPACK_PACKAGE_DESCRIPTION [[
Brisquel shows customers, their invoices and their payments side by side,
with the fields of a new payment, in a French interface.
This version is a preview with sample data: it records nothing yet.]])

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION misc)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The build keeps its symbols; the package holds the program stripped.
    set(CPACK_STRIP_FILES ON)
    # dpkg-shlibdeps (package dpkg-dev) derives Depends from the libraries the executable links:
    # libqt6widgets6, libqt6gui6 (which holds the xcb platform plugin on Debian 12), libqt6core6,
    # ... Their own dependencies bring the rest a window needs (fontconfig and a font, the xcb
    # libraries); packaging/tests/check-deb-minimal-root.sh shows it on a minimal Debian.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # What improves the program without being needed to run it: the French of Qt's own texts
    # (context menus, the calendar's tooltips), and on GTK desktops the desktop's style, fonts
    # and file dialogs.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-gtk-platformtheme")
endif()

include(CPack)
