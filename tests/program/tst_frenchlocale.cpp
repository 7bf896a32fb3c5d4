// SPDX-License-Identifier: MIT
// Under a French locale: Qt's own texts in French, the window's captions exactly as designed.
#include "Brisquel_Unit.h"
#include "QtTranslations.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Builds the window under a French system locale and checks both halves of the result: texts from
// Qt and the toolkit are translated, while captions from the description stay as they are. The
// translations are installed once, before a window exists, and each test then constructs its own
// window and clears Form1 at its end.
class tst_FrenchLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qtTextsAreFrench();
    void captionsStayAsDesigned();
};

void tst_FrenchLocale::initTestCase()
{
    // The locale is not set here but taken from the environment the test is run in. Under another
    // language this fails and the tests below do not run.
    QCOMPARE(QLocale::system().language(), QLocale::French);
    QVERIFY(installQtTranslations());
    RequireDerivedFormResource = true;
}

void tst_FrenchLocale::qtTextsAreFrench()
{
    const std::unique_ptr<TForm1> form = TForm::construct(Form1);
    // The caller owns the menu that createStandardContextMenu() makes.
    const std::unique_ptr<QMenu> menu(form->Edit1->createStandardContextMenu());
    QStringList entries;
    // Takes off the mnemonic mark and the shortcut after the tab: "Co&ller\tCtrl+V" becomes
    // "Coller".
    for (const QAction *action : menu->actions())
        entries.append(action->text().remove(u'&').section(u'\t', 0, 0));
    QVERIFY2(entries.contains(u"Coller"_s) && entries.contains(u"Tout sélectionner"_s),
             qPrintable(entries.join(u", "_s)));

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->DateEdit1->openCalendar();
    const QCalendarWidget *calendar = form->DateEdit1->calendarPopup()->calendar();
    // Months count from 1 and days from Monday, so these are December and Monday.
    QCOMPARE(calendar->locale().monthName(12), u"décembre"_s);
    QCOMPARE(calendar->locale().dayName(1, QLocale::ShortFormat), u"lun."_s);
    // The toolkit's own names for the calendar and its buttons are French too.
    const TCalendarPopup *popup = form->DateEdit1->calendarPopup();
    QCOMPARE(popup->accessibleName(), u"Calendrier"_s);
    QCOMPARE(form->DateEdit1->button()->accessibleName(), u"Calendrier"_s);
    QStringList parts;
    // The names Qt gives the calendar's inner widgets, for which QCalendarWidget has no accessors.
    for (const char *part :
         {"qt_calendar_prevmonth", "qt_calendar_nextmonth", "qt_calendar_yearedit"})
        parts.append(calendar->findChild<QWidget *>(QLatin1StringView(part))->accessibleName());
    QCOMPARE(parts, (QStringList{u"Mois précédent"_s, u"Mois suivant"_s, u"Année"_s}));
    // And what the payment method's empty list says of itself.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form->ComboBox1)->child(0);
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Description), u"Vide"_s);
    // The date chosen is written the French way.
    QTest::keyClick(calendar->findChild<QAbstractItemView *>(), Qt::Key_Return);
    // No other day was selected, so Return takes today. The 5th of March 2024 would read
    // 05/03/2024.
    QCOMPARE(form->DateEdit1->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    // The window is destroyed on return while the global pointer lives on, so it is cleared for
    // the next test.
    Form1 = nullptr;
}

void tst_FrenchLocale::captionsStayAsDesigned()
{
    const std::unique_ptr<TForm1> form = TForm::construct(Form1);
    QCOMPARE(form->windowTitle(), u"Form1"_s);
    QCOMPARE(form->Button1->text(), u"Ajouter Paiement"_s);
    QCOMPARE(form->Button2->text(), u"SYNCHRONISER"_s);
    QCOMPARE(form->Label3->text(), u"Moyen de Paiement"_s);
    QCOMPARE(form->Edit1->text(), u"Edit1"_s);
    QCOMPARE(form->ComboBox1->currentText(), u"ComboBox1"_s);
    QCOMPARE(form->ListBox2->Items[0], u"FA21457 - 329.45 \u20AC"_s);
    // The date field's captions as the description stores them.
    QCOMPARE(form->DateEdit1->OKCaption(), u"OK"_s);
    // A French translation would read "Annuler": the stored caption is kept over it.
    QCOMPARE(form->DateEdit1->CancelCaption(), u"Cancel"_s);
    Form1 = nullptr;
}

QTEST_MAIN(tst_FrenchLocale)
#include "tst_frenchlocale.moc"
