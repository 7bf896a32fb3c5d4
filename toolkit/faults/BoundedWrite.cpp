// SPDX-License-Identifier: MIT
#include "BoundedWrite.h"

#if defined(__unix__)
#define BRISQUEL_HAVE_POLL 1
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <poll.h>
#include <unistd.h>
#else
#include <cstdio>
#endif

namespace BoundedWrite {

#ifdef BRISQUEL_HAVE_POLL

namespace {

constexpr long boundMs = 3000;

// Set once standard error took nothing within the bound: a report's later writes are dropped at
// once, so that the whole report waits no longer than one write. Lock-free, for signal handlers.
std::atomic<bool> stuck = false;
static_assert(std::atomic<bool>::is_always_lock_free);

long millisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace

void toStandardError(const char *text, std::size_t size)
{
    const long deadline = millisecondsNow() + boundMs;
    while (size > 0 && !stuck.load()) {
        const long left = deadline - millisecondsNow();
        if (left <= 0) {
            stuck.store(true);
            return;
        }
        // A pipe that says it is writable takes PIPE_BUF bytes without blocking.
        pollfd standardError{STDERR_FILENO, POLLOUT, 0};
        const int ready = poll(&standardError, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            stuck.store(true);
        if (ready <= 0 || !(standardError.revents & POLLOUT))
            return;
        const std::size_t chunk = size < PIPE_BUF ? size : PIPE_BUF;
        const ssize_t written = write(STDERR_FILENO, text, chunk);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= std::size_t(written);
    }
}

#else

void toStandardError(const char *text, std::size_t size)
{
    std::fwrite(text, 1, size, stderr);
    std::fflush(stderr);
}

#endif

} // namespace BoundedWrite
