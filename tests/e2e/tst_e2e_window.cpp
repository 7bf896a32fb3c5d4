// SPDX-License-Identifier: MIT
// The built program, started as a user starts it, on a real X server with no window manager.
#include "ThreadWaits.h"
#include "XDisplay.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The programs under test are this build's, unless the environment names others: the Windows
// build runs this test on its own executables, started through Wine.
QString setting(const char *name, const QString &fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : fallback;
}
const QString brisquel = setting("BRISQUEL_E2E_PROGRAM", QStringLiteral(BRISQUEL_PATH));
const QString brisquelWithoutDescription = setting(
    "BRISQUEL_E2E_PROGRAM_WITHOUT_DESCRIPTION", QStringLiteral(BRISQUEL_WITHOUT_DESCRIPTION_PATH));
//! The command that starts them, with its arguments (empty: they are started directly).
const QStringList launcher = QProcess::splitCommand(setting("BRISQUEL_E2E_LAUNCHER", {}));

constexpr auto startTimeout = 30s; // generous: the machine may be busy with other tests
constexpr int exitTimeoutMs = 5'000;
constexpr int exitCodeOfUnhandledError = 217;

// Where the window's client area lies on the X server: at the window's place when nothing draws
// a frame around it; under Wine, below the title bar Wine draws itself ("x,y,width,height").
QRect expectedGeometry()
{
    const QStringList numbers
        = setting("BRISQUEL_E2E_FORM1_GEOMETRY", u"255,80,487,498"_s).split(u',');
    return numbers.size() == 4 ? QRect(
               numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt())
                               : QRect();
}
const QRect form1Geometry = expectedGeometry();

} // namespace

class tst_E2eWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsForm1AndClosesLikeFromAWindowManager_data();
    void showsForm1AndClosesLikeFromAWindowManager();
    void drawsForm1();
    void givesTheWindowManagerItsIcon();
    void reportsTheMissingDescriptionInABox();
    void endsWhenItsWindowIsDestroyedFromOutside();
    void opensWhenStartUpIsSteppedInADebugger();
    void waitsForItsUserAsleep();

private:
    bool start(const QString &program, const QStringList &arguments = {});
    XDisplay::WindowId waitForWindow(const QString &name);
    bool pressKey(XDisplay::WindowId window, const QString &key);
    QByteArray standardError();
    QByteArray standardOutputSoFar();
    QString diagnostics();

    QTemporaryDir m_runtimeDirectory;
    std::unique_ptr<XDisplay> m_x;
    QProcess m_process;
    QByteArray m_standardError; // of the program last started, as read so far
    QByteArray m_standardOutput;
    qint64 m_processId = 0; // of the program last started, kept once it has ended
};

void tst_E2eWindow::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run under with-xvfb.sh");
    QVERIFY(m_runtimeDirectory.isValid());
    QVERIFY(QFileInfo(brisquel).isExecutable());
    QVERIFY(QFileInfo(brisquelWithoutDescription).isExecutable());
}

void tst_E2eWindow::init()
{
    m_x = std::make_unique<XDisplay>();
    QVERIFY2(m_x->isOpen(), qPrintable(u"cannot open the display "_s + qgetenv("DISPLAY")));
    // Another program's windows of the same names, shown first: the program's own are found by
    // its process id.
    m_x->mapWindowNamed(u"Form1"_s);
    m_x->mapWindowNamed(u"Error"_s);
}

void tst_E2eWindow::cleanup()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    m_x.reset();
}

// Started as from a desktop: on the X server's display through Qt's xcb platform, with a
// runtime directory of its own so that Qt has nothing to say about the environment.
bool tst_E2eWindow::start(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDirectory.path());
    m_process.setProcessEnvironment(environment);
    m_standardError.clear();
    m_standardOutput.clear();
    if (launcher.isEmpty())
        m_process.start(program, arguments);
    else
        m_process.start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
    const bool started = m_process.waitForStarted();
    m_processId = m_process.processId();
    return started;
}

// The top-level window of that name, once mapped; 0 if the program ends or time runs out first.
XDisplay::WindowId tst_E2eWindow::waitForWindow(const QString &name)
{
    XDisplay::WindowId window = 0;
    m_x->waitUntil(
        [&] {
            window = m_x->mappedWindow(name, m_process.processId());
            return window != 0 || m_process.state() == QProcess::NotRunning
                   || m_process.waitForFinished(0);
        },
        QDeadlineTimer(startTimeout));
    return window;
}

