// SPDX-License-Identifier: MIT
// What a screen reader finds in the payment entry window.
#include "Brisquel_Unit.h"

#include <QAccessible>
#include <QTest>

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

private:
    std::unique_ptr<TForm1> m_form;
};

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

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
