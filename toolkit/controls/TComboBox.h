// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>

class TItemHeightDelegate;

//! An editable text field with a drop-down list of choices.
class TComboBox : public QComboBox
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "An editable text field with a drop-down list of choices")
    Q_CLASSINFO("DefaultSize", "100,21")
    //! Height of each line of the drop-down list in pixels; 0 uses the style's default.
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    Q_INVOKABLE explicit TComboBox(QWidget *parent = nullptr);

    int ItemHeight() const;
    void setItemHeight(int height);

    //! Opens the drop-down list, empty when the combo box has no choices.
    void showPopup() override;

signals:
    //! The text has changed: typed, or chosen from the list.
    void Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showEmptyList();

    TItemHeightDelegate *m_delegate;
};
