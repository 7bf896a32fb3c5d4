// SPDX-License-Identifier: MIT
// The control classes' own behaviour: what their settings do and how the user drives them.
#include "PopupFocusFilter.h"
#include "TCalendarPopup.h"
#include "TComboBox.h"
#include "TDateEdit.h"
#include "TEdit.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TPanel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendar>
#include <QCalendarWidget>
#include <QInputMethod>
#include <QLocale>
#include <QMetaProperty>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// The system's short date format, its year written in full as the date field writes it.
QString fullYearShortDateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    return format;
}

namespace {

// A list of the lines \a lines, shown in an active window beside a text field; the list has the
// focus, which Qt gives its first line without selecting it.
struct ListWindow
{
    explicit ListWindow(const QStringList &lines)
    {
        list->setGeometry(0, 0, 100, 100);
        field->setGeometry(0, 110, 100, 20);
        for (const QString &line : lines)
            list->Items.Add(line);
        window.show();
        window.activateWindow();
    }
    bool focusList()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        list->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([this] { return list->hasFocus(); });
    }

    QWidget window;
    TListBox *list = new TListBox(&window);
    TEdit *field = new TEdit(&window);
};

} // namespace

// The toolkit's kinds of text field, each made like one of Qt's controls.
enum class FieldKind { Edit, DateEdit, DateEditWithOrder, ComboBox };
Q_DECLARE_METATYPE(FieldKind)

namespace {

// A field of \a kind in \a parent: the toolkit's control, or the Qt control it is made like.
QWidget *makeField(FieldKind kind, bool toolkit, QWidget *parent)
{
    switch (kind) {
    case FieldKind::Edit:
        return toolkit ? new TEdit(parent) : new QLineEdit(parent);
    case FieldKind::DateEdit:
        return toolkit ? new TDateEdit(parent) : new QLineEdit(parent);
    case FieldKind::DateEditWithOrder: {
        if (toolkit) {
            auto *date = new TDateEdit(parent);
            date->setDateOrder(TDateEdit::doDMY);
            return date;
        }
        auto *field = new QLineEdit(parent);
        field->setInputMask(u"99/99/9999"_s);
        return field;
    }
    case FieldKind::ComboBox: {
        if (toolkit)
            return new TComboBox(parent);
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        return combo;
    }
    }
    return nullptr;
}

QLineEdit *textOf(QWidget *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(control);
}

/*!
    What is told as Tab (Shift+Tab when \a backwards) brings the focus to \a control from its
    neighbour, which has it: each signal of its text (QLineEdit's, with its arguments), and what
    the input method finds when it is told of a change (the caret and the anchor of the focused
    control), in order.
*/
QStringList toldOnEntry(QWidget *control, bool backwards)
{
    QLineEdit *text = textOf(control);
    QStringList told;
    const QList<QMetaObject::Connection> connections{
        QObject::connect(text,
                         &QLineEdit::cursorPositionChanged,
                         text,
                         [&told](int from, int to) {
                             told.append(u"cursorPositionChanged %1 -> %2"_s.arg(from).arg(to));
                         }),
        QObject::connect(
            text,
            &QLineEdit::selectionChanged,
            text,
            [&told, text] { told.append(u"selectionChanged \"%1\""_s.arg(text->selectedText())); }),
        QObject::connect(QGuiApplication::inputMethod(),
                         &QInputMethod::cursorRectangleChanged,
                         text,
                         [&told] {
                             const auto query = [](Qt::InputMethodQuery what) {
                                 return QInputMethod::queryFocusObject(what, {}).toInt();
                             };
                             told.append(u"input method: caret %1, anchor %2"_s
                                             .arg(query(Qt::ImCursorPosition))
                                             .arg(query(Qt::ImAnchorPosition)));
                         }),
    };
    QTest::keyClick(
        QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    return told;
}

} // namespace

class tst_Controls : public QObject
{
    Q_OBJECT

private slots:
    void textFieldsHaveTheToolkitsAccessibility_data();
    void textFieldsHaveTheToolkitsAccessibility();
    void listBoxAddAppendsAndReturnsIndex();
    void labelSizesItselfToItsCaption();
    void editSettings_data();
    void editSettings();
    void editHasOneMaximumLength();
    void comboBoxKeepsTypedTextOutOfItsList();
    void textFieldsEnteredByTabTellWhatQtsTell_data();
    void textFieldsEnteredByTabTellWhatQtsTell();
    void storedSettingsAcceptTheirNames();
    void dateButtonSitsBesideTheField();
    void dateButtonStaysWithinWhatAWindowHolds();
    void calendarOpensOnTheFieldsDate_data();
    void calendarOpensOnTheFieldsDate();
    void calendarOpensAboveWhenNoRoomBelow();
    void calendarChoosing_data();
    void calendarChoosing();
    void calendarDisplaySettings();
    void windowsKeepingTheirPopupsAreToolkitWindows();
    void calendarDaysAreNamedAsTheCalendarShowsThem_data();
    void calendarDaysAreNamedAsTheCalendarShowsThem();
    void listLineUnderTheFocusIsSelectedWhileNoneIs();
    void listLinesKeepTheirInterfaces();
    void comboBoxIsNamedByItsLabel();
    void comboBoxTellsThePlaceOfItsText_data();
    void comboBoxTellsThePlaceOfItsText();
    void qtOpensNoEmptyList();
    void comboBoxOpensItsList_data();
    void comboBoxOpensItsList();
    void comboBoxEmptyListIsOneLineHigh();
    void comboBoxListIsItsFirstChild_data();
    void comboBoxListIsItsFirstChild();

private:
    // A window holding a date field at \a position, shown and active.
    std::unique_ptr<QWidget> dateWindow(QPoint position, TDateEdit *&field);
    std::unique_ptr<QWidget> comboWindow(const QStringList &choices, QComboBox *&combo);
};

void tst_Controls::textFieldsHaveTheToolkitsAccessibility_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::newRow("TEdit") << FieldKind::Edit;
    QTest::newRow("TDateEdit") << FieldKind::DateEdit;
    QTest::newRow("TComboBox") << FieldKind::ComboBox;
}

