// SPDX-License-Identifier: MIT
// The payment entry window as its user meets it: layout, focus order, content, events.
#include "Brisquel_Unit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the payment form against its designed layout and sample data, then drives it with
// simulated keys and clicks. A fresh form is built before each test function and each data row,
// and destroyed afterwards, so typing and focus never carry over. The input tests take a
// visibleState snapshot before and after, turn the expected edits back into the old text, and
// require the two to be equal, so any other recorded change fails. Tests that depend on the screen
// or on keyboard focus show the form and wait for it first.
class tst_PaymentWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowPlacement();
    void controls_data();
    void controls();
    void windowIsDrawnInTheFontItNames();
    void labelsFitBeforeTheirFields();
    void tabOrder();
    void resizingMovesNothing();
    void sampleContent_data();
    void sampleContent();
    void selectorChangeRunsItsHandler();
    void inputChangesNothingElse();

private:
    // Everything a user can see change, as one comparable value.
    QStringList visibleState() const;

    // Owns the form. The global Form1 points at the same object without owning it, so the two are
    // set and cleared together.
    std::unique_ptr<TForm1> m_form;
};

void tst_PaymentWindow::init()
{
    RequireDerivedFormResource = true;
    m_form = TForm::construct(Form1);
    // construct has to store the new form in the global it is given as well as hand over
    // ownership.
    QCOMPARE(Form1, m_form.get());
}

void tst_PaymentWindow::cleanup()
{
    // Deleting the form comes first; the global is then cleared so that it does not keep the
    // address of a deleted object for the next init.
    m_form.reset();
    Form1 = nullptr;
}

void tst_PaymentWindow::windowPlacement()
{
    QCOMPARE(m_form->windowTitle(), u"Form1"_s);
    QCOMPARE(m_form->pos(), QPoint(255, 80));
    QCOMPARE(m_form->size(), QSize(487, 498));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // For a top-level window the position is that of the outer frame, while size() leaves the
    // frame out. A title bar added by the window manager must therefore change neither value.
    QCOMPARE(m_form->frameGeometry().topLeft(), QPoint(255, 80));
    QCOMPARE(m_form->size(), QSize(487, 498));
}

void tst_PaymentWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Adds one data row; the control's name serves both as the row's tag and as its first column.
    // Passing {} as text gives a null string, which tells controls() to leave the text unchecked.
    auto row = [](const char *name, const char *cls, const char *parent, QRect g, QString text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls)
                            << QString::fromLatin1(parent) << g << text;
    };
    // Labels size themselves to their captions: only their place is checked here.
    row("ListBox1", "TListBox", "Form1", {16, 32, 220, 184}, {});
    row("ListBox2", "TListBox", "Form1", {16, 248, 220, 112}, {});
    row("ListBox3", "TListBox", "Form1", {16, 384, 220, 96}, {});
    row("Label4", "TLabel", "Form1", {48, 8, 0, 0}, u"CLIENTS"_s);
    row("Label5", "TLabel", "Form1", {48, 232, 0, 0}, u"FACTURES"_s);
    row("Label6", "TLabel", "Form1", {48, 368, 0, 0}, u"PAIEMENTS"_s);
    row("Button2", "TButton", "Form1", {251, 304, 229, 74}, u"SYNCHRONISER"_s);
    row("Panel1", "TPanel", "Form1", {251, 40, 229, 232}, {});
    // Positions are relative to the parent from here on: Panel1 stands at 251,40, so a child at
    // 115,24 appears at 366,64 in the form.
    row("Label1", "TLabel", "Panel1", {16, 24, 0, 0}, u"Date"_s);
    row("DateEdit1", "TDateEdit", "Panel1", {115, 24, 80, 21}, u""_s);
    row("Label2", "TLabel", "Panel1", {16, 64, 0, 0}, u"Montant"_s);
    row("Edit1", "TEdit", "Panel1", {115, 64, 80, 21}, u"Edit1"_s);
    row("Label3", "TLabel", "Panel1", {16, 104, 0, 0}, u"Moyen de Paiement"_s);
    row("ComboBox1", "TComboBox", "Panel1", {120, 104, 100, 21}, u"ComboBox1"_s);
    row("Button1", "TButton", "Panel1", {40, 184, 155, 25}, u"Ajouter Paiement"_s);
}

