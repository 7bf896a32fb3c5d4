// SPDX-License-Identifier: MIT
#include "FormStream.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIODevice>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QTransform>

using namespace Qt::StringLiterals;

namespace {

// Read whole by Qt's own readers, which read no count of items: each value's size is bounded by
// the bytes it is read from (an image's by Qt's image reader's limit).
bool readByQt(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QRect:
    case QMetaType::QSize:
    case QMetaType::QPoint:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QColor:
    case QMetaType::QUrl:
    case QMetaType::QLocale:
    case QMetaType::QSizePolicy:
    case QMetaType::QKeySequence:
    case QMetaType::QCursor:
    case QMetaType::QPixmap:
        return true;
    default:
        return false;
    }
}

// A brush of one colour, plain or in a pattern: a gradient's stops and a texture are not carried.
bool carriedBrush(const QBrush &brush)
{
    return brush.style() <= Qt::DiagCrossPattern && brush.transform().isIdentity();
}

constexpr QPalette::ColorGroup paletteGroups[]
    = {QPalette::Active, QPalette::Disabled, QPalette::Inactive};

void writeBrush(QDataStream &out, const QBrush &brush)
{
    out << quint8(brush.style()) << brush.color();
}

bool readBrush(QDataStream &in, QBrush &brush)
{
    quint8 style = 0;
    QColor color;
    in >> style >> color;
    if (in.status() != QDataStream::Ok || style > Qt::DiagCrossPattern)
        return false;
    brush = QBrush(color, Qt::BrushStyle(style));
    return true;
}

bool readStrings(QDataStream &in, QStringList &strings)
{
    quint32 count = 0;
    in >> count;
    // A string at a time, as long as there are bytes for them.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString text;
        in >> text;
        strings.append(text);
    }
    return in.status() == QDataStream::Ok;
}

/*
    An icon as Qt writes one that its pixmap engine holds, the only kind the builder makes (from
    images of the program's resources): the engine's name, then each image with the file it came
    from, its size, mode and state. Qt's own reader would also take another engine's name, and load
    that engine's plugin, or an entry without its image, and read the file it names (any file of
    the machine); here the image alone is taken, as Qt would keep it.
*/
constexpr qint32 maxIconImages = 64;

bool readIcon(QDataStream &in, QIcon &icon)
{
    QString engine;
    in >> engine;
    if (in.status() != QDataStream::Ok)
        return false;
    if (engine.isEmpty())
        return true; // a null icon
    if (engine != "QPixmapIconEngine"_L1)
        return false;
    qint32 count = 0;
    in >> count;
    if (count < 0 || count > maxIconImages)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QPixmap pixmap;
        QString file;
        QSize size;
        quint32 mode = 0;
        quint32 state = 0;
        in >> pixmap >> file >> size >> mode >> state;
        if (in.status() != QDataStream::Ok || pixmap.isNull() || mode > QIcon::Selected
            || state > QIcon::Off)
            return false;
        icon.addPixmap(pixmap, QIcon::Mode(mode), QIcon::State(state));
    }
    return true;
}

} // namespace

bool FormStream::carries(const QVariant &value)
{
    const int type = value.metaType().id();
    if (readByQt(type) || type == QMetaType::QStringList || type == QMetaType::QFont)
        return true;
    if (type == QMetaType::QIcon) {
        // What the program will read back (readIcon()).
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(dataVersion);
        writeValue(out, value);
        QDataStream in(bytes);
        in.setVersion(dataVersion);
        QIcon icon;
        return readIcon(in, icon) && in.atEnd();
    }
    if (type == QMetaType::QBrush)
        return carriedBrush(value.value<QBrush>());
    if (type == QMetaType::QPalette) {
        const auto palette = value.value<QPalette>();
        for (const QPalette::ColorGroup group : paletteGroups) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (palette.isBrushSet(group, QPalette::ColorRole(role))
                    && !carriedBrush(palette.brush(group, QPalette::ColorRole(role))))
                    return false;
            }
        }
        return true;
    }
    return false;
}

QString FormStream::notCarried(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QBrush || value.metaType().id() == QMetaType::QPalette)
        return u"a gradient or a texture is not one the program's compiled form carries: use a "
               "colour"_s;
    if (value.metaType().id() == QMetaType::QIcon)
        return u"an icon that is not made of images is not one the program's compiled form "
               "carries: use images from the program's resources"_s;
    return u"a %1 is not a value the program's compiled form carries"_s.arg(
        QLatin1StringView(value.metaType().name()));
}

void FormStream::writeValue(QDataStream &out, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QStringList: {
        const QStringList strings = value.toStringList();
        out << quint32(strings.size());
        for (const QString &text : strings)
            out << text;
        return;
    }
    case QMetaType::QFont: {
        // Its description, its families and which of its attributes are set, which Qt's writer
        // would give as a list.
        const auto font = value.value<QFont>();
        out << font.toString() << quint32(font.families().size());
        for (const QString &family : font.families())
            out << family;
        out << quint32(font.resolveMask());
        return;
    }
    case QMetaType::QBrush:
        writeBrush(out, value.value<QBrush>());
        return;
    case QMetaType::QPalette: {
        // Each brush set, by its group and role.
        const auto palette = value.value<QPalette>();
        for (const QPalette::ColorGroup group : paletteGroups) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (!palette.isBrushSet(group, QPalette::ColorRole(role)))
                    continue;
                out << quint8(group) << quint8(role);
                writeBrush(out, palette.brush(group, QPalette::ColorRole(role)));
            }
        }
        out << quint8(0xff);
        return;
    }
    default:
        value.metaType().save(out, value.constData());
    }
}

bool FormStream::readValue(QDataStream &in, QMetaType type, QVariant &value)
{
    switch (type.id()) {
    case QMetaType::QStringList: {
        QStringList strings;
        if (!readStrings(in, strings))
            return false;
        value = strings;
        return true;
    }
    case QMetaType::QFont: {
        QString description;
        QStringList families;
        quint32 resolved = 0;
        in >> description;
        if (!readStrings(in, families))
            return false;
        in >> resolved;
        QFont font;
        if (in.status() != QDataStream::Ok || !font.fromString(description))
            return false;
        if (!families.isEmpty())
            font.setFamilies(families);
        font.setResolveMask(resolved);
        value = font;
        return true;
    }
    case QMetaType::QBrush: {
        QBrush brush;
        if (!readBrush(in, brush))
            return false;
        value = brush;
        return true;
    }
    case QMetaType::QIcon: {
        QIcon icon;
        if (!readIcon(in, icon))
            return false;
        value = icon;
        return true;
    }
    case QMetaType::QPalette: {
        QPalette palette;
        for (;;) {
            quint8 group = 0;
            in >> group;
            if (in.status() != QDataStream::Ok)
                return false;
            if (group == 0xff)
                break;
            quint8 role = 0;
            QBrush brush;
            in >> role;
            if (group >= QPalette::NColorGroups || role >= QPalette::NColorRoles
                || !readBrush(in, brush))
                return false;
            palette.setBrush(QPalette::ColorGroup(group), QPalette::ColorRole(role), brush);
        }
        value = palette;
        return true;
    }
    default:
        if (!readByQt(type.id()))
            return false;
        value = QVariant(type);
        return type.load(in, value.data()) && in.status() == QDataStream::Ok;
    }
}
