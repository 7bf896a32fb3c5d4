// SPDX-License-Identifier: MIT
// Descriptions the builder refuses, each with a message naming the line, the control, the
// property and the value, and the few it builds although they look alike.
#include "DescriptionFault.h"
#include "Exception.h"
#include "TButton.h"
#include "TComboBox.h"
#include "TForm.h"
#include "TFormLoader.h"
#include "TListBox.h"
#include "TPanel.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A window with one handler and no references: every fault below is the description's.
class TBuiltForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;

public slots:
    // Empty, since only its signature matters: its one argument makes it a slot that clicked(),
    // which gives none, cannot call.
    void FormCreate(QObject *) {}
};

// A window with a control reference, as the program's window has them.
class TReferencingForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Button1 MEMBER Button1)

public:
    using TForm::TForm;
    // Starts null; the builder binds it through the property of the same name. A description for
    // this class that holds no Button1 is itself a fault, so the diagnostics rows about other
    // faults all include a TButton of that name.
    TButton *Button1 = nullptr;
};

namespace {

// A description of TBuiltForm holding \a controls (from line 5 on) and \a sections after them.
QByteArray description(const QByteArray &controls, const QByteArray &sections = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ui version=\"4.0\">\n"
           " <class>BuiltForm</class>\n"
           " <widget class=\"QWidget\" name=\"BuiltForm\">\n"
           + controls + "\n </widget>\n" + sections + "\n</ui>\n";
}

// A label whose text is \a text, as Qt Designer writes it (escaped), in rich text.
QByteArray richLabel(const QString &text, const QByteArray &property = "text")
{
    return description(R"(<widget class="TLabel" name="Label1">
   <property name=")" + property
                       + R"("><string>)" + text.toHtmlEscaped().toUtf8() + R"(</string></property>
   <property name="textFormat"><enum>Qt::RichText</enum></property>
  </widget>)");
}

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

// \a depth panels, each inside the one before.
QByteArray nestedPanels(int depth)
{
    QByteArray controls;
    for (int i = 1; i <= depth; ++i)
        controls += "<widget class=\"TPanel\" name=\"Panel" + QByteArray::number(i) + "\">";
    for (int i = 1; i <= depth; ++i)
        controls += "</widget>";
    return description(controls);
}

} // namespace

// Qt Test runs each function once for every row its _data function adds. refuses(), builds() and
// fillsLists() go through TFormLoader::build(), which raises on a fault; diagnostics() goes
// through TFormLoader::check(), which returns the faults as a list. The descriptions here are XML,
// so build() can read them only because a description reader has been set before main() starts, by
// the initialiser in XmlDescriptions.cpp.
class tst_FormBuilder : public QObject
{
    Q_OBJECT

private slots:
    void refuses_data();
    void refuses();
    void builds_data();
    void builds();
    void diagnostics_data();
    void diagnostics();
    void fillsLists();
};

