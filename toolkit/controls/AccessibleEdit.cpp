// SPDX-License-Identifier: MIT
#include "AccessibleEdit.h"

#include <QComboBox>
#include <QLineEdit>

AccessibleEdit::AccessibleEdit(QWidget *widget)
    : QAccessibleWidget(widget, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit *AccessibleEdit::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

void *AccessibleEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleEdit::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return lineEdit()->displayText();
    // The field of a combo box has no label of its own: it is named as its combo box is, after
    // the combo box's label. Windows' screen readers hear the focus of a combo box on its field
    // (Qt's UI Automation bridge tells a control's focus as its focus child's), and would
    // otherwise hear "edit" and nothing of the label.
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
        if (auto *combo = qobject_cast<QComboBox *>(widget()->parentWidget()))
            return combo->accessibleName();
    return QAccessibleWidget::text(type);
}

QAccessible::State AccessibleEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !lineEdit()->isReadOnly();
    state.readOnly = lineEdit()->isReadOnly();
    state.selectableText = true;
    state.passwordEdit = lineEdit()->echoMode() != QLineEdit::Normal;
    return state;
}

void AccessibleEdit::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !lineEdit()->hasSelectedText())
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = *startOffset + lineEdit()->selectionLength();
}

int AccessibleEdit::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void AccessibleEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void AccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleEdit::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void AccessibleEdit::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

QString AccessibleEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return lineEdit()->displayText().mid(startOffset, endOffset - startOffset);
}

int AccessibleEdit::characterCount() const
{
    return int(lineEdit()->displayText().size());
}

// Measured from the caret, the one place QLineEdit tells, in the field's font.
QRect AccessibleEdit::characterRect(int offset) const
{
    const QString shown = lineEdit()->displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QRect caret = lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics = lineEdit()->fontMetrics();
    const int caretOffset = lineEdit()->cursorPosition();
    const int x
        = offset >= caretOffset
              ? caret.x() + metrics.horizontalAdvance(shown.mid(caretOffset, offset - caretOffset))
              : caret.x() - metrics.horizontalAdvance(shown.mid(offset, caretOffset - offset));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return local.translated(lineEdit()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleEdit::offsetAtPoint(const QPoint &point) const
{
    return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

void AccessibleEdit::scrollToSubstring(int startIndex, int endIndex)
{
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

// A text field has no attributes of its own: one run, the whole text.
QString AccessibleEdit::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleEdit::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void AccessibleEdit::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// Through the field's own editing, so that its validator, mask and undo see the change.
void AccessibleEdit::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (lineEdit()->isReadOnly())
        return;
    if (endOffset > startOffset)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
    else
        lineEdit()->setCursorPosition(startOffset);
    lineEdit()->insert(text);
}
