// SPDX-License-Identifier: MIT
#include "TComboBox.h"

#include "Accessibility.h"
#include "TItemHeightDelegate.h"
#include "TextFieldFocus.h"

#include <QLineEdit>

#include <limits>

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_delegate(new TItemHeightDelegate(this))
{
    installToolkitAccessibility();
    setEditable(true);
    // Typed text stays in the field; the list holds only the choices the program gives it.
    setInsertPolicy(QComboBox::NoInsert);
    // Like a text field, it sets no limit on the text's length (QLineEdit stops at 32767).
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    setItemDelegate(m_delegate);
    connect(this, &QComboBox::editTextChanged, this, &TComboBox::Change);
}

int TComboBox::ItemHeight() const
{
    return m_delegate->itemHeight();
}

void TComboBox::setItemHeight(int height)
{
    m_delegate->setItemHeight(height);
}

// Its field takes and loses the focus with it, its text selected on a Tab as Qt selects it;
// screen readers hear the selection with the combo box's focus (TextFieldFocus::selectQuietly()).
void TComboBox::focusInEvent(QFocusEvent *event)
{
    if (!TextFieldFocus::selectsOnEntry(lineEdit(), event)) {
        QComboBox::focusInEvent(event);
        return;
    }
    QFocusEvent plain = TextFieldFocus::plainFocusEvent(event);
    QComboBox::focusInEvent(&plain);
    TextFieldFocus::selectQuietly(lineEdit());
}

void TComboBox::focusOutEvent(QFocusEvent *event)
{
    if (TextFieldFocus::unselectsOnExit(event))
        TextFieldFocus::unselectQuietly(lineEdit());
    QComboBox::focusOutEvent(event);
}
