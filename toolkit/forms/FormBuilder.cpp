// SPDX-License-Identifier: MIT
#include "FormBuilder.h"

#include "ControlClasses.h"
#include "DescriptionValue.h"
#include "Exception.h"
#include "PropertyValues.h"
#include "TEventBinding.h"
#include "TForm.h"
#include "TFormLoader.h"

#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRect>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const QMetaObject *controlClass(QStringView name)
{
    for (const QMetaObject *metaObject : ControlClasses) {
        if (QLatin1StringView(metaObject->className()) == name)
            return metaObject;
    }
    return nullptr;
}

// Whether controls may be placed on a control of this class, as Designer offers it.
bool acceptsControls(const QMetaObject *metaObject)
{
    const int index = metaObject->indexOfClassInfo("AcceptsControls");
    return index >= 0 && qstrcmp(metaObject->classInfo(index).value(), "true") == 0;
}

// What Designer writes in <ui> that changes nothing the toolkit builds: who wrote it, what uic
// includes, the form's declared slots, Designer's own settings, and the defaults of layouts,
// which the toolkit refuses where they would apply.
const QLatin1StringView ignoredSections[] = {
    "author"_L1,
    "comment"_L1,
    "exportmacro"_L1,
    "includes"_L1,
    "slots"_L1,
    "designerdata"_L1,
    "layoutdefault"_L1,
    "layoutfunction"_L1,
};

} // namespace

FormBuilder::FormBuilder(TForm &form, const QString &source)
    : m_form(form)
    , m_source(source)
{}

QString FormBuilder::at(qint64 line) const
{
    return u" (line %1)"_s.arg(line);
}

void FormBuilder::problem(const QString &what)
{
    // A description that is wrong throughout is told in its first faults.
    m_problems.append(what);
    if (m_problems.size() >= 10)
        fail(u"and more faults after these"_s);
}

void FormBuilder::fail(const QString &what)
{
    QStringList problems = m_problems;
    problems.append(what);
    QString reason = problems.join(u"; "_s);
    while (reason.endsWith(u'.'))
        reason.chop(1);
    throw EReadError(u"Error reading the window description %1 of %2: %3."_s.arg(
        m_source, QString::fromLatin1(m_form.metaObject()->className()), reason));
}

void FormBuilder::failXml() const
{
    throw EReadError(u"The window description %1 is not valid XML: %2 (line %3, column %4)."_s
                         .arg(m_source, m_xml.errorString())
                         .arg(m_xml.lineNumber())
                         .arg(m_xml.columnNumber()));
}

void FormBuilder::checkXml() const
{
    if (m_xml.hasError())
        failXml();
}

void FormBuilder::build(const QByteArray &description)
{
    if (description.size() > maxDescriptionSize) {
        fail(u"it is %1 bytes long, more than the %2 a window's description may be"_s
                 .arg(description.size())
                 .arg(maxDescriptionSize));
    }
    m_xml.addData(description);
    readUi();
    if (!m_windowRead)
        fail(u"it holds no window"_s);
    applyConnections();
    applyTabStops();
    applyBuddies();
    if (!m_problems.isEmpty()) {
        const QString last = m_problems.takeLast();
        fail(last);
    }
    for (QWidget *control : std::as_const(m_controls)) {
        if (control->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(control, "Loaded", Qt::DirectConnection);
    }
    bindReferences();
    bindEvents();
}

void FormBuilder::readUi()
{
    while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
    }
    checkXml();
    if (m_xml.name() != "ui"_L1) {
        fail(u"it is not a Qt Designer form: its first element is <%1>, not <ui>%2"_s.arg(
            m_xml.name(), at()));
    }
    while (m_xml.readNextStartElement()) {
        const QStringView section = m_xml.name();
        if (section == "class"_L1) {
            m_className = readText();
        } else if (section == "widget"_L1) {
            if (m_windowRead)
                fail(u"it describes a second window%1"_s.arg(at()));
            readWidgets();
            m_windowRead = true;
        } else if (section == "customwidgets"_L1) {
            readCustomWidgets();
        } else if (section == "tabstops"_L1) {
            readTabStops();
        } else if (section == "resources"_L1) {
            readResources();
        } else if (section == "connections"_L1) {
            readConnections();
        } else if (std::find(std::begin(ignoredSections), std::end(ignoredSections), section)
                   != std::end(ignoredSections)) {
            skipIgnored();
        } else {
            fail(u"it holds a <%1>, which the toolkit does not apply%2"_s.arg(section, at()));
        }
    }
    checkXml();
    // The rest of the document: comments alone.
    while (!m_xml.atEnd())
        m_xml.readNext();
    checkXml();
}

