// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

/*!
    Ends a start-up that cannot finish, with a report naming the step it was in and status 217.

    Some waits never return: when a thread that Qt needs could not be created (too little
    memory), the main thread may wait for it for ever, with the window not yet shown or not yet
    painted. No other thread can be relied on to notice, so a timer signal on the main thread
    checks once a second whether start-up still gets on: when the main thread has used no
    processor time for several seconds, and is not waiting for events in the loop, it has
    stopped. Short of memory, some libraries also fail with a fault (SIGSEGV) or an abort
    (SIGABRT) instead of an error; while start-up runs, such a signal ends it with the same kind
    of report, unless a handler of its own (a sanitizer's) was there first.

    The reports are written beforehand: the signal handlers only write them and end the process.
    Watching stops once the main window has been painted for the first time. Only where POSIX
    timers exist (Linux); elsewhere it does nothing.
*/
namespace StartupWatchdog {

//! Starts watching; \a step says what start-up does now, as in "while <step>".
void arm(const QString &step);
//! Start-up has gone on to \a step.
void setStep(const QString &step);
//! Stops watching once \a window has been painted for the first time.
void disarmAfterFirstPaint(QWidget &window);
//! Stops watching.
void disarm();
//! True from arm() until watching stops: start-up has not finished.
bool watching();

} // namespace StartupWatchdog
