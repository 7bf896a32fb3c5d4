# SPDX-License-Identifier: MIT
# Debian packages the project needs, sourced by ./run, ./test and scripts/test-in-debian-root.sh.
# The names are the same on Debian 12 and 13; where a package of Debian 12 is only a name that
# another provides on Debian 13, apt installs the provider for it, and scripts/ensure-packages.sh
# counts the name as installed through it.

# To build and start the program.
run_packages=(
    cmake ninja-build g++ pkg-config
    # (libqt6opengl6-dev: Qt's OpenGL modules, in qt6-base-dev from Debian 13 on.)
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6opengl6-dev libxkbcommon-dev
    libgl-dev
    # The toolkit notices a broken connection to the X server (xcb) and names its display (Xlib).
    libxcb1-dev libx11-dev
    fonts-dejavu-core
    # Qt's own texts (context menus, dialogs) in the user's language.
    qt6-translations-l10n
    # The toolkit's own texts in the user's language: Qt's lupdate and lrelease, which make the
    # translations built into the program (qt_add_translations).
    qt6-l10n-tools
)

# To edit the window in Qt Designer with the toolkit's plugin (scripts/edit-window.sh).
edit_packages=(
    "${run_packages[@]}"
    designer-qt6
)

# To build and pass the tests, on top of the above: an X server for the end-to-end tests, Xlib to
# talk to it, xkill to cut a program off from it, and xprop to see a window manager on it.
test_packages=(
    "${run_packages[@]}"
    xvfb xauth x11-utils
    # Qt's platform layer, through which the in-process accessibility tests turn accessibility
    # on as a screen reader does (Qt6::GuiPrivate).
    qt6-base-private-dev
    # Desktop entry, metainfo, icons, Windows resources and the Debian package.
    desktop-file-utils appstream libxml2-utils file icoutils netpbm librsvg2-bin
    binutils-mingw-w64-i686 cpp dpkg-dev
    # Debian's checker of packages, and mmdebstrap, which makes the minimal Debian that the
    # package is installed on in its test.
    lintian mmdebstrap
    # The start-up benchmark in bench/: its first-frame timer (XDamage, XFixes), its runner and
    # the instruction counts.
    libxdamage-dev libxfixes-dev python3 valgrind
    # Qt Designer, which edits the window with the toolkit's plugin, and xdotool, which types
    # into it in the round-trip test.
    designer-qt6 xdotool
    # A developer's debugger, holding the program's start-up in a test.
    gdb
    # The screen reader test: Orca itself, in a desktop session of the test's own (the session
    # and accessibility buses, a window manager, and speech-dispatcher with its eSpeak NG voice,
    # which speaks into ALSA's null device).
    orca dbus at-spi2-core openbox speech-dispatcher speech-dispatcher-espeak-ng
    # ... heard in French too: glibc's locale sources, from which the test makes fr_FR.UTF-8.
    locales
    # ./test's builds compile through it (scripts/compiler-cache.sh).
    ccache
    # The window on a Wayland desktop: weston, a Wayland compositor run headless, with XWayland,
    # its X server; and Qt's Wayland platform, which Qt would choose there on its own.
    weston xwayland qt6-wayland
    # The sanitizer leg is built with clang, and the window-description builder's fuzz target
    # (tests/fuzz/) with clang's libFuzzer, from its runtime libraries.
    clang libclang-rt-dev
)

# To cross-build the Windows program and run its tests under Wine, on top of the test packages:
# MinGW-w64 (posix threads), Wine, and what building Qt for Windows from Debian's source takes.
windows_packages=(
    "${test_packages[@]}"
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine64
    # ... and for 32-bit Windows (its tests run under the Wine of the Debian 13 root, whose 32-bit
    # part this machine does not have: scripts/wine32-run.sh).
    g++-mingw-w64-i686-posix mingw-w64-i686-dev
    # Wine's own fonts (Tahoma and the others a Windows system has): the tests show Wine none of
    # this machine's (scripts/wine-run.sh).
    fonts-wine
    # The installer (makensis, with its 64-bit stubs).
    nsis
    # Qt Base's source: dpkg-source, the patches, the xz archives it comes in, Qt's Perl scripts.
    dpkg-dev patch xz-utils perl
)

# On Debian 13, on top of the test packages: Wine 10, under which a UI Automation client hears
# the Windows program (tests/windows/uia), and the MinGW-w64 that builds that client, whose
# headers and import libraries have UI Automation's client interfaces. The Debian 13 root of
# scripts/test-in-debian-root.sh has them too, so that one root serves both.
# The 32-bit Windows program's tests run there too: Wine's 32-bit part (wine32, of the root's
# second architecture i386; this machine's dpkg gets no second architecture), Wine's own fonts and
# NSIS for its installer (scripts/wine32-run.sh).
trixie_windows_packages=(
    wine wine64 wine32:i386 fonts-wine nsis
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
)
