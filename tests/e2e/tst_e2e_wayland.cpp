// SPDX-License-Identifier: MIT
// The built program on a Wayland desktop that runs XWayland beside it, as GNOME's, KDE's and
// weston's do (with-weston.sh: weston, headless). Wayland lets a window ask for no place: the
// compositor alone places it. Started from the desktop, the program opens its window through
// XWayland, as an X11 window that asks for its place; started with the user's own
// QT_QPA_PLATFORM=wayland, it runs as a Wayland client, as asked.
#include "SocketPeers.h"
#include "XDisplay.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString brisquel = QStringLiteral(BRISQUEL_PATH);

constexpr auto startTimeout = 30s; // generous: the machine may be busy with other tests
constexpr int exitTimeoutMs = 5'000;

// Where the window is designed to be, and its client area's size.
constexpr QPoint form1Place(255, 80);
constexpr QSize form1Size(487, 498);

// libwayland's trace of a client's requests (WAYLAND_DEBUG=1), one a line:
// "[1234.567]  -> interface@id.request(arguments)"; libwayland 1.23 writes "interface#id" and
// names the event queue before the arrow ("{Default Queue}").
const QRegularExpression
    traceRequest(uR"re(^\[[^\]]*\].*->\s+(\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$)re"_s,
                 QRegularExpression::MultilineOption);
const QRegularExpression traceLine(uR"re(^\[\s*\d+\.\d+\])re"_s);
const QRegularExpression traceObject(uR"re((?:new id )?(\w+)[@#](\d+))re"_s);

/*
    Whether \a trace shows a top-level window titled \a title shown: the surface of an xdg_toplevel
    of that title given a buffer (wl_surface.attach), then committed, which is when a Wayland
    compositor maps it.
*/
bool traceShowsToplevel(const QString &trace, const QString &title)
{
    std::map<QString, QString> surfaceOfXdgSurface;
    std::map<QString, QString> xdgSurfaceOfToplevel;
    QString surface; // of the toplevel titled title
    bool attached = false;
    for (auto requests = traceRequest.globalMatch(trace); requests.hasNext();) {
        const auto request = requests.next();
        const QString id = request.captured(2);
        const QString name = request.captured(1) + u'.' + request.captured(3);
        QStringList objects;
        for (auto arguments = traceObject.globalMatch(request.captured(4)); arguments.hasNext();)
            objects.append(arguments.next().captured(2));
        if (name == u"xdg_wm_base.get_xdg_surface"_s && objects.size() == 2) {
            surfaceOfXdgSurface[objects[0]] = objects[1];
        } else if (name == u"xdg_surface.get_toplevel"_s && objects.size() == 1) {
            xdgSurfaceOfToplevel[objects[0]] = id;
        } else if (name == u"xdg_toplevel.set_title"_s
                   && request.captured(4) == u'"' + title + u'"') {
            surface = surfaceOfXdgSurface[xdgSurfaceOfToplevel[id]];
        } else if (name == u"wl_surface.attach"_s && id == surface && !surface.isEmpty()) {
            attached = request.captured(4).startsWith(u"wl_buffer"_s);
        } else if (name == u"wl_surface.commit"_s && id == surface && attached) {
            return true;
        }
    }
    return false;
}

} // namespace

class tst_E2eWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensAtItsPlaceThroughXWayland();
    void runsOnWaylandWhenTheUserSaysSo_data();
    void runsOnWaylandWhenTheUserSaysSo();

private:
    bool start(const QStringList &settings = {}, const QStringList &arguments = {});
    bool connectedTo(const QStringList &addresses);
    QByteArray standardError();
    QString diagnostics();

    QString m_waylandSocket; // weston's, as the kernel names it
    QStringList m_xSockets;  // XWayland's: the abstract one Xlib tries first, and the file
    std::unique_ptr<XDisplay> m_x;
    QProcess m_process;
    QByteArray m_standardError; // of the program last started, as read so far
};

void tst_E2eWayland::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                 && !qEnvironmentVariableIsEmpty("DISPLAY"),
             "run under with-weston.sh");
    QVERIFY(QFileInfo(brisquel).isExecutable());
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    m_waylandSocket = QDir::isAbsolutePath(display)
                          ? display
                          : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + display;
    const QString number = qEnvironmentVariable("DISPLAY").section(u':', 1).section(u'.', 0, 0);
    m_xSockets = {u"@/tmp/.X11-unix/X"_s + number, u"/tmp/.X11-unix/X"_s + number};
}

void tst_E2eWayland::init()
{
    // XWayland starts as this first X client connects.
    m_x = std::make_unique<XDisplay>();
    QVERIFY2(m_x->isOpen(), qPrintable(u"cannot open the display "_s + qgetenv("DISPLAY")));
    // Another program's window of the same name, shown first: the program's own is found by its
    // process id.
    m_x->mapWindowNamed(u"Form1"_s);
}

void tst_E2eWayland::cleanup()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    m_x.reset();
}

