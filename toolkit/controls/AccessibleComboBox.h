// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QtGlobal>

class QComboBox;

/*!
    A combo box as a screen reader finds it: named by its label, as every other control is, with
    its text as its value, and its drop-down list and its field as its children, in this order,
    as in Qt's own combo box.

    Qt's own combo box on Linux takes its text for its name as well as its value, so that a screen
    reader that says a control's label and then its name when they differ says the text twice
    ("Moyen de Paiement ComboBox1 combo box ComboBox1").

    Where Qt carries an object's attributes to screen readers (Qt 6.8 on), it tells its text
    ("valuetext"), the place of the text in the drop-down list ("posinset", from 1) and the
    list's length ("setsize"): with the text none of the list's choices, as with an empty list,
    the place is 0, none. Without them a screen reader takes the combo box for one of a set of its
    like in the window ("1 of 1"), and its name for its text when it does not find its field as a
    one-line text (Orca 48; Qt does not tell a field is one line).
*/
// clang-format off
class AccessibleComboBox : public QAccessibleWidget
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                         , public QAccessibleAttributesInterface
#endif
// clang-format on
{
public:
    explicit AccessibleComboBox(QWidget *comboBox);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QAccessibleInterface *focusChild() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // QAccessibleActionInterface: the drop-down list opened and closed, as Qt's own combo box.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    //! The place of the text among the list's choices, from 1; 0 when it is none of them.
    int placeInList() const;
    int listLength() const;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QList<QAccessible::Attribute> attributeKeys() const override;
    QVariant attributeValue(QAccessible::Attribute key) const override;
#endif

private:
    QComboBox *comboBox() const;
};
