// SPDX-License-Identifier: MIT
// Windows built from their descriptions: what is bound by name, and what stops construction.
#include "Exception.h"
#include "TApplication.h"
#include "TButton.h"
#include "TComboBox.h"
#include "TDateEdit.h"
#include "TEdit.h"
#include "TForm.h"
#include "TFormLoader.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <thread>

using namespace Qt::StringLiterals;

// A window class with two controls and two handlers; the fixtures below share it and differ
// only in the description their class name finds.
class TFixtureForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TComboBox *ComboBox1 MEMBER ComboBox1)

public:
    using TForm::TForm;

    // Null until a description binds a control of this name. missingDescriptionWithoutTheSwitch
    // relies on this default to show that nothing was bound.
    TButton *Button1 = nullptr;
    TComboBox *ComboBox1 = nullptr;
    QList<QPair<QString, QObject *>> calls; // handler and Sender, in order
    // The statics exist before any window does, because FormCreate runs inside TForm::construct
    // and a test has no object to set up until that returns. They are shared by all the fixtures,
    // so init() clears them.
    static inline TFixtureForm *referenceSeenInCreate = nullptr;
    // The lines as they stood while FormCreate ran. The handler appends to this list, so without
    // the clearing in init() a second window's lines would follow the first's.
    static inline QStringList choicesSeenInCreate;
    // Address of the caller's form pointer, set before construction by a test that wants to know
    // what the pointer held during the create event. Null means that FormCreate does not look.
    static inline TFixtureForm **reference = nullptr;
    // Read at each handler call. It can be set before construction, to make FormCreate fail, or
    // after it, to spare FormCreate and fail the events that follow.
    static inline bool failInHandlers = false;

public slots:
    void FormCreate(QObject *Sender)
    {
        // Reads through the pointer now, as the value after construction would not tell whether
        // the reference was already assigned when the handler ran.
        referenceSeenInCreate = reference ? *reference : nullptr;
        // A fixture's description need not hold a combo box. The null test in the condition then
        // ends the loop before its first pass.
        for (int i = 0; ComboBox1 && i < ComboBox1->count(); ++i)
            choicesSeenInCreate.append(ComboBox1->itemText(i));
        // Comes last because handle() may throw, and what the handler saw is stored by then.
        handle(u"FormCreate"_s, Sender);
    }
    void ComboBox1Change(QObject *Sender) { handle(u"ComboBox1Change"_s, Sender); }

private:
    // Common end of both handlers: notes the call, then fails if the test asked for it. The
    // message carries the handler's name, so "FormCreate failed on purpose" tells which handler
    // threw.
    void handle(const QString &handler, QObject *sender)
    {
        // Recorded before the throw, so a failing handler still counts as called.
        calls.append({handler, sender});
        if (failInHandlers)
            throw EReadError(u"%1 failed on purpose"_s.arg(handler));
    }
};

// Each fixture needs a class of its own with Q_OBJECT, because the description is looked up by the
// class name from the meta-object. Controls, handlers and their bindings are inherited from
// TFixtureForm.
#define FIXTURE(Name)                                                                              \
    class Name : public TFixtureForm                                                               \
    {                                                                                              \
        Q_OBJECT                                                                                   \
    public:                                                                                        \
        using TFixtureForm::TFixtureForm;                                                          \
    };
