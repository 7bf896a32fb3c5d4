// SPDX-License-Identifier: MIT
#include "TApplication.h"

#include "ApplicationIcon.h"
#include "CallStack.h"
#include "DisplayConnection.h"
#include "ErrorReport.h"
#include "Exception.h"
#include "FatalSignals.h"
#include "LoggingFilter.h"
#include "MessageInterception.h"
#include "PlatformChoice.h"
#include "QtTranslations.h"
#include "StartupMessages.h"
#include "WindowPainting.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Errors that escape an event handler end up here instead of unwinding through Qt's loop.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ErrorReport::reportHandled(std::current_exception());
            return false;
        }
    }
};

// Qt's own handling of its messages, which the toolkit's comes before.
QtMessageHandler qtMessageHandler = nullptr;

// Start-up lasts until the main window has been painted for the first time.
QString failureClassName()
{
    const bool started = Application.Running() && !FatalSignals::startingUp();
    return started ? u"EFatalError"_s : u"EStartupError"_s;
}

// A fatal message from Qt ends the program with the same report as any error, not abort().
void handleUnintercepted(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        qtMessageHandler(type, context, text);
        return;
    }
    ErrorReport::reportAndExit(ErrorReport::format(
        failureClassName(), u"Qt stopped the program: "_s + text.trimmed(), CallStack::capture()));
}

// Qt's platform layer ends the process with exit() when the connection to the display fails, on
// the thread that found it: the windows cannot be taken down without their display, nor static
// data be destroyed while the loop may still run. The connection says why it failed.
void endOnDisplayFailure()
{
    const DisplayConnection::Failure failure = DisplayConnection::failure();
    if (failure == DisplayConnection::Failure::Working)
        return;
    QString display = DisplayConnection::name();
    if (display.isEmpty())
        display = u"?"_s;
    QString className;
    QString message;
    switch (failure) {
    case DisplayConnection::Failure::Other:
        className = u"EDisplayError"_s;
        message = u"The connection to the display %1 failed (the X library, xcb, says %2). The "
                  "window could not stay open."_s.arg(display, DisplayConnection::failureReason());
        break;
    default:
        className = u"EDisplayLost"_s;
        message = u"The connection to the display %1 was lost: the X server ended, or it closed "
                  "the connection to this program. The window could not stay open."_s.arg(display);
        break;
    }
    ErrorReport::reportWithoutBoxAndExit(
        ErrorReport::format(className, message, CallStack::capture()));
}

// Every message of Qt's comes here first, from any thread, whatever intercepts it then.
void routeQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    ErrorReport::endOnThreadCreationFailure(failureClassName(), text);
    MessageInterception::intercept(type, context, text);
}

/*
    Registered with std::atexit() once the widgets exist: exit() called while the event loop runs
    would take static data down under the loop, and the windows could not be taken down after
    it. The process ends with a report and no box (a box would run a loop inside exit()): of the
    failed connection to the display when Qt ended the program for it, else of the exit() inside
    the loop.

    Handlers run in the reverse order of their registration, and static data is destroyed in
    that order too: Qt's static data first used after this was registered (much of it at the first
    paint) is gone when this runs. On the main thread nothing uses it any more; exit() on another
    thread destroys it while the loop may still use it, which nothing here can prevent.
*/
void endOnExit()
{
    endOnDisplayFailure();
    if (!Application.Running())
        return;
    ErrorReport::reportWithoutBoxAndExit(ErrorReport::format(
        u"EFatalError"_s,
        u"The program was ended from inside its event loop (exit() was called) while its "
        "window was open."_s,
        CallStack::capture()));
}

#ifdef SIGPIPE
// Does nothing: the write that raised it fails with EPIPE.
extern "C" void passOverSigpipe(int) {}
#endif

} // namespace

TApplication Application;

TApplication::TApplication()
{
    ErrorReport::installUnhandledErrorHandler();
    qtMessageHandler = qInstallMessageHandler(routeQtMessage);
    MessageInterception::setRouter(routeQtMessage, handleUnintercepted);
    HandlerErrors::install(this);
}

void TApplication::handle(std::exception_ptr error)
{
    ErrorReport::reportHandled(error);
}

