// SPDX-License-Identifier: MIT
#include "ControlCollection.h"

#include "ControlClasses.h"
#include "ControlPlugin.h"
#include "FormWindows.h"
#include "LabelFitting.h"
#include "NewControlNames.h"

#include <QDesignerFormWindowInterface>

// Makes one plugin for each class in ControlClasses, all sharing one form watcher and one namer.
// Each form the watcher reports goes to both the namer and the label fitter.
ControlCollection::ControlCollection(QObject *parent)
    : QObject(parent)
{
    auto *forms = new FormWindows(this);
    auto *names = new NewControlNames(this);
    auto *fitting = new LabelFitting(this);
    // Connected before any plugin exists, because a plugin's initialize() can report forms at
    // once.
    connect(forms, &FormWindows::formOpened, names, &NewControlNames::watchForm);
    connect(forms, &FormWindows::formOpened, fitting, &LabelFitting::watchForm);
    for (const QMetaObject *control : ControlClasses)
        m_controls.append(new ControlPlugin(*control, *names, *forms, this));
}

QList<QDesignerCustomWidgetInterface *> ControlCollection::customWidgets() const
{
    return m_controls;
}
