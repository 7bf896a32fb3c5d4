// SPDX-License-Identifier: MIT
// A program on the toolkit fails on a thread of its own while its window is open, started as from
// a desktop, where nobody reads its standard error: the report is written at once, the Error box
// is shown by the GUI thread, and closing the box ends the program with 217. Where no box can be
// shown, the program ends at once.
#include "XDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString exitProgram = QStringLiteral(EXIT_PROGRAM);

constexpr auto startTimeout = 60s;
constexpr auto exitTimeout = 10s;
constexpr int exitCodeOfUnhandledError = 217;

const QString reportHeader = uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s;

} // namespace

class tst_E2eErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shownByTheGuiThread_data();
    void shownByTheGuiThread();
    void endsAtOnceWithoutABox_data();
    void endsAtOnceWithoutABox();
    void shownWithStandardErrorClosed_data();
    void shownWithStandardErrorClosed();
    void shownAfterTheProgramWasHeld_data();
    void shownAfterTheProgramWasHeld();

private:
    void addRows();
    bool start(const QString &how,
               const QString &platform,
               bool standardErrorClosed = false,
               const QStringList &arguments = {});
    QString standardError();
    QString diagnostics();
    XDisplay::WindowId waitForTheBox();
    void closeTheBoxAndSeeTheEnd(XDisplay::WindowId box);

    QTemporaryDir m_runtimeDirectory;
    std::unique_ptr<XDisplay> m_x;
    QProcess m_program;
    QByteArray m_standardError;
};

void tst_E2eErrorBox::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
    QVERIFY(m_runtimeDirectory.isValid());
}

void tst_E2eErrorBox::init()
{
    m_x = std::make_unique<XDisplay>();
    QVERIFY2(m_x->isOpen(), qPrintable(u"cannot open the display "_s + qgetenv("DISPLAY")));
    // Another program's box of the same name: the program's own is found by its process id.
    m_x->mapWindowNamed(u"Error"_s);
}

void tst_E2eErrorBox::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
    m_x.reset();
}

void tst_E2eErrorBox::addRows()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message"); // what the report's second line matches
    QTest::newRow("qFatal on a worker thread")
        << u"fatal-on-a-thread"_s
        << uR"re(^EFatalError : Qt stopped the program: exit_program: a fatal message on a worker thread$)re"_s;
    QTest::newRow("an error escapes a worker thread")
        << u"throw-on-a-thread"_s
        << uR"re(^std::runtime_error : exit_program: an error that escapes a worker thread$)re"_s;
    // One report, whichever thread comes first; the other goes no further, and the box is shown.
    QTest::newRow("qFatal on two worker threads at once")
        << u"fatal-on-two-threads-at-once"_s
        << uR"re(^EFatalError : Qt stopped the program: exit_program: a fatal message on a worker thread$)re"_s;
    QTest::newRow("qFatal on a worker thread and the GUI thread at once")
        << u"fatal-on-a-thread-and-the-gui-thread-at-once"_s
        << uR"re(^EFatalError : Qt stopped the program: exit_program: a fatal message on (a worker|the GUI) thread$)re"_s;
}

// Standard error is a pipe, as for a program started from a desktop's menu; or, where
// \a standardErrorClosed, the program is started with its standard error closed.
bool tst_E2eErrorBox::start(const QString &how,
                            const QString &platform,
                            bool standardErrorClosed,
                            const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDirectory.path());
    m_program.setProcessEnvironment(environment);
    m_standardError.clear();
    if (standardErrorClosed)
        m_program.start(u"sh"_s, {u"-c"_s, u"exec \"$0\" \"$1\" 2>&-"_s, exitProgram, how});
    else
        m_program.start(exitProgram, QStringList{how} + arguments);
    return m_program.waitForStarted();
}

QString tst_E2eErrorBox::standardError()
{
    m_standardError += m_program.readAllStandardError();
    return QString::fromLocal8Bit(m_standardError);
}

// Evaluated by QVERIFY2 even when it passes: it must leave the program's output to be read.
QString tst_E2eErrorBox::diagnostics()
{
    return u"windows mapped: [%1]; exit code %2; standard error:\n%3"_s.arg(
        m_x->namesSeen().join(u", "_s),
        m_program.state() == QProcess::NotRunning ? QString::number(m_program.exitCode())
                                                  : u"none yet"_s,
        standardError());
}

// The program's Error box once it is mapped, or 0 when the program ended first.
XDisplay::WindowId tst_E2eErrorBox::waitForTheBox()
{
    XDisplay::WindowId box = 0;
    m_x->waitUntil(
        [&] {
            box = m_x->mappedWindow(u"Error"_s, m_program.processId());
            return box != 0 || m_program.waitForFinished(0);
        },
        QDeadlineTimer(startTimeout));
    return box;
}

