// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <chrono>
#include <exception>
#include <vector>

/*!
    How errors reach the user: errors that end start-up as a report and exit status 217,
    errors raised while the event loop runs as a message, after which the loop goes on.
*/
namespace ErrorReport {

//! The exit status of a process that ended on an unhandled error.
inline constexpr int UnhandledErrorExitCode = 217;

//! The text of an unhandled-error report: where it was raised, its class and message, the stack.
QString format(const QString &className, const QString &message, const std::vector<void *> &stack);

//! The report for the error \a error, whatever it is.
QString format(const std::exception_ptr &error);

//! "ClassName : message" for \a error.
QString summary(const std::exception_ptr &error);

/*!
    Writes \a report to standard error, shows it in a box titled "Error" when standard error
    reaches no terminal and a display is there, and ends the process with status 217 once the box
    is closed, or at once when there is no box to show. Called on another thread, it writes the
    report there; the box is shown by the GUI thread, from its event loop, and the calling thread
    goes no further. When the GUI thread does not take the box up within seconds of the process's
    running (it waits for the calling thread, say), the process ends with the report written and
    no box; the time it is held stopped does not count, and a process that a debugger traces is
    never ended so. A thread that fails while another reports goes no further either; the GUI
    thread that does so shows the box of the report that waits for it.
*/
[[noreturn]] void reportAndExit(const QString &report);

//! How long reportAndExit() waits for the GUI thread to take its box up: 10 s unless a test
//! program on the toolkit sets it, so that its test need not hold the program longer.
void setGuiThreadTakesItUpBound(std::chrono::milliseconds bound);

//! Writes \a report to standard error and ends the process with status 217, showing no box:
//! for errors that leave no display to show one on (the widgets could not start, or their
//! display went away).
[[noreturn]] void reportWithoutBoxAndExit(const QString &report);

/*!
    When Qt's message \a text says that it could not create a thread, ends the process with a
    report whose class is \a className and status 217, showing no box: Qt goes on as if the
    thread ran, and waits for ever for the work it gave it (a D-Bus connection, a paint).
*/
void endOnThreadCreationFailure(const QString &className, const QString &text);

//! Reports an error that an event handler raised while the event loop runs; the loop goes on.
//! The box is the GUI thread's, whichever thread's handler raised it.
void reportHandled(const std::exception_ptr &error);

//! Makes every error that escapes the program (std::terminate) end in reportAndExit().
void installUnhandledErrorHandler();

} // namespace ErrorReport