void tst_FormBuilder::refuses_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QStringList>("messageNames");

    // What Qt Designer's own reader would apply otherwise than it is checked.
    QTest::newRow("a property with two values")
        << description(R"(<widget class="TEdit" name="Edit1">
   <property name="CharCase"><enum>ecLowercase</enum><set>y</set></property>
  </widget>)")
        << QStringList{
               u"Edit1.CharCase: the property holds 2 values, where it takes one (line 6)"_s};
    // Both values are enum elements here, where the row above mixes an enum and a set: a second
    // value is refused even when it is of the same kind as the first.
    QTest::newRow("a date order with two values")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="DateOrder"><enum>doNone</enum><enum>doDMX</enum></property>
  </widget>)")
        << QStringList{u"DateEdit1.DateOrder: the property holds 2 values"_s};
    QTest::newRow("a property with no value")
        << description(
               R"(<widget class="TEdit" name="Edit1"><property name="MaxLength"/></widget>)")
        << QStringList{u"Edit1.MaxLength: the property holds no value (line 5)"_s};
    QTest::newRow("a property set twice") << description(R"(<widget class="TEdit" name="Edit1">
   <property name="MaxLength"><number>4</number></property>
   <property name="MaxLength"><number>5</number></property>
  </widget>)") << QStringList{u"Edit1.MaxLength: the property is set twice (line 7)"_s};
    QTest::newRow("a number written as a word")
        << description(R"(<widget class="TListBox" name="ListBox1">
   <property name="ItemHeight"><number>tall</number></property>
  </widget>)")
        << QStringList{u"ListBox1.ItemHeight: the number \"tall\" is not a valid int (line 6)"_s};
    // The text 4 would read as a number, but the element around it is not one the toolkit knows.
    // Designer writes whole numbers in a number element, so the element is refused before its text
    // counts.
    QTest::newRow("a value of an element Designer does not write")
        << description(R"(<widget class="TEdit" name="Edit1">
   <property name="MaxLength"><integer>4</integer></property>
  </widget>)")
        << QStringList{
               u"Edit1.MaxLength: <integer> is not a value element the toolkit reads (line 6)"_s};

    // Layouts and spacers: the toolkit places every control by its geometry.
    QTest::newRow("a grid item at row -1")
        << description(R"(<layout class="QGridLayout" name="gridLayout">
   <item row="-1" column="0"><widget class="TButton" name="Button1"/></item>
  </layout>)")
        << QStringList{u"BuiltForm holds a layout, and the toolkit places every control by its "
                       "geometry: break the layout in Qt Designer (line 5)"_s};
    // The expected message speaks of the layout and not of the row: a layout is refused for being
    // there, so its huge row and row span are not to reach a real grid.
    QTest::newRow("a grid item at row 100,000,000")
        << description(R"(<layout class="QGridLayout" name="gridLayout">
   <item row="100000000" column="0" rowspan="2147483647"><widget class="TButton" name="Button1"/></item>
  </layout>)")
        << QStringList{u"BuiltForm holds a layout"_s};
    QTest::newRow("a form layout item at row -1")
        << description(R"(<widget class="TPanel" name="Panel1">
   <layout class="QFormLayout" name="formLayout">
    <item row="-1" column="0"><widget class="TLabel" name="Label1"/></item>
   </layout>
  </widget>)")
        << QStringList{u"Panel1 holds a layout"_s, u"(line 6)"_s};
    QTest::newRow("a spacer") << description(R"(<spacer name="horizontalSpacer"/>)")
                              << QStringList{u"BuiltForm holds a spacer"_s};

    // What X11 cannot hold: 16-bit coordinates and sizes.
    QTest::newRow("a window of 2147483647 pixels")
        << description(R"(<property name="geometry"><rect>
    <x>0</x><y>0</y><width>2147483647</width><height>2147483647</height></rect></property>)")
        << QStringList{u"BuiltForm.geometry: the width 2147483647 is out of its range 0..32767 "
                       "(line 5)"_s};
    // ButtonWidth is a property of its own, outside the geometry, so the pixel range has to be
    // checked for it too. Its message differs in wording from that of a rect's width.
    QTest::newRow("a button 2147483647 pixels wide")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="ButtonWidth"><number>2147483647</number></property>
  </widget>)")
        << QStringList{u"DateEdit1.ButtonWidth: 2147483647 is out of the range 0..32767 a "
                       "window's pixels hold (line 6)"_s};
    // The lower end of the same range: a width starts at 0, while a position may be negative.
    QTest::newRow("a negative button width")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="ButtonWidth"><number>-1</number></property>
  </widget>)")
        << QStringList{u"DateEdit1.ButtonWidth: -1 is out of the range 0..32767"_s};
    // A position has a signed 16-bit range, -32768..32767, where a width has 0..32767.
    QTest::newRow("a date field at x 2147483647")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="geometry"><rect><x>2147483647</x><y>0</y><width>80</width><height>21</height></rect></property>
  </widget>)")
        << QStringList{u"DateEdit1.geometry: the x 2147483647 is out of its range -32768..32767"_s};
    // Each number is within its own range; only their sum is not. 30000 + 5000 = 35000 passes
    // 32767, while vertically 0 + 21 = 21 is fine, so the message gives the pair 35000, 21. A
    // check of x and width one by one would let this rect through.
    QTest::newRow("a control reaching beyond 32767")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="geometry"><rect><x>30000</x><y>0</y><width>5000</width><height>21</height></rect></property>
  </widget>)")
        << QStringList{u"Button1.geometry: the rect reaches 35000, 21, beyond the coordinates "
                       "32767 a window holds"_s};
    // 16777215 is the value Qt gives a widget's maximum size when it has no limit. It is
    // meaningful only there, so it gets a message of its own in a minimum size instead of the
    // usual range.
    QTest::newRow("a minimum size of no limit")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="minimumSize"><size><width>16777215</width><height>21</height></size></property>
  </widget>)")
        << QStringList{u"Button1.minimumSize: 16777215 is the size of no limit, which only a "
                       "maximum size may be (line 6)"_s};
    // Read as a floating-point number, 1e3 would be 1000. The coordinate has to read as an int, so
    // the notation is refused, not converted.
    QTest::newRow("a coordinate that is no number")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="geometry"><rect><x>1e3</x><y>0</y><width>5</width><height>21</height></rect></property>
  </widget>)")
        << QStringList{u"Button1.geometry: the x \"1e3\" is not a valid int"_s};

    // Names, classes and places.
    QTest::newRow("two controls named Edit1")
        << description(R"(<widget class="TEdit" name="Edit1"/>
  <widget class="TPanel" name="Panel1"><widget class="TEdit" name="Edit1"/></widget>)")
        << QStringList{u"two controls are named Edit1 (lines 5 and 6)"_s};
    // The parent's class decides this: a button is a widget, and Qt itself would let it have
    // children, but the toolkit places controls only on those that hold them.
    QTest::newRow("a control on a button")
        << description(
               R"(<widget class="TButton" name="Button1"><widget class="TEdit" name="Edit1"/></widget>)")
        << QStringList{u"control Edit1 is placed on Button1, a TButton, which holds no controls"_s};
    // Without a name the control can be told only by its class and its line, so the message must
    // give both.
    QTest::newRow("a control without a name")
        << description(R"(<widget class="TEdit"/>)")
        << QStringList{u"a control of class TEdit has no name (line 5)"_s};
    QTest::newRow("items on a button") << description(R"(<widget class="TButton" name="Button1">
   <item><property name="text"><string>one</string></property></item>
  </widget>)") << QStringList{u"Button1 holds an item, and a TButton holds no lines (line 6)"_s};
    // A combo box does take items, unlike the button above; what is refused is an item's property
    // other than its text.
    QTest::newRow("an item with an icon")
        << description(R"(<widget class="TComboBox" name="ComboBox1">
   <item><property name="icon"><iconset theme="edit-copy"/></property></item>
  </widget>)")
        << QStringList{u"ComboBox1: an item's icon is not one the toolkit shows, only its text"_s};
    // The name looks like a place marker of QString::arg(). Were the message filled by one arg()
    // call after another, the %3 brought in by the name could be replaced by a later argument. The
    // row wants the name whole in the message.
    QTest::newRow("two controls named with a place marker")
        << description(R"(<widget class="TEdit" name="Z%3"/>
  <widget class="TEdit" name="Z%3"/>)")
        << QStringList{u"two controls are named Z%3 (lines 5 and 6)"_s};
    // Properties have to precede the child controls. The panel's enabled property is valid by
    // itself, and only its place after Edit1 is the fault.
    QTest::newRow("a property after the controls on it")
        << description(R"(<widget class="TPanel" name="Panel1">
   <widget class="TEdit" name="Edit1"/>
   <property name="enabled"><bool>false</bool></property>
  </widget>)")
        << QStringList{u"Panel1: a property follows the controls placed on it"_s};
    // The name comes from the widget element alone. Taking the property as well would give the
    // control two names, Edit1 and Edit2, while tab stops, buddies and references are looked up by
    // one.
    QTest::newRow("the name set as a property")
        << description(R"(<widget class="TEdit" name="Edit1">
   <property name="objectName"><string>Edit2</string></property>
  </widget>)")
        << QStringList{u"Edit1.objectName: a control's name is the name of its <widget>"_s};
    // The controls are left empty, which shows that the declaration alone is a fault, even when no
    // control of the class is used.
    QTest::newRow("a declared class the toolkit does not know")
        << description({}, R"(<customwidgets>
  <customwidget><class>TMemo</class><extends>QPlainTextEdit</extends></customwidget>
 </customwidgets>)")
        << QStringList{u"it declares the control class TMemo, which the toolkit does not know"_s};
    // TButton is a known class, so the base is what is compared: a declaration that disagrees with
    // the toolkit's own base, QPushButton, is refused.
    QTest::newRow("a control class declared with another base")
        << description({}, R"(<customwidgets>
  <customwidget><class>TButton</class><extends>QLabel</extends></customwidget>
 </customwidgets>)")
        << QStringList{u"it declares the control class TButton as extending QLabel, where it "
                       "extends QPushButton"_s};
    QTest::newRow("button groups")
        << description({}, R"(<buttongroups><buttongroup name="group"/></buttongroups>)")
        << QStringList{u"it holds a <buttongroups>, which the toolkit does not apply"_s};

    // Values the toolkit cannot show as Designer shows them.
    QTest::newRow("an image from a file")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="icon"><iconset><normaloff>/usr/share/pixmaps/debian-logo.png</normaloff></iconset></property>
  </widget>)")
        << QStringList{u"Button1.icon: the image \"/usr/share/pixmaps/debian-logo.png\" is not "
                       "among the program's resources"_s};
    // Only the start of the message is checked. An icon of the desktop's theme depends on the
    // machine the program runs on, whereas the images accepted are those in its resources.
    QTest::newRow("an icon of the desktop's theme")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="icon"><iconset theme="edit-copy"/></property>
  </widget>)")
        << QStringList{u"Button1.icon: the icon of the theme \"edit-copy\""_s};
    QTest::newRow("a gradient in a palette")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="palette"><palette><active><colorrole role="Button">
    <brush brushstyle="LinearGradientPattern"><color alpha="255"><red>1</red><green>2</green><blue>3</blue></color></brush>
   </colorrole></active></palette></property>
  </widget>)")
        << QStringList{u"Button1.palette: the brush style LinearGradientPattern is not one the "
                       "toolkit draws"_s};
    // One above the top of the range: a colour component is 0..255. The green and blue beside it
    // are valid, so the message must single out the red.
    QTest::newRow("a colour component out of range")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="palette"><palette><active><colorrole role="Button">
    <brush brushstyle="SolidPattern"><color alpha="255"><red>256</red><green>2</green><blue>3</blue></color></brush>
   </colorrole></active></palette></property>
  </widget>)")
        << QStringList{u"Button1.palette: the red 256 is out of its range 0..255"_s};
    QTest::newRow("a font of no size") << description(R"(<widget class="TButton" name="Button1">
   <property name="font"><font><pointsize>0</pointsize></font></property>
  </widget>)") << QStringList{u"Button1.font: the pointsize 0 is out of its range 1..1000"_s};
    // 75 was bold on the weight scale of Qt 5, and Qt 6 counts bold as 700. The weight element is
    // refused whatever its number, so an old value is not taken for a light weight.
    QTest::newRow("a legacy font weight")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="font"><font><weight>75</weight></font></property>
  </widget>)")
        << QStringList{
               u"Button1.font: <font> holds an element <weight> the toolkit does not read"_s};
    // Year, month and day are each plausible alone, but February 2024 ends on the 29th even as a
    // leap year. The date must be checked as a whole, or an invalid one would be stored.
    QTest::newRow("a day that is not one")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="Date"><date><year>2024</year><month>2</month><day>30</day></date></property>
  </widget>)")
        << QStringList{u"DateEdit1.Date: the date is not one of the calendar (line 6)"_s};

    // Tab order, buddies, connections and events.
    QTest::newRow("a tab stop given twice")
        << description(
               R"(<widget class="TEdit" name="Edit1"/><widget class="TEdit" name="Edit2"/>)",
               R"(<tabstops><tabstop>Edit1</tabstop><tabstop>Edit2</tabstop>
  <tabstop>Edit1</tabstop></tabstops>)")
        << QStringList{u"the tab stop Edit1 is given twice (line 8)"_s};
    QTest::newRow("a buddy that names no control")
        << description(R"(<widget class="TLabel" name="Label1">
   <property name="buddy"><cstring>Edit9</cstring></property>
  </widget>)")
        << QStringList{u"Label1.buddy: Edit9 names no control (line 6)"_s};
    // The connection is looked up in the window's own class, so the message names TBuiltForm,
    // though the receiver is written as BuiltForm in the description.
    QTest::newRow("a connection to a slot the window does not have")
        << description(R"(<widget class="TButton" name="Button1"/>)", R"(<connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>frobnicate()</slot></connection>
 </connections>)")
        << QStringList{u"the connection of Button1's clicked() to BuiltForm's frobnicate(): a "
                       "TBuiltForm has no slot frobnicate()"_s};
    // The slot exists, unlike the row above. Qt lets a slot take fewer arguments than its signal
    // gives, not more: FormCreate(QObject*) wants one and clicked() gives none.
    QTest::newRow("a connection to a handler the signal cannot call")
        << description(R"(<widget class="TButton" name="Button1"/>)", R"(<connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>FormCreate(QObject*)</slot></connection>
 </connections>)")
        << QStringList{u"the slot takes arguments the signal does not give"_s};
    QTest::newRow("a connection from no control") << description({}, R"(<connections>
  <connection><sender>Button9</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>close()</slot></connection>
 </connections>)") << QStringList{u"Button9 names no control"_s};
    // The name destroyed does exist in the window's class, inherited from QObject, but as a
    // signal. Finding a method of that name is therefore not enough: it has to be a slot.
    QTest::newRow("an event bound to a signal")
        << description(R"(<widget class="TComboBox" name="ComboBox1">
   <property name="OnChange" stdset="0"><string>destroyed</string></property>
  </widget>)")
        << QStringList{u"event ComboBox1.OnChange names destroyed, a signal of TBuiltForm, where "
                       "a handler is one of its slots (line 6)"_s};
    QTest::newRow("a connection that deletes the window")
        << description({}, R"(<connections>
  <connection><sender>BuiltForm</sender><signal>Create()</signal><receiver>BuiltForm</receiver><slot>deleteLater()</slot></connection>
 </connections>)")
        << QStringList{u"the connection of BuiltForm's Create() to BuiltForm's deleteLater(): it "
                       "would delete BuiltForm, and the window and its controls live as long as "
                       "the program (line 8)"_s};
    // The same rule for a receiver other than the window: the button would delete itself when
    // clicked.
    QTest::newRow("a connection that deletes a control")
        << description(R"(<widget class="TButton" name="Button1"/>)", R"(<connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>Button1</receiver><slot>deleteLater()</slot></connection>
 </connections>)")
        << QStringList{u"it would delete Button1"_s};
    // Events are stricter than connections. TBuiltForm inherits deleteLater from QObject, yet the
    // message says it does not have it: an event's handler must be one the window class brings,
    // while a connection may name one of Qt's own slots.
    QTest::newRow("an event handled by one of Qt's own slots")
        << description(R"(<widget class="TComboBox" name="ComboBox1">
   <property name="OnChange" stdset="0"><string>deleteLater</string></property>
  </widget>)")
        << QStringList{u"event ComboBox1.OnChange names the handler deleteLater, which TBuiltForm "
                       "does not have (line 6)"_s};

    // The XML itself.
    QTest::newRow("entities that expand a billion times")
        << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE ui [
 <!ENTITY a "aaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
 <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
 <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
 <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
 <!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
 <!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;">
 <!ENTITY i "&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;">
]>
<ui version="4.0"><class>BuiltForm</class><widget class="QWidget" name="BuiltForm">
<property name="windowTitle"><string>&i;</string></property></widget></ui>)")
        << QStringList{u"The window description test.ui is not valid XML"_s};
    QTest::newRow("an external entity")
        << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE ui [
 <!ENTITY secret SYSTEM "/etc/hostname">
]>
<ui version="4.0"><class>BuiltForm</class><widget class="QWidget" name="BuiltForm">
<property name="windowTitle"><string>&secret;</string></property></widget></ui>)")
        << QStringList{u"it declares the external entity secret (\"/etc/hostname\"), and a "
                       "description reads no file (line 3)"_s};
    // The attributes share one name, which is invalid XML too; the row expects the count to be the
    // fault told, with its limit of 32. Column 1 is where description() puts the start of the
    // control.
    QTest::newRow("100,000 attributes on one element")
        << description("<widget class=\"TButton\" name=\"Button1\""
                       + QByteArray(" a=\"1\"").repeated(100000) + "/>")
        << QStringList{u"is not valid XML: an element has more than 32 attributes (line 5, "
                       "column 1)"_s};
    // The literal is split after \xe8 because a hexadecimal escape takes every hexadecimal digit
    // that follows, and the c and e of "ces" are such digits. The column counts as 3 spaces, 22
    // characters of the property tag, 8 of the string tag and the 3 of "Esp", which makes 36, so
    // the byte is at 37.
    QTest::newRow("a byte that is not UTF-8 on line 6")
        << description("<widget class=\"TButton\" name=\"Button1\">\n"
                       "   <property name=\"text\"><string>Esp\xe8"
                       "ces</string></property>\n"
                       "  </widget>")
        << QStringList{u"is not valid XML: the byte 0xe8 is not UTF-8, the description's "
                       "encoding (line 6, column 37)"_s};
    QTest::newRow("a namespace on a control")
        << description(
               R"(<widget class="TButton" name="Button1" xmlns:x="urn:x" x:hidden="true"/>)")
        << QStringList{u"<widget> is in an XML namespace, which Qt Designer does not write (line "
                       "5)"_s};
    // stdset is an attribute the event rows use on a property. With a prefix it is another name,
    // so a check that looked only at the part after the colon would take it.
    QTest::newRow("a namespaced attribute on a property")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="text" xmlns:x="urn:x" x:stdset="0"><string>a</string></property>
  </widget>)")
        << QStringList{u"<property> is in an XML namespace"_s, u"(line 6)"_s};
    // The same attribute as in the namespace row, now without a prefix: it has to be refused for
    // its name, with another message.
    QTest::newRow("an attribute a control does not have")
        << description(R"(<widget class="TButton" name="Button1" hidden="true"/>)")
        << QStringList{u"<widget> has an attribute hidden the toolkit does not read (line 5)"_s};
    QTest::newRow("an attribute a property does not have")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="text" translatable="no"><string>a</string></property>
  </widget>)")
        << QStringList{u"<property> has an attribute translatable the toolkit does not read (line "
                       "6)"_s};
    // The rule reaches down to the value elements, not just controls and properties. The attribute
    // after the prefix is again one Designer knows, notr.
    QTest::newRow("a namespaced attribute on a value")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="text"><string xmlns:x="urn:x" x:notr="true">a</string></property>
  </widget>)")
        << QStringList{u"<string> is in an XML namespace, which Qt Designer does not write (line "
                       "6)"_s};
    // Qt would read ctrl+s without complaint and turn it into Ctrl+S. The text stored must equal
    // what Qt writes back, so the message gives the spelling to use.
    QTest::newRow("a key sequence in lower case")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="shortcut"><string>ctrl+s</string></property>
  </widget>)")
        << QStringList{u"Button1.shortcut: the string \"ctrl+s\" is a key sequence written "
                       "otherwise: write it as Ctrl+S (line 6)"_s};
    // A sequence Qt cannot read has no proper spelling to offer, hence a message different from
    // the one for ctrl+s.
    QTest::newRow("a key sequence that is none")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="shortcut"><string>Ctrl+Frobnicate</string></property>
  </widget>)")
        << QStringList{u"Button1.shortcut: the string \"Ctrl+Frobnicate\" is not a valid key "
                       "sequence (line 6)"_s};
    // The 400 taken off leaves room for the markup, which is shorter than that, so the whole
    // description stays just under 16 MiB. The fault expected is that of the one text, far beyond
    // its 65536 characters.
    QTest::newRow("a text of 16 MiB")
        << description(R"(<widget class="TLabel" name="Label1">
   <property name="text"><string>)"
                       + QByteArray(16 * 1024 * 1024 - 400, 'a') + R"(</string></property>
  </widget>)")
        << QStringList{u"Label1.text: its text is longer than the 65536 characters a text may be "
                       "(line 6)"_s};

    // Rich text, which Qt lays out in time that grows with its tables' nesting and reads any
    // file an image names.
    QTest::newRow("20 nested tables")
        << richLabel(repeated(u"<table><tr><td>"_s, 20) + u"x"_s
                     + repeated(u"</td></tr></table>"_s, 20))
        << QStringList{u"Label1.text: its tables are nested more than 3 deep (line 6)"_s};
    // The format follows the text, so the text cannot be judged until both are known. Unescaped it
    // is 3000 times 15 characters, or 45,000, within the 65536 allowed; escaped it would be
    // 99,000. The nesting is therefore the fault told, which also shows that the length is counted
    // on the text after unescaping.
    QTest::newRow("3,000 nested tables, in a text Qt takes for rich text")
        << description(R"(<widget class="TLabel" name="Label1">
   <property name="text"><string>)"
                       + QString(repeated(u"<table><tr><td>"_s, 3000)).toHtmlEscaped().toUtf8()
                       + R"(</string></property>
   <property name="textFormat"><enum>Qt::AutoText</enum></property>
  </widget>)")
        << QStringList{u"Label1.text: its tables are nested more than 3 deep"_s};
    // 40,000 times 5 characters make 200,000. The nesting is far too deep as well, but the length
    // is the fault expected, so an overlong text is refused for its size first.
    QTest::newRow("40,000 nested divs")
        << richLabel(repeated(u"<div>"_s, 40000))
        << QStringList{
               u"Label1.text: its text is longer than the 65536 characters a text may be"_s};
    // One more than the 16 levels allowed, in a text of 85 characters, so that no other limit is
    // met.
    QTest::newRow("17 nested divs")
        << richLabel(repeated(u"<div>"_s, 17))
        << QStringList{u"Label1.text: its elements are nested more than 16 deep (line 6)"_s};
    // Reading /dev/zero has no end, so the name must be refused before Qt loads the image. Names
    // accepted begin with ":/".
    QTest::newRow("an image read from a file")
        << richLabel(u"<img src=\"/dev/zero\">"_s)
        << QStringList{u"Label1.text: <img> names \"/dev/zero\", outside the program's resources "
                       "(a path \":/...\") (line 6)"_s};
    // A tool tip has no text format beside it: Qt decides from the text whether it is rich, and
    // the leading b element makes it so. The check must cover such properties too, not just a
    // label's text.
    QTest::newRow("an image read from a file, in a tool tip")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="toolTip"><string>&lt;b&gt;a&lt;/b&gt;&lt;img src="file:///dev/zero"&gt;</string></property>
  </widget>)")
        << QStringList{u"Button1.toolTip: <img> names \"file:///dev/zero\""_s};
    // The raw string needs its delimiter x because the text holds a closing bracket followed by a
    // quote, which would end a plain raw string early.
    QTest::newRow("a picture of a style read from a file")
        << richLabel(uR"x(<p style="background-image: url('/etc/passwd')">a</p>)x"_s)
        << QStringList{u"its style names a picture outside the program's resources"_s};
    // A style sheet is not HTML, so the picture is found here without any tag. The counterpart in
    // builds_data() names a picture under ":/" and is accepted.
    QTest::newRow("a picture of a control's style sheet read from a file")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="styleSheet"><string>QPushButton { border-image: url(/dev/zero); }</string></property>
  </widget>)")
        << QStringList{u"Button1.styleSheet: its style names a picture outside the program's "
                       "resources (line 6)"_s};
    // The sheet named is under ":/", where an image would be accepted. The import is refused all
    // the same, for being one.
    QTest::newRow("a style sheet brought in")
        << richLabel(u"<style>@import url(:/a.css);</style><p>a</p>"_s)
        << QStringList{u"its style brings in another style sheet (@import)"_s};
    QTest::newRow("a style sheet linked from a file")
        << richLabel(u"<link rel=\"stylesheet\" href=\"/etc/a.css\"><p>a</p>"_s)
        << QStringList{u"<link> names \"/etc/a.css\""_s};
    // The number is given as an attribute. Sizes in a text stop at 1000, far below what an int
    // holds, so sums made of them while the text is laid out stay small.
    QTest::newRow("a cell padding of 2000000000")
        << richLabel(u"<table cellpadding=\"2000000000\"><tr><td>x</td></tr></table>"_s)
        << QStringList{u"2000000000 is larger than the 1000 a size in a text may be"_s};
    // The same limit for a size given in a style, with its unit behind it: the digits have to be
    // picked out of 2000000000px.
    QTest::newRow("a padding of 2000000000 in a style")
        << richLabel(uR"(<p style=" padding:2000000000px;">x</p>)"_s)
        << QStringList{u"2000000000 is larger than the 1000"_s};
    QTest::newRow("a text in Markdown")
        << description(R"(<widget class="TLabel" name="Label1">
   <property name="text"><string>![a](/dev/zero)</string></property>
   <property name="textFormat"><enum>Qt::MarkdownText</enum></property>
  </widget>)")
        << QStringList{u"Label1.text: a text in Markdown is not one the toolkit shows (line 6)"_s};

    QTest::newRow("not a form")
        << QByteArray("<html><body/></html>")
        << QStringList{u"it is not a Qt Designer form: its first element is <html>, not <ui> "
                       "(line 1)"_s};
    QTest::newRow("panels nested 100,000 deep")
        << nestedPanels(100000)
        << QStringList{u"control Panel33 lies more than 32 controls deep (line 5)"_s};
    // The elements a to h are 8 levels, and the number element around them makes 9, one more than
    // allowed.
    QTest::newRow("a value nested deeper than any Designer writes")
        << description(R"(<widget class="TEdit" name="Edit1">
   <property name="MaxLength"><number><a><b><c><d><e><f><g><h/></g></f></e></d></c></b></a></number></property>
  </widget>)")
        << QStringList{u"Edit1.MaxLength: the value is nested more than 8 elements deep"_s};
}

