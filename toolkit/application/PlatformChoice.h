// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

class QProcessEnvironment;

/*!
    The Qt platform the widgets start on. On a Wayland desktop Qt takes its Wayland platform when
    it is installed, and Wayland gives a window no way to ask for its place: the compositor alone
    places it. Where the desktop also runs an X server (XWayland), the program takes Qt's X11
    platform first, whose windows ask for their place, and Wayland after it. A platform the user
    names (QT_QPA_PLATFORM, or Qt's command-line option -platform) is kept.
*/
namespace PlatformChoice {

//! The platforms, in Qt's QT_QPA_PLATFORM syntax, that the program asks for where it chooses.
inline constexpr char x11First[] = "xcb;wayland";

/*!
    What the program sets QT_QPA_PLATFORM to in \a environment with the command line \a argc,
    \a argv (that of the application object): x11First where Qt would take Wayland before X11 and
    X11 is there, and the user has named no platform; otherwise nothing (an empty array), and
    Qt's own choice stands. Always empty where Qt has no X11 platform (Windows).
*/
QByteArray choose(const QProcessEnvironment &environment, int argc, const char *const *argv);

//! Sets QT_QPA_PLATFORM to what choose() says for the process's environment, if anything. Called
//! before the application object is made, on the command line it is made with.
void apply(int argc, const char *const *argv);

} // namespace PlatformChoice
