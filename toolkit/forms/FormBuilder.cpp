// SPDX-License-Identifier: MIT
#include "FormBuilder.h"

#include "ControlClasses.h"
#include "DescriptionScan.h"
#include "DescriptionValue.h"
#include "Exception.h"
#include "FormRecorder.h"
#include "PropertyValues.h"
#include "RichTextBounds.h"
#include "TEventBinding.h"
#include "TForm.h"
#include "TFormLoader.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRect>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Builds the controls of an existing TForm from a window description in Qt Designer's XML. build()
// checks the bytes, then readUi() creates the controls in document order and sets aside what must
// wait: connections, tab stops, buddies, label texts and events. These are handled once the
// document has been read, with references and events bound last, after the Loaded() calls. next()
// keeps where tokens start, so that a fault can tell its place. problem() gathers a fault and lets
// the work go on; fail() throws it with those gathered. Where there is a recorder, it is told what
// was applied.
const QMetaObject *controlClass(QStringView name)
{
    for (const QMetaObject *metaObject : ControlClasses) {
        if (QLatin1StringView(metaObject->className()) == name)
            return metaObject;
    }
    // Null means the toolkit has no such class; createControl() and readCustomWidgets() both
    // refuse the description then.
    return nullptr;
}

// Whether controls may be placed on a control of this class, as Designer offers it.
bool acceptsControls(const QMetaObject *metaObject)
{
    // The search covers the base classes too, so a class inherits the setting. A class without it,
    // or with a value other than exactly "true", takes no controls.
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

// The toolkit's control classes, as Qt Designer's group "Brisquel" offers them.
QString toolkitClasses()
{
    QStringList names;
    for (const QMetaObject *metaObject : ControlClasses)
        names.append(QString::fromLatin1(metaObject->className()));
    return names.join(u", "_s);
}

// The text of a fault as the run-time report tells it, with its line.
QString reported(const DescriptionFault &fault)
{
    return fault.line > 0 && fault.lineReported
               ? u"%1 (line %2)"_s.arg(fault.text, QString::number(fault.line))
               : fault.text;
}

} // namespace

// The header is used in hints alone. Where it is empty, a phrase stands in for it: for the class
// TForm1, "the header of TForm1".
FormBuilder::FormBuilder(TForm &form, const QString &source, const QString &header)
    : m_form(form)
    , m_source(source)
    , m_header(header.isEmpty()
                   ? u"the header of %1"_s.arg(QLatin1StringView(form.metaObject()->className()))
                   : header)
{}

// Gathers a fault so that one run can tell several. The call can throw all the same: the tenth
// fault ends the build. Callers leave out the faulty value and carry on.
void FormBuilder::problem(const QString &what, Location where, const QString &hint)
{
    // A description that is wrong throughout is told in its first faults.
    m_problems.append({where.line, where.column, what, hint});
    if (m_problems.size() >= 10)
        fail(u"and more faults after these"_s);
}

// Throws, so the code after a call relies on what was checked: a null class or a missing control
// does not get past it.
void FormBuilder::fail(const QString &what, Location where, const QString &hint)
{
    fail({where.line, where.column, what, hint});
}

// As fail(), but with lineReported false: the place stays in the fault for diagnostic(), while the
// message leaves out "(line N)".
void FormBuilder::failOnLine(const QString &what, Location where, const QString &hint)
{
    fail({where.line, where.column, what, hint, false});
}

void FormBuilder::fail(const DescriptionFault &fault)
{
    QList<DescriptionFault> faults = m_problems;
    faults.append(fault);
    QStringList texts;
    for (const DescriptionFault &fault : std::as_const(faults))
        texts.append(reported(fault));
    QString reason = texts.join(u"; "_s);
    // The sentence below adds its own full stop, so those at the end of the last fault are taken
    // off.
    while (reason.endsWith(u'.'))
        reason.chop(1);
    throw EDescriptionError(
        u"Error reading the window description %1 of %2: %3."_s.arg(
            m_source, QString::fromLatin1(m_form.metaObject()->className()), reason),
        faults);
}

// Throws the XML error alone, without the problems gathered so far. The same place goes into the
// message and into the fault.
void FormBuilder::failXml()
{
    // The column of the last character read, the one the reader stopped at.
    const DescriptionFault fault{m_xml.lineNumber(),
                                 m_xml.columnNumber(),
                                 u"not valid XML: %1"_s.arg(m_xml.errorString()),
                                 {}};
    throw EDescriptionError(
        u"The window description %1 is not valid XML: %2 (line %3, column %4)."_s.arg(
            m_source,
            m_xml.errorString(),
            QString::number(m_xml.lineNumber()),
            QString::number(m_xml.columnNumber())),
        {fault});
}

// The reading loops end on an XML error just as they end on a closing tag. This call after a loop
// tells the two apart; without it a truncated description would pass for a finished one.
void FormBuilder::checkXml()
{
    if (m_xml.hasError())
        failXml();
}

// As QXmlStreamReader::readNext(), keeping where each token starts: where the one before ended,
// or, after a text, on the "<" the reader read to know that the text had ended.
QXmlStreamReader::TokenType FormBuilder::next()
{
    // Must be taken before readNext() moves the reader. After "<a>" the reader is at column 3, so
    // the next token starts at 4; in "<a>x<b>" it has already read the second "<" when the text
    // ends, so column 5 stands as it is.
    m_tokenStart = {m_xml.lineNumber(), m_xml.columnNumber() + (m_xml.isCharacters() ? 0 : 1)};
    const QXmlStreamReader::TokenType token = m_xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
        // Kept apart from m_tokenStart, since texts and end tags move that one on. Reads that go
        // straight to m_xml, as in readText(), change neither.
        m_elementStart = m_tokenStart;
        checkElement();
    } else if (token == QXmlStreamReader::DTD) {
        checkEntities();
    }
    return token;
}

