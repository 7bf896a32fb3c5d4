// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

class QLabel;
class QMetaObject;
class QWidget;
class TForm;
struct DescriptionValue;

/*!
    Builds a window from its description as it reads it, in one pass: each control is created
    when its element opens, owned by its parent, each stored value is read as its property's type
    and written through the meta-object system, and what Designer stores besides (tab order,
    buddies, connections) is applied once the window is whole. Whatever it cannot apply exactly is
    refused with EReadError, naming the line, the control, the property and the value.
*/
class FormBuilder
{
public:
    FormBuilder(TForm &form, const QString &source);

    void build(const QByteArray &description);

    //! The deepest nesting of controls (Qt recurses once a level as it shows and paints them and
    //! delivers their events), the most controls and the longest description: far beyond any
    //! window a person designs, they keep what a description costs in proportion to it.
    static constexpr int maxNesting = 32;
    static constexpr int maxControls = 2000;
    static constexpr qsizetype maxDescriptionSize = 16 * 1024 * 1024;

private:
    struct OpenControl
    {
        QWidget *widget;
        QString name;
        const QMetaObject *metaObject;
        bool childSeen = false;
        QStringList properties; // those already set
    };
    struct NameReference
    {
        QString name;
        qint64 line = 0;
    };
    struct Buddy
    {
        QLabel *label;
        NameReference buddy;
    };
    struct Connection
    {
        QString sender, signal, receiver, slot;
        qint64 line = 0;
    };
    struct Event
    {
        QObject *object;
        int signal;  // of the object's class
        int handler; // of the window's class
    };

    void readUi();
    void readWidgets();
    OpenControl createControl(const OpenControl &parent);
    void readProperty(OpenControl &control);
    void applyProperty(OpenControl &control,
                       const QString &name,
                       bool dynamic,
                       const DescriptionValue &value);
    void readEvent(const OpenControl &control, const QString &event, const DescriptionValue &value);
    void readCustomWidgets();
    void readTabStops();
    void readResources();
    void readConnections();
    QString readText();
    void skipIgnored();

    void applyConnections();
    void applyTabStops();
    void applyBuddies();
    void bindReferences();
    void bindEvents();

    QObject *objectNamed(const QString &name) const;
    QString at(qint64 line) const;
    QString at() const { return at(m_xml.lineNumber()); }
    void problem(const QString &what);
    [[noreturn]] void fail(const QString &what);
    [[noreturn]] void failXml() const;
    void checkXml() const;

    TForm &m_form;
    QString m_source;
    QXmlStreamReader m_xml;
    QString m_className; // the window's name, as Qt Designer writes it in <class>
    bool m_windowRead = false;
    QList<QWidget *> m_controls;        // in the description's order
    QHash<QString, QWidget *> m_named;  // every control by its name
    QHash<QString, qint64> m_nameLines; // where each name was given
    QList<NameReference> m_tabStops;
    QList<Buddy> m_buddies;
    QList<Connection> m_connections;
    QList<Event> m_events;
    QStringList m_problems;
};
