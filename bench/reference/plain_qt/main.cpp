// SPDX-License-Identifier: MIT
// bench_plain_qt: the program's window written in plain Qt Widgets with Qt's own controls, and
// nothing of the toolkit: the same place, size, title, font, controls, captions, sample lines,
// buddies and tab order, built in code by a bare QApplication. What brisquel and the uic twin
// cost beyond it is the toolkit's layer (its application, fault handling, translations, icon,
// accessibility and its controls' own construction). Benchmark only.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QListWidget *addList(QWidget *parent, const QRect &geometry, const QStringList &lines)
{
    auto *list = new QListWidget(parent);
    list->setGeometry(geometry);
    list->addItems(lines);
    return list;
}

// A caption sized to its text, as the program's are once the window is built.
QLabel *addCaption(QWidget *parent, QPoint place, const QString &text)
{
    auto *caption = new QLabel(text, parent);
    caption->move(place);
    caption->setFocusPolicy(Qt::NoFocus);
    caption->adjustSize();
    return caption;
}

QPushButton *addButton(QWidget *parent, const QRect &geometry, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    return button;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Form1"_s);
    window.setGeometry(255, 80, 487, 498);
    QFont font(u"DejaVu Sans"_s);
    font.setPointSize(7);
    window.setFont(font);

    QListWidget *clients = addList(&window,
                                   QRect(16, 32, 220, 184),
                                   {u"PHARMACIE DE LA PRAIRIE VERTE"_s,
                                    u"PHARMACIE DES CHAMPS"_s,
                                    u"PHARMACIE DU TOUT PETIT MARCHE"_s,
                                    u"PHARMACIE DU COIN"_s,
                                    u"PHARMACIE DES FLEURISTES"_s,
                                    u"AMERICAN PHARMACY OF BABELOUED"_s});
    QListWidget *invoices
        = addList(&window,
                  QRect(16, 248, 220, 112),
                  {u"FA21457 - 329.45 €"_s, u"FA24152 - 611.12 €"_s, u"FA49287 - 744.74 €"_s});
    QListWidget *payments = addList(&window,
                                    QRect(16, 384, 220, 96),
                                    {u"Nouveau Paiement"_s, u"AV1214 - 07/07/2014 - 49.82 €"_s});
    addCaption(&window, {48, 8}, u"CLIENTS"_s)->setBuddy(clients);
    addCaption(&window, {48, 232}, u"FACTURES"_s)->setBuddy(invoices);
    addCaption(&window, {48, 368}, u"PAIEMENTS"_s)->setBuddy(payments);
    QPushButton *synchronise = addButton(&window, QRect(251, 304, 229, 74), u"SYNCHRONISER"_s);

    auto *panel = new QFrame(&window);
    panel->setGeometry(251, 40, 229, 232);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    // In the order of the program's window, each caption before its field.
    QLabel *dateCaption = addCaption(panel, {16, 24}, u"Date"_s);
    auto *date = new QDateEdit(panel);
    date->setGeometry(115, 24, 80, 21);
    date->setCalendarPopup(true);
    dateCaption->setBuddy(date);
    QLabel *amountCaption = addCaption(panel, {16, 64}, u"Montant"_s);
    auto *amount = new QLineEdit(u"Edit1"_s, panel);
    amount->setGeometry(115, 64, 80, 21);
    amountCaption->setBuddy(amount);
    QLabel *methodCaption = addCaption(panel, {16, 104}, u"Moyen de Paiement"_s);
    auto *method = new QComboBox(panel);
    method->setGeometry(120, 104, 100, 21);
    method->setEditable(true);
    method->setCurrentText(u"ComboBox1"_s);
    methodCaption->setBuddy(method);
    QPushButton *addPayment = addButton(panel, QRect(40, 184, 155, 25), u"Ajouter Paiement"_s);

    QWidget::setTabOrder(clients, invoices);
    QWidget::setTabOrder(invoices, payments);
    QWidget::setTabOrder(payments, synchronise);
    QWidget::setTabOrder(synchronise, date);
    QWidget::setTabOrder(date, amount);
    QWidget::setTabOrder(amount, method);
    QWidget::setTabOrder(method, addPayment);

    window.show();
    return app.exec();
}
