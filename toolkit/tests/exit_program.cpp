// SPDX-License-Identifier: MIT
// A program on the toolkit that ends in the way its argument names, for tst_applicationexit.
#include "TApplication.h"

#include <QTimer>

#include <cstdlib>
#include <cstring>

class TExitForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

TExitForm *ExitForm = nullptr;

int main(int argc, char *argv[])
{
    const char *how = argc > 1 ? argv[1] : "";
    Application.Initialize(argc, argv);
    Application.CreateForm(ExitForm);
    if (std::strcmp(how, "return-before-run") == 0)
        return 0;
    if (std::strcmp(how, "window-closed") == 0)
        QTimer::singleShot(0, ExitForm, &QWidget::close);
    else if (std::strcmp(how, "exit-inside-loop") == 0)
        QTimer::singleShot(0, ExitForm, [] { std::exit(3); });
    Application.Run();
    return 0;
}

#include "exit_program.moc"
