// SPDX-License-Identifier: MIT
#include "FormStreamReader.h"

#include "ControlClasses.h"
#include "Exception.h"
#include "FormBuilder.h"
#include "FormStream.h"
#include "PropertyValues.h"
#include "TEventBinding.h"
#include "TForm.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <array>
#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The control class of that name, by its place in ControlClasses; -1 for none.
qsizetype controlClass(QStringView name)
{
    // The place found here indexes both ControlConstructors, to create the control, and
    // ControlClasses, to find its Loaded(), so the two tables must keep the same order.
    for (qsizetype i = 0; i < qsizetype(std::size(ControlClasses)); ++i) {
        if (QLatin1StringView(ControlClasses[i]->className()) == name)
            return i;
    }
    return -1;
}

// Places and sizes within the range the description's readers take: a window's pixels.
bool inPixelRange(int number)
{
    return number >= std::numeric_limits<qint16>::min()
           && number <= std::numeric_limits<qint16>::max();
}

bool inPixelRange(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QRect: {
        // Its edges first: its width and height are computed from them, and from edges far
        // apart would overflow.
        const QRect rect = value.toRect();
        // An edge out of range ends the test before width() is computed. Edges in range are not
        // enough: from left -20000 to right 20000 both pass, but the width of 40001 is refused.
        return inPixelRange(rect.left()) && inPixelRange(rect.top()) && inPixelRange(rect.right())
               && inPixelRange(rect.bottom()) && inPixelRange(rect.width())
               && inPixelRange(rect.height());
    }
    case QMetaType::QSize:
        return inPixelRange(value.toSize().width()) && inPixelRange(value.toSize().height());
    case QMetaType::QPoint:
        return inPixelRange(value.toPoint().x()) && inPixelRange(value.toPoint().y());
    default:
        return true;
    }
}

QString versionText(quint32 version)
{
    // QT_VERSION holds major, minor and patch in one byte each: 0x060402 gives 6.4.2.
    return u"%1.%2.%3"_s.arg(version >> 16).arg((version >> 8) & 0xff).arg(version & 0xff);
}

} // namespace

FormStreamReader::FormStreamReader(TForm &form, const QString &source)
    : m_form(form)
    , m_source(source)
{}

void FormStreamReader::fail(const QString &reason)
{
    // Since this throws, the code after a failed check can rely on what was checked. Nothing is
    // rolled back: controls already created stay with their parents in the form.
    throw EReadError(u"Error reading the window description %1 of %2: %3."_s.arg(
        m_source, QString::fromLatin1(m_form.metaObject()->className()), reason));
}

void FormStreamReader::checkRead()
{
    // A failed read gives 0 or an empty text, which could pass for real data, so this must run
    // before a value read is acted on.
    if (m_in.failed()) {
        fail(u"the compiled form ends before its end, or is damaged at byte %1"_s.arg(m_in.pos()));
    }
}

QByteArray FormStreamReader::name()
{
    // Copied: Qt's look-ups by name take it ended by a zero.
    const QByteArrayView name = m_in.bytes();
    checkRead();
    return name.toByteArray();
}

QString FormStreamReader::text()
{
    QString text = m_in.text();
    checkRead();
    return text;
}

quint16 FormStreamReader::number()
{
    const quint16 number = m_in.number16();
    checkRead();
    return number;
}

QObject *FormStreamReader::object()
{
    const quint16 number = this->number();
    // An object can be named once its own record has been read: with the window and two controls,
    // 0 to 2 are valid and 3 is refused. A control's parent therefore comes before it, and parents
    // cannot form a loop.
    if (number >= m_objects.size())
        fail(u"the compiled form names the control %1, of %2"_s.arg(number).arg(m_objects.size()));
    return m_objects.at(number);
}

QWidget *FormStreamReader::widget()
{
    // Every object the stream numbers is the window or a control.
    return static_cast<QWidget *>(object());
}