// The messages expected in loadFailures_data show how a class finds its description:
// TNotWellFormedForm reads :/forms/TNOTWELLFORMEDFORM.ui, the class name in capitals. A new
// fixture needs a file named that way, unless its absence is the point, as with
// TNoDescriptionForm.
FIXTURE(TBoundForm)
FIXTURE(TMissingControlForm)
FIXTURE(TWrongClassForm)
FIXTURE(TUnknownHandlerForm)
FIXTURE(TUnknownClassForm)
FIXTURE(TUnknownEventForm)
FIXTURE(TBadTabStopForm)
FIXTURE(TOtherClassForm)
FIXTURE(TNotWellFormedForm)
FIXTURE(TNoDescriptionForm)
FIXTURE(TUnknownEnumValueForm)
FIXTURE(TUnknownSetValueForm)
FIXTURE(TUnknownPropertyForm)
FIXTURE(TUnknownDynamicPropertyForm)
FIXTURE(TWrongTypeForm)
FIXTURE(TNotANumberForm)
FIXTURE(TEnumAsTextForm)
FIXTURE(TNotADoubleForm)
FIXTURE(TNotAFloatForm)
FIXTURE(TNotAnUnsignedIntForm)
FIXTURE(TNotALongLongForm)
FIXTURE(TNotAnUnsignedLongLongForm)
FIXTURE(TCStringOfTheWrongTypeForm)
FIXTURE(TQualifiedValuesForm)
FIXTURE(TWrongQualifierForm)
FIXTURE(TCharacterReferenceForm)
FIXTURE(TItemsForm)
FIXTURE(TCurrentLineForm)
#undef FIXTURE

// Constructs a fixture window and reports the reference as it was left.
using Construct = std::unique_ptr<TFixtureForm> (*)(TFixtureForm *&reference);
// Lets the function pointer travel in a QVariant, which is how Qt Test keeps the columns of a data
// table.
Q_DECLARE_METATYPE(Construct)

template<typename T>
std::unique_ptr<TFixtureForm> construct(TFixtureForm *&reference)
{
    // TForm::construct is given the fixture's exact type, so a typed pointer stands in for the
    // caller's. The odd address is only compared and never followed.
    T *typed = reinterpret_cast<T *>(0x1); // proves that a failure resets the reference
    std::unique_ptr<T> form;
    try {
        form = TForm::construct(typed);
    } catch (...) {
        // The caller's own pointer starts out null, so without this copy its check for null would
        // pass even if TForm::construct had left the 0x1 in place.
        reference = typed;
        throw;
    }
    reference = typed;
    // The owner is converted to one of the base class. Deleting through it reaches the fixture's
    // destructor, since QObject's destructor is virtual.
    return form;
}

// Qt Test runs the private slots in the order declared, with init() before each test and before
// each row of a data table. A slot ending in _data fills the table for the test of the same name.
class tst_FormLoader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void bindsControlsAndEventsByName();
    void fillsListsBeforeTheCreateEvent();
    void compiledFormKeepsTheLinesAndTheCurrentLine();
    void otherThreadsWarningIsNoFaultOfTheDescription();
    void readsValuesInEachFormQtDesignerWrites_data();
    void readsValuesInEachFormQtDesignerWrites();
    void readsCharacterReferencesAsTheirCharacters();
    void loadFailures_data();
    void loadFailures();
    void missingDescriptionWithoutTheSwitch();
    void createHandlerErrorEndsConstruction();
    void handlerErrorWhileRunningIsReportedAndTheLoopGoesOn();
};

void tst_FormLoader::init()
{
    // missingDescriptionWithoutTheSwitch turns this off. Setting it here, before each test, keeps
    // that from reaching the tests that run later.
    RequireDerivedFormResource = true;
    TFixtureForm::failInHandlers = false;
    TFixtureForm::referenceSeenInCreate = nullptr;
    TFixtureForm::choicesSeenInCreate.clear();
    // The last user pointed this at a local variable that has gone since, and FormCreate would
    // read through it.
    TFixtureForm::reference = nullptr;
}

