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

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMetaProperty>
#include <QXmlStreamReader>

#include <algorithm>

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

// What the description says beyond what QUiLoader applies: the class it describes and where
// the window goes (QUiLoader applies only the size of the top-level geometry).
struct DescriptionHeader
{
    QString className;
    QPoint position;
};

[[noreturn]] void throwNotValidXml(const QXmlStreamReader &xml, const QString &path)
{
    throw EReadError(u"The window description %1 is not valid XML: %2 (line %3, column %4)."_s
                         .arg(path, xml.errorString())
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber()));
}

// Reads the description up to its first control: the class comes before the window, and Qt
// Designer writes the window's properties before its controls. QUiLoader reads the rest.
DescriptionHeader readHeader(const QByteArray &description, const QString &path)
{
    DescriptionHeader header;
    QXmlStreamReader xml(description);
    int depth = 0;       // elements open, the current one included
    int widgetDepth = 0; // widgets open; 1 inside the window's own
    QString property;    // the window property being read
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            const bool inGeometry = widgetDepth == 1 && property == "geometry"_L1;
            if (name == "class"_L1 && depth == 2) {
                header.className = xml.readElementText();
                --depth; // readElementText() consumed the end of the element
            } else if (inGeometry && (name == "x"_L1 || name == "y"_L1)) {
                const int value = xml.readElementText().toInt();
                name == "x"_L1 ? header.position.setX(value) : header.position.setY(value);
                --depth;
            } else if (name == "widget"_L1) {
                if (++widgetDepth > 1)
                    break; // the window's first control
            } else if (name == "property"_L1 && widgetDepth == 1 && depth == 3) {
                property = xml.attributes().value("name"_L1).toString();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == "widget"_L1 && --widgetDepth == 0)
                break; // the end of the window
            if (xml.name() == "property"_L1 && depth == 3)
                property.clear();
            --depth;
        }
    }
    if (xml.hasError())
        throwNotValidXml(xml, path);
    return header;
}

// Raises EReadError if the description is not well-formed XML.
void checkWellFormed(const QByteArray &description, const QString &path)
{
    QXmlStreamReader xml(description);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throwNotValidXml(xml, path);
}

// QUiLoader reports what it cannot apply (unknown tab stop or buddy, bad connection, ...) as a
// warning and goes on; while a description loads, each of those is a fault of the description.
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

    const DescriptionHeader header = readHeader(description, path);
    TFormLoader loader = [&] {
        const HiddenLibraryPaths hidden;
        return TFormLoader(form, path);
    }();
    if (header.className != className)
        loader.fail(u"it describes the class \"%1\", not %2"_s.arg(header.className, className));
    loader.build(description);
    form.move(header.position);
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
    // A description that is not well-formed is reported as such, not by what QUiLoader made of it.
    if (!m_problems.isEmpty() || root != &m_form)
        checkWellFormed(description, m_description);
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
