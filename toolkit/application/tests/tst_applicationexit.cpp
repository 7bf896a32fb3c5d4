// SPDX-License-Identifier: MIT
// However a program on the toolkit ends, it ends with a defined exit status and never a crash,
// whatever logging rules its user keeps.
#include "LoggingRules.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

const QString endedInsideTheLoop
    = uR"re(^An unhandled exception occurred at \$[0-9A-F]+:\nEFatalError : The program was ended from inside its event loop \(exit\(\) was called\) while its window was open\.\n)re"_s;

} // namespace

class tst_ApplicationExit : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
    void warningsFollowTheUsersRules_data();
    void warningsFollowTheUsersRules();
    void endsWithStandardErrorFull_data();
    void endsWithStandardErrorFull();

private:
    QProcessEnvironment environment() const;
};

namespace {

// The logging rules a row is also run under: the environment's everywhere, the configuration
// file's where Qt reads it from XDG_CONFIG_HOME.
QList<LoggingRules> rulesHidingWarnings()
{
#ifdef Q_OS_WIN
    return {LoggingRules::Environment};
#else
    return {LoggingRules::Environment, LoggingRules::ConfigFile};
#endif
}

} // namespace

void tst_ApplicationExit::exitStatus_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report"); // what standard error holds; empty: no report
    QTest::addColumn<LoggingRules>("rules");

    // The windows and the widgets are taken down when the entry returns, before static
    // destruction, with Run() or without. The program ends with what its loop returned.
    QTest::newRow("window closed") << u"window-closed"_s << 0 << QString() << LoggingRules::None;
    QTest::newRow("entry returns before Run")
        << u"return-before-run"_s << 0 << QString() << LoggingRules::None;
    QTest::newRow("a program it starts ends by SIGPIPE")
        << u"a-program-it-starts-ends-by-sigpipe"_s << 0 << QString() << LoggingRules::None;
    QTest::newRow("the loop ends with a code")
        << u"loop-ends-with-a-code"_s << 5 << QString() << LoggingRules::None;
    // A start-up that waits without using the processor (a slow answer, a debugger) is working.
    QTest::newRow("start-up waits, then goes on")
        << u"wait-at-start-up"_s << 0 << QString() << LoggingRules::None;

    // Taking the windows down under the loop that still runs them could crash: the process ends
    // at once, and shows no box, which would run a loop inside exit().
    QTest::newRow("exit() inside the event loop")
        << u"exit-inside-loop"_s << 217 << endedInsideTheLoop << LoggingRules::None;

    // A start-up that fails for a known reason ends with a report naming the step.
    QTest::newRow("start-up faults")
        << u"fault-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up failed with a memory access fault \(SIGSEGV\) while running the program's start-up code\.)re"_s
        << LoggingRules::None;
    // An overflow is told as one where the fault lies at the end of the thread's stack.
    QTest::newRow("start-up overflows its stack")
        << u"stack-overflow-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up failed with a stack overflow \(SIGSEGV\) while running the program's start-up code\.)re"_s
        << LoggingRules::None;
    QTest::newRow("start-up aborts")
        << u"abort-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up was aborted \(SIGABRT\) while running the program's start-up code\.)re"_s
        << LoggingRules::None;
    // A fault signal that another process sent is told as sent, with the sender's process id.
    QTest::newRow("SIGSEGV sent by another process at start-up")
        << u"segv-sent-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up was ended by the signal SIGSEGV, which another program sent \(process [1-9][0-9]*\) while running the program's start-up code\.)re"_s
        << LoggingRules::None;
    QTest::newRow("Qt cannot start a thread at start-up")
        << u"no-thread-at-start-up"_s << 217
        << uR"re(^EStartupError : Qt could not start a thread it needs \(Thread creation error \([^()\n]+\)\), and cannot go on without it)re"_s
        << LoggingRules::None;
    // Qt's words on Windows, written as Qt writes them there: the program ends as on Linux.
    QTest::newRow("Qt says on Windows that it cannot start a thread")
        << u"windows-thread-failure-at-start-up"_s << 217
        << uR"re(^EStartupError : Qt could not start a thread it needs \(Failed to create thread \([^()\n]+\)\), and cannot go on without it)re"_s
        << LoggingRules::None;

    // Once the window is open, an abort (a library short of memory) is no start-up failure, and
    // no less a failure.
    QTest::newRow("aborts while the window is open")
        << u"abort-while-running"_s << 217
        << uR"re(^EFatalError : The program was aborted \(SIGABRT\) while its window was open\.)re"_s
        << LoggingRules::None;
    // A thread whose stack overflows has a stack left for the report, whoever started it: the
    // C++ library, Qt, the program itself through the C library, or glib, a library the program
    // was not linked with.
    for (const char *starter : {"std-thread", "qthread", "pthread", "glib-thread"}) {
        QTest::addRow("a %s overflows its stack while the window is open", starter)
            << u"stack-overflow-on-a-%1"_s.arg(QLatin1StringView(starter)) << 217
            << uR"re(^EFatalError : The program failed with a stack overflow \(SIGSEGV\) while its window was open\.)re"_s
            << LoggingRules::None;
    }
    // Any other memory access fault on a thread is told as one, and no more.
    QTest::newRow("a std-thread writes through a null pointer while the window is open")
        << u"null-access-on-a-std-thread"_s << 217
        << uR"re(^EFatalError : The program failed with a memory access fault \(SIGSEGV\) while its window was open\.)re"_s
        << LoggingRules::None;
    QTest::newRow("threads abort at once while the window is open")
        << u"aborts-on-threads-while-running"_s << 217
        << uR"re(^EFatalError : The program was aborted \(SIGABRT\) while its window was open\.)re"_s
        << LoggingRules::None;

    // The X library short of memory closes its connection to the display, which is no lost
    // display. xcb tells that by a code it gives a stream it cannot read as well, and overwrites
    // it as it goes on: what the report can tell is the connection's failure, with xcb's code.
    const QString xcbOutOfMemory
        = uR"re(^EDisplayError : The connection to the display :[0-9.]+ failed \(the X library, xcb, says XCB_CONN_(CLOSED_MEM_INSUFFICIENT|ERROR), [^()]+\)\.)re"_s;
    QTest::newRow("the X library runs out of memory")
        << u"xcb-out-of-memory"_s << 217 << xcbOutOfMemory << LoggingRules::None;
    // A window whose image cannot be allocated cannot be painted: it would stay black for ever.
    QTest::newRow("no memory for the window's image")
        << u"no-room-for-the-window"_s << 217
        << uR"re(^EOutOfMemory : The program ran out of memory: the image of 4000 × 4000 pixels that the window TExitForm is drawn into could not be allocated)re"_s
        << LoggingRules::None;

    // Qt drops a message that the user's rules hide before any handler sees it; those that the
    // toolkit judges reach it all the same, and the program ends as without the rules.
    for (const LoggingRules rules : rulesHidingWarnings()) {
        QTest::addRow("Qt cannot start a thread at start-up, %s", loggingRulesName(rules))
            << u"no-thread-at-start-up"_s << 217
            << uR"re(^EStartupError : Qt could not start a thread it needs \(Thread creation error \([^()\n]+\)\), and cannot go on without it)re"_s
            << rules;
        QTest::addRow("Qt says on Windows that it cannot start a thread, %s",
                      loggingRulesName(rules))
            << u"windows-thread-failure-at-start-up"_s << 217
            << uR"re(^EStartupError : Qt could not start a thread it needs \(Failed to create thread \([^()\n]+\)\), and cannot go on without it)re"_s
            << rules;
        QTest::addRow("the X library runs out of memory, %s", loggingRulesName(rules))
            << u"xcb-out-of-memory"_s << 217 << xcbOutOfMemory << rules;
    }
}

