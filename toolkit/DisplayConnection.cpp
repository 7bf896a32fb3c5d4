// SPDX-License-Identifier: MIT
#include "DisplayConnection.h"

#include <QGuiApplication>

#ifdef BRISQUEL_HAVE_XCB
#include <xcb/xcb.h>

#include <X11/Xlib.h>
#endif

namespace DisplayConnection {

#ifdef BRISQUEL_HAVE_XCB

namespace {

// Only the xcb platform has an X11 connection; asking for it after the application is gone, or
// on another platform, gives none.
QNativeInterface::QX11Application *x11()
{
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return application ? application->nativeInterface<QNativeInterface::QX11Application>()
                       : nullptr;
}

} // namespace

bool lost()
{
    const auto *application = x11();
    xcb_connection_t *connection = application ? application->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

QString name()
{
    const auto *application = x11();
    Display *display = application ? application->display() : nullptr;
    // DisplayString reads the name Xlib opened the display with; it asks the server nothing.
    return display ? QString::fromLocal8Bit(DisplayString(display)) : QString();
}

#else

bool lost()
{
    return false;
}

QString name()
{
    return {};
}

#endif

} // namespace DisplayConnection
