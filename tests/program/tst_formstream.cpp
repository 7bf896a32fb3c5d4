// SPDX-License-Identifier: MIT
// The window's compiled form, which the program reads: the same window as its description
// builds, and every form it cannot read refused with its reason, never read otherwise.
#include "Brisquel_Unit.h"
#include "Exception.h"
#include "FormStream.h"
#include "FormStreamReader.h"
#include "TFormLoader.h"

#include <QDataStream>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMetaProperty>
#include <QPixmap>
#include <QScopeGuard>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Compiles the window's description once and uses the bytes as the input of nearly every test:
// they must build the same window as the description, and altered copies must be refused with an
// exact message. initTestCase fills m_description and m_compiled, which the other tests read or
// copy without changing. Two windows are compared by listing their objects in creation order,
// turning each one's properties into text, and then comparing what is drawn. The refusal rows
// patch a few bytes of the compiled form, which ties them to its layout. The icon tests skip the
// form and go straight to FormStream's value reader and writer.
class tst_FormStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void embeddedFormIsTheDescriptionCompiled();
    void roundTripBuildsTheSameWindow();
    void refusals_data();
    void refusals();
    void designerFormRefusedWithoutItsReader();
    void iconRoundTrip();
    void iconRefusals_data();
    void iconRefusals();

private:
    QByteArray m_description; // as Qt Designer wrote it
    QByteArray m_compiled;    // compiled from it here
};

namespace {

QByteArray resource(const QString &path)
{
    QFile file(path);
    // A missing resource ends the whole program: QVERIFY returns without a value, so it cannot be
    // used in a function that returns bytes.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s cannot be read", qPrintable(path));
    return file.readAll();
}

// Each object of the window, the window first, in the order they were made.
QObjectList objectsOf(QObject *window)
{
    QObjectList objects{window};
    // The list grows while it is walked, so size() is read again on each turn and the objects are
    // reached by index, which an append leaves valid. The order is level by level: the window, its
    // children, then their children.
    for (qsizetype i = 0; i < objects.size(); ++i)
        objects.append(objects.at(i)->children());
    return objects;
}

// An image as its size and a hash of its pixel memory, so that a difference shows as a short text.
// The trailing space separates the images of an icon that holds several.
QString imageText(const QImage &image)
{
    return u"%1x%2:%3 "_s.arg(image.width())
        .arg(image.height())
        .arg(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
}

// Every property of \a object, as text to compare and to show.
QStringList propertiesOf(const QObject *object)
{
    // The class name comes first, so two objects of different classes differ even where their
    // properties agree.
    QStringList properties{QString::fromLatin1(object->metaObject()->className())};
    const QMetaObject *metaObject = object->metaObject();
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        const QVariant value = property.read(object);
        QString shown;
        // The address of an object differs between two windows that are otherwise the same, so the
        // name of the object pointed to stands for it.
        if (value.metaType().flags() & QMetaType::PointerToQObject) {
            const auto *pointed = value.value<QObject *>();
            shown = pointed ? pointed->objectName() : u"null"_s;
        } else if (value.metaType().id() == QMetaType::QIcon) {
            // An icon's cache key is its own: the images are compared.
            const auto icon = value.value<QIcon>();
            // Without arguments availableSizes() answers for the Normal mode and the Off state, so
            // images held for other modes are not part of this text.
            for (const QSize &size : icon.availableSizes())
                shown += imageText(icon.pixmap(size).toImage());
        } else if (value.metaType().id() == QMetaType::QPixmap) {
            shown = imageText(value.value<QPixmap>().toImage());
        } else if (value.canConvert<QString>()) {
            shown = value.toString();
        } else {
            // Types with no conversion to text, such as QRect, are written as QDebug shows them.
            // The temporary QDebug is destroyed at the end of this statement, so the text is
            // complete before it is appended below.
            QDebug(&shown) << value;
        }
        properties.append(u"%1=%2"_s.arg(QLatin1StringView(property.name()), shown));
    }
    // Dynamic properties are not in the meta-object, so the loop above does not meet them.
    for (const QByteArray &name : object->dynamicPropertyNames())
        properties.append(u"%1=%2"_s.arg(QString::fromLatin1(name),
                                         object->property(name.constData()).toString()));
    return properties;
}

// Replaces the first occurrence alone. Bytes that are not found end the program, as an unaltered
// form would otherwise reach a test that expects a refusal. They are printed in hex as well
// because %s stops at the first zero byte, and many of these patterns begin with one.
QByteArray replaced(QByteArray bytes, const QByteArray &before, const QByteArray &after)
{
    const qsizetype at = bytes.indexOf(before);
    if (at < 0)
        qFatal("%s (%s) is not in the compiled form",
               before.constData(),
               before.toHex(' ').constData());
    return bytes.replace(at, before.size(), after);
}

// A property's index as the compiled form holds it.
QByteArray index16(int index)
{
    // High byte first: 300, which is 0x012c, becomes 01 2c. Two bytes hold no index above 65535.
    return QByteArray().append(char(index >> 8)).append(char(index & 0xff));
}

// Text as QDataStream writes a QString's characters, two bytes each with the high one first, so
// "TL" becomes 00 54 00 4c. The high byte is written as zero, which is right for characters below
// 256, as in the class names given here.
QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(0)).append(char(c.unicode()));
    return bytes;
}

} // namespace

