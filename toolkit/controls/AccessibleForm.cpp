// SPDX-License-Identifier: MIT
#include "AccessibleForm.h"

#include "TCalendarPopup.h"

// Appends the calendars dropped down from a window's date fields to the children Qt already counts
// for it. The open ones are gathered afresh on each call, so a calendar's index holds only until
// one opens or closes.
AccessibleForm::AccessibleForm(QWidget *form)
    : QAccessibleWidget(form, QAccessible::Window)
{}

QWidgetList AccessibleForm::openPopups() const
{
    QWidgetList popups;
    // The search also goes down into windows nested under this one, whose calendars the window()
    // test leaves out.
    for (TCalendarPopup *popup : widget()->findChildren<TCalendarPopup *>()) {
        // A pop-up's parent is the field it drops down from; that field is in this window.
        if (popup->isVisible() && popup->parentWidget()
            && popup->parentWidget()->window() == widget())
            popups.append(popup);
    }
    return popups;
}

int AccessibleForm::childCount() const
{
    return QAccessibleWidget::childCount() + int(openPopups().size());
}

QAccessibleInterface *AccessibleForm::child(int index) const
{
    const int own = QAccessibleWidget::childCount();
    if (index < own)
        return QAccessibleWidget::child(index);
    const QWidgetList popups = openPopups();
    // With 5 children of Qt's own and one calendar open, index 5 gives popups.at(0) and index 6
    // gives null.
    return index - own < popups.size()
               ? QAccessible::queryAccessibleInterface(popups.at(index - own))
               : nullptr;
}

int AccessibleForm::indexOfChild(const QAccessibleInterface *child) const
{
    const int index = QAccessibleWidget::indexOfChild(child);
    if (index >= 0 || !child)
        return index;
    const int popup = int(openPopups().indexOf(qobject_cast<QWidget *>(child->object())));
    return popup < 0 ? -1 : QAccessibleWidget::childCount() + popup;
}
