// SPDX-License-Identifier: MIT
// A program on the toolkit that ends in the way its argument names, for tst_applicationexit.
#include "TApplication.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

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
