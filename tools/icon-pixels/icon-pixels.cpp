// SPDX-License-Identifier: MIT
// The build's conversion of the program's window icon: each image, a square PNG, is read and
// written as the pixels the program hands to Qt, 32-bit premultiplied ARGB (QImage's
// Format_ARGB32_Premultiplied, in the byte order of the machine that runs the tool, which is
// the program's own or runs it, as Wine does), row after row, nothing else:
//
//   brisquel_icon_pixels FOLDER IMAGE...
//
// writes FOLDER/<side>.argb32 for each IMAGE, <side> its width and height in pixels. So the
// program, at start-up, shows its icon without unpacking PNG images (ApplicationIcon.cpp). Ends
// with 0 when every image is written, 1 when one cannot be read or written, 2 when it is started
// otherwise.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void writeLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        writeLine(u"usage: brisquel_icon_pixels FOLDER IMAGE..."_s);
        return 2;
    }
    const QDir folder(arguments.at(1));
    for (const QString &path : arguments.mid(2)) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull()) {
            writeLine(u"%1: error: the icon's image cannot be read: %2"_s.arg(
                path, reader.errorString()));
            return 1;
        }
        if (image.width() != image.height()) {
            writeLine(u"%1: error: the icon's image is %2x%3 pixels: an icon's image is square"_s
                          .arg(path)
                          .arg(image.width())
                          .arg(image.height()));
            return 1;
        }
        // As QPixmap::fromImage() converts an image that has an alpha channel.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        QSaveFile out(folder.filePath(u"%1.argb32"_s.arg(image.width())));
        if (!out.open(QIODevice::WriteOnly)
            || out.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes())
                   != image.sizeInBytes()
            || !out.commit()) {
            writeLine(u"%1: error: cannot be written: %2"_s.arg(out.fileName(), out.errorString()));
            return 1;
        }
    }
    return 0;
}
