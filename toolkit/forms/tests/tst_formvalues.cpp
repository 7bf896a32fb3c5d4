// SPDX-License-Identifier: MIT
// Each form of value Qt Designer writes for a property of the toolkit's controls, built by the
// toolkit's builder and by Qt's own QUiLoader, the reference: the two windows must be alike,
// property by property. QUiLoader is the test's alone (Linux); the toolkit does not link it.
#include "ControlClasses.h"
#include "Exception.h"
#include "TForm.h"
#include "TFormLoader.h"

#include <QBrush>
#include <QBuffer>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QIcon>
#include <QKeySequence>
#include <QListWidget>
#include <QLocale>
#include <QMetaProperty>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QUiLoader>
#include <QUrl>

using namespace Qt::StringLiterals;

// A window with a property of each type Designer stores that no control has.
class TValueForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(uint Unsigned MEMBER m_unsigned)
    Q_PROPERTY(qlonglong Long MEMBER m_long)
    Q_PROPERTY(qulonglong UnsignedLong MEMBER m_unsignedLong)
    Q_PROPERTY(float Single MEMBER m_single)
    Q_PROPERTY(QByteArray Bytes MEMBER m_bytes)
    Q_PROPERTY(QStringList Lines MEMBER m_lines)
    Q_PROPERTY(QChar Letter MEMBER m_letter)
    Q_PROPERTY(QUrl Address MEMBER m_address)
    Q_PROPERTY(QColor Colour MEMBER m_colour)
    Q_PROPERTY(QBrush Fill MEMBER m_fill)
    Q_PROPERTY(QTime Hour MEMBER m_hour)
    Q_PROPERTY(QDateTime Moment MEMBER m_moment)

public:
    using TForm::TForm;

private:
    // The values a fresh window starts from. buildsAsQUiLoader requires a row's value to differ
    // from them, so a row storing 0 here would fail.
    uint m_unsigned = 0;
    qlonglong m_long = 0;
    qulonglong m_unsignedLong = 0;
    float m_single = 0;
    QByteArray m_bytes;
    QStringList m_lines;
    QChar m_letter;
    QUrl m_address;
    QColor m_colour;
    QBrush m_fill;
    QTime m_hour;
    QDateTime m_moment;
};

namespace {

// QUiLoader making the toolkit's controls, and the window as a TValueForm.
class ReferenceLoader : public QUiLoader
{
public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        QWidget *widget = nullptr;
        // The window itself is the widget without a parent. Making it a TValueForm gives both
        // windows the same meta-object, which the comparison by property index needs.
        if (!parent && className == "QWidget"_L1) {
            widget = new TValueForm;
        } else {
            // Controls are made through their meta-objects, from the toolkit's own list of
            // classes. newInstance needs a constructor marked invokable that takes a parent
            // widget.
            for (const QMetaObject *metaObject : ControlClasses) {
                if (QLatin1StringView(metaObject->className()) == className)
                    widget = qobject_cast<QWidget *>(
                        metaObject->newInstance(Q_ARG(QWidget *, parent)));
            }
        }
        // The name is what target() later uses to find Control1.
        if (widget)
            widget->setObjectName(name);
        // Null for a class that is not in the list, which leaves the widget out of the loaded
        // window.
        return widget;
    }
};

// Makes a whole .ui file around one stored property. The value goes in as raw XML, so callers pass
// a complete element with its text already escaped, such as <string>a &amp; b</string>.
QByteArray description(const QString &target, const QString &property, const QString &value)
{
    // For "window" the property goes on the outer widget and Control1 is a plain TButton.
    // Otherwise target is the class of Control1, which carries the property.
    const bool onWindow = target == "window"_L1;
    // Both arguments go into one arg() call, which replaces them in a single pass. Chained calls
    // would also replace a %1 or %2 found inside the value.
    const QString stored = u"<property name=\"%1\">%2</property>"_s.arg(property, value);
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>ValueForm</class>
 <widget class="QWidget" name="ValueForm">
  %1
  <widget class="%2" name="Control1">
   %3
  </widget>
 </widget>
 <resources>
  <include location="values.qrc"/>
 </resources>
</ui>
)"_s.arg(onWindow ? stored : QString(),
         onWindow ? u"TButton"_s : target,
         onWindow ? QString() : stored)
        .toUtf8();
}