int FormStreamReader::method(const QMetaObject *metaObject,
                             const QByteArray &signature,
                             const char *kind)
{
    // Finds inherited methods too, and methods of whatever kind: the kind passed in serves the
    // message alone, so a caller that depends on it must check methodType() itself.
    const int index = metaObject->indexOfMethod(signature.constData());
    if (index < 0) {
        fail(u"a %1 has no %2 %3, which the compiled form names: compile the form again for "
             "this program"_s.arg(QLatin1StringView(metaObject->className()),
                                  QLatin1StringView(kind),
                                  QString::fromLatin1(signature)));
    }
    return index;
}

QMetaProperty FormStreamReader::property(const QMetaObject *metaObject, QByteArrayView &name)
{
    // Written by its index, once the name the form gives it is the one this Qt has there: one
    // compare, where a look-up by name compares it with each property before it.
    const quint16 index = number();
    // Set before the property is looked up, so the caller can name the property in its message
    // even when none is found. It is a view into the stream, not ended by a zero.
    name = m_in.bytes();
    checkRead();
    // An index beyond the class's properties gives an invalid property, not an error, so it needs
    // no range check of its own.
    const QMetaProperty property = metaObject->property(index);
    if (property.isValid() && name == property.name())
        return property;
    const QByteArray zeroEnded = name.toByteArray();
    // Reached on a mismatch alone, to tell a property that has moved from one that is gone. For
    // the latter an invalid property is returned, and the caller words the refusal.
    const int found = metaObject->indexOfProperty(zeroEnded.constData());
    if (found >= 0) {
        fail(u"the compiled form has the property %1 of a %2 at index %3, where this program's Qt "
             "has it at %4: compile the form again for this program"_s.arg(
                 QString::fromLatin1(name),
                 QLatin1StringView(metaObject->className()),
                 QString::number(index),
                 QString::number(found)));
    }
    return {};
}

// Checks the size and the header, then applies each record as it is read, in one pass, until the
// End tag. Records rely on those before them: objects are found by the numbers their creation gave
// them. A refusal throws in the middle of this, leaving the window partly built. m_objects is
// added to, not cleared, so a reader serves one build.
void FormStreamReader::build(const QByteArray &stream)
{
    if (stream.size() > FormBuilder::maxDescriptionSize) {
        fail(u"it is %1 bytes long, more than the %2 a window's description may be"_s.arg(
            QString::number(stream.size()), QString::number(FormBuilder::maxDescriptionSize)));
    }
    m_in = FormStreamBytes(stream);
    readHeader();
    // Gives the window number 0 before the first record. It gets no entry in m_kinds, which
    // therefore runs one behind m_objects.
    m_objects.append(&m_form);
    for (;;) {
        const quint8 tag = m_in.byte();
        // Must come before the tag is compared: a read past the end gives 0, which is End's tag,
        // and a stream cut between two records would pass for a complete one.
        checkRead();
        if (tag == quint8(FormStream::Record::End))
            break;
        readRecord(tag);
    }
    if (!m_in.atEnd())
        fail(u"the compiled form goes on after its end, at byte %1"_s.arg(m_in.pos()));
}

void FormStreamReader::readHeader()
{
    // Fewer than four bytes give an empty view, which differs from the signature, so a stream that
    // is too short is refused here as well.
    if (m_in.raw(FormStream::signatureSize)
        != QByteArrayView(FormStream::signature, FormStream::signatureSize)) {
        fail(u"it is not a compiled form: it does not begin with the signature TPF0"_s);
    }
    const quint16 version = number();
    if (version != FormStream::version) {
        fail(u"it is a compiled form of version %1, and this program reads version %2: compile "
             "the form again for this program"_s.arg(version)
                 .arg(FormStream::version));
    }
    // A form compiled against 6.5 is accepted by a program built with 6.8, but one compiled
    // against 6.8 is refused by a program built with 6.5, and a form from 5.15 by both.
    const quint32 qtVersion = m_in.number32();
    checkRead();
    // Values are written as Qt writes them; a Qt older than the one that wrote them, or of
    // another major version, may not read them back.
    if (qtVersion >> 16 != QT_VERSION_MAJOR || qtVersion > quint32(QT_VERSION)) {
        fail(u"it was compiled against Qt %1, and this program runs with Qt %2: compile the "
             "form again for this program"_s.arg(versionText(qtVersion), versionText(QT_VERSION)));
    }
    const QString windowClass = text();
    // The name must be exactly that of the form's own class, not of a base: references and
    // handlers are looked up in that class later.
    if (windowClass != QLatin1StringView(m_form.metaObject()->className()))
        fail(u"it is the compiled form of the window class %1"_s.arg(windowClass));
}

