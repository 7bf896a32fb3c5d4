// SPDX-License-Identifier: MIT
#include "ThreadWaits.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The system calls a thread waits in, by their numbers on x86-64 (asm/unistd_64.h), and the
// argument that holds the timeout; a wait with none is one in which that argument is a null
// timespec or a negative number of milliseconds.
enum class Timeout { Milliseconds, Timespec, None };
struct Wait
{
    int number;
    int timeoutArgument;
    Timeout timeout;
};
constexpr Wait waits[] = {
    {0, -1, Timeout::None},          // read
    {7, 2, Timeout::Milliseconds},   // poll
    {23, 4, Timeout::Timespec},      // select
    {45, -1, Timeout::None},         // recvfrom
    {47, -1, Timeout::None},         // recvmsg
    {232, 3, Timeout::Milliseconds}, // epoll_wait
    {270, 4, Timeout::Timespec},     // pselect6
    {271, 2, Timeout::Timespec},     // ppoll
    {281, 3, Timeout::Milliseconds}, // epoll_pwait
    {441, 3, Timeout::Timespec},     // epoll_pwait2
};
constexpr int futex = 202;

bool waitsWithoutTimeout(const QString &systemCall)
{
#if defined(__x86_64__)
    const QStringList fields = systemCall.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 7)
        return false;
    bool ok = false;
    const int number = fields[0].toInt(&ok);
    if (!ok)
        return false;
    const auto argument = [&](int i) { return fields[1 + i].toULongLong(nullptr, 16); };
    if (number == futex) {
        // FUTEX_WAIT and FUTEX_WAIT_BITSET, private or not, on either clock: the timeout is the
        // fourth argument.
        const auto operation = argument(1) & 0x7f;
        return (operation == 0 || operation == 9) && argument(3) == 0;
    }
    for (const Wait &wait : waits) {
        if (wait.number != number)
            continue;
        switch (wait.timeout) {
        case Timeout::None:
            return true;
        case Timeout::Timespec:
            return argument(wait.timeoutArgument) == 0;
        case Timeout::Milliseconds:
            return qint32(quint32(argument(wait.timeoutArgument))) < 0;
        }
    }
    return false;
#else
    Q_UNUSED(systemCall);
    return false;
#endif
}

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readLine()).trimmed();
}

} // namespace

bool threadWaitsKnown()
{
#if defined(__x86_64__)
    return QFile::exists(u"/proc/self/task"_s);
#else
    return false;
#endif
}

QList<ThreadWait> threadWaits(qint64 processId)
{
    QList<ThreadWait> threads;
    const QString tasks = u"/proc/%1/task"_s.arg(processId);
    for (const QString &id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadWait thread;
        thread.id = id.toLongLong();
        thread.name = firstLine(tasks + u'/' + id + u"/comm"_s);
        thread.systemCall = firstLine(tasks + u'/' + id + u"/syscall"_s);
        thread.waitsWithoutTimeout = waitsWithoutTimeout(thread.systemCall);
        threads.append(thread);
    }
    return threads;
}
