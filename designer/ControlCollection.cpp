// SPDX-License-Identifier: MIT
#include "ControlCollection.h"

#include "ControlClasses.h"
#include "ControlPlugin.h"
#include "LabelFitting.h"
#include "NewControlNames.h"

ControlCollection::ControlCollection(QObject *parent)
    : QObject(parent)
{
    auto *names = new NewControlNames(this);
    auto *fitting = new LabelFitting(this);
    for (const QMetaObject *control : ControlClasses)
        m_controls.append(new ControlPlugin(*control, *names, *fitting, this));
}

QList<QDesignerCustomWidgetInterface *> ControlCollection::customWidgets() const
{
    return m_controls;
}
