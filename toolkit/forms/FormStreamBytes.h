// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>

class QVariant;

/*!
    Reads the compiled form's bytes in place, as QDataStream wrote them (FormStream): numbers
    big-endian, a QString as its byte count and UTF-16, a QByteArray as its byte count and bytes.
    The window's reader takes a few hundred fields from it; QDataStream would take each through
    a QIODevice, which costs more than building the window from code does. Once a read finds too
    few bytes, or bytes of no such value, the reader has failed for good: every later read gives
    nothing, and pos() is where it stopped.
*/
class FormStreamBytes
{
public:
    explicit FormStreamBytes(QByteArrayView bytes);

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    qsizetype pos() const { return m_at; }

    //! The next \a size bytes as they are; empty, and failed, when fewer are left.
    QByteArrayView raw(qsizetype size);
    quint8 byte();
    quint16 number16();
    quint32 number32();
    qint32 int32();
    //! A QByteArray, viewed where it is.
    QByteArrayView bytes();
    QString text();
    /*!
        Reads a value of \a type into \a value: false when the bytes are no such value (failed()
        when they end before it), or the type is not one the form carries
        (FormStream::readValue). The types the window's description uses most are read here, the
        others by QDataStream.
    */
    bool value(QMetaType type, QVariant &value);

private:
    const char *take(qsizetype size);
    bool fail();

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_failed = false;
};