// On a platform that draws, with standard error read by no terminal, as from a desktop: a box
// would wait for a click that never comes, and the program would not end.
QProcessEnvironment tst_ApplicationExit::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
#endif
    return environment;
}

void tst_ApplicationExit::exitStatus()
{
    QFETCH(QString, how);
    QFETCH(int, exitCode);
    QFETCH(QString, report);
    QFETCH(LoggingRules, rules);

#ifdef Q_OS_WIN
    if (how == u"fault-at-start-up"_s || how == u"stack-overflow-at-start-up"_s
        || how == u"segv-sent-at-start-up"_s || how == u"a-program-it-starts-ends-by-sigpipe"_s
        || how == u"abort-at-start-up"_s || how == u"abort-while-running"_s
        || how == u"aborts-on-threads-while-running"_s || how.startsWith(u"stack-overflow-on-a-"_s)
        || how == u"null-access-on-a-std-thread"_s)
        QSKIP("Faults are reported from POSIX signals");
    // Wine, where these tests run, ignores a job's limit on memory, gives a thread any stack
    // that fits in a 32-bit size, and keeps a byte of its own for every page reserved: no thread
    // creation can be made to fail from inside the program. The row below has Qt's words.
    if (how == u"no-thread-at-start-up"_s)
        QSKIP("No thread creation can be made to fail under Wine");
    if (how == u"xcb-out-of-memory"_s)
        QSKIP("Windows has no X library");
    if (how == u"no-room-for-the-window"_s)
        QSKIP("Wine ignores a limit on memory");
#else
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
#endif
    if (addressSanitizer
        && (how == u"fault-at-start-up"_s || how.contains(u"stack-overflow"_s)
            || how == u"null-access-on-a-std-thread"_s || how == u"segv-sent-at-start-up"_s))
        QSKIP("AddressSanitizer reports faults itself, and the program leaves them to it");
    if (addressSanitizer && (how == u"xcb-out-of-memory"_s || how == u"no-room-for-the-window"_s))
        QSKIP("AddressSanitizer's allocator ends the program itself when it runs out of memory");

    QProcessEnvironment env = environment();
    const QTemporaryDir configHome;
    QVERIFY(applyLoggingRules(rules, env, configHome.path()));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(EXIT_PROGRAM), {how});
    QVERIFY2(program.waitForFinished(60000), "the program is still running");
    // Windows ends lines on standard error with CR LF.
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError()).remove(u'\r');
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(errors));
    if (report.isEmpty()) {
        QVERIFY2(!errors.contains(u"An unhandled exception"_s), qPrintable(errors));
    } else {
        const QRegularExpression expected(report, QRegularExpression::MultilineOption);
        QVERIFY2(expected.match(errors).hasMatch(), qPrintable(errors));
        QCOMPARE(errors.count(u"An unhandled exception occurred"_s), 1);
    }
}