void tst_PaymentWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // The reference the window class publishes is the control of the same name.
    auto *control = m_form->property(name.toLatin1()).value<QWidget *>();
    // A missing property, or one that holds no widget, yields null, and the checks below
    // dereference the pointer.
    QVERIFY2(control, qPrintable(name + u" is not bound"_s));
    QCOMPARE(control->objectName(), name);
    // The name is that of the object's own class, so a plain Qt widget or another subclass in its
    // place fails.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->parentWidget()->objectName(), parentName);

    if (className == "TLabel"_L1) {
        QCOMPARE(control->pos(), geometry.topLeft());
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    if (!text.isNull()) {
        // A combo box exposes its text as currentText and has no property named text.
        const char *textProperty = className == "TComboBox"_L1 ? "currentText" : "text";
        QCOMPARE(control->property(textProperty).toString(), text);
    }
}

// The description names the window's font; a system without it (Windows) would draw the window
// in a font of its own choosing, a symbol font as it may be, and the labels would overflow. The
// program built for such a system carries the font.
void tst_PaymentWindow::windowIsDrawnInTheFontItNames()
{
    // A resource directory that does not exist also counts as empty, so a build without the font
    // skips this test.
    if (QDir(u":/toolkit/fonts"_s).isEmpty())
        QSKIP("This build carries no font: the system's own fonts draw the window.");
    const QFont font = m_form->Label3->font();
    QCOMPARE(font.family(), u"DejaVu Sans"_s);
    // QFont gives the family asked for, QFontInfo the one actually found; they differ when the
    // system substitutes another font.
    QCOMPARE(QFontInfo(font).family(), font.family());
}

void tst_PaymentWindow::labelsFitBeforeTheirFields()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const std::pair<QWidget *, QWidget *> pairs[] = {
        {m_form->Label1, m_form->DateEdit1},
        {m_form->Label2, m_form->Edit1},
        {m_form->Label3, m_form->ComboBox1},
    };
    for (const auto &[label, field] : pairs) {
        // right() is x + width - 1, so a label may touch its field but not overlap it. Label1 at
        // 16 before a field at 115 can be 99 pixels wide: 16 + 99 - 1 = 114.
        QVERIFY2(label->geometry().right() < field->x(), qPrintable(label->objectName()));
        // The caption is measured in the label's own font; a label smaller than this in either
        // direction would cut it.
        const QSize needed = label->fontMetrics().size(0, static_cast<QLabel *>(label)->text());
        QVERIFY(label->width() >= needed.width() && label->height() >= needed.height());
    }
    // The date field's button sits beside the field and fits in the panel.
    const QRect button = m_form->DateEdit1->button()->geometry();
    // The button starts where the field ends, 115 + 80 = 195, and ends at 195 + 23 = 218, within
    // the panel's width of 229.
    QCOMPARE(button, QRect(195, 24, 23, 21));
    QVERIFY(m_form->Panel1->contentsRect().contains(button));
}

void tst_PaymentWindow::tabOrder()
{
    m_form->show();
    // Being exposed is not enough here: focusWidget() reports a widget only while the application
    // has the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->ListBox1->setFocus(Qt::TabFocusReason);

    // Eight controls make up the cycle; the ninth entry repeats the first to show that Tab wraps
    // around.
    const QStringList expected = {
        u"ListBox1"_s,
        u"ListBox2"_s,
        u"ListBox3"_s,
        u"Button2"_s,
        u"DateEdit1"_s,
        u"Edit1"_s,
        u"ComboBox1"_s,
        u"Button1"_s,
        u"ListBox1"_s,
    };
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The combo box's text field takes the focus on behalf of the combo box.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        visited.append(focus ? focus->objectName() : QString());
        // The key goes to the widget that really holds the focus, which may be an inner one, not
        // to the named ancestor just recorded.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
}

void tst_PaymentWindow::resizingMovesNothing()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QList<QWidget *> controls = m_form->findChildren<QWidget *>();
    // Unnamed inner widgets are left out, as in visibleState.
    controls.removeIf([](QWidget *w) { return w->objectName().isEmpty(); });
    QList<QRect> before;
    for (QWidget *control : controls)
        before.append(control->geometry());
    // Larger than designed, smaller than designed, then back to the designed size. Controls that
    // stretch or follow an edge would show up in the first two.
    for (const QSize size : {QSize(900, 800), QSize(120, 90), QSize(487, 498)}) {
        m_form->resize(size);
        // Pending resize and layout events have to be handled before the geometry is compared.
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), before[i]);
    }
}

void tst_PaymentWindow::sampleContent_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("customers") << u"ListBox1"_s
                               << QStringList{u"PHARMACIE DE LA PRAIRIE VERTE"_s,
                                              u"PHARMACIE DES CHAMPS"_s,
                                              u"PHARMACIE DU TOUT PETIT MARCHE"_s,
                                              u"PHARMACIE DU COIN"_s,
                                              u"PHARMACIE DES FLEURISTES"_s,
                                              u"AMERICAN PHARMACY OF BABELOUED"_s};
    QTest::newRow("invoices") << u"ListBox2"_s
                              << QStringList{u"FA21457 - 329.45 \u20AC"_s,
                                             u"FA24152 - 611.12 \u20AC"_s,
                                             u"FA49287 - 744.74 \u20AC"_s};
    QTest::newRow("payments") << u"ListBox3"_s
                              << QStringList{u"Nouveau Paiement"_s,
                                             u"AV1214 - 07/07/2014 - 49.82 \u20AC"_s};
}