// A field made before any other control of the toolkit is asked for at once, as a screen reader
// or Qt Designer may ask: it answers with the toolkit's interface, whose one run of attributes
// covers its whole text (Qt's own would have left the last character out of Orca's reading).
// This process has made other controls: each field is made in a process of its own, this test
// program started again for its one row.
void tst_Controls::textFieldsHaveTheToolkitsAccessibility()
{
    QFETCH(FieldKind, kind);
    const char *const inItsOwnProcess = "TST_CONTROLS_FIELD_IN_ITS_OWN_PROCESS";
    if (!qEnvironmentVariableIsSet(inItsOwnProcess)) {
        QProcess own;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(inItsOwnProcess), u"1"_s);
        own.setProcessEnvironment(environment);
        own.setProcessChannelMode(QProcess::MergedChannels);
        own.start(QCoreApplication::applicationFilePath(),
                  {QLatin1StringView(QTest::currentTestFunction()) + u':'
                   + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY2(own.waitForFinished(-1), qPrintable(own.errorString()));
        QVERIFY2(own.exitStatus() == QProcess::NormalExit && own.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(own.readAll())));
        return;
    }

    const std::unique_ptr<QWidget> control(makeField(kind, true, nullptr));
    QLineEdit *field = textOf(control.get());
    field->setText(u"Edit1"_s);
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(interface && interface->textInterface());
    QAccessibleTextInterface *text = interface->textInterface();
    int start = -1;
    int end = -1;
    text->attributes(text->characterCount() - 1, &start, &end);
    QCOMPARE(end, text->characterCount());
}

void tst_Controls::listBoxAddAppendsAndReturnsIndex()
{
    TListBox list;
    QCOMPARE(list.Items.Add(u"b"_s), 0);
    QCOMPARE(list.Items.Add(u"a"_s), 1);
    QCOMPARE(list.Items.Add(u"b"_s), 2);
    QCOMPARE(list.Items.Count(), 3);
    QCOMPARE(list.Items[1], u"a"_s);
    QCOMPARE(list.currentRow(), -1);

    const int styleHeight = list.sizeHintForRow(0);
    QVERIFY(styleHeight > 0);
    QCOMPARE(list.ItemHeight(), 0);
    list.setItemHeight(0);
    QCOMPARE(list.sizeHintForRow(0), styleHeight);
    list.setItemHeight(30);
    QCOMPARE(list.ItemHeight(), 30);
    QCOMPARE(list.sizeHintForRow(0), 30);
    list.setItemHeight(0);
    QCOMPARE(list.ItemHeight(), 0);
    QCOMPARE(list.sizeHintForRow(0), styleHeight);
}

