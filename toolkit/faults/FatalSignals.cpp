// SPDX-License-Identifier: MIT
#include "FatalSignals.h"

#include "BoundedWrite.h"
#include "ErrorReport.h"
#include "HandlerStacks.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#if __has_include(<execinfo.h>) && defined(Q_OS_LINUX)
#define BRISQUEL_HAVE_FATAL_SIGNALS 1
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <iterator>
#include <pthread.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace FatalSignals {

#ifdef BRISQUEL_HAVE_FATAL_SIGNALS

namespace {

// The step start-up is in, written beforehand by the main thread, read by a fault handler on any
// thread. The sequence number is odd while the text is being rewritten: a handler copies the
// text, and takes the copy when the number was even and the same before and after (a sequence
// lock). Each character is an atomic, lock-free and so readable in a signal handler: a copy made
// while the text is rewritten is no data race, only a copy to be made again.
struct PreparedStep
{
    std::atomic<char> text[512]{};
    std::atomic<size_t> size = 0;
    std::atomic<unsigned> sequence = 0;
};
PreparedStep preparedStep;
static_assert(std::atomic<char>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free
              && std::atomic<unsigned>::is_always_lock_free);

// A handler that interrupted the main thread in the middle of prepare() would wait for ever for
// an even number: it stops trying after this many copies, and names no step.
constexpr int stepCopyAttempts = 1 << 16;

// The faults the program ends on with a report, and what was there before. An abort counts among
// them: short of memory, a failed allocation ends in abort() before anything could be written.
// The report names the signal and the step; the cause is not known to the handler.
constexpr int faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction previousFaultActions[std::size(faults)]{};
bool faultsHandled[std::size(faults)]{};

// A stack overflow leaves no stack to run a handler on: the handler has a stack of its own, here
// on the main thread, and on every other thread one that HandlerStacks gives it as it starts.
alignas(16) char handlerStack[64 * 1024];
stack_t previousHandlerStack{};
bool handlerStackSet = false;

std::atomic<bool> armed = false;
// Set once the main window has been painted for the first time.
std::atomic<bool> started = false;

// The handler below calls only write(), poll(), clock_gettime(), getpid() and _exit(), which are
// async-signal-safe, and
// backtrace(), which is not listed as such: glibc's loads its unwinder, allocating, on first use
// only, and arm() makes that first use. The risk left is a fault inside the unwinder itself,
// which then ends the process with the signal's own default action.
void writeAll(const char *text, size_t size)
{
    BoundedWrite::toStandardError(text, size);
}

void writeText(const char *text)
{
    writeAll(text, std::strlen(text));
}

// "$" and the address in sixteen upper-case hexadecimal digits, as ErrorReport writes them.
void writeAddress(const void *address)
{
    char text[1 + 2 * sizeof(void *)];
    text[0] = '$';
    auto value = reinterpret_cast<quintptr>(address);
    for (size_t i = sizeof(text) - 1; i > 0; --i) {
        text[i] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    }
    writeAll(text, sizeof(text));
}

// Copies the step into \a copy; returns its size, or -1 when no whole text could be copied.
ssize_t copyStep(char (&copy)[sizeof(PreparedStep::text)])
{
    for (int attempt = 0; attempt < stepCopyAttempts; ++attempt) {
        const unsigned before = preparedStep.sequence.load(std::memory_order_acquire);
        if (before % 2 != 0)
            continue;
        const size_t size = preparedStep.size.load(std::memory_order_relaxed);
        for (size_t i = 0; i < size; ++i)
            copy[i] = preparedStep.text[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (preparedStep.sequence.load(std::memory_order_relaxed) == before)
            return ssize_t(size);
    }
    return -1;
}

// "process <id>", the process that sent a signal.
void writeProcess(pid_t process)
{
    char digits[24];
    size_t size = 0;
    auto value = static_cast<unsigned long long>(process);
    do {
        digits[sizeof(digits) - 1 - size++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && size < sizeof(digits));
    writeText("process ");
    writeAll(digits + sizeof(digits) - size, size);
}

// The report, as ErrorReport writes one, on what the program did: its class, and a message that
// names the fault \a fault (or the signal \a signalName and the process \a sender that sent it,
// when \a sender is not 0) and the step, or the open window; the stack is the frames under the
// signal handler's own.
[[noreturn]] void reportAndExit(const char *fault, const char *signalName, pid_t sender)
{
    void *frames[64];
    const int depth = backtrace(frames, 64);
    const int first = depth > 2 ? 2 : depth;
    writeText("An unhandled exception occurred at ");
    writeAddress(first < depth ? frames[first] : nullptr);
    const auto writeWhat = [&] {
        if (sender == 0) {
            writeText(fault);
            return;
        }
        writeText("was ended by the signal ");
        writeText(signalName);
        writeText(", which another program sent (");
        writeProcess(sender);
        writeText(")");
    };
    if (started) {
        writeText(":\nEFatalError : The program ");
        writeWhat();
        writeText(" while its window was open");
    } else {
        writeText(":\nEStartupError : Start-up ");
        writeWhat();
        char step[sizeof(PreparedStep::text)];
        const ssize_t stepSize = copyStep(step);
        if (stepSize >= 0) {
            writeText(" while ");
            writeAll(step, size_t(stepSize));
        }
    }
    writeText(".\n");
    for (int i = first; i < depth; ++i) {
        writeText("  ");
        writeAddress(frames[i]);
        writeText("\n");
    }
    _exit(ErrorReport::UnhandledErrorExitCode);
}

// The thread that makes the report, once one does: threads short of memory may fail at one
// moment, and the first to come makes the one report while the others wait for the end.
std::atomic<pid_t> reportingThread = 0;
static_assert(std::atomic<pid_t>::is_always_lock_free);

// A fault inside the report itself ends the process as the signal does by default.
[[noreturn]] void endAsTheSignalDoes(int signal)
{
    struct sigaction byDefault
    {
    };
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// A signal that another process sent (kill, with a code of the user's) is no fault of the
// program's: the report says who sent it. One the program raised itself (abort()) is its own.
pid_t senderOf(const siginfo_t *info)
{
    if (!info || info->si_code > 0 || info->si_pid == getpid())
        return 0;
    return info->si_pid;
}

void onFault(int signal, siginfo_t *info, void *)
{
    const pid_t self = gettid();
    pid_t reporting = 0;
    if (!reportingThread.compare_exchange_strong(reporting, self)) {
        if (reporting == self)
            endAsTheSignalDoes(signal);
        for (;;)
            pause();
    }
    const pid_t sender = senderOf(info);
    switch (signal) {
    case SIGSEGV:
        // Told as an overflow only where the fault is known to be one, at the stack's end.
        // Only a fault of the processor's (si_code > 0) has its address in si_addr.
        if (sender == 0 && info && info->si_code > 0
            && HandlerStacks::isStackOverflow(info->si_addr))
            reportAndExit("failed with a stack overflow (SIGSEGV)", "SIGSEGV", sender);
        reportAndExit("failed with a memory access fault (SIGSEGV)", "SIGSEGV", sender);
    case SIGBUS:
        reportAndExit("failed with a bus error (SIGBUS)", "SIGBUS", sender);
    case SIGILL:
        reportAndExit("failed with an illegal instruction (SIGILL)", "SIGILL", sender);
    case SIGABRT:
        reportAndExit("was aborted (SIGABRT)", "SIGABRT", sender);
    default:
        reportAndExit("failed with an arithmetic fault (SIGFPE)", "SIGFPE", sender);
    }
}

bool isOurs(const struct sigaction &action)
{
    return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == onFault;
}

// A fault handler of the process's own, a sanitizer's, keeps its place and reports the fault.
void handleFaults()
{
    // A stack that is there already (a sanitizer's) serves as well.
    stack_t current{};
    const bool haveStack = sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
    if (!haveStack) {
        stack_t stack{};
        stack.ss_sp = handlerStack;
        stack.ss_size = sizeof(handlerStack);
        handlerStackSet = sigaltstack(&stack, &previousHandlerStack) == 0;
    }

    struct sigaction action
    {
    };
    action.sa_sigaction = onFault;
    // Not reset once it runs: a fault on another thread at the same moment must find it still
    // there (onFault() lets one thread report).
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(faults); ++i) {
        struct sigaction current
        {
        };
        sigaction(faults[i], nullptr, &current);
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO))
            continue;
        faultsHandled[i] = sigaction(faults[i], &action, &previousFaultActions[i]) == 0;
    }
}

// A handler installed by someone else since arm() stays: only our own is replaced.
void restoreFaults()
{
    for (size_t i = 0; i < std::size(faults); ++i) {
        struct sigaction current
        {
        };
        if (faultsHandled[i] && sigaction(faults[i], nullptr, &current) == 0 && isOurs(current))
            sigaction(faults[i], &previousFaultActions[i], nullptr);
        faultsHandled[i] = false;
    }
    if (handlerStackSet) {
        // The stack may only be changed while no handler runs on it, which is so here.
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == handlerStack)
            sigaltstack(&previousHandlerStack, nullptr);
        handlerStackSet = false;
    }
}