// Types \a key (an xdotool key name) into \a window, as a person does: the window takes the
// keyboard's focus, and the key comes from the keyboard (XTEST), not as a message to the window.
bool tst_E2eWindow::pressKey(XDisplay::WindowId window, const QString &key)
{
    const auto xdotool = [](const QStringList &arguments) {
        QProcess process;
        process.start(u"xdotool"_s, arguments);
        if (!process.waitForFinished(10'000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    return xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(window)})
           && xdotool({u"key"_s, key});
}

QByteArray tst_E2eWindow::standardError()
{
    m_standardError += m_process.readAllStandardError();
    return m_standardError;
}

QByteArray tst_E2eWindow::standardOutputSoFar()
{
    m_standardOutput += m_process.readAllStandardOutput();
    return m_standardOutput;
}

// Evaluated by QVERIFY2 even when it passes: it must leave the program's output to be read.
// The windows are the program's own, not those the test maps under the same names.
QString tst_E2eWindow::diagnostics()
{
    QString end = u"still running"_s;
    if (m_process.state() == QProcess::NotRunning) {
        end = m_process.exitStatus() == QProcess::CrashExit
                  ? u"killed by a signal"_s
                  : u"exit code %1"_s.arg(m_process.exitCode());
    }
    return u"windows the program mapped: [%1]; %2; standard error:\n%3"_s.arg(
        m_x->namesSeen(m_processId).join(u", "_s), end, QString::fromLocal8Bit(standardError()));
}

void tst_E2eWindow::showsForm1AndClosesLikeFromAWindowManager_data()
{
    // Qt's own options (-style, -geometry, ...) are left out: they may change the window.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("a file name") << QStringList{u"file.txt"_s};
    QTest::newRow("--help") << QStringList{u"--help"_s};
    QTest::newRow("an unknown option") << QStringList{u"--foo"_s};
    QTest::newRow("an option with a value") << QStringList{u"-x"_s, u"1"_s};
    QTest::newRow("an empty argument") << QStringList{QString()};
    QTest::newRow("non-ASCII") << QStringList{u"été"_s};
}

void tst_E2eWindow::showsForm1AndClosesLikeFromAWindowManager()
{
    QFETCH(QStringList, arguments);
    QVERIFY2(start(brisquel, arguments), qPrintable(m_process.errorString()));
    const XDisplay::WindowId window = waitForWindow(u"Form1"_s);
    QVERIFY2(window, qPrintable(diagnostics()));

    QCOMPARE(m_x->processId(window), m_process.processId());
    QCOMPARE(m_x->geometry(window), form1Geometry);
    QCOMPARE(m_x->netWmName(window), u"Form1"_s);

    QVERIFY2(m_x->sendDeleteWindow(window), "Form1 does not take WM_DELETE_WINDOW");
    QVERIFY2(m_process.waitForFinished(exitTimeoutMs), qPrintable(diagnostics()));
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
    QCOMPARE(m_process.readAllStandardOutput(), QByteArray());
    QCOMPARE(standardError(), QByteArray());
}

// The screenshot is kept beside the test for people to look at.
void tst_E2eWindow::drawsForm1()
{
    QVERIFY2(start(brisquel), qPrintable(m_process.errorString()));
    const XDisplay::WindowId window = waitForWindow(u"Form1"_s);
    QVERIFY2(window, qPrintable(diagnostics()));

    constexpr qsizetype drawn = 16;
    QImage screenshot;
    const bool shown = m_x->waitUntil(
        [&] {
            screenshot = m_x->grab(window);
            return XDisplay::distinctColours(screenshot, drawn) >= drawn;
        },
        QDeadlineTimer(startTimeout),
        10ms);
    QVERIFY(!screenshot.isNull());
    QVERIFY(screenshot.save(u"brisquel-Form1.png"_s));
    QVERIFY2(shown, "the window stays blank; see brisquel-Form1.png");
}

// The icon a window manager shows for the window (_NET_WM_ICON): each of the program's images, the
// smallest first, with the pixels of its PNG image as Qt gives a window manager a PNG image's
// (premultiplied, as a pixmap holds it, and back).
void tst_E2eWindow::givesTheWindowManagerItsIcon()
{
    if (!launcher.isEmpty())
        QSKIP("Under Wine the window manager's icon is Wine's, made from the Windows icons");
    QList<QImage> expected;
    for (const int size : {16, 32, 48, 64}) {
        const QImage png(u":/icons/%1.png"_s.arg(size), "png");
        QVERIFY(!png.isNull());
        expected.append(png.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .convertToFormat(QImage::Format_ARGB32));
    }
    QVERIFY2(start(brisquel), qPrintable(m_process.errorString()));
    const XDisplay::WindowId window = waitForWindow(u"Form1"_s);
    QVERIFY2(window, qPrintable(diagnostics()));
    QCOMPARE(m_x->netWmIcon(window), expected);
}

// The box waits for its user as long as the user takes, and closes on a key.
void tst_E2eWindow::reportsTheMissingDescriptionInABox()
{
    QVERIFY2(start(brisquelWithoutDescription), qPrintable(m_process.errorString()));
    const XDisplay::WindowId box = waitForWindow(u"Error"_s);
    QVERIFY2(box, qPrintable(diagnostics()));

    constexpr auto userTakesTheirTime = 30s;
    QVERIFY2(!m_x->waitUntil([&] { return m_process.waitForFinished(0); },
                             QDeadlineTimer(userTakesTheirTime),
                             500ms),
             qPrintable(u"the box did not wait for its user: "_s + diagnostics()));
    QCOMPARE(m_x->mappedWindow(u"Error"_s, m_process.processId()), box);
    QCOMPARE(QString::fromLocal8Bit(standardError()).count(u"An unhandled exception occurred"_s),
             1);

    QVERIFY2(pressKey(box, u"Return"_s), "xdotool could not type into the box");
    QVERIFY2(m_process.waitForFinished(exitTimeoutMs), qPrintable(diagnostics()));
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), exitCodeOfUnhandledError);

    m_x->waitUntil([] { return true; }, QDeadlineTimer(0)); // what happened up to the exit
    QVERIFY2(!m_x->wasMapped(u"Form1"_s, m_process.processId()), qPrintable(diagnostics()));

    QCOMPARE(m_process.readAllStandardOutput(), QByteArray());
    // Windows ends lines on standard error with CR LF.
    const QStringList lines = QString::fromLocal8Bit(standardError()).remove(u'\r').split(u'\n');
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(u'\n'))); // the stack has a frame or more
    QVERIFY2(QRegularExpression(u"^An unhandled exception occurred at \\$[0-9A-F]+:$"_s)
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1],
             u"EResNotFound : Form resource TForm1 not found. For resourceless forms CreateNew "
             "constructor must be used. See the global variable RequireDerivedFormResource."_s);
    const QRegularExpression frame(u"^\\s+\\$[0-9A-F]+$"_s);
    for (const QString &line : lines.mid(2, lines.size() - 3))
        QVERIFY2(frame.match(line).hasMatch(), qPrintable(line));
    QCOMPARE(lines.last(), QString()); // the report ends its last line
}

