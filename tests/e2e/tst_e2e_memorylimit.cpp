// SPDX-License-Identifier: MIT
// The program started under a limit on its address space (ulimit -v): at each limit it either
// opens its window, paints it and ends with 0 when it is closed, or ends with a report that is
// true and 217. It never waits for ever, as it did where Qt could not start the threads it needs,
// and never blames the display for memory it lacked. So it does in the environment its users
// have, and under logging rules that hide Qt's warnings.
#include "DisplayProxy.h"
#include "LoggingRules.h"
#include "XDisplay.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString brisquel = QStringLiteral(BRISQUEL_PATH);

// Generous: a start-up that stopped ends within some seconds, and the machine may be busy.
constexpr auto startTimeout = 60s;
constexpr int exitTimeoutMs = 10'000;
constexpr int exitCodeOfUnhandledError = 217;
constexpr int highestLimit = 160; // megabytes

// How the C library's malloc reserves address space for its arenas.
enum class Arenas {
    One, // MALLOC_ARENA_MAX=1: what the program itself needs, and nothing of the machine's
    AsUsersHaveIt, // one more of 64 MB for each thread that finds the others taken
};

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

} // namespace

class tst_E2eMemoryLimit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void endsAtEveryLimit_data();
    void endsAtEveryLimit();
    void endsWhenTheXLibraryCannotTakeAReply_data();
    void endsWhenTheXLibraryCannotTakeAReply();

private:
    static QProcessEnvironment
    environment(Arenas arenas, const QString &runtimeDirectory, const QString &caches);
    void startUnderLimit(int megabytes, const QProcessEnvironment &environment);
    QString diagnostics();
    QString untrueEnd(int megabytes);

    QTemporaryDir m_runtimeDirectory;
    std::unique_ptr<XDisplay> m_x;
    QProcess m_program;
    QByteArray m_standardError;
};

void tst_E2eMemoryLimit::initTestCase()
{
    if (addressSanitizer)
        QSKIP("AddressSanitizer reserves terabytes of shadow memory at start, which no ulimit -v "
              "in this range allows");
    // Short of memory, fontconfig writes empty font caches where it may: the test's own only.
    const QByteArray caches = qgetenv("BRISQUEL_PRIVATE_CACHES");
    QVERIFY2(!caches.isEmpty() && caches == qgetenv("XDG_CACHE_HOME")
                 && ::access("/var/cache/fontconfig", W_OK) != 0,
             "the font caches of the machine or the user are writable here: run the test under "
             "with-private-caches.sh");
    QVERIFY(m_runtimeDirectory.isValid());
    QVERIFY(QFileInfo(brisquel).isExecutable());
    m_x = std::make_unique<XDisplay>();
    QVERIFY2(m_x->isOpen(), "no X server: run under with-xvfb.sh");
}

void tst_E2eMemoryLimit::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

QString tst_E2eMemoryLimit::diagnostics()
{
    m_standardError += m_program.readAllStandardError();
    return u"exit code %1; standard error:\n%2"_s.arg(m_program.state() == QProcess::NotRunning
                                                          ? QString::number(m_program.exitCode())
                                                          : u"none yet"_s,
                                                      QString::fromLocal8Bit(m_standardError));
}

void tst_E2eMemoryLimit::endsAtEveryLimit_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<bool>("windowRequired");
    QTest::addColumn<Arenas>("arenas");
    QTest::addColumn<LoggingRules>("rules");
    // 104 and 122 MB are where a start without the pinned arenas ran short in the X library's
    // own allocations, and after the first paint.
    QList<int> limits;
    for (int megabytes = 80; megabytes < highestLimit; megabytes += 10)
        limits.append(megabytes);
    limits.append({104, 122});
    std::sort(limits.begin(), limits.end());
    const auto addRows = [&](Arenas arenas, LoggingRules rules, const char *suffix) {
        for (const int megabytes : std::as_const(limits))
            QTest::addRow("%d MB%s", megabytes, suffix) << megabytes << false << arenas << rules;
        // The program is no heavier than this: here it must show its window. Each arena of the
        // C library's takes 64 MB of address space more, as many as threads ran at once.
        QTest::addRow("%d MB%s", highestLimit, suffix)
            << highestLimit << (arenas == Arenas::One) << arenas << rules;
    };
    addRows(Arenas::One, LoggingRules::None, "");
    addRows(Arenas::One, LoggingRules::Environment, ", QT_LOGGING_RULES hides warnings");
    addRows(Arenas::One, LoggingRules::ConfigFile, ", qtlogging.ini hides warnings");
    addRows(Arenas::AsUsersHaveIt, LoggingRules::None, ", malloc arenas as users have them");
}

