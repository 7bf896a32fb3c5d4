// SPDX-License-Identifier: MIT
#include "AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>

AccessibleComboBox::AccessibleComboBox(QWidget *comboBox)
    : QAccessibleWidget(comboBox, QAccessible::ComboBox)
{}

QComboBox *AccessibleComboBox::comboBox() const
{
    return static_cast<QComboBox *>(widget());
}

void *AccessibleComboBox::interface_cast(QAccessible::InterfaceType type)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (type == QAccessible::AttributesInterface)
        return static_cast<QAccessibleAttributesInterface *>(this);
#endif
    return QAccessibleWidget::interface_cast(type);
}

// The name as for any control (its accessible name, else its label's text); the value is what
// the field shows.
QString AccessibleComboBox::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return comboBox()->isEditable() ? comboBox()->lineEdit()->text()
                                        : comboBox()->currentText();
    return QAccessibleWidget::text(type);
}

// The combo box holds the keyboard for its field, which never has the focus itself; the field is
// its focus child all the same, as in Qt's own combo box. Windows' screen readers hear the focus
// of a control on its focus child (Qt's UI Automation bridge).
QAccessibleInterface *AccessibleComboBox::focusChild() const
{
    if (QLineEdit *field = comboBox()->lineEdit())
        return QAccessible::queryAccessibleInterface(field);
    return QAccessibleWidget::focusChild();
}

// The drop-down list first, then the field.
int AccessibleComboBox::childCount() const
{
    return comboBox()->lineEdit() ? 2 : 1;
}

QAccessibleInterface *AccessibleComboBox::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == 1)
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !child->object())
        return -1;
    if (child->object() == comboBox()->view())
        return 0;
    if (QLineEdit *field = comboBox()->lineEdit(); field && child->object() == field)
        return 1;
    return -1;
}

QAccessibleInterface *AccessibleComboBox::childAt(int x, int y) const
{
    for (int index = 0; index < childCount(); ++index) {
        QAccessibleInterface *found = child(index);
        if (found && found->rect().contains(x, y))
            return found;
    }
    return nullptr;
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = comboBox()->isEditable();
    state.expandable = true;
    state.expanded = comboBox()->view() && comboBox()->view()->isVisible();
    return state;
}

QStringList AccessibleComboBox::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void AccessibleComboBox::doAction(const QString &actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return QAccessibleWidget::doAction(actionName);
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

int AccessibleComboBox::placeInList() const
{
    const int found = comboBox()->findText(text(QAccessible::Value), Qt::MatchExactly);
    return found < 0 ? 0 : found + 1;
}

int AccessibleComboBox::listLength() const
{
    return comboBox()->count();
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QList<QAccessible::Attribute> AccessibleComboBox::attributeKeys() const
{
    return {QAccessible::Attribute::Custom};
}

QVariant AccessibleComboBox::attributeValue(QAccessible::Attribute key) const
{
    if (key != QAccessible::Attribute::Custom)
        return {};
    const QHash<QString, QString> attributes{
        {QStringLiteral("posinset"), QString::number(placeInList())},
        {QStringLiteral("setsize"), QString::number(listLength())},
        {QStringLiteral("valuetext"), text(QAccessible::Value)},
    };
    return QVariant::fromValue(attributes);
}
#endif