// Any X client may destroy another's window. The program then has nothing left to show: it says
// so, in a box since nobody reads its standard error, and ends.
void tst_E2eWindow::endsWhenItsWindowIsDestroyedFromOutside()
{
#ifdef Q_OS_WIN
    QSKIP("Wine keeps its own windows");
#endif
    if (!launcher.isEmpty())
        QSKIP("Wine keeps its own windows: a window it has lost is its own affair");
    QVERIFY2(start(brisquel), qPrintable(m_process.errorString()));
    const XDisplay::WindowId window = waitForWindow(u"Form1"_s);
    QVERIFY2(window, qPrintable(diagnostics()));

    m_x->destroyWindow(window);
    const XDisplay::WindowId box = waitForWindow(u"Error"_s);
    QVERIFY2(box, qPrintable(diagnostics()));
    const QString errors = QString::fromLocal8Bit(standardError());
    QVERIFY2(errors.contains(u"\nEWindowLost : The window Form1 was destroyed from outside the "
                             "program (by another program on the display "_s
                             + qEnvironmentVariable("DISPLAY") + u")."_s),
             qPrintable(errors));

    QVERIFY2(pressKey(box, u"Return"_s), "xdotool could not type into the box");
    QVERIFY2(m_process.waitForFinished(exitTimeoutMs), qPrintable(diagnostics()));
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), exitCodeOfUnhandledError);
}