// The lines Qt Designer stores are the combo box's when the create handler runs, which adds its
// own after them; filling the list raises no change event.
void tst_FormLoader::fillsListsBeforeTheCreateEvent()
{
    TItemsForm *form = nullptr;
    const std::unique_ptr<TItemsForm> owner = TForm::construct(form);
    const QStringList designed{u"Espèces"_s, u"Chèque"_s, u"Carte"_s};
    // These were gathered inside FormCreate, so they show that the lines were there before the
    // handler ran and not merely after construction.
    QCOMPARE(TFixtureForm::choicesSeenInCreate, designed);
    using Calls = QList<QPair<QString, QObject *>>;
    // A single entry: had filling the list raised change events, ComboBox1Change would stand here
    // as well.
    QCOMPARE(form->calls, (Calls{{u"FormCreate"_s, form}}));
    // Without a stored current line, the first line added to the empty combo box becomes the
    // current one.
    QCOMPARE(form->ComboBox1->currentText(), u"Espèces"_s);
}

// A list's lines and its current line, set once the lines are there, read back from the compiled
// form as the description gave them.
void tst_FormLoader::compiledFormKeepsTheLinesAndTheCurrentLine()
{
    // The description is read from the same path the loader derives from the class name, so the
    // test compiles what the other tests load.
    QFile file(TFormLoader::descriptionPath(u"TCurrentLineForm"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Serves the check alone. The window examined below is another object, so whatever it shows
    // came from the compiled bytes.
    TCurrentLineForm described;
    QByteArray compiled;
    // check() returns its complaints, and an empty result means there are none. On the way it
    // writes the compiled form into the last argument.
    QVERIFY(TFormLoader::check(described, file.readAll(), u"tst_formloader.cpp"_s, &compiled)
                .isEmpty());
    TCurrentLineForm form;
    TFormLoader::build(form, compiled, u"TCURRENTLINEFORM"_s);
    QVERIFY(form.ComboBox1);
    QCOMPARE(form.ComboBox1->count(), 3);
    QCOMPARE(form.ComboBox1->itemText(2), u"Carte"_s);
    // The second line, counting from 0. Order matters here: index 1 set on an empty combo box is
    // out of range and lost, and adding the lines afterwards would leave index 0 current.
    QCOMPARE(form.ComboBox1->currentIndex(), 1);
    QCOMPARE(form.ComboBox1->currentText(), u"Chèque"_s);
    // The event's binding is kept on the control as the handler's name, so it can be read back as
    // text like a property.
    QCOMPARE(form.ComboBox1->property("OnChange").toString(), u"ComboBox1Change"_s);
}

void tst_FormLoader::bindsControlsAndEventsByName()
{
    TBoundForm *form = nullptr;
    // Set before construct() is called, so that FormCreate, which runs within that call, can see
    // what the local variable holds at that moment.
    TFixtureForm::reference = reinterpret_cast<TFixtureForm **>(&form);
    const std::unique_ptr<TBoundForm> owner = TForm::construct(form);

    // The window comes back twice, by reference and as the owner. Both must be the same object.
    QCOMPARE(form, owner.get());
    QCOMPARE(form->objectName(), u"BoundForm"_s);
    QCOMPARE(form->windowTitle(), u"TBoundForm"_s);
    QCOMPARE(form->pos(), QPoint(10, 20));
    QCOMPARE(form->size(), QSize(200, 100));
    QVERIFY(form->Button1 && form->ComboBox1);
    QCOMPARE(form->Button1->objectName(), u"Button1"_s);
    QCOMPARE(form->Button1->text(), u"Go"_s);
    QCOMPARE(form->Button1->parentWidget(), form);

    // The create event ran once, with the window as Sender and already reachable by reference.
    using Calls = QList<QPair<QString, QObject *>>;
    // The comparison covers the whole list, so a second create event or a stray change event would
    // fail it too.
    QCOMPARE(form->calls, (Calls{{u"FormCreate"_s, form}}));
    QCOMPARE(TFixtureForm::referenceSeenInCreate, form);

    // Keys go to the line edit inside the combo box, which exists only while the box is editable.
    QTest::keyClicks(form->ComboBox1->lineEdit(), u"ab"_s);
    // mid(1) skips FormCreate. Two keys make two change events, with the combo box as Sender and
    // not the line edit that took the keys.
    QCOMPARE(
        form->calls.mid(1),
        (Calls{{u"ComboBox1Change"_s, form->ComboBox1}, {u"ComboBox1Change"_s, form->ComboBox1}}));
}

// While the loader adds the first control to a window, another thread writes a warning, as Qt's
// D-Bus or X11 thread may at any time; the loader waits for it.
class WarningFromAnotherThread : public QObject
{
public:
    // Static, so the thread's lambda needs no capture and ignoreMessage can be given the identical
    // text.
    static constexpr char text[] = "a warning written by another thread";
    // Limits the filter to one warning, and afterwards tells the test that the moment did occur.
    bool warned = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, the filter sees the events of all objects in this thread,
        // hence the narrowing to a widget added to a TForm. ChildAdded arrives while the child is
        // still being constructed, so the child is asked only whether it is a widget and is not
        // cast to its class.
        if (!warned && event->type() == QEvent::ChildAdded && qobject_cast<TForm *>(watched)
            && static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
            warned = true;
            // Joining at once holds the building thread here until the warning is written, which
            // places it in the middle of the loader's work every time and not by luck.
            std::thread([] { qWarning("%s", text); }).join();
        }
        // The base class returns false, so the event goes on to the window as usual.
        return QObject::eventFilter(watched, event);
    }
};

void tst_FormLoader::otherThreadsWarningIsNoFaultOfTheDescription()
{
    WarningFromAnotherThread warning;
    // No removal is needed: Qt drops a filter object from the list when it is destroyed at the end
    // of the test.
    qApp->installEventFilter(&warning);
    // Has to come before the message. It also makes the test fail if the warning is not written at
    // all.
    QTest::ignoreMessage(QtWarningMsg, WarningFromAnotherThread::text);
    TBoundForm *form = nullptr;
    std::unique_ptr<TBoundForm> owner;
    try {
        owner = TForm::construct(form);
    } catch (const Exception &error) {
        // The loader turning the foreign warning into an error of its own would end here.
        QFAIL(qPrintable(error.className() + u" : "_s + error.message()));
    }
    // Guards the premise: if no control had been added while the filter watched, a successful
    // construction would prove nothing.
    QVERIFY(warning.warned);
    QVERIFY(form->Button1 && form->ComboBox1);
}

// Qt Designer 6.4 writes an enumeration's value qualified by its class ("TEdit::ecNormal"), 6.8 by
// its class and enumeration ("TEdit::TEditCharCase::ecNormal"); a description saved by either is
// read alike, whichever Qt the program is built on.
void tst_FormLoader::readsValuesInEachFormQtDesignerWrites_data()
{
    // The numbers of the controls holding the values in the form.
    QTest::addColumn<QList<int>>("controls");
    // A number n stands for the control Edit<n>, and for DateEdit<n> where the form has one.
    QTest::newRow("name alone") << QList<int>{1};
    QTest::newRow("by the enumeration") << QList<int>{2};
    QTest::newRow("by the class") << QList<int>{3};
    QTest::newRow("by the class and the enumeration") << QList<int>{4};
    // Checks that reading a value once does not spoil it for the next control that uses it.
    QTest::newRow("the same value on two controls") << QList<int>{4, 5};
}

void tst_FormLoader::readsValuesInEachFormQtDesignerWrites()
{
    QFETCH(QList<int>, controls);
    TFixtureForm *reference = nullptr;
    std::unique_ptr<TFixtureForm> form;
    try {
        form = construct<TQualifiedValuesForm>(reference);
    } catch (const Exception &error) {
        QFAIL(qPrintable(error.message()));
    }
    for (const int control : controls) {
        // For control 4 this looks up "Edit4". A missing one fails the test at the next line,
        // before it is used.
        const auto *edit = form->findChild<TEdit *>(u"Edit%1"_s.arg(control));
        QVERIFY(edit);
        QCOMPARE(edit->CharCase(), TEdit::ecUppercase);
        // The form need not pair each edit with a date edit, so an absent one is passed over.
        if (const auto *dateEdit = form->findChild<TDateEdit *>(u"DateEdit%1"_s.arg(control))) {
            QCOMPARE(dateEdit->DateOrder(), TDateEdit::doYMD);
            // Compares the whole set, so a flag too many fails as well as one too few.
            QCOMPARE(dateEdit->CalendarDisplaySettings(),
                     TDateEdit::TDisplaySettings(TDateEdit::dsShowWeekNumbers
                                                 | TDateEdit::dsStartMonday));
        }
    }
}

// A value is read as XML gives it: a character reference is the character it stands for.
void tst_FormLoader::readsCharacterReferencesAsTheirCharacters()
{
    TFixtureForm *reference = nullptr;
    std::unique_ptr<TFixtureForm> form;
    try {
        form = construct<TCharacterReferenceForm>(reference);
    } catch (const Exception &error) {
        QFAIL(qPrintable(error.message()));
    }
    const auto *edit = form->findChild<TEdit *>(u"Edit1"_s);
    QVERIFY(edit);
    // The reference has to be decoded before the name is looked up among the enumeration's values.
    // Looked up as raw text it would match none.
    QCOMPARE(edit->CharCase(), TEdit::ecUppercase);
}

void tst_FormLoader::loadFailures_data()
{
    QTest::addColumn<Construct>("constructForm");
    QTest::addColumn<QString>("errorClass");
    // Pieces that must all occur in the error's message. The text between them is left free.
    QTest::addColumn<QStringList>("messageNames");

    const QString resource = u":/forms/"_s;
    QTest::newRow("no description")
        << &construct<TNoDescriptionForm> << u"EResNotFound"_s
        << QStringList{u"Form resource TNoDescriptionForm not found. For resourceless forms "
                       "CreateNew constructor must be used. See the global variable "
                       "RequireDerivedFormResource."_s};
    // The full resource path and the line of the error must be named, so that the developer can go
    // straight to the place.
    QTest::newRow("not well-formed")
        << &construct<TNotWellFormedForm> << u"EReadError"_s
        << QStringList{resource + u"TNOTWELLFORMEDFORM.ui"_s, u"not valid XML"_s, u"line 8"_s};
    QTest::newRow("describes another class")
        << &construct<TOtherClassForm> << u"EReadError"_s
        << QStringList{u"TOTHERCLASSFORM.ui"_s, u"TBoundForm"_s, u"TOtherClassForm"_s};
    QTest::newRow("control missing")
        << &construct<TMissingControlForm> << u"EReadError"_s
        << QStringList{u"TMISSINGCONTROLFORM.ui"_s, u"no control Button1"_s, u"TButton"_s};
    QTest::newRow("control of another class")
        << &construct<TWrongClassForm> << u"EReadError"_s
        << QStringList{u"TWRONGCLASSFORM.ui"_s, u"Button1 is a TLabel"_s, u"TButton"_s};
    QTest::newRow("unknown control class")
        << &construct<TUnknownClassForm> << u"EReadError"_s
        << QStringList{u"TUNKNOWNCLASSFORM.ui"_s, u"Memo1"_s, u"TMemo"_s, u"does not know"_s};
    QTest::newRow("unknown handler")
        << &construct<TUnknownHandlerForm> << u"EReadError"_s
        << QStringList{u"ComboBox1.OnChange"_s, u"ComboBoxChanged"_s, u"TUnknownHandlerForm"_s};
    QTest::newRow("unknown event")
        << &construct<TUnknownEventForm> << u"EReadError"_s
        << QStringList{u"Button1.OnFrobnicate"_s, u"TButton has no event"_s};
    QTest::newRow("tab stop names no control")
        << &construct<TBadTabStopForm> << u"EReadError"_s
        << QStringList{u"TBADTABSTOPFORM.ui"_s, u"Button9"_s};

    // Values the toolkit cannot apply, which QUiLoader alone would skip or misread silently.
    QTest::newRow("unknown enumeration value")
        << &construct<TUnknownEnumValueForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.DateOrder: \"TDateEdit::doDMX\" is not a value of TDateOrder "
                       "(doNone, doMDY, doDMY, doYMD)"_s};
    QTest::newRow("unknown set value")
        << &construct<TUnknownSetValueForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.CalendarDisplaySettings: \"TDateEdit::dsShowMonthNames\" is "
                       "not a value of TDisplaySettings"_s,
                       u"dsShowHeadings, dsShowDayNames,"_s};
    // Both pieces are looked for in one message, so the loader has to go on after the first bad
    // value and report the two together. In each, the value's own name is right and only its
    // qualifier is wrong.
    QTest::newRow("value qualified by another class or enumeration")
        << &construct<TWrongQualifierForm> << u"EReadError"_s
        << QStringList{
               u"Edit1.CharCase: \"TDateEdit::TEditCharCase::ecUppercase\" is not a "
               "value of TEditCharCase"_s,
               u"DateEdit1.CalendarDisplaySettings: \"TDateEdit::TDateOrder::dsStartMonday\" "
               "is not a value of TDisplaySettings"_s};
    QTest::newRow("property the control does not have")
        << &construct<TUnknownPropertyForm> << u"EReadError"_s
        << QStringList{u"Button1.Colour: a TButton has no property Colour (set to the string "
                       "\"red\")"_s};
    QTest::newRow("dynamic property the window does not have")
        << &construct<TUnknownDynamicPropertyForm> << u"EReadError"_s
        << QStringList{u"UnknownDynamicPropertyForm.Hint: a TUnknownDynamicPropertyForm has no "
                       "property Hint (set to the string \"Payments\")"_s};
    QTest::newRow("value of the wrong type")
        << &construct<TWrongTypeForm> << u"EReadError"_s
        << QStringList{u"ComboBox1.ItemHeight: the ItemHeight of a TComboBox is an int, not the "
                       "string \"tall\""_s};
    // The leading digits do not count: "23px" must not be taken as 23.
    QTest::newRow("number that is not one")
        << &construct<TNotANumberForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.ButtonWidth: the number \"23px\" is not a valid int"_s};
    // Each value Qt Designer stores as text that must read as a number.
    QTest::newRow("double that is not one")
        << &construct<TNotADoubleForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.windowOpacity: the double \"abc\" is not a valid double"_s};
    // 1e99 is a good double but far above the largest float, about 3.4e38, so reading it as a
    // double and narrowing would hide the error.
    QTest::newRow("float out of range")
        << &construct<TNotAFloatForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.windowOpacity: the float \"1e99\" is not a valid float"_s};
    // Wrapped round to 32 unsigned bits, -1 would become 4294967295 and pass for a width.
    QTest::newRow("negative uInt")
        << &construct<TNotAnUnsignedIntForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.ButtonWidth: the uInt \"-1\" is not a valid uint"_s};
    QTest::newRow("longLong that is not one")
        << &construct<TNotALongLongForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.ButtonWidth: the longLong \"12x\" is not a valid qlonglong"_s};
    QTest::newRow("negative uLongLong")
        << &construct<TNotAnUnsignedLongLongForm> << u"EReadError"_s
        << QStringList{u"DateEdit1.ButtonWidth: the uLongLong \"-5\" is not a valid qulonglong"_s};
    // A cstring is any text: it can only be of the wrong type.
    QTest::newRow("cstring of the wrong type")
        << &construct<TCStringOfTheWrongTypeForm> << u"EReadError"_s
        << QStringList{u"Edit1.MaxLength: the MaxLength of a TEdit is an int, not the cstring "
                       "\"12\""_s};
    // The name is a real value of the enumeration. The description is refused because it is stored
    // as a string element, not as an enum.
    QTest::newRow("enumeration stored as text")
        << &construct<TEnumAsTextForm> << u"EReadError"_s
        << QStringList{
               u"Edit1.CharCase: the CharCase of a TEdit is an enumeration TEditCharCase, not "
               "the string \"ecNormal\""_s};
}