void tst_Controls::labelSizesItselfToItsCaption()
{
    QWidget parent;
    auto *label = new TLabel(&parent);
    label->setGeometry(5, 5, 1, 1);
    label->setText(u"Moyen de Paiement"_s);
    label->Loaded();
    QCOMPARE(label->pos(), QPoint(5, 5));
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));

    const int before = label->width();
    QFont larger = label->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label->setFont(larger);
    QVERIFY(label->width() > before);
    label->setCaption(u"x"_s);
    QVERIFY(label->width() < before);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void tst_Controls::editSettings_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<TEdit::TEditCharCase>("charCase");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    const QString longText(100'000, u'7');
    QTest::newRow("no limit") << 0 << TEdit::ecNormal << longText << longText;
    QTest::newRow("limit") << 3 << TEdit::ecNormal << u"abcdef"_s << u"abc"_s;
    QTest::newRow("case kept") << 0 << TEdit::ecNormal << u"Élan"_s << u"Élan"_s;
    QTest::newRow("upper case") << 0 << TEdit::ecUppercase << u"élan"_s << u"ÉLAN"_s;
    QTest::newRow("lower case") << 0 << TEdit::ecLowercase << u"ÉLAN"_s << u"élan"_s;
}

void tst_Controls::editSettings()
{
    QFETCH(int, maxLength);
    QFETCH(TEdit::TEditCharCase, charCase);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    TEdit edit;
    QVERIFY(edit.setProperty("MaxLength", maxLength));
    edit.setCharCase(charCase);
    edit.insert(typed); // as typing or pasting does
    QCOMPARE(edit.text(), shown);
}

// A field has one maximum length: QLineEdit's own, which Qt Designer does not offer beside
// MaxLength, and which MaxLength reports however it was set.
void tst_Controls::editHasOneMaximumLength()
{
    const QMetaObject &edit = TEdit::staticMetaObject;
    const QMetaProperty qtLimit = edit.property(edit.indexOfProperty("maxLength"));
    QVERIFY(!qtLimit.isDesignable());
    QVERIFY(edit.property(edit.indexOfProperty("MaxLength")).isDesignable());

    TEdit field;
    QCOMPARE(field.property("MaxLength"), QVariant(0));
    static_cast<QLineEdit &>(field).setMaxLength(5);
    QCOMPARE(field.property("MaxLength"), QVariant(5));
    QVERIFY(field.setProperty("MaxLength", 0));
    field.insert(QString(40'000, u'7'));
    QCOMPARE(field.text().size(), 40'000);
}

void tst_Controls::comboBoxKeepsTypedTextOutOfItsList()
{
    TComboBox combo;
    QVERIFY(combo.isEditable());
    QSignalSpy changes(&combo, &TComboBox::Change);
    QTest::keyClicks(combo.lineEdit(), u"Carte"_s);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    QCOMPARE(combo.currentText(), u"Carte"_s);
    QCOMPARE(combo.count(), 0);
    QCOMPARE(changes.size(), 5);
}

void tst_Controls::textFieldsEnteredByTabTellWhatQtsTell_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");    // where the caret is beforehand; -1: after the text
    QTest::addColumn<int>("selected"); // where two characters are selected beforehand; -1: none
    QTest::addColumn<bool>("backwards");

    QTest::newRow("text field") << FieldKind::Edit << u"Edit1"_s << 0 << -1 << false;
    QTest::newRow("text field, Shift+Tab") << FieldKind::Edit << u"Edit1"_s << 0 << -1 << true;
    QTest::newRow("text field, caret at its end")
        << FieldKind::Edit << u"Edit1"_s << -1 << -1 << false;
    QTest::newRow("empty text field") << FieldKind::Edit << QString() << -1 << -1 << false;
    QTest::newRow("text field, part selected") << FieldKind::Edit << u"Edit1"_s << -1 << 1 << false;
    QTest::newRow("date field") << FieldKind::DateEdit << u"15/02/2024"_s << 0 << -1 << false;
    QTest::newRow("date field with an input mask")
        << FieldKind::DateEditWithOrder << u"15/02/2024"_s << -1 << -1 << false;
    QTest::newRow("combo box") << FieldKind::ComboBox << u"ComboBox1"_s << 0 << -1 << false;
    QTest::newRow("combo box, Shift+Tab")
        << FieldKind::ComboBox << u"ComboBox1"_s << 0 << -1 << true;
    QTest::newRow("combo box, caret at its end")
        << FieldKind::ComboBox << u"ComboBox1"_s << -1 << -1 << false;
}

// Entered by the keyboard, a toolkit field selects its text as Qt's own does, and tells the
// program and the input method all that Qt's tells: the caret's move, the selection's change,
// and the input method's updates, which it reads the new caret from. (What screen readers hear
// of it is tests/program/tst_accessibility.cpp's.)
void tst_Controls::textFieldsEnteredByTabTellWhatQtsTell()
{
    QFETCH(FieldKind, kind);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(bool, backwards);

    QStringList told[2];
    for (const bool toolkit : {false, true}) {
        QWidget window;
        auto *before = new QLineEdit(&window);
        QWidget *control = makeField(kind, toolkit, &window);
        auto *after = new QLineEdit(&window);
        before->setGeometry(10, 10, 80, 21);
        control->setGeometry(10, 40, 80, 21);
        after->setGeometry(10, 70, 80, 21);
        QLineEdit *field = textOf(control);
        field->setText(text);
        if (caret >= 0)
            field->setCursorPosition(caret);
        if (selected >= 0)
            field->setSelection(selected, 2);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        (backwards ? after : before)->setFocus();

        told[toolkit] = toldOnEntry(control, backwards);
        QVERIFY(control->hasFocus());
    }
    QVERIFY(!told[false].isEmpty());
    QCOMPARE(told[true].join(u" | "_s), told[false].join(u" | "_s));
}

// The description stores enumerations and flags by name, as Qt Designer keeps them.
void tst_Controls::storedSettingsAcceptTheirNames()
{
    TDateEdit date;
    QVERIFY(date.setProperty("DateOrder", u"doDMY"_s));
    QCOMPARE(date.DateOrder(), TDateEdit::doDMY);
    QVERIFY(date.setProperty("CalendarDisplaySettings", u"dsShowWeekNumbers|dsStartMonday"_s));
    QCOMPARE(date.CalendarDisplaySettings(),
             TDateEdit::TDisplaySettings(TDateEdit::dsShowWeekNumbers | TDateEdit::dsStartMonday));
    QVERIFY(date.setProperty("CharCase", u"ecUppercase"_s));
    QCOMPARE(date.CharCase(), TEdit::ecUppercase);
    QVERIFY(!date.setProperty("DateOrder", u"doSideways"_s));

    TPanel panel;
    QCOMPARE(panel.frameShape(), QFrame::Panel);
    QCOMPARE(panel.frameShadow(), QFrame::Raised);
}

// An active window holding a toolkit combo box labelled "Method" with the choices \a choices,
// which has the focus.
std::unique_ptr<QWidget> tst_Controls::comboWindow(const QStringList &choices, QComboBox *&combo)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(QRect(QPoint(100, 100), QSize(240, 60)));
    auto *label = new TLabel(window.get());
    label->setText(u"Method"_s);
    label->setGeometry(10, 10, 60, 21);
    combo = new TComboBox(window.get());
    combo->setGeometry(80, 10, 100, 21);
    label->setBuddy(combo);
    combo->addItems(choices);
    combo->setEditText(u"ComboBox1"_s);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    combo->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([combo] { return combo->hasFocus(); }))
        return nullptr;
    return window;
}

