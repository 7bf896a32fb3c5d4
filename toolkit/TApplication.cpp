// SPDX-License-Identifier: MIT
#include "TApplication.h"

#include "ApplicationIcon.h"
#include "ErrorReport.h"
#include "QtTranslations.h"

#include <QApplication>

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

} // namespace

TApplication Application;

TApplication::TApplication()
{
    ErrorReport::installUnhandledErrorHandler();
}

TApplication::~TApplication()
{
    m_forms.clear();
}

void TApplication::Initialize(int &argc, char **argv)
{
    if (QCoreApplication::instance())
        return;
    m_widgets = std::make_unique<GuardedApplication>(argc, argv);
    installQtTranslations();
    QApplication::setWindowIcon(applicationIcon());
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    if (!m_mainForm) {
        m_mainForm = form.get();
        m_mainForm->winId();
    }
    m_forms.push_back(std::move(form));
}

void TApplication::Run()
{
    if (!m_mainForm)
        return;
    QObject::connect(m_mainForm, &TForm::Closed, qApp, &QCoreApplication::quit);
    m_mainForm->show();
    m_running = true;
    QApplication::exec();
    m_running = false;
    // Windows go before the widgets they were made with.
    m_mainForm = nullptr;
    m_forms.clear();
    m_widgets.reset();
}
