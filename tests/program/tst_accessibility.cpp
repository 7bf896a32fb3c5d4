// SPDX-License-Identifier: MIT
// What a screen reader finds in the payment entry window.
#include "Brisquel_Unit.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

using namespace Qt::StringLiterals;

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controlsAreNamed_data();
    void controlsAreNamed();
    void listsExposeTheirLines();
    void windowAndPanelRoles();
    void valuesOfTheFields_data();
    void valuesOfTheFields();
    void comboBoxFieldIsNamedAfterTheLabel();
    void selectorHoldsItsEmptyList();
    void selectorListOpensAndClosesFromTheKeyboard_data();
    void selectorListOpensAndClosesFromTheKeyboard();
    void tabStopsAreFocusable();
    void listTellsItsCurrentLineOnEntry();
    void textFieldsTellTheirFocusFirst_data();
    void textFieldsTellTheirFocusFirst();
    void windowListsOnlyItsCalendar();
    void calendarFromTheKeyboard();
    void calendarDaysAnswerForThemselves();
    void calendarEscapeChangesNothing();
    void calendarKeepsTheWindowActive();
    void everyInterfaceHasItsPlaceInItsParent();

private:
    QAccessibleInterface *accessible(QObject *object) const;
    QString focusedDay(QWidget *grid) const;
    TDateEdit *focusDateField(QDate date);

    std::unique_ptr<TForm1> m_form;
};

namespace {

/*!
    The accessibility events Qt and the toolkit tell screen readers of, as they are told, while
    recording: each as its type, the object (its name, or its parent's and its class) and the
    child it names.
*/
class AccessibilityEvents
{
public:
    //! Turns accessibility on, as a screen reader does, and follows its events.
    static bool start()
    {
        QPlatformAccessibility *platform
            = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (!platform)
            return false;
        platform->setActive(true);
        QAccessible::installUpdateHandler(&AccessibilityEvents::record);
        return QAccessible::isActive();
    }

    static void startRecording()
    {
        recorded().clear();
        recording() = true;
    }

    //! What was told since startRecording().
    static QStringList stopRecording()
    {
        recording() = false;
        return recorded();
    }

    //! An object as the events name it: by its name, or as its parent's child of its class.
    static QString nameOf(const QObject *object)
    {
        if (!object)
            return u"(none)"_s;
        if (!object->objectName().isEmpty())
            return object->objectName();
        return nameOf(object->parent()) + u"/"_s
               + QLatin1StringView(object->metaObject()->className());
    }

private:
    static bool &recording()
    {
        static bool on = false;
        return on;
    }
    static QStringList &recorded()
    {
        static QStringList events;
        return events;
    }

    static void record(QAccessibleEvent *event)
    {
        if (!recording())
            return;
        static const QMetaEnum types = QMetaEnum::fromType<QAccessible::Event>();
        QString entry
            = QLatin1StringView(types.valueToKey(event->type())) + u" "_s + nameOf(event->object());
        QAccessibleInterface *target = event->accessibleInterface();
        if (event->child() >= 0)
            entry += u": "_s + (target ? target->text(QAccessible::Name) : u"(no child)"_s);
        // What a screen reader finds selected in a field when it hears of its focus.
        QAccessibleTextInterface *text = target ? target->textInterface() : nullptr;
        if (event->type() == QAccessible::Focus && text && text->selectionCount() > 0) {
            int start = 0;
            int end = 0;
            text->selection(0, &start, &end);
            entry += u" (\"%1\" selected)"_s.arg(text->text(start, end));
        }
        recorded().append(entry);
    }
};

// A day and a month as the calendar names them, in the locale the test runs in.
QString inFull(QDate date)
{
    return QLocale::system().toString(date, QLocale::LongFormat);
}

QString monthShown(QDate date)
{
    return QLocale::system().toString(date, u"MMMM yyyy"_s);
}

} // namespace

QAccessibleInterface *tst_Accessibility::accessible(QObject *object) const
{
    return QAccessible::queryAccessibleInterface(object);
}

