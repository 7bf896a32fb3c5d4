// SPDX-License-Identifier: MIT
#pragma once

#include "FormStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QList>

class QMetaMethod;
class QMetaObject;
class QMetaProperty;
class QObject;
class QSize;
class QVariant;
class QWidget;

/*!
    Writes the compiled form (FormStream) of a window as FormBuilder builds it: the builder tells
    it each step it applies, in the order it applies them, once the step is checked, so that the
    stream holds nothing the builder refused. The one writer of the format.
*/
class FormRecorder
{
public:
    explicit FormRecorder(const char *windowClass);

    void window(QWidget *form);
    void control(const QObject *parent, const QObject *control);
    //! Returns why the value cannot be carried by the compiled form, or nothing when it is written.
    QString property(const QObject *object, const QMetaProperty &property, const QVariant &value);
    void size(const QSize &size);
    void dynamic(const QObject *object, const QByteArray &name, const QString &text);
    void item(const QObject *list, const QString &text);
    void connection(const QObject *sender,
                    const QMetaMethod &signal,
                    const QObject *receiver,
                    const QMetaMethod &slot);
    void tabOrder(const QList<QWidget *> &stops);
    void buddy(const QObject *label, const QObject *buddy);
    void loaded();
    void reference(const QMetaProperty &reference, const QObject *control);
    void event(const QObject *object, const QMetaMethod &signal, const QMetaMethod &handler);

    //! The whole stream, its end written.
    QByteArray finish();

private:
    quint16 number(const QObject *object) const;
    static quint16 index(const QMetaObject *metaObject, const QMetaProperty &property);
    QDataStream &record(FormStream::Record record);

    QByteArray m_bytes;
    QDataStream m_out;
    QHash<const QObject *, quint16> m_numbers;
    const QWidget *m_window = nullptr;
};
