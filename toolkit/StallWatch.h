// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

/*!
    Ends a start-up that has stopped for good. Some waits never return: when a thread that Qt
    needs could not be created (too little memory), the main thread waits for it for ever, with
    the window not yet shown or not yet painted. No other thread can be relied on to notice, so a
    timer signal on the main thread checks once a second whether start-up still gets on: when the
    main thread has used no processor time for several seconds, and is not waiting for events in
    the loop, the prepared report naming the step it was in goes to standard error and the process
    ends with status 217. Watching stops once the main window has been painted for the first time.
    Only where POSIX timers exist; elsewhere it does nothing.
*/
namespace StallWatch {

//! Starts watching; \a step says what start-up does now, as in "while <step>".
void arm(const QString &step);
//! Start-up has gone on to \a step.
void setStep(const QString &step);
//! Stops watching once \a window has been painted for the first time.
void disarmAfterFirstPaint(QWidget &window);
//! Stops watching.
void disarm();

} // namespace StallWatch