// The limit counts address space, reserved or used. What the machine decides is fixed, so that
// each row measures the program: the C library's locale (C.UTF-8 is built in; another maps the
// locale archive, whose size is the machine's locales), and the size of each thread's stack (the
// limit on the stack's, as the caller left it). The malloc arenas are the row's: pinned to one, a
// row measures the program alone; left as users have them, a thread that finds the lock taken
// reserves 64 MB for one more, as often as the processor's load decides.
QProcessEnvironment tst_E2eMemoryLimit::environment(Arenas arenas,
                                                    const QString &runtimeDirectory,
                                                    const QString &caches)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"LANGUAGE"_s);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    environment.remove(u"MALLOC_ARENA_MAX"_s);
    if (arenas == Arenas::One)
        environment.insert(u"MALLOC_ARENA_MAX"_s, u"1"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeDirectory);
    environment.insert(u"XDG_CACHE_HOME"_s, caches);
    return environment;
}

// The program under sh's ulimit, with a thread's stack of the size the caller left.
void tst_E2eMemoryLimit::startUnderLimit(int megabytes, const QProcessEnvironment &environment)
{
    m_program.setProcessEnvironment(environment);
    m_program.start(u"sh"_s,
                    {u"-c"_s,
                     u"ulimit -s 8192 && ulimit -v \"$1\" && exec \"$2\""_s,
                     u"sh"_s,
                     QString::number(megabytes * 1024),
                     brisquel});
}

void tst_E2eMemoryLimit::endsAtEveryLimit()
{
    QFETCH(int, megabytes);
    QFETCH(bool, windowRequired);
    QFETCH(Arenas, arenas);
    QFETCH(LoggingRules, rules);

    // Caches of this start's own: short of memory, fontconfig writes empty ones, newer than the
    // machine's, which the next start would read.
    const QTemporaryDir caches;
    QVERIFY(caches.isValid());
    QProcessEnvironment environment
        = tst_E2eMemoryLimit::environment(arenas, m_runtimeDirectory.path(), caches.path());
    const QTemporaryDir configHome;
    QVERIFY(applyLoggingRules(rules, environment, configHome.path()));
    m_standardError.clear();
    startUnderLimit(megabytes, environment);
    QVERIFY(m_program.waitForStarted());

    // Until the program ends, or its window is mapped and painted.
    XDisplay::WindowId window = 0;
    bool painted = false;
    m_x->waitUntil(
        [&] {
            if (m_program.waitForFinished(0))
                return true;
            window = m_x->mappedWindow(u"Form1"_s, m_program.processId());
            painted = window != 0 && XDisplay::distinctColours(m_x->grab(window), 16) >= 16;
            return painted;
        },
        QDeadlineTimer(startTimeout),
        50ms);

    if (m_program.state() == QProcess::NotRunning) {
        QVERIFY2(!windowRequired,
                 qPrintable(u"no window at %1 MB: "_s.arg(megabytes) + diagnostics()));
        const QString untrue = untrueEnd(megabytes);
        QVERIFY2(untrue.isEmpty(), qPrintable(untrue));
        return;
    }
    QVERIFY2(painted, qPrintable(u"neither a painted window nor an end: "_s + diagnostics()));
    const bool closeSent = m_x->sendDeleteWindow(window);
    QVERIFY2(m_program.waitForFinished(exitTimeoutMs), qPrintable(diagnostics()));
    if (m_program.exitStatus() == QProcess::NormalExit && m_program.exitCode() == 0) {
        QVERIFY2(closeSent, "Form1 does not take WM_DELETE_WINDOW");
        qInfo("%d MB: opened, painted, closed with 0", megabytes);
        return;
    }
    // Short of memory, the program may run out once its window is painted too, as it paints
    // again or closes: then it ends with a true report, as at start-up.
    QVERIFY2(
        !windowRequired,
        qPrintable(u"at %1 MB the window must close with 0: "_s.arg(megabytes) + diagnostics()));
    const QString untrue = untrueEnd(megabytes);
    QVERIFY2(untrue.isEmpty(), qPrintable(untrue));
}