std::unique_ptr<QWidget> tst_Controls::dateWindow(QPoint position, TDateEdit *&field)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(QRect(position, QSize(240, 60)));
    field = new TDateEdit(window.get());
    field->setGeometry(10, 10, 80, 21);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

void tst_Controls::dateButtonSitsBesideTheField()
{
    TDateEdit *field = nullptr;
    const auto window = dateWindow({100, 100}, field);
    QVERIFY(window);
    QToolButton *button = field->button();
    QCOMPARE(button->parentWidget(), window.get());
    QCOMPARE(button->geometry(), QRect(90, 10, 23, 21));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QVERIFY(button->isVisible());

    field->setButtonWidth(30);
    field->move(20, 30);
    QCOMPARE(button->geometry(), QRect(100, 30, 30, 21));
    field->hide();
    QVERIFY(!button->isVisible());
    field->show();
    field->setEnabled(false);
    QVERIFY(!button->isEnabled());
}

// Set from code, a width or a place no window system holds: the button keeps within 16 bits and
// an int, with no overflow on the way.
void tst_Controls::dateButtonStaysWithinWhatAWindowHolds()
{
    QWidget window;
    auto *field = new TDateEdit(&window);
    field->setGeometry(100, 10, 80, 21);
    field->setButtonWidth(std::numeric_limits<int>::max());
    QCOMPARE(field->ButtonWidth(), std::numeric_limits<int>::max());
    QCOMPARE(field->button()->geometry(), QRect(180, 10, 32767, 21));
    field->setButtonWidth(23);
    field->setGeometry(std::numeric_limits<int>::max() - 100, 10, 80, 21);
    field->setButtonWidth(std::numeric_limits<int>::max());
    QCOMPARE(field->button()->geometry().left(), std::numeric_limits<int>::max() - 20);
    QCOMPARE(field->button()->width(), 20);
}

void tst_Controls::calendarOpensOnTheFieldsDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("shown");

    const QDate date(2014, 7, 7);
    QTest::newRow("empty") << QString() << QDate::currentDate();
    QTest::newRow("not a date") << u"hier"_s << QDate::currentDate();
    QTest::newRow("a date") << QLocale::system().toString(date, fullYearShortDateFormat()) << date;
}

