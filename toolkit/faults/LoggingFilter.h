// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

/*!
    Users and distributions keep logging rules (QT_LOGGING_RULES, qtlogging.ini) that hide Qt's
    warnings, and Qt drops a message its rules hide before any message handler sees it. Yet some
    of Qt's messages tell the toolkit's guards of a failure that Qt does not act on (a thread it
    could not start), and start-up explains its failures from the platform's messages.

    The filter keeps those messages enabled, whatever the rules say: the warnings and critical
    messages of Qt's default category and of the platform's (qt.qpa.*), and the debug messages of
    Qt's library loader (qt.core.library), which alone say why a plugin could not be loaded. What
    the user's rules said of them is remembered, so that such a message reaches the user only
    where the rules let it through.

    Qt counts every warning or critical message that is enabled towards the one that
    QT_FATAL_WARNINGS or QT_FATAL_CRITICALS makes fatal, and ends the program on it once the
    message handlers have returned. A message that the user's rules hide must never end the
    program: where Qt makes them fatal, the user's rules stand for them.
*/
namespace LoggingFilter {

//! Installs the filter over Qt's own, which it asks first; before the application object reads
//! the user's rules.
void install();

//! True when the user's logging rules let a message of \a type in \a category through.
bool userShows(QtMsgType type, const char *category);

} // namespace LoggingFilter
