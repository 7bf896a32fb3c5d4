// SPDX-License-Identifier: MIT
// The Qt platform the program starts its widgets on, from the environment and the command line
// that a desktop gives it.
#include "PlatformChoice.h"

#include <QProcessEnvironment>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a desktop session sets that Qt's choice of platform depends on.
const QStringList platformVariables
    = {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"XDG_SESSION_TYPE"_s};

// Qt has an X11 platform where it has a Wayland one: on Linux, not on Windows.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
constexpr bool withX11 = true;
#else
// Here every row of choice() expects an empty result, whatever its platforms column says, and the
// first two apply tests expect the variable to stay unset.
constexpr bool withX11 = false;
#endif

// A command line as main() receives it, the program's name first.
struct CommandLine
{
    // The pointers lead into the arrays of storage, so the object must live as long as argv() is
    // in use. A null QString still becomes an argument: data() of an empty QByteArray points to a
    // terminating zero and is not null.
    explicit CommandLine(const QStringList &arguments)
    {
        storage.push_back("brisquel");
        for (const QString &argument : arguments)
            storage.push_back(argument.toLocal8Bit());
        for (QByteArray &argument : storage)
            pointers.push_back(argument.data());
        // The language promises that argv[argc] is null, and argc() leaves this entry out: for
        // {"file.txt"} there are three pointers and argc() is 2.
        pointers.push_back(nullptr);
    }
    int argc() const { return int(pointers.size()) - 1; }
    char **argv() { return pointers.data(); }

    std::vector<QByteArray> storage;
    std::vector<char *> pointers;
};

} // namespace

// The rows of choice() pass an environment of their own to choose(), while the apply tests change
// the process's real one, which cleanup() then puts back.
class tst_PlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when one fails.
    void cleanup();

    void choice_data();
    void choice();
    void applySetsTheProcesssEnvironment();
    void applyReadsTheSessionType();
    void applyKeepsTheUsersPlatform();

private:
    // Read when the test object is made, before a test function can change a variable.
    QProcessEnvironment m_saved = QProcessEnvironment::systemEnvironment();
};

void tst_PlatformChoice::cleanup()
{
    for (const QString &name : platformVariables) {
        // A variable that was not set is removed rather than set to an empty value, since the two
        // are different states to later readers.
        if (m_saved.contains(name))
            qputenv(name.toLatin1().constData(), m_saved.value(name).toLocal8Bit());
        else
            qunsetenv(name.toLatin1().constData());
    }
}

