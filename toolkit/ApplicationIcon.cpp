// SPDX-License-Identifier: MIT
#include "ApplicationIcon.h"

#include <QDirIterator>

using namespace Qt::StringLiterals;

QIcon applicationIcon()
{
    QIcon icon;
    // Files are added, not decoded: the platform reads the sizes it shows.
    QDirIterator images(u":/icons/MAINICON"_s, QDir::Files);
    while (images.hasNext())
        icon.addFile(images.next());
    return icon;
}
