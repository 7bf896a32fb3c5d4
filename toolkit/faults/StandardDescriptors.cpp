// SPDX-License-Identifier: MIT
#include "StandardDescriptors.h"

#if defined(__unix__)
#define BRISQUEL_HAVE_POSIX_DESCRIPTORS 1
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace StandardDescriptors {

void openTheClosedOnes()
{
#ifdef BRISQUEL_HAVE_POSIX_DESCRIPTORS
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest number free, which is this one: those below it are open.
        const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor)
            close(opened);
    }
#endif
}

} // namespace StandardDescriptors