void FormStreamReader::readRecord(quint8 tag)
{
    using FormStream::Record;
    // Tested before the cast to Record, as the switch has no default and would pass over an
    // unknown tag without reading its fields, leaving the next read in the middle of a record.
    if (tag > quint8(Record::Last))
        fail(u"the compiled form holds a record of kind %1, which this program does not "
             "read"_s.arg(tag));
    switch (Record(tag)) {
    case Record::Window:
        m_form.setObjectName(text());
        break;
    case Record::Control:
        readControl();
        break;
    case Record::Property:
        readProperty();
        break;
    case Record::Size: {
        QVariant size;
        // For a QSize, value() gives false just when the bytes run out, so checkRead() throws here
        // and the resize is not reached.
        if (!m_in.value(QMetaType::fromType<QSize>(), size))
            checkRead();
        m_form.resize(size.toSize());
        break;
    }
    case Record::Dynamic: {
        QObject *target = object();
        const QByteArray property = name();
        const QString value = text();
        // The name must be an event's and must not be a declared property of the target: this
        // record would otherwise write a real property without the type, enumeration and range
        // checks of readProperty().
        if (!PropertyValues::isEventName(QString::fromLatin1(property))
            || target->metaObject()->indexOfProperty(property.constData()) >= 0)
            fail(u"the compiled form keeps %1 on %2, which is no event a %3 keeps"_s.arg(
                QString::fromLatin1(property),
                target->objectName(),
                QLatin1StringView(target->metaObject()->className())));
        // The result is not tested, because setProperty() returns false whenever it sets a dynamic
        // property.
        target->setProperty(property.constData(), value);
        break;
    }
    case Record::Item: {
        QObject *target = object();
        const QString line = text();
        if (++m_items > FormBuilder::maxItems)
            fail(u"its lists hold more than %1 lines"_s.arg(FormBuilder::maxItems));
        if (auto *combo = qobject_cast<QComboBox *>(target))
            combo->addItem(line);
        else if (auto *list = qobject_cast<QListWidget *>(target))
            list->addItem(line);
        else
            fail(u"the compiled form gives a line to %1, which holds no lines"_s.arg(
                target->objectName()));
        break;
    }
    case Record::Connection:
        readConnection();
        break;
    case Record::TabOrder:
        readTabOrder();
        break;
    case Record::Buddy:
        readBuddy();
        break;
    case Record::Loaded:
        callLoaded();
        break;
    case Record::Reference:
        readReference();
        break;
    case Record::Event:
        readEvent();
        break;
    case Record::End:
        break;
    }
}

void FormStreamReader::readControl()
{
    // Read in the order FormRecorder::control() writes them: parent, class, name. The fields carry
    // no tags, so another order would misread them.
    QWidget *parent = widget();
    const QString className = text();
    const QString name = text();
    const qsizetype kind = controlClass(className);
    if (kind < 0) {
        fail(u"control %1 is of class %2, which the toolkit does not know: compile the form "
             "again for this program"_s.arg(name, className));
    }
    // m_objects also holds the window, so its size is one more than the controls made: at 1999
    // controls it is 2000 and one more is allowed, at 2000 it is 2001 and the next is refused.
    if (m_objects.size() > FormBuilder::maxControls)
        fail(u"it holds more than %1 controls"_s.arg(FormBuilder::maxControls));
    QWidget *control = ControlConstructors[kind](parent);
    control->setObjectName(name);
    m_objects.append(control);
    // Kept in step with m_objects: the kind of object i is at i - 1. callLoaded() depends on this.
    m_kinds.append(kind);
}

