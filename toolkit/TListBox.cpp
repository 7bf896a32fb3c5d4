// SPDX-License-Identifier: MIT
#include "TListBox.h"

#include "TItemHeightDelegate.h"

#include <QAccessible>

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

// Qt tells screen readers of the current line while the list takes the focus, before it tells
// them of the list itself, which then drowns the line out; the line is told again after.
void TListBox::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    QMetaObject::invokeMethod(this, &TListBox::announceCurrentLine, Qt::QueuedConnection);
}

void TListBox::announceCurrentLine()
{
    if (!hasFocus() || currentRow() < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(currentRow());
    QAccessible::updateAccessibility(&event);
}