void tst_FormLoader::loadFailures()
{
    QFETCH(Construct, constructForm);
    QFETCH(QString, errorClass);
    QFETCH(QStringList, messageNames);

    TFixtureForm *reference = nullptr;
    try {
        // The returned owner is dropped, so a window built against expectation is destroyed before
        // QFAIL reports it.
        constructForm(reference);
        QFAIL("construction succeeded");
    } catch (const Exception &error) {
        // Compared by name, since the expected class differs from row to row while one catch
        // clause takes them all.
        QCOMPARE(error.className(), errorClass);
        for (const QString &name : messageNames)
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        QVERIFY(!error.stack().empty());
    }
    // Meaningful because construct() starts from a pointer that is not null and copies back what
    // the failure left.
    QCOMPARE(reference, nullptr);
}

void tst_FormLoader::missingDescriptionWithoutTheSwitch()
{
    // init() turns it on again before the next test.
    RequireDerivedFormResource = false;
    // With the switch off, the missing description is still told, as a debug message, and the test
    // fails if it does not come.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"TNoDescriptionForm not found"_s));
    TNoDescriptionForm *form = nullptr;
    const auto owner = TForm::construct(form);
    QCOMPARE(form, owner.get());
    QVERIFY(form->findChildren<QWidget *>().isEmpty());
    QCOMPARE(form->Button1, nullptr);
    // FormCreate is bound by the description, so without one no handler runs.
    QVERIFY(form->calls.isEmpty());
}

