// SPDX-License-Identifier: MIT
#include "ErrorReport.h"

#include "BoundedWrite.h"
#include "CallStack.h"
#include "Exception.h"

#include <QApplication>
#include <QMessageBox>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <typeinfo>

#if __has_include(<unistd.h>)
#include <unistd.h>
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
// the main thread, threads that fail together) lets the first report be written, then ends the
// process, a box of the first report's or not.
std::atomic<bool> reporting = false;
std::atomic<bool> reportWritten = false;

// Whether this thread is the one to report; where another is, it does not return.
void reportOnce()
{
    if (!reporting.exchange(true))
        return;
    reportWritten.wait(false);
    exitOnError();
}

void writeReport(const QString &report)
{
    writeToStandardError(report);
    reportWritten = true;
    reportWritten.notify_all();
}

} // namespace

void reportAndExit(const QString &report)
{
    reportOnce();
    writeReport(report);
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
    // from its event loop; where it does not come to it (it waits for this very thread, or is
    // held up), the program ends with the report written, and no box.
    static QSemaphore taken;
    postToGuiThread([report] {
        taken.release();
        if (canShowMessageBox())
            showErrorBox(report);
        exitOnError();
    });
    constexpr int guiThreadTakesItUpMs = 10'000;
    if (!taken.tryAcquire(1, guiThreadTakesItUpMs))
        exitOnError();
    for (;;)
        QThread::sleep(3600);
}

void reportWithoutBoxAndExit(const QString &report)
{
    reportOnce();
    writeReport(report);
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