// As QXmlStreamReader::readNextStartElement().
bool FormBuilder::nextStartElement()
{
    // False means that the end tag of the enclosing element was read, or that the reader failed. A
    // caller must therefore read each child to its end before asking again, or the child's end tag
    // would end the caller's loop.
    while (!m_xml.atEnd()) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

// Qt Designer writes no namespace: an element or attribute in one is no element the toolkit
// reads, and it is refused as an unknown one is, wherever it is.
void FormBuilder::checkElement()
{
    // The three tests differ: the first finds a default namespace, the second a prefix, and the
    // third a namespace that is declared here for use further in.
    if (!m_xml.namespaceUri().isEmpty() || !m_xml.prefix().isEmpty()
        || !m_xml.namespaceDeclarations().isEmpty()) {
        fail(u"<%1> is in an XML namespace, which Qt Designer does not write"_s.arg(
                 m_xml.qualifiedName()),
             at());
    }
    for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
        if (!attribute.namespaceUri().isEmpty() || !attribute.prefix().isEmpty()) {
            fail(u"<%1> has the attribute %2, in an XML namespace, which Qt Designer does not "
                 "write"_s.arg(m_xml.name(), attribute.qualifiedName()),
                 at());
        }
    }
}

// Refuses an unlisted attribute instead of passing over it, so that nothing in a description is
// dropped without a word. With an empty list, as for <item>, any attribute is refused.
void FormBuilder::checkAttributes(QLatin1StringView element,
                                  std::initializer_list<QLatin1StringView> names)
{
    for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
        if (std::find(names.begin(), names.end(), attribute.name()) == names.end()) {
            fail(u"<%1> has an attribute %2 the toolkit does not read"_s.arg(element,
                                                                             attribute.name()),
                 at());
        }
    }
}

// An external entity would be read from a file, which a description does not do: Qt's reader
// leaves it empty without a word.
void FormBuilder::checkEntities()
{
    // The document type's text ends where the reader is.
    const QStringView declaration = m_xml.text();
    const qint64 firstLine = m_xml.lineNumber() - declaration.count(u'\n');
    for (const QXmlStreamEntityDeclaration &entity : m_xml.entityDeclarations()) {
        // An entity declared with its text in place has neither identifier and is let through.
        if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
            // The line is that of the name's first mention in the declaration, or the
            // declaration's first line where the name is not found. Column 0 leaves the column
            // open.
            const qsizetype offset = declaration.indexOf(entity.name());
            const Location where{
                firstLine + (offset < 0 ? 0 : declaration.left(offset).count(u'\n')), 0};
            fail(u"it declares the external entity %1 (\"%2\"), and a description reads no file"_s
                     .arg(entity.name(),
                          entity.systemId().isEmpty() ? entity.publicId() : entity.systemId()),
                 where,
                 u"write the text in the description itself"_s);
        }
    }
}