// The date field holding \a date, with the focus in the active window; null on failure.
TDateEdit *tst_Accessibility::focusDateField(QDate date)
{
    m_form->activateWindow();
    if (!QTest::qWaitForWindowActive(m_form.get()))
        return nullptr;
    m_form->DateEdit1->setFocus(Qt::TabFocusReason);
    m_form->DateEdit1->setDate(date);
    return m_form->DateEdit1;
}

// The day the calendar's grid tells screen readers of as focused.
QString tst_Accessibility::focusedDay(QWidget *grid) const
{
    QAccessibleInterface *day = accessible(grid)->focusChild();
    return day ? day->text(QAccessible::Name) : u"(none)"_s;
}

void tst_Accessibility::initTestCase()
{
    QVERIFY2(AccessibilityEvents::start(), "accessibility cannot be turned on");
}

void tst_Accessibility::init()
{
    RequireDerivedFormResource = true;
    m_form = TForm::construct(Form1);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_Accessibility::cleanup()
{
    m_form.reset();
    Form1 = nullptr;
}

void tst_Accessibility::controlsAreNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("date") << u"DateEdit1"_s << QAccessible::EditableText << u"Date"_s;
    QTest::newRow("amount") << u"Edit1"_s << QAccessible::EditableText << u"Montant"_s;
    QTest::newRow("method") << u"ComboBox1"_s << QAccessible::ComboBox << u"Moyen de Paiement"_s;
    QTest::newRow("customers") << u"ListBox1"_s << QAccessible::List << u"CLIENTS"_s;
    QTest::newRow("invoices") << u"ListBox2"_s << QAccessible::List << u"FACTURES"_s;
    QTest::newRow("payments") << u"ListBox3"_s << QAccessible::List << u"PAIEMENTS"_s;
    QTest::newRow("add") << u"Button1"_s << QAccessible::Button << u"Ajouter Paiement"_s;
    QTest::newRow("sync") << u"Button2"_s << QAccessible::Button << u"SYNCHRONISER"_s;
}

void tst_Accessibility::controlsAreNamed()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    // Reached the way a screen reader does: down the tree from the window.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_form.get());
    QVERIFY(window);
    QAccessibleInterface *found = nullptr;
    QList<QAccessibleInterface *> pending{window};
    while (!pending.isEmpty() && !found) {
        QAccessibleInterface *node = pending.takeFirst();
        if (node->object() && node->object()->objectName() == control)
            found = node;
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    QVERIFY2(found, qPrintable(control));
    QCOMPARE(found->role(), role);
    QVERIFY(!found->state().invisible);

    // A field is named by its label, the combo box too (Qt's own combo box on Linux takes its
    // text for its name, which a screen reader then says after the label), and labelled by it.
    QStringList labelledBy;
    for (const auto &[label, relation] : found->relations(QAccessible::Label))
        labelledBy.append(label->text(QAccessible::Name));
    const QString ownName = found->text(QAccessible::Name);
    QCOMPARE(ownName, name);
    QVERIFY2(role == QAccessible::Button || labelledBy.contains(name),
             qPrintable(ownName + u" labelled by "_s + labelledBy.join(u", "_s)));
}

void tst_Accessibility::listsExposeTheirLines()
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_form->ListBox2);
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(0)->role(), QAccessible::ListItem);
    QCOMPARE(list->child(0)->text(QAccessible::Name), u"FA21457 - 329.45 \u20AC"_s);
    QCOMPARE(list->child(2)->text(QAccessible::Name), u"FA49287 - 744.74 \u20AC"_s);
}

// The window is a frame named by its caption and active while it has the focus; the panel is a
// panel inside it: a frame there makes screen readers drop every focus change in the panel.
void tst_Accessibility::windowAndPanelRoles()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QAccessibleInterface *window = accessible(m_form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), u"Form1"_s);
    QVERIFY(window->state().active);

    QAccessibleInterface *panel = accessible(m_form->Panel1);
    QCOMPARE(panel->role(), QAccessible::Pane);
    QVERIFY(!panel->state().active);
    QCOMPARE(panel->parent()->object(), m_form.get());
    QCOMPARE(accessible(m_form->Edit1)->parent()->object(), m_form->Panel1);
}

void tst_Accessibility::valuesOfTheFields_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::newRow("date") << u"DateEdit1"_s << QString();
    QTest::newRow("amount") << u"Edit1"_s << u"Edit1"_s;
    QTest::newRow("method") << u"ComboBox1"_s << u"ComboBox1"_s;
}