void tst_FormStream::initTestCase()
{
    m_description = resource(u":/source/TFORM1.ui"_s);
    TForm1 form;
    // The check also hands back the compiled bytes through its last argument. A failure here keeps
    // Qt Test from running the other tests, which would have no form to work on.
    QVERIFY(TFormLoader::check(form, m_description, u"Brisquel_Unit.h"_s, &m_compiled).isEmpty());
    QVERIFY(FormStream::isFormStream(m_compiled));
}

// The build writes the compiled form the build's check makes, and nothing else.
void tst_FormStream::embeddedFormIsTheDescriptionCompiled()
{
    QCOMPARE(resource(TFormLoader::descriptionPath(u"TForm1"_s)), m_compiled);
}

void tst_FormStream::roundTripBuildsTheSameWindow()
{
    TForm1 fromDescription;
    // The same call takes either format. For the description it needs a reader to be set;
    // designerFormRefusedWithoutItsReader shows the call refused when there is none.
    TFormLoader::build(fromDescription, m_description, u"Brisquel_Unit.ui"_s);
    TForm1 fromCompiled;
    TFormLoader::build(fromCompiled, m_compiled, u"TFORM1"_s);

    const QObjectList described = objectsOf(&fromDescription);
    const QObjectList compiled = objectsOf(&fromCompiled);
    // The objects are paired by position, so the counts must agree before at(i) is used on both
    // lists.
    QCOMPARE(compiled.size(), described.size());
    for (qsizetype i = 0; i < described.size(); ++i)
        QCOMPARE(propertiesOf(compiled.at(i)), propertiesOf(described.at(i)));

    fromDescription.show();
    fromCompiled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fromDescription));
    QVERIFY(QTest::qWaitForWindowExposed(&fromCompiled));
    const QImage expected = fromDescription.grab().toImage();
    // Two null images compare equal, so a grab that gave nothing would otherwise pass the
    // comparison below.
    QVERIFY(!expected.isNull());
    QCOMPARE(fromCompiled.grab().toImage(), expected);
}

