// SPDX-License-Identifier: MIT
#include "ErrorReport.h"

#include "BoundedWrite.h"
#include "CallStack.h"
#include "Exception.h"

#include <QApplication>
#include <QMessageBox>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <typeinfo>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;

namespace ErrorReport {
namespace {

QString address(const void *pointer)
{
    return u"$%1"_s.arg(quintptr(pointer), int(sizeof(void *) * 2), 16, QLatin1Char('0')).toUpper();
}

QString demangledName(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

struct Described
{
    QString className;
    QString message;
    std::vector<void *> stack;
};

Described describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return {e.className(), e.message(), e.stack()};
    } catch (const std::exception &e) {
        return {demangledName(typeid(e)), QString::fromUtf8(e.what()), CallStack::capture()};
    } catch (...) {
        return {
            u"unknown error"_s, u"an error of an unknown type was raised"_s, CallStack::capture()};
    }
}

bool standardErrorIsTerminal()
{
#if __has_include(<unistd.h>)
    return isatty(STDERR_FILENO) == 1;
#else
    return false;
#endif
}

// A box can only be shown once the widgets have been started on a platform that draws. The
// platform's name is set once, while the widgets start: any thread may read it.
bool platformDraws()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    // No platform name: the widgets are still starting, or failed to.
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != "offscreen"_L1 && platform != "minimal"_L1;
}

// On the GUI thread, which owns the screens.
bool canShowMessageBox()
{
    return platformDraws() && QGuiApplication::primaryScreen();
}

void writeToStandardError(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // What the C library holds for it first, then the report; neither waits for ever.
    std::fflush(stderr);
    BoundedWrite::toStandardError(bytes.constData(), size_t(bytes.size()));
}

void showErrorBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, u"Error"_s, text, QMessageBox::Ok);
    box.exec();
}

// Widgets are the GUI thread's alone.
bool onGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Has \a work done by the GUI thread's event loop, from another thread.
void postToGuiThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Ends the process at once: whatever failed may have left the widgets in a state in which taking
// them down would crash. The program keeps no data, so there is nothing to save first.
[[noreturn]] void exitOnError()
{
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    // _Exit() still detaches every DLL, which may wait for a lock that another thread holds;
    // TerminateProcess() ends the process without running any of their code.
    TerminateProcess(GetCurrentProcess(), UnhandledErrorExitCode);
#endif
    std::_Exit(UnhandledErrorExitCode);
}

void onTerminate()
{
    const std::exception_ptr error = std::current_exception();
    reportAndExit(error
                      ? format(error)
                      : format(u"Exception"_s, u"the program was aborted"_s, CallStack::capture()));
}

} // namespace

QString format(const QString &className, const QString &message, const std::vector<void *> &stack)
{
    QString text = u"An unhandled exception occurred at %1:\n%2 : %3\n"_s.arg(
        address(stack.empty() ? nullptr : stack.front()), className, message);
    for (const void *frame : stack)
        text += u"  "_s + address(frame) + u'\n';
    return text;
}

QString format(const std::exception_ptr &error)
{
    const Described d = describe(error);
    return format(d.className, d.message, d.stack);
}

QString summary(const std::exception_ptr &error)
{
    const Described d = describe(error);
    return d.className + u" : "_s + d.message;
}

namespace {

// One report: a thread that fails while another reports (the display's watch and Qt's exit() on
// the main thread, threads that fail together) lets the first report be written and shown, and
// goes no further: the first one ends the process, a box of its report's or not, and every way it
// can take is bounded.
std::atomic<bool> reporting = false;
// On the thread that reports: a failure inside its own report ends the process at once.
thread_local bool reportingHere = false;

// The first report, once it waits for the GUI thread to show it in the box. Written before
// boxPending is set, read only after it is seen set.
QString pendingReport;
std::atomic<bool> boxPending = false;
// Set by the GUI thread when it takes the box up, which it does once.
std::atomic<bool> boxTaken = false;
QSemaphore taken;

// On the GUI thread: shows the first report's box, and ends the process once it is closed.
void takeUpTheBox()
{
    if (boxTaken.exchange(true))
        return;
    taken.release();
    if (canShowMessageBox())
        showErrorBox(pendingReport);
    exitOnError();
}

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        QThread::sleep(3600);
}

// Whether this thread is the one to report; where another is, it does not return. The GUI thread
// that fails while another thread's report waits for it takes that box up at once, where
// \a mayShowTheBox: it would otherwise leave it to the bound, and the user would see no box.
void reportOnce(bool mayShowTheBox)
{
    if (!reporting.exchange(true)) {
        reportingHere = true;
        return;
    }
    if (reportingHere)
        exitOnError();
    if (mayShowTheBox && onGuiThread()) {
        // Where the first report is to have no box, the first thread ends the process instead.
        boxPending.wait(false);
        takeUpTheBox();
        // The box was taken up already, by this thread: it failed again under the box.
        exitOnError();
    }
    waitForTheEnd();
}