// A field's value is its whole text, and its text is one run of attributes: Orca reads a field
// run by run and, given the empty runs of Qt's own line edit, said "Edit" for "Edit1".
void tst_Accessibility::valuesOfTheFields()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QAccessibleInterface *field = accessible(m_form->findChild<QWidget *>(control));
    QCOMPARE(field->text(QAccessible::Value), value);
    if (QAccessibleTextInterface *text = field->textInterface()) {
        QCOMPARE(text->text(0, text->characterCount()), value);
        for (int offset = 0; offset < text->characterCount(); ++offset) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            QVERIFY2(start <= offset && end > offset,
                     qPrintable(u"run %1-%2 at %3"_s.arg(start).arg(end).arg(offset)));
        }
    }
}

// The field of the combo box, where Windows' screen readers hear the combo box's focus (Qt's UI
// Automation bridge tells it there), is named after the combo box's label and holds its text,
// as the bridge reads them: its name, and its value for UI Automation's Value pattern.
void tst_Accessibility::comboBoxFieldIsNamedAfterTheLabel()
{
    QAccessibleInterface *field = accessible(m_form->ComboBox1->lineEdit());
    QVERIFY(field);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), u"Moyen de Paiement"_s);
    QCOMPARE(field->text(QAccessible::Value), u"ComboBox1"_s);
    QAccessibleTextInterface *text = field->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), u"ComboBox1"_s);
    QCOMPARE(accessible(m_form->ComboBox1)->focusChild(), field);
}

namespace {

// An interface and those below it, one a line, indented by depth: its role, its name, its
// description when it has one, and whether it is shown.
QStringList tree(QAccessibleInterface *node, int depth = 0)
{
    const QAccessible::State state = node->state();
    QString line
        = QString(2 * depth, u' ')
          + QLatin1StringView(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role()))
          + u" \"%1\""_s.arg(node->text(QAccessible::Name));
    if (const QString description = node->text(QAccessible::Description); !description.isEmpty())
        line += u" (%1)"_s.arg(description);
    line += state.invisible   ? u" invisible"_s
            : state.offscreen ? u" off the screen"_s
                              : u" shown"_s;
    QStringList lines{line};
    for (int index = 0; index < node->childCount(); ++index)
        lines += tree(node->child(index), depth + 1);
    return lines;
}

} // namespace

// The payment method holds its drop-down list, then its field, both named after its label; the
// list has no line and says that it is empty. Closed, it is off the screen, not invisible: Qt's
// UI Automation bridge leaves invisible children out, where a Windows combo box holds its list.
void tst_Accessibility::selectorHoldsItsEmptyList()
{
    QAccessibleInterface *selector = accessible(m_form->ComboBox1);
    const QStringList found = tree(selector);
    qInfo("%s", qPrintable(found.join(u'\n')));
    QCOMPARE(found,
             (QStringList{u"ComboBox \"Moyen de Paiement\" shown"_s,
                          u"  List \"Moyen de Paiement\" (Empty) off the screen"_s,
                          u"  EditableText \"Moyen de Paiement\" shown"_s}));
    QAccessibleInterface *list = selector->child(0);
    QCOMPARE(list->object(), m_form->ComboBox1->view());
    QCOMPARE(list->parent(), selector);
    QCOMPARE(selector->indexOfChild(list), 0);
    QCOMPARE(selector->focusChild(), selector->child(1));
}

void tst_Accessibility::selectorListOpensAndClosesFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("F4") << int(Qt::Key_F4) << 0;
}

