// SPDX-License-Identifier: MIT
#include "LabelFitting.h"

#include "TLabel.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>

LabelFitting::LabelFitting(QObject *parent)
    : QObject(parent)
{}

void LabelFitting::watch(QDesignerFormEditorInterface *core)
{
    QDesignerFormWindowManagerInterface *forms = core ? core->formWindowManager() : nullptr;
    if (!forms || m_cores.contains(core))
        return;
    m_cores.insert(core);
    connect(core, &QObject::destroyed, this, [this, core] { m_cores.remove(core); });
    connect(forms,
            &QDesignerFormWindowManagerInterface::formWindowAdded,
            this,
            &LabelFitting::watchForm);
    for (int i = 0; i < forms->formWindowCount(); ++i)
        watchForm(forms->formWindow(i));
}

void LabelFitting::watchForm(QDesignerFormWindowInterface *form)
{
    connect(form, &QDesignerFormWindowInterface::changed, this, [form] { fitLabels(form); });
}

void LabelFitting::fitLabels(QDesignerFormWindowInterface *form)
{
    if (QWidget *window = form->mainContainer()) {
        for (TLabel *label : window->findChildren<TLabel *>())
            label->fitToCaption();
    }
}