// A developer who holds start-up in a debugger and steps through it, slowly, is never cut off:
// once let go, the program opens its window and closes with 0.
void tst_E2eWindow::opensWhenStartUpIsSteppedInADebugger()
{
    if (!launcher.isEmpty())
        QSKIP("the program runs under Wine: gdb debugs Linux programs");
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QFile commands(directory.filePath(u"step.gdb"_s));
    QVERIFY(commands.open(QIODevice::WriteOnly));
    // LeakSanitizer cannot look for leaks in a program that is being debugged (ptrace).
    const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
    commands.write("set environment ASAN_OPTIONS " + sanitizerOptions
                   + (sanitizerOptions.isEmpty() ? "" : ":") + "detect_leaks=0\n");
    // Stopped at the first widget's construction, one instruction a second for ten seconds.
    commands.write("set pagination off\n"
                   "set confirm off\n"
                   "set breakpoint pending on\n"
                   "set startup-with-shell off\n"
                   "break QWidget::QWidget\n"
                   "run\n"
                   "info inferiors\n"
                   "delete\n"
                   "set $step = 0\n"
                   "while $step < 10\n"
                   "  stepi\n"
                   "  shell sleep 1\n"
                   "  set $step = $step + 1\n"
                   "end\n"
                   "continue\n");
    commands.close();

    QVERIFY2(start(u"gdb"_s, {u"-nx"_s, u"-batch"_s, u"-x"_s, commands.fileName(), brisquel}),
             qPrintable(m_process.errorString()));
    // The window is the debugged program's, a child of gdb, whose process "info inferiors" names
    // on the line of the current inferior ("* 1    process 1234 ..."). gdb also names other
    // processes before it, such as a child that a library forks ("[Detaching after fork from
    // child process 1235]": libdbus starting a session bus).
    XDisplay::WindowId window = 0;
    qint64 program = -1;
    const QRegularExpression currentInferior(u"^\\*\\s+\\d+\\s+process (\\d+)\\s"_s,
                                             QRegularExpression::MultilineOption);
    m_x->waitUntil(
        [&] {
            const QString status = QString::fromLatin1(standardOutputSoFar());
            const auto match = currentInferior.match(status);
            if (match.hasMatch())
                program = match.captured(1).toLongLong();
            window = program > 0 ? m_x->mappedWindow(u"Form1"_s, program) : 0;
            return window != 0 || m_process.waitForFinished(0);
        },
        QDeadlineTimer(startTimeout + 20s),
        200ms);
    QVERIFY2(
        window,
        qPrintable(u"gdb says:\n"_s + QString::fromLocal8Bit(m_standardOutput) + diagnostics()));

    QVERIFY2(m_x->sendDeleteWindow(window), "Form1 does not take WM_DELETE_WINDOW");
    QVERIFY2(m_process.waitForFinished(exitTimeoutMs * 4), qPrintable(diagnostics()));
    standardOutputSoFar();
    QVERIFY2(m_standardOutput.contains("exited normally"), m_standardOutput.constData());
    QVERIFY2(!standardError().contains("An unhandled exception"), qPrintable(diagnostics()));
}

// Once its window is painted and nothing happens, every thread of the program waits for an event
// with no timeout: none wakes to ask something again and again, as a thread that waits with a
// timeout does; and each has a name of its own, for top -H and gdb. Left out are the main thread,
// whose event loop keeps Qt's own timers, and the threads of Qt's pool ("Thread (pooled)"), which
// wait for work until they end, 30 s after their last (QThreadPool's expiryTimeout).
void tst_E2eWindow::waitsForItsUserAsleep()
{
    if (!launcher.isEmpty() || !threadWaitsKnown())
        QSKIP("the threads' waits are read from Linux's /proc on x86-64");
    QVERIFY2(start(brisquel), qPrintable(m_process.errorString()));
    const XDisplay::WindowId window = waitForWindow(u"Form1"_s);
    QVERIFY2(window, qPrintable(diagnostics()));
    const bool painted
        = m_x->waitUntil([&] { return XDisplay::distinctColours(m_x->grab(window), 16) >= 16; },
                         QDeadlineTimer(startTimeout),
                         10ms);
    QVERIFY2(painted, qPrintable(diagnostics()));

    QList<ThreadWait> threads;
    const qint64 mainThread = m_process.processId();
    const auto asleep = [&] {
        threads = threadWaits(mainThread);
        return threads.size() > 1
               && std::all_of(threads.cbegin(), threads.cend(), [&](const ThreadWait &thread) {
                      return thread.id == mainThread || thread.name == u"Thread (pooled)"_s
                             || thread.waitsWithoutTimeout;
                  });
    };
    // The threads are asked again and again: nothing on the display tells when they sleep.
    const bool allAsleep = m_x->waitUntil(asleep, QDeadlineTimer(2 * startTimeout), 20ms);
    QStringList seen;
    for (const ThreadWait &thread : std::as_const(threads))
        seen.append(u"%1 \"%2\": %3"_s.arg(thread.id).arg(thread.name, thread.systemCall));
    QVERIFY2(allAsleep,
             qPrintable(u"a thread waits with a timeout, or works:\n"_s + seen.join(u'\n')));
    QString programName;
    for (const ThreadWait &thread : std::as_const(threads)) {
        if (thread.id == m_process.processId())
            programName = thread.name;
    }
    for (const ThreadWait &thread : std::as_const(threads)) {
        if (thread.id != m_process.processId())
            QVERIFY2(thread.name != programName,
                     qPrintable(u"a thread has no name of its own:\n"_s + seen.join(u'\n')));
    }
}

QTEST_GUILESS_MAIN(tst_E2eWindow)
#include "tst_e2e_window.moc"
