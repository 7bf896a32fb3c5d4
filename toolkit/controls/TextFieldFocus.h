// SPDX-License-Identifier: MIT
#pragma once

#include <QFocusEvent>

#include <functional>

class QLineEdit;

/*!
    How the toolkit's text fields (TEdit, the field of TComboBox) take and lose the focus: as Qt's
    QLineEdit does, to the user, the program and the input method alike, and heard once by a
    screen reader.

    Qt's QLineEdit selects its whole text when the Tab key brings it the focus, and unselects it
    when it loses the focus, both while the focus is changing and before Qt has told screen
    readers which control now has it: a screen reader reads the text of the field entered before
    its label, and says of the field left that its text was unselected. Told after the focus, the
    selection is no better: a screen reader that gets to it once the user has moved on compares
    it with the field as it is by then, and says "unselected". So the toolkit's fields select and
    unselect their text as Qt does, emitting all that Qt's QLineEdit emits, but screen readers
    are not told of that change of the caret and the selection: a screen reader reads the
    selection with the field when Qt tells it of the focus, and reads it again when it comes back
    to the field.
*/
namespace TextFieldFocus {

//! Runs \a handle, the control's own handling of \a event, which selects \a field's text as Qt's
//! QLineEdit does when it is entered by Tab, Shift+Tab or a shortcut, without telling screen
//! readers of the selection.
void focusIn(QLineEdit *field,
             QFocusEvent *event,
             const std::function<void(QFocusEvent *)> &handle);

//! Runs \a handle, the control's own handling of \a event, with \a field's text unselected as
//! Qt's QLineEdit unselects it when the focus leaves for another control, without telling
//! screen readers of it.
void focusOut(QLineEdit *field,
              QFocusEvent *event,
              const std::function<void(QFocusEvent *)> &handle);

} // namespace TextFieldFocus
