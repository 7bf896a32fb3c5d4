// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

/*!
    Installs Qt's own translations (context menus, dialogs) for \a locale into the running
    application, from Qt's translations folder or, where Qt is built into the program, from the
    program's resources (:/qt/translations). Returns false when Qt has none for that locale,
    which leaves Qt's texts in English.
*/
bool installQtTranslations(const QLocale &locale = QLocale::system());
