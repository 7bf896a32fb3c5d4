// SPDX-License-Identifier: MIT
#include "TPanel.h"

#include "Accessibility.h"

// Turns a plain QFrame into a container with a raised bevel one pixel wide.
TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
{
    installToolkitAccessibility();
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}
