// SPDX-License-Identifier: MIT
// However a program on the toolkit ends, it ends with a defined exit status and never a crash.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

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

private:
    QProcessEnvironment environment() const;
};

void tst_ApplicationExit::exitStatus_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report"); // what standard error holds; empty: no report

    // The windows and the widgets are taken down when the entry returns, before static
    // destruction, with Run() or without. The program ends with what its loop returned.
    QTest::newRow("window closed") << u"window-closed"_s << 0 << QString();
    QTest::newRow("entry returns before Run") << u"return-before-run"_s << 0 << QString();
    QTest::newRow("the loop ends with a code") << u"loop-ends-with-a-code"_s << 5 << QString();
    // A start-up that waits without using the processor (a slow answer, a debugger) is working.
    QTest::newRow("start-up waits, then goes on") << u"wait-at-start-up"_s << 0 << QString();

    // Taking the windows down under the loop that still runs them could crash: the process ends
    // at once, and shows no box, which would run a loop inside exit().
    QTest::newRow("exit() inside the event loop")
        << u"exit-inside-loop"_s << 217 << endedInsideTheLoop;

    // A start-up that fails for a known reason ends with a report naming the step.
    QTest::newRow("start-up faults")
        << u"fault-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up failed with a memory access fault \(SIGSEGV\) while running the program's start-up code\.)re"_s;
    QTest::newRow("start-up overflows its stack")
        << u"stack-overflow-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up failed with a memory access fault \(SIGSEGV\) while running the program's start-up code\.)re"_s;
    QTest::newRow("start-up aborts")
        << u"abort-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up was aborted \(SIGABRT\) while running the program's start-up code\.)re"_s;
    QTest::newRow("Qt cannot start a thread at start-up")
        << u"no-thread-at-start-up"_s << 217
        << uR"re(^EStartupError : Qt could not start a thread it needs \(Thread creation error \([^()\n]+\)\), and cannot go on without it)re"_s;
    // Qt's words on Windows, written as Qt writes them there: the program ends as on Linux.
    QTest::newRow("Qt says on Windows that it cannot start a thread")
        << u"windows-thread-failure-at-start-up"_s << 217
        << uR"re(^EStartupError : Qt could not start a thread it needs \(Failed to create thread \([^()\n]+\)\), and cannot go on without it)re"_s;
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

#ifdef Q_OS_WIN
    if (how == u"fault-at-start-up"_s || how == u"stack-overflow-at-start-up"_s
        || how == u"abort-at-start-up"_s)
        QSKIP("Start-up faults are reported from POSIX signals");
    // Wine, where these tests run, ignores a job's limit on memory, gives a thread any stack
    // that fits in a 32-bit size, and keeps a byte of its own for every page reserved: no thread
    // creation can be made to fail from inside the program. The row below has Qt's words.
    if (how == u"no-thread-at-start-up"_s)
        QSKIP("No thread creation can be made to fail under Wine");
#else
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
#endif
    if (addressSanitizer
        && (how == u"fault-at-start-up"_s || how == u"stack-overflow-at-start-up"_s))
        QSKIP("AddressSanitizer reports faults itself, and the program leaves them to it");

    QProcess program;
    program.setProcessEnvironment(environment());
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

QTEST_GUILESS_MAIN(tst_ApplicationExit)
#include "tst_applicationexit.moc"