// Each row alters one place of a copy of the compiled form and gives the reason expected for it.
// Replacements keep the length of what they replace, because names are stored after their length,
// and a changed length would shift everything behind it and bring another refusal.
void tst_FormStream::refusals_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("reason");

    const QByteArray &form = m_compiled;
    QTest::newRow("bad signature") << replaced(form, "TPF0", "TPF1")
                                   << u"it is not a compiled form: it does not begin with the "
                                      "signature TPF0"_s;
    // The version is the two bytes after the signature, high byte first. The _ba suffix keeps the
    // zero byte, where a plain literal turned into a QByteArray would end at it and match the
    // signature alone.
    QTest::newRow("unknown version")
        << replaced(form, "TPF0\x00\x02"_ba, "TPF0\x00\x03"_ba)
        << u"it is a compiled form of version 3, and this program reads version 2: compile the "
           "form again for this program"_s;
    // The major number alone is raised, so the message names the next major with this Qt's minor
    // and patch: built with Qt 6, byte 7 becomes 7.
    QByteArray otherQt = form;
    otherQt[7] = char(QT_VERSION_MAJOR + 1); // after the signature and the format's version
    QTest::newRow("another Qt")
        << otherQt
        << u"it was compiled against Qt %1.%2.%3, and this program runs with Qt %4: compile the "
           "form again for this program"_s.arg(QT_VERSION_MAJOR + 1)
               .arg(QT_VERSION_MINOR)
               .arg(QT_VERSION_PATCH)
               .arg(QLatin1StringView(QT_VERSION_STR));
    QTest::newRow("truncated in its header")
        << form.left(8) << u"the compiled form ends before its end, or is damaged at byte 8"_s;
    // The position reported is where the bytes run out, which is the length of the shortened form.
    QTest::newRow("truncated before its end")
        << form.chopped(1)
        << u"the compiled form ends before its end, or is damaged at byte %1"_s.arg(form.size()
                                                                                    - 1);
    QTest::newRow("bytes after its end")
        << form + "\x00"_ba
        << u"the compiled form goes on after its end, at byte %1"_s.arg(form.size());
    // Class names are stored as UTF-16, unlike the property names below, which are replaced as
    // plain bytes. The first TLabel in the form is Label4's, hence the control in the message.
    QTest::newRow("unknown class")
        << replaced(form, utf16(u"TLabel"_s), utf16(u"TLabeX"_s))
        << u"control Label4 is of class TLabeX, which the toolkit does not know: compile the "
           "form again for this program"_s;
    QTest::newRow("unknown property")
        << replaced(form, "ItemHeight", "ItemWeight")
        << u"ListBox1.ItemWeight: a TListBox has no property ItemWeight: compile the form again "
           "for this program"_s;
    // A property is written by its index: one that this Qt has elsewhere, or not at all, is
    // refused, never another property written.
    const int itemHeight = TListBox::staticMetaObject.indexOfProperty("ItemHeight");
    // The pattern is the index in two bytes, the name's length in four (0x0a for the ten letters
    // of ItemHeight), then the name. Matching all three makes sure that the index changed is this
    // property's.
    QTest::newRow("property at another index")
        << replaced(form,
                    index16(itemHeight) + "\x00\x00\x00\x0a"_ba + "ItemHeight",
                    index16(itemHeight - 1) + "\x00\x00\x00\x0a"_ba + "ItemHeight")
        << u"the compiled form has the property ItemHeight of a TListBox at index %1, where this "
           "program's Qt has it at %2: compile the form again for this program"_s
               .arg(itemHeight - 1)
               .arg(itemHeight);
    QTest::newRow("property beyond its class's")
        << replaced(form,
                    index16(itemHeight) + "\x00\x00\x00\x0a"_ba + "ItemHeight",
                    index16(0xffff) + "\x00\x00\x00\x0a"_ba + "ItemHeight")
        << u"the compiled form has the property ItemHeight of a TListBox at index 65535, where "
           "this program's Qt has it at %1: compile the form again for this program"_s.arg(
               itemHeight);
    // Button1 is a property of the form itself that refers to a control, and its index is checked
    // as that of a plain value is.
    const int button1 = TForm1::staticMetaObject.indexOfProperty("Button1");
    QTest::newRow("reference at another index")
        << replaced(form,
                    index16(button1) + "\x00\x00\x00\x07"_ba + "Button1",
                    index16(button1 + 1) + "\x00\x00\x00\x07"_ba + "Button1")
        << u"the compiled form has the property Button1 of a TForm1 at index %1, where this "
           "program's Qt has it at %2: compile the form again for this program"_s.arg(button1 + 1)
               .arg(button1);
    QTest::newRow("value of another type")
        << replaced(form, "\x00\x00\x00\x05QRect"_ba, "\x00\x00\x00\x05QSize"_ba)
        << u"ListBox1.geometry: the compiled form holds a QSize, where the property is a QRect"_s;
    // A place whose edges are so far apart that its width is no int.
    QByteArray farEdges = form;
    // Skips nine bytes, four of length and the five letters of QRect, to reach the four edges:
    // left 16, top 32, right -2147483648, bottom 32. The width, right - left + 1, would be
    // -2147483663, below the smallest int.
    farEdges.replace(farEdges.indexOf("\x00\x00\x00\x05QRect"_ba) + 9,
                     16,
                     "\x00\x00\x00\x10\x00\x00\x00\x20\x80\x00\x00\x00\x00\x00\x00\x20"_ba);
    QTest::newRow("edges far apart")
        << farEdges << u"ListBox1.geometry: the value is out of the range a window's pixels hold"_s;
    QByteArray unknownValue = form;
    // The literal is split before DateOrder because D is a hex digit: written together, \x09D
    // would be read as one longer escape.
    const QByteArray dateOrder = "\x00\x00\x00\x09"
                                 "DateOrder\x00\x00\x00\x03int"_ba;
    // The four bytes after the type name are the value, here 0x00000100. Its low byte is zero, so
    // a reading narrowed to one byte would see 0 instead of 256.
    unknownValue.replace(
        unknownValue.indexOf(dateOrder) + dateOrder.size(), 4, "\x00\x00\x01\x00"_ba);
    QTest::newRow("value of no key")
        << unknownValue << u"DateEdit1.DateOrder: 256 is not a value of TDateOrder"_s;
    QTest::newRow("unknown handler")
        << replaced(form, "FormCreate(QObject*)", "FormCreatX(QObject*)")
        << u"a TForm1 has no handler FormCreatX(QObject*), which the compiled form names: compile "
           "the form again for this program"_s;
    // The first byte of the pattern is the record's kind, and 0x7f is the 127 of the message. The
    // bytes after it keep the match on Button1's record.
    QTest::newRow("unknown record")
        << replaced(form,
                    "\x0a\x0b"_ba + index16(button1) + "\x00\x00\x00\x07"_ba + "Button1",
                    "\x7f\x0b"_ba + index16(button1) + "\x00\x00\x00\x07"_ba + "Button1")
        << u"the compiled form holds a record of kind 127, which "
           "this program does not read"_s;
}