QImage imageOf(const QIcon &icon, int size, QIcon::Mode mode, QIcon::State state)
{
    // The pixel ratio is fixed at 1.0 so that the size of the image does not depend on the screen
    // the test runs on.
    return icon.pixmap(QSize(size, size), 1.0, mode, state).toImage();
}

// Whether two values of a property are the same; for the types with no equality of their own
// (or whose equality forgets what a value resolves), by what they show.
bool same(const QVariant &a, const QVariant &b)
{
    // Has to come first, because QVariant's own equality converts between numbers: an int 1 and a
    // double 1.0 would pass as equal.
    if (a.metaType() != b.metaType())
        return false;
    switch (a.metaType().id()) {
    // QIcon has no equality, so two icons are alike if they offer the same sizes and draw the same
    // pixels in all eight pairs of mode and state.
    case QMetaType::QIcon: {
        const auto one = a.value<QIcon>();
        const auto other = b.value<QIcon>();
        for (const QIcon::Mode mode :
             {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                // Comparing sizes as well catches an image missing on one side, where QIcon would
                // fill in from another mode or state and might draw the same pixels.
                if (one.availableSizes(mode, state) != other.availableSizes(mode, state))
                    return false;
                for (const int size : {16, 32})
                    if (imageOf(one, size, mode, state) != imageOf(other, size, mode, state))
                        return false;
            }
        }
        return true;
    }
    // Compared as images, pixel by pixel, since each builder loads a pixmap of its own.
    case QMetaType::QPixmap:
        return a.value<QPixmap>().toImage() == b.value<QPixmap>().toImage();
    // Shape alone decides, so two cursors made from different bitmaps would count as the same. The
    // rows here use standard shapes.
    case QMetaType::QCursor:
        return a.value<QCursor>().shape() == b.value<QCursor>().shape();
    // The mask records which attributes were set and which are inherited. A font set to a size it
    // would have inherited anyway compares equal but has another mask.
    case QMetaType::QFont:
        return a == b && a.value<QFont>().resolveMask() == b.value<QFont>().resolveMask();
    case QMetaType::QPalette:
        return a == b && a.value<QPalette>().resolveMask() == b.value<QPalette>().resolveMask();
    default:
        // QVariant reports two values as different when their type has no equality, so a property
        // of such a type needs a case above.
        return a == b;
    }
}

QString shown(const QVariant &value)
{
    QString text;
    // The temporary QDebug writes into text and is destroyed at the end of the statement, so the
    // string is complete when it is returned.
    QDebug(&text) << value;
    return text;
}

// Finds the object that description() put the property on. Null if Control1 was not built, which
// callers check. They write ::target, since the column they fetch is a local variable of the same
// name.
QObject *target(QWidget *window, const QString &target)
{
    return target == "window"_L1 ? static_cast<QObject *>(window)
                                 : window->findChild<QWidget *>(u"Control1"_s);
}

} // namespace

class tst_FormValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildsAsQUiLoader_data();
    void buildsAsQUiLoader();
    void readsAFloat();
    void readsItemsAsQUiLoader_data();
    void readsItemsAsQUiLoader();
};

void tst_FormValues::initTestCase()
{
    // Set once for the whole run, as no test in this class turns it off.
    RequireDerivedFormResource = true;
}

