// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QWidget;

/*!
    The widgets' connection to the display they show their windows on. On X11 the connection can
    break under a running program: the X server ends, or closes the connection (xkill, a
    desktop's "force quit"). Qt's platform layer then says so in a warning, on the thread that
    found it, and ends the process with exit(1).
*/
namespace DisplayConnection {

/*!
    True when \a text is the warning Qt's platform layer writes when the connection to the display
    has broken, right before it ends the process. Its wording is Qt's own, on every platform that
    has it (xcb alone); tst_e2e_displaylost fails when Qt words it otherwise.
*/
bool saysConnectionLost(const QString &text);

//! The display the widgets were started on, as the platform names it (":0"); empty where the
//! platform names none.
QString name();

/*!
    Calls \a onDestroyed from the event loop when another program destroys the native window of
    \a window (on X11, a client may destroy any window: XDestroyWindow). A window that the program
    destroys itself is no such case. The watch ends with \a window. Where the platform has no such
    notion, nothing is watched.
*/
void watchNativeWindow(QWidget &window, std::function<void()> onDestroyed);

} // namespace DisplayConnection
