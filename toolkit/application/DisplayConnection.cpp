// SPDX-License-Identifier: MIT
#include "DisplayConnection.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#ifdef BRISQUEL_HAVE_XCB
#include <xcb/xcb.h>

#include <X11/Xlib.h>
#endif

namespace DisplayConnection {

// Qt 6.4 to 6.8 write "The X11 connection broke (error N). Did the X11 server die?" when the event
// loop finds the connection broken, and "The X11 connection broke: <reason> (code N)" when Xlib
// does; each is followed by exit(1).
bool saysConnectionLost(const QString &text)
{
    return text.startsWith(QLatin1StringView("The X11 connection broke"));
}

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

// X tells every client that watches a window's structure, as Qt does for its own, when the window
// is destroyed. Qt forgets a native window it destroys before the news comes back.
class NativeWindowWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    NativeWindowWatch(QWidget &window, std::function<void()> onDestroyed)
        : QObject(&window)
        , m_window(window)
        , m_onDestroyed(std::move(onDestroyed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~NativeWindowWatch() override
    {
        if (auto *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (m_reported || !m_window.testAttribute(Qt::WA_WState_Created)
            || destroyed->window != m_window.internalWinId())
            return false;
        m_reported = true;
        // Not from inside Qt's handling of the event.
        QMetaObject::invokeMethod(this, m_onDestroyed, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget &m_window;
    std::function<void()> m_onDestroyed;
    bool m_reported = false;
};

} // namespace

void watchNativeWindow(QWidget &window, std::function<void()> onDestroyed)
{
    if (x11())
        new NativeWindowWatch(window, std::move(onDestroyed));
}

QString name()
{
    const auto *application = x11();
    Display *display = application ? application->display() : nullptr;
    // DisplayString reads the name Xlib opened the display with; it asks the server nothing.
    return display ? QString::fromLocal8Bit(DisplayString(display)) : QString();
}

#else

QString name()
{
    return {};
}

void watchNativeWindow(QWidget &, std::function<void()>) {}

#endif

} // namespace DisplayConnection