// Alt+Down and F4 on the payment method open its list, empty, which takes the focus, told once;
// Escape closes it, and the payment method has the focus again, told once.
void tst_Accessibility::selectorListOpensAndClosesFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    TComboBox *selector = m_form->ComboBox1;
    selector->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(selector->hasFocus());
    QCoreApplication::processEvents();

    AccessibilityEvents::startRecording();
    QTest::keyClick(selector, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QAbstractItemView *view = selector->view();
    QTRY_VERIFY(view->isVisible());
    QTRY_VERIFY(view->hasFocus());
    QCoreApplication::processEvents();
    QStringList events = AccessibilityEvents::stopRecording();
    qInfo("opening: %s", qPrintable(events.join(u" | "_s)));
    QCOMPARE(events.filter(u"Focus"_s),
             QStringList{u"Focus "_s + AccessibilityEvents::nameOf(view)});
    QAccessibleInterface *list = accessible(selector)->child(0);
    QVERIFY(list->state().focused);
    QCOMPARE(tree(list), QStringList{u"List \"Moyen de Paiement\" (Empty) shown"_s});

    AccessibilityEvents::startRecording();
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QTRY_VERIFY(selector->hasFocus());
    QCoreApplication::processEvents();
    events = AccessibilityEvents::stopRecording();
    qInfo("Escape: %s", qPrintable(events.join(u" | "_s)));
    QCOMPARE(events.filter(u"Focus"_s), QStringList{u"Focus ComboBox1"_s});
    QCOMPARE(selector->currentText(), u"ComboBox1"_s);
}

// The eight tab stops take the focus; the calendar button beside the date field does not, and
// is named all the same.
void tst_Accessibility::tabStopsAreFocusable()
{
    for (QWidget *control : QList<QWidget *>{m_form->ListBox1,
                                             m_form->ListBox2,
                                             m_form->ListBox3,
                                             m_form->Button2,
                                             m_form->DateEdit1,
                                             m_form->Edit1,
                                             m_form->ComboBox1,
                                             m_form->Button1})
        QVERIFY2(accessible(control)->state().focusable, qPrintable(control->objectName()));
    QAccessibleInterface *button = accessible(m_form->DateEdit1->button());
    QVERIFY(!button->state().focusable);
    QCOMPARE(button->text(QAccessible::Name), u"Calendar"_s);
}

// Tabbing into a list makes its first line current, without selecting it: the line that the
// list tells screen readers of once it has told them that it has the focus.
void tst_Accessibility::listTellsItsCurrentLineOnEntry()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->ListBox1->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    AccessibilityEvents::startRecording();
    QTest::keyClick(m_form->ListBox1, Qt::Key_Tab);
    QTRY_VERIFY(m_form->ListBox2->hasFocus());
    QCoreApplication::processEvents();
    const QStringList events = AccessibilityEvents::stopRecording();
    qInfo("Tab into FACTURES: %s", qPrintable(events.join(u" | "_s)));
#ifdef Q_OS_WIN
    // Qt's UI Automation bridge tells the list's focus as its focus child's, the line: once.
    QCOMPARE(events, QStringList{u"Focus ListBox2"_s});
#else
    // Qt tells of the line, then of the list, which drowns the line out; the line comes again.
    QCOMPARE(events,
             (QStringList{u"Focus ListBox2: FA21457 - 329.45 \u20AC"_s,
                          u"Focus ListBox2"_s,
                          u"Focus ListBox2: FA21457 - 329.45 \u20AC"_s}));
#endif

    QAccessibleInterface *line = accessible(m_form->ListBox2)->focusChild();
    QVERIFY(line);
    QCOMPARE(line->role(), QAccessible::ListItem);
    QCOMPARE(line->text(QAccessible::Name), u"FA21457 - 329.45 \u20AC"_s);
    QVERIFY(m_form->ListBox2->selectedItems().isEmpty());
}

void tst_Accessibility::textFieldsTellTheirFocusFirst_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("entering");
    QTest::addColumn<QStringList>("leaving");

    QTest::newRow("amount") << u"DateEdit1"_s << u"Edit1"_s
                            << QStringList{u"Focus Edit1 (\"Edit1\" selected)"_s}
                            << QStringList{u"Focus ComboBox1"_s};
    QTest::newRow("method") << u"Edit1"_s << u"ComboBox1"_s << QStringList{u"Focus ComboBox1"_s}
                            << QStringList{u"Focus Button1"_s};
}

