// SPDX-License-Identifier: MIT
#include "TFormLoader.h"

#include "BundledFonts.h"
#include "ControlClasses.h"
#include "Exception.h"
#include "MessageInterception.h"
#include "TEventBinding.h"
#include "TForm.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QMetaObject *controlClass(const QString &name)
{
    for (const QMetaObject *metaObject : ControlClasses) {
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

// The element Qt Designer stores a value of each type in; types not listed are not checked.
QLatin1StringView valueElement(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return "bool"_L1;
    case QMetaType::Int:
        return "number"_L1;
    case QMetaType::UInt:
        return "uInt"_L1;
    case QMetaType::LongLong:
        return "longLong"_L1;
    case QMetaType::ULongLong:
        return "uLongLong"_L1;
    case QMetaType::Double:
        return "double"_L1;
    case QMetaType::Float:
        return "float"_L1;
    case QMetaType::QString:
        return "string"_L1;
    case QMetaType::QByteArray:
        return "cstring"_L1;
    case QMetaType::QStringList:
        return "stringlist"_L1;
    case QMetaType::QRect:
        return "rect"_L1;
    case QMetaType::QSize:
        return "size"_L1;
    case QMetaType::QPoint:
        return "point"_L1;
    case QMetaType::QFont:
        return "font"_L1;
    case QMetaType::QColor:
        return "color"_L1;
    case QMetaType::QDate:
        return "date"_L1;
    case QMetaType::QTime:
        return "time"_L1;
    case QMetaType::QDateTime:
        return "datetime"_L1;
    default:
        return {};
    }
}

// The names of an enumeration's values, for a message.
QString enumeratorKeys(const QMetaEnum &enumerator)
{
    QStringList keys;
    for (int i = 0; i < enumerator.keyCount(); ++i)
        keys.append(QString::fromLatin1(enumerator.key(i)));
    return keys.join(u", "_s);
}

// A value of \a enumerator as a description names it: by its name alone, or qualified by its
// enumeration, its class or both, as the versions of Qt Designer write it ("ecNormal",
// "TEditCharCase::ecNormal", "TEdit::ecNormal", "TEdit::TEditCharCase::ecNormal"). Gives the
// name alone, or nothing when a qualifier names another enumeration or the value is unknown.
std::optional<QString> unqualifiedKey(const QMetaEnum &enumerator, const QString &key)
{
    const QString qualified = key.trimmed();
    const qsizetype separator = qualified.lastIndexOf("::"_L1);
    const QString name = separator < 0 ? qualified : qualified.mid(separator + 2);
    if (separator >= 0) {
        const QStringView qualifier = QStringView(qualified).left(separator);
        const QString scope = QString::fromLatin1(enumerator.scope());
        const QString enumeration = QString::fromLatin1(enumerator.enumName());
        if (qualifier != enumeration && qualifier != scope
            && qualifier != QString(scope + "::"_L1 + enumeration))
            return std::nullopt;
    }
    bool known = false;
    enumerator.keyToValue(name.toLatin1().constData(), &known);
    if (!known)
        return std::nullopt;
    return name;
}

// "an int", "a QString".
QString withArticle(const char *typeName)
{
    const QString name = QString::fromLatin1(typeName);
    return (u"aeiou"_s.contains(name.left(1)) ? u"an "_s : u"a "_s) + name;
}

// One property of a control as the description stores it.
struct StoredProperty
{
    QString control;
    const QMetaObject *controlClass = nullptr;
    QString name;
    bool dynamic = false; // stdset="0": a property Qt Designer adds to the control itself
    QString type;         // the element the value is stored in
    QString value;        // its text, for the values that are text
    QString unqualified;  // an enumeration's or set's value with the names of its values alone
};

// A value stored as plain text that can be wrong: the element it is stored in, the C++ type it
// must read as, and whether a text does, as QUiLoader reads it. Where it does not, QUiLoader
// reads 0 or false without a word. A string, cstring, enum or set is any text.
struct TextValue
{
    QLatin1StringView element;
    const char *type;
    bool (*reads)(const QString &text);
};

template<auto Convert>
bool readsAsNumber(const QString &text)
{
    bool valid = false;
    (text.trimmed().*Convert)(&valid, 10);
    return valid;
}

template<auto Convert>
bool readsAsReal(const QString &text)
{
    bool valid = false;
    (text.trimmed().*Convert)(&valid);
    return valid;
}

const TextValue checkedTextValues[] = {
    {"number"_L1, "int", readsAsNumber<&QString::toInt>},
    {"uInt"_L1, "uint", readsAsNumber<&QString::toUInt>},
    {"longLong"_L1, "qlonglong", readsAsNumber<&QString::toLongLong>},
    {"uLongLong"_L1, "qulonglong", readsAsNumber<&QString::toULongLong>},
    {"double"_L1, "double", readsAsReal<&QString::toDouble>},
    {"float"_L1, "float", readsAsReal<&QString::toFloat>},
    {"bool"_L1,
     "bool",
     [](const QString &text) { return text == "true"_L1 || text == "false"_L1; }},
};

const TextValue *textValue(const QString &element)
{
    for (const TextValue &value : checkedTextValues) {
        if (value.element == element)
            return &value;
    }
    return nullptr;
}

// Why the toolkit cannot apply a stored property, or nothing when it can (and then, for an
// enumeration or a set, its value with the names alone in stored.unqualified). QUiLoader would
// skip or misread each of these without a word.
QString propertyProblem(StoredProperty &stored)
{
    const QString where = u"%1.%2"_s.arg(stored.control, stored.name);
    const QString shown = stored.value.isNull() ? u"a %1"_s.arg(stored.type)
                                                : u"the %1 \"%2\""_s.arg(stored.type, stored.value);
    const char *className = stored.controlClass->className();
    const int index = stored.controlClass->indexOfProperty(qPrintable(stored.name));
    if (index < 0) {
        // An event, bound by name once the controls exist.
        const bool event = stored.name.size() > 2 && stored.name.startsWith("On"_L1)
                           && stored.name.at(2).isUpper();
        if (stored.dynamic && event && stored.type == "string"_L1)
            return {};
        // Qt Designer's own property of labels: the control a label names.
        if (stored.name == "buddy"_L1 && stored.controlClass->inherits(&QLabel::staticMetaObject))
            return {};
        return u"%1: a %2 has no property %3 (set to %4)"_s.arg(
            where, className, stored.name, shown);
    }
    const QMetaProperty property = stored.controlClass->property(index);
    if (const TextValue *value = textValue(stored.type); value && !value->reads(stored.value))
        return u"%1: %2 is not a valid %3"_s.arg(where, shown, QLatin1StringView(value->type));
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        const auto wanted = enumerator.isFlag() ? "set"_L1 : "enum"_L1;
        if (stored.type != wanted) {
            return u"%1: the %2 of a %3 is %4 %5, not %6"_s.arg(
                where,
                stored.name,
                className,
                enumerator.isFlag() ? "a set"_L1 : "an enumeration"_L1,
                enumerator.name(),
                shown);
        }
        const QStringList keys
            = enumerator.isFlag() ? stored.value.split(u'|') : QStringList{stored.value};
        QStringList names;
        for (const QString &key : keys) {
            const std::optional<QString> name = unqualifiedKey(enumerator, key);
            if (!name) {
                return u"%1: \"%2\" is not a value of %3 (%4)"_s.arg(
                    where, key.trimmed(), enumerator.name(), enumeratorKeys(enumerator));
            }
            names.append(*name);
        }
        stored.unqualified = names.join(u'|');
        return {};
    }
    const QLatin1StringView wanted = valueElement(property.metaType());
    if (wanted.isEmpty())
        return {};
    if (stored.type != wanted) {
        return u"%1: the %2 of a %3 is %4, not %5"_s.arg(
            where, stored.name, className, withArticle(property.typeName()), shown);
    }
    return {};
}