void tst_FormValues::buildsAsQUiLoader_data()
{
    QTest::addColumn<QString>("target"); // a control's class, or the window
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    // What QUiLoader is given when it reads the value otherwise than it is meant (Qt 6.4's reads a
    // set qualified by its enumeration as every flag set, Qt 6.8's no value qualified by its
    // enumeration alone).
    QTest::addColumn<QString>("reference");

    // Adds a row. Leaving out the last argument gives QUiLoader the same text as the toolkit.
    const auto row = [](const char *name,
                        const QString &target,
                        const QString &property,
                        const QString &value,
                        const QString &reference = {}) {
        // An empty reference means "the same as value", so a row cannot ask for an empty one.
        QTest::newRow(name) << target << property << value
                            << (reference.isEmpty() ? value : reference);
    };
    const QString window = u"window"_s;
    // Text.
    row("string", u"TButton"_s, u"text"_s, u"<string>Ajouter</string>"_s);
    row("string notr", u"TButton"_s, u"text"_s, u"<string notr=\"true\">Ajouter</string>"_s);
    row("string comment", u"TButton"_s, u"text"_s, u"<string comment=\"verb\">Ajouter</string>"_s);
    row("string extracomment",
        u"TLabel"_s,
        u"text"_s,
        u"<string extracomment=\"a heading\">CLIENTS</string>"_s);
    // The entities must come out as characters and the line break must stay: "a & b <c>", then "d"
    // on a second line.
    row("string with entities and lines",
        u"TButton"_s,
        u"toolTip"_s,
        u"<string>a &amp; b &lt;c&gt;\nd</string>"_s);
    // The property is a QKeySequence while the stored value is text, so the builder has to convert
    // it.
    row("string as a key sequence", u"TButton"_s, u"shortcut"_s, u"<string>Ctrl+S</string>"_s);
    row("cstring", window, u"Bytes"_s, u"<cstring>abc</cstring>"_s);
    row("stringlist",
        window,
        u"Lines"_s,
        u"<stringlist><string>a</string><string>b</string></stringlist>"_s);
    row("stringlist notr",
        window,
        u"Lines"_s,
        u"<stringlist notr=\"true\"><string>a</string></stringlist>"_s);
    // Numbers.
    row("number", u"TDateEdit"_s, u"ButtonWidth"_s, u"<number>30</number>"_s);
    row("number, item height", u"TListBox"_s, u"ItemHeight"_s, u"<number>20</number>"_s);
    // A place may be negative, as on a screen to the left of the main one, so the sign has to
    // survive.
    row("number, a window's place", window, u"Left"_s, u"<number>-40</number>"_s);
    // Above the largest int, 2147483647, but within uint, so reading it as a signed number would
    // fail or change it.
    row("uInt", window, u"Unsigned"_s, u"<uInt>4000000000</uInt>"_s);
    // Below the smallest 32-bit int, so it has to be read as 64 bits.
    row("longLong", window, u"Long"_s, u"<longLong>-9000000000</longLong>"_s);
    // Above the largest signed 64-bit number, about 9.2e18, and below the unsigned limit of about
    // 18.4e18.
    row("uLongLong", window, u"UnsignedLong"_s, u"<uLongLong>18000000000000000000</uLongLong>"_s);
    row("double", window, u"windowOpacity"_s, u"<double>0.5</double>"_s);
    row("bool", u"TLabel"_s, u"ParentColor"_s, u"<bool>false</bool>"_s);
    // Stores false because the value has to differ from a new control's, and a new TComboBox is
    // editable.
    row("bool, the other way", u"TComboBox"_s, u"editable"_s, u"<bool>false</bool>"_s);
    // Enumerations and sets, as each Designer writes them.
    row("enum", u"TEdit"_s, u"CharCase"_s, u"<enum>ecUppercase</enum>"_s);
    // The toolkit reads the qualified name while QUiLoader gets the plain one. Both have to arrive
    // at the same value.
    row("enum by its enumeration",
        u"TEdit"_s,
        u"CharCase"_s,
        u"<enum>TEditCharCase::ecUppercase</enum>"_s,
        u"<enum>ecUppercase</enum>"_s);
    row("enum by its class (6.4)",
        u"TDateEdit"_s,
        u"DateOrder"_s,
        u"<enum>TDateEdit::doYMD</enum>"_s);
    row("enum by both (6.8)",
        u"TDateEdit"_s,
        u"DateOrder"_s,
        u"<enum>TDateEdit::TDateOrder::doYMD</enum>"_s);
    row("Qt's enum (6.4)", u"TButton"_s, u"focusPolicy"_s, u"<enum>Qt::TabFocus</enum>"_s);
    row("Qt's enum (6.8)",
        u"TButton"_s,
        u"focusPolicy"_s,
        u"<enum>Qt::FocusPolicy::TabFocus</enum>"_s);
    row("a base class's enum (6.4)",
        u"TEdit"_s,
        u"echoMode"_s,
        u"<enum>QLineEdit::Password</enum>"_s);
    row("a base class's enum (6.8)",
        u"TPanel"_s,
        u"frameShape"_s,
        u"<enum>QFrame::Shape::Box</enum>"_s);
    // The unqualified form, which also serves as the reference for the qualified sets below.
    const QString flags = u"<set>dsShowWeekNumbers|dsStartMonday</set>"_s;
    row("set", u"TDateEdit"_s, u"CalendarDisplaySettings"_s, flags);
    row("set by its enumeration",
        u"TDateEdit"_s,
        u"CalendarDisplaySettings"_s,
        u"<set>TDisplaySetting::dsShowWeekNumbers|TDisplaySetting::dsStartMonday</set>"_s,
        flags);
    row("set by its class (6.4)",
        u"TDateEdit"_s,
        u"CalendarDisplaySettings"_s,
        u"<set>TDateEdit::dsShowWeekNumbers|TDateEdit::dsStartMonday</set>"_s,
        flags);
    row("set by both (6.8)",
        u"TDateEdit"_s,
        u"CalendarDisplaySettings"_s,
        u"<set>TDateEdit::TDisplaySetting::dsShowWeekNumbers|TDateEdit::TDisplaySetting::dsStartMonday</set>"_s,
        flags);
    row("Qt's set (6.4)",
        u"TLabel"_s,
        u"alignment"_s,
        u"<set>Qt::AlignRight|Qt::AlignVCenter</set>"_s);
    // The toolkit is held to the result QUiLoader gets from the shorter spelling in the row above.
    row("Qt's set (6.8)",
        u"TLabel"_s,
        u"alignment"_s,
        u"<set>Qt::AlignmentFlag::AlignRight|Qt::AlignmentFlag::AlignVCenter</set>"_s,
        u"<set>Qt::AlignRight|Qt::AlignVCenter</set>"_s);
    // Geometry.
    row("rect",
        u"TButton"_s,
        u"geometry"_s,
        u"<rect><x>5</x><y>6</y><width>70</width><height>25</height></rect>"_s);
    row("rect of the window",
        window,
        u"geometry"_s,
        u"<rect><x>0</x><y>0</y><width>487</width><height>498</height></rect>"_s);
    row("size",
        u"TButton"_s,
        u"minimumSize"_s,
        u"<size><width>40</width><height>20</height></size>"_s);
    // 16777215 is Qt's own upper limit for a widget's size and so means no maximum. Only the
    // height is limited here.
    row("size without a maximum",
        u"TButton"_s,
        u"maximumSize"_s,
        u"<size><width>16777215</width><height>40</height></size>"_s);
    row("point", u"TButton"_s, u"pos"_s, u"<point><x>3</x><y>4</y></point>"_s);
    row("sizepolicy",
        u"TButton"_s,
        u"sizePolicy"_s,
        u"<sizepolicy hsizetype=\"Expanding\" vsizetype=\"Fixed\"><horstretch>1</horstretch><verstretch>0</verstretch></sizepolicy>"_s);
    // Looks.
    row("font",
        u"TButton"_s,
        u"font"_s,
        u"<font><family>DejaVu Sans</family><pointsize>7</pointsize></font>"_s);
    row("font styles",
        u"TButton"_s,
        u"font"_s,
        u"<font><italic>true</italic><bold>true</bold><underline>true</underline><strikeout>true</strikeout><kerning>false</kerning></font>"_s);
    row("font antialiasing",
        u"TButton"_s,
        u"font"_s,
        u"<font><antialiasing>false</antialiasing></font>"_s);
    row("font strategy",
        u"TButton"_s,
        u"font"_s,
        u"<font><stylestrategy>PreferAntialias</stylestrategy></font>"_s);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Read by Qt 6.8's QUiLoader alone; the toolkit reads them on every Qt.
    row("font weight (6.8)",
        u"TButton"_s,
        u"font"_s,
        u"<font><fontweight>DemiBold</fontweight></font>"_s);
    row("font hinting (6.8)",
        u"TButton"_s,
        u"font"_s,
        u"<font><hintingpreference>PreferNoHinting</hintingpreference></font>"_s);
#endif
    // The alpha is an attribute while the other channels are elements, so a reader that takes the
    // elements alone would lose the 128.
    row("color",
        window,
        u"Colour"_s,
        u"<color alpha=\"128\"><red>1</red><green>2</green><blue>3</blue></color>"_s);
    // The attribute is absent here, and the colour must come out as opaque as QUiLoader makes it.
    row("color without alpha",
        window,
        u"Colour"_s,
        u"<color><red>10</red><green>20</green><blue>30</blue></color>"_s);
    row("brush",
        window,
        u"Fill"_s,
        u"<brush brushstyle=\"Dense4Pattern\"><color alpha=\"255\"><red>0</red><green>0</green><blue>255</blue></color></brush>"_s);
    // The groups differ on purpose: two roles for active, one for inactive, and another colour and
    // pattern for disabled. A builder that copied one group to the others would be found out, also
    // by the mask compared in same().
    row("palette", u"TButton"_s, u"palette"_s, uR"(<palette>
    <active><colorrole role="ButtonText"><brush brushstyle="SolidPattern"><color alpha="255"><red>255</red><green>0</green><blue>0</blue></color></brush></colorrole>
     <colorrole role="Button"><brush brushstyle="SolidPattern"><color alpha="200"><red>0</red><green>255</green><blue>0</blue></color></brush></colorrole></active>
    <inactive><colorrole role="ButtonText"><brush brushstyle="SolidPattern"><color alpha="255"><red>255</red><green>0</green><blue>0</blue></color></brush></colorrole></inactive>
    <disabled><colorrole role="ButtonText"><brush brushstyle="Dense4Pattern"><color alpha="255"><red>120</red><green>120</green><blue>120</blue></color></brush></colorrole></disabled>
   </palette>)"_s);
    row("cursorShape",
        u"TButton"_s,
        u"cursor"_s,
        u"<cursorShape>PointingHandCursor</cursorShape>"_s);
    row("cursor (Qt 4)", u"TButton"_s, u"cursor"_s, u"<cursor>13</cursor>"_s);
    // Dates and times.
    row("date",
        u"TDateEdit"_s,
        u"Date"_s,
        u"<date><year>2024</year><month>2</month><day>29</day></date>"_s);
    row("time",
        window,
        u"Hour"_s,
        u"<time><hour>13</hour><minute>5</minute><second>59</second></time>"_s);
    row("datetime",
        window,
        u"Moment"_s,
        u"<datetime><hour>23</hour><minute>59</minute><second>1</second><year>2014</year><month>7</month><day>7</day></datetime>"_s);
    // The rest.
    row("char", window, u"Letter"_s, u"<char><unicode>233</unicode></char>"_s);
    row("url", window, u"Address"_s, u"<url><string>https://example.org/a?b=c</string></url>"_s);
    row("locale", u"TButton"_s, u"locale"_s, u"<locale language=\"French\" country=\"France\"/>"_s);
    // Two of the eight images are given. For the rest QIcon falls back on these, and same()
    // compares what results.
    row("iconset",
        u"TButton"_s,
        u"icon"_s,
        u"<iconset resource=\"values.qrc\"><normaloff>:/values/icon16.png</normaloff><normalon>:/values/icon32.png</normalon></iconset>"_s);
    // As Qt Designer 6.4 and 6.8 write an icon: the normal image's path again as its text.
    row("iconset as Designer writes it",
        u"TButton"_s,
        u"icon"_s,
        u"<iconset resource=\"values.qrc\">\n     <normaloff>:/values/icon16.png</normaloff>\n     <normalon>:/values/icon32.png</normalon>\n     <disabledoff>:/values/icon32.png</disabledoff>\n     <disabledon>:/values/icon16.png</disabledon>\n     <activeoff>:/values/icon32.png</activeoff>\n     <activeon>:/values/icon16.png</activeon>\n     <selectedoff>:/values/icon32.png</selectedoff>\n     <selectedon>:/values/icon16.png</selectedon>:/values/icon16.png</iconset>"_s);
    // The path occurs twice, as an element and as trailing text, and has to give one icon.
    row("window icon as Designer writes it",
        window,
        u"windowIcon"_s,
        u"<iconset resource=\"values.qrc\">\n   <normaloff>:/values/icon32.png</normaloff>:/values/icon32.png</iconset>"_s);
    // The path is the element's text alone, without a child element for the mode and state.
    row("iconset (Qt 4.3)",
        window,
        u"windowIcon"_s,
        u"<iconset resource=\"values.qrc\">:/values/icon32.png</iconset>"_s);
    row("pixmap",
        u"TLabel"_s,
        u"pixmap"_s,
        u"<pixmap resource=\"values.qrc\">:/values/icon32.png</pixmap>"_s);
}

