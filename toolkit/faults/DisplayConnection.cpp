// SPDX-License-Identifier: MIT
#include "DisplayConnection.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#include <QAbstractEventDispatcher>
#include <QPointer>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>

#ifdef BRISQUEL_HAVE_XCB
#include <xcb/xcb.h>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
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
// The first error that the connection was seen to have. libxcb may overwrite its reason
// afterwards (below); the first is what it found.
std::atomic<int> errorSeen = 0;

// Set by watchFromTheStart() until the widgets have started: the first connection that xcb opens
// then is Qt's, and is watched from the moment it opens. Main thread only.
std::function<void()> onFailureAtStart;
bool watchAtConnect = false;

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
    watchAtConnect = false;
    auto *application = x11();
    xcb_connection_t *connection = application ? application->connection() : nullptr;
    if (isRemembered && remembered.connection == connection)
        return;
    // Another connection than Qt's was opened first, or Qt's platform is not xcb's.
    forget();
    if (!connection)
        return;
    remembered.connection = connection;
    remembered.displayName = currentName();
    isRemembered.store(true, std::memory_order_release);
}

namespace {

int connectionError();

/*
    The watch sleeps while the main thread sleeps in its event loop: a thread can only be left
    waiting for the X server's answer while the main thread works (starts up, handles an event,
    paints). Then it also asks the connection five times a second; while the main thread waits for
    its user, it waits for the socket's hang-up or error, or to be woken, with no timeout.

    The main thread marks itself as waiting just before its event loop blocks (aboutToBlock()),
    and as working at the first event it handles after it (an application's event filter and a
    native one see each event of the main thread's before it is handled), waking the watch only
    when it sleeps without a timeout. The two flags are seq_cst: of the watch going to sleep and
    the main thread starting to work, at least one sees the other, so the watch never sleeps
    untimed while the main thread works.
*/
std::atomic<bool> mainThreadWaits = false;
std::atomic<bool> watchSleepsUntimed = false;
// Wakes the watch: to stop it, or because the main thread works again. An eventfd, counting.
int wakeUp = -1;
std::atomic<bool> stopWatching = false;
std::thread watch;

constexpr int checksWhileWorkingMs = 200;

void wakeTheWatch()
{
    const std::uint64_t one = 1;
    // It cannot fail but by its counter overflowing, which would still leave the watch awake.
    static_cast<void>(::write(wakeUp, &one, sizeof(one)));
}

void mainThreadWorks()
{
    if (!mainThreadWaits.load(std::memory_order_relaxed))
        return;
    mainThreadWaits.store(false);
    if (watchSleepsUntimed.load())
        wakeTheWatch();
}

// Sees each event of the main thread's objects, and each of the X server's, before it is
// handled.
class WorkWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit WorkWatch(QCoreApplication &application)
        : QObject(&application)
    {
        application.installEventFilter(this);
        application.installNativeEventFilter(this);
        connect(
            QAbstractEventDispatcher::instance(application.thread()),
            &QAbstractEventDispatcher::aboutToBlock,
            this,
            [] { mainThreadWaits.store(true); },
            Qt::DirectConnection);
    }
    ~WorkWatch() override
    {
        if (auto *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *) override
    {
        mainThreadWorks();
        return false;
    }
    bool nativeEventFilter(const QByteArray &, void *, qintptr *) override
    {
        mainThreadWorks();
        return false;
    }
};
QPointer<WorkWatch> workWatch;

void runWatch(const std::function<void()> &onFailure)
{
    pthread_setname_np(pthread_self(), "display watch");
    pollfd watched[2]{};
    watched[0].fd = wakeUp;
    watched[0].events = POLLIN;
    // Hang-up and error are told whatever the events asked; nothing is read of what xcb reads.
    watched[1].fd = xcb_get_file_descriptor(remembered.connection);
    watched[1].events = 0;
    for (;;) {
        watchSleepsUntimed.store(true);
        const bool untimed = mainThreadWaits.load();
        if (!untimed)
            watchSleepsUntimed.store(false);
        // What the main thread's work did to the connection since the last look (a request
        // that could not be written) shows on no socket: it is asked once more before the
        // untimed sleep, after the main thread marked itself as waiting.
        else if (connectionError() != 0) {
            onFailure();
            return;
        }
        const int ready = poll(watched, 2, untimed ? -1 : checksWhileWorkingMs);
        watchSleepsUntimed.store(false);
        if (ready < 0 && errno != EINTR)
            return;
        if (watched[0].revents & POLLIN) {
            std::uint64_t count = 0;
            static_cast<void>(::read(wakeUp, &count, sizeof(count)));
        }
        if (stopWatching.load())
            return;
        if (connectionError() != 0) {
            onFailure();
            return;
        }
        // The server's end closed: xcb finds it as it reads, and Qt ends the program for it.
        // The socket is no longer asked; its hang-up would wake the watch again at once.
        if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL))
            watched[1].fd = -1;
    }
}

} // namespace

void forget()
{
    // The watch reads the connection, which Qt frees once the widgets are taken down.
    if (watch.joinable()) {
        stopWatching.store(true);
        wakeTheWatch();
        watch.join();
    }
    if (workWatch)
        workWatch->deleteLater();
    if (wakeUp >= 0) {
        ::close(wakeUp);
        wakeUp = -1;
    }
    stopWatching.store(false);
    mainThreadWaits.store(false);
    isRemembered.store(false, std::memory_order_release);
    errorSeen.store(0);
}