void tst_FormLoader::createHandlerErrorEndsConstruction()
{
    // Has to be on before construction, since FormCreate is called within it.
    TFixtureForm::failInHandlers = true;
    TFixtureForm *reference = nullptr;
    try {
        construct<TBoundForm>(reference);
        QFAIL("construction succeeded");
    } catch (const EReadError &error) {
        // The handler's own error arrives with its text unchanged, not wrapped in one of the
        // loader's.
        QCOMPARE(error.message(), u"FormCreate failed on purpose"_s);
    }
    QCOMPARE(reference, nullptr);
}

void tst_FormLoader::handlerErrorWhileRunningIsReportedAndTheLoopGoesOn()
{
    TBoundForm *form = nullptr;
    // Created through Application so that Run() has a main window. There is no owner here, in
    // contrast to the other tests.
    Application.CreateForm(form);
    // After CreateForm, so that FormCreate succeeds and only the events raised inside the loop
    // fail.
    TFixtureForm::failInHandlers = true;
    // On a platform that draws, each error is also shown in a box: closed as a user would.
    QTimer boxCloser;
    boxCloser.callOnTimeout([] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    // Repeats, because each of the two keys below can bring up a box of its own, and a modal box
    // holds up the code that raised it until it is closed.
    boxCloser.start(50);
    bool loopWentOn = false;
    // Queued now but run once Run() turns the loop. The form is the timer's context, so the call
    // is dropped if the form goes first.
    QTimer::singleShot(0, form, [form, &loopWentOn] {
        QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_X);
        // Reached only if the error raised by the first key was caught on its way out of the
        // handler.
        QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_Y);
        // A second timer, because code further down the same callback would not show that the loop
        // still delivers events after the errors.
        QTimer::singleShot(0, form, [form, &loopWentOn] {
            loopWentOn = true;
            // Closing the main window ends Run(). Without it the test would hang.
            form->close();
        });
    });
    Application.Run();
    QVERIFY(loopWentOn);
    // The main window is gone when Run() returns, so the check asks Application and no longer
    // touches form.
    QCOMPARE(Application.MainForm(), nullptr);
}

// Supplies the QApplication that widgets need. The classes with Q_OBJECT are declared in this
// source file, so the moc file has to be included after them.
QTEST_MAIN(tst_FormLoader)
#include "tst_formloader.moc"