void tst_Controls::calendarOpensOnTheFieldsDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, shown);

    TDateEdit *field = nullptr;
    const auto window = dateWindow({100, 100}, field);
    QVERIFY(window);
    field->setText(text);
    QTest::mouseClick(field->button(), Qt::LeftButton);
    TCalendarPopup *popup = field->calendarPopup();
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->calendar()->selectedDate(), shown);
    QCOMPARE(popup->calendar()->monthShown(), shown.month());
    // Below the field, its left edges lined up.
    QCOMPARE(popup->frameGeometry().topLeft(), field->mapToGlobal(QPoint(0, field->height())));
    QCOMPARE(field->text(), text);
}

void tst_Controls::calendarOpensAboveWhenNoRoomBelow()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TDateEdit *field = nullptr;
    const auto window = dateWindow({100, screen.bottom() - 80}, field);
    QVERIFY(window);
    field->openCalendar();
    const QRect popup = field->calendarPopup()->frameGeometry();
    QCOMPARE(popup.bottom() + 1, field->mapToGlobal(QPoint(0, 0)).y());
    QVERIFY(screen.contains(popup));
}

void tst_Controls::calendarChoosing_data()
{
    QTest::addColumn<int>("key"); // 0: double-click on the day
    QTest::addColumn<bool>("chosen");

    QTest::newRow("double-click") << 0 << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

void tst_Controls::calendarChoosing()
{
    QFETCH(int, key);
    QFETCH(bool, chosen);

    TDateEdit *field = nullptr;
    const auto window = dateWindow({100, 100}, field);
    QVERIFY(window);
    field->setText(u"typed"_s);
    field->openCalendar();
    TCalendarPopup *popup = field->calendarPopup();
    QCalendarWidget *calendar = popup->calendar();
    auto *view = calendar->findChild<QAbstractItemView *>();
    QVERIFY(QTest::qWaitForWindowExposed(popup));

    // Move to the next day with the keyboard, then choose (or not).
    const QDate day = calendar->selectedDate().addDays(1);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(calendar->selectedDate(), day);
    if (key) {
        QTest::keyClick(view, Qt::Key(key));
    } else {
        const QModelIndex index = view->currentIndex();
        const QPoint centre = view->visualRect(index).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    }
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(field->text(),
             chosen ? QLocale::system().toString(day, fullYearShortDateFormat()) : u"typed"_s);
    if (chosen)
        QCOMPARE(field->Date(), day);
}

void tst_Controls::calendarDisplaySettings()
{
    TDateEdit *field = nullptr;
    const auto window = dateWindow({100, 100}, field);
    QVERIFY(window);
    field->openCalendar();
    QCalendarWidget *calendar = field->calendarPopup()->calendar();
    QVERIFY(calendar->isNavigationBarVisible());
    QCOMPARE(calendar->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
    QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);

    field->setCalendarDisplaySettings(TDateEdit::dsShowWeekNumbers | TDateEdit::dsStartMonday);
    QVERIFY(!calendar->isNavigationBarVisible());
    QCOMPARE(calendar->horizontalHeaderFormat(), QCalendarWidget::NoHorizontalHeader);
    QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
}

// A window that keeps its pop-ups with a filter of its own, as a window of the toolkit does, is a
// window to screen readers, with its open calendar among its children; a window without is not.
void tst_Controls::windowsKeepingTheirPopupsAreToolkitWindows()
{
    TDateEdit *field = nullptr;
    const auto window = dateWindow({100, 100}, field);
    QVERIFY(window);
    QVERIFY(QAccessible::queryAccessibleInterface(window.get())->role() != QAccessible::Window);

    QWidget own;
    new PopupFocusFilter(&own);
    auto *ownField = new TDateEdit(&own);
    ownField->setGeometry(10, 10, 80, 21);
    own.show();
    own.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&own));
    QAccessibleInterface *ownWindow = QAccessible::queryAccessibleInterface(&own);
    QCOMPARE(ownWindow->role(), QAccessible::Window);
    ownField->openCalendar();
    QTRY_VERIFY(ownField->calendarPopup()->isVisible());
    QCOMPARE(ownWindow->child(ownWindow->childCount() - 1)->object(), ownField->calendarPopup());
}

