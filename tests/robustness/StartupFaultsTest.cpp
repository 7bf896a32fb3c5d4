// SPDX-License-Identifier: MIT
// The program started where it cannot show its window: it ends with a report that says what
// failed and what to do, and exit status 217, never a crash.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An X display number that no server holds, so that nothing answers there.
QString unusedDisplay()
{
    for (int number = 64;; ++number) {
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number))
            && !QFile::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            return u":%1"_s.arg(number);
    }
}

} // namespace

class StartupFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void endsWithReport_data();
    void endsWithReport();
};

void StartupFaultsTest::endsWithReport_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value sets, NAME alone unsets
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // what the report's second line matches

    const QString display = unusedDisplay();
    QTest::newRow("DISPLAY unset")
        << QStringList{u"DISPLAY"_s} << QStringList{}
        << uR"re(^EStartupError : No display could be opened: the environment variable DISPLAY is not set\b.* set DISPLAY to a running X server)re"_s;
    QTest::newRow("DISPLAY empty")
        << QStringList{u"DISPLAY="_s} << QStringList{}
        << uR"re(^EStartupError : No display could be opened: the environment variable DISPLAY is not set\b)re"_s;
    QTest::newRow("DISPLAY names no server")
        << QStringList{u"DISPLAY="_s + display} << QStringList{}
        << uR"re(^EStartupError : No display could be opened: no X server answers at DISPLAY=%1\. .*set DISPLAY to a running one)re"_s
               .arg(QRegularExpression::escape(display));
    QTest::newRow("-display names no server")
        << QStringList{u"DISPLAY"_s} << QStringList{u"-display"_s, display}
        << uR"re(^EStartupError : No display could be opened: no X server answers at "%1" \(the command-line option -display\))re"_s
               .arg(QRegularExpression::escape(display));
    QTest::newRow("QT_QPA_PLATFORM names no plugin")
        << QStringList{u"QT_QPA_PLATFORM=nosuchplatform"_s} << QStringList{}
        << uR"re(^EStartupError : The Qt platform plugin "nosuchplatform" \(named by QT_QPA_PLATFORM=nosuchplatform\) could not be loaded: no plugin of that name is installed\. Available platform plugins: .*\boffscreen\b.*\bxcb\b)re"_s;
    QTest::newRow("-platform names no plugin")
        << QStringList{} << QStringList{u"-platform"_s, u"nosuchplatform"_s}
        << uR"re(^EStartupError : The Qt platform plugin "nosuchplatform" \(named by the command-line option -platform\) could not be loaded: no plugin of that name is installed\. Available platform plugins: )re"_s;
    QTest::newRow("xcb named, DISPLAY names no server")
        << QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + display} << QStringList{}
        << uR"re(^EStartupError : No display could be opened: no X server answers at DISPLAY=%1\.)re"_s
               .arg(QRegularExpression::escape(display));
}

void StartupFaultsTest::endsWithReport()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // What a desktop session would not set: the tests' own platform, a Wayland session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"DISPLAY"_s, unusedDisplay());
    for (const QString &setting : std::as_const(environment)) {
        const qsizetype equals = setting.indexOf(u'=');
        if (equals < 0)
            env.remove(setting);
        else
            env.insert(setting.left(equals), setting.mid(equals + 1));
    }

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(BRISQUEL_EXECUTABLE), arguments);
    QVERIFY2(program.waitForFinished(30000), "the program is still running");
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    const QStringList lines = errors.split(u'\n');

    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no signal, no core dump
    QVERIFY2(program.exitCode() == 217, qPrintable(errors));
    QVERIFY2(lines.size() > 2, qPrintable(errors));
    QVERIFY2(QRegularExpression(uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s)
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(errors));
    QVERIFY2(QRegularExpression(message).match(lines[1]).hasMatch(), qPrintable(errors));
}

QTEST_GUILESS_MAIN(StartupFaultsTest)
#include "StartupFaultsTest.moc"
