// SPDX-License-Identifier: MIT
#pragma once

/*!
    A thread whose stack overflows has no stack left to run a fault handler on: the system cannot
    call it, and ends the process with SIGSEGV and no report. Every thread is given a stack of its
    own for the handler (sigaltstack) as it starts, whoever starts it: the program, Qt (its xcb
    thread, its thread pools), glib (its D-Bus and main-context threads), the C++ library. None of
    them has a hook on the start of a thread but the C library's pthread_create() itself, which
    this one small part of the toolkit puts itself in front of: it starts the thread as the C
    library does, and the thread then takes its handler stack and notes where its own stack lies.

    Only on Linux with glibc, and not under a sanitizer, which intercepts pthread_create() itself
    and gives every thread a handler stack of its own. Elsewhere no thread gets one, and none is
    known to overflow.
*/
namespace HandlerStacks {

//! Notes where the calling thread's stack lies, for isStackOverflow(). Every thread started
//! through pthread_create() does so as it starts; the main thread calls this itself.
void noteThisThreadsStack();

//! Whether \a address, where a memory access fault was, lies in the guard below the calling
//! thread's stack or just under it, where a stack that overflows faults. Async-signal-safe.
bool isStackOverflow(const void *address);

} // namespace HandlerStacks
