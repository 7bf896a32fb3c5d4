// SPDX-License-Identifier: MIT
// Loads the window description embedded in this tool into a TForm1, as the program does when it
// starts. A control, a class, a handler or a stored value that does not match ends it with the
// program's own report and exit status 217, which stops the build.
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
