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
}

void tst_ApplicationExit::exitStatus()
{
    QFETCH(QString, how);
    QFETCH(int, exitCode);
    QFETCH(QString, report);

    // On a platform that draws, with standard error read by no terminal, as from a desktop: a
    // box would wait for a click that never comes, and the program would not end.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
#endif
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(EXIT_PROGRAM), {how});
    QVERIFY2(program.waitForFinished(30000), "the program is still running");
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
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