// Closing the box ends the program with 217, the GUI thread having shown it, after one report.
void tst_E2eErrorBox::closeTheBoxAndSeeTheEnd(XDisplay::WindowId box)
{
    QVERIFY2(m_x->sendDeleteWindow(box), "the Error box does not take WM_DELETE_WINDOW");
    QVERIFY2(m_program.waitForFinished(int(std::chrono::milliseconds(exitTimeout).count())),
             qPrintable(u"the program is still running after its Error box was closed: "_s
                        + diagnostics()));
    const QString errors = standardError();
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_program.exitCode() == exitCodeOfUnhandledError, qPrintable(errors));
    QVERIFY2(errors.contains(u"\nexit_program: the Error box is shown by the GUI thread\n"_s),
             qPrintable(errors));
    QCOMPARE(errors.count(u"An unhandled exception occurred"_s), 1);
}

void tst_E2eErrorBox::shownByTheGuiThread_data()
{
    addRows();
}

void tst_E2eErrorBox::shownByTheGuiThread()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    QVERIFY2(start(how, u"xcb"_s), qPrintable(m_program.errorString()));

    const XDisplay::WindowId box = waitForTheBox();
    QVERIFY2(box, qPrintable(diagnostics()));

    // The report was written before the box was shown.
    const QRegularExpression report(reportHeader + u"\n"_s + message.mid(1),
                                    QRegularExpression::MultilineOption);
    const QDeadlineTimer written(exitTimeout);
    while (!report.match(standardError()).hasMatch() && !written.hasExpired())
        m_program.waitForReadyRead(int(written.remainingTime()));
    QVERIFY2(report.match(standardError()).hasMatch(), qPrintable(diagnostics()));
    QVERIFY2(m_program.state() == QProcess::Running, qPrintable(diagnostics()));

    closeTheBoxAndSeeTheEnd(box);
}

void tst_E2eErrorBox::endsAtOnceWithoutABox_data()
{
    addRows();
}

// On a platform that shows nothing to anyone, there is no box to wait for.
void tst_E2eErrorBox::endsAtOnceWithoutABox()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    QVERIFY2(start(how, u"offscreen"_s), qPrintable(m_program.errorString()));
    QVERIFY2(m_program.waitForFinished(int(std::chrono::milliseconds(startTimeout).count())),
             qPrintable(diagnostics()));
    const QString errors = standardError();
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_program.exitCode() == exitCodeOfUnhandledError, qPrintable(errors));
    const QRegularExpression report(reportHeader + u"\n"_s + message.mid(1),
                                    QRegularExpression::MultilineOption);
    QVERIFY2(report.match(errors).hasMatch(), qPrintable(errors));
    QCOMPARE(errors.count(u"An unhandled exception occurred"_s), 1);
}

void tst_E2eErrorBox::shownWithStandardErrorClosed_data()
{
    addRows();
}

// Started with its standard error closed, the program's next file would take its number (the
// connection to the X server), and its report would be written into the X server's stream: the
// box is shown all the same, and closing it ends the program with 217.
void tst_E2eErrorBox::shownWithStandardErrorClosed()
{
    QFETCH(QString, how);
    QVERIFY2(start(how, u"xcb"_s, true), qPrintable(m_program.errorString()));
    const XDisplay::WindowId box = waitForTheBox();
    QVERIFY2(box, qPrintable(diagnostics()));
    QVERIFY2(m_x->sendDeleteWindow(box), "the Error box does not take WM_DELETE_WINDOW");
    QVERIFY2(m_program.waitForFinished(int(std::chrono::milliseconds(exitTimeout).count())),
             qPrintable(u"the program is still running after its Error box was closed: "_s
                        + diagnostics()));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), exitCodeOfUnhandledError);
}

void tst_E2eErrorBox::shownAfterTheProgramWasHeld_data()
{
    QTest::addColumn<bool>("traced");
    // As at a debugger's breakpoint in all-stop mode, or by job control: every thread stopped.
    QTest::newRow("stopped past the bound, then continued") << false;
    // As by a debugger that holds the GUI thread alone, or that the user takes time in.
    QTest::newRow("traced by a debugger while running past the bound") << true;
}

namespace {

#ifdef Q_OS_LINUX
// The state of process \a processId as /proc/PID/stat gives it ('T' stopped, 'Z' ended but not
// yet waited for), or 0 when it is gone.
char processState(qint64 processId)
{
    QFile stat(u"/proc/%1/stat"_s.arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype name = text.lastIndexOf(')');
    return name >= 0 && text.size() > name + 2 ? text[name + 2] : 0;
}

// Whether the thread named \a name of process \a processId is blocked in a futex wait, as
// /proc/PID/task/TID/syscall says: the number of the system call it is in comes first.
bool waitsOnAFutex(qint64 processId, const QByteArray &name)
{
    const QString tasks = u"/proc/%1/task"_s.arg(processId);
    for (const QString &id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + u'/' + id + u"/comm"_s);
        QFile syscall(tasks + u'/' + id + u"/syscall"_s);
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name
            || !syscall.open(QIODevice::ReadOnly))
            continue;
        if (syscall.readAll().split(' ').value(0) == QByteArray::number(SYS_futex))
            return true;
    }
    return false;
}

