// SPDX-License-Identifier: MIT
#include "FormRecorder.h"

#include <QIODevice>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <limits>

// Turns the steps of a window's build into one byte stream: the constructor writes the header, and
// each later call appends a tag byte followed by that record's fields. window() comes before all
// other records, since it gives the window number 0 and keeps the object whose class reference()
// looks its indices up in. control() then numbers each control, and the records that follow name
// objects by those numbers, so an object must be recorded before anything refers to it. property()
// alone can decline its step. finish() closes the stream and hands out the bytes.
FormRecorder::FormRecorder(const char *windowClass)
    : m_out(&m_bytes, QIODevice::WriteOnly)
{
    m_out.setVersion(FormStream::dataVersion);
    m_out.writeRawData(FormStream::signature, FormStream::signatureSize);
    m_out << FormStream::version << quint32(QT_VERSION) << QString::fromLatin1(windowClass);
}

quint16 FormRecorder::number(const QObject *object) const
{
    // The builder records only objects it created or the window: each has its number.
    Q_ASSERT(m_numbers.contains(object));
    return m_numbers.value(object);
}

quint16 FormRecorder::index(const QMetaObject *metaObject, const QMetaProperty &property)
{
    // Its index in the class of the object it is written to, where the program looks it up.
    const int index = metaObject->indexOfProperty(property.name());
    Q_ASSERT(index >= 0 && index <= std::numeric_limits<quint16>::max());
    return quint16(index);
}

QDataStream &FormRecorder::record(FormStream::Record record)
{
    return m_out << quint8(record);
}

void FormRecorder::window(QWidget *form)
{
    m_window = form;
    m_numbers.insert(form, 0);
    record(FormStream::Record::Window) << form->objectName();
}

void FormRecorder::control(const QObject *parent, const QObject *control)
{
    // The number is the count of objects so far, taken before the control is inserted: with the
    // window and two controls known, the next control gets 3.
    const auto next = quint16(m_numbers.size());
    record(FormStream::Record::Control)
        << number(parent) << QString::fromLatin1(control->metaObject()->className())
        << control->objectName();
    m_numbers.insert(control, next);
}

QString
FormRecorder::property(const QObject *object, const QMetaProperty &property, const QVariant &value)
{
    // Tested before the tag goes out, so a refused value leaves no half-written record behind.
    if (!FormStream::carries(value))
        return FormStream::notCarried(value);
    // The type name is the value's own, so the value must come already converted: the reader
    // accepts the property's type there, or int for an enumeration, and nothing else.
    record(FormStream::Record::Property)
        << number(object) << index(object->metaObject(), property) << QByteArray(property.name())
        << QByteArray(value.metaType().name());
    FormStream::writeValue(m_out, value);
    return {};
}

void FormRecorder::size(const QSize &size)
{
    record(FormStream::Record::Size) << size;
}

void FormRecorder::dynamic(const QObject *object, const QByteArray &name, const QString &text)
{
    record(FormStream::Record::Dynamic) << number(object) << name << text;
}

void FormRecorder::item(const QObject *list, const QString &text)
{
    record(FormStream::Record::Item) << number(list) << text;
}

void FormRecorder::connection(const QObject *sender,
                              const QMetaMethod &signal,
                              const QObject *receiver,
                              const QMetaMethod &slot)
{
    record(FormStream::Record::Connection)
        << number(sender) << signal.methodSignature() << number(receiver) << slot.methodSignature();
}

void FormRecorder::tabOrder(const QList<QWidget *> &stops)
{
    record(FormStream::Record::TabOrder) << quint16(stops.size());
    for (const QWidget *stop : stops)
        m_out << number(stop);
}

void FormRecorder::buddy(const QObject *label, const QObject *buddy)
{
    // 0 is also the window's number, so in this record it cannot mean the window: the reader takes
    // it as no buddy.
    record(FormStream::Record::Buddy) << number(label) << (buddy ? number(buddy) : quint16(0));
}

void FormRecorder::loaded()
{
    record(FormStream::Record::Loaded);
}

void FormRecorder::reference(const QMetaProperty &reference, const QObject *control)
{
    record(FormStream::Record::Reference) << index(m_window->metaObject(), reference)
                                          << QByteArray(reference.name()) << number(control);
}

void FormRecorder::event(const QObject *object,
                         const QMetaMethod &signal,
                         const QMetaMethod &handler)
{
    record(FormStream::Record::Event)
        << number(object) << signal.methodSignature() << handler.methodSignature();
}

QByteArray FormRecorder::finish()
{
    // Nothing may be recorded after this tag: the reader stops at it and refuses a stream with
    // bytes beyond it.
    record(FormStream::Record::End);
    return m_bytes;
}