// Passes when build() raises EReadError and its message holds every piece of the row. An exception
// of another type is not caught here, so it does not count as a refusal.
void tst_FormBuilder::refuses()
{
    QFETCH(QByteArray, description);
    QFETCH(QStringList, messageNames);
    // Each row gets a new window. build() may have placed some controls before it met the fault;
    // they belong to this form and go with it at the end of the row.
    TBuiltForm form;
    try {
        TFormLoader::build(form, description, u"test.ui"_s);
        // Reached only when build() returns without raising, which for these rows is the failure.
        QFAIL("the description was built");
    } catch (const EReadError &error) {
        // On a mismatch the whole message is printed, so the wording can be compared with the
        // piece that was not found.
        for (const QString &name : std::as_const(messageNames))
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        // Required of every row beside its own pieces: the source passed to build() must be named,
        // even when the XML could not be parsed at all.
        QVERIFY2(error.message().contains(u"test.ui"_s), qPrintable(error.message()));
    }
}

// These rows stand just inside limits that refuses_data() oversteps, or resemble refused ones. A
// limit that is moved needs its row changed in both tables. The number is the count of panels and
// buttons expected; labels are not counted, so a window with only a label has 0.
void tst_FormBuilder::builds_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<int>("controls");

    // Exactly the limit; the refused row stops at the 33rd panel.
    QTest::newRow("panels nested 32 deep") << nestedPanels(32) << 32;
    // close() belongs to QWidget and not to TBuiltForm, so a connection may use a slot the window
    // inherits. The hints element, which holds the positions of Designer's connection lines, must
    // be let through as well.
    QTest::newRow("a connection to one of Qt's own slots")
        << description(R"(<widget class="TButton" name="Button1"/>)", R"(<connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>close()</slot>
   <hints><hint type="sourcelabel"><x>1</x><y>2</y></hint></hints></connection>
 </connections>)")
        << 1;
    // The last pixel counts, not the sum: 32667 + 101 is 32768, but a rect that starts at 32667
    // and is 101 wide ends at pixel 32767. One pixel more would be beyond the edge.
    QTest::newRow("a right edge at exactly 32767")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="geometry"><rect><x>32667</x><y>32667</y><width>101</width><height>101</height></rect></property>
  </widget>)")
        << 1;
    // Within each limit for rich text: two tables nested where 3 are allowed, a deepest cell 8
    // elements down where 16 are, small sizes, and an image under ":/". Tightening any of these
    // rules may refuse what Designer writes by itself.
    QTest::newRow("rich text as Qt Designer writes it") << richLabel(
        uR"(<html><head/><body><p><span style=" font-size:12pt; font-weight:700; color:#ff0000;">Montant</span> <img src=":/values/icon16.png"/></p><table border="1" cellpadding="4"><tr><td><table><tr><td>a</td></tr></table></td></tr></table></body></html>)"_s)
                                                        << 0;
    // The same kind of image tag is refused in rich text. Here the format says the characters are
    // shown as they are, so no image is read and the rules for rich text do not apply.
    QTest::newRow("a plain text that looks like HTML, shown as plain text")
        << description(R"(<widget class="TLabel" name="Label1">
   <property name="text"><string>&lt;img src="/dev/zero"&gt;</string></property>
   <property name="textFormat"><enum>Qt::PlainText</enum></property>
  </widget>)")
        << 0;
    // The text of the refused AutoText row, without a format. The label's default decides: it
    // shows plain text, so the tables are mere characters and their nesting is no fault.
    QTest::newRow("3,000 nested tables in a caption, which a label shows as plain text")
        << description(R"(<widget class="TLabel" name="Label1">
   <property name="text"><string>)"
                       + QString(repeated(u"<table><tr><td>"_s, 3000)).toHtmlEscaped().toUtf8()
                       + R"(</string></property>
  </widget>)")
        << 0;
    QTest::newRow("a style sheet with a picture of the program's")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="styleSheet"><string>QPushButton { color: #102030; border-image: url(:/values/icon16.png); }</string></property>
  </widget>)")
        << 1;
    // The lowest x a position may have, and a bottom edge near the top of the range: 32667 + 100 =
    // 32767. The horizontal sum, -32768 + 32767 = -1, shows that a control wholly off the window
    // to the left is accepted.
    QTest::newRow("controls at the far edges a window holds")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="geometry"><rect><x>-32768</x><y>32667</y><width>32767</width><height>100</height></rect></property>
  </widget>)")
        << 1;
}

