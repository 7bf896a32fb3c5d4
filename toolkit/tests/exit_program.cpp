// SPDX-License-Identifier: MIT
// A program on the toolkit that ends in the way its argument names, for tst_applicationexit.
#include "TApplication.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdlib>

using namespace Qt::StringLiterals;

class TExitForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

TExitForm *ExitForm = nullptr;

void ProgramMain()
{
    Application.Initialize();
    const QString how = QCoreApplication::arguments().value(1);
    Application.CreateForm(ExitForm);
    if (how == u"return-before-run"_s)
        return;
    // Start-up that cannot finish: a wait that never returns, a fault, a thread Qt cannot start.
    if (how == u"wait-for-ever-at-start-up"_s)
        QSemaphore().acquire();
    else if (how == u"fault-at-start-up"_s)
        std::raise(SIGSEGV);
    else if (how == u"no-thread-at-start-up"_s)
        qWarning("QThread::start: Thread creation error (Resource temporarily unavailable)");
    if (how == u"window-closed"_s)
        QTimer::singleShot(0, ExitForm, &QWidget::close);
    else if (how == u"exit-inside-loop"_s)
        QTimer::singleShot(0, ExitForm, [] { std::exit(3); });
    else if (how == u"exit-from-another-thread"_s) {
        QThread *thread = QThread::create([] { std::exit(3); });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        QTimer::singleShot(0, thread, [thread] { thread->start(); });
    }
    Application.Run();
}

#include "exit_program.moc"