// An ignored section, read to its end: its elements nest as XML nests, not deeper than it is long.
void FormBuilder::skipIgnored()
{
    m_xml.skipCurrentElement();
    checkXml();
}

QString FormBuilder::readText()
{
    const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    checkXml();
    return text;
}

void FormBuilder::readWidgets()
{
    // Qt Designer names the class after the window (Form1), whose class is named after it with
    // a T in front (TForm1).
    const QString className = QString::fromLatin1(m_form.metaObject()->className());
    if (TFormLoader::windowName(className) != m_className) {
        fail(u"it describes the window \"%1\" (class T%1), not %2 of class %3"_s.arg(
            m_className, TFormLoader::windowName(className), className));
    }
    const QString windowClass = m_xml.attributes().value("class"_L1).toString();
    const QString name = m_xml.attributes().value("name"_L1).toString();
    if (windowClass != "QWidget"_L1) {
        fail(u"its top-level widget %1 is a %2, where a window is a QWidget%3"_s.arg(
            name, windowClass, at()));
    }
    m_form.setObjectName(name);
    m_nameLines.insert(name, m_xml.lineNumber());
    // The open controls, the window first: read iteratively, so that no nesting reaches the
    // stack.
    QList<OpenControl> open{{&m_form, name, m_form.metaObject(), false, {}}};
    while (!open.isEmpty()) {
        if (!m_xml.readNextStartElement()) {
            checkXml();
            open.removeLast();
            continue;
        }
        const QStringView element = m_xml.name();
        OpenControl &control = open.last();
        if (element == "property"_L1) {
            if (control.childSeen) {
                fail(u"%1: a property follows the controls placed on it, where Qt Designer "
                     "writes it before them%2"_s.arg(control.name, at()));
            }
            readProperty(control);
        } else if (element == "widget"_L1) {
            if (open.size() > maxNesting) {
                fail(u"control %1 lies more than %2 controls deep%3"_s
                         .arg(m_xml.attributes().value("name"_L1).toString())
                         .arg(maxNesting)
                         .arg(at()));
            }
            control.childSeen = true;
            OpenControl child = createControl(control);
            open.append(std::move(child));
        } else if (element == "layout"_L1 || element == "spacer"_L1) {
            fail(u"%1 holds a %2, and the toolkit places every control by its geometry: break "
                 "the layout in Qt Designer%3"_s.arg(control.name, element, at()));
        } else if (element == "item"_L1) {
            fail(u"%1 holds items: a list's lines are the program's, added when the window is "
                 "created%2"_s.arg(control.name, at()));
        } else {
            fail(u"%1 holds a <%2>, which the toolkit does not apply%3"_s.arg(
                control.name, element, at()));
        }
    }
}

FormBuilder::OpenControl FormBuilder::createControl(const OpenControl &parent)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString className = attributes.value("class"_L1).toString();
    const QString name = attributes.value("name"_L1).toString();
    const qint64 line = m_xml.lineNumber();
    const QMetaObject *metaObject = controlClass(className);
    if (!metaObject)
        fail(u"control %1 is of class %2, which the toolkit does not know%3"_s.arg(
            name, className, at(line)));
    if (name.isEmpty())
        fail(u"a control of class %1 has no name%2"_s.arg(className, at()));
    if (const auto first = m_nameLines.constFind(name); first != m_nameLines.cend()) {
        fail(u"two controls are named %1 (lines %2 and %3): each control's name must be its "
             "own"_s.arg(name)
                 .arg(*first)
                 .arg(line));
    }
    if (parent.widget != &m_form && !acceptsControls(parent.metaObject)) {
        fail(u"control %1 is placed on %2, a %3, which holds no controls%4"_s.arg(
            name, parent.name, QLatin1StringView(parent.metaObject->className()), at()));
    }
    if (m_controls.size() >= maxControls)
        fail(u"it holds more than %1 controls%2"_s.arg(maxControls).arg(at()));
    auto *control
        = qobject_cast<QWidget *>(metaObject->newInstance(Q_ARG(QWidget *, parent.widget)));
    Q_ASSERT(control);
    control->setObjectName(name);
    m_controls.append(control);
    m_named.insert(name, control);
    m_nameLines.insert(name, line);
    return {control, name, metaObject, false, {}};
}

