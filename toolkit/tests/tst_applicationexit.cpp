// SPDX-License-Identifier: MIT
// However a program on the toolkit ends, it ends with a defined exit status and never a crash.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ApplicationExit : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
};

void tst_ApplicationExit::exitStatus_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report"); // what standard error holds; empty: no report

    // The windows and the widgets are taken down when the entry returns, before static
    // destruction, with Run() or without.
    QTest::newRow("window closed") << u"window-closed"_s << 0 << QString();
    QTest::newRow("entry returns before Run") << u"return-before-run"_s << 0 << QString();
    // Taking the windows down under the loop that still runs them could crash: the process ends
    // at once, and shows no box, which would run a loop inside exit().
    const QString endedInsideTheLoop
        = uR"re(^An unhandled exception occurred at \$[0-9A-F]+:\nEFatalError : The program was ended from inside its event loop \(exit\(\) was called\) while its window was open\.\n)re"_s;
    QTest::newRow("exit() inside the event loop")
        << u"exit-inside-loop"_s << 217 << endedInsideTheLoop;
    QTest::newRow("exit() from another thread while the loop runs")
        << u"exit-from-another-thread"_s << 217 << endedInsideTheLoop;

    // A start-up that cannot finish ends within seconds, with a report naming the step.
    QTest::newRow("start-up waits for ever")
        << u"wait-for-ever-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up could not finish: the program stopped while running the program's start-up code, and has waited several seconds without getting on\.)re"_s;
    QTest::newRow("start-up faults")
        << u"fault-at-start-up"_s << 217
        << uR"re(^EStartupError : Start-up failed with a memory access fault \(SIGSEGV\) while running the program's start-up code\.)re"_s;
    QTest::newRow("Qt cannot start a thread at start-up")
        << u"no-thread-at-start-up"_s << 217
        << uR"re(^EStartupError : Qt could not start a thread it needs \(Thread creation error \(Resource temporarily unavailable\)\), and cannot go on without it)re"_s;
}

void tst_ApplicationExit::exitStatus()
{
    QFETCH(QString, how);
    QFETCH(int, exitCode);
    QFETCH(QString, report);

    // On a platform that draws, with standard error read by no terminal, as from a desktop: a
    // box would wait for a click that never comes, and the program would not end.
#ifdef Q_OS_WIN
    if (how == u"wait-for-ever-at-start-up"_s || how == u"fault-at-start-up"_s)
        QSKIP("The start-up watchdog needs POSIX timers and signals");
#endif
#if defined(__SANITIZE_ADDRESS__)
    if (how == u"fault-at-start-up"_s)
        QSKIP("AddressSanitizer reports faults itself, and the watchdog leaves them to it");
#endif
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
#endif
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(EXIT_PROGRAM), {how});
    QVERIFY2(program.waitForFinished(30000), "the program is still running");
    // Windows ends lines on standard error with CR LF.
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError()).remove(u'\r');
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(errors));
    if (report.isEmpty()) {
        QVERIFY2(!errors.contains(u"An unhandled exception"_s), qPrintable(errors));
    } else {
        const QRegularExpression expected(report, QRegularExpression::MultilineOption);
        QVERIFY2(expected.match(errors).hasMatch(), qPrintable(errors));
    }
}

QTEST_GUILESS_MAIN(tst_ApplicationExit)
#include "tst_applicationexit.moc"