void tst_FormValues::buildsAsQUiLoader()
{
    QFETCH(QString, target);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, reference);

    // The toolkit's window is built first, before warnings start to count as failures.
    TValueForm built;
    try {
        // build() gets the XML itself here, whereas tst_formloader.cpp gives it a compiled form.
        // The file name is passed along beside the contents.
        TFormLoader::build(built, description(target, property, value), u"values.ui"_s);
    } catch (const Exception &error) {
        QFAIL(qPrintable(error.message()));
    }

    // QUiLoader tells what it cannot read only as a warning.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    ReferenceLoader loader;
    // Keeps the texts as written, without sending them through the translator.
    loader.setTranslationEnabled(false);
    // Takes reference, not value: the two differ for the rows where QUiLoader reads the original
    // otherwise. The array must outlive the buffer, which points to it and makes no copy.
    QByteArray bytes = description(target, property, reference);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The window is loaded without a parent, so the test owns it.
    const std::unique_ptr<QWidget> loaded(loader.load(&buffer));
    QVERIFY2(loaded, qPrintable(loader.errorString()));
    // What the toolkit's controls do once their properties are set, which QUiLoader does not know.
    for (QWidget *control : loaded->findChildren<QWidget *>()) {
        // Not each control has this method, and indexOfMethod gives -1 when it is missing. The
        // direct call finishes before the properties are compared.
        if (control->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(control, "Loaded", Qt::DirectConnection);
    }

    QObject *mine = ::target(&built, target);
    QObject *theirs = ::target(loaded.get(), target);
    QVERIFY(mine && theirs);
    const QMetaObject *metaObject = mine->metaObject();
    // The loop below uses one meta-object to read both objects, which is valid only if they are of
    // the same class.
    QCOMPARE(theirs->metaObject(), metaObject);
    // Starts at 0 and so takes in the properties inherited from Qt's classes. A side effect of the
    // stored value, such as a changed size after a new font, is compared as well.
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty each = metaObject->property(i);
        if (!each.isReadable())
            continue;
        const QVariant ours = each.read(mine);
        const QVariant qts = each.read(theirs);
        QVERIFY2(same(ours, qts),
                 qPrintable(u"%1: %2 built, %3 by QUiLoader"_s.arg(
                     QLatin1StringView(each.name()), shown(ours), shown(qts))));
    }
    // Setting a property the class does not declare makes a dynamic one and shows up nowhere in
    // the loop above, so the names are compared here.
    QCOMPARE(mine->dynamicPropertyNames(), theirs->dynamicPropertyNames());

    // The value is one of its own, not the control's default both would leave alone.
    const QMetaProperty stored
        = metaObject->property(metaObject->indexOfProperty(property.toUtf8().constData()));
    TValueForm fresh;
    // Holder for the untouched control, which is deleted with it. Being declared after fresh, it
    // is destroyed first and takes itself out of fresh's children.
    QWidget control(&fresh);
    QObject *untouched = target == "window"_L1
                             ? static_cast<QObject *>(&fresh)
                             : metaObject->newInstance(Q_ARG(QWidget *, &control));
    // newInstance gives null if the class has no invokable constructor for these arguments.
    QVERIFY(untouched);
    // If ButtonWidth were 30 by default, the row storing 30 would pass even if both builders
    // ignored it. A misspelt property name fails here too, as both reads then give the same
    // invalid value.
    QVERIFY2(!same(stored.read(mine), stored.read(untouched)),
             qPrintable(shown(stored.read(mine))));
}

