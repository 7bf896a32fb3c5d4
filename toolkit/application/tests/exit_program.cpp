// SPDX-License-Identifier: MIT
// A program on the toolkit that ends in the way its argument names, for tst_applicationexit.
#include "ErrorReport.h"
#include "TApplication.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>
#include <utility>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef EXIT_PROGRAM_HAVE_XCB
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

class TExitForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

TExitForm *ExitForm = nullptr;

namespace {

// A stack overflow: every call takes a page of stack, and the depth is never reached.
volatile int overflowDepth = 1 << 30;
int overflowStack(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    return depth < overflowDepth ? overflowStack(depth + 1) + frame[0] : 0;
}

// A stack overflow on a thread: frames smaller than a page, each one written at both ends, so
// that the overflow meets the thread's guard page rather than stepping over it.
int overflowThreadStack(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    frame[sizeof(frame) - 1] = char(depth);
    return depth < overflowDepth ? overflowThreadStack(depth + 1) + frame[0] : 0;
}

// Leaves the process \a room bytes of address space more than it has, as a limit on its memory
// does.
void leaveRoomFor(quint64 room)
{
#ifdef Q_OS_LINUX
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/statm");
    const rlim_t pages = statm.readAll().split(' ').value(0).toULongLong();
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = pages * rlim_t(sysconf(_SC_PAGESIZE)) + room;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        qFatal("cannot limit the address space");
#else
    Q_UNUSED(room);
    qFatal("no limit on the address space here");
#endif
}

// Too little address space for the stack of one more thread: the thread started next cannot be
// created.
constexpr quint64 threadStackSize = 16 << 20;
void leaveNoRoomForAThread()
{
    leaveRoomFor(threadStackSize / 4);
}

// The X library (xcb) is given a reply larger than the memory left, as a program short of memory
// meets one: it closes the connection, and Qt ends the program. The reply is larger than any
// thread's malloc arena (64 MB), so that the memory can only come from the address space left.
void leaveXcbTooLittleMemory()
{
#ifdef EXIT_PROGRAM_HAVE_XCB
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        qFatal("no X11 connection");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    constexpr quint16 side = 4200; // 4 bytes a pixel: 70 MB
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, side, side);
    leaveRoomFor(1 << 20);
    const xcb_get_image_cookie_t cookie
        = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, side, side, ~0u);
    std::free(xcb_get_image_reply(connection, cookie, nullptr));
#else
    qFatal("no X11 connection here");
#endif
}

// The window made larger than the address space left can hold the image it is drawn into: Qt's
// backing store cannot have it, as a program short of memory meets it.
void leaveNoRoomForTheWindowsImage(QWidget &window)
{
    constexpr int side = 4000; // 4 bytes a pixel: 61 MB
    window.resize(side, side);
    leaveRoomFor(24 << 20);
}

// Qt's own threads are given work that start-up then waits for: without the thread, for ever.
void startAThreadAndWaitForIt()
{
    leaveNoRoomForAThread();
    QSemaphore done;
    QThread *thread = QThread::create([&done] { done.release(); });
    thread->setStackSize(uint(threadStackSize));
    thread->start();
    done.acquire();
    thread->wait();
    thread->deleteLater();
}

Q_LOGGING_CATEGORY(platformCategory, "qt.qpa.exitprogram")

// Says on standard error which thread shows the Error box. An application's event filter sees the
// events of the main thread's objects only: a box made on another thread is never seen here.
class ErrorBoxWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow()
            && widget->windowTitle() == u"Error"_s) {
            std::fprintf(stderr,
                         "exit_program: the Error box is shown by %s\n",
                         QThread::currentThread() == qApp->thread() ? "the GUI thread"
                                                                    : "another thread");
            std::fflush(stderr);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Calls \a then from the event loop once \a window has been painted.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget &window, std::function<void()> then)
        : QObject(&window)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_then)
            QTimer::singleShot(0, this, std::exchange(m_then, nullptr));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

// A thread of the program's that fails while the window is open.
void failOnAThread(const QString &how)
{
    qApp->installEventFilter(new ErrorBoxWatch(qApp));
    QThread *thread = QThread::create([how] {
        if (how == u"fatal-on-a-thread"_s)
            qFatal("exit_program: a fatal message on a worker thread");
        throw std::runtime_error("exit_program: an error that escapes a worker thread");
    });
    thread->setParent(qApp);
    thread->start();
}

