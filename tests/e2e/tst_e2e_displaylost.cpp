// SPDX-License-Identifier: MIT
// The display goes away under the running program, each time on an X server of the test's own:
// the program ends with its report and a defined exit status, never a crash, whatever logging
// rules its user keeps.
#include "DisplayProxy.h"
#include "LoggingRules.h"
#include "XDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString brisquel = QStringLiteral(BRISQUEL_PATH);

constexpr auto startTimeout = 30s;
constexpr int exitTimeoutMs = 10'000;
constexpr int exitCodeOfUnhandledError = 217;

enum class Loss {
    ServerEnds,   // the X server shuts down (SIGTERM)
    ServerKilled, // the X server dies at once (SIGKILL)
    ClientKilled, // xkill -id on the window: the server closes the program's connection
};

} // namespace

class tst_E2eDisplayLost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void endsWithReport_data();
    void endsWithReport();
    void endsWhenTheStreamFails_data();
    void endsWhenTheStreamFails();

private:
    bool startServer();
    void stopServer();
    void startProgram(const QString &display,
                      LoggingRules rules,
                      const QString &configHome,
                      const QString &workingDirectory);
    XDisplay::WindowId waitForTheWindow(XDisplay &x);
    QString endsWithAReport(const QString &workingDirectory);

    QTemporaryDir m_runtimeDirectory;
    int m_displayNumber = -1;
    qint64 m_serverId = 0;
    QString m_display;
    QProcess m_server;
    QProcess m_program;
};

void tst_E2eDisplayLost::initTestCase()
{
    QVERIFY(m_runtimeDirectory.isValid());
    QVERIFY(QFileInfo(brisquel).isExecutable());
}

void tst_E2eDisplayLost::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
    stopServer();
}

// An Xvfb server of the test's own: Xvfb takes the first free display number itself, holding it
// with its lock file, and writes it to its standard output (-displayfd 1).
bool tst_E2eDisplayLost::startServer()
{
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(u"Xvfb"_s,
                   {u"-displayfd"_s,
                    u"1"_s,
                    u"-screen"_s,
                    u"0"_s,
                    u"1280x1024x24"_s,
                    u"-nolisten"_s,
                    u"tcp"_s,
                    u"-noreset"_s});
    if (!m_server.waitForStarted())
        return false;
    m_serverId = m_server.processId();
    const QDeadlineTimer deadline(startTimeout);
    while (!m_server.canReadLine() && !deadline.hasExpired()
           && m_server.state() == QProcess::Running)
        m_server.waitForReadyRead(100);
    bool isNumber = false;
    m_displayNumber = QString::fromLatin1(m_server.readLine()).trimmed().toInt(&isNumber);
    if (!isNumber || m_server.state() != QProcess::Running)
        return false;
    m_display = u":%1"_s.arg(m_displayNumber);
    return true;
}

// Xvfb removes its lock file and socket when it ends, but not when it is killed: those of a
// server of this test's own go with it, so that no display number is used up.
void tst_E2eDisplayLost::stopServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(exitTimeoutMs)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    if (m_displayNumber < 0)
        return;
    QFile lock(u"/tmp/.X%1-lock"_s.arg(m_displayNumber));
    if (lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == m_serverId) {
        lock.close();
        QFile::remove(u"/tmp/.X11-unix/X%1"_s.arg(m_displayNumber));
        lock.remove();
    }
    m_displayNumber = -1;
}

void tst_E2eDisplayLost::endsWithReport_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::addColumn<LoggingRules>("rules");
    const std::pair<const char *, Loss> losses[] = {
        {"X server ends", Loss::ServerEnds},
        {"X server killed", Loss::ServerKilled},
        {"xkill -id on the window", Loss::ClientKilled},
    };
    for (const LoggingRules rules :
         {LoggingRules::None, LoggingRules::Environment, LoggingRules::ConfigFile}) {
        for (const auto &[name, loss] : losses) {
            if (rules == LoggingRules::None)
                QTest::newRow(name) << loss << rules;
            else
                QTest::addRow("%s, %s", name, loggingRulesName(rules)) << loss << rules;
        }
    }
}

void tst_E2eDisplayLost::endsWithReport()
{
    QFETCH(Loss, loss);
    QFETCH(LoggingRules, rules);
    QVERIFY2(startServer(), "Xvfb did not start");

    // Started as from a desktop, in a folder of its own where a core dump would land.
    const QTemporaryDir workingDirectory;
    const QTemporaryDir configHome;
    startProgram(m_display, rules, configHome.path(), workingDirectory.path());
    QVERIFY(m_program.waitForStarted());

    qputenv("DISPLAY", m_display.toLocal8Bit());
    auto x = std::make_unique<XDisplay>();
    QVERIFY2(x->isOpen(), qPrintable(u"cannot open the display "_s + m_display));
    const XDisplay::WindowId window = waitForTheWindow(*x);
    QVERIFY2(window != 0, m_program.readAllStandardError().constData());
    // The test's own connection goes first: Xlib ends a client whose server vanishes.
    x.reset();

    QElapsedTimer sinceLoss;
    sinceLoss.start();
    switch (loss) {
    case Loss::ServerEnds:
        m_server.terminate();
        break;
    case Loss::ServerKilled:
        m_server.kill();
        m_server.waitForFinished();
        break;
    case Loss::ClientKilled:
        QCOMPARE(QProcess::execute(u"xkill"_s,
                                   {u"-display"_s, m_display, u"-id"_s, QString::number(window)}),
                 0);
        break;
    }

    const QString report = endsWithAReport(workingDirectory.path());
    if (QTest::currentTestFailed())
        return;
    qInfo("the program ended %lld ms after the display was lost", sinceLoss.elapsed());
    const QRegularExpression message(
        uR"re(^EDisplayLost : The connection to the display %1 was lost: the X server ended, or it closed the connection to this program\.)re"_s
            .arg(QRegularExpression::escape(m_display)));
    QVERIFY2(message.match(report).hasMatch(), qPrintable(report));
}