// Started as from the desktop, with the session's environment, and the settings given.
bool tst_E2eWayland::start(const QStringList &settings, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s); // the test's own
    for (const QString &setting : settings) {
        const qsizetype equals = setting.indexOf(u'=');
        environment.insert(setting.left(equals), setting.mid(equals + 1));
    }
    m_process.setProcessEnvironment(environment);
    m_standardError.clear();
    m_process.start(brisquel, arguments);
    return m_process.waitForStarted();
}

bool tst_E2eWayland::connectedTo(const QStringList &addresses)
{
    const QStringList peers = SocketPeers::of(m_process.processId());
    return std::any_of(addresses.begin(), addresses.end(), [&](const QString &address) {
        return peers.contains(address);
    });
}

QByteArray tst_E2eWayland::standardError()
{
    m_standardError += m_process.readAllStandardError();
    return m_standardError;
}

// Evaluated by QVERIFY2 even when it passes: it must leave the program's output to be read. The
// program's own messages, without libwayland's trace.
QString tst_E2eWayland::diagnostics()
{
    QStringList messages;
    for (const QString &line : QString::fromLocal8Bit(standardError()).split(u'\n')) {
        if (!traceLine.match(line).hasMatch())
            messages.append(line);
    }
    return u"connected to: [%1]; exit code %2; standard error (without libwayland's trace):\n%3"_s
        .arg(SocketPeers::of(m_process.processId()).join(u", "_s),
             m_process.state() == QProcess::NotRunning ? QString::number(m_process.exitCode())
                                                       : u"none yet"_s,
             messages.join(u'\n'));
}

// The user has named no platform: Qt would take its Wayland one, and the program takes X11.
void tst_E2eWayland::opensAtItsPlaceThroughXWayland()
{
    QVERIFY2(start(), qPrintable(m_process.errorString()));
    XDisplay::WindowId window = 0;
    bool onWayland = false;
    m_x->waitUntil(
        [&] {
            window = m_x->clientWindow(u"Form1"_s, m_process.processId());
            onWayland = !window && connectedTo({m_waylandSocket});
            return window != 0 || onWayland || m_process.waitForFinished(0);
        },
        QDeadlineTimer(startTimeout),
        20ms);
    QVERIFY2(!onWayland,
             qPrintable(u"the program is a Wayland client of weston, where no window can ask for "
                        "its place: "_s
                        + diagnostics()));
    QVERIFY2(window, qPrintable(diagnostics()));
    QVERIFY2(connectedTo(m_xSockets), qPrintable(diagnostics()));

    const XDisplay::SizeHints hints = m_x->normalHints(window);
    QVERIFY2(hints.userPosition, "the window does not ask for a place of the user's");
    QCOMPARE(hints.position, form1Place);
    QVERIFY(hints.northWestGravity);
    QVERIFY(hints.userSize);
    QCOMPARE(hints.size, form1Size);
    QCOMPARE(m_x->geometry(window).size(), form1Size);

    QVERIFY2(m_x->sendDeleteWindow(window), "Form1 does not take WM_DELETE_WINDOW");
    QVERIFY2(m_process.waitForFinished(exitTimeoutMs), qPrintable(diagnostics()));
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
    QCOMPARE(m_process.readAllStandardOutput(), QByteArray());
    QCOMPARE(standardError(), QByteArray());
}

void tst_E2eWayland::runsOnWaylandWhenTheUserSaysSo_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("QT_QPA_PLATFORM=wayland")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s} << QStringList();
    QTest::newRow("-platform wayland")
        << QStringList() << QStringList{u"-platform"_s, u"wayland"_s};
}

/*
    The user's own choice is kept. Nothing outside a Wayland compositor can close a Wayland
    client's window (the compositor alone asks it to close, from its user's input, which headless
    weston has none of): once shown, the program is ended with SIGTERM.
*/
void tst_E2eWayland::runsOnWaylandWhenTheUserSaysSo()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, arguments);
    QVERIFY2(start(settings + QStringList{u"WAYLAND_DEBUG=1"_s}, arguments),
             qPrintable(m_process.errorString()));
    bool shown = false;
    bool onX11 = false;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            shown = traceShowsToplevel(QString::fromLocal8Bit(standardError()), u"Form1"_s);
            onX11 = connectedTo(m_xSockets);
            return shown || onX11 || m_process.state() == QProcess::NotRunning;
        },
        int(std::chrono::milliseconds(startTimeout).count())));
    QVERIFY2(!onX11,
             qPrintable(u"the program is a client of XWayland, not of weston: "_s + diagnostics()));
    QVERIFY2(shown && m_process.state() == QProcess::Running, qPrintable(diagnostics()));
    QVERIFY2(connectedTo({m_waylandSocket}), qPrintable(diagnostics()));
    m_x->waitUntil([] { return true; }, QDeadlineTimer(0)); // what the server has done so far
    QVERIFY2(!m_x->hasWindowOf(m_process.processId()), "the program has an X11 window");

    m_process.terminate();
    QVERIFY2(m_process.waitForFinished(exitTimeoutMs), qPrintable(diagnostics()));
}

QTEST_GUILESS_MAIN(tst_E2eWayland)
#include "tst_e2e_wayland.moc"
