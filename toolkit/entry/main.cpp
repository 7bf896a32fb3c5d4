// SPDX-License-Identifier: MIT
// The toolkit's main(): the application object exists before the program's entry runs, and its
// windows and widgets are taken down when the entry returns, before static destruction begins.
// The program ends with what its event loop returned: 0 once its window was closed.
#include "StandardDescriptors.h"
#include "TApplication.h"

int main(int argc, char *argv[])
{
    StandardDescriptors::openTheClosedOnes();
    {
        const TApplication::Lifetime lifetime(argc, argv);
        ProgramMain();
    }
    return Application.ExitCode();
}