// The value types Qt Designer stores as plain text.
const QStringList textValues = {u"bool"_s,
                                u"number"_s,
                                u"uInt"_s,
                                u"longLong"_s,
                                u"uLongLong"_s,
                                u"double"_s,
                                u"float"_s,
                                u"string"_s,
                                u"cstring"_s,
                                u"enum"_s,
                                u"set"_s};

// What the description says beyond what QUiLoader applies.
struct DescriptionHeader
{
    QString className;    // the window's name, as Qt Designer writes it
    QStringList problems; // the stored properties the toolkit cannot apply
    // The description as QUiLoader is given it: each enumeration and set value with the names of
    // its values alone, which every version of QUiLoader reads. (The one of Qt 6.4 reads a set
    // whose names are qualified by their enumeration, as Qt Designer 6.8 writes them, as all
    // flags set, without a word.)
    QByteArray loadable;
};

// Reads the whole description once: the class it describes, and each stored property of the
// window and of the controls of known classes, checked against the class that will hold it.
DescriptionHeader
readDescription(const QByteArray &description, const QString &path, const QMetaObject *formClass)
{
    DescriptionHeader header;
    QXmlStreamReader xml(description);
    QList<QLatin1StringView> elements; // open elements
    struct Widget
    {
        QString name;
        const QMetaObject *metaObject; // null when its class is unknown
    };
    QList<Widget> widgets;             // open widgets
    QList<StoredProperty> unqualified; // the enumeration and set values written with qualifiers
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (elements.takeLast() == "widget"_L1)
                widgets.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        const QLatin1StringView parent = elements.isEmpty() ? QLatin1StringView() : elements.last();
        if (name == "class"_L1 && elements.size() == 1) {
            header.className = xml.readElementText();
            continue;
        }
        if (name == "widget"_L1) {
            const QString widgetClass = xml.attributes().value("class"_L1).toString();
            // A window that is not a QWidget is reported when it is built.
            const QMetaObject *metaObject = !widgets.isEmpty() ? controlClass(widgetClass)
                                            : widgetClass == "QWidget"_L1 ? formClass
                                                                          : nullptr;
            widgets.append({xml.attributes().value("name"_L1).toString(), metaObject});
            elements.append("widget"_L1);
            continue;
        }
        if (name == "property"_L1 && parent == "widget"_L1 && widgets.last().metaObject) {
            StoredProperty stored;
            stored.control = widgets.last().name;
            stored.controlClass = widgets.last().metaObject;
            stored.name = xml.attributes().value("name"_L1).toString();
            stored.dynamic = xml.attributes().value("stdset"_L1) == "0"_L1;
            if (xml.readNextStartElement()) {
                stored.type = xml.name().toString();
                // A value stored as text is kept for the message; a compound one (rect, font,
                // ...) is only named.
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                if (textValues.contains(stored.type))
                    stored.value = text;
                xml.skipCurrentElement(); // the rest of the property
            }
            if (xml.hasError())
                break;
            if (const QString problem = propertyProblem(stored); !problem.isEmpty())
                header.problems.append(problem);
            else if (!stored.unqualified.isNull() && stored.unqualified != stored.value)
                unqualified.append(stored);
            continue;
        }
        elements.append(name == "layout"_L1 ? "layout"_L1
                        : name == "item"_L1 ? "item"_L1
                                            : "other"_L1);
    }
    if (xml.hasError())
        throwNotValidXml(xml, path);
    header.loadable = description;
    for (const StoredProperty &stored : std::as_const(unqualified)) {
        const auto element = [&stored](const QString &value) {
            return u"<%1>%2</%1>"_s.arg(stored.type, value).toUtf8();
        };
        if (!description.contains(element(stored.value))) {
            header.problems.append(u"%1.%2: the %3 \"%4\" is not written as plain text"_s.arg(
                stored.control, stored.name, stored.type, stored.value));
        }
        header.loadable.replace(element(stored.value), element(stored.unqualified));
    }
    return header;
}

