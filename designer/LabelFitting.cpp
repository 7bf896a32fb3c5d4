// SPDX-License-Identifier: MIT
#include "LabelFitting.h"

#include "TLabel.h"

#include <QDesignerFormWindowInterface>

// Refits a form's labels each time Designer reports a change to it.
LabelFitting::LabelFitting(QObject *parent)
    : QObject(parent)
{}

void LabelFitting::watchForm(QDesignerFormWindowInterface *form)
{
    connect(form, &QDesignerFormWindowInterface::changed, this, [form] { fitLabels(form); });
}

void LabelFitting::fitLabels(QDesignerFormWindowInterface *form)
{
    // A form still being opened has no main container, so its labels wait for a later change.
    if (QWidget *window = form->mainContainer()) {
        for (TLabel *label : window->findChildren<TLabel *>())
            label->fitToCaption();
    }
}