// Designer writes no <float> and QUiLoader reads none; the toolkit reads one as a float.
void tst_FormValues::readsAFloat()
{
    TValueForm built;
    TFormLoader::build(
        built, description(u"window"_s, u"Single"_s, u"<float>2.5</float>"_s), u"values.ui"_s);
    // 2.5 is exact in binary, so it can be compared without a tolerance.
    QCOMPARE(built.property("Single"), QVariant(2.5f));
}

void tst_FormValues::readsItemsAsQUiLoader_data()
{
    QTest::addColumn<QString>("target");
    // The two classes name it differently, currentIndex and currentRow, though both count from 0.
    QTest::addColumn<QString>("current"); // the current line's property
    QTest::newRow("combo box") << u"TComboBox"_s << u"currentIndex"_s;
    QTest::newRow("list") << u"TListBox"_s << u"currentRow"_s;
}

// The lines of a combo box or list as Qt Designer writes them, with the current line it stores
// before them.
void tst_FormValues::readsItemsAsQUiLoader()
{
    QFETCH(QString, target);
    QFETCH(QString, current);
    QByteArray bytes = description(target, current, u"<number>1</number>"_s);
    // Puts the items before the end tag of Control1. The searched text must match the line break
    // and spaces that description() writes; if those change, nothing is replaced and the check of
    // the lines below fails. The third item is an empty string, which must still make a line.
    bytes.replace("</widget>\n </widget>", R"(<item>
    <property name="text">
     <string>Espèces</string>
    </property>
   </item>
   <item>
    <property name="text">
     <string notr="true">Chèque</string>
    </property>
   </item>
   <item>
    <property name="text">
     <string/>
    </property>
   </item>
  </widget>
 </widget>)");
    TValueForm built;
    try {
        TFormLoader::build(built, bytes, u"values.ui"_s);
    } catch (const Exception &error) {
        QFAIL(qPrintable(error.message()));
    }
    // Set after the toolkit's build, so it applies to QUiLoader's reading and stays in force to
    // the end of this test.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    ReferenceLoader loader;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QWidget> loaded(loader.load(&buffer));
    QVERIFY2(loaded, qPrintable(loader.errorString()));

    // Reads the lines through Qt's base classes, so it serves both kinds of control. Any other
    // control gives an empty list.
    const auto lines = [](QObject *control) {
        QStringList texts;
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
        } else if (auto *list = qobject_cast<QListWidget *>(control)) {
            for (int i = 0; i < list->count(); ++i)
                texts.append(list->item(i)->text());
        }
        return texts;
    };
    QObject *mine = ::target(&built, target);
    QObject *theirs = ::target(loaded.get(), target);
    QVERIFY(mine && theirs);
    // Checked against the written lines first: comparing the two builders alone would also pass if
    // both had lost the same line.
    QCOMPARE(lines(mine), (QStringList{u"Espèces"_s, u"Chèque"_s, QString()}));
    QCOMPARE(lines(mine), lines(theirs));
    const QByteArray property = current.toUtf8();
    QCOMPARE(mine->property(property.constData()), QVariant(1));
    QCOMPARE(mine->property(property.constData()), theirs->property(property.constData()));
}

// Supplies the QApplication that widgets and pixmaps need before any test runs.
QTEST_MAIN(tst_FormValues)
#include "tst_formvalues.moc"
