// SPDX-License-Identifier: MIT
#pragma once

#include "TStrings.h"

#include <QListWidget>

class TItemHeightDelegate;

//! A list of text lines the user can select one of.
class TListBox : public QListWidget
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "A list of text lines the user can select one of")
    Q_CLASSINFO("DefaultSize", "100,80")
    //! Height of each line in pixels; 0 uses the style's default.
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    Q_INVOKABLE explicit TListBox(QWidget *parent = nullptr);

    //! The list's lines.
    TStrings Items{*this};

    int ItemHeight() const;
    void setItemHeight(int height);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    TItemHeightDelegate *m_delegate = nullptr; // once an ItemHeight is set
};
