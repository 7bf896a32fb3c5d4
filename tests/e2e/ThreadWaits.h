// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

/*!
    The threads of a running process, as Linux shows them (/proc/PID/task): each one's name and
    whether it waits with no timeout, blocked in a system call that only an event ends (a poll()
    or futex wait without a timeout, a blocking read). A thread that waits so costs nothing while
    nothing happens; one that waits with a timeout wakes for nothing.
*/
struct ThreadWait
{
    qint64 id = 0;
    QString name;
    //! The system call it is blocked in and its arguments, as /proc shows them ("running" when
    //! it is in none).
    QString systemCall;
    bool waitsWithoutTimeout = false;
};

//! The threads of process \a processId; empty where the system does not show them so.
QList<ThreadWait> threadWaits(qint64 processId);

//! Whether threadWaits() can tell a wait with no timeout on this system.
bool threadWaitsKnown();
