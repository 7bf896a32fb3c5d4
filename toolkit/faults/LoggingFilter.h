// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

/*!
    Users and distributions keep logging rules (QT_LOGGING_RULES, qtlogging.ini) that hide Qt's
    warnings, and Qt drops a message its rules hide before any message handler sees it. Yet some
    of Qt's warnings tell the toolkit's guards of a failure that Qt does not act on (a thread it
    could not start), and start-up explains its failures from the platform's warnings.

    The filter keeps the warnings and critical messages of those categories enabled, whatever the
    rules say: Qt's default category and the platform's (qt.qpa.*). What the user's rules said of
    them is remembered, so that such a message reaches the user only where the rules let it
    through.
*/
namespace LoggingFilter {

//! Installs the filter over Qt's own, which it asks first; before the application object reads
//! the user's rules.
void install();

//! True when the user's logging rules let a message of \a type in \a category through.
bool userShows(QtMsgType type, const char *category);

} // namespace LoggingFilter
