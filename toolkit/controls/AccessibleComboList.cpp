// SPDX-License-Identifier: MIT
#include "AccessibleComboList.h"

#include "TComboBox.h"

#include <QListView>

AccessibleComboList::AccessibleComboList(QListView *view, QComboBox *comboBox)
    : AccessibleList(view)
    , m_comboBox(comboBox)
{}

// The list lives in a pop-up window of the combo box's own, which is no control of the window:
// its parent for screen readers is the combo box.
QAccessibleInterface *AccessibleComboList::parent() const
{
    return m_comboBox ? QAccessible::queryAccessibleInterface(m_comboBox.data()) : nullptr;
}

QString AccessibleComboList::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name && m_comboBox)
        return parent()->text(QAccessible::Name);
    if (type == QAccessible::Description && childCount() == 0)
        return TComboBox::tr("Empty");
    return AccessibleList::text(type);
}

QAccessible::State AccessibleComboList::state() const
{
    QAccessible::State state = AccessibleList::state();
    if (state.invisible && m_comboBox && m_comboBox->isVisible()) {
        state.invisible = false;
        state.offscreen = true;
    }
    return state;
}

// The pop-up window that holds a combo box's list is a widget inside the combo box.
QComboBox *AccessibleComboList::comboBoxOf(QListView *view)
{
    for (QWidget *above = view->parentWidget(); above; above = above->parentWidget()) {
        if (auto *comboBox = qobject_cast<TComboBox *>(above))
            return comboBox->view() == view ? comboBox : nullptr;
    }
    return nullptr;
}
