// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractItemView>
#include <QAccessibleInterface>
#include <QPointer>

/*!
    A part of an item view that is no widget of its own (a line of a list, a day of the calendar)
    as a screen reader finds it: a leaf, child of the view's interface, which makes it and
    releases it, and shown in the view's window. What the part is, its text, place and states,
    the kind of part says.
*/
class AccessibleViewItem : public QAccessibleInterface
{
public:
    explicit AccessibleViewItem(QAbstractItemView *view);

    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *child) const override;
    void setText(QAccessible::Text type, const QString &text) override;

protected:
    //! The view; null once it is gone.
    QAbstractItemView *view() const { return m_view; }
    //! \a cell's place on the screen, as the view shows it.
    QRect screenRect(const QModelIndex &cell) const;

private:
    QPointer<QAbstractItemView> m_view;
};
