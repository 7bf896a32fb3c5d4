// SPDX-License-Identifier: MIT
#include "TApplication.h"

#include "ApplicationIcon.h"
#include "CallStack.h"
#include "DisplayConnection.h"
#include "ErrorReport.h"
#include "Exception.h"
#include "QtTranslations.h"
#include "StartupWatch.h"

#include <QApplication>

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

// A fatal message from Qt after start-up ends the program with the same report, not abort().
QtMessageHandler defaultHandler = nullptr;

void reportFatalMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        defaultHandler(type, context, text);
        return;
    }
    const QString className = Application.Running() ? u"EFatalError"_s : u"EStartupError"_s;
    ErrorReport::reportAndExit(ErrorReport::format(
        className, u"Qt stopped the program: "_s + text.trimmed(), CallStack::capture()));
}

} // namespace

TApplication Application;

TApplication::TApplication()
{
    ErrorReport::installUnhandledErrorHandler();
    defaultHandler = qInstallMessageHandler(reportFatalMessages);
}

TApplication::~TApplication()
{
    m_forms.clear();
}

void TApplication::Initialize(int &argc, char **argv)
{
    if (QCoreApplication::instance())
        return;
    {
        const StartupWatch watch(argc, argv);
        m_widgets = std::make_unique<GuardedApplication>(argc, argv);
    }
    installQtTranslations();
    QApplication::setWindowIcon(applicationIcon());
    // Qt cannot take its widgets down once static destruction has begun; a program that returns
    // from main() without Run() has them taken down just before.
    std::atexit(finishAtExit);
}

// exit() runs this before static destruction: after main() returns without Run(), and when
// something calls exit() from inside the event loop. Qt's platform layer does that when the
// display goes away; the windows can then no longer be taken down through the platform, so the
// process ends at once with a report instead.
void TApplication::finishAtExit()
{
    if (DisplayConnection::lost()) {
        const QString display = DisplayConnection::name();
        ErrorReport::reportWithoutBoxAndExit(ErrorReport::format(
            u"EDisplayLost"_s,
            u"The connection to the display %1 was lost: the X server ended, or it closed the "
            "connection to this program. The window could not stay open."_s.arg(
                display.isEmpty() ? u"?"_s : display),
            CallStack::capture()));
    }
    if (Application.m_running) {
        ErrorReport::reportAndExit(ErrorReport::format(
            u"EFatalError"_s,
            u"The program was ended from inside its event loop (exit() was called) while its "
            "window was open."_s,
            CallStack::capture()));
    }
    Application.finish();
}

void TApplication::finish()
{
    m_running = false;
    m_mainForm = nullptr;
    m_forms.clear();
    m_widgets.reset();
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    if (!m_mainForm) {
        m_mainForm = form.get();
        m_mainForm->winId();
    }
    m_forms.push_back(std::move(form));
    // exit() runs its handlers and the destructors of static data in the reverse order of their
    // registration, and building a window brings more of Qt's static data into use: registered
    // again after it, the teardown still runs while that data exists (it runs once).
    std::atexit(finishAtExit);
}

void TApplication::Run()
{
    if (!m_mainForm)
        return;
    QObject::connect(m_mainForm, &TForm::Closed, qApp, &QCoreApplication::quit);
    m_mainForm->show();
    m_running = true;
    QApplication::exec();
    finish();
}
