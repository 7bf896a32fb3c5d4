// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamReader>

class QLabel;
class QWidget;
class TForm;

/*!
    Reads a window's description into the window itself. The description is a Qt Designer form
    embedded as the resource ":/forms/<CLASS NAME IN CAPITALS>.ui"; its top-level widget is the
    window, its controls become the window's children, its control references and events are
    bound to the window class's properties and handlers of the same names.

    The form is read in one pass, as the toolkit's controls need it: widgets of the toolkit's
    control classes, their properties (the value kinds Qt Designer writes for them), list and
    combo box items, buddies, tab stops, stacking order and signal-slot connections. Anything
    else in a form (layouts, actions, other widget classes, ...) is a fault of the description.
*/
class TFormLoader
{
public:
    //! Where the description of the window class \a className is embedded.
    static QString descriptionPath(const QString &className);

    /*!
        Loads the description of \a form's class into \a form. Returns false, leaving the window
        empty, when there is none and RequireDerivedFormResource is false; raises EResNotFound
        when there is none and it is true, and EReadError when the description cannot be read or
        does not match the window class.
    */
    static bool load(TForm &form);

private:
    struct Connection
    {
        QString sender;
        QString signal;
        QString receiver;
        QString slot;
    };

    TFormLoader(TForm &form, const QString &description);
    void build(const QByteArray &description);
    void readForm();
    void readWindow();
    void readControl(QWidget *parent);
    void readWidgetContents(QWidget *widget);
    void readProperty(QWidget *widget);
    QVariant readValue(const QString &where);
    void readItem(QWidget *widget);
    void readTabStops();
    void readConnections();
    void unreadable(const QString &where);
    void finish();
    QWidget *control(const QString &name) const;
    void bindReferences();
    void bindEvents();
    [[noreturn]] void fail(const QString &what) const;

    TForm &m_form;
    QString m_description;
    QXmlStreamReader m_xml;
    bool m_windowRead = false;
    QPoint m_position;
    QList<QObject *> m_controls;
    QList<std::pair<QLabel *, QString>> m_buddies;
    QList<std::pair<QWidget *, QString>> m_zOrder;
    QStringList m_tabStops;
    QList<Connection> m_connections;
    QStringList m_problems;
};