// Static destruction has begun: the program called exit() outside the loop while its windows
// were still there. Qt's own static data may be gone already, so the windows and the widgets can
// no longer be taken down; they are left to the end of the process.
TApplication::~TApplication()
{
    HandlerErrors::install(nullptr);
    for (std::unique_ptr<TForm> &form : m_forms)
        static_cast<void>(form.release());
    static_cast<void>(m_widgets.release());
}

TApplication::Lifetime::Lifetime(int &argc, char **argv)
{
    Application.m_argc = &argc;
    Application.m_argv = argv;
}

TApplication::Lifetime::~Lifetime()
{
    Application.finish();
}

void TApplication::Initialize()
{
    if (QCoreApplication::instance())
        return;
#ifdef SIGPIPE
    // A write to an X server that has closed the connection raises SIGPIPE, which would end the
    // program without a word; caught, the write fails, and the lost display is reported. Caught,
    // not ignored: a program that this one starts would inherit the signal ignored, and a handler
    // is reset to the default by exec().
    std::signal(SIGPIPE, passOverSigpipe);
#endif
    FatalSignals::arm(u"starting the widgets (Qt's platform plugin and the display)"_s);
    LoggingFilter::install();
    // A program with a main() of its own has given no command line: Qt then reads none.
    static int noArgumentCount = 0;
    static char *noArguments[] = {nullptr};
    int &argc = m_argc ? *m_argc : noArgumentCount;
    char **argv = m_argc ? m_argv : noArguments;
    PlatformChoice::apply(argc, argv);
    DisplayConnection::watchFromTheStart([] { endOnDisplayFailure(); });
    {
        const StartupMessages explained(argc, argv);
        m_widgets = std::make_unique<GuardedApplication>(argc, argv);
    }
    DisplayConnection::remember();
    if (!DisplayConnection::watchFromAThread([] { endOnDisplayFailure(); }))
        ErrorReport::reportWithoutBoxAndExit(ErrorReport::format(
            u"EStartupError"_s,
            u"The program could not start a thread it needs (the watch of its connection to the "
            "display), and cannot go on without it: there is too little memory, or too many "
            "threads run."_s,
            CallStack::capture()));
    WindowPainting::endWhenAWindowCannotBePainted();
    installQtTranslations();
    QApplication::setWindowIcon(applicationIcon());
    static const bool registered = std::atexit(endOnExit) == 0;
    Q_UNUSED(registered);
}

void TApplication::finish()
{
    FatalSignals::disarm();
    m_running = false;
    m_mainForm = nullptr;
    m_forms.clear();
    DisplayConnection::forget();
    m_widgets.reset();
}

void TApplication::beginForm(const QMetaObject &formClass)
{
    FatalSignals::setStep(u"building the window %1 from its description"_s.arg(
        QLatin1StringView(formClass.className())));
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    if (!m_mainForm) {
        m_mainForm = form.get();
        m_mainForm->winId();
    }
    m_forms.push_back(std::move(form));
    FatalSignals::setStep(u"running the program's start-up code"_s);
}

int TApplication::Run()
{
    if (!m_mainForm)
        return m_exitCode;
    QObject::connect(m_mainForm, &TForm::Closed, qApp, &QCoreApplication::quit);
    DisplayConnection::watchNativeWindow(*m_mainForm, [this] { endOnWindowLost(); });
    FatalSignals::setStep(u"showing the window %1 and painting it for the first time"_s.arg(
        QLatin1StringView(m_mainForm->metaObject()->className())));
    FatalSignals::endStartupAfterFirstPaint(*m_mainForm);
    m_mainForm->show();
    m_running = true;
    m_exitCode = QApplication::exec();
    // A platform layer that ends the loop, not the process, when its display fails.
    endOnDisplayFailure();
    finish();
    return m_exitCode;
}

// Qt goes on with a window that is no longer there: the program would run on with nothing to
// show and no way for its user to end it.
void TApplication::endOnWindowLost()
{
    const QString display = DisplayConnection::name();
    ErrorReport::reportAndExit(ErrorReport::format(
        u"EWindowLost"_s,
        u"The window %1 was destroyed from outside the program (by another program on the "
        "display %2). The program cannot go on without its window."_s.arg(
            m_mainForm ? m_mainForm->windowTitle() : QString(),
            display.isEmpty() ? u"?"_s : display),
        CallStack::capture()));
}
