// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

/*!
    A pop-up (the drop-down calendar) as part of the window it drops down from: Qt leaves pop-ups
    out of the application's tree, so a screen reader could not place it. It is a dialog named by
    the pop-up's accessible name.
*/
class AccessiblePopup : public QAccessibleWidget
{
public:
    explicit AccessiblePopup(QWidget *popup);

    QAccessibleInterface *parent() const override;
};

/*!
    A toolkit window: a frame named by its caption, with the calendars that its date fields have
    open among its children. Other pop-ups (a context menu, a combo box's list) are Qt's, which
    tells screen readers of them as windows of their own.
*/
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(QWidget *form);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QWidgetList openPopups() const;
};