// The order of the steps matters. Whatever names a control waits until all controls exist,
// gathered problems are thrown before Loaded() is called on any control, and references and events
// come last. A throw leaves the form partly built, with the controls created up to then.
void FormBuilder::build(const QByteArray &description)
{
    // Tested before the scan and the XML reader, so that neither spends time on a description that
    // is too long.
    if (description.size() > maxDescriptionSize) {
        fail(u"it is %1 bytes long, more than the %2 a window's description may be"_s.arg(
            QString::number(description.size()), QString::number(maxDescriptionSize)));
    }
    // Runs before the reader gets the bytes, because the reader would be slow on these faults or
    // tell them on the wrong line. Nothing has been gathered yet, so the fault is thrown directly.
    if (const std::optional<DescriptionFault> fault = DescriptionScan::scan(description)) {
        throw EDescriptionError(
            u"The window description %1 is not valid XML: %2 (line %3, column %4)."_s.arg(
                m_source,
                fault->text,
                QString::number(fault->line),
                QString::number(fault->column)),
            {*fault});
    }
    // The reader gets the whole description at once, so running out of data is an error and not a
    // wait for more.
    m_xml.addData(description);
    readUi();
    if (!m_windowRead)
        fail(u"it holds no window"_s);
    // Connections, tab stops and buddies may name controls that stand later in the document than
    // the place that names them, so they are resolved only now.
    applyConnections();
    applyTabStops();
    applyBuddies();
    checkLabels();
    // fail() adds its fault after the gathered ones, so the last is taken off first; the list
    // thrown is then complete, in order and without a repeat.
    if (!m_problems.isEmpty()) {
        const DescriptionFault last = m_problems.takeLast();
        fail(last);
    }
    if (m_recorder)
        m_recorder->loaded();
    // In the order of creation, so a control comes before those placed on it. Loaded() is optional
    // and is looked up by name; the window itself is not on this list. Properties, lines and
    // connections are in place by now.
    for (QWidget *control : std::as_const(m_controls)) {
        if (control->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(control, "Loaded", Qt::DirectConnection);
    }
    // Bound after Loaded(), so a signal raised while properties are set or in Loaded() reaches no
    // event handler yet. The references go first, so that they are set before any handler can run.
    bindReferences();
    bindEvents();
}

void FormBuilder::readUi()
{
    // Passes over the XML declaration, comments and a document type, whose entities next() checks
    // on the way.
    while (!m_xml.atEnd() && next() != QXmlStreamReader::StartElement) {
    }
    // Comes before the name is looked at: after an XML error there is no element, and the message
    // would speak of a first element with no name.
    checkXml();
    if (m_xml.name() != "ui"_L1) {
        fail(u"it is not a Qt Designer form: its first element is <%1>, not <ui>"_s.arg(
                 m_xml.name()),
             at());
    }
    while (nextStartElement()) {
        const QStringView section = m_xml.name();
        if (section == "class"_L1) {
            // Must stand before the window's <widget>, since readWidgets() compares the window's
            // class with it. Without a <class> the name is empty and does not match.
            m_className = readText();
        } else if (section == "widget"_L1) {
            // Tested before reading, as a second window would put its controls onto the same form.
            if (m_windowRead)
                fail(u"it describes a second window"_s, at());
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
            fail(u"it holds a <%1>, which the toolkit does not apply"_s.arg(section), at());
        }
    }
    // Tells an error inside the last section from the end tag of <ui>.
    checkXml();
    // The rest of the document: comments alone.
    while (!m_xml.atEnd())
        next();
    // Finds what is not allowed after the end of <ui>, such as a second root element.
    checkXml();
}

// An ignored section, read to its end: its elements nest as XML nests, not deeper than it is long.
void FormBuilder::skipIgnored()
{
    // Goes past next(), so the elements inside are not checked one by one; only broken XML is
    // refused.
    m_xml.skipCurrentElement();
    checkXml();
}

QString FormBuilder::readText()
{
    const Location where = at();
    // An element inside the text is made an error of the reader itself, so checkXml() reports it
    // as XML that is not valid.
    const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    checkXml();
    // The reader is on the end tag now, so m_xml.name() still gives the name of the element that
    // held the text.
    if (text.size() > DescriptionValue::maxTextLength) {
        fail(u"the text of <%1> is %2 characters long, more than the %3 a text may be"_s.arg(
                 m_xml.name(),
                 QString::number(text.size()),
                 QString::number(DescriptionValue::maxTextLength)),
             where);
    }
    return text;
}

void FormBuilder::readWidgets()
{
    // Qt Designer names the class after the window (Form1), whose class is named after it with
    // a T in front (TForm1).
    const QString className = QString::fromLatin1(m_form.metaObject()->className());
    // Keeps a description from being applied to another window's class: for TForm1 the description
    // must say Form1.
    if (TFormLoader::windowName(className) != m_className) {
        failOnLine(
            u"it describes the window \"%1\" (class T%1), not %2 of class %3"_s.arg(
                m_className, TFormLoader::windowName(className), className),
            at(),
            u"name the window %1 again in Qt Designer"_s.arg(TFormLoader::windowName(className)));
    }
    checkAttributes("widget"_L1, {"class"_L1, "name"_L1, "native"_L1});
    const QString windowClass = m_xml.attributes().value("class"_L1).toString();
    const QString name = m_xml.attributes().value("name"_L1).toString();
    if (windowClass != "QWidget"_L1) {
        fail(u"its top-level widget %1 is a %2, where a window is a QWidget"_s.arg(name,
                                                                                   windowClass),
             at());
    }
    // The name comes from the description and is what objectNamed() later compares with, so it is
    // set before any connection is resolved.
    m_form.setObjectName(name);
    if (m_recorder)
        m_recorder->window(&m_form);
    // Kept for bindReferences(), which runs when the reader is long past the window and tells a
    // missing control at this place.
    m_windowAt = at();
    // The window's name goes into m_nameLines but not into m_named. A control of the same name is
    // thus refused as a duplicate, while tab stops, buddies and references cannot name the window.
    m_nameLines.insert(name, at());
    // The open controls, the window first: read iteratively, so that no nesting reaches the
    // stack.
    QList<OpenControl> open{{&m_form, name, m_form.metaObject(), false, {}, nullptr, {}, {}}};
    // The last entry is the innermost open control. Its end tag takes it off the list, and the
    // loop ends with the window's own.
    while (!open.isEmpty()) {
        if (!nextStartElement()) {
            // Must come before the control is closed: an XML error also gives false, and would
            // otherwise close the open controls one after another as if they were complete.
            checkXml();
            closeControl(open.last());
            open.removeLast();
            continue;
        }
        const QStringView element = m_xml.name();
        // A reference into the list, good only until the list grows. Appending a child below can
        // move the entries, so nothing may use it after that.
        OpenControl &control = open.last();
        if (element == "property"_L1) {
            // Once a child has been seen, the control's own properties are over.
            if (control.childSeen) {
                fail(u"%1: a property follows the controls placed on it, where Qt Designer "
                     "writes it before them"_s.arg(control.name),
                     at());
            }
            readProperty(control);
        } else if (element == "widget"_L1) {
            // The list counts the window, so its size is the depth of the new control: 1 for a
            // control placed on the window itself. A depth equal to maxNesting is still taken.
            if (open.size() > maxNesting) {
                fail(u"control %1 lies more than %2 controls deep"_s.arg(
                         m_xml.attributes().value("name"_L1).toString(),
                         QString::number(maxNesting)),
                     at());
            }
            // Set before the child is created, and through the reference while it is still good.
            control.childSeen = true;
            OpenControl child = createControl(control);
            open.append(std::move(child));
        } else if (element == "layout"_L1 || element == "spacer"_L1) {
            fail(u"%1 holds a %2, and the toolkit places every control by its geometry: break "
                 "the layout in Qt Designer"_s.arg(control.name, element),
                 at());
        } else if (element == "item"_L1) {
            // The same order holds for lines as for properties. A property may follow a line,
            // however, which is one reason why the current line waits for closeControl().
            if (control.childSeen) {
                fail(u"%1: an item follows the controls placed on it, where Qt Designer "
                     "writes it before them"_s.arg(control.name),
                     at());
            }
            readItem(control);
        } else {
            fail(u"%1 holds a <%2>, which the toolkit does not apply"_s.arg(control.name, element),
                 at());
        }
    }
}

// All checks come before the control is created, so a refused one leaves nothing behind. The new
// entry is returned, and readWidgets() makes it the innermost open control.
FormBuilder::OpenControl FormBuilder::createControl(const OpenControl &parent)
{
    checkAttributes("widget"_L1, {"class"_L1, "name"_L1, "native"_L1});
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString className = attributes.value("class"_L1).toString();
    const QString name = attributes.value("name"_L1).toString();
    const Location where = at();
    const QMetaObject *metaObject = controlClass(className);
    if (!metaObject) {
        fail(u"control %1 is of class %2, which the toolkit does not know"_s.arg(name, className),
             where,
             u"use the toolkit's controls, Qt Designer's group \"Brisquel\" (%1)"_s.arg(
                 toolkitClasses()));
    }
    if (name.isEmpty())
        fail(u"a control of class %1 has no name"_s.arg(className), where);
    // The names found include the window's, and the message gives both lines itself, hence
    // failOnLine(). Without this check the later control would replace the earlier in m_named, and
    // whatever names it would reach the wrong one.
    if (const auto first = m_nameLines.constFind(name); first != m_nameLines.cend()) {
        failOnLine(u"two controls are named %1 (lines %2 and %3): each control's name must be its "
                   "own"_s.arg(name, QString::number(first->line), QString::number(where.line)),
                   where,
                   u"rename one of them in Qt Designer"_s);
    }
    // The window takes controls whatever its class information says; others must say that they do.
    if (parent.widget != &m_form && !acceptsControls(parent.metaObject)) {
        fail(u"control %1 is placed on %2, a %3, which holds no controls"_s.arg(
                 name, parent.name, QLatin1StringView(parent.metaObject->className())),
             where);
    }
    // The list holds the controls made so far, without the window, so exactly maxControls of them
    // are taken and the next is refused.
    if (m_controls.size() >= maxControls)
        fail(u"it holds more than %1 controls"_s.arg(maxControls), where);
    // A class in ControlClasses must have an invokable constructor that takes a QWidget pointer,
    // as newInstance() gives null without one. The control gets its parent here, so it is never a
    // window of its own in between.
    auto *control
        = qobject_cast<QWidget *>(metaObject->newInstance(Q_ARG(QWidget *, parent.widget)));
    Q_ASSERT(control);
    control->setObjectName(name);
    if (m_recorder)
        m_recorder->control(parent.widget, control);
    // The list keeps the order of creation, for Loaded() and for hints; the map finds a control by
    // its name.
    m_controls.append(control);
    m_named.insert(name, control);
    m_nameLines.insert(name, where);
    // The entry starts with no child seen, no properties set and nothing deferred.
    return {control, name, metaObject, false, {}, nullptr, {}, {}};
}

// Sets the current line of a combo box or list, held back by applyProperty() until the lines
// exist: with index 2 set on a combo box that is still empty, the choice would be lost. Controls
// with nothing held back are left alone.
void FormBuilder::closeControl(OpenControl &control)
{
    if (!control.deferredName)
        return;
    if (!control.widget->setProperty(control.deferredName, control.deferredValue)) {
        problem(u"%1.%2: the value could not be set"_s.arg(control.name,
                                                           QLatin1StringView(control.deferredName)),
                control.deferredAt);
    } else if (m_recorder) {
        // The recorder is told only of a value the control has taken. It can still refuse the
        // value, and its reason becomes a problem at the place of the value.
        const QString refused = m_recorder->property(
            control.widget,
            control.metaObject->property(control.metaObject->indexOfProperty(control.deferredName)),
            control.deferredValue);
        if (!refused.isEmpty()) {
            problem(
                u"%1.%2: %3"_s.arg(control.name, QLatin1StringView(control.deferredName), refused),
                control.deferredAt);
        }
    }
}

// A line of a combo box or list, as Qt Designer writes it: <item> holding its text.
void FormBuilder::readItem(const OpenControl &control)
{
    const Location where = at();
    // Which pointer is not null decides below how the line is added; past the check exactly one of
    // them is set.
    auto *combo = qobject_cast<QComboBox *>(control.widget);
    auto *list = qobject_cast<QListWidget *>(control.widget);
    if (!combo && !list) {
        fail(u"%1 holds an item, and a %2 holds no lines"_s.arg(
                 control.name, QLatin1StringView(control.metaObject->className())),
             where);
    }
    checkAttributes("item"_L1, {});
    // Counts the lines of all the window's lists together, so the limit holds for the description
    // and not for a single list.
    if (++m_items > maxItems)
        fail(u"its lists hold more than %1 lines"_s.arg(maxItems), where);
    // An item without a text property adds an empty line, which keeps the numbers of the lines
    // after it right.
    QString text;
    bool textSeen = false;
    while (nextStartElement()) {
        if (m_xml.name() != "property"_L1) {
            fail(u"%1: an item holds a <%2>, where it holds its text"_s.arg(control.name,
                                                                            m_xml.name()),
                 at());
        }
        checkAttributes("property"_L1, {"name"_L1, "stdset"_L1});
        const QString name = m_xml.attributes().value("name"_L1).toString();
        const Location propertyAt = at();
        if (name != "text"_L1) {
            fail(u"%1: an item's %2 is not one the toolkit shows, only its text"_s.arg(control.name,
                                                                                       name),
                 propertyAt,
                 u"remove it in Qt Designer's item editor"_s);
        }
        if (textSeen)
            fail(u"%1: an item's text is set twice"_s.arg(control.name), propertyAt);
        // Remembered apart from the text, since an empty text has been set as well and must not be
        // given twice.
        textSeen = true;
        int values = 0;
        while (nextStartElement()) {
            DescriptionValue value;
            if (const QString fault = DescriptionValue::read(m_xml, value, at().line, at().column);
                !fault.isEmpty()) {
                checkXml();
                fail(u"%1: an item's text: %2"_s.arg(control.name, fault), at());
            }
            // A second value is refused whatever it is, and a first one unless it is a <string>.
            if (++values > 1 || value.name != "string"_L1) {
                fail(u"%1: an item's text is one <string>, not %2"_s.arg(
                         control.name, PropertyValues::shown(value)),
                     at(value.line, value.column));
            }
            // PropertyValues refuses by throwing a reason without a place; the place is added
            // here.
            try {
                text = PropertyValues::readName(value);
            } catch (const ValueRefused &refused) {
                fail(u"%1: an item's text: %2"_s.arg(control.name, refused.reason),
                     at(value.line, value.column));
            }
        }
        checkXml();
        // An empty property leaves the loop at once, so the absence of a value can only be seen
        // from the count.
        if (values == 0)
            fail(u"%1: an item's text holds no value"_s.arg(control.name), propertyAt);
    }
    checkXml();
    // Added at once, in document order, so the position of a line in the description is its index
    // in the control.
    if (combo)
        combo->addItem(text);
    else
        list->addItem(text);
    if (m_recorder)
        m_recorder->item(control.widget, text);
}

// Reads the property to its end even where it is wrong, so that the reader stands behind it and
// the fault can be gathered while the other properties are read.
void FormBuilder::readProperty(OpenControl &control)
{
    checkAttributes("property"_L1, {"name"_L1, "stdset"_L1});
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString name = attributes.value("name"_L1).toString();
    // Designer writes stdset="0" on a property that the class does not declare; applyProperty()
    // takes an event only when it is marked so.
    const bool dynamic = attributes.value("stdset"_L1) == "0"_L1;
    const Location line = at();
    DescriptionValue value;
    int values = 0;
    while (nextStartElement()) {
        ++values;
        if (values > 1) {
            // Surplus values are counted but not kept; the count goes into the message.
            m_xml.skipCurrentElement();
            continue;
        }
        if (const QString fault = DescriptionValue::read(m_xml, value, at().line, at().column);
            !fault.isEmpty()) {
            // An XML error is told ahead of the reason. Either way the build ends, since the
            // reader stands in the middle of a value and the properties after it could not be read
            // in step.
            checkXml();
            fail(u"%1.%2: %3"_s.arg(control.name, name, fault), at());
        }
    }
    checkXml();
    // Told only when something is wrong.
    const auto where = [&control, &name] { return u"%1.%2"_s.arg(control.name, name); };
    if (values != 1) {
        problem(values == 0 ? u"%1: the property holds no value"_s.arg(where())
                            : u"%1: the property holds %2 values, where it takes one"_s.arg(
                                where(), QString::number(values)),
                line);
        return;
    }
    // The value given first stays in force.
    if (control.properties.contains(name)) {
        problem(u"%1: the property is set twice"_s.arg(where()), line);
        return;
    }
    // Noted before it is applied, so a property whose value is refused counts as set, and a second
    // one is told as a repeat.
    control.properties.append(name);
    applyProperty(control, name, dynamic, value);
}

// Applies one property by what it is: an event, a label's buddy, a current line to be held back,
// the window's size, or a plain property to write. A wrong value is gathered and left unset, so
// the control may lack it while reading goes on; build() throws in the end.
void FormBuilder::applyProperty(OpenControl &control,
                                const QString &name,
                                bool dynamic,
                                const DescriptionValue &value)
{
    // Told only when something is wrong.
    const auto where = [&control, &name] { return u"%1.%2"_s.arg(control.name, name); };
    const Location valueAt = at(value.line, value.column);
    const char *className = control.metaObject->className();
    const int index = control.metaObject->indexOfProperty(name.toUtf8().constData());
    if (index < 0) {
        // Asked only when the class declares no property of that name, so a declared property goes
        // before an event of the same name.
        if (dynamic && PropertyValues::isEventName(name) && value.name == "string"_L1) {
            readEvent(control, name, value);
            return;
        }
        // Qt Designer's own property of labels: the control a label names.
        if (name == "buddy"_L1 && control.metaObject->inherits(&QLabel::staticMetaObject)) {
            try {
                // Only the name is kept, since the control it names may come later in the
                // document; applyBuddies() looks it up.
                m_buddies.append({static_cast<QLabel *>(control.widget),
                                  {PropertyValues::readName(value), valueAt}});
            } catch (const ValueRefused &refused) {
                problem(u"%1: %2"_s.arg(where(), refused.reason), valueAt);
            }
            return;
        }
        const QString formClass = QString::fromLatin1(m_form.metaObject()->className());
        problem(u"%1: a %2 has no property %3 (set to %4)"_s.arg(
                    where(), QLatin1StringView(className), name, PropertyValues::shown(value)),
                valueAt,
                dynamic ? u"the only dynamic properties taken are events, On<Event> naming a "
                          "handler of %1 as a string; remove %2 in Qt Designer's property "
                          "editor"_s.arg(formClass, name)
                        : QString());
        return;
    }
    const QMetaProperty property = control.metaObject->property(index);
    // A second name would part the control from the one it is filed under in m_named and
    // m_nameLines, so connections and references would look for the wrong name.
    if (name == "objectName"_L1) {
        problem(u"%1: a control's name is the name of its <widget>"_s.arg(where()), valueAt);
        return;
    }
    QVariant read;
    try {
        read = PropertyValues::read(value, property, className);
    } catch (const ValueRefused &refused) {
        problem(u"%1: %2"_s.arg(where(), refused.reason), valueAt);
        return;
    }
    if (!property.isWritable()) {
        problem(
            u"%1: the %2 of a %3 cannot be set"_s.arg(where(), name, QLatin1StringView(className)),
            valueAt);
        return;
    }
    // Text Qt shows as rich text: a tool tip or a "What's this" that looks like HTML, and a
    // label's text, whose format is known once all its properties are read.
    if (read.metaType().id() == QMetaType::QString) {
        if (name == "toolTip"_L1 || name == "whatsThis"_L1) {
            // A text that does not look like HTML is shown as it is and needs no bounds.
            if (Qt::mightBeRichText(read.toString()))
                checkRichText(where(), read.toString(), valueAt);
        } else if (name == "styleSheet"_L1) {
            if (const QString fault = RichTextBounds::styleSheetFault(read.toString());
                !fault.isEmpty()) {
                problem(u"%1: %2"_s.arg(where(), fault),
                        valueAt,
                        u"choose the picture in Qt Designer from a resource file"_s);
            }
        } else if (name == "text"_L1 && control.metaObject->inherits(&QLabel::staticMetaObject)) {
            // The text format may follow the text in the document, so the label is noted here and
            // checkLabels() decides later.
            m_richTexts.append({static_cast<QLabel *>(control.widget), where(), valueAt});
        }
    }
    // A list's current line is set once its lines are there, as Qt Designer's reader does.
    if ((name == "currentIndex"_L1 && qobject_cast<QComboBox *>(control.widget))
        || (name == "currentRow"_L1 && qobject_cast<QListWidget *>(control.widget))) {
        // The name is a pointer into the class's meta-object, which outlives the build, so it may
        // be kept without copying.
        control.deferredName = property.name();
        control.deferredValue = read;
        control.deferredAt = valueAt;
        return;
    }
    // The window's place is its Left and Top, which Designer shows; its geometry gives its size,
    // as Designer keeps a form's.
    if (control.widget == &m_form && name == "geometry"_L1) {
        // Of the rectangle 40, 60, 300 × 200 only 300 × 200 is used. The geometry of a control
        // placed on the window is written whole, position included, by the code below.
        m_form.resize(read.toRect().size());
        if (m_recorder)
            m_recorder->size(read.toRect().size());
        return;
    }
    // write() gives false when the value does not suit the property. The recorder is told only
    // after it succeeded, and its own refusal is gathered like the others.
    if (!property.write(control.widget, read))
        problem(u"%1: %2 could not be set"_s.arg(where(), PropertyValues::shown(value)), valueAt);
    else if (m_recorder) {
        if (const QString refused = m_recorder->property(control.widget, property, read);
            !refused.isEmpty())
            problem(u"%1: %2"_s.arg(where(), refused), valueAt);
    }
}

// An empty answer from RichTextBounds means that the text is within its bounds.
void FormBuilder::checkRichText(const QString &where, const QString &text, Location at)
{
    if (const QString fault = RichTextBounds::fault(text); !fault.isEmpty())
        problem(u"%1: %2"_s.arg(where, fault), at);
}

// A label's text is rich text when its format says so, or when the format is Qt's guess and the
// text looks like HTML.
void FormBuilder::checkLabels()
{
    for (const RichText &text : std::as_const(m_richTexts)) {
        // Read from the label itself, so it is the format in force after all properties, or the
        // label's default where the description sets none. A plain text passes without a check,
        // whatever it looks like.
        const Qt::TextFormat format = text.label->textFormat();
        if (format == Qt::MarkdownText) {
            problem(u"%1: a text in Markdown is not one the toolkit shows"_s.arg(text.property),
                    text.at,
                    u"set the label's textFormat to Qt::RichText and write the text in HTML"_s);
        } else if (format == Qt::RichText
                   || (format == Qt::AutoText && Qt::mightBeRichText(text.label->text()))) {
            checkRichText(text.property, text.label->text(), text.at);
        }
    }
}

// An event is stored as a property "On<Event>" holding a handler's name. The control raises it
// through its signal "<Event>()"; the handler is the window's method "<name>(QObject*)".
void FormBuilder::readEvent(const OpenControl &control,
                            const QString &event,
                            const DescriptionValue &value)
{
    // Looks up both ends of the event now, while the place of its value is known, and keeps their
    // indices; bindEvents() connects them after everything else.
    const QString where = u"%1.%2"_s.arg(control.name, event);
    const Location valueAt = at(value.line, value.column);
    QString handler;
    try {
        handler = PropertyValues::readName(value);
    } catch (const ValueRefused &refused) {
        problem(u"%1: %2"_s.arg(where, refused.reason), valueAt);
        return;
    }
    // Kept on the control as Designer stores it.
    control.widget->setProperty(event.toUtf8().constData(), handler);
    if (m_recorder)
        m_recorder->dynamic(control.widget, event.toUtf8(), handler);
    // "OnClick" loses its first two letters and becomes the signal "Click()".
    const int signal
        = control.metaObject->indexOfSignal(QByteArray(event.mid(2).toUtf8() + "()").constData());
    if (signal < 0) {
        problem(u"%1: a %2 has no event %3"_s.arg(
                    where, QLatin1StringView(control.metaObject->className()), event),
                valueAt);
        return;
    }
    // An empty name means an event without a handler, which is no fault. It is tested after the
    // signal, so an event the control does not have is told even when it is empty.
    if (handler.isEmpty())
        return;
    const QMetaObject *formClass = m_form.metaObject();
    const QLatin1StringView formClassName(formClass->className());
    // The handler Button1Click is looked for as "Button1Click(QObject*)". The search includes the
    // base classes, so an inherited slot is found as well.
    const int method = formClass->indexOfMethod(
        QMetaObject::normalizedSignature(qPrintable(handler + u"(QObject*)"_s)).constData());
    if (method < 0) {
        problem(u"event %1 names the handler %2, which %3 does not have"_s.arg(
                    where, handler, formClassName),
                valueAt,
                u"declare the slot void %1(QObject *Sender) of %2 in %3, or name one it has"_s.arg(
                    handler, formClassName, m_header));
        return;
    }
    // A handler is one of the window's slots: a signal raised as an event would be raised again
    // by whatever it is connected to, and destroyed() says the window is gone.
    if (formClass->method(method).methodType() != QMetaMethod::Slot) {
        problem(u"event %1 names %2, a signal of %3, where a handler is one of its slots"_s.arg(
                    where, handler, formClassName),
                valueAt,
                u"name a slot of %1 declared in %2"_s.arg(formClassName, m_header));
        return;
    }
    // Indices instead of names: bindEvents() then has nothing left to look up that could fail.
    m_events.append({control.widget, signal, method});
}

// The classes Designer declares for the controls it placed: each must be the toolkit's, as its
// plugin describes it.
void FormBuilder::readCustomWidgets()
{
    // Checks the declarations and keeps nothing of them: controls are created from ControlClasses
    // alone. A declaration is refused even if no control in the window uses it.
    while (nextStartElement()) {
        if (m_xml.name() != "customwidget"_L1)
            fail(u"<customwidgets> holds a <%1>"_s.arg(m_xml.name()), at());
        const Location line = at();
        QString className;
        QString extends;
        while (nextStartElement()) {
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
                     "does not apply"_s.arg(className, element),
                     at());
            }
        }
        checkXml();
        const QMetaObject *metaObject = controlClass(className);
        if (!metaObject) {
            fail(u"it declares the control class %1, which the toolkit does not know"_s.arg(
                     className),
                 line,
                 u"use the toolkit's controls, Qt Designer's group \"Brisquel\" (%1)"_s.arg(
                     toolkitClasses()));
        }
        // Only the direct base class counts, not one further up. A declaration without <extends>
        // is accepted.
        const QString base = QString::fromLatin1(metaObject->superClass()->className());
        if (!extends.isEmpty() && extends != base) {
            fail(u"it declares the control class %1 as extending %2, where it extends %3"_s.arg(
                     className, extends, base),
                 line);
        }
    }
    checkXml();
}

