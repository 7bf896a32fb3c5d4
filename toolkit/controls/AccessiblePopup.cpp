// SPDX-License-Identifier: MIT
#include "AccessiblePopup.h"

#include <QWidget>

// Presents a pop-up to screen readers as a dialog whose accessible parent is the window of its
// owner widget.
AccessiblePopup::AccessiblePopup(QWidget *popup)
    : QAccessibleWidget(popup, QAccessible::Dialog)
{}

QAccessibleInterface *AccessiblePopup::parent() const
{
    if (QWidget *owner = widget()->parentWidget())
        return QAccessible::queryAccessibleInterface(owner->window());
    return QAccessibleWidget::parent();
}
