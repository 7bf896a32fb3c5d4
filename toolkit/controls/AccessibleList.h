// SPDX-License-Identifier: MIT
#pragma once

#include "AccessibleViewItem.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

class QListView;

/*!
    A list of text lines as a screen reader finds it: a list whose children are its lines, in
    order, child i being line i, as Qt's own events for the view count them.

    Each line keeps one interface for as long as it is in the list: a screen reader told of a line
    finds the same object when it asks about it afterwards, not one made again or released in the
    meantime. A line's interface goes when the line or the list does.

    In a list where one line at most is selected and the selection follows the keyboard, the line
    under the keyboard focus is selected as soon as the user moves: the one line that can be
    focused and unselected is the current line while no line is selected yet (as the list is
    entered first). That line is told as selected then, as ARIA lets a single-selection list
    convey the selection that follows its focus while nothing is marked selected: it is the line
    the user acts on, and a screen reader that says "not selected" of it says only that the user
    has not moved yet. Every line stays selectable: the user selects any of them.
*/
class AccessibleList : public QAccessibleWidget
{
public:
    explicit AccessibleList(QListView *view);
    ~AccessibleList() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QListView *view() const;
    //! The line \a line is the one the list's selection follows to while none is selected.
    bool selectedByFocus(const QModelIndex &line) const;

private:
    QModelIndex lineAt(int index) const;

    mutable QHash<QPersistentModelIndex, QAccessible::Id> m_lines;
};

//! One line of a list: its text, its place and its states. It belongs to the list's interface,
//! which made it and releases it.
class AccessibleListLine : public AccessibleViewItem
{
public:
    AccessibleListLine(const AccessibleList *list, const QModelIndex &line);

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    QModelIndex line() const { return m_line; }

private:
    const AccessibleList *m_list;
    QPersistentModelIndex m_line;
};