void FormBuilder::readTabStops()
{
    while (nextStartElement()) {
        if (m_xml.name() != "tabstop"_L1)
            fail(u"<tabstops> holds a <%1>"_s.arg(m_xml.name()), at());
        const Location line = at();
        // Kept as names with their places, whether or not a control answers to them;
        // applyTabStops() finds that out.
        m_tabStops.append({readText(), line});
    }
    checkXml();
}

// The resource files Designer took images from; the images themselves are found in the
// program's resources as each value is read.
void FormBuilder::readResources()
{
    while (nextStartElement()) {
        if (m_xml.name() != "include"_L1)
            fail(u"<resources> holds a <%1>"_s.arg(m_xml.name()), at());
        // The attributes of an <include> are not looked at, so a resource file that does not exist
        // is not noticed here.
        m_xml.skipCurrentElement();
    }
    checkXml();
}

// Gathers the connections as text, their parts in any order. A part that is absent stays empty and
// is found, with wrong names, in applyConnections().
void FormBuilder::readConnections()
{
    while (nextStartElement()) {
        if (m_xml.name() != "connection"_L1)
            fail(u"<connections> holds a <%1>"_s.arg(m_xml.name()), at());
        Connection connection;
        connection.at = at();
        while (nextStartElement()) {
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
                fail(u"a <connection> holds a <%1>"_s.arg(element), at());
        }
        checkXml();
        m_connections.append(connection);
    }
    checkXml();
}