void FormBuilder::readProperty(OpenControl &control)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString name = attributes.value("name"_L1).toString();
    const bool dynamic = attributes.value("stdset"_L1) == "0"_L1;
    const qint64 line = m_xml.lineNumber();
    DescriptionValue value;
    int values = 0;
    while (m_xml.readNextStartElement()) {
        ++values;
        if (values > 1) {
            m_xml.skipCurrentElement();
            continue;
        }
        if (const QString fault = DescriptionValue::read(m_xml, value); !fault.isEmpty()) {
            checkXml();
            fail(u"%1.%2: %3%4"_s.arg(control.name, name, fault, at()));
        }
    }
    checkXml();
    // Told only when something is wrong.
    const auto where = [&control, &name] { return u"%1.%2"_s.arg(control.name, name); };
    if (values != 1) {
        problem(values == 0
                    ? u"%1: the property holds no value%2"_s.arg(where(), at(line))
                    : u"%1: the property holds %2 values, where it takes one%3"_s.arg(where())
                          .arg(values)
                          .arg(at(line)));
        return;
    }
    if (control.properties.contains(name)) {
        problem(u"%1: the property is set twice%2"_s.arg(where(), at(line)));
        return;
    }
    control.properties.append(name);
    applyProperty(control, name, dynamic, value);
}

void FormBuilder::applyProperty(OpenControl &control,
                                const QString &name,
                                bool dynamic,
                                const DescriptionValue &value)
{
    // Told only when something is wrong.
    const auto where = [&control, &name] { return u"%1.%2"_s.arg(control.name, name); };
    const char *className = control.metaObject->className();
    const int index = control.metaObject->indexOfProperty(name.toUtf8().constData());
    if (index < 0) {
        if (dynamic && PropertyValues::isEventName(name) && value.name == "string"_L1) {
            readEvent(control, name, value);
            return;
        }
        // Qt Designer's own property of labels: the control a label names.
        if (name == "buddy"_L1 && control.metaObject->inherits(&QLabel::staticMetaObject)) {
            try {
                m_buddies.append({static_cast<QLabel *>(control.widget),
                                  {PropertyValues::readName(value), value.line}});
            } catch (const ValueRefused &refused) {
                problem(u"%1: %2%3"_s.arg(where(), refused.reason, at(value.line)));
            }
            return;
        }
        problem(u"%1: a %2 has no property %3 (set to %4)%5"_s.arg(where(),
                                                                   QLatin1StringView(className),
                                                                   name,
                                                                   PropertyValues::shown(value),
                                                                   at(value.line)));
        return;
    }
    const QMetaProperty property = control.metaObject->property(index);
    if (name == "objectName"_L1) {
        problem(
            u"%1: a control's name is the name of its <widget>%2"_s.arg(where(), at(value.line)));
        return;
    }
    QVariant read;
    try {
        read = PropertyValues::read(value, property, className);
    } catch (const ValueRefused &refused) {
        problem(u"%1: %2%3"_s.arg(where(), refused.reason, at(value.line)));
        return;
    }
    if (!property.isWritable()) {
        problem(u"%1: the %2 of a %3 cannot be set%4"_s.arg(
            where(), name, QLatin1StringView(className), at(value.line)));
        return;
    }
    // The window's place is its Left and Top, which Designer shows; its geometry gives its size,
    // as Designer keeps a form's.
    if (control.widget == &m_form && name == "geometry"_L1) {
        m_form.resize(read.toRect().size());
        return;
    }
    if (!property.write(control.widget, read))
        problem(u"%1: %2 could not be set%3"_s.arg(
            where(), PropertyValues::shown(value), at(value.line)));
}