void tst_ApplicationExit::warningsFollowTheUsersRules_data()
{
    QTest::addColumn<LoggingRules>("rules");
    QTest::newRow("no rules") << LoggingRules::None;
    for (const LoggingRules rules : rulesHidingWarnings())
        QTest::newRow(loggingRulesName(rules)) << rules;
}

// The messages the toolkit keeps for its own judgement reach the user where the user's rules let
// them through, and only there.
void tst_ApplicationExit::warningsFollowTheUsersRules()
{
    QFETCH(LoggingRules, rules);
#ifndef Q_OS_WIN
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
#endif
    QProcessEnvironment env = environment();
#ifdef Q_OS_WIN
    // A windowed program's messages go to the debugger on Windows, unless Qt is told otherwise.
    env.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
#endif
    const QTemporaryDir configHome;
    QVERIFY(applyLoggingRules(rules, env, configHome.path()));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(EXIT_PROGRAM), {u"warn-then-close"_s});
    QVERIFY2(program.waitForFinished(60000), "the program is still running");
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError()).remove(u'\r');
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(errors));
    const bool shown = rules == LoggingRules::None;
    for (const QString &message : {u"exit_program: a warning"_s,
                                   u"exit_program: a critical message"_s,
                                   u"exit_program: a warning of the platform's"_s}) {
        const QRegularExpression line(
            u"^(qt\\.qpa\\.exitprogram: )?%1$"_s.arg(QRegularExpression::escape(message)),
            QRegularExpression::MultilineOption);
        QVERIFY2(line.match(errors).hasMatch() == shown, qPrintable(message + u":\n"_s + errors));
    }
}

void tst_ApplicationExit::endsWithStandardErrorFull_data()
{
    QTest::addColumn<QString>("how");
    // The report of a fault signal's handler, and one of the toolkit's own.
    QTest::newRow("aborts at start-up") << u"abort-at-start-up"_s;
    QTest::newRow("Qt cannot start a thread at start-up") << u"no-thread-at-start-up"_s;
}

// Standard error a pipe that is full and that nobody reads: the report cannot be written, and
// the program ends with 217 all the same instead of waiting for ever to write it.
void tst_ApplicationExit::endsWithStandardErrorFull()
{
    QFETCH(QString, how);
#ifdef Q_OS_WIN
    Q_UNUSED(how);
    QSKIP("A full pipe is made with POSIX calls");
#else
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
    int ends[2] = {-1, -1};
    QVERIFY(::pipe(ends) == 0);
    const auto closeEnds = qScopeGuard([&] {
        ::close(ends[0]);
        ::close(ends[1]);
    });
    // Filled without blocking, then blocking again, as standard error is.
    const int flags = ::fcntl(ends[1], F_GETFL);
    QVERIFY(::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK) == 0);
    const QByteArray block(4096, 'x');
    while (::write(ends[1], block.constData(), size_t(block.size())) > 0) {
    }
    QCOMPARE(errno, EAGAIN);
    QVERIFY(::fcntl(ends[1], F_SETFL, flags) == 0);

    // Nothing else is written first: the window's note that it has no description, written
    // before the report as Qt writes its messages, would wait for the pipe as it does in any
    // program.
    QProcessEnvironment env = environment();
    env.insert(u"QT_LOGGING_RULES"_s, u"*.debug=false"_s);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(u"sh"_s,
                  {u"-c"_s,
                   u"exec \"$0\" \"$1\" 2>&\"$2\""_s,
                   QStringLiteral(EXIT_PROGRAM),
                   how,
                   QString::number(ends[1])});
    QVERIFY2(program.waitForFinished(60000), "the program is still running");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 217);
#endif
}

QTEST_GUILESS_MAIN(tst_ApplicationExit)
#include "tst_applicationexit.moc"