void FormStreamReader::readProperty()
{
    QObject *target = object();
    const QMetaObject *metaObject = target->metaObject();
    QByteArrayView property;
    const QMetaProperty meta = this->property(metaObject, property);
    const QByteArrayView type = m_in.bytes();
    checkRead();
    // A lambda, so that the text is put together when a check fails and not for each property
    // read.
    const auto where
        = [&] { return u"%1.%2"_s.arg(target->objectName(), QString::fromLatin1(property)); };
    if (!meta.isValid()) {
        fail(u"%1: a %2 has no property %3: compile the form again for this program"_s.arg(
            where(), QLatin1StringView(metaObject->className()), QString::fromLatin1(property)));
    }
    // Enumerations and sets are written as their int, every other value as its property's type.
    const QMetaType wanted = meta.isEnumType() ? QMetaType::fromType<int>() : meta.metaType();
    // The stream's type name is compared and not used to choose a reader: the bytes are read as
    // the type this program's property has, so a form that disagrees is refused before its value
    // is touched.
    if (type != wanted.name()) {
        fail(u"%1: the compiled form holds a %2, where the property is a %3"_s.arg(
            where(), QString::fromLatin1(type.toByteArray()), QLatin1StringView(wanted.name())));
    }
    QVariant value;
    if (!m_in.value(wanted, value)) {
        // Throws if the bytes ran out. Otherwise they were there but made no such value, which the
        // next message says.
        checkRead();
        fail(u"%1: a %2 cannot be read"_s.arg(where(), QLatin1StringView(wanted.name())));
    }
    // An enumeration's value is one of its keys, a set's made of them: a property's setter may
    // take no other.
    if (meta.isEnumType()) {
        const QMetaEnum enumerator = meta.enumerator();
        const int number = value.toInt();
        bool known = false;
        if (enumerator.isFlag()) {
            int keys = 0;
            // With keys 1, 2 and 4 the mask is 7: 5 is accepted, 8 is refused for its extra bit,
            // and 0, no flag set, is accepted.
            for (int i = 0; i < enumerator.keyCount(); ++i)
                keys |= enumerator.value(i);
            known = (number & ~keys) == 0;
        } else {
            // A plain enumeration must match a key exactly, as combined bits mean nothing there.
            known = enumerator.valueToKey(number) != nullptr;
        }
        if (!known) {
            fail(u"%1: %2 is not a value of %3"_s.arg(
                where(), QString::number(number), QLatin1StringView(enumerator.name())));
        }
    }
    // Tests rectangles, sizes and points. Other values, plain ints among them, pass through it
    // unchecked.
    if (!inPixelRange(value))
        fail(u"%1: the value is out of the range a window's pixels hold"_s.arg(where()));
    // Converts the int of an enumeration to the property's type as it writes, and gives false for
    // a property that cannot be written.
    if (!meta.write(target, value))
        fail(u"%1: the value could not be set"_s.arg(where()));
}

void FormStreamReader::readConnection()
{
    QObject *sender = object();
    const QByteArray signal = name();
    QObject *receiver = object();
    const QByteArray slot = name();
    const int signalIndex = method(sender->metaObject(), signal, "signal");
    const int slotIndex = method(receiver->metaObject(), slot, "slot");
    // A slot may take fewer arguments than the signal gives, not more or different ones: for
    // valueChanged(int), a slot taking an int or nothing fits, one taking a QString does not.
    if (!QMetaObject::checkConnectArgs(signal.constData(), slot.constData()))
        fail(u"the slot %1 takes arguments the signal %2 does not give"_s.arg(
            QString::fromLatin1(slot), QString::fromLatin1(signal)));
    QObject::connect(sender,
                     sender->metaObject()->method(signalIndex),
                     receiver,
                     receiver->metaObject()->method(slotIndex));
}

