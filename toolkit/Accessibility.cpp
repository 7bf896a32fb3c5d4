// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Qt asks the factories with each class name of an object's class chain, most derived first,
// so a toolkit class answers before Qt's answer for its Qt base (QWidget, QFrame) is looked up.
QAccessibleInterface *toolkitAccessibleInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // A window of the toolkit is what screen readers call a frame; QAccessibleWidget names a
    // window by its caption and marks it active while it is the active window.
    if (className == "TForm"_L1)
        return new QAccessibleWidget(widget, QAccessible::Window);
    // A panel groups controls inside a window; as a QFrame it would be taken for a window.
    if (className == "TPanel"_L1)
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

} // namespace

void installToolkitAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(toolkitAccessibleInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
