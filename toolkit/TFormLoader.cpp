// SPDX-License-Identifier: MIT
#include "TFormLoader.h"

#include "Exception.h"
#include "TButton.h"
#include "TComboBox.h"
#include "TDateEdit.h"
#include "TEdit.h"
#include "TEventBinding.h"
#include "TForm.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TPanel.h"

#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QRect>
#include <QSizePolicy>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The control classes a description may use.
const QMetaObject *const controlClasses[] = {
    &TButton::staticMetaObject,
    &TComboBox::staticMetaObject,
    &TDateEdit::staticMetaObject,
    &TEdit::staticMetaObject,
    &TLabel::staticMetaObject,
    &TListBox::staticMetaObject,
    &TPanel::staticMetaObject,
};

const QMetaObject *controlClass(const QString &name)
{
    for (const QMetaObject *metaObject : controlClasses) {
        if (QLatin1StringView(metaObject->className()) == name)
            return metaObject;
    }
    return nullptr;
}

[[noreturn]] void throwNotValidXml(const QXmlStreamReader &xml, const QString &path)
{
    throw EReadError(u"The window description %1 is not valid XML: %2 (line %3, column %4)."_s
                         .arg(path, xml.errorString())
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber()));
}

// What Qt Designer writes in a form that says nothing about the window itself.
bool isInformational(QStringView element)
{
    static constexpr QLatin1StringView names[] = {
        "author"_L1,
        "comment"_L1,
        "customwidgets"_L1,
        "designerdata"_L1,
        "exportmacro"_L1,
        "includes"_L1,
        "layoutdefault"_L1,
        "layoutfunction"_L1,
        "pixmapfunction"_L1,
        "resources"_L1,
        "slots"_L1,
    };
    return std::find(std::begin(names), std::end(names), element) != std::end(names);
}

// The child elements of the current element, each read as text: <x>1</x><y>2</y> and so on.
QHash<QString, QString> readFields(QXmlStreamReader &xml)
{
    QHash<QString, QString> fields;
    while (xml.readNextStartElement())
        fields.insert(xml.name().toString(), xml.readElementText());
    return fields;
}

bool isTrue(const QString &text)
{
    return text == "true"_L1;
}

QFont toFont(const QHash<QString, QString> &fields, QStringList &unread)
{
    QFont font;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString &field = it.key();
        const QString &value = it.value();
        if (field == "family"_L1)
            font.setFamilies({value});
        else if (field == "pointsize"_L1)
            font.setPointSize(value.toInt());
        else if (field == "bold"_L1)
            font.setBold(isTrue(value));
        else if (field == "italic"_L1)
            font.setItalic(isTrue(value));
        else if (field == "underline"_L1)
            font.setUnderline(isTrue(value));
        else if (field == "strikeout"_L1)
            font.setStrikeOut(isTrue(value));
        else if (field == "kerning"_L1)
            font.setKerning(isTrue(value));
        else if (field == "antialiasing"_L1)
            font.setStyleStrategy(isTrue(value) ? QFont::PreferAntialias : QFont::NoAntialias);
        else
            unread.append(field);
    }
    return font;
}

QSizePolicy::Policy toSizePolicy(const QString &name, bool &ok)
{
    const QMetaEnum policies = QMetaEnum::fromType<QSizePolicy::Policy>();
    const int value = policies.keyToValue(name.toLatin1().constData(), &ok);
    return QSizePolicy::Policy(value);
}

// Qt reports what it cannot apply while the window is built (a tab order across windows, ...) as
// a warning and goes on; while a description loads, each of those is a fault of the description.
QStringList *loadProblems = nullptr;
QtMessageHandler previousHandler = nullptr;

void collectLoadProblems(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (loadProblems && type != QtDebugMsg && type != QtInfoMsg)
        loadProblems->append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

class ProblemCollector
{
public:
    explicit ProblemCollector(QStringList &problems)
    {
        loadProblems = &problems;
        previousHandler = qInstallMessageHandler(collectLoadProblems);
    }
    ~ProblemCollector()
    {
        qInstallMessageHandler(previousHandler);
        loadProblems = nullptr;
    }
    ProblemCollector(const ProblemCollector &) = delete;
    ProblemCollector &operator=(const ProblemCollector &) = delete;
};

} // namespace

