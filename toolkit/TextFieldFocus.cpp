// SPDX-License-Identifier: MIT
#include "TextFieldFocus.h"

#include <QLineEdit>
#include <QMetaObject>

namespace TextFieldFocus {

bool selectsOnEntry(const QLineEdit *field, const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                            || reason == Qt::ShortcutFocusReason;
    // With an input mask Qt moves the caret to the first blank instead, which it tells as a move.
    return byKeyboard && field->inputMask().isEmpty() && !field->hasSelectedText();
}

bool unselectsOnExit(const QFocusEvent *event)
{
    // The same reasons as QLineEdit's: a window or a pop-up taking the focus leaves the
    // selection for when the focus comes back.
    return event->reason() != Qt::ActiveWindowFocusReason
           && event->reason() != Qt::PopupFocusReason;
}

QFocusEvent plainFocusEvent(const QFocusEvent *event)
{
    // Qt's own reason for a window coming back: QLineEdit leaves the selection alone on it,
    // entering and leaving alike.
    return QFocusEvent(event->type(), Qt::ActiveWindowFocusReason);
}

void selectAfterFocus(QLineEdit *field)
{
    // Qt tells screen readers of the new focus right after the focus events it sends.
    QMetaObject::invokeMethod(
        field,
        [field] {
            if (field->hasFocus() && !field->hasSelectedText())
                field->selectAll();
        },
        Qt::QueuedConnection);
}

namespace {

// QLineEdit tells screen readers of every change of its selection from the signal of the object
// that holds its text: the change is made with that object's signals blocked.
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

void unselectQuietly(QLineEdit *field)
{
    if (field->hasSelectedText())
        changeSelectionQuietly(field, &QLineEdit::deselect);
}

void selectQuietly(QLineEdit *field)
{
    changeSelectionQuietly(field, &QLineEdit::selectAll);
}

} // namespace TextFieldFocus
