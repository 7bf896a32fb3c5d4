// SPDX-License-Identifier: MIT
// The display goes away under the running program, each time on an X server of the test's own:
// the program ends with its report and a defined exit status, never a crash.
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

private:
    bool startServer();

    QTemporaryDir m_runtimeDirectory;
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
    for (QProcess *process : {&m_program, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

// An Xvfb server on the first display number that no other server holds.
bool tst_E2eDisplayLost::startServer()
{
    for (int number = 70; number < 200; ++number) {
        const QString socket = u"/tmp/.X11-unix/X%1"_s.arg(number);
        if (QFile::exists(socket) || QFile::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            continue;
        m_display = u":%1"_s.arg(number);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(u"Xvfb"_s,
                       {m_display,
                        u"-screen"_s,
                        u"0"_s,
                        u"1280x1024x24"_s,
                        u"-nolisten"_s,
                        u"tcp"_s,
                        u"-noreset"_s});
        if (!m_server.waitForStarted())
            return false;
        QDeadlineTimer deadline(startTimeout);
        while (!QFile::exists(socket) && !deadline.hasExpired() && !m_server.waitForFinished(50)) {
        }
        if (QFile::exists(socket) && m_server.state() == QProcess::Running)
            return true;
    }
    return false;
}

void tst_E2eDisplayLost::endsWithReport_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::newRow("X server ends") << Loss::ServerEnds;
    QTest::newRow("X server killed") << Loss::ServerKilled;
    QTest::newRow("xkill -id on the window") << Loss::ClientKilled;
}

void tst_E2eDisplayLost::endsWithReport()
{
    QFETCH(Loss, loss);
    QVERIFY2(startServer(), "Xvfb did not start");

    // Started as from a desktop, in a folder of its own where a core dump would land.
    const QTemporaryDir workingDirectory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"DISPLAY"_s, m_display);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDirectory.path());
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(workingDirectory.path());
    m_program.start(brisquel, {});
    QVERIFY(m_program.waitForStarted());

    qputenv("DISPLAY", m_display.toLocal8Bit());
    auto x = std::make_unique<XDisplay>();
    QVERIFY2(x->isOpen(), qPrintable(u"cannot open the display "_s + m_display));
    XDisplay::WindowId window = 0;
    x->waitUntil(
        [&] {
            window = x->mappedWindow(u"Form1"_s);
            return window != 0 || m_program.waitForFinished(0);
        },
        QDeadlineTimer(startTimeout));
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
        break;
    case Loss::ClientKilled:
        QCOMPARE(QProcess::execute(u"xkill"_s,
                                   {u"-display"_s, m_display, u"-id"_s, QString::number(window)}),
                 0);
        break;
    }

    QVERIFY2(m_program.waitForFinished(exitTimeoutMs), "the program is still running");
    qInfo("the program ended %lld ms after the display was lost", sinceLoss.elapsed());
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit); // no signal, no core dump
    QVERIFY2(m_program.exitCode() == exitCodeOfUnhandledError, qPrintable(errors));
    QVERIFY2(QDir(workingDirectory.path()).isEmpty(), "the program left a core file");

    // Qt's own warning may come first; the report follows it.
    const QStringList lines = errors.split(u'\n');
    const qsizetype report = lines.indexOf(
        QRegularExpression(uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s));
    QVERIFY2(report >= 0 && report + 1 < lines.size(), qPrintable(errors));
    const QRegularExpression message(
        uR"re(^EDisplayLost : The connection to the display %1 was lost: the X server ended, or it closed the connection to this program\.)re"_s
            .arg(QRegularExpression::escape(m_display)));
    QVERIFY2(message.match(lines[report + 1]).hasMatch(), qPrintable(errors));
}

QTEST_GUILESS_MAIN(tst_E2eDisplayLost)
#include "tst_e2e_displaylost.moc"
