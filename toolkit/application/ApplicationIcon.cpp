// SPDX-License-Identifier: MIT
#include "ApplicationIcon.h"

#include <QDirIterator>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QResource>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

QIcon applicationIcon()
{
    // Each image is the pixels of a square, as the build converted them (tools/icon-pixels):
    // read as they are, without unpacking a PNG image or asking an image plugin.
    QList<QImage> images;
    QDirIterator files(u":/icons/MAINICON"_s, QDir::Files);
    while (files.hasNext()) {
        const QResource pixels(files.next());
        const QByteArray bytes = pixels.uncompressedData(); // not copied: stored uncompressed
        const auto side = int(std::lround(std::sqrt(double(bytes.size()) / 4)));
        if (side == 0 || qsizetype(side) * side * 4 != bytes.size()) {
            qWarning("The window icon's image %s is no square's pixels (%lld bytes); the icon is "
                     "shown without it.",
                     qPrintable(pixels.fileName()),
                     qlonglong(bytes.size()));
            continue;
        }
        // Copied into an image of its own (the resource's bytes need not be aligned as an
        // image's rows are), which the pixmap then takes.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        std::memcpy(image.bits(), bytes.constData(), size_t(bytes.size()));
        images.append(std::move(image));
    }
    // The smallest first, as the window system is given the sizes (X11's _NET_WM_ICON).
    std::sort(images.begin(), images.end(), [](const QImage &a, const QImage &b) {
        return a.width() < b.width();
    });
    QIcon icon;
    for (QImage &image : images)
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    return icon;
}
