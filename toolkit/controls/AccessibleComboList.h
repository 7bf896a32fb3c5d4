// SPDX-License-Identifier: MIT
#pragma once

#include "AccessibleList.h"

#include <QPointer>

class QComboBox;
class QListView;

/*!
    The drop-down list of a toolkit combo box as a screen reader finds it: a list of the combo
    box's choices, one line a choice, and the combo box's first child, as in Qt's own combo box
    and as on Windows, where a combo box holds its list.

    It is named as its combo box is, by the combo box's label, as Windows names a combo box's list
    and its field; while it holds no line, its description says that it is empty, which screen
    readers say after it as the list opens (Orca says a list's size only when it has lines).

    Open or closed, the list stays in the tree: closed, it is not shown (off the screen), where
    Qt's own list says it is invisible, which Qt's UI Automation bridge leaves out of the tree.
    Screen readers on Linux hear the two alike (neither visible nor showing).
*/
class AccessibleComboList : public AccessibleList
{
public:
    AccessibleComboList(QListView *view, QComboBox *comboBox);

    QString text(QAccessible::Text type) const override;
    QAccessibleInterface *parent() const override;
    QAccessible::State state() const override;

    //! The combo box whose drop-down list \a view is; null for any other view.
    static QComboBox *comboBoxOf(QListView *view);

private:
    QPointer<QComboBox> m_comboBox;
};
