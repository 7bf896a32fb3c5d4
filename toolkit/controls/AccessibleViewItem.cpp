// SPDX-License-Identifier: MIT
#include "AccessibleViewItem.h"

#include <QWindow>

// Gives the answers that parts of an item view share: no children, no relations, and the view's
// own interface as parent. Kinds of part derive from it and turn a model index into a screen place
// through screenRect(). The view is held by a guarded pointer, so results are null or empty once
// it is gone.
AccessibleViewItem::AccessibleViewItem(QAbstractItemView *view)
    : m_view(view)
{}

QWindow *AccessibleViewItem::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
AccessibleViewItem::relations(QAccessible::Relation match) const
{
    Q_UNUSED(match);
    return {};
}

QAccessibleInterface *AccessibleViewItem::childAt(int x, int y) const
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return nullptr;
}

QAccessibleInterface *AccessibleViewItem::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QAccessibleInterface *AccessibleViewItem::child(int index) const
{
    Q_UNUSED(index);
    return nullptr;
}

int AccessibleViewItem::indexOfChild(const QAccessibleInterface *child) const
{
    Q_UNUSED(child);
    return -1;
}

void AccessibleViewItem::setText(QAccessible::Text type, const QString &text)
{
    Q_UNUSED(type);
    Q_UNUSED(text);
}

QRect AccessibleViewItem::screenRect(const QModelIndex &cell) const
{
    if (!m_view || !cell.isValid())
        return {};
    // visualRect() counts from the viewport's corner: a cell at (10, 20) in a viewport at (300,
    // 200) gives (310, 220).
    return m_view->visualRect(cell).translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}
