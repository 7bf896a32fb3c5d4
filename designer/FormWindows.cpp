// SPDX-License-Identifier: MIT
#include "FormWindows.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>

// Relays the forms of each watched core as formOpened(), remembering the cores already followed.
FormWindows::FormWindows(QObject *parent)
    : QObject(parent)
{}

void FormWindows::watch(QDesignerFormEditorInterface *core)
{
    QDesignerFormWindowManagerInterface *forms = core ? core->formWindowManager() : nullptr;
    // Each plugin passes its core here; without this check a form would be reported once per
    // plugin.
    if (!forms || m_cores.contains(core))
        return;
    m_cores.insert(core);
    // A later core could reuse the address and would otherwise be skipped.
    connect(core, &QObject::destroyed, this, [this, core] { m_cores.remove(core); });
    connect(forms,
            &QDesignerFormWindowManagerInterface::formWindowAdded,
            this,
            &FormWindows::formOpened);
    for (int i = 0; i < forms->formWindowCount(); ++i)
        emit formOpened(forms->formWindow(i));
}
