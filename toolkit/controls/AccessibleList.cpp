// SPDX-License-Identifier: MIT
#include "AccessibleList.h"

#include <QListView>
#include <QWindow>

// Gives a screen reader one lasting object for each line of a list view, made when the line is
// first asked for. Lookups by index, by screen point and by current line all end in child(), which
// makes the objects and keeps their ids in m_lines. The lines hold no copy of text or state: they
// read the model and the view at each call.
AccessibleList::AccessibleList(QListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{}

AccessibleList::~AccessibleList()
{
    // Each line holds a bare pointer to this list, so the lines must be gone before it is.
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
    // The column and root are those the view displays, so a model with several columns yields the
    // one on screen.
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
        // erase() already returns the next entry, so the iterator is stepped only when nothing was
        // removed.
        if (!it.key().isValid()) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_lines.erase(it);
        } else {
            ++it;
        }
    }
    // A persistent index follows its line: the object made for row 3 is still found when a row
    // inserted above makes it row 4.
    auto found = m_lines.constFind(QPersistentModelIndex(line));
    if (found == m_lines.cend()) {
        QAccessibleInterface *created = new AccessibleListLine(this, line);
        found = m_lines.insert(QPersistentModelIndex(line),
                               QAccessible::registerAccessibleInterface(created));
    }
    return QAccessible::accessibleInterface(*found);
}

// The list's children are the lines it made itself: a child is looked up among them, never cast.
int AccessibleList::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        // A removed line stays in m_lines until child() next clears it out, so its object can
        // still be matched here; having no row any more, it gives -1.
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key().isValid() ? it.key().row() : -1;
    }
    return -1;
}

QAccessibleInterface *AccessibleList::childAt(int x, int y) const
{
    // indexAt() takes viewport coordinates, while the point comes in screen coordinates.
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
    // hasSelection() looks at the whole list: with row 0 current and nothing selected, row 0
    // passes, but once row 2 is selected no line does.
    const QItemSelectionModel *selection = view()->selectionModel();
    return view()->selectionMode() == QAbstractItemView::SingleSelection && selection
           && !selection->hasSelection() && view()->hasFocus() && line == view()->currentIndex();
}

AccessibleListLine::AccessibleListLine(const AccessibleList *list, const QModelIndex &line)
    : AccessibleViewItem(list->view())
    , m_list(list)
    , m_line(line)
{}

bool AccessibleListLine::isValid() const
{
    // A line can leave the model while a screen reader still holds its object, so text(), rect()
    // and state() ask this before they use the index.
    return view() && m_line.isValid();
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

QRect AccessibleListLine::rect() const
{
    return isValid() ? screenRect(m_line) : QRect();
}

QAccessible::State AccessibleListLine::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    const QRect shown = view()->viewport()->rect();
    // Both rectangles are in viewport coordinates; a line scrolled partly out of view still
    // intersects and counts as visible.
    state.invisible = !shown.intersects(view()->visualRect(m_line));
    if (m_line.flags() & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = view()->selectionMode() == QAbstractItemView::MultiSelection;
        state.extSelectable = view()->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    state.selected
        = view()->selectionModel()->isSelected(m_line) || m_list->selectedByFocus(m_line);
    state.focused = view()->currentIndex() == m_line; // as Qt's own lists tell it
    state.disabled = !(m_line.flags() & Qt::ItemIsEnabled);
    return state;
}
