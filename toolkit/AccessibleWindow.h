// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

/*!
    A pop-up (the drop-down calendar) as part of the window it drops down from: Qt leaves pop-ups
    out of the application's tree, so a screen reader could not place it.
*/
class AccessiblePopup : public QAccessibleWidget
{
public:
    AccessiblePopup(QWidget *popup, const QString &name);

    QAccessibleInterface *parent() const override;
};

/*!
    A toolkit window: a frame named by its caption, with the pop-ups open over it among its
    children.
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
