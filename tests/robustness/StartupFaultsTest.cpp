// SPDX-License-Identifier: MIT
// The program started where it cannot show its window, and the build's check of a faulty window
// description: each ends with a report that says what failed and what to do, and exit status 217,
// never a crash.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An X display number that no server holds, so that nothing answers there.
QString unusedDisplay()
{
    // Starts at 64 and skips a number as soon as either its socket or its lock file exists: with
    // X64 and .X65-lock present the result is ":66". The number is looked up, not reserved, and
    // the loop has no upper end.
    for (int number = 64;; ++number) {
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number))
            && !QFile::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            return u":%1"_s.arg(number);
    }
}

} // namespace

// Each data row is one run of a child process: the row gives the program, its changes to the
// environment and its arguments, and the test function compares what the child wrote to standard
// error.
class StartupFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void endsWithReport_data();
    void endsWithReport();
};

void StartupFaultsTest::endsWithReport_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("environment"); // NAME=value sets, NAME alone unsets
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // what the report's second line matches

    const QString display = unusedDisplay();
    const QString brisquel = QStringLiteral(BRISQUEL_EXECUTABLE);
    QTest::newRow("DISPLAY unset")
        << brisquel << QStringList{u"DISPLAY"_s} << QStringList{}
        << uR"re(^EStartupError : No display could be opened: the environment variable DISPLAY is not set\b.* set DISPLAY to a running X server)re"_s;
    QTest::newRow("DISPLAY empty")
        << brisquel << QStringList{u"DISPLAY="_s} << QStringList{}
        << uR"re(^EStartupError : No display could be opened: the environment variable DISPLAY is not set\b)re"_s;
    QTest::newRow("DISPLAY names no server")
        << brisquel << QStringList{u"DISPLAY="_s + display} << QStringList{}
        << uR"re(^EStartupError : No display could be opened: no X server answers at DISPLAY=%1\. .*set DISPLAY to a running one)re"_s
               .arg(QRegularExpression::escape(display));
    QTest::newRow("-display names no server")
        << brisquel << QStringList{u"DISPLAY"_s} << QStringList{u"-display"_s, display}
        << uR"re(^EStartupError : No display could be opened: no X server answers at "%1" \(the command-line option -display\))re"_s
               .arg(QRegularExpression::escape(display));
    QTest::newRow("QT_QPA_PLATFORM names no plugin")
        << brisquel << QStringList{u"QT_QPA_PLATFORM=nosuchplatform"_s} << QStringList{}
        << uR"re(^EStartupError : The Qt platform plugin "nosuchplatform" \(named by QT_QPA_PLATFORM=nosuchplatform\) could not be loaded: no plugin of that name is installed\. Available platform plugins: .*\boffscreen\b.*\bxcb\b)re"_s;
    QTest::newRow("-platform names no plugin")
        << brisquel << QStringList{} << QStringList{u"-platform"_s, u"nosuchplatform"_s}
        << uR"re(^EStartupError : The Qt platform plugin "nosuchplatform" \(named by the command-line option -platform\) could not be loaded: no plugin of that name is installed\. Available platform plugins: )re"_s;
    QTest::newRow("xcb named, DISPLAY names no server")
        << brisquel << QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + display}
        << QStringList{}
        << uR"re(^EStartupError : No display could be opened: no X server answers at DISPLAY=%1\.)re"_s
               .arg(QRegularExpression::escape(display));

    // The build's check of the window description, on faulty descriptions.
    QTest::newRow("description without the controls")
        << QStringLiteral(BRISQUEL_check_description_no_controls) << QStringList{} << QStringList{}
        << uR"re(^EReadError : Error reading the window description :/forms/TFORM1\.ui of TForm1: it has no control Button1 for the reference Button1 \(TButton\)\.$)re"_s;
    QTest::newRow("description with a control of an unknown class")
        << QStringLiteral(BRISQUEL_check_description_unknown_class) << QStringList{}
        << QStringList{}
        << uR"re(^EReadError : Error reading the window description :/forms/TFORM1\.ui of TForm1: control Memo1 is of class TMemo, which the toolkit does not know \(line 7\)\.$)re"_s;
    QTest::newRow("description with a value the toolkit does not have")
        << QStringLiteral(BRISQUEL_check_description_unknown_value) << QStringList{}
        << QStringList{}
        << uR"re(^EReadError : Error reading the window description :/forms/TFORM1\.ui of TForm1: DateEdit1\.DateOrder: "TDateEdit::doDMX" is not a value of TDateOrder \(doNone, doMDY, doDMY, doYMD\) \(line 9\)\.$)re"_s;
    QTest::newRow("description whose controls are laid out")
        << QStringLiteral(BRISQUEL_check_description_layout) << QStringList{} << QStringList{}
        << uR"re(^EReadError : Error reading the window description :/forms/TFORM1\.ui of TForm1: Form1 holds a layout, and the toolkit places every control by its geometry: break the layout in Qt Designer \(line 7\)\.$)re"_s;
}

void StartupFaultsTest::endsWithReport()
{
    QFETCH(QString, program);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // What a desktop session would not set: the tests' own platform, a Wayland session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"DISPLAY"_s, unusedDisplay());
    const QTemporaryDir runtime; // else Qt warns first that XDG_RUNTIME_DIR is not set
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    for (const QString &setting : std::as_const(environment)) {
        const qsizetype equals = setting.indexOf(u'=');
        if (equals < 0)
            env.remove(setting);
        else
            env.insert(setting.left(equals), setting.mid(equals + 1));
    }

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    QVERIFY2(process.waitForFinished(30000), "the program is still running");
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    const QStringList lines = errors.split(u'\n');

    QCOMPARE(process.exitStatus(), QProcess::NormalExit); // no signal, no core dump
    QVERIFY2(process.exitCode() == 217, qPrintable(errors));
    // Qt's own messages come first, as Qt writes them; the report follows them.
    const qsizetype report = lines.indexOf(
        QRegularExpression(uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s));
    QVERIFY2(report >= 0 && report + 2 < lines.size(), qPrintable(errors));
    QVERIFY2(QRegularExpression(message).match(lines[report + 1]).hasMatch(), qPrintable(errors));
}

// The test needs no window system itself, so it runs on a plain core application, even where no
// display exists.
QTEST_GUILESS_MAIN(StartupFaultsTest)
#include "StartupFaultsTest.moc"
