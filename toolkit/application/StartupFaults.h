// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

/*!
    Reports a fault that ends start-up: a report naming the signal and the step start-up was in,
    and status 217. The cause is not known to it, and the report guesses none.

    Short of memory, some libraries fail with a fault (SIGSEGV, or SIGBUS, SIGILL, SIGFPE) or an
    abort (SIGABRT, a failed allocation) instead of an error. While start-up runs, such a signal
    ends the program with the same kind of report as any start-up error, unless a handler of the
    process's own (a sanitizer's) was there first. The handler runs on a stack of its own, so a
    stack overflow is reported too.

    Only what is known to be a failure is reported: a start-up that waits (for its user in a
    message box, for a slow answer, for a debugger that holds it) is never ended.

    The reports are prepared beforehand: the handler only writes one and ends the process.
    Watching stops once the main window has been painted for the first time. Only on Linux;
    elsewhere it does nothing.
*/
namespace StartupFaults {

//! Starts watching; \a step says what start-up does now, as in "while <step>".
void arm(const QString &step);
//! Start-up has gone on to \a step.
void setStep(const QString &step);
//! Stops watching once \a window has been painted for the first time.
void disarmAfterFirstPaint(QWidget &window);
//! Stops watching, and gives back the fault signals to the handlers they had before.
void disarm();
//! True from arm() until watching stops: start-up has not finished.
bool watching();

} // namespace StartupFaults