void tst_PaymentWindow::sampleContent()
{
    QFETCH(QString, list);
    QFETCH(QStringList, lines);

    auto *listBox = m_form->property(list.toLatin1()).value<TListBox *>();
    QStringList shown;
    for (int i = 0; i < listBox->Items.Count(); ++i)
        shown.append(listBox->Items[i]);
    QCOMPARE(shown, lines);
    // The list must open with nothing selected and no current row.
    QCOMPARE(listBox->selectedItems().size(), 0);
    QCOMPARE(listBox->currentRow(), -1);
    // The euro sign is one character, as the user sees it.
    for (const QString &line : shown) {
        // The euro sign is one UTF-16 unit but three UTF-8 bytes, and the other characters in
        // these lines take one byte each. "FA21457 - 329.45 €" has 18 characters and 20 bytes.
        if (line.endsWith(u'\u20AC'))
            QCOMPARE(line.toUtf8().size(), line.size() + 2);
    }
}

void tst_PaymentWindow::selectorChangeRunsItsHandler()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QSignalSpy changes(m_form->ComboBox1, &TComboBox::Change);
    const QStringList before = visibleState();

    m_form->ComboBox1->setFocus();
    // With the old text selected, the first letter typed replaces it; otherwise the letters would
    // be added to "ComboBox1".
    m_form->ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(m_form->ComboBox1->lineEdit(), u"Virement"_s);
    QCOMPARE(m_form->ComboBox1->currentText(), u"Virement"_s);
    QCOMPARE(changes.size(), 8); // one per letter typed

    // The handler ran (it is bound and took Sender) and changed nothing else.
    QStringList after = visibleState();
    // Putting the old text back in the snapshot cancels the one expected difference.
    after.replaceInStrings(u"Virement"_s, u"ComboBox1"_s);
    QCOMPARE(after, before);
    QTest::keyClick(m_form->ComboBox1->lineEdit(), Qt::Key_Return);
    // An editable Qt combo box by default adds the typed text to its list on Return; this one must
    // stay empty.
    QCOMPARE(m_form->ComboBox1->count(), 0);
}

void tst_PaymentWindow::inputChangesNothingElse()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    const QStringList before = visibleState();

    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QTest::keyClicks(m_form->Edit1, u"12,50"_s);
    QTest::keyClicks(m_form->DateEdit1, u"hier"_s);
    QListWidget *list = m_form->ListBox2;
    // visualItemRect() is in viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(list->currentRow(), 1);

    QStringList after = visibleState();
    // The typed characters follow the text already there, hence "Edit1" + "12,50".
    after.replaceInStrings(u"Edit112,50"_s, u"Edit1"_s);
    after.replaceInStrings(u"=hier"_s, u"="_s);
    // The "FA" ties this replacement to the invoice list, whose first line starts that way. A
    // changed current row in another list would still make the comparison fail.
    after.replaceInStrings(u" current 1|FA"_s, u" current -1|FA"_s);
    QCOMPARE(after, before);
}

// Gives one line per named widget, in the order findChildren() returns them, so two snapshots of
// the same form can be compared line by line.
QStringList tst_PaymentWindow::visibleState() const
{
    QStringList state;
    for (QWidget *control : m_form->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty())
            continue;
        // Name, position and visibility come first: a visible Edit1 at 115,64 begins "Edit1 115,64
        // 1".
        QString line = control->objectName() + u' ' + QString::number(control->geometry().x())
                       + u',' + QString::number(control->geometry().y()) + u' '
                       + QString::number(control->isVisible());
        if (auto *list = qobject_cast<QListWidget *>(control)) {
            // inputChangesNothingElse() searches for this exact wording, including the bar before
            // the first item, so the two must change together.
            line += u" current "_s + QString::number(list->currentRow());
            for (int i = 0; i < list->count(); ++i)
                line += u'|' + list->item(i)->text();
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            line += u'=' + combo->currentText() + u" items "_s + QString::number(combo->count());
        } else if (control->metaObject()->indexOfProperty("text") >= 0) {
            // Looked up by property name, so a widget of any class with a text is covered, and one
            // without still leaves its position and visibility.
            line += u'=' + control->property("text").toString();
        }
        state.append(line);
    }
    return state;
}

QTEST_MAIN(tst_PaymentWindow)
#include "tst_paymentwindow.moc"
