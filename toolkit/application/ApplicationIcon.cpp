// SPDX-License-Identifier: MIT
#include "ApplicationIcon.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

using namespace Qt::StringLiterals;

QIcon applicationIcon()
{
    QIcon icon;
    // The images are PNG files, which Qt reads itself. Read so, not with QIcon::addFile(): that
    // would load every image format plugin installed to ask each whether it reads the file.
    QDirIterator images(u":/icons/MAINICON"_s, QDir::Files);
    while (images.hasNext()) {
        QImageReader reader(images.next(), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
