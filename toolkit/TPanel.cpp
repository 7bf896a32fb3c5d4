// SPDX-License-Identifier: MIT
#include "TPanel.h"

// Draws the bevel with QFrame's own panel style, one pixel wide.
TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}
