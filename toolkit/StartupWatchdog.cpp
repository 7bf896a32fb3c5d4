// SPDX-License-Identifier: MIT
#include "StartupWatchdog.h"

#include "ErrorReport.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#if __has_include(<execinfo.h>) && __has_include(<time.h>) && defined(Q_OS_LINUX)
#define BRISQUEL_HAVE_STARTUP_WATCHDOG 1
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <iterator>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace StartupWatchdog {

#ifdef BRISQUEL_HAVE_STARTUP_WATCHDOG

namespace {

// A second of the main thread's life is a stalled one when it used less processor time than this
// and did not wait for events in the loop; a start-up stalled for this many seconds in a row has
// stopped for good. A start-up that works, even under valgrind or on a busy machine, uses far more.
constexpr time_t tickSeconds = 1;
constexpr long long busyNanoseconds = 1'000'000;
constexpr int stalledTicksToEnd = 5;

// The step start-up is in, written beforehand, in two buffers so that a signal never reads one
// half rewritten: the handlers may only write and end, not allocate or format.
struct PreparedStep
{
    char text[512];
    size_t size = 0;
};
PreparedStep steps[2];
volatile std::sig_atomic_t currentStep = 0;

// The faults start-up ends on with a report, and what was there before. An abort counts among
// them: short of memory, a failed allocation ends in abort() before anything could be written.
constexpr int faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction previousFaultActions[std::size(faults)]{};
bool faultsHandled[std::size(faults)]{};

volatile std::sig_atomic_t waitingForEvents = 0;
volatile std::sig_atomic_t stalledTicks = 0;
long long lastBusy = 0; // the main thread's processor time at the last tick, in nanoseconds

volatile std::sig_atomic_t armed = 0;
timer_t timer{};
bool timerMade = false;

long long threadProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void writeAll(const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(STDERR_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= size_t(written);
    }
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

// The report, as ErrorReport writes one, on what start-up did: its class and message are
// \a before, the step, and \a after; the stack is the frames under the signal handler's own.
[[noreturn]] void reportAndExit(const char *before, const char *after)
{
    void *frames[64];
    const int depth = backtrace(frames, 64);
    const int first = depth > 2 ? 2 : depth;
    writeText("An unhandled exception occurred at ");
    writeAddress(first < depth ? frames[first] : nullptr);
    writeText(":\nEStartupError : ");
    writeText(before);
    const PreparedStep &step = steps[currentStep];
    writeAll(step.text, step.size);
    writeText(after);
    writeText("\n");
    for (int i = first; i < depth; ++i) {
        writeText("  ");
        writeAddress(frames[i]);
        writeText("\n");
    }
    _exit(ErrorReport::UnhandledErrorExitCode);
}

// Runs on the main thread, in the signal: only what is safe there.
void onTick(int)
{
    if (!armed)
        return; // a tick that was already on its way when watching stopped
    const int savedErrno = errno;
    const long long busy = threadProcessorTime();
    if (waitingForEvents || busy - lastBusy >= busyNanoseconds)
        stalledTicks = 0;
    else
        stalledTicks = stalledTicks + 1;
    lastBusy = busy;
    if (stalledTicks >= stalledTicksToEnd) {
        reportAndExit("Start-up could not finish: the program stopped while ",
                      ", and has waited several seconds without getting on. A thread it needs "
                      "could not be started (for example for lack of memory), or something it "
                      "waits for does not answer.");
    }
    errno = savedErrno;
}

void onFault(int signal)
{
    switch (signal) {
    case SIGSEGV:
        reportAndExit("Start-up failed with a memory access fault (SIGSEGV) while ",
                      ". Short of memory, some of the libraries the program uses fail this way.");
    case SIGBUS:
        reportAndExit("Start-up failed with a bus error (SIGBUS) while ", ".");
    case SIGILL:
        reportAndExit("Start-up failed with an illegal instruction (SIGILL) while ", ".");
    case SIGABRT:
        reportAndExit("Start-up was aborted (SIGABRT) while ",
                      ". Short of memory, a failed allocation ends this way.");
    default:
        reportAndExit("Start-up failed with an arithmetic fault (SIGFPE) while ", ".");
    }
}

// A fault handler of the process's own, a sanitizer's, keeps its place and reports the fault.
void handleFaults()
{
    struct sigaction action
    {
    };
    action.sa_handler = onFault;
    action.sa_flags = SA_RESETHAND; // a fault inside the report ends the process as usual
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

void restoreFaults()
{
    for (size_t i = 0; i < std::size(faults); ++i) {
        if (faultsHandled[i])
            sigaction(faults[i], &previousFaultActions[i], nullptr);
        faultsHandled[i] = false;
    }
}

void prepare(const QString &step)
{
    const QByteArray text = step.toLocal8Bit();
    const int next = 1 - currentStep;
    PreparedStep &prepared = steps[next];
    prepared.size = std::min(size_t(text.size()), sizeof(prepared.text));
    std::memcpy(prepared.text, text.constData(), prepared.size);
    currentStep = next;
}

// Waiting for events in the loop is no stall: the window may wait to be uncovered.
class LoopWatch : public QObject
{
public:
    explicit LoopWatch(QWidget &window)
        : QObject(&window)
    {
        if (auto *dispatcher = QAbstractEventDispatcher::instance()) {
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] {
                waitingForEvents = 1;
            });
            connect(
                dispatcher, &QAbstractEventDispatcher::awake, this, [] { waitingForEvents = 0; });
        }
        window.installEventFilter(this);
    }
    ~LoopWatch() override { waitingForEvents = 0; }

protected:
    // The window's own paint comes first; its controls and the copy to the screen follow
    // before the loop takes the next event, the call queued here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    disarm();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

QPointer<LoopWatch> loopWatch;

} // namespace

void arm(const QString &step)
{
    if (armed)
        return;
    prepare(step);
    // backtrace() loads its unwinder on first use, which allocates: never first in a signal.
    void *frame = nullptr;
    backtrace(&frame, 1);
    handleFaults();
    stalledTicks = 0;
    lastBusy = threadProcessorTime();
    armed = 1;

    struct sigaction action
    {
    };
    action.sa_handler = onTick;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGALRM, &action, nullptr) != 0)
        return;
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    // The signal goes to the main thread itself, whose processor time the handler reads.
    sigevent notification{};
    notification.sigev_notify = SIGEV_THREAD_ID;
    notification.sigev_signo = SIGALRM;
    notification._sigev_un._tid = gettid();
    if (timer_create(CLOCK_MONOTONIC, &notification, &timer) != 0)
        return;
    timerMade = true;
    itimerspec period{};
    period.it_interval.tv_sec = tickSeconds;
    period.it_value = period.it_interval;
    timer_settime(timer, 0, &period, nullptr);
}

void setStep(const QString &step)
{
    if (armed)
        prepare(step);
}

void disarmAfterFirstPaint(QWidget &window)
{
    if (armed && !loopWatch)
        loopWatch = new LoopWatch(window);
}

void disarm()
{
    if (!armed)
        return;
    armed = 0;
    // The handler stays: a tick already sent may still arrive, and must not end the process.
    if (timerMade)
        timer_delete(timer);
    timerMade = false;
    restoreFaults();
    if (loopWatch)
        loopWatch->deleteLater();
}

bool watching()
{
    return armed != 0;
}

#else

bool watching()
{
    return false;
}

void arm(const QString &) {}

void setStep(const QString &) {}

void disarmAfterFirstPaint(QWidget &) {}

void disarm() {}

#endif

} // namespace StartupWatchdog
