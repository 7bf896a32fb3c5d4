// SPDX-License-Identifier: MIT
#include "TListBox.h"

#include "TItemHeightDelegate.h"

TListBox::TListBox(QWidget *parent)
    : QListWidget(parent)
    , m_delegate(new TItemHeightDelegate(this))
{
    setItemDelegate(m_delegate);
}

int TListBox::ItemHeight() const
{
    return m_delegate->itemHeight();
}

void TListBox::setItemHeight(int height)
{
    m_delegate->setItemHeight(height);
    doItemsLayout();
}
