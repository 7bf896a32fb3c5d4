// SPDX-License-Identifier: MIT
#include "InProcessDesigner.h"

#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerIntegration>

InProcessDesigner::InProcessDesigner()
    : m_core(QDesignerComponents::createFormEditor(nullptr))
{
    // Owned by the core; a form window asks for it.
    new QDesignerIntegration(m_core.get(), m_core.get());
    QDesignerComponents::initializePlugins(m_core.get());
}

InProcessDesigner::~InProcessDesigner() = default;

std::unique_ptr<QDesignerFormWindowInterface> InProcessDesigner::open(const QString &contents) const
{
    std::unique_ptr<QDesignerFormWindowInterface> form(
        m_core->formWindowManager()->createFormWindow());
    if (!form || !form->setContents(contents))
        return {};
    m_core->formWindowManager()->setActiveFormWindow(form.get());
    // Polished as Designer's showing it polishes it: the form editor is not shown here, since a
    // form window needs Designer's main window to be shown in.
    form->mainContainer()->ensurePolished();
    return form;
}
