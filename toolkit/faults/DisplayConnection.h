// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QWidget;

/*!
    The widgets' connection to the display they show their windows on. On X11 the connection can
    break under a running program: the X server ends, or closes the connection (xkill, a
    desktop's "force quit"), or the X library that carries it (xcb) cannot allocate the memory it
    needs, or cannot read the display's stream, and closes it. Qt's platform layer then ends the
    process with exit(1), on the thread that found it. The connection itself says why it closed,
    whatever Qt writes about it.
*/
namespace DisplayConnection {

//! Why the connection to the display no longer works, as the connection says.
enum class Failure {
    Working, //!< it works, or there is no connection to ask (a platform other than xcb)
    Broken,  //!< the X server ended, or closed the connection
    Other,   //!< the X library closed it for the reason that failureReason() names
};

/*!
    Remembers the connection of the widgets just started, so that failure() can be asked on any
    thread until forget(), even while the process ends (in an atexit() handler). Where the
    platform has no such connection, nothing is remembered; a connection remembered as it opened
    that is not the widgets' is forgotten.
*/
void remember();
//! Forgets the connection, and ends the watch of watchFromAThread(); to be called before the
//! widgets are taken down.
void forget();

/*!
    To be called before the widgets start: the connection that Qt's platform opens as they start
    is remembered and watched from the moment it opens, as watchFromAThread() watches it, with
    \a onFailure; while the widgets start, the main thread may wait for the X server's answer for
    ever when another thread of xcb's has failed. Where no thread can be started then,
    watchFromAThread() starts it. Until remember(), the first connection the main thread opens.
*/
void watchFromTheStart(std::function<void()> onFailure);

/*!
    Calls \a onFailure on a thread of its own as soon as the remembered connection fails, until
    forget(); \a onFailure ends the process. libxcb, when one of its threads closes the
    connection (its allocation failed there), does not wake another that waits in poll() for the
    X server's answer: the main thread, waiting so while it creates or shows a window, would wait
    for ever, and only another thread sees the failure. The thread, named "display watch", asks
    the connection five times a second while the main thread works; while the main thread waits
    in its event loop, it sleeps until the socket tells of a hang-up or an error, or the main
    thread works again. The thread started by watchFromTheStart() is that one, and goes on with
    its \a onFailure. Returns false when the thread could not be started; true, watching nothing,
    where no connection is remembered.
*/
bool watchFromAThread(std::function<void()> onFailure);

//! Why the remembered connection no longer works; Working while it works, or when none is
//! remembered.
Failure failure();
//! xcb's reason for Failure::Other: its name for it (XCB_CONN_ERROR...) and what that means.
QString failureReason();

//! The display the widgets were started on, as the platform names it (":0"); empty where the
//! platform names none. Remembered by remember() while a connection is remembered.
QString name();

/*!
    Calls \a onDestroyed from the event loop when another program destroys the native window of
    \a window (on X11, a client may destroy any window: XDestroyWindow). A window that the program
    destroys itself is no such case. The watch ends with \a window. Where the platform has no such
    notion, nothing is watched.
*/
void watchNativeWindow(QWidget &window, std::function<void()> onDestroyed);

} // namespace DisplayConnection