void tst_E2eMemoryLimit::endsWhenTheXLibraryCannotTakeAReply_data()
{
    QTest::addColumn<int>("reply");
    // The first reply is read by the main thread itself, as Xlib opens the display; the 200th,
    // an atom's name, by Qt's thread that reads the connection (QXcbEventQueue), while the main
    // thread waits for it.
    QTest::newRow("the first reply, read by the main thread") << 1;
    QTest::newRow("a reply read by Qt's reading thread") << 200;
}

/*
    The X server sends a reply larger than the memory left, as the widgets start: xcb cannot
    allocate it and closes the connection, but the thread that waits for the reply is never woken
    (libxcb 1.15 to 1.17), and the program, still inside QApplication's constructor, would wait
    for ever. Nothing more comes from the server: the program must end by what xcb found. The
    program's own xcb_connect hands the connection to its watch in time; this fails the day Qt
    opens the connection otherwise.
*/
void tst_E2eMemoryLimit::endsWhenTheXLibraryCannotTakeAReply()
{
    QFETCH(int, reply);
    constexpr int limitMegabytes = 512;
    constexpr quint32 replyBytes = 1u << 30;

    DisplayProxy display(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(display.isListening(), "no display number was free for the test's own display");
    display.breakReply(reply, replyBytes);
    const QTemporaryDir caches;
    QVERIFY(caches.isValid());
    QProcessEnvironment environment = tst_E2eMemoryLimit::environment(
        Arenas::AsUsersHaveIt, m_runtimeDirectory.path(), caches.path());
    environment.insert(u"DISPLAY"_s, display.display());
    m_standardError.clear();
    startUnderLimit(limitMegabytes, environment);
    QVERIFY(m_program.waitForStarted());
    QVERIFY2(m_program.waitForFinished(int(std::chrono::milliseconds(startTimeout).count())),
             qPrintable(u"still running: "_s + diagnostics()));
    QVERIFY2(display.injected(), qPrintable(u"the reply was never sent: "_s + diagnostics()));
    m_standardError += m_program.readAllStandardError();
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_program.exitCode() == exitCodeOfUnhandledError, qPrintable(diagnostics()));
    // xcb's reason is told as xcb gave it: a stream that claims such a length says the same.
    const QStringList lines = QString::fromLocal8Bit(m_standardError).split(u'\n');
    const qsizetype report = lines.indexOf(
        QRegularExpression(uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s));
    QVERIFY2(report >= 0 && report + 1 < lines.size(), qPrintable(diagnostics()));
    const QRegularExpression failure(
        uR"re(^EDisplayError : The connection to the display %1 failed \(the X library, xcb, says XCB_CONN_CLOSED_MEM_INSUFFICIENT, )re"_s
            .arg(QRegularExpression::escape(display.display())));
    QVERIFY2(failure.match(lines[report + 1]).hasMatch(), qPrintable(diagnostics()));
}

// What is wrong with the program's end, which must be the start-up report and 217; empty when
// nothing is.
QString tst_E2eMemoryLimit::untrueEnd(int megabytes)
{
    const QString errors = diagnostics();
    if (m_program.exitStatus() != QProcess::NormalExit)
        return u"ended by a signal, with no report: "_s + errors;
    if (m_program.exitCode() != exitCodeOfUnhandledError)
        return u"ended with no report: "_s + errors;
    const QStringList lines = QString::fromLocal8Bit(m_standardError).split(u'\n');
    const qsizetype report = lines.indexOf(
        QRegularExpression(uR"re(^An unhandled exception occurred at \$[0-9A-F]+:$)re"_s));
    if (report < 0 || report + 1 >= lines.size())
        return u"no report: "_s + errors;
    // What is known: start-up failed, memory ran out, the X library gave up a connection that
    // the X server still served, or the program failed once its window was painted (which may
    // come just before this test sees the paint). The X server runs on: a report of a lost
    // display is false.
    static const QRegularExpression trueReport(
        uR"re(^(EStartupError|EOutOfMemory|EDisplayError|EFatalError) : )re"_s);
    if (!trueReport.match(lines[report + 1]).hasMatch())
        return u"an untrue report: "_s + errors;
    qInfo("%d MB: ended with 217: %s", megabytes, qPrintable(lines[report + 1]));
    return {};
}

QTEST_GUILESS_MAIN(tst_E2eMemoryLimit)
#include "tst_e2e_memorylimit.moc"