namespace {

bool startWatch(std::function<void()> onFailure)
{
    wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeUp < 0)
        return false;
    try {
        watch = std::thread([onFailure = std::move(onFailure)] { runWatch(onFailure); });
    } catch (const std::system_error &) {
        ::close(wakeUp);
        wakeUp = -1;
        return false;
    }
    return true;
}

std::thread::id mainThread;

// The connection xcb has just opened, on whatever thread, for whatever library.
void opened(xcb_connection_t *connection, const char *displayName)
{
    if (!watchAtConnect || std::this_thread::get_id() != mainThread || !connection
        || xcb_connection_has_error(connection) != 0)
        return;
    watchAtConnect = false;
    remembered.connection = connection;
    // xcb reads DISPLAY when it is given no name, as Xlib does.
    remembered.displayName
        = QString::fromLocal8Bit(displayName ? displayName : std::getenv("DISPLAY"));
    isRemembered.store(true, std::memory_order_release);
    // Where no thread can be started now, watchFromAThread() tries again, and says so.
    static_cast<void>(startWatch(onFailureAtStart));
}

} // namespace

void watchFromTheStart(std::function<void()> onFailure)
{
    mainThread = std::this_thread::get_id();
    onFailureAtStart = std::move(onFailure);
    watchAtConnect = true;
}

bool watchFromAThread(std::function<void()> onFailure)
{
    if (!isRemembered.load(std::memory_order_acquire))
        return true;
    if (!watch.joinable() && !startWatch(std::move(onFailure)))
        return false;
    if (!workWatch)
        workWatch = new WorkWatch(*QCoreApplication::instance());
    return true;
}

namespace {

int connectionError()
{
    if (const int seen = errorSeen.load(); seen != 0)
        return seen;
    if (!isRemembered.load(std::memory_order_acquire))
        return 0;
    int seen = 0;
    // The error set by xcb is never cleared; of two threads that read it at once, the first
    // keeps its own.
    const int error = xcb_connection_has_error(remembered.connection);
    if (error != 0 && !errorSeen.compare_exchange_strong(seen, error))
        return seen;
    return error;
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

} // namespace

/*
    xcb closes the connection with XCB_CONN_CLOSED_MEM_INSUFFICIENT where it could not allocate a
    packet, and where the display claimed a length of 2 GiB or more, which it refuses without
    allocating anything: a stream that cannot be read says so as well, and nothing tells the two
    apart. libxcb 1.15 to 1.17 then go on reading: the packet it could not take in stays in its
    full input buffer, the next read asks for nothing, gets nothing, and takes that for the end of
    the stream, overwriting the error with XCB_CONN_ERROR. The first error seen is kept. A server
    that ended or closed the connection has closed its end of the socket.
*/
Failure failure()
{
    switch (connectionError()) {
    case 0:
        return Failure::Working;
    case XCB_CONN_ERROR:
        return serverClosedTheConnection() ? Failure::Broken : Failure::Other;
    default:
        return Failure::Other;
    }
}

QString failureReason()
{
    const int error = connectionError();
    switch (error) {
    case XCB_CONN_ERROR:
        return QStringLiteral("XCB_CONN_ERROR, an error of its socket or of the stream it reads");
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return QStringLiteral(
            "XCB_CONN_CLOSED_EXT_NOTSUPPORTED, the X server lacks an extension it needs");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return QStringLiteral("XCB_CONN_CLOSED_MEM_INSUFFICIENT, it could not have the memory for "
                              "what the display sent: too little was left, or the display "
                              "claimed a length that xcb refuses");
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
        return QStringLiteral(
            "XCB_CONN_CLOSED_REQ_LEN_EXCEED, a request was longer than the X server takes");
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("XCB_CONN_CLOSED_PARSE_ERR, the display's name could not be read");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("XCB_CONN_CLOSED_INVALID_SCREEN, the X server has no such screen");
    case XCB_CONN_CLOSED_FDPASSING_FAILED:
        return QStringLiteral(
            "XCB_CONN_CLOSED_FDPASSING_FAILED, file descriptors could not be passed with it");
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

void watchFromTheStart(std::function<void()>) {}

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

#ifdef BRISQUEL_HAVE_XCB
/*
    Qt's xcb platform opens its connection to the display inside QApplication's constructor
    (Xlib's XOpenDisplay calls xcb_connect), and waits there for the X server's answers; the
    program can ask Qt for the connection only once the constructor has returned. When the thread
    that reads the connection (Qt's QXcbEventQueue, or the main thread itself before it starts)
    cannot allocate a reply, libxcb 1.15 to 1.17 set the connection's error, yet count the read
    as done, since bytes came, and that thread polls the socket again, for ever: the server has
    nothing more to send. The main thread waits for the reply on the condition variable of its
    own that xcb's readers list holds, which only a thread that takes a reply in or stops reading
    signals: the constructor would wait for ever. So the program defines xcb_connect itself, which
    the dynamic linker binds before libxcb's (the executable exports it;
    toolkit/faults/CMakeLists.txt), hands the connection to the watch as it opens, and returns
    what libxcb's returned. tst_e2e_memorylimit's endsWhenTheXLibraryCannotTakeAReply waits for
    ever the day Qt opens its connection otherwise.
*/
extern "C" xcb_connection_t *xcb_connect(const char *displayName, int *screen)
{
    using Connect = xcb_connection_t *(*)(const char *, int *);
    // libxcb is among the program's own libraries: the next definition is its.
    static const auto libxcbConnect = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "xcb_connect"));
    xcb_connection_t *connection = libxcbConnect(displayName, screen);
    DisplayConnection::opened(connection, displayName);
    return connection;
}
#endif