// A debugger's part: a process of its own that traces \a processId (PTRACE_SEIZE, which leaves
// it running) until the test lets it go, when it ends and the system detaches it.
class Tracer
{
public:
    explicit Tracer(qint64 processId)
    {
        int ready[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(m_release, O_CLOEXEC) != 0)
            return;
        m_process = ::fork();
        if (m_process == 0) {
            // Only system calls, in the child of a process with threads. The test's end of the
            // pipe is closed here too, for the read below to end when the test closes its own.
            ::close(m_release[1]);
            const char seized = ::ptrace(PTRACE_SEIZE, pid_t(processId), nullptr, nullptr) == 0;
            if (::write(ready[1], &seized, 1) != 1)
                ::_exit(1);
            char end = 0;
            while (::read(m_release[0], &end, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char seized = 0;
        m_tracing = m_process > 0 && ::read(ready[0], &seized, 1) == 1 && seized;
        ::close(ready[0]);
    }

    ~Tracer() { release(); }

    bool tracing() const { return m_tracing; }

    void release()
    {
        for (int &end : m_release) {
            if (end >= 0)
                ::close(std::exchange(end, -1));
        }
        if (m_process > 0)
            ::waitpid(std::exchange(m_process, -1), nullptr, 0);
    }

private:
    int m_release[2] = {-1, -1};
    pid_t m_process = -1;
    bool m_tracing = false;
};
#endif

} // namespace

// A worker's fatal message waits for the GUI thread to take the box up, for a bound of the
// process's running: the process held past it, stopped or traced by a debugger, is not ended by
// it, and once let go shows the box. The bound is set short here; the program holds its GUI
// thread (reading its standard input) until the test lets it go.
void tst_E2eErrorBox::shownAfterTheProgramWasHeld()
{
    QFETCH(bool, traced);
#ifndef Q_OS_LINUX
    Q_UNUSED(traced);
    QSKIP("The program is stopped and traced with Linux's calls");
#else
    // Long enough for the GUI thread, let go, to take the box up on a busy machine.
    constexpr auto bound = 3s;
    // The hold is the test's input: longer than the bound, by more than a busy machine's delays.
    constexpr auto hold = bound + 2s;
    QVERIFY2(start(u"fatal-on-a-thread-while-the-gui-thread-is-held"_s,
                   u"xcb"_s,
                   false,
                   {QString::number(std::chrono::milliseconds(bound).count())}),
             qPrintable(m_program.errorString()));
    const QRegularExpression report(
        reportHeader
            + uR"re(\nEFatalError : Qt stopped the program: exit_program: a fatal message on a worker thread$)re"_s,
        QRegularExpression::MultilineOption);
    // Woken by what the program writes to its standard error, not its standard output.
    m_program.setReadChannel(QProcess::StandardError);
    const QDeadlineTimer written(startTimeout);
    while (!report.match(standardError()).hasMatch() && !written.hasExpired()
           && m_program.state() == QProcess::Running)
        m_program.waitForReadyRead(int(qMax<qint64>(written.remainingTime(), 1)));
    QVERIFY2(report.match(standardError()).hasMatch(), qPrintable(diagnostics()));

    // Still running, with its own process id (0 would name the test's process group).
    const auto pid = pid_t(m_program.processId());
    QVERIFY2(m_program.state() == QProcess::Running && pid > 0, qPrintable(diagnostics()));
    std::unique_ptr<Tracer> tracer;
    if (traced) {
        tracer = std::make_unique<Tracer>(pid);
        if (!tracer->tracing())
            QSKIP("The system lets this test trace no process (ptrace)");
        // An end would not be told to the test while the tracer lives; its state tells it.
        std::this_thread::sleep_for(hold);
        QVERIFY2(
            processState(pid) != 0 && processState(pid) != 'Z',
            qPrintable(u"the traced program was ended while its box waited: "_s + diagnostics()));
    } else {
        // Stopped once the worker waits for the box, its bound running.
        QDeadlineTimer waiting(exitTimeout);
        while (!waitsOnAFutex(pid, "failing worker") && !waiting.hasExpired())
            std::this_thread::sleep_for(10ms);
        QVERIFY2(waitsOnAFutex(pid, "failing worker"), qPrintable(diagnostics()));
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QDeadlineTimer stopping(exitTimeout);
        while (processState(pid) != 'T' && !stopping.hasExpired())
            std::this_thread::sleep_for(10ms);
        QVERIFY2(processState(pid) == 'T', qPrintable(diagnostics()));
        std::this_thread::sleep_for(hold);
        QCOMPARE(::kill(pid, SIGCONT), 0);
    }
    QVERIFY(m_program.write("\n") == 1);

    const XDisplay::WindowId box = waitForTheBox();
    QVERIFY2(box, qPrintable(diagnostics()));
    if (tracer)
        tracer->release();
    closeTheBoxAndSeeTheEnd(box);
#endif
}

QTEST_GUILESS_MAIN(tst_E2eErrorBox)
#include "tst_e2e_errorbox.moc"