void tst_Controls::calendarDaysAreNamedAsTheCalendarShowsThem_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("calendarSystem");
    QTest::addColumn<Qt::DayOfWeek>("firstDay");
    QTest::addColumn<bool>("headings"); // day names above the days, week numbers beside them
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("page"); // the grid's name
    QTest::addColumn<QString>("day");  // the day's name

    QTest::newRow("English, Sunday first")
        << u"en_US"_s << u"Gregorian"_s << Qt::Sunday << true << QDate(2024, 2, 15)
        << u"February 2024"_s << u"Thursday, February 15, 2024"_s;
    QTest::newRow("French, Monday first, no headings")
        << u"fr_FR"_s << u"Gregorian"_s << Qt::Monday << false << QDate(2024, 2, 15)
        << u"février 2024"_s << u"jeudi 15 février 2024"_s;
    // The month begins on the first day of the week: a whole week of the month before is shown.
    QTest::newRow("German, Saturday first")
        << u"de_DE"_s << u"Gregorian"_s << Qt::Saturday << true << QDate(2024, 6, 1)
        << u"Juni 2024"_s << u"Samstag, 1. Juni 2024"_s;
    QTest::newRow("Persian calendar")
        << u"en_US"_s << u"Jalali"_s << Qt::Saturday << true << QDate(2024, 2, 15)
        << u"Bahman 1402"_s << u"Thursday, Bahman 26, 1402"_s;
}

// The calendar's grid is named by its page and its days in full as the calendar widget shows
// them: in its own locale and calendar system, whatever its first day of the week and headings.
// Each day, made the calendar's day as the user makes it, is the one the grid tells of, in the
// cell that holds it.
void tst_Controls::calendarDaysAreNamedAsTheCalendarShowsThem()
{
    QFETCH(QString, locale);
    QFETCH(QString, calendarSystem);
    QFETCH(Qt::DayOfWeek, firstDay);
    QFETCH(bool, headings);
    QFETCH(QDate, date);
    QFETCH(QString, page);
    QFETCH(QString, day);

    const QCalendar system(calendarSystem);
    QVERIFY2(system.isValid(), qPrintable(calendarSystem + u" is not one of Qt's calendars"_s));
    TCalendarPopup popup;
    QCalendarWidget *calendar = popup.calendar();
    calendar->setLocale(QLocale(locale));
    calendar->setCalendar(system);
    calendar->setFirstDayOfWeek(firstDay);
    calendar->setHorizontalHeaderFormat(headings ? QCalendarWidget::ShortDayNames
                                                 : QCalendarWidget::NoHorizontalHeader);
    calendar->setVerticalHeaderFormat(headings ? QCalendarWidget::ISOWeekNumbers
                                               : QCalendarWidget::NoVerticalHeader);
    calendar->setSelectedDate(date);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));

    auto *grid = calendar->findChild<QAbstractItemView *>();
    QAccessibleInterface *days = QAccessible::queryAccessibleInterface(grid);
    QCOMPARE(days->text(QAccessible::Name), page);
    QCOMPARE(days->child(0)->text(QAccessible::Name), day);

    const QLocale shownIn(locale);
    for (QDate shown = date.addDays(-42); shown <= date.addDays(42); shown = shown.addDays(1)) {
        calendar->setSelectedDate(shown);
        QAccessibleInterface *current = days->child(0);
        QVERIFY(current);
        QCOMPARE(current->text(QAccessible::Name),
                 shownIn.toString(shown, QLocale::LongFormat, system));
        const QPoint centre = grid->viewport()->mapFromGlobal(current->rect().center());
        QCOMPARE(grid->indexAt(centre), grid->currentIndex());
    }
}

// A line keeps its states as Qt tells them, but for one: in a list where the selection follows
// the keyboard, the current line is the one selected while the list has the focus and no line
// is selected yet. Every line stays selectable.
void tst_Controls::listLineUnderTheFocusIsSelectedWhileNoneIs()
{
    ListWindow window({u"a"_s, u"b"_s, u"c"_s});
    QVERIFY(window.focusList());
    TListBox *list = window.list;
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->selectedItems().isEmpty());
    QAccessibleInterface *lines = QAccessible::queryAccessibleInterface(list);
    const auto line = [lines](int row) { return lines->child(row)->state(); };

    QVERIFY(line(0).focused);
    QVERIFY(line(0).selected);
    for (int row : {0, 1, 2})
        QVERIFY(line(row).selectable);
    QVERIFY(!line(1).selected);

    // Left, the list has no line selected.
    window.field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window.field->hasFocus());
    QVERIFY(!line(0).selected);

    // Moved, the selection is the list's own.
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedItems().size(), 1);
    QVERIFY(!line(0).selected);
    QVERIFY(line(1).selected);
}

