// SPDX-License-Identifier: MIT
#include "PlatformChoice.h"

#include <QProcessEnvironment>

#include <cstring>

using namespace Qt::StringLiterals;

namespace PlatformChoice {

namespace {

// Where Qt has both and chooses between them itself.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
constexpr bool qtHasX11AndWayland = true;
#else
constexpr bool qtHasX11AndWayland = false;
#endif

/*
    Whether the command line names a platform as Qt 6.4 to 6.8 read it when they start the
    widgets (QGuiApplicationPrivate::createPlatformIntegration): "-platform name" or
    "--platform name", the last one given winning; "-platform=name" is no option of Qt's, and
    "-platform" as the last argument is ignored. The options read there that take a value take
    the next argument with them, whatever it is. (-geometry, -title and -icon take one too when
    Qt's first platform is X11, which it is not where the program chooses.)
*/
bool namesPlatform(int argc, const char *const *argv)
{
    static constexpr const char *takingAValue[] = {"-platformpluginpath",
                                                   "-platformtheme",
                                                   "-qwindowgeometry",
                                                   "-qwindowtitle",
                                                   "-qwindowicon"};
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (!argument || argument[0] != '-')
            continue;
        if (argument[1] == '-')
            ++argument;
        if (std::strcmp(argument, "-platform") == 0) {
            if (++i < argc)
                named = true;
            continue;
        }
        for (const char *option : takingAValue) {
            if (std::strcmp(argument, option) == 0) {
                ++i;
                break;
            }
        }
    }
    return named;
}

} // namespace

QByteArray choose(const QProcessEnvironment &environment, int argc, const char *const *argv)
{
    if (!qtHasX11AndWayland)
        return {};
    // Qt reads an empty QT_QPA_PLATFORM as none, and puts Wayland first when WAYLAND_DISPLAY is
    // set or the session says it is Wayland's.
    const bool userNamesPlatform
        = !environment.value(u"QT_QPA_PLATFORM"_s).isEmpty() || namesPlatform(argc, argv);
    const bool qtTakesWaylandFirst = environment.contains(u"WAYLAND_DISPLAY"_s)
                                     || environment.value(u"XDG_SESSION_TYPE"_s) == u"wayland"_s;
    const bool x11IsThere = !environment.value(u"DISPLAY"_s).isEmpty();
    if (!userNamesPlatform && qtTakesWaylandFirst && x11IsThere)
        return QByteArray(x11First);
    return {};
}

void apply(int argc, const char *const *argv)
{
    if (!qtHasX11AndWayland)
        return;
    // The variables choose() reads, taken alone: a copy of the whole environment costs more than
    // the choice itself.
    QProcessEnvironment environment;
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY"}) {
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    const QByteArray platforms = choose(environment, argc, argv);
    if (!platforms.isEmpty())
        qputenv("QT_QPA_PLATFORM", platforms);
}

} // namespace PlatformChoice
