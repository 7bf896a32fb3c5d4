// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

/*!
    Reports a fault that ends the program: a report naming the signal, and the step start-up was
    in or that the window was open, and status 217. The cause is not known to it, and the report
    guesses none.

    Short of memory, some libraries fail with a fault (SIGSEGV, or SIGBUS, SIGILL, SIGFPE) or an
    abort (SIGABRT: a failed allocation, or a report that could not be made for want of memory)
    instead of an error. Such a signal ends the program with the same kind of report as any
    unhandled error, unless a handler of the process's own (a sanitizer's) was there first. The
    handler runs on a stack of its own on every thread (HandlerStacks), so that a stack overflow
    is reported too, and named so where the fault lies at the end of the thread's stack.

    Only what is known to be a failure is reported: a program that waits (for its user, for a
    slow answer, for a debugger that holds it) is never ended.

    The reports are prepared beforehand: the handler only writes one and ends the process.
    Start-up lasts until the main window has been painted for the first time; watching lasts until
    the event loop has ended. Only on Linux; elsewhere it does nothing.
*/
namespace FatalSignals {

//! Starts watching; \a step says what start-up does now, as in "while <step>".
void arm(const QString &step);
//! Start-up has gone on to \a step.
void setStep(const QString &step);
//! Start-up ends once \a window has been painted for the first time: a fault after it is
//! reported as one while the window was open.
void endStartupAfterFirstPaint(QWidget &window);
//! Stops watching, and gives back the fault signals to the handlers they had before.
void disarm();
//! True from arm() until start-up has ended.
bool startingUp();

} // namespace FatalSignals