QString TFormLoader::descriptionPath(const QString &className)
{
    return u":/forms/%1.ui"_s.arg(className.toUpper());
}

bool TFormLoader::load(TForm &form)
{
    const QString className = QString::fromLatin1(form.metaObject()->className());
    const QString path = descriptionPath(className);
    QFile file(path);
    if (!file.exists()) {
        if (RequireDerivedFormResource) {
            throw EResNotFound(
                u"Form resource %1 not found. For resourceless forms CreateNew constructor must be "
                "used. See the global variable RequireDerivedFormResource."_s.arg(className));
        }
        qDebug("Note: Form resource %s not found; the window is built empty.",
               qPrintable(className));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(
            u"The window description %1 cannot be read: %2."_s.arg(path, file.errorString()));

    TFormLoader loader(form, path);
    loader.build(file.readAll());
    form.move(loader.m_position);
    loader.bindReferences();
    loader.bindEvents();
    return true;
}

TFormLoader::TFormLoader(TForm &form, const QString &description)
    : m_form(form)
    , m_description(description)
{}

void TFormLoader::fail(const QString &what) const
{
    QString reason = what;
    while (reason.endsWith(u'.'))
        reason.chop(1);
    throw EReadError(u"Error reading the window description %1 of %2: %3."_s.arg(
        m_description, QString::fromLatin1(m_form.metaObject()->className()), reason));
}

void TFormLoader::build(const QByteArray &description)
{
    {
        const ProblemCollector collector(m_problems);
        m_xml.addData(description);
        readForm();
        if (m_problems.isEmpty())
            finish();
    }
    if (!m_problems.isEmpty())
        fail(m_problems.join(u"; "_s));
    for (QObject *control : std::as_const(m_controls)) {
        if (control->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(control, "Loaded", Qt::DirectConnection);
    }
}

// <ui>: the class described, its window, its tab stops and connections.
void TFormLoader::readForm()
{
    const QString className = QString::fromLatin1(m_form.metaObject()->className());
    QString describedClass;
    if (m_xml.readNextStartElement() && m_xml.name() == "ui"_L1) {
        while (m_xml.readNextStartElement()) {
            const QStringView element = m_xml.name();
            if (element == "class"_L1) {
                describedClass = m_xml.readElementText();
            } else if (element == "widget"_L1) {
                if (describedClass != className)
                    fail(u"it describes the class \"%1\", not %2"_s.arg(describedClass, className));
                if (m_windowRead) {
                    m_problems.append(u"it holds more than one window"_s);
                    m_xml.skipCurrentElement();
                } else {
                    readWindow();
                }
            } else if (element == "tabstops"_L1) {
                readTabStops();
            } else if (element == "connections"_L1) {
                readConnections();
            } else if (isInformational(element)) {
                m_xml.skipCurrentElement();
            } else {
                unreadable(u"it"_s);
            }
        }
    }
    if (m_xml.hasError())
        throwNotValidXml(m_xml, m_description);
    if (!m_windowRead) {
        if (describedClass != className)
            fail(u"it describes the class \"%1\", not %2"_s.arg(describedClass, className));
        fail(u"it holds no window"_s);
    }
}

// A kind of element the toolkit does not read, in the element \a where says.
void TFormLoader::unreadable(const QString &where)
{
    m_problems.append(
        u"%1 has an element <%2>, which the toolkit does not read"_s.arg(where, m_xml.name()));
    m_xml.skipCurrentElement();
}

// The top-level <widget>: the window itself.
void TFormLoader::readWindow()
{
    m_windowRead = true;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString className = attributes.value("class"_L1).toString();
    const QString name = attributes.value("name"_L1).toString();
    if (className != "QWidget"_L1) {
        m_problems.append(
            u"its top-level widget %1 is a %2, where a window is a QWidget"_s.arg(name, className));
        m_xml.skipCurrentElement();
        return;
    }
    m_form.setObjectName(name);
    readWidgetContents(&m_form);
}

// A <widget> in the window: a control of one of the toolkit's classes.
void TFormLoader::readControl(QWidget *parent)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString className = attributes.value("class"_L1).toString();
    const QString name = attributes.value("name"_L1).toString();
    const QMetaObject *metaObject = controlClass(className);
    if (!metaObject) {
        m_problems.append(
            u"control %1 is of class %2, which the toolkit does not know"_s.arg(name, className));
        m_xml.skipCurrentElement();
        return;
    }
    auto *control = qobject_cast<QWidget *>(metaObject->newInstance(Q_ARG(QWidget *, parent)));
    Q_ASSERT(control);
    control->setObjectName(name);
    m_controls.append(control);
    readWidgetContents(control);
}

// What a <widget> holds: its properties, then its controls, items and stacking order.
void TFormLoader::readWidgetContents(QWidget *widget)
{
    while (m_xml.readNextStartElement()) {
        const QStringView element = m_xml.name();
        if (element == "property"_L1)
            readProperty(widget);
        else if (element == "widget"_L1)
            readControl(widget);
        else if (element == "item"_L1)
            readItem(widget);
        else if (element == "zorder"_L1)
            m_zOrder.append({widget, m_xml.readElementText()});
        else
            unreadable(widget->objectName());
    }
}

// <property name="...">, set as Qt Designer and uic set it: through the property system, except
// the window's geometry, of which the window takes the size now and the position once it is
// built, and a label's buddy, which is set once every control exists.
void TFormLoader::readProperty(QWidget *widget)
{
    const QString name = m_xml.attributes().value("name"_L1).toString();
    const QString where = u"%1.%2"_s.arg(widget->objectName(), name);
    const QVariant value = readValue(where);
    if (!value.isValid())
        return;
    if (widget == &m_form && name == "geometry"_L1) {
        const QRect geometry = value.toRect();
        m_position = geometry.topLeft();
        m_form.resize(geometry.size());
        return;
    }
    if (name == "buddy"_L1) {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            m_buddies.append({label, value.toString()});
            return;
        }
    }
    const QByteArray property = name.toUtf8();
    if (!widget->setProperty(property.constData(), value)
        && widget->metaObject()->indexOfProperty(property.constData()) >= 0) {
        m_problems.append(u"%1 cannot be set to %2"_s.arg(where, value.toString()));
    }
}

