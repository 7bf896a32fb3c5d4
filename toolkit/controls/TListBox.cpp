// SPDX-License-Identifier: MIT
#include "TListBox.h"

#include "Accessibility.h"
#include "TItemHeightDelegate.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QSignalBlocker>

TListBox::TListBox(QWidget *parent)
    : QListWidget(parent)
{
    installToolkitAccessibility();
}

int TListBox::ItemHeight() const
{
    return m_delegate ? m_delegate->itemHeight() : 0;
}

// Qt's own delegate draws the lines at the style's height, as the toolkit's does at 0: the
// toolkit's is set only once a height is given (setting a delegate costs a list about 0.1 M
// instructions at start-up, in the signals it connects).
void TListBox::setItemHeight(int height)
{
    if (!m_delegate) {
        if (height <= 0)
            return;
        m_delegate = new TItemHeightDelegate(this);
        setItemDelegate(m_delegate);
    }
    m_delegate->setItemHeight(height);
    doItemsLayout();
}

#ifdef Q_OS_WIN
// On Windows, Qt's UI Automation bridge tells a list's focus as its current line's (the list's
// focus child): told once, when the list has taken the focus, the line is heard once. Qt also
// tells of the line it makes current as the list takes the focus, the first time, which would
// be heard twice; the line is made current here first, as Qt makes it (the first line, not
// selected, unless the mouse brought the focus), without that telling. (The selection model's
// signals are held for it, the list's own current-line signals with them: nothing uses those.)
void TListBox::focusInEvent(QFocusEvent *event)
{
    if (!currentIndex().isValid() && count() > 0 && event->reason() != Qt::MouseFocusReason) {
        const QSignalBlocker untold(selectionModel());
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    QListWidget::focusInEvent(event);
}
#else
// Qt tells screen readers of the current line while the list takes the focus, before it tells
// them of the list itself, which then drowns the line out; the line is told again after.
void TListBox::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    announceFocusedItemLater(this, [this] { return currentRow(); });
}
#endif