void tst_FormStream::refusals()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, reason);
    // Each row gets a form of its own, so what a refused build may have left in one does not reach
    // the next.
    TForm1 form;
    try {
        FormStreamReader(form, u"TFORM1"_s).build(stream);
    } catch (const EReadError &error) {
        QCOMPARE(error.message(),
                 u"Error reading the window description TFORM1 of TForm1: %1."_s.arg(reason));
        // Leaves before the QFAIL below, which is reached when the build ends without an
        // exception.
        return;
    }
    QFAIL("the compiled form was read");
}

// The program links no reader of Qt Designer's descriptions: one in its place is refused, never
// read otherwise.
void tst_FormStream::designerFormRefusedWithoutItsReader()
{
    const TFormLoader::DescriptionReader reader = TFormLoader::setDescriptionReader(nullptr);
    // The reader is shared by the whole program, and a failed QCOMPARE returns early: the guard
    // puts the earlier reader back on each way out.
    const auto restore = qScopeGuard([reader] { TFormLoader::setDescriptionReader(reader); });
    TForm1 form;
    try {
        TFormLoader::build(form, m_description, u"TFORM1"_s);
    } catch (const EReadError &error) {
        QCOMPARE(
            error.message(),
            u"Error reading the window description TFORM1 of TForm1: it is not a compiled form "
            "(it does not begin with the signature TPF0), and this program reads only its "
            "compiled form: compile the form again for this program."_s);
        // The refusal comes before the list box is made, not after part of the window is built.
        QVERIFY(!form.findChild<QWidget *>(u"ListBox1"_s));
        return;
    }
    QFAIL("the description was read");
}

namespace {

// The bytes that \a write puts on a stream. The stream has the same data version as in readIcon,
// since Qt's encoding of a type can differ between versions.
QByteArray written(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(FormStream::dataVersion);
    write(out);
    return bytes;
}

bool readIcon(const QByteArray &bytes, QIcon &icon)
{
    QDataStream in(bytes);
    in.setVersion(FormStream::dataVersion);
    QVariant value;
    const bool read = FormStream::readValue(in, QMetaType::fromType<QIcon>(), value);
    // Set even when the reading failed, and then null if the variant holds no icon: the returned
    // bool tells whether it was read.
    icon = value.value<QIcon>();
    return read;
}

} // namespace

// An icon made of images, as the builder makes them, comes back with the same images.
void tst_FormStream::iconRoundTrip()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(32, 32);
    blue.fill(Qt::blue);
    QIcon icon(red);
    // A second image under another mode and state, so that the round trip has to keep those as
    // well as the pixels.
    icon.addPixmap(blue, QIcon::Disabled, QIcon::On);
    QVERIFY(FormStream::carries(icon));
    QIcon read;
    QVERIFY(readIcon(written([&](QDataStream &out) { FormStream::writeValue(out, icon); }), read));
    // This covers the Normal and Off sizes, 16x16 here. The blue image is checked below by asking
    // for its own mode and state.
    QCOMPARE(read.availableSizes(), icon.availableSizes());
    QCOMPARE(read.pixmap(16).toImage(), red.toImage());
    QCOMPARE(read.pixmap(32, QIcon::Disabled, QIcon::On).toImage(), blue.toImage());
}

// Qt's own reader of an icon takes an icon engine's name, and loads its plugin, and an image
// without its pixels, and reads the file it names: the compiled form carries neither.
void tst_FormStream::iconRefusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a theme's icon")
        << written([](QDataStream &out) { out << u"QThemeIconEngine"_s << u"document-open"_s; });
    QTest::newRow("another engine")
        << written([](QDataStream &out) { out << u"QSvgIconEngine"_s << QByteArray(); });
    // A file that Qt reads: the program's own, here, where another stream could name any.
    QTest::newRow("a file") << written([](QDataStream &out) {
        // The engine is the one that icons made of pixmaps use, with one entry: an empty pixmap, a
        // file name, then size, mode and state. The refusal therefore has to come from the entry's
        // missing pixels, not from the engine's name.
        out << u"QPixmapIconEngine"_s << qint32(1) << QPixmap() << u":/png/16.png"_s
            << QSize(16, 16) << quint32(QIcon::Normal) << quint32(QIcon::Off);
    });
}

void tst_FormStream::iconRefusals()
{
    QFETCH(QByteArray, bytes);
    QIcon icon;
    // A refused value is told by false, where a refused form throws EReadError.
    QVERIFY(!readIcon(bytes, icon));
}

QTEST_MAIN(tst_FormStream)
#include "tst_formstream.moc"
