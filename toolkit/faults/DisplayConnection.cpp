// SPDX-License-Identifier: MIT
#include "DisplayConnection.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>

#ifdef BRISQUEL_HAVE_XCB
#include <xcb/xcb.h>

#include <X11/Xlib.h>

#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace DisplayConnection {

#ifdef BRISQUEL_HAVE_XCB

namespace {

// Written by the main thread before it sets remembered; read, after remembered was seen set, on
// any thread. The connection is xcb's, which Qt frees when the widgets are taken down, after
// forget().
struct Remembered
{
    xcb_connection_t *connection = nullptr;
    QString displayName;
};
Remembered remembered;
std::atomic<bool> isRemembered = false;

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

QString currentName()
{
    const auto *application = x11();
    Display *display = application ? application->display() : nullptr;
    // DisplayString reads the name Xlib opened the display with; it asks the server nothing.
    return display ? QString::fromLocal8Bit(DisplayString(display)) : QString();
}

QString name()
{
    return isRemembered.load(std::memory_order_acquire) ? remembered.displayName : currentName();
}

void remember()
{
    if (isRemembered)
        return;
    auto *application = x11();
    xcb_connection_t *connection = application ? application->connection() : nullptr;
    if (!connection)
        return;
    remembered.connection = connection;
    remembered.displayName = currentName();
    isRemembered.store(true, std::memory_order_release);
}

namespace {

int connectionError();

std::mutex watchMutex;
std::condition_variable_any watchWakeUp;
std::jthread watch;

} // namespace

void forget()
{
    // The watch reads the connection, which Qt frees once the widgets are taken down.
    if (watch.joinable()) {
        watch.request_stop();
        watch.join();
    }
    isRemembered.store(false, std::memory_order_release);
}

bool watchFromAThread(std::function<void()> onFailure)
{
    using namespace std::chrono_literals;
    if (!isRemembered.load(std::memory_order_acquire) || watch.joinable())
        return true;
    try {
        watch = std::jthread([onFailure = std::move(onFailure)](std::stop_token stop) {
            std::unique_lock lock(watchMutex);
            for (;;) {
                // Nothing notifies: the wait ends when forget() asks it to stop, or after a while.
                watchWakeUp.wait_for(lock, stop, 200ms, [] { return false; });
                if (stop.stop_requested())
                    return;
                if (connectionError() != 0) {
                    lock.unlock();
                    onFailure();
                    return;
                }
            }
        });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

namespace {

int connectionError()
{
    // xcb_connection_has_error() reads one field, which xcb sets and never clears.
    return isRemembered.load(std::memory_order_acquire)
               ? xcb_connection_has_error(remembered.connection)
               : 0;
}

// Whether the X server has closed its end of the connection, or the connection broke under it:
// the socket says so, which xcb keeps open until the widgets are taken down.
bool serverClosedTheConnection()
{
    pollfd socket{};
    socket.fd = xcb_get_file_descriptor(remembered.connection);
    socket.events = POLLIN | POLLRDHUP;
    if (poll(&socket, 1, 0) < 0)
        return true;
    return socket.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL);
}

// Bytes the X server sent that xcb has not read.
int unreadBytes()
{
    int bytes = 0;
    return ioctl(xcb_get_file_descriptor(remembered.connection), FIONREAD, &bytes) == 0 ? bytes : 0;
}

} // namespace

/*
    xcb reports a failed allocation as XCB_CONN_CLOSED_MEM_INSUFFICIENT, but libxcb 1.15 to 1.17
    then go on reading: the packet it could not take in stays in its full input buffer, the next
    read asks for nothing, gets nothing, and takes that for the end of the stream, overwriting the
    error with XCB_CONN_ERROR. The socket tells the two apart: a server that ended or closed the
    connection has closed its end; a packet that xcb could not take in leaves the server's end
    open, with what it sent still unread. tst_applicationexit's row "the X library runs out of
    memory" fails when xcb does otherwise.
*/
Failure failure()
{
    switch (connectionError()) {
    case 0:
        return Failure::Working;
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return Failure::OutOfMemory;
    case XCB_CONN_ERROR:
        if (serverClosedTheConnection())
            return Failure::Broken;
        return unreadBytes() > 0 ? Failure::OutOfMemory : Failure::Other;
    default:
        return Failure::Other;
    }
}

QString failureReason()
{
    const int error = connectionError();
    switch (error) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return QStringLiteral("the X server lacks an extension it needs");
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
        return QStringLiteral("a request was longer than the X server takes");
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("the display's name could not be read");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("the X server has no such screen");
    case XCB_CONN_CLOSED_FDPASSING_FAILED:
        return QStringLiteral("file descriptors could not be passed to the X server");
    case XCB_CONN_ERROR:
        return QStringLiteral("it stopped reading, while the X server still serves it");
    default:
        return QStringLiteral("xcb's error %1").arg(error);
    }
}

#else

QString name()
{
    return {};
}

void remember() {}

void forget() {}

bool watchFromAThread(std::function<void()>)
{
    return true;
}

Failure failure()
{
    return Failure::Working;
}

QString failureReason()
{
    return {};
}

void watchNativeWindow(QWidget &, std::function<void()>) {}

#endif

} // namespace DisplayConnection
