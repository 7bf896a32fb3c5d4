// SPDX-License-Identifier: MIT
#include "Brisquel_Unit.h"
#include "TApplication.h"

// Sets the resource flag before CreateForm builds Form1, then enters Run.
void ProgramMain()
{
    RequireDerivedFormResource = true;
    Application.Initialize();
    Application.CreateForm(Form1);
    Application.Run();
}