// A screen reader told of a line finds it when it asks about it, as often as it asks, whatever
// the list told in between: the focus coming in and moving, the selection changing.
void tst_Controls::listLinesKeepTheirInterfaces()
{
    ListWindow window({u"a"_s, u"b"_s, u"c"_s});
    QAccessibleInterface *lines = QAccessible::queryAccessibleInterface(window.list);
    QList<QAccessible::Id> ids;
    for (int row = 0; row < 3; ++row)
        ids.append(QAccessible::uniqueId(lines->child(row)));
    QVERIFY(window.focusList());
    QTest::keyClick(window.list, Qt::Key_Down);
    QTest::keyClick(window.list, Qt::Key_Up);
    QCoreApplication::processEvents();
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface *line = QAccessible::accessibleInterface(ids[row]);
        QVERIFY2(line && line->isValid(), qPrintable(u"line %1 is gone"_s.arg(row)));
        QCOMPARE(lines->child(row), line);
        QCOMPARE(lines->indexOfChild(line), row);
        QCOMPARE(line->parent(), lines);
    }
}

// Named by its label as every control is, not by its text, which is its value: a screen reader
// that says a control's label and then its name says the text once.
void tst_Controls::comboBoxIsNamedByItsLabel()
{
    QWidget window;
    auto *label = new TLabel(&window);
    auto *combo = new TComboBox(&window);
    label->setText(u"Method"_s);
    label->setBuddy(combo);
    combo->setEditText(u"Card"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), u"Method"_s);
    QCOMPARE(accessible->text(QAccessible::Value), u"Card"_s);
    QVERIFY(accessible->state().editable);
    QVERIFY(accessible->state().expandable);
}

void tst_Controls::comboBoxTellsThePlaceOfItsText_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("place");

    QTest::newRow("empty list") << QStringList() << u"ComboBox1"_s << 0;
    QTest::newRow("typed, none of the choices") << QStringList{u"Cash"_s} << u"Card"_s << 0;
    QTest::newRow("a choice") << QStringList{u"Cash"_s, u"Card"_s} << u"Card"_s << 2;
}

// Its text, its place among the choices (from 1; 0, none, for a text that is none of them) and
// their count: where Qt tells an object's attributes (Qt 6.8 on) they are "valuetext",
// "posinset" and "setsize", without which a screen reader takes the combo box for a set of its
// own ("1 of 1") and its name for its text.
void tst_Controls::comboBoxTellsThePlaceOfItsText()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, text);
    QFETCH(int, place);
    TComboBox combo;
    combo.addItems(choices);
    combo.setEditText(text);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&combo);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAttributesInterface *attributes = accessible->attributesInterface();
    QVERIFY(attributes);
    QVERIFY(attributes->attributeKeys().contains(QAccessible::Attribute::Custom));
    const auto told = attributes->attributeValue(QAccessible::Attribute::Custom)
                          .value<QHash<QString, QString>>();
    QCOMPARE(told.value(u"posinset"_s), QString::number(place));
    QCOMPARE(told.value(u"setsize"_s), QString::number(choices.size()));
    QCOMPARE(told.value(u"valuetext"_s), text);
#else
    Q_UNUSED(place);
    QVERIFY(accessible);
    QSKIP("Qt before 6.8 tells screen readers no attributes of an object");
#endif
}

// What TComboBox makes up for: Qt's own combo box leaves its list closed while it has no line.
// The day this fails, Qt opens an empty list itself, and TComboBox::showEmptyList() is no longer
// needed.
void tst_Controls::qtOpensNoEmptyList()
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QVERIFY(!combo->view()->isVisible());
    combo->addItem(u"Cash"_s);
    combo->showPopup();
    QVERIFY(combo->view()->isVisible());
    QVERIFY(combo->view()->window() != &window);
    combo->hidePopup();
}

void tst_Controls::comboBoxOpensItsList_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("closingKey");
    QTest::addColumn<int>("closingModifiers");

    const int alt = Qt::AltModifier;
    const int down = Qt::Key_Down;
    const int f4 = Qt::Key_F4;
    const int escape = Qt::Key_Escape;
    const QStringList two{u"Cash"_s, u"Card"_s};
    QTest::newRow("empty, Alt+Down, Escape") << QStringList() << down << alt << escape << 0;
    QTest::newRow("empty, F4, Escape") << QStringList() << f4 << 0 << escape << 0;
    QTest::newRow("empty, F4, F4") << QStringList() << f4 << 0 << f4 << 0;
    QTest::newRow("empty, Alt+Down, Alt+Down") << QStringList() << down << alt << down << alt;
    QTest::newRow("empty, F4, Enter") << QStringList() << f4 << 0 << int(Qt::Key_Return) << 0;
    QTest::newRow("two, Alt+Down, Escape") << two << down << alt << escape << 0;
    QTest::newRow("two, F4, Escape") << two << f4 << 0 << escape << 0;
}

