// SPDX-License-Identifier: MIT
// Qt's own messages while the program starts, under Qt's debugging variables and the logging
// rules users keep: the program writes them as a plain Qt program started the same way writes
// them, at the same moment, with their file, line and function; when start-up fails, the
// program's report follows them and says what failed. A message that the user's rules hide
// never ends the program.
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const QString brisquel = QStringLiteral(BRISQUEL_PATH);
const QString plainQt = QStringLiteral(PLAIN_QT_START_PATH);
const QString reportHeader = uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s;
const QString fatalMark = u"<fatal message>"_s;
constexpr int exitTimeoutMs = 60000;

// The plugins Qt finds besides its own.
enum class Plugins {
    QtsOwn,
    StartupWarning, // a generic plugin that writes a warning while the widgets start
    BrokenPlatform, // an xcb platform plugin whose library cannot be loaded
};

// An X display number that no server holds, so that nothing answers there.
QString unusedDisplay()
{
    for (int number = 64;; ++number) {
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number))
            && !QFile::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            return u":%1"_s.arg(number);
    }
}

// The index of the first of \a lines that \a pattern matches, or -1.
qsizetype indexOfMatch(const QStringList &lines, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (expression.match(lines[i]).hasMatch())
            return i;
    }
    return -1;
}

struct Run
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QStringList lines; // of standard error
    QString errors;
};

} // namespace

Q_DECLARE_METATYPE(Plugins)

class tst_E2eQtMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shownAsQtShowsThem_data();
    void shownAsQtShowsThem();

private:
    Run run(const QString &program, const QProcessEnvironment &environment);

    QTemporaryDir m_folder;
    QString m_display;
};

void tst_E2eQtMessages::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_display = qEnvironmentVariable("DISPLAY");
    QVERIFY2(!m_display.isEmpty(), "run under with-xvfb.sh");

    // Qt's own xcb plugin, made to need a library that no system has: its metadata are read, its
    // library cannot be loaded.
    const QString xcb = QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms/libqxcb.so"_s;
    QFile original(xcb);
    QVERIFY2(original.open(QIODevice::ReadOnly), qPrintable(xcb));
    QByteArray library = original.readAll();
    const QByteArray needed = "libQt6XcbQpa.so.6";
    const qsizetype at = library.indexOf(needed);
    QVERIFY2(at >= 0, qPrintable(xcb + u" does not need "_s + QString::fromLatin1(needed)));
    library[at + needed.size() - 6] = 'X'; // libQt6XcbQpX.so.6
    QVERIFY(QDir(m_folder.path()).mkpath(u"broken/platforms"_s));
    QFile broken(m_folder.filePath(u"broken/platforms/libqxcb.so"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QCOMPARE(broken.write(library), library.size());
}

void tst_E2eQtMessages::shownAsQtShowsThem_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("display");            // else a display that no server holds
    QTest::addColumn<Plugins>("plugins");
    QTest::addColumn<QString>("shown");  // a line among Qt's, when the row is about one
    QTest::addColumn<QString>("report"); // the report's message; empty: the window opens

    const QString noDisplay = uR"re(^EStartupError : No display could be opened: )re"_s;
    const QString aborted = uR"re(^EStartupError : .*\bSIGABRT\b)re"_s;
    const QString notStarted
        = uR"re(^EStartupError : The Qt platform plugin "xcb" \(named by Qt's default\) was found but could not be started)re"_s;
    const QString pluginsWarning = u"a warning of the plugin's while the widgets start"_s;
    const QString withContext
        = u"QT_MESSAGE_PATTERN=%{type} %{file}:%{line} %{function}: %{message}"_s;

    QTest::newRow("no display") << QStringList() << false << Plugins::QtsOwn
                                << uR"re(^qt\.qpa\.xcb: could not connect to display)re"_s
                                << noDisplay;
    QTest::newRow("no display, QT_DEBUG_PLUGINS")
        << QStringList{u"QT_DEBUG_PLUGINS=1"_s} << false << Plugins::QtsOwn
        << uR"re(^qt\.core\.library: .*/libqxcb\.so" loaded library$)re"_s << noDisplay;
    QTest::newRow("no display, the platform's debug messages shown")
        << QStringList{u"QT_LOGGING_RULES=qt.qpa.*=true"_s} << false << Plugins::QtsOwn
        << uR"re(^qt\.qpa\.plugin: Attempting to load Qt platform plugin "xcb")re"_s << noDisplay;
    QTest::newRow("no display, the user's rules hide warnings")
        << QStringList{u"QT_LOGGING_RULES=*.warning=false;*.critical=false"_s} << false
        << Plugins::QtsOwn << QString() << noDisplay;
    QTest::newRow("no display, QT_FATAL_WARNINGS")
        << QStringList{u"QT_FATAL_WARNINGS=1"_s} << false << Plugins::QtsOwn
        << uR"re(^qt\.qpa\.xcb: could not connect to display)re"_s << aborted;
    QTest::newRow("no display, QT_FATAL_WARNINGS, the platform's warnings hidden")
        << QStringList{u"QT_FATAL_WARNINGS=1"_s, u"QT_LOGGING_RULES=qt.qpa.*.warning=false"_s}
        << false << Plugins::QtsOwn << QString() << notStarted;

    const QString cause
        = uR"re(: Cannot load library .*/broken/platforms/libqxcb\.so: .*libQt6XcbQpX\.so\.6)re"_s;
    QTest::newRow("xcb plugin that cannot be loaded")
        << QStringList() << true << Plugins::BrokenPlatform << QString() << notStarted + cause;
    QTest::newRow("xcb plugin that cannot be loaded, QT_DEBUG_PLUGINS")
        << QStringList{u"QT_DEBUG_PLUGINS=1"_s} << true << Plugins::BrokenPlatform
        << uR"re(^qt\.core\.library: .*/broken/platforms/libqxcb\.so" cannot load: )re"_s
        << notStarted + cause;

    QTest::newRow("a start-up warning with its file, line and function")
        << QStringList{u"QT_QPA_GENERIC_PLUGINS=startupwarning:default"_s, withContext} << true
        << Plugins::StartupWarning
        << uR"re(^warning .*StartupWarningPlugin\.cpp:[1-9][0-9]* .*create.*: %1$)re"_s.arg(
               pluginsWarning)
        << QString();
    QTest::newRow("a start-up warning made fatal by QT_FATAL_WARNINGS")
        << QStringList{u"QT_QPA_GENERIC_PLUGINS=startupwarning:default"_s,
                       u"QT_FATAL_WARNINGS=1"_s,
                       withContext}
        << true << Plugins::StartupWarning
        << uR"re(^warning .*StartupWarningPlugin\.cpp:[1-9][0-9]* .*: %1$)re"_s.arg(pluginsWarning)
        << aborted;
    QTest::newRow("QT_FATAL_WARNINGS, a start-up warning the user's rules hide")
        << QStringList{u"QT_QPA_GENERIC_PLUGINS=startupwarning:qpa"_s,
                       u"QT_FATAL_WARNINGS=1"_s,
                       u"QT_LOGGING_RULES=qt.qpa.*.warning=false"_s}
        << true << Plugins::StartupWarning << QString() << QString();
}