QObject *FormBuilder::objectNamed(const QString &name) const
{
    // The window is not in m_named and is compared first. Null means that nothing has this name.
    if (name == m_form.objectName())
        return &m_form;
    return m_named.value(name);
}

// As Qt connects a signal to a slot named in text, checked first.
void FormBuilder::applyConnections()
{
    // Each fault skips just its own connection, so several wrong ones are told in one run.
    for (const Connection &connection : std::as_const(m_connections)) {
        const QString what = u"the connection of %1's %2 to %3's %4"_s.arg(
            connection.sender, connection.signal, connection.receiver, connection.slot);
        QObject *sender = objectNamed(connection.sender);
        QObject *receiver = objectNamed(connection.receiver);
        if (!sender || !receiver) {
            // When both names are wrong, the sender is the one told.
            problem(u"%1: %2 names no control"_s.arg(
                        what, sender ? connection.receiver : connection.sender),
                    connection.at);
            continue;
        }
        // The meta-object keeps signatures in normal form, so "clicked( bool )" must become
        // "clicked(bool)" before it can be found.
        const QByteArray signal = QMetaObject::normalizedSignature(qPrintable(connection.signal));
        const QByteArray slot = QMetaObject::normalizedSignature(qPrintable(connection.slot));
        const int signalIndex = sender->metaObject()->indexOfSignal(signal.constData());
        const int slotIndex = receiver->metaObject()->indexOfSlot(slot.constData());
        if (signalIndex < 0 || slotIndex < 0) {
            // Names the side that is missing, the signal first when neither exists.
            problem(u"%1: a %2 has no %3 %4"_s.arg(
                        what,
                        QLatin1StringView(signalIndex < 0 ? sender->metaObject()->className()
                                                          : receiver->metaObject()->className()),
                        signalIndex < 0 ? "signal"_L1 : "slot"_L1,
                        signalIndex < 0 ? connection.signal : connection.slot),
                    connection.at);
            continue;
        }
        // A slot may take fewer arguments than the signal gives, but not others: clicked(bool) may
        // go to close(), while clicked() may not go to setEnabled(bool).
        if (!QMetaObject::checkConnectArgs(signal.constData(), slot.constData())) {
            problem(u"%1: the slot takes arguments the signal does not give"_s.arg(what),
                    connection.at);
            continue;
        }
        // The window and its controls are the program's to the end: a control deleted by a
        // connection would leave the window's reference to it dangling, and the window itself
        // is taken down once, when the program ends.
        if (slot == "deleteLater()") {
            problem(u"%1: it would delete %2, and the window and its controls live as long as "
                    "the program"_s.arg(what, connection.receiver),
                    connection.at,
                    u"remove the connection in Qt Designer's signal/slot editor"_s);
            continue;
        }
        // Connected by the methods just found, so nothing is looked up by text again and what was
        // checked is what is connected.
        QObject::connect(sender,
                         sender->metaObject()->method(signalIndex),
                         receiver,
                         receiver->metaObject()->method(slotIndex));
        if (m_recorder) {
            m_recorder->connection(sender,
                                   sender->metaObject()->method(signalIndex),
                                   receiver,
                                   receiver->metaObject()->method(slotIndex));
        }
    }
}

