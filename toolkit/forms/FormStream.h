// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDataStream>
#include <QString>
#include <QVariant>
#include <QtGlobal>

/*!
    The toolkit's compiled form: a window description built at build time, written as the
    builder applied it, so that the program reads it in one pass with nothing left to check but
    that its classes and properties are still there. Its layout:

        "TPF0"             signature, 4 bytes
        quint16            format version (FormStream::version)
        quint32            the Qt version it was compiled against (QT_VERSION)
        QString            the window's class
        records...         each a quint8 tag (FormStream::Record) and its fields
        End

    Objects are numbered in the order they are created: 0 is the window, 1 its first control.
    A property is written by its index in its class's meta-object and by its name: the program
    writes it by the index once it has checked that its Qt has that property there (a newer Qt
    may move QWidget's properties), with no look-up by name. Names of classes and of controls are
    QString, names of properties and methods QByteArray, each value its property's type by name
    and as QDataStream writes it (enumerations and sets as their int, see writeValue()); all in
    QDataStream's Qt 6.4 encoding, big-endian.
*/
namespace FormStream {

inline constexpr char signature[] = "TPF0";
inline constexpr qsizetype signatureSize = 4;
inline constexpr quint16 version = 2;
inline constexpr QDataStream::Version dataVersion = QDataStream::Qt_6_4;

enum class Record : quint8 {
    End = 0,
    Window,     // QString name
    Control,    // quint16 parent, QString class, QString name
    Property,   // quint16 object, quint16 property index, QByteArray property, QByteArray type,
                // value
    Size,       // QSize of the window
    Dynamic,    // quint16 object, QByteArray name, QString text (an event's handler, kept)
    Item,       // quint16 list, QString text
    Connection, // quint16 sender, QByteArray signal, quint16 receiver, QByteArray slot
    TabOrder,   // quint16 count, then each object
    Buddy,      // quint16 label, quint16 buddy (0: none)
    Loaded,     // every control's Loaded(), in order
    Reference,  // quint16 window property index, QByteArray window property, quint16 object
    Event,      // quint16 object, QByteArray signal, QByteArray handler
    Last = Event,
};

//! Whether the compiled form carries \a value: a type whose reading is bounded by the bytes it
//! is read from (Qt's readers of lists first make room for as many items as a count says).
bool carries(const QVariant &value);
//! Why it does not, for the build's message.
QString notCarried(const QVariant &value);

//! Writes \a value, which the form carries.
void writeValue(QDataStream &out, const QVariant &value);
//! Reads a value of \a type into \a value; false when the bytes are no such value or the type is
//! not one the form carries.
bool readValue(QDataStream &in, QMetaType type, QVariant &value);

//! Whether \a bytes are a compiled form rather than a Qt Designer description.
inline bool isFormStream(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayView(signature, signatureSize));
}

} // namespace FormStream
