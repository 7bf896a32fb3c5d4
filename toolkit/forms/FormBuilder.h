// SPDX-License-Identifier: MIT
#pragma once

#include "DescriptionFault.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamReader>

#include <initializer_list>

class QLabel;
class QMetaObject;
class QWidget;
class TForm;
struct DescriptionValue;
class FormRecorder;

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
    //! \a header names, in messages, the file that declares the window class's references.
    FormBuilder(TForm &form, const QString &source, const QString &header = {});

    //! Has \a recorder told each step of the build, for the window's compiled form.
    void setRecorder(FormRecorder *recorder) { m_recorder = recorder; }

    //! Raises EDescriptionError, with each fault, when the description cannot be built.
    void build(const QByteArray &description);

    //! The deepest nesting of controls (Qt recurses once a level as it shows and paints them and
    //! delivers their events), the most controls and the longest description: far beyond any
    //! window a person designs, they keep what a description costs in proportion to it.
    static constexpr int maxNesting = 32;
    static constexpr int maxControls = 2000;
    static constexpr qsizetype maxDescriptionSize = 16 * 1024 * 1024;
    //! The most lines of the lists a description fills, all its lists together.
    static constexpr int maxItems = 10000;

private:
    //! Where an element starts: line and column from 1.
    struct Location
    {
        qint64 line;
        qint64 column;
    };
    struct OpenControl
    {
        QWidget *widget;
        QString name;
        const QMetaObject *metaObject;
        bool childSeen = false;
        QStringList properties; // those already set
        // A list's current line, set once its lines are there, as Qt Designer shows it.
        const char *deferredName = nullptr;
        QVariant deferredValue;
        Location deferredAt{};
    };
    struct NameReference
    {
        QString name;
        Location at{};
    };
    struct Buddy
    {
        QLabel *label;
        NameReference buddy;
    };
    struct Connection
    {
        QString sender, signal, receiver, slot;
        Location at{};
    };
    struct RichText
    {
        QLabel *label;
        QString property;
        Location at{};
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
    void closeControl(OpenControl &control);
    void readProperty(OpenControl &control);
    void readItem(const OpenControl &control);
    void checkRichText(const QString &where, const QString &text, Location at);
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
    bool nextStartElement();
    QXmlStreamReader::TokenType next();
    void checkElement();
    void checkAttributes(QLatin1StringView element, std::initializer_list<QLatin1StringView> names);
    void checkEntities();

    void applyConnections();
    void applyTabStops();
    void applyBuddies();
    void bindReferences();
    QString referenceHint(const QString &name, const QMetaObject *wanted) const;
    void bindEvents();

    QObject *objectNamed(const QString &name) const;
    //! Where the element being read starts.
    Location at() const { return m_elementStart; }
    static Location at(qint64 line, qint64 column = 0) { return {line, column}; }
    void problem(const QString &what, Location where = {}, const QString &hint = {});
    [[noreturn]] void fail(const QString &what, Location where = {}, const QString &hint = {});
    //! As fail(), where the run-time report does not tell the line.
    [[noreturn]] void failOnLine(const QString &what, Location where, const QString &hint);
    [[noreturn]] void fail(const DescriptionFault &fault);
    [[noreturn]] void failXml();
    void checkXml();
    void checkLabels();

    TForm &m_form;
    FormRecorder *m_recorder = nullptr;
    QString m_source;
    QString m_header;
    QXmlStreamReader m_xml;
    Location m_tokenStart{};   // of the token last read
    Location m_elementStart{}; // of the element last opened
    QString m_className;       // the window's name, as Qt Designer writes it in <class>
    bool m_windowRead = false;
    QList<QWidget *> m_controls;          // in the description's order
    QHash<QString, QWidget *> m_named;    // every control by its name
    QHash<QString, Location> m_nameLines; // where each name was given
    Location m_windowAt{};
    QList<NameReference> m_tabStops;
    QList<Buddy> m_buddies;
    QList<Connection> m_connections;
    QList<Event> m_events;
    QList<RichText> m_richTexts;
    int m_items = 0;
    QList<DescriptionFault> m_problems;
};