// Entered by Tab, a text field has its text selected, as Qt selects it, and tells screen readers
// of nothing but its focus, with its text selected by then: a screen reader reads its label, then
// its text and that it is selected, once. Left, it is unselected without telling: a screen
// reader says nothing of it.
void tst_Accessibility::textFieldsTellTheirFocusFirst()
{
    QFETCH(QString, before);
    QFETCH(QString, field);
    QFETCH(QStringList, entering);
    QFETCH(QStringList, leaving);
    auto *control = m_form->findChild<QWidget *>(field);
    QLineEdit *text = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        text = combo->lineEdit();
    QVERIFY(text);

    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->findChild<QWidget *>(before)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();

    AccessibilityEvents::startRecording();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(text->hasSelectedText());
    QCoreApplication::processEvents();
    QStringList events = AccessibilityEvents::stopRecording();
    qInfo("Tab into %s: %s", qPrintable(field), qPrintable(events.join(u" | "_s)));
    QCOMPARE(events, entering);
    QCOMPARE(text->selectedText(), text->text());

    AccessibilityEvents::startRecording();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!control->hasFocus());
    QCoreApplication::processEvents();
    events = AccessibilityEvents::stopRecording();
    qInfo("Tab out of %s: %s", qPrintable(field), qPrintable(events.join(u" | "_s)));
    QCOMPARE(events, leaving);
    QVERIFY(!text->hasSelectedText());
}

// The window's children are its own controls and the calendar open over it; a context menu is a
// window of Qt's own, and the combo box's list is the combo box's child.
void tst_Accessibility::windowListsOnlyItsCalendar()
{
    QAccessibleInterface *window = accessible(m_form.get());
    const auto children = [window] {
        QList<QObject *> objects;
        for (int i = 0; i < window->childCount(); ++i)
            objects.append(window->child(i)->object());
        return objects;
    };
    const QList<QObject *> own = children();

    const std::unique_ptr<QMenu> menu(m_form->Edit1->createStandardContextMenu());
    menu->popup(m_form->Edit1->mapToGlobal(QPoint(4, 4)));
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    QCOMPARE(children(), own);
    menu->close();

    m_form->ComboBox1->addItem(u"Virement"_s);
    m_form->ComboBox1->showPopup();
    QTRY_VERIFY(m_form->ComboBox1->view()->isVisible());
    QCOMPARE(children(), own);
    m_form->ComboBox1->hidePopup();

    m_form->DateEdit1->openCalendar();
    QTRY_VERIFY(m_form->DateEdit1->calendarPopup()->isVisible());
    QCOMPARE(children(), own + QList<QObject *>{m_form->DateEdit1->calendarPopup()});
}

// Alt+Down opens the calendar on the field's date, the arrows move the day, Page Down the month,
// Enter writes the day; each move focuses the day, named in full. The pop-up belongs to the
// window's tree, and the focus comes back to the field.
void tst_Accessibility::calendarFromTheKeyboard()
{
    TDateEdit *field = focusDateField(QDate(2024, 2, 15));
    QVERIFY(field);

    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    TCalendarPopup *popup = field->calendarPopup();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    QAccessibleInterface *popupInterface = accessible(popup);
    QAccessibleInterface *window = accessible(m_form.get());
    QCOMPARE(popupInterface->parent(), window);
    QVERIFY(window->indexOfChild(popupInterface) >= 0);
    QCOMPARE(window->child(window->indexOfChild(popupInterface)), popupInterface);

    QWidget *grid = popup->calendar()->findChild<QAbstractItemView *>();
    QAccessibleInterface *days = accessible(grid);
    QCOMPARE(days->text(QAccessible::Name), monthShown(QDate(2024, 2, 1)));
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(focusedDay(grid), inFull(QDate(2024, 2, 15)));
    QAccessibleInterface *day = days->focusChild();
    QCOMPARE(day->parent(), days);
    QCOMPARE(day->role(), QAccessible::Cell);
    QVERIFY(day->state().focused);

    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(focusedDay(grid), inFull(QDate(2024, 2, 16)));
    QTest::keyClick(grid, Qt::Key_PageDown);
    QCOMPARE(focusedDay(grid), inFull(QDate(2024, 3, 16)));
    QCOMPARE(days->text(QAccessible::Name), monthShown(QDate(2024, 3, 1)));

    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(field->Date(), QDate(2024, 3, 16));
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(window->indexOfChild(popupInterface), -1);
}

