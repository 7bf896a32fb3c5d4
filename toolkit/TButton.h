// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

//! A push button.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TButton(QWidget *parent = nullptr);
};
