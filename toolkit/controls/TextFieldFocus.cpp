// SPDX-License-Identifier: MIT
#include "TextFieldFocus.h"

#include <QLineEdit>

namespace TextFieldFocus {

namespace {

// QLineEdit tells screen readers of every change of its selection from the signal of the object
// that holds its text: the change is made with that object's signals blocked, and the field
// repainted and its own signal sent by hand.
void changeSelectionQuietly(QLineEdit *field, void (QLineEdit::*change)())
{
    QObject *text = nullptr;
    for (QObject *child : field->children()) {
        if (child->inherits("QWidgetLineControl"))
            text = child;
    }
    const bool wasBlocked = text && text->blockSignals(true);
    (field->*change)();
    if (text)
        text->blockSignals(wasBlocked);
    field->update();
    emit field->selectionChanged();
}

} // namespace

void focusIn(QLineEdit *field, QFocusEvent *event, const std::function<void(QFocusEvent *)> &handle)
{
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                            || reason == Qt::ShortcutFocusReason;
    // With an input mask Qt moves the caret to the first blank instead, and selects nothing.
    if (!byKeyboard || !field->inputMask().isEmpty() || field->hasSelectedText()) {
        handle(event);
        return;
    }
    changeSelectionQuietly(field, &QLineEdit::selectAll);
    // A window coming back: the one reason on which QLineEdit takes the focus as it is.
    QFocusEvent plain(event->type(), Qt::ActiveWindowFocusReason);
    handle(&plain);
}

void focusOut(QLineEdit *field,
              QFocusEvent *event,
              const std::function<void(QFocusEvent *)> &handle)
{
    // The reasons on which QLineEdit unselects: a window or a pop-up taking the focus leaves the
    // selection for when the focus comes back.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
        && field->hasSelectedText())
        changeSelectionQuietly(field, &QLineEdit::deselect);
    handle(event);
}

} // namespace TextFieldFocus