// The program and a plain Qt program are started alike: what the program writes before its
// report is what the plain one writes before its fatal message, or until it ends.
void tst_E2eQtMessages::shownAsQtShowsThem()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, display);
    QFETCH(Plugins, plugins);
    QFETCH(QString, shown);
    QFETCH(QString, report);

    // What a desktop session would not set: the tests' own platform, a Wayland session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM",
                             "WAYLAND_DISPLAY",
                             "XDG_SESSION_TYPE",
                             "QT_LOGGING_RULES",
                             "QT_LOGGING_CONF",
                             "QT_MESSAGE_PATTERN",
                             "QT_PLUGIN_PATH",
                             "QT_DEBUG_PLUGINS",
                             "QT_FATAL_WARNINGS",
                             "QT_FATAL_CRITICALS"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"DISPLAY"_s, display ? m_display : unusedDisplay());
    const QTemporaryDir runtime; // else Qt warns that XDG_RUNTIME_DIR is not set
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    if (plugins == Plugins::StartupWarning)
        env.insert(u"QT_PLUGIN_PATH"_s, QStringLiteral(STARTUP_WARNING_PLUGINS));
    if (plugins == Plugins::BrokenPlatform)
        env.insert(u"QT_PLUGIN_PATH"_s, m_folder.filePath(u"broken"_s));
    for (const QString &setting : std::as_const(environment)) {
        const qsizetype equals = setting.indexOf(u'=');
        env.insert(setting.left(equals), setting.mid(equals + 1));
    }

    const Run qt = run(plainQt, env);
    const Run program = run(brisquel, env);

    const qsizetype fatal = qt.lines.indexOf(fatalMark);
    const QStringList qtsLines = fatal < 0 ? qt.lines : qt.lines.first(fatal);
    const qsizetype header = indexOfMatch(program.lines, reportHeader);
    const QStringList programsQtLines = header < 0 ? program.lines : program.lines.first(header);
    QCOMPARE(programsQtLines.join(u'\n'), qtsLines.join(u'\n'));
    if (!shown.isEmpty()) {
        QVERIFY2(indexOfMatch(programsQtLines, shown) >= 0, qPrintable(program.errors));
    }

    QCOMPARE(program.status, QProcess::NormalExit); // no signal, no core dump
    if (report.isEmpty()) {
        QVERIFY2(qt.status == QProcess::NormalExit && qt.exitCode == 0, qPrintable(qt.errors));
        QVERIFY2(program.exitCode == 0, qPrintable(program.errors));
        return;
    }
    QVERIFY2(qt.status == QProcess::CrashExit || qt.exitCode != 0, qPrintable(qt.errors));
    QVERIFY2(program.exitCode == 217, qPrintable(program.errors));
    QVERIFY2(header >= 0 && header + 1 < program.lines.size(), qPrintable(program.errors));
    QVERIFY2(QRegularExpression(report).match(program.lines[header + 1]).hasMatch(),
             qPrintable(program.errors));
}

// Runs \a program to its end, in a folder of its own and with no core dump; the folder that
// holds the program is named alike in every program's messages.
Run tst_E2eQtMessages::run(const QString &program, const QProcessEnvironment &environment)
{
    const QTemporaryDir workingDirectory;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory.path());
    process.setChildProcessModifier([] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
    });
    process.start(program, {});
    Run result;
    if (!process.waitForFinished(exitTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.errors = program + u" did not end"_s;
        return result;
    }
    result.status = process.exitStatus();
    result.exitCode = process.exitCode();
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    QString errors = result.errors;
    errors.replace(QFileInfo(program).absolutePath(), u"<program's folder>"_s);
    result.lines = errors.split(u'\n');
    if (result.lines.last().isEmpty())
        result.lines.removeLast();
    return result;
}

QTEST_GUILESS_MAIN(tst_E2eQtMessages)
#include "tst_e2e_qtmessages.moc"
