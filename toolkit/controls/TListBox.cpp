// SPDX-License-Identifier: MIT
#include "TListBox.h"

#include "Accessibility.h"
#include "TItemHeightDelegate.h"

TListBox::TListBox(QWidget *parent)
    : QListWidget(parent)
    , m_delegate(new TItemHeightDelegate(this))
{
    installToolkitAccessibility();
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

// Qt tells screen readers of the current line while the list takes the focus, before it tells
// them of the list itself, which then drowns the line out; the line is told again after.
void TListBox::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    announceFocusedItemLater(this, [this] { return currentRow(); });
}
