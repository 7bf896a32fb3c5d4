// SPDX-License-Identifier: MIT
#include "TButton.h"

// Hands the parent to QPushButton and adds no behaviour here.
TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{}
