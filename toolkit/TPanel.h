// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

//! A container with a raised outer bevel.
class TPanel : public QFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPanel(QWidget *parent = nullptr);
};