#ifdef Q_OS_LINUX
// Whether a debugger traces the process: /proc/self/status names its tracer. The file is the
// main thread's, to which a debugger attaches first (gdb attaches to every thread).
bool traced()
{
    const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (status < 0)
        return false;
    char text[4096];
    ssize_t size = 0;
    for (ssize_t got = 1; got > 0 && size < ssize_t(sizeof(text)) - 1; size += got) {
        got = read(status, text + size, sizeof(text) - 1 - size);
        if (got < 0 && errno == EINTR)
            got = 0;
        else if (got < 0)
            break;
    }
    close(status);
    text[size < 0 ? 0 : size] = '\0';
    const char *tracer = std::strstr(text, "\nTracerPid:");
    return tracer && std::strtol(tracer + std::strlen("\nTracerPid:"), nullptr, 10) != 0;
}
#elif defined(Q_OS_WIN)
bool traced()
{
    return IsDebuggerPresent();
}
#else
bool traced()
{
    return false;
}
#endif

std::atomic<qint64> guiThreadTakesItUpMs = 10'000;

/*
    Waits for the GUI thread to take up the box, for a bound that counts the time the process
    runs, and not the time it is held stopped: at a debugger's breakpoint, or by SIGSTOP (job
    control, a desktop's "stop process"). No clock counts that time alone (the process's CPU time
    does not run while it waits either, the very case the bound is for); the bound is waited in
    short slices instead, each counted for no more than its own length however long it took, so
    that a stop costs the bound one slice at most. A process that a debugger traces is never
    ended by the bound at all: a debugger may hold the GUI thread alone (gdb's non-stop mode)
    while this thread runs on.
*/
bool guiThreadTookItUp()
{
    using namespace std::chrono;
    constexpr milliseconds slice = 100ms;
    const milliseconds bound{guiThreadTakesItUpMs.load()};
    milliseconds counted{0};
    for (;;) {
        const steady_clock::time_point start = steady_clock::now();
        if (taken.tryAcquire(1, int(slice.count())))
            return true;
        counted += std::min(duration_cast<milliseconds>(steady_clock::now() - start), slice);
        if (counted >= bound && !traced())
            return false;
    }
}

} // namespace

void setGuiThreadTakesItUpBound(std::chrono::milliseconds bound)
{
    guiThreadTakesItUpMs = bound.count();
}

void reportAndExit(const QString &report)
{
    reportOnce(true);
    writeToStandardError(report);
    // A program started from a desktop launcher has nobody reading its standard error.
    if (standardErrorIsTerminal() || !platformDraws())
        exitOnError();
    if (onGuiThread()) {
        if (canShowMessageBox())
            showErrorBox(report);
        exitOnError();
    }
    // Another thread's report is shown by the GUI thread, which ends the program when the box is
    // closed; this thread never goes on with what failed on it. The GUI thread takes the box up
    // from its event loop, or at once where it fails itself meanwhile; where it does not come to
    // it (it waits for this very thread, or is held up), the program ends with the report
    // written, and no box.
    pendingReport = report;
    boxPending = true;
    boxPending.notify_all();
    postToGuiThread([] { takeUpTheBox(); });
    if (!guiThreadTookItUp())
        exitOnError();
    waitForTheEnd();
}

void reportWithoutBoxAndExit(const QString &report)
{
    reportOnce(false);
    writeToStandardError(report);
    exitOnError();
}

void endOnThreadCreationFailure(const QString &className, const QString &text)
{
    // Qt's words when it cannot create a thread: qthread_unix.cpp's and qthread_win.cpp's, each
    // followed by the system's reason in brackets.
    const auto prefix = "QThread::start: "_L1;
    if (!text.startsWith(prefix + "Thread creation error"_L1)
        && !text.startsWith(prefix + "Failed to create thread"_L1))
        return;
    reportWithoutBoxAndExit(format(
        className,
        u"Qt could not start a thread it needs (%1), and cannot go on without it: there "
        "is too little memory, or too many threads run."_s.arg(text.mid(prefix.size()).trimmed()),
        CallStack::capture()));
}

void reportHandled(const std::exception_ptr &error)
{
    const QString text = summary(error);
    writeToStandardError(text + u'\n');
    if (!platformDraws())
        return;
    if (onGuiThread())
        showErrorBox(text);
    else
        postToGuiThread([text] {
            if (canShowMessageBox())
                showErrorBox(text);
        });
}

void installUnhandledErrorHandler()
{
    std::set_terminate(onTerminate);
}

} // namespace ErrorReport