// QUiLoader reports what it cannot apply (unknown tab stop or buddy, bad connection, ...) as a
// warning and goes on; while a description loads, each of those is a fault of the description.
class ProblemCollector
{
public:
    explicit ProblemCollector(QStringList &problems)
        : m_interception([this, &problems](QtMsgType type,
                                           const QMessageLogContext &context,
                                           const QString &message) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                problems.append(message);
            else
                m_interception.passOn(type, context, message);
        })
    {}

private:
    MessageInterception m_interception;
};

// QUiLoader's constructor loads every Qt Designer plugin in the "designer" folder of each library
// path, and keeps them loaded; one of Qt's own pulls in Qt Quick and QML. Every control class is
// the toolkit's, so while a loader is constructed the library paths are empty.
class HiddenLibraryPaths
{
public:
    HiddenLibraryPaths()
        : m_paths(QCoreApplication::libraryPaths())
    {
        QCoreApplication::setLibraryPaths({});
    }
    ~HiddenLibraryPaths() { QCoreApplication::setLibraryPaths(m_paths); }
    HiddenLibraryPaths(const HiddenLibraryPaths &) = delete;
    HiddenLibraryPaths &operator=(const HiddenLibraryPaths &) = delete;

private:
    const QStringList m_paths;
};

} // namespace