void FormBuilder::applyTabStops()
{
    QList<QWidget *> stops;
    for (const NameReference &stop : std::as_const(m_tabStops)) {
        // Only controls are found here; the window's own name counts as one that names no control.
        QWidget *control = m_named.value(stop.name);
        if (!control) {
            problem(u"the tab stop %1 names no control"_s.arg(stop.name), stop.at);
            continue;
        }
        // Only the first mention counts. Setting the same control again would move it in the chain
        // and break the order already made.
        if (stops.contains(control)) {
            problem(u"the tab stop %1 is given twice"_s.arg(stop.name), stop.at);
            continue;
        }
        stops.append(control);
    }
    // Qt chains the stops in pairs, which must be set from first to last: for A, B and C, first A
    // to B, then B to C. With fewer than two stops there is nothing to chain.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    if (m_recorder && !stops.isEmpty())
        m_recorder->tabOrder(stops);
}

void FormBuilder::applyBuddies()
{
    for (const Buddy &buddy : std::as_const(m_buddies)) {
        // An empty name is a label without a buddy, and no fault; it is cleared, and recorded as
        // cleared.
        if (buddy.buddy.name.isEmpty()) {
            buddy.label->setBuddy(nullptr);
            if (m_recorder)
                m_recorder->buddy(buddy.label, nullptr);
            continue;
        }
        QWidget *control = m_named.value(buddy.buddy.name);
        if (!control) {
            problem(
                u"%1.buddy: %2 names no control"_s.arg(buddy.label->objectName(), buddy.buddy.name),
                buddy.buddy.at);
            continue;
        }
        buddy.label->setBuddy(control);
        if (m_recorder)
            m_recorder->buddy(buddy.label, control);
    }
}