// Alt+Down and F4 open the list, empty or not, below the field and as wide as the combo box,
// with the focus in it; Escape closes it and gives the focus back to the combo box, its text
// unchanged, and so do F4, Alt+Down and Enter on an empty list, which has no line to choose.
void tst_Controls::comboBoxOpensItsList()
{
    QFETCH(QStringList, choices);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, closingKey);
    QFETCH(int, closingModifiers);
    QComboBox *combo = nullptr;
    const auto window = comboWindow(choices, combo);
    QVERIFY(window);
    QAbstractItemView *view = combo->view();

    QTest::keyClick(combo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(view->isVisible());
    QTRY_VERIFY(view->hasFocus());
    const QRect list = view->window()->frameGeometry();
    QCOMPARE(list.left(), combo->mapToGlobal(QPoint(0, 0)).x());
    QCOMPARE(list.width(), combo->width());
    QVERIFY2(list.top() >= combo->mapToGlobal(QPoint(0, combo->height() - 1)).y(),
             "the list is not below the field");
    QVERIFY(QAccessible::queryAccessibleInterface(combo)->state().expanded);

    QTest::keyClick(view, Qt::Key(closingKey), Qt::KeyboardModifiers(closingModifiers));
    QTRY_VERIFY(!view->isVisible());
    QTRY_VERIFY(combo->hasFocus());
    QCOMPARE(combo->currentText(), u"ComboBox1"_s);
    QVERIFY(!QAccessible::queryAccessibleInterface(combo)->state().expanded);
}

// An empty list opens one line high, as the combo box's ItemHeight says; by default as high as a
// line of its font.
void tst_Controls::comboBoxEmptyListIsOneLineHigh()
{
    QComboBox *combo = nullptr;
    const auto window = comboWindow({}, combo);
    QVERIFY(window);
    QAbstractItemView *view = combo->view();
    QCOMPARE(combo->property("ItemHeight").toInt(), 0);
    combo->showPopup();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->viewport()->height(), view->fontMetrics().height());
    combo->hidePopup();

    QVERIFY(combo->setProperty("ItemHeight", 13));
    combo->showPopup();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->viewport()->height(), 13);
    combo->hidePopup();
}

void tst_Controls::comboBoxListIsItsFirstChild_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("empty") << QStringList();
    QTest::newRow("two") << QStringList{u"Cash"_s, u"Card"_s};
}

// The combo box's children are its drop-down list, then its field, as in Qt's own combo box; the
// list's are its lines. The list is named by the combo box's label; an empty list says so in its
// description. Closed, the list is there all the same, not shown: not invisible, which Qt's UI
// Automation bridge would leave out of the tree, but off the screen. Open, it is shown and has
// the focus.
void tst_Controls::comboBoxListIsItsFirstChild()
{
    QFETCH(QStringList, choices);
    QComboBox *combo = nullptr;
    const auto window = comboWindow(choices, combo);
    QVERIFY(window);
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(box->childCount(), 2);
    QAccessibleInterface *list = box->child(0);
    QAccessibleInterface *field = box->child(1);
    QVERIFY(list && field);
    QCOMPARE(list->object(), combo->view());
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->parent(), box);
    QCOMPARE(box->indexOfChild(list), 0);
    QCOMPARE(field->object(), combo->lineEdit());
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->parent(), box);
    QCOMPARE(box->indexOfChild(field), 1);
    QCOMPARE(box->focusChild(), field);
    QCOMPARE(list->text(QAccessible::Name), u"Method"_s);
    QCOMPARE(list->text(QAccessible::Description), choices.isEmpty() ? u"Empty"_s : QString());

    QCOMPARE(list->childCount(), choices.size());
    for (int line = 0; line < choices.size(); ++line) {
        QAccessibleInterface *shown = list->child(line);
        QVERIFY(shown);
        QCOMPARE(shown->role(), QAccessible::ListItem);
        QCOMPARE(shown->text(QAccessible::Name), choices[line]);
        QCOMPARE(shown->parent(), list);
        QCOMPARE(list->indexOfChild(shown), line);
    }

    QVERIFY(!list->state().invisible);
    QVERIFY(list->state().offscreen);
    combo->showPopup();
    QTRY_VERIFY(combo->view()->hasFocus());
    QVERIFY(!list->state().invisible);
    QVERIFY(!list->state().offscreen);
    QVERIFY(list->state().focused);
    QCOMPARE(box->child(0), list);
    const QPoint inTheList = combo->view()->mapToGlobal(combo->view()->rect().center());
    QCOMPARE(box->childAt(inTheList.x(), inTheList.y()), list);
    const QPoint inTheField = combo->lineEdit()->mapToGlobal(QPoint(2, 2));
    QCOMPARE(box->childAt(inTheField.x(), inTheField.y()), field);
    combo->hidePopup();
    QVERIFY(list->state().offscreen);
}

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
