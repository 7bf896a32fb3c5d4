// SPDX-License-Identifier: MIT
#include "BundledFonts.h"

#include <QDir>
#include <QFontDatabase>

#include <cstdio>

using namespace Qt::StringLiterals;

// Loads the files of the resource folder as application fonts inside the initialiser of a function
// static, so later calls find the work done.
void registerBundledFonts()
{
    // Where the build carries none (BRISQUEL_CARRIES_FONTS), their folder is not even looked for.
#ifdef BRISQUEL_CARRIES_FONTS
    static const bool registered = [] {
        const QDir fonts(u":/toolkit/fonts"_s);
        for (const QString &name : fonts.entryList(QDir::Files)) {
            // A negative id means Qt refused the font; that is told, and the other files are still
            // tried.
            if (QFontDatabase::addApplicationFont(fonts.filePath(name)) < 0) {
                std::fprintf(stderr,
                             "The font %s that the program carries cannot be used; its windows "
                             "are drawn with another font.\n",
                             qPrintable(name));
            }
        }
        return true;
    }();
    Q_UNUSED(registered);
#endif
}
