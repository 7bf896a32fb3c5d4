// SPDX-License-Identifier: MIT
// Loads the window description embedded in this tool into a TForm1 through the program's own
// start-up, as the program does when it starts. A control, a class, a handler or a stored value
// that does not match ends it with the program's own report and exit status 217: the run-time
// report of a faulty description, which tests/robustness checks. The build's own check, whose
// messages an editor reads, is check.cpp.
#include "Brisquel_Unit.h"
#include "TApplication.h"

void ProgramMain()
{
    // The window is never shown: no display is needed to check it. Qt for Windows, built into the
    // tool, brings the minimal platform for that.
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "minimal");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    RequireDerivedFormResource = true;
    Application.Initialize();
    Application.CreateForm(Form1);
}
