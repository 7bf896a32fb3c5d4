# SPDX-License-Identifier: MIT
# Brisquel's packages, made by `cmake --build <build folder> --target package` from the install
# rules:
# - on Linux, the Debian package brisquel_<version>_<arch>.deb (the executable, the desktop entry,
#   metainfo and icons under /usr);
# - on Windows, a 64-bit installer Brisquel-<version>-win64.exe (NSIS) and a portable zip of the
#   same files, Brisquel-<version>-win64.zip.
# Include it from the top-level CMakeLists.txt after project(); CPack reads the variables below
# when include(CPack) runs.
set(CPACK_PACKAGE_NAME brisquel)
set(CPACK_PACKAGE_VENDOR "Brisquel developers")
# Placeholder address: Debian wants a maintainer; fill in the team's real one.
set(CPACK_PACKAGE_CONTACT "Brisquel developers <brisquel@brisquel.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Payment entry window")
set(CPACK_PACKAGE_DESCRIPTION
    "Brisquel shows customers, their invoices and their payments side by side, with the fields\n"
    "of a new payment. This version is a preview with sample data: it records nothing yet.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION misc)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # dpkg-shlibdeps (package dpkg-dev) derives Depends from the libraries the executable links:
    # libqt6widgets6, libqt6gui6 (which holds the xcb platform plugin on Debian 12), libqt6core6, ...
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
