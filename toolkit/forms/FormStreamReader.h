// SPDX-License-Identifier: MIT
#pragma once

#include "FormStreamBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QMetaObject;
class QMetaProperty;
class QObject;
class QWidget;
class TForm;

/*!
    Builds a window from its compiled form (FormStream), in one pass: each control is created,
    each value written, the window's references and events bound, as the stream says, in its
    order. The description was checked when the form was compiled; what is left to check is that
    the form is one this reader knows, whole, and that the running Qt and toolkit still have each
    class, property and method it names. Anything else is refused with EReadError, never read
    otherwise than it was written.
*/
class FormStreamReader
{
public:
    FormStreamReader(TForm &form, const QString &source);

    void build(const QByteArray &stream);

private:
    void readHeader();
    void readRecord(quint8 tag);
    void readControl();
    void readProperty();
    void readConnection();
    void readTabOrder();
    void readBuddy();
    void readReference();
    void readEvent();
    void callLoaded();
    quint16 number();
    QObject *object();
    QWidget *widget();
    int method(const QMetaObject *metaObject, const QByteArray &signature, const char *kind);
    QMetaProperty property(const QMetaObject *metaObject, QByteArrayView &name);
    QByteArray name();
    QString text();
    void checkRead();
    [[noreturn]] void fail(const QString &reason);

    TForm &m_form;
    QString m_source;
    FormStreamBytes m_in{QByteArrayView()};
    QList<QObject *> m_objects; // the window, then each control in order
    QList<qsizetype> m_kinds;   // each control's class, by its place in ControlClasses
    int m_items = 0;
};
