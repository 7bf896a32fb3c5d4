// SPDX-License-Identifier: MIT
#include "AccessibleList.h"

#include <QListView>
#include <QWindow>

AccessibleList::AccessibleList(QListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{}

AccessibleList::~AccessibleList()
{
    for (const QAccessible::Id id : std::as_const(m_lines))
        QAccessible::deleteAccessibleInterface(id);
}

QListView *AccessibleList::view() const
{
    return static_cast<QListView *>(widget());
}

QModelIndex AccessibleList::lineAt(int index) const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->index(index, view()->modelColumn(), view()->rootIndex()) : QModelIndex();
}

int AccessibleList::childCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface *AccessibleList::child(int index) const
{
    const QModelIndex line = lineAt(index);
    if (!line.isValid())
        return nullptr;
    // The lines gone from the list (their index no longer valid) are released.
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (!it.key().isValid()) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_lines.erase(it);
        } else {
            ++it;
        }
    }
    auto found = m_lines.constFind(QPersistentModelIndex(line));
    if (found == m_lines.cend()) {
        QAccessibleInterface *created = new AccessibleListLine(this, line);
        found = m_lines.insert(QPersistentModelIndex(line),
                               QAccessible::registerAccessibleInterface(created));
    }
    return QAccessible::accessibleInterface(*found);
}

int AccessibleList::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->parent() != this || child->role() != QAccessible::ListItem)
        return -1;
    const QModelIndex line = static_cast<const AccessibleListLine *>(child)->line();
    return line.isValid() ? line.row() : -1;
}

QAccessibleInterface *AccessibleList::childAt(int x, int y) const
{
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex line = view()->indexAt(point);
    return line.isValid() ? child(line.row()) : nullptr;
}

// As Qt's own lists tell it: the current line, the one the keyboard is on in the list.
QAccessibleInterface *AccessibleList::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
}

bool AccessibleList::selectedByFocus(const QModelIndex &line) const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    return view()->selectionMode() == QAbstractItemView::SingleSelection && selection
           && !selection->hasSelection() && view()->hasFocus() && line == view()->currentIndex();
}

AccessibleListLine::AccessibleListLine(const AccessibleList *list, const QModelIndex &line)
    : m_list(list)
    , m_view(list->view())
    , m_line(line)
{}

bool AccessibleListLine::isValid() const
{
    return m_view && m_line.isValid();
}

QWindow *AccessibleListLine::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
AccessibleListLine::relations(QAccessible::Relation match) const
{
    Q_UNUSED(match);
    return {};
}

QAccessibleInterface *AccessibleListLine::childAt(int x, int y) const
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return nullptr;
}

QAccessibleInterface *AccessibleListLine::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QAccessibleInterface *AccessibleListLine::child(int index) const
{
    Q_UNUSED(index);
    return nullptr;
}

int AccessibleListLine::indexOfChild(const QAccessibleInterface *child) const
{
    Q_UNUSED(child);
    return -1;
}

QString AccessibleListLine::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    if (type == QAccessible::Name)
        return m_line.data(Qt::DisplayRole).toString();
    if (type == QAccessible::Description)
        return m_line.data(Qt::ToolTipRole).toString();
    return {};
}

void AccessibleListLine::setText(QAccessible::Text type, const QString &text)
{
    Q_UNUSED(type);
    Q_UNUSED(text);
}

QRect AccessibleListLine::rect() const
{
    if (!isValid())
        return {};
    return m_view->visualRect(m_line).translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State AccessibleListLine::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    const QRect shown = m_view->viewport()->rect();
    state.invisible = !shown.intersects(m_view->visualRect(m_line));
    if (m_line.flags() & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
        state.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    state.selected
        = m_view->selectionModel()->isSelected(m_line) || m_list->selectedByFocus(m_line);
    state.focused = m_view->currentIndex() == m_line; // as Qt's own lists tell it
    state.disabled = !(m_line.flags() & Qt::ItemIsEnabled);
    return state;
}
