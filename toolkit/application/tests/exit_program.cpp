// SPDX-License-Identifier: MIT
// A program on the toolkit that ends in the way its argument names, for tst_applicationexit.
#include "TApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

class TExitForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

TExitForm *ExitForm = nullptr;

namespace {

// A stack overflow: every call takes a page of stack, and the depth is never reached.
volatile int overflowDepth = 1 << 30;
int overflowStack(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    return depth < overflowDepth ? overflowStack(depth + 1) + frame[0] : 0;
}

// Leaves the process too little address space for the stack of one more thread, as a limit on
// its memory does: the thread started next cannot be created.
constexpr quint64 threadStackSize = 16 << 20;
void leaveNoRoomForAThread()
{
#ifdef Q_OS_LINUX
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/statm");
    const rlim_t pages = statm.readAll().split(' ').value(0).toULongLong();
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = pages * rlim_t(sysconf(_SC_PAGESIZE)) + threadStackSize / 4;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        qFatal("cannot limit the address space");
#else
    qFatal("no limit on the address space here");
#endif
}

// Qt's own threads are given work that start-up then waits for: without the thread, for ever.
void startAThreadAndWaitForIt()
{
    leaveNoRoomForAThread();
    QSemaphore done;
    QThread *thread = QThread::create([&done] { done.release(); });
    thread->setStackSize(uint(threadStackSize));
    thread->start();
    done.acquire();
    thread->wait();
    thread->deleteLater();
}

} // namespace

void ProgramMain()
{
    Application.Initialize();
    const QString how = QCoreApplication::arguments().value(1);
    Application.CreateForm(ExitForm);
    if (how == u"return-before-run"_s)
        return;
    // Start-up that fails: a fault, an abort, a stack overflow, a thread Qt cannot start.
    if (how == u"fault-at-start-up"_s)
        std::raise(SIGSEGV);
    else if (how == u"abort-at-start-up"_s)
        std::abort();
    else if (how == u"stack-overflow-at-start-up"_s)
        overflowStack(0);
    else if (how == u"no-thread-at-start-up"_s)
        startAThreadAndWaitForIt();
    else if (how == u"windows-thread-failure-at-start-up"_s) {
        // What Qt's QThread::start() writes on Windows when the system creates no thread
        // (qthread_win.cpp), then waits for the thread's work.
        qErrnoWarning(8, "QThread::start: Failed to create thread"); // ERROR_NOT_ENOUGH_MEMORY
        QSemaphore().acquire();
    }
    // Start-up that waits a while without using the processor, as for a slow answer over D-Bus,
    // then goes on.
    if (how == u"wait-at-start-up"_s)
        QThread::sleep(8);

    if (how == u"window-closed"_s || how == u"wait-at-start-up"_s)
        QTimer::singleShot(0, ExitForm, &QWidget::close);
    else if (how == u"loop-ends-with-a-code"_s)
        QTimer::singleShot(0, ExitForm, [] { QCoreApplication::exit(5); });
    else if (how == u"exit-inside-loop"_s)
        QTimer::singleShot(0, ExitForm, [] { std::exit(3); });
    Application.Run();
}

#include "exit_program.moc"