QString TFormLoader::windowName(const QString &className)
{
    return className.size() > 1 && className.startsWith(u'T') ? className.mid(1) : className;
}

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
    const QByteArray description = file.readAll();
    // Before the description is read: it names the window's font.
    registerBundledFonts();

    const DescriptionHeader header = readDescription(description, path, form.metaObject());
    TFormLoader loader = [&] {
        const HiddenLibraryPaths hidden;
        return TFormLoader(form, path);
    }();
    // Qt Designer names the class after the window (Form1), whose class is named after it
    // with a T in front (TForm1).
    if (windowName(className) != header.className) {
        loader.fail(u"it describes the window \"%1\" (class T%1), not %2 of class %3"_s.arg(
            header.className, windowName(className), className));
    }
    if (!header.problems.isEmpty())
        loader.fail(header.problems.join(u"; "_s));
    loader.build(header.loadable);
    loader.bindReferences();
    loader.bindEvents();
    return true;
}

TFormLoader::TFormLoader(TForm &form, const QString &description)
    : m_form(form)
    , m_description(description)
{
    setTranslationEnabled(false);
}

void TFormLoader::fail(const QString &what) const
{
    QString reason = what;
    while (reason.endsWith(u'.'))
        reason.chop(1);
    throw EReadError(u"Error reading the window description %1 of %2: %3."_s.arg(
        m_description, QString::fromLatin1(m_form.metaObject()->className()), reason));
}

QWidget *TFormLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    if (!m_rootCreated) {
        m_rootCreated = true;
        if (className != "QWidget"_L1) {
            m_problems.append(u"its top-level widget %1 is a %2, where a window is a QWidget"_s.arg(
                name, className));
            return nullptr;
        }
        m_form.setObjectName(name);
        return &m_form;
    }
    const QMetaObject *metaObject = controlClass(className);
    if (!metaObject) {
        m_problems.append(
            u"control %1 is of class %2, which the toolkit does not know"_s.arg(name, className));
        return nullptr;
    }
    auto *control = qobject_cast<QWidget *>(metaObject->newInstance(Q_ARG(QWidget *, parent)));
    Q_ASSERT(control);
    control->setObjectName(name);
    m_controls.append(control);
    return control;
}

void TFormLoader::build(const QByteArray &description)
{
    QByteArray bytes = description;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QWidget *root = nullptr;
    {
        const ProblemCollector collector(m_problems);
        root = QUiLoader::load(&buffer);
    }
    // A control refused above is reported once, without Qt Designer's echo of the refusal.
    const auto echo = [](const QString &problem) {
        return problem.contains("The creation of a widget of the class"_L1);
    };
    if (!std::all_of(m_problems.cbegin(), m_problems.cend(), echo))
        m_problems.removeIf(echo);
    if (!m_problems.isEmpty())
        fail(m_problems.join(u"; "_s));
    if (root != &m_form)
        fail(errorString().isEmpty() ? u"it holds no window"_s : errorString());
    for (QObject *control : std::as_const(m_controls)) {
        if (control->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(control, "Loaded", Qt::DirectConnection);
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