// The value of the current <property>, which is read to its end. Invalid, and a problem, when
// the toolkit does not read that kind of value.
QVariant TFormLoader::readValue(const QString &where)
{
    if (!m_xml.readNextStartElement()) {
        m_problems.append(u"%1 has no value"_s.arg(where));
        return {};
    }
    const QString kind = m_xml.name().toString();
    QVariant value;
    QStringList unread;
    if (kind == "string"_L1 || kind == "enum"_L1 || kind == "set"_L1) {
        // Qt turns the names of an enumeration's values into the value when it is set.
        value = m_xml.readElementText();
    } else if (kind == "cstring"_L1) {
        value = m_xml.readElementText().toUtf8();
    } else if (kind == "number"_L1) {
        value = m_xml.readElementText().toInt();
    } else if (kind == "uInt"_L1) {
        value = m_xml.readElementText().toUInt();
    } else if (kind == "longLong"_L1) {
        value = m_xml.readElementText().toLongLong();
    } else if (kind == "uLongLong"_L1) {
        value = m_xml.readElementText().toULongLong();
    } else if (kind == "double"_L1 || kind == "float"_L1) {
        value = m_xml.readElementText().toDouble();
    } else if (kind == "bool"_L1) {
        value = isTrue(m_xml.readElementText());
    } else if (kind == "rect"_L1) {
        const auto f = readFields(m_xml);
        value = QRect(f.value(u"x"_s).toInt(),
                      f.value(u"y"_s).toInt(),
                      f.value(u"width"_s).toInt(),
                      f.value(u"height"_s).toInt());
    } else if (kind == "point"_L1) {
        const auto f = readFields(m_xml);
        value = QPoint(f.value(u"x"_s).toInt(), f.value(u"y"_s).toInt());
    } else if (kind == "size"_L1) {
        const auto f = readFields(m_xml);
        value = QSize(f.value(u"width"_s).toInt(), f.value(u"height"_s).toInt());
    } else if (kind == "font"_L1) {
        value = toFont(readFields(m_xml), unread);
    } else if (kind == "color"_L1) {
        const int alpha = m_xml.attributes().hasAttribute("alpha"_L1)
                              ? m_xml.attributes().value("alpha"_L1).toInt()
                              : 255;
        const auto f = readFields(m_xml);
        value = QColor(f.value(u"red"_s).toInt(),
                       f.value(u"green"_s).toInt(),
                       f.value(u"blue"_s).toInt(),
                       alpha);
    } else if (kind == "date"_L1) {
        const auto f = readFields(m_xml);
        value = QDate(
            f.value(u"year"_s).toInt(), f.value(u"month"_s).toInt(), f.value(u"day"_s).toInt());
    } else if (kind == "stringlist"_L1) {
        QStringList strings;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == "string"_L1)
                strings.append(m_xml.readElementText());
            else
                unreadable(where);
        }
        value = strings;
    } else if (kind == "sizepolicy"_L1) {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        bool horizontalOk = false;
        bool verticalOk = false;
        QSizePolicy policy(toSizePolicy(attributes.value("hsizetype"_L1).toString(), horizontalOk),
                           toSizePolicy(attributes.value("vsizetype"_L1).toString(), verticalOk));
        const auto f = readFields(m_xml);
        policy.setHorizontalStretch(f.value(u"horstretch"_s).toInt());
        policy.setVerticalStretch(f.value(u"verstretch"_s).toInt());
        if (horizontalOk && verticalOk)
            value = QVariant::fromValue(policy);
        else
            m_problems.append(u"%1 names a size policy Qt does not have"_s.arg(where));
    } else if (kind == "cursorShape"_L1) {
        bool ok = false;
        const int shape = QMetaEnum::fromType<Qt::CursorShape>().keyToValue(
            m_xml.readElementText().toLatin1().constData(), &ok);
        if (ok)
            value = QCursor(Qt::CursorShape(shape));
        else
            m_problems.append(u"%1 names a cursor Qt does not have"_s.arg(where));
    } else {
        m_problems.append(
            u"%1 is of the kind <%2>, which the toolkit does not read"_s.arg(where, kind));
        m_xml.skipCurrentElement();
    }
    if (!unread.isEmpty()) {
        m_problems.append(
            u"%1 has %2, which the toolkit does not read"_s.arg(where, unread.join(u", "_s)));
    }
    m_xml.skipCurrentElement(); // the rest of the <property>
    return value;
}