// The count guards against a build that raises nothing but leaves controls out.
void tst_FormBuilder::builds()
{
    QFETCH(QByteArray, description);
    QFETCH(int, controls);
    TBuiltForm form;
    try {
        TFormLoader::build(form, description, u"test.ui"_s);
    } catch (const EReadError &error) {
        // A refusal fails the row with the builder's own message, which tells the line and the
        // cause.
        QFAIL(qPrintable(error.message()));
    }
    // findChildren() searches all levels, so nested panels count too: the row of 32 panels gives
    // 32, though only Panel1 lies directly on the window.
    QCOMPARE(form.findChildren<TPanel *>().size() + form.findChildren<TButton *>().size(),
             controls);
}

// Each fault as the build tells it: the file, the line and column where the element starts,
// what is wrong and what to change.
void tst_FormBuilder::diagnostics_data()
{
    // Unlike the pieces in refuses_data(), these are whole diagnostics, compared word for word and
    // in order, so a change in the builder's wording has to be made here too.
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("a control of Qt's")
        << description(R"(<widget class="TButton" name="Button1"/>
  <widget class="QCheckBox" name="checkBox"/>)")
        << QStringList{
               u"Brisquel_Unit.ui:6:3: error: control checkBox is of class QCheckBox, which "
               "the toolkit does not know: use the toolkit's controls, Qt Designer's "
               "group \"Brisquel\" (TButton, TComboBox, TDateEdit, TEdit, TLabel, "
               "TListBox, TPanel)"_s};
    QTest::newRow("a dynamic property that is no event")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="Hint" stdset="0">
    <string>Ajouter</string>
   </property>
  </widget>)")
        << QStringList{u"Brisquel_Unit.ui:7:5: error: Button1.Hint: a TButton has no property Hint "
                       "(set to the string \"Ajouter\"): the only dynamic properties taken are "
                       "events, On<Event> naming a handler of TReferencingForm as a string; "
                       "remove Hint in Qt Designer's property editor"_s};
    QTest::newRow("a control renamed in Designer")
        << description(R"(<widget class="TButton" name="Button7"/>)")
        << QStringList{u"Brisquel_Unit.ui:4:2: error: it has no control Button1 for the reference "
                       "Button1 (TButton): if Button7 is the control renamed, rename the "
                       "reference Button1 in Brisquel_Unit.h to Button7 (TButton *Button7), or "
                       "the control to Button1 in Qt Designer"_s};
    // Checking goes on after a fault, so both come back, in the order of the description. Each
    // column is that of the value element: the property tag for MaxLength is 27 characters after 3
    // spaces, so its number starts at 31; geometry is one letter shorter, so its rect starts at
    // 30.
    QTest::newRow("two faults, one line each")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="MaxLength"><number>4</number></property>
   <property name="geometry"><rect><x>0</x><y>0</y><width>-1</width><height>2</height></rect></property>
  </widget>)")
        << QStringList{u"Brisquel_Unit.ui:6:31: error: Button1.MaxLength: a TButton has no "
                       "property MaxLength (set to the number \"4\")"_s,
                       u"Brisquel_Unit.ui:7:30: error: Button1.geometry: the width -1 is out of "
                       "its range 0..32767"_s};
    // A parse error ends the reading, so this one fault is all there is. Column 42 is where the
    // wrong closing tag ends: 33 characters before the letter a, which is the 34th, then the 8 of
    // the tag.
    QTest::newRow("not valid XML")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="text"><string>a</strin></property>
  </widget>)")
        << QStringList{u"Brisquel_Unit.ui:6:42: error: not valid XML: Opening and ending tag "
                       "mismatch."_s};
}

