// SPDX-License-Identifier: MIT
#include "TComboBox.h"

#include "TItemHeightDelegate.h"

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_delegate(new TItemHeightDelegate(this))
{
    setEditable(true);
    // Typed text stays in the field; the list holds only the choices the program gives it.
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(m_delegate);
    connect(this, &QComboBox::editTextChanged, this, &TComboBox::Change);
}

int TComboBox::ItemHeight() const
{
    return m_delegate->itemHeight();
}

void TComboBox::setItemHeight(int height)
{
    m_delegate->setItemHeight(height);
}
