# SPDX-License-Identifier: MIT
# The Windows packages, included by Packaging.cmake: an installer made with NSIS (Debian: nsis)
# and a portable zip, both holding brisquel.exe alone, the one file the program needs; for 64-bit
# Windows (Brisquel-<version>-win64) or 32-bit Windows (Brisquel-<version>-win32), as the build.
#
# The installer puts the program under Program Files\Brisquel, adds a Start-menu shortcut (which
# takes the program's own icon) and an entry in Windows' list of installed programs, with the
# version, publisher and icon; its uninstaller removes all of them. The 32-bit program goes where
# 64-bit Windows keeps 32-bit programs, under Program Files (x86), and its registry keys into the
# 32-bit view of the registry (WOW6432Node), as any 32-bit installer's do; its Start-menu folder
# and its entry in the list are "Brisquel (32-bit)", so that both programs can be installed side
# by side, each with its own shortcut, entry and uninstaller.
math(EXPR windows_bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME Brisquel-${PROJECT_VERSION}-win${windows_bits})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Brisquel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Brisquel)
if(windows_bits EQUAL 64)
    set(display_name Brisquel)
else()
    set(display_name "Brisquel (32-bit)")
endif()
# Start-menu shortcuts: executable name, then the shortcut's text.
set(CPACK_PACKAGE_EXECUTABLES brisquel Brisquel)

# The package name is also the installer's title and its Start-menu folder.
set(CPACK_NSIS_PACKAGE_NAME ${display_name})
set(CPACK_NSIS_DISPLAY_NAME ${display_name})
set(CPACK_NSIS_INSTALLED_ICON_NAME brisquel.exe)
# The installer's licence page shows the program's licence, not CPack's placeholder text (which
# lies in CMake's own folder, and so is missing where the installer is made by another CMake).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/packaging/windows/license.txt)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/brisquel.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/packaging/windows/brisquel.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit program gets a 64-bit installer (NSIS's default stub is 32-bit), installing into the
# 64-bit Program Files and writing the 64-bit view of the registry; a 32-bit program, a 32-bit
# one, installing into the Program Files of 32-bit programs. makensis takes the stub's Target as
# a command to run before the script, with -X. CPack joins these arguments with spaces into one
# command line and splits that again at spaces, taking a quote only at the start of an argument
# (where it would put its own "-" before it): the backslash keeps the space inside the argument.
# (On a Windows host, where CPack reads a backslash as part of a path, this would not hold; the
# Windows program is cross-built on Debian.)
if(windows_bits EQUAL 64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS [[-XTarget\ amd64-unicode]])
else()
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
    set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS [[-XTarget\ x86-unicode]])
endif()
# An older Brisquel in the way is removed first, as Windows users expect of an upgrade.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The vendor's key above the program's own goes with the program, when the program's key is all
# it holds. The uninstaller runs these commands before it removes the program's key itself, so
# they take the vendor's key as a whole, with the program's key in it, while nothing else is in it.
set(vendor_key "Software\\${CPACK_PACKAGE_VENDOR}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  EnumRegKey $0 SHCTX '${vendor_key}' 0
  EnumRegKey $1 SHCTX '${vendor_key}' 1
  EnumRegValue $2 SHCTX '${vendor_key}' 0
  StrCmp '$0|$1|$2' '${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}||' 0 +2
    DeleteRegKey SHCTX '${vendor_key}'")
