// SPDX-License-Identifier: MIT
#include "Brisquel_Unit.h"
#include "TApplication.h"

int main(int argc, char *argv[])
{
    RequireDerivedFormResource = true;
    Application.Initialize(argc, argv);
    Application.CreateForm(Form1);
    Application.Run();
    return 0;
}