// Qt tells of the grid's cells by their place in its table: the focus coming to a day, and the
// selection leaving the day before. Each such event answers for its own day, with that day's
// cell, and the days no longer needed are released.
void tst_Accessibility::calendarDaysAnswerForThemselves()
{
    TDateEdit *field = focusDateField(QDate(2024, 2, 15));
    QVERIFY(field);
    AccessibilityEvents::startRecording();
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(field->calendarPopup() && field->calendarPopup()->isVisible());
    auto *grid = field->calendarPopup()->calendar()->findChild<QAbstractItemView *>();
    QTRY_VERIFY(grid->hasFocus());
    QCoreApplication::processEvents();
    QStringList events = AccessibilityEvents::stopRecording();
    qInfo("Alt+Down: %s", qPrintable(events.join(u" | "_s)));
    // The focus comes into the pop-up, then the grid takes it as a whole, after all Qt told as
    // the pop-up opened; the day is told after them. A screen reader hears the calendar's name
    // with the first, the month with the second.
    const qsizetype popupFocus = events.lastIndexOf(u"Focus DateEdit1/TCalendarPopup"_s);
    QVERIFY2(popupFocus >= 0, "the pop-up's focus is not told");
    const qsizetype gridFocus = events.lastIndexOf(u"Focus qt_calendar_calendarview"_s);
    QVERIFY2(gridFocus > popupFocus, "the grid's focus is not told after the pop-up's");
    QVERIFY2(events.indexOf(u"Focus qt_calendar_calendarview: "_s + inFull(QDate(2024, 2, 15)),
                            gridFocus)
                 > gridFocus,
             "the day is not told after the grid's focus");

    QAccessibleInterface *days = accessible(grid);
    const QAccessible::Id thursday = QAccessible::uniqueId(days->focusChild());

    AccessibilityEvents::startRecording();
    QTest::keyClick(grid, Qt::Key_Right);
    QCoreApplication::processEvents();
    events = AccessibilityEvents::stopRecording();
    qInfo("Right: %s", qPrintable(events.join(u" | "_s)));
    QCOMPARE(
        events,
        (QStringList{u"SelectionRemove qt_calendar_calendarview: "_s + inFull(QDate(2024, 2, 15)),
                     u"SelectionAdd qt_calendar_calendarview: "_s + inFull(QDate(2024, 2, 16)),
                     u"Focus qt_calendar_calendarview: "_s + inFull(QDate(2024, 2, 16))}));

    // The day before and its cell; the day now and its own.
    const auto dayInCell = [grid](QAccessibleInterface *day) {
        const QPoint centre = grid->viewport()->mapFromGlobal(day->rect().center());
        return grid->indexAt(centre).data().toInt();
    };
    QAccessibleInterface *friday = days->focusChild();
    QCOMPARE(dayInCell(friday), 16);
    QAccessibleInterface *before = QAccessible::accessibleInterface(thursday);
    QVERIFY(before);
    QCOMPARE(before->text(QAccessible::Name), inFull(QDate(2024, 2, 15)));
    QCOMPARE(dayInCell(before), 15);
    QVERIFY(!before->state().focused);

    // Two days on, Thursday's interface is gone.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(focusedDay(grid), inFull(QDate(2024, 2, 18)));
    QCOMPARE(QAccessible::accessibleInterface(thursday), nullptr);
    QTest::keyClick(grid, Qt::Key_Escape);
}

void tst_Accessibility::calendarEscapeChangesNothing()
{
    TDateEdit *field = focusDateField(QDate(2024, 2, 15));
    QVERIFY(field);
    QTest::keyClick(field, Qt::Key_F4);
    QTRY_VERIFY(field->calendarPopup() && field->calendarPopup()->isVisible());
    QWidget *grid = field->calendarPopup()->calendar()->findChild<QAbstractItemView *>();
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!field->calendarPopup()->isVisible());
    QCOMPARE(field->Date(), QDate(2024, 2, 15));
    QTRY_VERIFY(field->hasFocus());
}

