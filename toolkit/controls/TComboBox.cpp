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

// Entered and left by the keyboard, the text is selected and unselected as Qt does it, heard
// with the focus (TextFieldFocus).
void TComboBox::focusInEvent(QFocusEvent *event)
{
    TextFieldFocus::focusIn(
        lineEdit(), event, [this](QFocusEvent *e) { QComboBox::focusInEvent(e); });
}

void TComboBox::focusOutEvent(QFocusEvent *event)
{
    TextFieldFocus::focusOut(
        lineEdit(), event, [this](QFocusEvent *e) { QComboBox::focusOutEvent(e); });
}