// An event is stored as a property "On<Event>" holding a handler's name. The control raises it
// through its signal "<Event>()"; the handler is the window's method "<name>(QObject*)".
void FormBuilder::readEvent(const OpenControl &control,
                            const QString &event,
                            const DescriptionValue &value)
{
    const QString where = u"%1.%2"_s.arg(control.name, event);
    QString handler;
    try {
        handler = PropertyValues::readName(value);
    } catch (const ValueRefused &refused) {
        problem(u"%1: %2%3"_s.arg(where, refused.reason, at(value.line)));
        return;
    }
    // Kept on the control as Designer stores it.
    control.widget->setProperty(event.toUtf8().constData(), handler);
    const int signal
        = control.metaObject->indexOfSignal(QByteArray(event.mid(2).toUtf8() + "()").constData());
    if (signal < 0) {
        problem(u"%1: a %2 has no event %3%4"_s.arg(
            where, QLatin1StringView(control.metaObject->className()), event, at(value.line)));
        return;
    }
    if (handler.isEmpty())
        return;
    const QMetaObject *formClass = m_form.metaObject();
    const int method = formClass->indexOfMethod(
        QMetaObject::normalizedSignature(qPrintable(handler + u"(QObject*)"_s)).constData());
    if (method < 0) {
        problem(u"event %1 names the handler %2, which %3 does not have%4"_s.arg(
            where, handler, QLatin1StringView(formClass->className()), at(value.line)));
        return;
    }
    m_events.append({control.widget, signal, method});
}

// The classes Designer declares for the controls it placed: each must be the toolkit's, as its
// plugin describes it.
void FormBuilder::readCustomWidgets()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != "customwidget"_L1)
            fail(u"<customwidgets> holds a <%1>%2"_s.arg(m_xml.name(), at()));
        const qint64 line = m_xml.lineNumber();
        QString className;
        QString extends;
        while (m_xml.readNextStartElement()) {
            const QStringView element = m_xml.name();
            if (element == "class"_L1) {
                className = readText();
            } else if (element == "extends"_L1) {
                extends = readText();
            } else if (element == "header"_L1 || element == "container"_L1
                       || element == "sizehint"_L1 || element == "slots"_L1
                       || element == "propertyspecifications"_L1 || element == "pixmap"_L1) {
                // What uic includes and what Designer shows.
                skipIgnored();
            } else {
                fail(u"the declaration of the control class %1 holds a <%2>, which the toolkit "
                     "does not apply%3"_s.arg(className, element, at()));
            }
        }
        checkXml();
        const QMetaObject *metaObject = controlClass(className);
        if (!metaObject) {
            fail(u"it declares the control class %1, which the toolkit does not know%2"_s.arg(
                className, at(line)));
        }
        const QString base = QString::fromLatin1(metaObject->superClass()->className());
        if (!extends.isEmpty() && extends != base) {
            fail(u"it declares the control class %1 as extending %2, where it extends %3%4"_s.arg(
                className, extends, base, at(line)));
        }
    }
    checkXml();
}

void FormBuilder::readTabStops()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != "tabstop"_L1)
            fail(u"<tabstops> holds a <%1>%2"_s.arg(m_xml.name(), at()));
        const qint64 line = m_xml.lineNumber();
        m_tabStops.append({readText(), line});
    }
    checkXml();
}

// The resource files Designer took images from; the images themselves are found in the
// program's resources as each value is read.
void FormBuilder::readResources()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != "include"_L1)
            fail(u"<resources> holds a <%1>%2"_s.arg(m_xml.name(), at()));
        m_xml.skipCurrentElement();
    }
    checkXml();
}

void FormBuilder::readConnections()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != "connection"_L1)
            fail(u"<connections> holds a <%1>%2"_s.arg(m_xml.name(), at()));
        Connection connection;
        connection.line = m_xml.lineNumber();
        while (m_xml.readNextStartElement()) {
            const QStringView element = m_xml.name();
            if (element == "sender"_L1)
                connection.sender = readText();
            else if (element == "receiver"_L1)
                connection.receiver = readText();
            else if (element == "signal"_L1)
                connection.signal = readText();
            else if (element == "slot"_L1)
                connection.slot = readText();
            else if (element == "hints"_L1)
                skipIgnored(); // where Designer draws it
            else
                fail(u"a <connection> holds a <%1>%2"_s.arg(element, at()));
        }
        checkXml();
        m_connections.append(connection);
    }
    checkXml();
}

QObject *FormBuilder::objectNamed(const QString &name) const
{
    if (name == m_form.objectName())
        return &m_form;
    return m_named.value(name);
}

