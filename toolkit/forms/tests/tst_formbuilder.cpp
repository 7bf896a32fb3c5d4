// SPDX-License-Identifier: MIT
// Descriptions the builder refuses, each with a message naming the line, the control, the
// property and the value, and the few it builds although they look alike.
#include "Exception.h"
#include "TButton.h"
#include "TForm.h"
#include "TFormLoader.h"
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
    void FormCreate(QObject *) {}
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

class tst_FormBuilder : public QObject
{
    Q_OBJECT

private slots:
    void refuses_data();
    void refuses();
    void builds_data();
    void builds();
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
    QTest::newRow("a button 2147483647 pixels wide")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="ButtonWidth"><number>2147483647</number></property>
  </widget>)")
        << QStringList{u"DateEdit1.ButtonWidth: 2147483647 is out of the range 0..32767 a "
                       "window's pixels hold (line 6)"_s};
    QTest::newRow("a negative button width")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="ButtonWidth"><number>-1</number></property>
  </widget>)")
        << QStringList{u"DateEdit1.ButtonWidth: -1 is out of the range 0..32767"_s};
    QTest::newRow("a date field at x 2147483647")
        << description(R"(<widget class="TDateEdit" name="DateEdit1">
   <property name="geometry"><rect><x>2147483647</x><y>0</y><width>80</width><height>21</height></rect></property>
  </widget>)")
        << QStringList{u"DateEdit1.geometry: the x 2147483647 is out of its range -32768..32767"_s};
    QTest::newRow("a control reaching beyond 32767")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="geometry"><rect><x>30000</x><y>0</y><width>5000</width><height>21</height></rect></property>
  </widget>)")
        << QStringList{u"Button1.geometry: the rect reaches 35000, 21, beyond the coordinates "
                       "32767 a window holds"_s};
    QTest::newRow("a minimum size of no limit")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="minimumSize"><size><width>16777215</width><height>21</height></size></property>
  </widget>)")
        << QStringList{u"Button1.minimumSize: 16777215 is the size of no limit, which only a "
                       "maximum size may be (line 6)"_s};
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
    QTest::newRow("a control on a button")
        << description(
               R"(<widget class="TButton" name="Button1"><widget class="TEdit" name="Edit1"/></widget>)")
        << QStringList{u"control Edit1 is placed on Button1, a TButton, which holds no controls"_s};
    QTest::newRow("a control without a name")
        << description(R"(<widget class="TEdit"/>)")
        << QStringList{u"a control of class TEdit has no name (line 5)"_s};
    QTest::newRow("items in a list") << description(R"(<widget class="TListBox" name="ListBox1">
   <item><property name="text"><string>one</string></property></item>
  </widget>)") << QStringList{u"ListBox1 holds items"_s};
    QTest::newRow("a property after the controls on it")
        << description(R"(<widget class="TPanel" name="Panel1">
   <widget class="TEdit" name="Edit1"/>
   <property name="enabled"><bool>false</bool></property>
  </widget>)")
        << QStringList{u"Panel1: a property follows the controls placed on it"_s};
    QTest::newRow("the name set as a property")
        << description(R"(<widget class="TEdit" name="Edit1">
   <property name="objectName"><string>Edit2</string></property>
  </widget>)")
        << QStringList{u"Edit1.objectName: a control's name is the name of its <widget>"_s};
    QTest::newRow("a declared class the toolkit does not know")
        << description({}, R"(<customwidgets>
  <customwidget><class>TMemo</class><extends>QPlainTextEdit</extends></customwidget>
 </customwidgets>)")
        << QStringList{u"it declares the control class TMemo, which the toolkit does not know"_s};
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
    QTest::newRow("a legacy font weight")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="font"><font><weight>75</weight></font></property>
  </widget>)")
        << QStringList{
               u"Button1.font: <font> holds an element <weight> the toolkit does not read"_s};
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
    QTest::newRow("a connection to a slot the window does not have")
        << description(R"(<widget class="TButton" name="Button1"/>)", R"(<connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>frobnicate()</slot></connection>
 </connections>)")
        << QStringList{u"the connection of Button1's clicked() to BuiltForm's frobnicate(): a "
                       "TBuiltForm has no slot frobnicate()"_s};
    QTest::newRow("a connection to a handler the signal cannot call")
        << description(R"(<widget class="TButton" name="Button1"/>)", R"(<connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>FormCreate(QObject*)</slot></connection>
 </connections>)")
        << QStringList{u"the slot takes arguments the signal does not give"_s};
    QTest::newRow("a connection from no control") << description({}, R"(<connections>
  <connection><sender>Button9</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>close()</slot></connection>
 </connections>)") << QStringList{u"Button9 names no control"_s};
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
    QTest::newRow("not a form")
        << QByteArray("<html><body/></html>")
        << QStringList{u"it is not a Qt Designer form: its first element is <html>, not <ui> "
                       "(line 1)"_s};
    QTest::newRow("panels nested 100,000 deep")
        << nestedPanels(100000)
        << QStringList{u"control Panel33 lies more than 32 controls deep (line 5)"_s};
    QTest::newRow("a value nested deeper than any Designer writes")
        << description(R"(<widget class="TEdit" name="Edit1">
   <property name="MaxLength"><number><a><b><c><d><e><f><g><h/></g></f></e></d></c></b></a></number></property>
  </widget>)")
        << QStringList{u"Edit1.MaxLength: the value is nested more than 8 elements deep"_s};
}

void tst_FormBuilder::refuses()
{
    QFETCH(QByteArray, description);
    QFETCH(QStringList, messageNames);
    TBuiltForm form;
    try {
        TFormLoader::build(form, description, u"test.ui"_s);
        QFAIL("the description was built");
    } catch (const EReadError &error) {
        for (const QString &name : std::as_const(messageNames))
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        QVERIFY2(error.message().contains(u"test.ui"_s), qPrintable(error.message()));
    }
}

void tst_FormBuilder::builds_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<int>("controls");

    QTest::newRow("panels nested 32 deep") << nestedPanels(32) << 32;
    QTest::newRow("a connection to one of Qt's own slots")
        << description(R"(<widget class="TButton" name="Button1"/>)", R"(<connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>BuiltForm</receiver><slot>close()</slot>
   <hints><hint type="sourcelabel"><x>1</x><y>2</y></hint></hints></connection>
 </connections>)")
        << 1;
    QTest::newRow("controls at the far edges a window holds")
        << description(R"(<widget class="TButton" name="Button1">
   <property name="geometry"><rect><x>-32768</x><y>32667</y><width>32767</width><height>100</height></rect></property>
  </widget>)")
        << 1;
}

void tst_FormBuilder::builds()
{
    QFETCH(QByteArray, description);
    QFETCH(int, controls);
    TBuiltForm form;
    try {
        TFormLoader::build(form, description, u"test.ui"_s);
    } catch (const EReadError &error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(form.findChildren<TPanel *>().size() + form.findChildren<TButton *>().size(),
             controls);
}

QTEST_MAIN(tst_FormBuilder)
#include "tst_formbuilder.moc"
