// SPDX-License-Identifier: MIT
#include "FormStreamBytes.h"

#include "FormStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <QtEndian>

namespace {

// QDataStream's mark of a null QString or QByteArray, in place of its byte count.
constexpr quint32 nullMark = 0xffffffff;

} // namespace

// Keeps a view, not a copy: the bytes must outlive the reader and the views that raw() and bytes()
// return.
FormStreamBytes::FormStreamBytes(QByteArrayView bytes)
    : m_bytes(bytes)
{}

// Moves to the end, so that atEnd() is also true of a failed reader: callers test failed() first.
// The result is false so that a caller can return it directly.
bool FormStreamBytes::fail()
{
    m_failed = true;
    m_at = m_bytes.size();
    return false;
}

const char *FormStreamBytes::take(qsizetype size)
{
    // Compares with what is left rather than adding to m_at, which a large size could overflow: at
    // byte 8 of 10, a read of 4 fails because 4 is more than 2.
    if (m_failed || size > m_bytes.size() - m_at) {
        fail();
        return nullptr;
    }
    const char *data = m_bytes.data() + m_at;
    m_at += size;
    return data;
}

QByteArrayView FormStreamBytes::raw(qsizetype size)
{
    const char *data = take(size);
    return data ? QByteArrayView(data, size) : QByteArrayView();
}

quint8 FormStreamBytes::byte()
{
    const char *data = take(1);
    return data ? quint8(*data) : 0;
}

quint16 FormStreamBytes::number16()
{
    const char *data = take(2);
    return data ? qFromBigEndian<quint16>(data) : 0;
}

quint32 FormStreamBytes::number32()
{
    const char *data = take(4);
    return data ? qFromBigEndian<quint32>(data) : 0;
}

qint32 FormStreamBytes::int32()
{
    const char *data = take(4);
    return data ? qFromBigEndian<qint32>(data) : 0;
}

QByteArrayView FormStreamBytes::bytes()
{
    const quint32 size = number32();
    // A null array has its mark and no bytes after it. Taken as a size, the mark would ask for 4
    // GB and fail the reader.
    if (size == nullMark)
        return {};
    return raw(size);
}

QString FormStreamBytes::text()
{
    const quint32 size = number32();
    if (size == nullMark || m_failed)
        return {};
    // The count is in bytes and each UTF-16 unit takes two: 6 bytes are 3 units, and an odd count
    // is no string.
    if (size % 2 != 0) {
        fail();
        return {};
    }
    // Taken before the string is allocated, so a count larger than the stream costs no memory.
    const char *data = take(size);
    if (!data)
        return {};
    QString text(size / 2, Qt::Uninitialized);
    qFromBigEndian<char16_t>(data, size / 2, text.data());
    return text;
}

bool FormStreamBytes::value(QMetaType type, QVariant &value)
{
    if (m_failed)
        return false;
    switch (type.id()) {
    case QMetaType::Int:
        value = QVariant(int32());
        break;
    case QMetaType::Bool: {
        // QDataStream writes a bool as one byte, 0 or 1.
        const quint8 truth = byte();
        // A wrong value, not a missing one: failed() stays false, which lets the caller tell the
        // two apart.
        if (truth > 1)
            return false;
        value = QVariant(truth == 1);
        break;
    }
    case QMetaType::QString:
        value = QVariant(text());
        break;
    case QMetaType::QRect: {
        // Its corners, as QRect keeps them.
        const qint32 left = int32();
        const qint32 top = int32();
        const qint32 right = int32();
        const qint32 bottom = int32();
        value = QVariant(QRect(QPoint(left, top), QPoint(right, bottom)));
        break;
    }
    case QMetaType::QSize: {
        const qint32 width = int32();
        const qint32 height = int32();
        value = QVariant(QSize(width, height));
        break;
    }
    case QMetaType::QPoint: {
        const qint32 x = int32();
        const qint32 y = int32();
        value = QVariant(QPoint(x, y));
        break;
    }
    default: {
        // Wraps the unread bytes without copying them. The buffer starts at 0, so its position
        // afterwards is the number of bytes the value took, which is added to m_at.
        QByteArray rest = QByteArray::fromRawData(m_bytes.data() + m_at, m_bytes.size() - m_at);
        QBuffer buffer(&rest);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        in.setVersion(FormStream::dataVersion);
        const bool read = FormStream::readValue(in, type, value);
        // A stream error fails the reader for good, while a value refused with the stream still
        // sound gives false alone.
        if (in.status() != QDataStream::Ok)
            return fail();
        m_at += buffer.pos();
        return read;
    }
    }
    // Fields cut short were read as 0, so the value may have been filled by now: the result, not
    // the value, tells whether it counts.
    return !m_failed;
}
