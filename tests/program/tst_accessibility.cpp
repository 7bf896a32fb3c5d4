// SPDX-License-Identifier: MIT
// What a screen reader finds in the payment entry window.
#include "Brisquel_Unit.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QLocale>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsAreNamed_data();
    void controlsAreNamed();
    void listsExposeTheirLines();
    void windowAndPanelRoles();
    void valuesOfTheFields_data();
    void valuesOfTheFields();
    void tabStopsAreFocusable();
    void listTellsItsCurrentLineOnEntry();
    void calendarFromTheKeyboard();
    void calendarEscapeChangesNothing();

private:
    QAccessibleInterface *accessible(QObject *object) const;
    QString focusedDay(QWidget *grid) const;
    TDateEdit *focusDateField(QDate date);

    std::unique_ptr<TForm1> m_form;
};

namespace {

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

    // A field is labelled by its label; on Linux a combo box's name is its text by design, and
    // screen readers name it after its label through that relation.
    QStringList labelledBy;
    for (const auto &[label, relation] : found->relations(QAccessible::Label))
        labelledBy.append(label->text(QAccessible::Name));
    const QString ownName = found->text(QAccessible::Name);
    QVERIFY2(ownName == name || (role == QAccessible::ComboBox && labelledBy.contains(name)),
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
// list tells screen readers of once it has the focus.
void tst_Accessibility::listTellsItsCurrentLineOnEntry()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->ListBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_form->ListBox1, Qt::Key_Tab);
    QTRY_VERIFY(m_form->ListBox2->hasFocus());
    QAccessibleInterface *line = accessible(m_form->ListBox2)->focusChild();
    QVERIFY(line);
    QCOMPARE(line->role(), QAccessible::ListItem);
    QCOMPARE(line->text(QAccessible::Name), u"FA21457 - 329.45 \u20AC"_s);
    QVERIFY(m_form->ListBox2->selectedItems().isEmpty());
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

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
