// SPDX-License-Identifier: MIT
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool installQtTranslations(const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // A program that carries Qt in itself (the Windows one) carries Qt's translations too.
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), u":/qt/translations"_s}) {
        if (translator->load(locale, u"qtbase"_s, u"_"_s, folder)
            && QCoreApplication::installTranslator(translator)) {
            return true;
        }
    }
    translator->deleteLater();
    return false;
}