// Fatal messages on two threads at one moment: a worker's and another worker's, or the GUI
// thread's.
void fatalOnTwoThreadsAtOnce(bool onTheGuiThread)
{
    qApp->installEventFilter(new ErrorBoxWatch(qApp));
    static std::latch together(2);
    const auto fail = [] {
        together.arrive_and_wait();
        qFatal("exit_program: a fatal message on %s thread",
               QThread::currentThread() == qApp->thread() ? "the GUI" : "a worker");
    };
    for (int i = onTheGuiThread ? 1 : 0; i < 2; ++i) {
        QThread *thread = QThread::create(fail);
        thread->setParent(qApp);
        thread->start();
    }
    if (onTheGuiThread)
        fail();
}

// A worker's fatal message while the GUI thread is held: it reads a line from standard input,
// which the test writes when it lets it go. The box waits for the GUI thread for \a boundMs of
// the process's running. A debugger (the test's stand-in for one) may trace the program.
void fatalOnAThreadWhileTheGuiThreadIsHeld(int boundMs)
{
#ifdef Q_OS_LINUX
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
#endif
    ErrorReport::setGuiThreadTakesItUpBound(std::chrono::milliseconds(boundMs));
    qApp->installEventFilter(new ErrorBoxWatch(qApp));
    QThread *thread
        = QThread::create([] { qFatal("exit_program: a fatal message on a worker thread"); });
    thread->setObjectName(u"failing worker"_s); // the test finds it by this name
    thread->setParent(qApp);
    thread->start();
    char line[16];
    if (!std::fgets(line, sizeof(line), stdin))
        qWarning("exit_program: standard input ended");
}

// A thread that overflows its stack, started by the C++ library, by Qt, by the C library, or by
// glib (loaded as a library the program was not linked with, as Qt's plugins load it).
void overflowOnAThread(const QString &how)
{
    const auto overflow = [] { overflowThreadStack(0); };
    if (how == u"null-access-on-a-std-thread"_s) {
        // A memory access fault that is no overflow.
        std::thread([] {
            volatile int *volatile nowhere = nullptr;
            *nowhere = 1;
        }).detach();
    } else if (how == u"stack-overflow-on-a-std-thread"_s) {
        std::thread(overflow).detach();
    } else if (how == u"stack-overflow-on-a-qthread"_s) {
        QThread *thread = QThread::create(overflow);
        thread->setParent(qApp);
        thread->start();
    } else if (how == u"stack-overflow-on-a-pthread"_s) {
#ifdef Q_OS_LINUX
        pthread_t thread{};
        const auto routine
            = [](void *) -> void * { return reinterpret_cast<void *>(overflowThreadStack(0)); };
        if (pthread_create(&thread, nullptr, routine, nullptr) != 0)
            qFatal("exit_program: pthread_create failed");
        pthread_detach(thread);
#endif
    } else {
#ifdef Q_OS_LINUX
        // glib's g_thread_new(): GThread *(const gchar *, GThreadFunc, gpointer).
        using GThreadFunc = void *(*)(void *);
        using NewThread = void *(*)(const char *, GThreadFunc, void *);
        void *glib = dlopen("libglib-2.0.so.0", RTLD_NOW);
        const auto newThread
            = glib ? reinterpret_cast<NewThread>(dlsym(glib, "g_thread_new")) : nullptr;
        if (!newThread)
            qFatal("exit_program: no glib here");
        newThread(
            "overflow",
            [](void *) -> void * { return reinterpret_cast<void *>(overflowThreadStack(0)); },
            nullptr);
#endif
    }
}

// Threads of the program's that abort at one moment, as threads short of memory may: one report,
// whichever thread makes it.
void abortOnThreadsAtOnce()
{
    constexpr int threads = 8;
    static std::latch together(threads);
    for (int i = 0; i < threads; ++i) {
        QThread *thread = QThread::create([] {
            together.arrive_and_wait();
            std::abort();
        });
        thread->setParent(qApp);
        thread->start();
    }
}

} // namespace

