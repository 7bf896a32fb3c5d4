// SPDX-License-Identifier: MIT
#include "ControlCollection.h"

#include "ControlClasses.h"
#include "ControlPlugin.h"

// Wraps each class listed in ControlClasses in a ControlPlugin owned by this collection;
// customWidgets() hands out that list unchanged.
ControlCollection::ControlCollection(QObject *parent)
    : QObject(parent)
{
    for (const QMetaObject *control : ControlClasses)
        m_controls.append(new ControlPlugin(*control, this));
}

QList<QDesignerCustomWidgetInterface *> ControlCollection::customWidgets() const
{
    return m_controls;
}