// Only the main thread prepares steps.
void prepare(const QString &step)
{
    const QByteArray text = step.toLocal8Bit();
    const size_t size = std::min(size_t(text.size()), std::size(preparedStep.text));
    const unsigned sequence = preparedStep.sequence.load(std::memory_order_relaxed);
    preparedStep.sequence.store(sequence + 1, std::memory_order_relaxed);
    // The odd number is seen before any character changes.
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t i = 0; i < size; ++i)
        preparedStep.text[i].store(text[qsizetype(i)], std::memory_order_relaxed);
    preparedStep.size.store(size, std::memory_order_relaxed);
    preparedStep.sequence.store(sequence + 2, std::memory_order_release);
}

// The window's own paint comes first; its controls and the copy to the screen follow before the
// loop takes the next event, the call queued here.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(QWidget &window)
        : QObject(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    started = true;
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

QPointer<FirstPaintWatch> firstPaintWatch;

} // namespace

void arm(const QString &step)
{
    if (armed)
        return;
    prepare(step);
    // backtrace() loads its unwinder on first use, which allocates: never first in a signal.
    void *frame = nullptr;
    backtrace(&frame, 1);
    HandlerStacks::noteThisThreadsStack();
    handleFaults();
    armed = true;
}

void setStep(const QString &step)
{
    if (armed)
        prepare(step);
}

void endStartupAfterFirstPaint(QWidget &window)
{
    if (armed && !started && !firstPaintWatch)
        firstPaintWatch = new FirstPaintWatch(window);
}

void disarm()
{
    if (!armed.exchange(false))
        return;
    restoreFaults();
    started = false;
    if (firstPaintWatch)
        firstPaintWatch->deleteLater();
}

bool startingUp()
{
    return armed && !started;
}

#else

bool startingUp()
{
    return false;
}

void arm(const QString &) {}

void setStep(const QString &) {}

void endStartupAfterFirstPaint(QWidget &) {}

void disarm() {}

#endif

} // namespace FatalSignals
