// SPDX-License-Identifier: MIT
#include "TForm.h"

#include "Accessibility.h"
#include "PopupFocusFilter.h"
#include "TFormLoader.h"

#include <QCloseEvent>

// Raises a window's signals: Create only after its description has loaded, Closed only after an
// accepted close.
bool RequireDerivedFormResource = false;

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
    installToolkitAccessibility();
    new PopupFocusFilter(this);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // Runs first, because the event's accepted state is read right after it.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit Closed();
}

void TForm::initializeFromDescription()
{
    if (TFormLoader::load(*this))
        emit Create();
}
