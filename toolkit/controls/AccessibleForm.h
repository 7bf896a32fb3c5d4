// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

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