void FormStreamReader::readTabOrder()
{
    const quint16 count = number();
    QWidget *previous = nullptr;
    for (quint16 i = 0; i < count; ++i) {
        QWidget *stop = widget();
        // Links neighbours, from first to last: stops A, B, C give A to B, then B to C. Each call
        // places its second widget after its first, so the order of the calls matters. A count of
        // 0 or 1 changes nothing.
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

void FormStreamReader::readBuddy()
{
    auto *label = qobject_cast<QLabel *>(object());
    if (!label)
        fail(u"the compiled form gives a buddy to a control that is no label"_s);
    // Read as a plain number and not through object(), because 0 stands for no buddy here, where
    // object() would return the window.
    const quint16 number = this->number();
    if (number >= m_objects.size())
        fail(u"the compiled form names the control %1, of %2"_s.arg(number).arg(m_objects.size()));
    label->setBuddy(number == 0 ? nullptr : static_cast<QWidget *>(m_objects.at(number)));
}

void FormStreamReader::callLoaded()
{
    // Called by its index, looked up once for each class: QMetaObject::invokeMethod() by name
    // would build and look up the signature again for each control.
    constexpr int notLookedUp = -2;
    std::array<int, std::size(ControlClasses)> loaded;
    loaded.fill(notLookedUp);
    // Starts at 1 to leave out the window, and goes in order of creation, so a parent's Loaded()
    // is called before those of its children.
    for (qsizetype i = 1; i < m_objects.size(); ++i) {
        const qsizetype kind = m_kinds.at(i - 1);
        const QMetaObject *metaObject = ControlClasses[kind];
        // The -1 of a class without Loaded() is kept like any other result and differs from -2, so
        // such a class is not searched again for each of its controls.
        if (loaded[kind] == notLookedUp)
            loaded[kind] = metaObject->indexOfMethod("Loaded()");
        if (loaded[kind] >= 0)
            metaObject->method(loaded[kind]).invoke(m_objects.at(i), Qt::DirectConnection);
    }
}

void FormStreamReader::readReference()
{
    const QMetaObject *formClass = m_form.metaObject();
    QByteArrayView property;
    const QMetaProperty reference = this->property(formClass, property);
    QObject *control = object();
    // The class the property's pointer type points to, or null when the type has no meta-object.
    const QMetaObject *wanted = reference.metaType().metaObject();
    // An index below TForm's property count belongs to TForm or its bases: if TForm had 70
    // properties, the window class's own would start at 70. This keeps a stream from setting an
    // inherited pointer property as if it were a control reference.
    if (!reference.isValid() || reference.propertyIndex() < TForm::staticMetaObject.propertyCount()
        || !wanted || !(reference.metaType().flags() & QMetaType::PointerToQObject)) {
        fail(u"%1 has no control reference %2: compile the form again for this program"_s.arg(
            QLatin1StringView(formClass->className()), QString::fromLatin1(property)));
    }
    // Must precede the write, which hands the pointer over as the declared type with no cast that
    // would check it.
    if (!control->metaObject()->inherits(wanted)) {
        fail(u"control %1 is a %2, but the window class declares it as %3"_s.arg(
            control->objectName(),
            QLatin1StringView(control->metaObject()->className()),
            QLatin1StringView(wanted->className())));
    }
    // The variant is built from the address of the pointer and takes the property's own type, so
    // the write needs no conversion.
    reference.write(&m_form, QVariant(reference.metaType(), &control));
}

void FormStreamReader::readEvent()
{
    QObject *target = object();
    const QByteArray signal = name();
    const QByteArray handler = name();
    const QMetaObject *formClass = m_form.metaObject();
    const int signalIndex = method(target->metaObject(), signal, "signal");
    const int handlerIndex = method(formClass, handler, "handler");
    // method() accepts whatever has the signature, so the kinds are checked here: a slot cannot
    // serve as the event, nor a signal as its handler.
    if (formClass->method(handlerIndex).methodType() != QMetaMethod::Slot
        || target->metaObject()->method(signalIndex).methodType() != QMetaMethod::Signal) {
        fail(u"the event %1 of %2 is bound otherwise than the compiled form says"_s.arg(
            QString::fromLatin1(signal), target->objectName()));
    }
    auto *binding = new TEventBinding(target, &m_form, formClass->method(handlerIndex));
    // The signal goes to the binding's fire(), not straight to the handler. fire() takes no
    // arguments, so a signal with any arguments can be connected to it.
    QObject::connect(target,
                     target->metaObject()->method(signalIndex),
                     binding,
                     TEventBinding::staticMetaObject.method(
                         TEventBinding::staticMetaObject.indexOfSlot("fire()")));
}
