// SPDX-License-Identifier: MIT
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Installs the first of \a folders that has \a name's translation for \a locale.
bool installTranslation(const QLocale &locale, const QString &name, const QStringList &folders)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : folders) {
        if (translator->load(locale, name, u"_"_s, folder)
            && QCoreApplication::installTranslator(translator)) {
            return true;
        }
    }
    translator->deleteLater();
    return false;
}

} // namespace

bool installQtTranslations(const QLocale &locale)
{
    installTranslation(locale, u"toolkit"_s, {u":/toolkit/translations"_s});
    // A program that carries Qt in itself (the Windows one) carries Qt's translations too.
    return installTranslation(
        locale,
        u"qtbase"_s,
        {QLibraryInfo::path(QLibraryInfo::TranslationsPath), u":/qt/translations"_s});
}