// The window stays active while its calendar is open: the window system's focus going to the
// pop-up and back, as X moves it with the pop-up's keyboard grab, is not told as the window's
// activation, which a screen reader would announce in the middle of the calendar. The window
// losing the focus to another and getting it back is still told. The chosen date is in the field
// before the field has the focus back, so that it is read with the field, not as typing.
void tst_Accessibility::calendarKeepsTheWindowActive()
{
    TDateEdit *field = focusDateField(QDate(2024, 2, 15));
    QVERIFY(field);
    QWindow *window = m_form->windowHandle();
    const auto windowSystemFocus = [](QWindow *to) {
    // The window system telling which window has its focus (renamed in Qt 6.5).
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        QWindowSystemInterface::handleFocusWindowChanged(to, Qt::ActiveWindowFocusReason);
#else
        QWindowSystemInterface::handleWindowActivated(to, Qt::ActiveWindowFocusReason);
#endif
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
    };
    const auto windowEvents = [](const QStringList &events) {
        return events.filter(QRegularExpression(u"^StateChanged Form1"_s));
    };

    AccessibilityEvents::startRecording();
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    TCalendarPopup *popup = field->calendarPopup();
    QTRY_VERIFY(popup && popup->isVisible());
    windowSystemFocus(popup->windowHandle());
    auto *grid = popup->calendar()->findChild<QAbstractItemView *>();
    QTRY_VERIFY(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    windowSystemFocus(window);
    QStringList events = AccessibilityEvents::stopRecording();
    qInfo("Alt+Down, Right, Return: %s", qPrintable(events.join(u" | "_s)));
    QCOMPARE(windowEvents(events), QStringList());
    QCOMPARE(field->Date(), QDate(2024, 2, 16));
    QTRY_VERIFY(field->hasFocus());
    const qsizetype written = events.indexOf(u"TextUpdated DateEdit1"_s);
    QVERIFY2(written >= 0 && written < events.indexOf(u"Focus DateEdit1"_s),
             "the date is written after the field has the focus back");

    AccessibilityEvents::startRecording();
    windowSystemFocus(nullptr);
    windowSystemFocus(window);
    events = AccessibilityEvents::stopRecording();
    QCOMPARE(windowEvents(events).size(), 2);
}

// A screen reader that is handed an interface (by an event, or as a parent's child) asks its
// parent for its place, with any interface the toolkit or Qt gives it: those reached down the tree
// from the window and from its open calendar, and those of all their widgets, which name a parent
// of their own (the calendar's grid, for one, is the parent of its viewport and scroll bars
// without counting them among its days). A parent finds its own children at their places, and
// any other interface at no place, or at a place that holds that interface.
void tst_Accessibility::everyInterfaceHasItsPlaceInItsParent()
{
    TDateEdit *field = focusDateField(QDate(2024, 2, 15));
    QVERIFY(field);
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    TCalendarPopup *popup = field->calendarPopup();
    QTRY_VERIFY(popup && popup->isVisible());
    QTRY_VERIFY(popup->calendar()->findChild<QAbstractItemView *>()->hasFocus());

    const auto describe = [](QAccessibleInterface *node) {
        const QObject *object = node->object();
        return u"%1 \"%2\" (%3)"_s.arg(
            QLatin1StringView(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role())),
            node->text(QAccessible::Name),
            object ? QLatin1StringView(object->metaObject()->className()) : "no object"_L1);
    };
    QList<QAccessibleInterface *> pending{accessible(m_form.get()), accessible(popup)};
    // The combo box's list, in a window of its own, is reached as the combo box's child.
    for (QWidget *widget : m_form->findChildren<QWidget *>()) {
        if (widget->window() == m_form.get() || widget->window() == popup)
            pending.append(accessible(widget));
    }
    QSet<QAccessibleInterface *> seen;
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node || seen.contains(node))
            continue;
        seen.insert(node);
        if (QAccessibleInterface *parent = node->parent()) {
            const int place = parent->indexOfChild(node);
            QVERIFY2(place < 0 || parent->child(place) == node,
                     qPrintable(describe(node) + u" at %1 in "_s.arg(place) + describe(parent)));
        }
        for (int index = 0; index < node->childCount(); ++index) {
            QAccessibleInterface *child = node->child(index);
            QVERIFY2(child, qPrintable(u"no child %1 in "_s.arg(index) + describe(node)));
            QVERIFY2(child->parent() == node,
                     qPrintable(describe(child) + u" is not a child of "_s + describe(node)));
            QCOMPARE(node->indexOfChild(child), index);
            pending.append(child);
        }
    }
    qInfo("%d interfaces", int(seen.size()));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
