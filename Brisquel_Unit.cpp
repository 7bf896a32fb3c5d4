// SPDX-License-Identifier: MIT
#include "Brisquel_Unit.h"

using namespace Qt::StringLiterals;

TForm1 *Form1 = nullptr;

// The payment method is read when a payment is added; nothing needs to follow its edits yet.
void TForm1::ComboBox1Change(QObject *Sender)
{
    Q_UNUSED(Sender);
}

// Sample customers, invoices and payments, shown until the window is connected to real data.
void TForm1::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender);
    ListBox1->Items.Add(u"PHARMACIE DE LA PRAIRIE VERTE"_s);
    ListBox1->Items.Add(u"PHARMACIE DES CHAMPS"_s);
    ListBox1->Items.Add(u"PHARMACIE DU TOUT PETIT MARCHE"_s);
    ListBox1->Items.Add(u"PHARMACIE DU COIN"_s);
    ListBox1->Items.Add(u"PHARMACIE DES FLEURISTES"_s);
    ListBox1->Items.Add(u"AMERICAN PHARMACY OF BABELOUED"_s);

    ListBox2->Items.Add(u"FA21457 - 329.45 €"_s);
    ListBox2->Items.Add(u"FA24152 - 611.12 €"_s);
    ListBox2->Items.Add(u"FA49287 - 744.74 €"_s);

    ListBox3->Items.Add(u"Nouveau Paiement"_s);
    ListBox3->Items.Add(u"AV1214 - 07/07/2014 - 49.82 €"_s);
}