void tst_FormBuilder::diagnostics()
{
    QFETCH(QByteArray, description);
    QFETCH(QStringList, lines);
    // The window's name, as the description above has it.
    description.replace("BuiltForm", "ReferencingForm");
    // A new window for each row, so its Button1 is null until a build binds it.
    TReferencingForm form;
    QStringList told;
    // check() returns its faults where build() raises, so nothing has to be caught. Its last
    // argument is left out, so no compiled form is stored.
    for (const DescriptionFault &fault :
         TFormLoader::check(form, description, u"Brisquel_Unit.h"_s))
        told.append(fault.diagnostic(u"Brisquel_Unit.ui"_s));
    // Comparing the whole lists also catches a fault too many, one missing or a changed order.
    QCOMPARE(told, lines);
}

// The lines of a combo box and a list, as Qt Designer 6.4 and 6.8 write them, in their order,
// with the current line Designer stores before them.
void tst_FormBuilder::fillsLists()
{
    // The window has no references, so the two controls can be reached only by the names the
    // description gives them.
    TBuiltForm form;
    TFormLoader::build(form,
                       description(R"(<widget class="TComboBox" name="ComboBox1">
   <property name="currentIndex">
    <number>1</number>
   </property>
   <item>
    <property name="text">
     <string>Espèces</string>
    </property>
   </item>
   <item>
    <property name="text">
     <string>Chèque</string>
    </property>
   </item>
   <item>
    <property name="text">
     <string>Carte</string>
    </property>
   </item>
  </widget>
  <widget class="TListBox" name="ListBox1">
   <item>
    <property name="text">
     <string>PHARMACIE DES CHAMPS</string>
    </property>
   </item>
   <item>
    <property name="text">
     <string/>
    </property>
   </item>
  </widget>)"),
                       u"test.ui"_s);
    // findChild() gives null when no TComboBox has that name, so the check that follows must come
    // before the pointer is used.
    const auto *combo = form.findChild<TComboBox *>(u"ComboBox1"_s);
    QVERIFY(combo);
    QStringList choices;
    for (int i = 0; i < combo->count(); ++i)
        choices.append(combo->itemText(i));
    // The accents show that the text passes as UTF-8 from this source through the description to
    // the control.
    QCOMPARE(choices, (QStringList{u"Espèces"_s, u"Chèque"_s, u"Carte"_s}));
    QCOMPARE(combo->currentIndex(), 1);
    const auto *list = form.findChild<TListBox *>(u"ListBox1"_s);
    QVERIFY(list);
    // The second item has an empty string. It must remain a line of its own, or the lines after
    // such a one would move up.
    QCOMPARE(list->Items.Count(), 2);
    QCOMPARE(list->Items[0], u"PHARMACIE DES CHAMPS"_s);
    // An empty and a null QString compare equal, so this asks only that the line has no text.
    QCOMPARE(list->Items[1], QString());
}

// Supplies main() with the application object that Qt's widgets need before any is made. The
// include after it brings in the meta-objects of the Q_OBJECT classes declared in this source,
// which would otherwise be undefined when linking.
QTEST_MAIN(tst_FormBuilder)
#include "tst_formbuilder.moc"
