// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include "AccessibleCalendar.h"
#include "AccessibleComboBox.h"
#include "AccessibleComboList.h"
#include "AccessibleEdit.h"
#include "AccessibleForm.h"
#include "AccessibleList.h"
#include "AccessiblePopup.h"
#include "PopupFocusFilter.h"
#include "TCalendarPopup.h"
#include "TComboBox.h"
#include "TListBox.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QListView>
#include <QMetaObject>
#include <QTableView>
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
    // A window of the toolkit (a TForm, which keeps its pop-ups with a filter of its own) is
    // what screen readers call a frame; it is named by its caption and active while it is the
    // active window.
    if (PopupFocusFilter::isOn(widget))
        return new AccessibleForm(widget);
    // A panel groups controls inside a window; as a QFrame it would be taken for a window.
    if (className == "TPanel"_L1)
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (className == "TEdit"_L1)
        return new AccessibleEdit(widget);
    if (className == "TListBox"_L1)
        return new AccessibleList(static_cast<TListBox *>(widget));
    if (className == "TComboBox"_L1)
        return new AccessibleComboBox(widget);
    // The drop-down list of a toolkit combo box, a list view of Qt's making.
    if (auto *view = qobject_cast<QListView *>(widget)) {
        if (QComboBox *comboBox = AccessibleComboList::comboBoxOf(view))
            return new AccessibleComboList(view, comboBox);
    }
    // The field of a toolkit combo box, a QLineEdit of Qt's making.
    if (className == "QLineEdit"_L1 && widget->parentWidget()
        && qobject_cast<TComboBox *>(widget->parentWidget()))
        return new AccessibleEdit(widget);
    if (className == "TCalendarPopup"_L1)
        return new AccessiblePopup(widget);
    // The day grid of the drop-down calendar (QCalendarWidget's inner table view).
    if (className == "QTableView"_L1) {
        auto *grid = qobject_cast<QTableView *>(widget);
        auto *calendar = qobject_cast<QCalendarWidget *>(widget->parentWidget());
        if (grid && calendar && qobject_cast<TCalendarPopup *>(calendar->window()))
            return new AccessibleCalendarDays(grid, calendar);
    }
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

void announceFocusedItemLater(QWidget *view, std::function<int()> item)
{
    QMetaObject::invokeMethod(
        view,
        [view, item = std::move(item)] {
            if (!QAccessible::isActive() || !view->hasFocus())
                return;
            const int child = item();
            if (child < 0)
                return;
            QAccessibleEvent event(view, QAccessible::Focus);
            event.setChild(child);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}
