// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

/*!
    Installs the translations of the texts the program does not take from its window description
    into the running application, for \a locale: Qt's own (context menus, dialogs), from Qt's
    translations folder or, where Qt is built into the program, from the program's resources
    (:/qt/translations), and the toolkit's controls' own (the calendar), which the program
    carries (:/toolkit/translations). Returns false when Qt has none for that locale, which leaves
    Qt's texts in English; the toolkit's texts stay in English where it has no translation.
*/
bool installQtTranslations(const QLocale &locale = QLocale::system());
