// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

//! A container with a raised outer bevel.
class TPanel : public QFrame
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "A container with a raised outer bevel")
    Q_CLASSINFO("DefaultSize", "185,50")
    Q_CLASSINFO("AcceptsControls", "true")

public:
    Q_INVOKABLE explicit TPanel(QWidget *parent = nullptr);
};