void ProgramMain()
{
    Application.Initialize();
    const QString how = QCoreApplication::arguments().value(1);
    Application.CreateForm(ExitForm);
    if (how == u"return-before-run"_s)
        return;
    // Start-up that fails: a fault, an abort, a stack overflow, a thread Qt cannot start.
    if (how == u"fault-at-start-up"_s)
        std::raise(SIGSEGV);
    else if (how == u"abort-at-start-up"_s)
        std::abort();
    else if (how == u"stack-overflow-at-start-up"_s)
        overflowStack(0);
    else if (how == u"segv-sent-at-start-up"_s) {
        // As `kill -SEGV` from a terminal does: another process sends it, and it is no fault.
        QProcess::execute(u"kill"_s,
                          {u"-SEGV"_s, QString::number(QCoreApplication::applicationPid())});
        QThread::sleep(60);
    } else if (how == u"no-thread-at-start-up"_s)
        startAThreadAndWaitForIt();
    else if (how == u"windows-thread-failure-at-start-up"_s) {
        // What Qt's QThread::start() writes on Windows when the system creates no thread
        // (qthread_win.cpp), then waits for the thread's work.
        qErrnoWarning(8, "QThread::start: Failed to create thread"); // ERROR_NOT_ENOUGH_MEMORY
        QSemaphore().acquire();
    }
    // Start-up that waits a while without using the processor, as for a slow answer over D-Bus,
    // then goes on.
    if (how == u"wait-at-start-up"_s)
        QThread::sleep(8);

    // A program it starts gets the default action of SIGPIPE, and ends by it: the loop ends
    // with 0 when it does, with 9 when it lives on.
    if (how == u"a-program-it-starts-ends-by-sigpipe"_s) {
        QTimer::singleShot(0, ExitForm, [] {
        // Started by the C library (QProcess gives its programs the default action itself).
#ifdef Q_OS_LINUX
            const int status = std::system("kill -PIPE $$; exit 0");
            QCoreApplication::exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE ? 0 : 9);
#else
            QCoreApplication::exit(9);
#endif
        });
    }
    if (how == u"window-closed"_s || how == u"wait-at-start-up"_s)
        QTimer::singleShot(0, ExitForm, &QWidget::close);
    else if (how == u"loop-ends-with-a-code"_s)
        QTimer::singleShot(0, ExitForm, [] { QCoreApplication::exit(5); });
    else if (how == u"exit-inside-loop"_s)
        QTimer::singleShot(0, ExitForm, [] { std::exit(3); });
    else if (how == u"xcb-out-of-memory"_s)
        new AfterFirstPaint(*ExitForm, [] { leaveXcbTooLittleMemory(); });
    else if (how == u"no-room-for-the-window"_s)
        leaveNoRoomForTheWindowsImage(*ExitForm);
    else if (how == u"abort-while-running"_s)
        new AfterFirstPaint(*ExitForm, [] { std::abort(); });
    else if (how == u"aborts-on-threads-while-running"_s)
        new AfterFirstPaint(*ExitForm, [] { abortOnThreadsAtOnce(); });
    else if (how == u"fatal-on-a-thread"_s || how == u"throw-on-a-thread"_s)
        new AfterFirstPaint(*ExitForm, [how] { failOnAThread(how); });
    else if (how == u"fatal-on-two-threads-at-once"_s)
        new AfterFirstPaint(*ExitForm, [] { fatalOnTwoThreadsAtOnce(false); });
    else if (how == u"fatal-on-a-thread-and-the-gui-thread-at-once"_s)
        new AfterFirstPaint(*ExitForm, [] { fatalOnTwoThreadsAtOnce(true); });
    else if (how == u"fatal-on-a-thread-while-the-gui-thread-is-held"_s) {
        const int boundMs = QCoreApplication::arguments().value(2).toInt();
        new AfterFirstPaint(*ExitForm,
                            [boundMs] { fatalOnAThreadWhileTheGuiThreadIsHeld(boundMs); });
    } else if (how.startsWith(u"stack-overflow-on-a-"_s) || how == u"null-access-on-a-std-thread"_s)
        new AfterFirstPaint(*ExitForm, [how] { overflowOnAThread(how); });
    else if (how == u"warn-then-close"_s) {
        // Of Qt's kind and of the platform's, which the toolkit must judge whatever the user's
        // rules: shown only where these let them through.
        qWarning("exit_program: a warning");
        qCritical("exit_program: a critical message");
        qCWarning(platformCategory, "exit_program: a warning of the platform's");
        QTimer::singleShot(0, ExitForm, &QWidget::close);
    }
    Application.Run();
}

#include "exit_program.moc"
