// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

//! A push button.
class TButton : public QPushButton
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "A push button")
    Q_CLASSINFO("DefaultSize", "75,25")
    Q_CLASSINFO("NewCaptionIsName", "true")

public:
    Q_INVOKABLE explicit TButton(QWidget *parent = nullptr);
};
