// SPDX-License-Identifier: MIT
// bench_uic_twin: brisquel with its window compiled in. The same entry, application, window class
// and handlers as the program; the one difference is that the window is built by the code uic
// generates from Brisquel_Unit.ui (see UicForm1.cpp) instead of by reading the description.
// This file's TFormLoader::load takes the place of the description loader's, which is not built
// into the twin, nor the builder it runs (see bench/CMakeLists.txt). Benchmark only.

#include "Brisquel_Unit.h"
#include "TApplication.h"
#include "TFormLoader.h"
#include "UicForm1.h"

bool TFormLoader::load(TForm &form)
{
    auto *window = qobject_cast<TForm1 *>(&form);
    if (!window)
        return false;
    setupFromUic(*window);
    return true;
}

void ProgramMain()
{
    RequireDerivedFormResource = true;
    Application.Initialize();
    Application.CreateForm(Form1);
    Application.Run();
}