// Each QObject-pointer property that the window class declares is set to the control of the
// same name, which must be of that class.
void FormBuilder::bindReferences()
{
    const QMetaObject *formClass = m_form.metaObject();
    // Starts behind the properties that TForm and its bases have, so only those of the window's
    // own classes are taken for references.
    for (int i = TForm::staticMetaObject.propertyCount(); i < formClass->propertyCount(); ++i) {
        const QMetaProperty reference = formClass->property(i);
        const QMetaObject *wanted = reference.metaType().metaObject();
        // Passes over numbers, texts and other values. A type can have a meta-object without being
        // a pointer to a QObject, hence the second test.
        if (!wanted || !(reference.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        const QString name = QString::fromLatin1(reference.name());
        QObject *control = m_named.value(name);
        const QLatin1StringView wantedClass(wanted->className());
        // Ends the build at the first missing control instead of gathering it, so the pointer is
        // not null in the lines below.
        if (!control) {
            failOnLine(u"it has no control %1 for the reference %1 (%2)"_s.arg(name, wantedClass),
                       m_windowAt,
                       referenceHint(name, wanted));
        }
        // A control of a derived class is accepted where the reference names its base.
        if (!control->metaObject()->inherits(wanted)) {
            failOnLine(
                u"control %1 is a %2, but the window class declares it as %3"_s.arg(
                    name, QLatin1StringView(control->metaObject()->className()), wantedClass),
                m_nameLines.value(name),
                u"make it a %1 in Qt Designer, or change the reference %2 in %3"_s.arg(
                    wantedClass, name, m_header));
        }
        // The variant is made with the reference's own pointer type from the address of the
        // pointer, so write() has nothing to convert. The inherits() test above is what makes that
        // type right; it must stay before this line.
        reference.write(&m_form, QVariant(reference.metaType(), &control));
        if (m_recorder)
            m_recorder->reference(reference, control);
    }
}

// What mends a reference that no control answers: most often a control renamed in Designer,
// one of the reference's class that no reference names.
QString FormBuilder::referenceHint(const QString &name, const QMetaObject *wanted) const
{
    const QMetaObject *formClass = m_form.metaObject();
    QStringList unreferenced;
    for (QWidget *control : m_controls) {
        // A candidate has exactly the wanted class, not a derived one, and no property of the
        // window bears its name.
        if (control->metaObject() == wanted
            && formClass->indexOfProperty(control->objectName().toUtf8().constData()) < 0)
            unreferenced.append(control->objectName());
    }
    const QLatin1StringView wantedClass(wanted->className());
    // Only a single candidate is suggested as the renamed one. With the reference OkButton and one
    // unreferenced control OkButton2, the hint offers either renaming; with none or several it
    // would be a guess, and the general hint is given.
    if (unreferenced.size() == 1) {
        return u"if %1 is the control renamed, rename the reference %2 in %3 to %1 (%4 *%1), "
               "or the control to %2 in Qt Designer"_s.arg(
                   unreferenced.first(), name, m_header, wantedClass);
    }
    return u"add a %1 named %2 in Qt Designer, or remove the reference %2 from %3"_s.arg(
        wantedClass, name, m_header);
}

void FormBuilder::bindEvents()
{
    const QMetaObject *formClass = m_form.metaObject();
    // The same slot serves all the bindings, so it is looked up once.
    const int fire = TEventBinding::staticMetaObject.indexOfSlot("fire()");
    for (const Event &event : std::as_const(m_events)) {
        // The signal "<Event>()" gives no argument while the handler takes a QObject pointer, so
        // the two cannot be connected directly. A binding made for this one event stands between
        // them: it holds the control, the window and the handler, and its fire() is what the
        // signal calls.
        auto *binding = new TEventBinding(event.object, &m_form, formClass->method(event.handler));
        QObject::connect(event.object,
                         event.object->metaObject()->method(event.signal),
                         binding,
                         TEventBinding::staticMetaObject.method(fire));
        // Told the signal and the handler themselves; the binding between them is not mentioned to
        // the recorder.
        if (m_recorder) {
            m_recorder->event(event.object,
                              event.object->metaObject()->method(event.signal),
                              formClass->method(event.handler));
        }
    }
}