// <item>: a line of a list or combo box, of which the toolkit reads the text.
void TFormLoader::readItem(QWidget *widget)
{
    const QString where = u"an item of %1"_s.arg(widget->objectName());
    QString text;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == "property"_L1 && m_xml.attributes().value("name"_L1) == "text"_L1)
            text = readValue(where).toString();
        else
            unreadable(where);
    }
    if (auto *list = qobject_cast<QListWidget *>(widget))
        list->addItem(text);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->addItem(text);
    else
        m_problems.append(
            u"%1 has items, which only lists and combo boxes have"_s.arg(widget->objectName()));
}

void TFormLoader::readTabStops()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == "tabstop"_L1)
            m_tabStops.append(m_xml.readElementText());
        else
            unreadable(u"<tabstops>"_s);
    }
}

void TFormLoader::readConnections()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != "connection"_L1) {
            unreadable(u"<connections>"_s);
            continue;
        }
        Connection connection;
        while (m_xml.readNextStartElement()) {
            const QStringView element = m_xml.name();
            if (element == "sender"_L1)
                connection.sender = m_xml.readElementText();
            else if (element == "signal"_L1)
                connection.signal = m_xml.readElementText();
            else if (element == "receiver"_L1)
                connection.receiver = m_xml.readElementText();
            else if (element == "slot"_L1)
                connection.slot = m_xml.readElementText();
            else
                m_xml.skipCurrentElement(); // Qt Designer's drawing hints
        }
        m_connections.append(connection);
    }
}

// The window or the control named \a name.
QWidget *TFormLoader::control(const QString &name) const
{
    if (name == m_form.objectName())
        return &m_form;
    for (QObject *candidate : m_controls) {
        if (candidate->objectName() == name)
            return static_cast<QWidget *>(candidate);
    }
    return nullptr;
}

