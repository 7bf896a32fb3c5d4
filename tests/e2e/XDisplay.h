// SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

/*!
    A connection to the X server that DISPLAY names, watching the top-level windows that other
    programs map there, as a window manager would see them. Xlib stays behind this interface, so
    that its macros never meet Qt's headers.
*/
class XDisplay
{
public:
    //! An X window id; 0 is no window.
    using WindowId = unsigned long;

    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isOpen() const;

    /*!
        Handles the server's events, those of all it has done so far first, until \a done
        returns true or \a deadline passes, and returns whether \a done did. \a done is asked again
       after each batch of events, and at least every \a recheck for a condition that no event
       announces.
    */
    bool waitUntil(const std::function<bool()> &done,
                   QDeadlineTimer deadline,
                   std::chrono::milliseconds recheck = std::chrono::milliseconds::max());

    /*!
        The top-level window now mapped whose name is \a name and whose _NET_WM_PID is
        \a processId, or 0, as of the events handled: another program's window of the same name
        is never taken for it.
    */
    WindowId mappedWindow(const QString &name, qint64 processId) const;
    //! Every name a top-level window has had while mapped since this connection was opened.
    QStringList namesSeen() const;
    //! The same, of the windows of \a processId's only.
    QStringList namesSeen(qint64 processId) const;
    //! Whether a top-level window of \a processId's has been mapped with the name \a name since
    //! this connection was opened.
    bool wasMapped(const QString &name, qint64 processId) const;

    /*!
        The viewable window named \a name whose _NET_WM_PID is \a processId, wherever it is in
        the window tree: a window manager that frames the windows it manages (weston's on
        XWayland) makes each the child of a frame of its own. 0 when there is none.
    */
    WindowId clientWindow(const QString &name, qint64 processId) const;
    //! Whether any window in the tree, mapped or not, has \a processId as its _NET_WM_PID.
    bool hasWindowOf(qint64 processId) const;

    //! What a window asks its window manager for in WM_NORMAL_HINTS (ICCCM 4.1.2.3).
    struct SizeHints
    {
        bool userPosition = false; //!< USPosition: the position is the user's, to keep
        QPoint position;
        bool userSize = false; //!< USSize
        QSize size;
        bool northWestGravity = false; //!< PWinGravity, NorthWestGravity
    };
    //! \a window's WM_NORMAL_HINTS; all false when it has none.
    SizeHints normalHints(WindowId window) const;

    QString netWmName(WindowId window) const; //!< _NET_WM_NAME; the name above is WM_NAME
    qint64 processId(WindowId window) const;  //!< _NET_WM_PID, or -1
    //! The images of _NET_WM_ICON, in its order, each in QImage::Format_ARGB32 as the property
    //! holds it; none when the window has none, or one that is not whole.
    QList<QImage> netWmIcon(WindowId window) const;
    //! The client area, in root window coordinates.
    QRect geometry(WindowId window) const;
    //! What the window shows now, or a null image when it is not viewable.
    QImage grab(WindowId window) const;
    /*!
        The number of colours in \a image, counted up to \a enough. Nothing announces the end
        of another client's drawing: a window that shows more than a handful of colours was
        drawn, which neither an undrawn window nor a plain background is.
    */
    static qsizetype distinctColours(const QImage &image, qsizetype enough);

    /*!
        Asks \a window to close as a window manager's close button does: a WM_PROTOCOLS client
        message of WM_DELETE_WINDOW. Returns false, sending nothing, when the window does not
        take part in that protocol.
    */
    bool sendDeleteWindow(WindowId window);

    //! Destroys \a window as any X client may destroy another's (XDestroyWindow).
    void destroyWindow(WindowId window);

    /*!
        Maps a top-level window of this connection's own named \a name, with this process's
        _NET_WM_PID, as another program's window of that name would be.
    */
    WindowId mapWindowNamed(const QString &name);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
