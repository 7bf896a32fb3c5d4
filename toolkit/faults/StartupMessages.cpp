// SPDX-License-Identifier: MIT
#include "StartupMessages.h"

#include "ErrorReport.h"
#include "Exception.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Turns Qt's messages from the start of the widgets into one readable error. While a
// StartupMessages lives, its interception hands the messages written on its own thread to
// handle(), which stores those that may matter in m_seen and passes them on. A fatal message ends
// the collecting: explain() searches the stored messages for a known cause, and the resulting text
// goes to stderr as an EStartupError and ends the program. The command-line options are read at
// construction, so that the explanation can say where a wrong platform or display was named.
[[noreturn]] void reportStartupError(const QString &message)
{
    // The widgets that would show a box are what failed to start: the report goes to stderr.
    ErrorReport::reportWithoutBoxAndExit(
        ErrorReport::format(std::make_exception_ptr(EStartupError(message))));
}

// The value of Qt's command-line option -<name> ("-name value" or "-name=value"), if given.
QString commandLineOption(int argc, char **argv, const char *name)
{
    const QByteArray option = QByteArray("-") + name;
    // Starts at 1 to skip the program's name. The first match wins.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // Both spellings are accepted: "--platform" is cut to "-platform" before it is compared.
        const QByteArray bare = argument.startsWith("--") ? argument.mid(1) : argument;
        // An option that comes last has no value to take, and counts as not given.
        if (bare == option && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        // The '=' belongs to the comparison, so that "-platformtheme=x" is not taken for
        // "-platform".
        if (bare.startsWith(option + '='))
            return QString::fromLocal8Bit(bare.mid(option.size() + 1));
    }
    return {};
}

QString quoted(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result.append(u'"' + name + u'"');
    return result.join(u", "_s);
}

} // namespace

// The lambda keeps this object's address, so the object must stay where it was made.
StartupMessages::StartupMessages(int argc, char **argv)
    : m_platformOption(commandLineOption(argc, argv, "platform"))
    , m_displayOption(commandLineOption(argc, argv, "display"))
    , m_interception([this](QtMsgType type,
                            const QMessageLogContext &context,
                            const QString &text) { handle(type, context, text); })
{}

void StartupMessages::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Does not return, so the fatal message is neither stored nor passed on; explain() gets its
    // text directly.
    if (type == QtFatalMsg)
        reportStartupError(explain(text));
    // Qt's debug messages say nothing of a failure, but for its loader's of a library.
    const QByteArray category(context.category ? context.category : "");
    // Stored before the user's logging rules are asked, which happens further down passOn(): a
    // message they hide can still explain the failure.
    if (type != QtDebugMsg || category == "qt.core.library")
        m_seen.append({type, category, text});
    m_interception.passOn(type, context, text);
}

QString StartupMessages::platformSource() const
{
    // The option comes before the environment variable. An option with an empty value counts as
    // not given.
    if (!m_platformOption.isEmpty())
        return u"the command-line option -platform"_s;
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return u"QT_QPA_PLATFORM=%1"_s.arg(qEnvironmentVariable("QT_QPA_PLATFORM"));
    return u"Qt's default"_s;
}

QString StartupMessages::explain(const QString &fatal) const
{
    static const QRegularExpression notFound(
        uR"re(Could not find the Qt platform plugin "([^"]*)")re"_s);
    static const QRegularExpression notStarted(
        uR"re(Could not load the Qt platform plugin "([^"]*)".*even though it was found)re"_s);
    // The lazy capture leaves out the closing full stop: "Available platform plugins are:
    // offscreen, xcb." yields "offscreen, xcb".
    static const QRegularExpression available(
        uR"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re"_s);
    // The one message that says why a platform plugin's library could not be loaded (dlopen()'s
    // error), written by Qt's loader as a debug message, which the logging filter keeps enabled.
    static const QRegularExpression platformNotLoaded(
        uR"re(^"[^"]*/platforms/[^"/]*" cannot load: (.+)$)re"_s);

    bool noDisplay = false;
    QStringList missing;
    QStringList failed;
    QStringList details;
    for (const Message &message : m_seen) {
        if (message.category == "qt.core.library") {
            const auto match = platformNotLoaded.match(message.text.trimmed());
            // The same reason logged twice is listed once.
            if (match.hasMatch() && !details.contains(match.captured(1)))
                details.append(match.captured(1));
            continue;
        }
        if (message.category == "qt.qpa.xcb"
            && message.text.contains("could not connect to display"_L1, Qt::CaseInsensitive))
            noDisplay = true;
        // A name goes into one list only, and other warnings and critical messages become details.
        if (const auto match = notFound.match(message.text); match.hasMatch())
            missing.append(match.captured(1));
        else if (const auto match = notStarted.match(message.text); match.hasMatch())
            failed.append(match.captured(1));
        else if (message.type != QtDebugMsg && message.type != QtInfoMsg)
            details.append(message.text.trimmed());
    }
    const auto availableMatch = available.match(fatal);
    const QString plugins
        = availableMatch.hasMatch()
              ? u" Available platform plugins: %1."_s.arg(availableMatch.captured(1))
              : QString();

    // Asked first, because a plugin that finds no display may also be reported as not started, and
    // the display is the more useful cause.
    if (noDisplay) {
        if (!m_displayOption.isEmpty()) {
            return u"No display could be opened: no X server answers at \"%1\" (the "
                   "command-line option -display). Check that the X server runs and lets "
                   "this user connect (xauth), or name another display."_s.arg(m_displayOption);
        }
        // An empty DISPLAY is treated like one that is not set.
        if (!qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY")) {
            return u"No display could be opened: the environment variable DISPLAY is not set, "
                   "so there is no X server to show the window on. Start the program from a "
                   "graphical session, or set DISPLAY to a running X server (for example "
                   "DISPLAY=:0)."_s;
        }
        return u"No display could be opened: no X server answers at DISPLAY=%1. Check that "
               "the X server runs and lets this user connect (xauth), or set DISPLAY to a "
               "running one."_s.arg(qEnvironmentVariable("DISPLAY"));
    }
    // If one plugin is missing and another was found but failed, the failed one is reported below.
    if (!missing.isEmpty() && failed.isEmpty()) {
        return u"The Qt platform plugin %1 (named by %2) could not be loaded: no plugin of "
               "that name is installed.%3 Name one of them, or leave the platform unset to "
               "use the default."_s.arg(quoted(missing), platformSource(), plugins);
    }
    if (!failed.isEmpty()) {
        const QString why = details.isEmpty() ? QString() : u": "_s + details.join(u"; "_s);
        // One arg() call fills all the places at once, so a "%1" inside a name or a detail stays
        // as it is.
        return u"The Qt platform plugin %1 (named by %2) was found but could not be "
               "started%3.%4"_s.arg(quoted(failed), platformSource(), why, plugins);
    }
    // No known cause was recognised: Qt's own fatal text is shown.
    return u"The widgets could not be started on the platform named by %1: %2"_s.arg(
        platformSource(), fatal.trimmed());
}