void tst_E2eDisplayLost::endsWhenTheStreamFails_data()
{
    QTest::addColumn<DisplayProxy::Fault>("fault");
    QTest::addColumn<QString>("says"); // xcb's name for the failure
    // xcb says XCB_CONN_CLOSED_MEM_INSUFFICIENT for a length it refuses, and overwrites it with
    // XCB_CONN_ERROR as it reads on: whichever the program saw first, it names.
    const QString unreadable = u"(XCB_CONN_ERROR|XCB_CONN_CLOSED_MEM_INSUFFICIENT)"_s;
    QTest::newRow("a reply header claiming 2 GiB")
        << DisplayProxy::Fault::ReplyClaiming2GiB << unreadable;
    QTest::newRow("4 KB of random bytes") << DisplayProxy::Fault::RandomBytes << unreadable;
}

/*
    The display's stream breaks under the running program, while the X server runs on: what xcb
    could not read, or could not write, is no lack of memory and no lost server. The program
    ends with the failure xcb names.
*/
void tst_E2eDisplayLost::endsWhenTheStreamFails()
{
    QFETCH(DisplayProxy::Fault, fault);
    QFETCH(QString, says);
    QVERIFY2(startServer(), "Xvfb did not start");
    DisplayProxy display(m_display);
    QVERIFY2(display.isListening(), "no display number was free for the test's own display");

    const QTemporaryDir workingDirectory;
    const QTemporaryDir configHome;
    startProgram(display.display(), LoggingRules::None, configHome.path(), workingDirectory.path());
    QVERIFY(m_program.waitForStarted());
    qputenv("DISPLAY", m_display.toLocal8Bit());
    XDisplay x;
    QVERIFY2(x.isOpen(), qPrintable(u"cannot open the display "_s + m_display));
    const XDisplay::WindowId window = waitForTheWindow(x);
    QVERIFY2(window != 0, m_program.readAllStandardError().constData());
    display.inject(fault);

    const QString report = endsWithAReport(workingDirectory.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(display.injected());
    const QRegularExpression message(
        uR"re(^EDisplayError : The connection to the display %1 failed \(the X library, xcb, says %2, [^()]+\)\.)re"_s
            .arg(QRegularExpression::escape(display.display()), says));
    QVERIFY2(message.match(report).hasMatch(), qPrintable(report));
}

// Started as from a desktop, on \a display, in \a workingDirectory, where a core dump would land.
void tst_E2eDisplayLost::startProgram(const QString &display,
                                      LoggingRules rules,
                                      const QString &configHome,
                                      const QString &workingDirectory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QVERIFY(applyLoggingRules(rules, environment, configHome));
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDirectory.path());
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(workingDirectory);
    m_program.start(brisquel, {});
}

// The program's window Form1 once mapped; 0 when the program ended first or never mapped it.
XDisplay::WindowId tst_E2eDisplayLost::waitForTheWindow(XDisplay &x)
{
    XDisplay::WindowId window = 0;
    x.waitUntil(
        [&] {
            window = x.mappedWindow(u"Form1"_s, m_program.processId());
            return window != 0 || m_program.waitForFinished(0);
        },
        QDeadlineTimer(startTimeout));
    return window;
}

// The line of the program's report that names the failure, once the program has ended as it
// must: with 217, by no signal, with no core file, and with one report. Empty, with the test
// failed, otherwise.
QString tst_E2eDisplayLost::endsWithAReport(const QString &workingDirectory)
{
    [&] { QVERIFY2(m_program.waitForFinished(exitTimeoutMs), "the program is still running"); }();
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    if (QTest::currentTestFailed())
        return {};
    // No signal, no core dump.
    [&] {
        QVERIFY2(m_program.exitStatus() == QProcess::NormalExit,
                 qPrintable(u"ended by signal %1: "_s.arg(m_program.exitCode()) + errors));
        QVERIFY2(m_program.exitCode() == exitCodeOfUnhandledError, qPrintable(errors));
        QVERIFY2(QDir(workingDirectory).isEmpty(), "the program left a core file");
    }();
    // Qt's own warning may come first; the report follows it.
    const QStringList lines = errors.split(u'\n');
    const qsizetype report = lines.indexOf(
        QRegularExpression(uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s));
    [&] { QVERIFY2(report >= 0 && report + 1 < lines.size(), qPrintable(errors)); }();
    if (QTest::currentTestFailed())
        return {};
    return lines[report + 1];
}

QTEST_GUILESS_MAIN(tst_E2eDisplayLost)
#include "tst_e2e_displaylost.moc"