// As Qt connects a signal to a slot named in text, checked first.
void FormBuilder::applyConnections()
{
    for (const Connection &connection : std::as_const(m_connections)) {
        const QString what = u"the connection of %1's %2 to %3's %4"_s.arg(
            connection.sender, connection.signal, connection.receiver, connection.slot);
        QObject *sender = objectNamed(connection.sender);
        QObject *receiver = objectNamed(connection.receiver);
        if (!sender || !receiver) {
            problem(u"%1: %2 names no control%3"_s.arg(
                what, sender ? connection.receiver : connection.sender, at(connection.line)));
            continue;
        }
        const QByteArray signal = QMetaObject::normalizedSignature(qPrintable(connection.signal));
        const QByteArray slot = QMetaObject::normalizedSignature(qPrintable(connection.slot));
        const int signalIndex = sender->metaObject()->indexOfSignal(signal.constData());
        const int slotIndex = receiver->metaObject()->indexOfSlot(slot.constData());
        if (signalIndex < 0 || slotIndex < 0) {
            problem(u"%1: a %2 has no %3 %4%5"_s.arg(
                what,
                QLatin1StringView(signalIndex < 0 ? sender->metaObject()->className()
                                                  : receiver->metaObject()->className()),
                signalIndex < 0 ? "signal"_L1 : "slot"_L1,
                signalIndex < 0 ? connection.signal : connection.slot,
                at(connection.line)));
            continue;
        }
        if (!QMetaObject::checkConnectArgs(signal.constData(), slot.constData())) {
            problem(u"%1: the slot takes arguments the signal does not give%2"_s.arg(
                what, at(connection.line)));
            continue;
        }
        QObject::connect(sender,
                         sender->metaObject()->method(signalIndex),
                         receiver,
                         receiver->metaObject()->method(slotIndex));
    }
}

void FormBuilder::applyTabStops()
{
    QList<QWidget *> stops;
    for (const NameReference &stop : std::as_const(m_tabStops)) {
        QWidget *control = m_named.value(stop.name);
        if (!control) {
            problem(u"the tab stop %1 names no control%2"_s.arg(stop.name, at(stop.line)));
            continue;
        }
        if (stops.contains(control)) {
            problem(u"the tab stop %1 is given twice%2"_s.arg(stop.name, at(stop.line)));
            continue;
        }
        stops.append(control);
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void FormBuilder::applyBuddies()
{
    for (const Buddy &buddy : std::as_const(m_buddies)) {
        if (buddy.buddy.name.isEmpty()) {
            buddy.label->setBuddy(nullptr);
            continue;
        }
        QWidget *control = m_named.value(buddy.buddy.name);
        if (!control) {
            problem(u"%1.buddy: %2 names no control%3"_s.arg(
                buddy.label->objectName(), buddy.buddy.name, at(buddy.buddy.line)));
            continue;
        }
        buddy.label->setBuddy(control);
    }
}

// Each QObject-pointer property that the window class declares is set to the control of the
// same name, which must be of that class.
void FormBuilder::bindReferences()
{
    const QMetaObject *formClass = m_form.metaObject();
    for (int i = TForm::staticMetaObject.propertyCount(); i < formClass->propertyCount(); ++i) {
        const QMetaProperty reference = formClass->property(i);
        const QMetaObject *wanted = reference.metaType().metaObject();
        if (!wanted || !(reference.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        const QString name = QString::fromLatin1(reference.name());
        QObject *control = m_named.value(name);
        if (!control) {
            fail(u"it has no control %1 for the reference %1 (%2)"_s.arg(
                name, QLatin1StringView(wanted->className())));
        }
        if (!control->metaObject()->inherits(wanted)) {
            fail(u"control %1 is a %2, but the window class declares it as %3"_s.arg(
                name,
                QLatin1StringView(control->metaObject()->className()),
                QLatin1StringView(wanted->className())));
        }
        reference.write(&m_form, QVariant(reference.metaType(), &control));
    }
}

void FormBuilder::bindEvents()
{
    const QMetaObject *formClass = m_form.metaObject();
    const int fire = TEventBinding::staticMetaObject.indexOfSlot("fire()");
    for (const Event &event : std::as_const(m_events)) {
        auto *binding = new TEventBinding(event.object, &m_form, formClass->method(event.handler));
        QObject::connect(event.object,
                         event.object->metaObject()->method(event.signal),
                         binding,
                         TEventBinding::staticMetaObject.method(fire));
    }
}