void tst_PlatformChoice::choice_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value; what is not named is not set
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platforms"); // what QT_QPA_PLATFORM is set to; empty: nothing

    // A row's value must have its column's exact type, as QTestData converts nothing; hence the
    // QByteArray.
    const QByteArray x11First = PlatformChoice::x11First;
    const QStringList waylandDesktop = {u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY=:0"_s};
    QTest::newRow("Wayland desktop with XWayland") << waylandDesktop << QStringList() << x11First;
    QTest::newRow("Wayland session with XWayland, WAYLAND_DISPLAY not set")
        << QStringList{u"XDG_SESSION_TYPE=wayland"_s, u"DISPLAY=:1"_s} << QStringList() << x11First;
    // Set but empty counts as no choice of the user's, so the result is that of the first row.
    QTest::newRow("Wayland desktop with XWayland, empty QT_QPA_PLATFORM")
        << (waylandDesktop + QStringList{u"QT_QPA_PLATFORM="_s}) << QStringList() << x11First;
    QTest::newRow("Wayland desktop with XWayland, arguments of the program's own")
        << waylandDesktop << QStringList{u"file.txt"_s, u"--help"_s, QString(), u"été"_s}
        << x11First;

    // Qt takes X11 first itself, or there is no X11.
    QTest::newRow("X11 desktop") << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s}
                                 << QStringList() << QByteArray();
    QTest::newRow("Wayland desktop without XWayland")
        << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s} << QStringList() << QByteArray();
    // An empty DISPLAY counts as no X11 display, just as a missing one does.
    QTest::newRow("Wayland desktop, DISPLAY empty")
        << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY="_s} << QStringList()
        << QByteArray();
    QTest::newRow("no desktop") << QStringList() << QStringList() << QByteArray();

    // The user's own choice.
    for (const char *platform : {"wayland", "xcb", "offscreen", "wayland;xcb"}) {
        QTest::addRow("QT_QPA_PLATFORM=%s", platform)
            << (waylandDesktop + QStringList{u"QT_QPA_PLATFORM="_s + QLatin1StringView(platform)})
            << QStringList() << QByteArray();
    }
    QTest::newRow("-platform wayland")
        << waylandDesktop << QStringList{u"-platform"_s, u"wayland"_s} << QByteArray();
    QTest::newRow("--platform wayland")
        << waylandDesktop << QStringList{u"--platform"_s, u"wayland"_s} << QByteArray();
    // A "--" before the option does not end the search for it.
    QTest::newRow("-platform after the program's own arguments")
        << waylandDesktop << QStringList{u"file.txt"_s, u"--"_s, u"-platform"_s, u"wayland"_s}
        << QByteArray();
    // Unlike an empty QT_QPA_PLATFORM, an empty name after -platform still counts as the user's
    // choice.
    QTest::newRow("-platform with an empty name")
        << waylandDesktop << QStringList{u"-platform"_s, QString()} << QByteArray();

    // What Qt does not read as -platform.
    QTest::newRow("-platform=wayland")
        << waylandDesktop << QStringList{u"-platform=wayland"_s} << x11First;
    QTest::newRow("-platform last, without a name")
        << waylandDesktop << QStringList{u"file.txt"_s, u"-platform"_s} << x11First;
    // The option before it takes "-platform" as its value, which leaves "wayland" as a plain
    // argument.
    QTest::newRow("-platform as the value of -qwindowtitle")
        << waylandDesktop << QStringList{u"-qwindowtitle"_s, u"-platform"_s, u"wayland"_s}
        << x11First;
    QTest::newRow("-platform as the value of --platformtheme")
        << waylandDesktop << QStringList{u"--platformtheme"_s, u"-platform"_s} << x11First;
    QTest::newRow("-platformx") << waylandDesktop << QStringList{u"-platformx"_s, u"wayland"_s}
                                << x11First;
}

void tst_PlatformChoice::choice()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platforms);

    // Starts empty and takes nothing from the process, so the row alone decides what is set.
    QProcessEnvironment variables;
    for (const QString &setting : std::as_const(environment)) {
        // Each setting needs its '='. "QT_QPA_PLATFORM=" has it at 15, so mid(16) is empty and the
        // variable is inserted as set but empty.
        const qsizetype equals = setting.indexOf(u'=');
        variables.insert(setting.left(equals), setting.mid(equals + 1));
    }
    CommandLine commandLine(arguments);
    QCOMPARE(PlatformChoice::choose(variables, commandLine.argc(), commandLine.argv()),
             withX11 ? platforms : QByteArray());
}

// Before the application object is made, in the process's own environment.
void tst_PlatformChoice::applySetsTheProcesssEnvironment()
{
    // Both are cleared because the session running the test may have set them: the first would
    // count as the user's choice, the second could mark the session as Wayland in place of
    // WAYLAND_DISPLAY.
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("XDG_SESSION_TYPE");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    CommandLine commandLine({u"file.txt"_s});
    PlatformChoice::apply(commandLine.argc(), commandLine.argv());
    if (withX11)
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray(PlatformChoice::x11First));
    else
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
}

// Wayland's session without WAYLAND_DISPLAY (a terminal whose environment lost it).
void tst_PlatformChoice::applyReadsTheSessionType()
{
    qunsetenv("QT_QPA_PLATFORM");
    // With this one gone, XDG_SESSION_TYPE is the only sign of Wayland left.
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DISPLAY", ":0");
    CommandLine commandLine({});
    PlatformChoice::apply(commandLine.argc(), commandLine.argv());
    if (withX11)
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray(PlatformChoice::x11First));
    else
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
}

void tst_PlatformChoice::applyKeepsTheUsersPlatform()
{
    // The displays set below would otherwise lead to x11First where there is X11, so an unchanged
    // value shows that the user's choice won. The expected value is the same on every platform,
    // hence no withX11 here.
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    CommandLine commandLine({});
    PlatformChoice::apply(commandLine.argc(), commandLine.argv());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), "wayland");
}

// No application object is made: it would read QT_QPA_PLATFORM as it starts, whereas apply() has
// to run before that.
QTEST_APPLESS_MAIN(tst_PlatformChoice)
#include "tst_platformchoice.moc"
