// SPDX-License-Identifier: MIT
#include "TEdit.h"

#include "Accessibility.h"
#include "TextFieldFocus.h"

#include <limits>

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    installToolkitAccessibility();
    setMaxLength(0);
    connect(this, &QLineEdit::textChanged, this, &TEdit::Change);
    connect(this, &QLineEdit::textEdited, this, &TEdit::applyCharCase);
}

// QLineEdit's own default stops at 32767 characters; no limit means none.
int TEdit::MaxLength() const
{
    return maxLength() == std::numeric_limits<int>::max() ? 0 : maxLength();
}

void TEdit::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length > 0 ? length : std::numeric_limits<int>::max());
}

void TEdit::setCharCase(TEditCharCase charCase)
{
    m_charCase = charCase;
    applyCharCase();
}

void TEdit::applyCharCase()
{
    if (m_charCase == ecNormal)
        return;
    const QString current = text();
    const QString cased = m_charCase == ecUppercase ? current.toUpper() : current.toLower();
    if (cased == current)
        return;
    const int cursor = cursorPosition();
    setText(cased);
    setCursorPosition(qMin(cursor, int(cased.size())));
}

// Entered and left by the keyboard, the text is selected and unselected as Qt does it, heard
// with the focus (TextFieldFocus).
void TEdit::focusInEvent(QFocusEvent *event)
{
    TextFieldFocus::focusIn(this, event, [this](QFocusEvent *e) { QLineEdit::focusInEvent(e); });
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    TextFieldFocus::focusOut(this, event, [this](QFocusEvent *e) { QLineEdit::focusOutEvent(e); });
}
