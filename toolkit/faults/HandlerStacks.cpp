// SPDX-License-Identifier: MIT
#include "HandlerStacks.h"

#include <cstddef> // and with it, the C library's own macros (__GLIBC__)

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRISQUEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
    || __has_feature(memory_sanitizer)
#define BRISQUEL_SANITIZED 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(BRISQUEL_SANITIZED)
#define BRISQUEL_HAVE_HANDLER_STACKS 1
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <dlfcn.h>
#include <memory>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace HandlerStacks {

#ifdef BRISQUEL_HAVE_HANDLER_STACKS

namespace {

// Enough for the fault handler, which unwinds the stack (backtrace()) and writes its report.
constexpr size_t handlerStackSize = 64 * 1024;

// A stack that overflows faults in its guard, or, where a frame is larger than the guard, below
// it: within this much of it, the fault is taken for an overflow.
constexpr std::uintptr_t largestFrame = 64 * 1024;

// The calling thread's stack: its lowest address and the size of the guard below it. Plain
// values of the thread's own, read by its signal handler.
thread_local std::uintptr_t stackStart = 0;
thread_local std::uintptr_t guardSize = 0;

// The handler stack a thread took, given back when the thread ends.
struct ThreadsHandlerStack
{
    void *memory = nullptr;

    ~ThreadsHandlerStack()
    {
        if (!memory)
            return;
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        sigaltstack(&none, nullptr);
        munmap(memory, handlerStackSize);
    }
};
thread_local ThreadsHandlerStack threadsHandlerStack;

// A thread that has a handler stack already (one of a sanitizer's) keeps it. Without memory for
// one, the thread runs as it would without this.
void takeAHandlerStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    void *memory = mmap(nullptr,
                        handlerStackSize,
                        PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                        -1,
                        0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = handlerStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, handlerStackSize);
        return;
    }
    threadsHandlerStack.memory = memory;
}

using ThreadRoutine = void *(*)(void *);

struct ThreadStart
{
    ThreadRoutine routine;
    void *argument;
};

void *startWithAHandlerStack(void *start)
{
    const std::unique_ptr<ThreadStart> started(static_cast<ThreadStart *>(start));
    const ThreadStart what = *started;
    noteThisThreadsStack();
    takeAHandlerStack();
    return what.routine(what.argument);
}

using CreateThread = int (*)(pthread_t *, const pthread_attr_t *, ThreadRoutine, void *);

// The C library's own pthread_create(), the next definition after this one.
CreateThread createThread()
{
    static const auto create = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    return create;
}

} // namespace

void noteThisThreadsStack()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void *start = nullptr;
    size_t size = 0;
    size_t guard = 0;
    if (pthread_attr_getstack(&attributes, &start, &size) == 0
        && pthread_attr_getguardsize(&attributes, &guard) == 0) {
        stackStart = reinterpret_cast<std::uintptr_t>(start);
        guardSize = guard;
    }
    pthread_attr_destroy(&attributes);
}

bool isStackOverflow(const void *address)
{
    const auto fault = reinterpret_cast<std::uintptr_t>(address);
    return stackStart != 0 && fault < stackStart && stackStart - fault <= guardSize + largestFrame;
}

#else

void noteThisThreadsStack() {}

bool isStackOverflow(const void *)
{
    return false;
}

#endif

} // namespace HandlerStacks

#ifdef BRISQUEL_HAVE_HANDLER_STACKS

// Every library's calls to pthread_create() come here, the executable's definitions coming first
// (the toolkit's CMake target exports this one from every executable that links it). Each thread
// starts in startWithAHandlerStack(), which then runs the thread's routine as the C library would.
extern "C" int pthread_create(pthread_t *thread,
                              const pthread_attr_t *attributes,
                              HandlerStacks::ThreadRoutine routine,
                              void *argument)
{
    const HandlerStacks::CreateThread create = HandlerStacks::createThread();
    if (!create)
        return EAGAIN;
    auto start = std::make_unique<HandlerStacks::ThreadStart>(
        HandlerStacks::ThreadStart{routine, argument});
    const int created
        = create(thread, attributes, HandlerStacks::startWithAHandlerStack, start.get());
    if (created == 0)
        start.release();
    return created;
}

#endif
