// SPDX-License-Identifier: MIT
#include "CallStack.h"

#include <QtGlobal>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define BRISQUEL_HAVE_BACKTRACE 1
#elif defined(Q_OS_WIN)
#include <qt_windows.h>
#endif

namespace CallStack {

std::vector<void *> capture(int skip)
{
#ifdef BRISQUEL_HAVE_BACKTRACE
    // The frames skipped below also take up these 64 places; a deeper stack loses its outermost
    // callers.
    void *frames[64];
    const int depth = backtrace(frames, int(std::size(frames)));
    // The clamp keeps the range valid: depth 5 and skip 9 give first 5, an empty result.
    const int first = qMin(depth, skip + 1); // +1 leaves out capture() itself
    return std::vector<void *>(frames + first, frames + depth);
#elif defined(Q_OS_WIN)
    void *frames[62]; // what CaptureStackBackTrace takes before Windows Server 2003
    // The call drops the skipped frames itself, so frames already starts at the first one wanted.
    const USHORT depth
        = CaptureStackBackTrace(ULONG(skip + 1), ULONG(std::size(frames)), frames, nullptr);
    return std::vector<void *>(frames, frames + depth);
#else
    Q_UNUSED(skip);
    return {};
#endif
}

} // namespace CallStack
