// SPDX-License-Identifier: MIT
#pragma once

#include <QFocusEvent>

class QLineEdit;

/*!
    How the toolkit's text fields (TEdit, the field of TComboBox) take and lose the focus, as Qt's
    QLineEdit does for a sighted user, in the order a screen reader needs.

    Qt's QLineEdit selects its whole text when the Tab key brings it the focus, and unselects it
    when it loses the focus, both while the focus is changing: before Qt has told screen readers
    which control now has it. A screen reader then reads the text of the field entered before its
    label, and says of the field left that its text was unselected. The toolkit's fields hand Qt a
    focus event that selects and unselects nothing (plainFocusEvent()), select their text once the
    focus change has been told (selectAfterFocus()), and unselect the field left without telling
    (unselectQuietly()): a screen reader reads a field's selection again when it comes back to it.
*/
namespace TextFieldFocus {

//! Whether Qt would select \a field's text on \a event: entered by Tab, Shift+Tab or a shortcut.
bool selectsOnEntry(const QLineEdit *field, const QFocusEvent *event);

//! Whether Qt unselects a field's text on \a event: the focus leaves for another control.
bool unselectsOnExit(const QFocusEvent *event);

//! \a event with a reason on which Qt's QLineEdit neither selects nor unselects.
QFocusEvent plainFocusEvent(const QFocusEvent *event);

//! Selects \a field's whole text once the events now queued are handled, if it still has the focus.
void selectAfterFocus(QLineEdit *field);

//! Unselects \a field's text without telling screen readers, and repaints it.
void unselectQuietly(QLineEdit *field);

/*!
    Selects \a field's whole text at once without telling screen readers. For the field of a combo
    box: the focus is the combo box's, and screen readers that hear of a selection in the field
    read its text again after the combo box's value, which is that text; they read the combo box
    with the focus that Qt tells of next.
*/
void selectQuietly(QLineEdit *field);

} // namespace TextFieldFocus