// What refers to controls by name, once they all exist.
void TFormLoader::finish()
{
    for (const auto &[label, name] : std::as_const(m_buddies)) {
        if (QWidget *buddy = control(name))
            label->setBuddy(buddy);
        else
            m_problems.append(
                u"label %1 has the buddy %2, which is no control"_s.arg(label->objectName(), name));
    }
    QWidget *previous = nullptr;
    for (const QString &name : std::as_const(m_tabStops)) {
        QWidget *next = control(name);
        if (!next || next == &m_form) {
            m_problems.append(u"the tab stop %1 names no control"_s.arg(name));
            continue;
        }
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
    for (const auto &[parent, name] : std::as_const(m_zOrder)) {
        QWidget *child = control(name);
        if (child && child->parentWidget() == parent)
            child->raise();
        else
            m_problems.append(
                u"the stacking order of %1 names %2, which is none of its controls"_s.arg(
                    parent->objectName(), name));
    }
    for (const Connection &connection : std::as_const(m_connections)) {
        QWidget *sender = control(connection.sender);
        QWidget *receiver = control(connection.receiver);
        const QString what = u"the connection of %1.%2 to %3.%4"_s.arg(
            connection.sender, connection.signal, connection.receiver, connection.slot);
        const int signal = sender ? sender->metaObject()->indexOfSignal(
                               QMetaObject::normalizedSignature(qPrintable(connection.signal)))
                                  : -1;
        const int slot = receiver ? receiver->metaObject()->indexOfMethod(
                             QMetaObject::normalizedSignature(qPrintable(connection.slot)))
                                  : -1;
        if (signal < 0 || slot < 0) {
            m_problems.append(u"%1 names what does not exist"_s.arg(what));
            continue;
        }
        const QMetaMethod signalMethod = sender->metaObject()->method(signal);
        const QMetaMethod slotMethod = receiver->metaObject()->method(slot);
        if (!QMetaObject::checkConnectArgs(signalMethod, slotMethod)
            || !QObject::connect(sender, signalMethod, receiver, slotMethod)) {
            m_problems.append(u"%1 cannot be made"_s.arg(what));
        }
    }
}

// Each QObject-pointer property that the window class declares is set to the control of the
// same name, which must be of that class.
void TFormLoader::bindReferences()
{
    const QMetaObject *formClass = m_form.metaObject();
    for (int i = TForm::staticMetaObject.propertyCount(); i < formClass->propertyCount(); ++i) {
        const QMetaProperty reference = formClass->property(i);
        const QMetaObject *wanted = reference.metaType().metaObject();
        if (!wanted || !(reference.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        const QString name = QString::fromLatin1(reference.name());
        QObject *control = nullptr;
        for (QObject *candidate : std::as_const(m_controls)) {
            if (candidate->objectName() == name)
                control = candidate;
        }
        if (!control)
            fail(
                u"it has no control %1 for the reference %1 (%2)"_s.arg(name, wanted->className()));
        if (!control->metaObject()->inherits(wanted)) {
            fail(u"control %1 is a %2, but the window class declares it as %3"_s.arg(
                name, control->metaObject()->className(), wanted->className()));
        }
        reference.write(&m_form, QVariant(reference.metaType(), &control));
    }
}

// An event is stored as a property "On<Event>" holding a handler's name. The control raises it
// through its signal "<Event>()"; the handler is the window's method "<name>(QObject*)".
void TFormLoader::bindEvents()
{
    QList<QObject *> objects = m_controls;
    objects.prepend(&m_form);
    const QMetaObject *formClass = m_form.metaObject();
    const int fire = TEventBinding::staticMetaObject.indexOfSlot("fire()");
    for (QObject *object : std::as_const(objects)) {
        for (const QByteArray &property : object->dynamicPropertyNames()) {
            if (property.size() < 3 || !property.startsWith("On")
                || !QChar(property.at(2)).isUpper())
                continue;
            const QString event = QString::fromLatin1(property);
            const QString handler = object->property(property).toString();
            const QString where = u"%1.%2"_s.arg(object->objectName(), event);
            const int signal = object->metaObject()->indexOfSignal(property.mid(2) + "()");
            if (signal < 0)
                fail(u"%1: a %2 has no event %3"_s.arg(
                    where, object->metaObject()->className(), event));
            if (handler.isEmpty())
                continue;
            const int method = formClass->indexOfMethod(
                QMetaObject::normalizedSignature(qPrintable(handler + u"(QObject*)"_s)));
            if (method < 0) {
                fail(u"event %1 names the handler %2, which %3 does not have"_s.arg(
                    where, handler, formClass->className()));
            }
            auto *binding = new TEventBinding(object, &m_form, formClass->method(method));
            QObject::connect(object,
                             object->metaObject()->method(signal),
                             binding,
                             TEventBinding::staticMetaObject.method(fire));
        }
    }
}
