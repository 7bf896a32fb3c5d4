// SPDX-License-Identifier: MIT
#include "TextFieldFocus.h"

#include <QAccessible>
#include <QLineEdit>

namespace TextFieldFocus {

namespace {

/*
    What the toolkit leans on of Qt's accessibility, in this one place. Qt hands every event it
    tells screen readers to the handler installed with QAccessible::installUpdateHandler() when
    there is one, instead of to the platform's bridge to them; with none installed,
    QAccessible::updateAccessibility() gives it to the bridge. And QLineEdit tells of its caret
    and its selection while it changes them. So while a field's selection changes as it takes or
    loses the focus, a handler of the toolkit's own lets every other event through and keeps
    back the field's caret and selection events alone; the field itself does and emits all that
    Qt's QLineEdit does.

    Should Qt stop telling of a line edit's selection at once, the selection would be heard
    before the field's focus: tests/program/tst_accessibility.cpp (textFieldsTellTheirFocusFirst)
    fails, and so does the Orca test, which hears what reaches the bridge.
*/
const QObject *quietField = nullptr;
QAccessible::UpdateHandler handlerBefore = nullptr;

void tellAllButQuietFieldsSelection(QAccessibleEvent *event)
{
    const QAccessible::Event type = event->type();
    if (event->object() == quietField
        && (type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved))
        return;
    if (handlerBefore) {
        handlerBefore(event);
        return;
    }
    // Qt hands a handler a table model's change once it has brought the table's interface up to
    // date with it; told again, the table would move its cells twice. The platforms' bridges do
    // nothing with it.
    if (type == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&tellAllButQuietFieldsSelection);
}

// While it lives, \a field's caret and selection changes are not told to screen readers.
class QuietSelection
{
public:
    explicit QuietSelection(const QLineEdit *field)
        : m_fieldBefore(quietField)
    {
        // With no screen reader, Qt tells no one, and there is nothing to keep back.
        if (!QAccessible::isActive())
            return;
        if (!quietField)
            handlerBefore = QAccessible::installUpdateHandler(&tellAllButQuietFieldsSelection);
        quietField = field;
        m_installed = true;
    }
    ~QuietSelection()
    {
        if (!m_installed)
            return;
        quietField = m_fieldBefore;
        if (!quietField)
            QAccessible::installUpdateHandler(handlerBefore);
    }
    QuietSelection(const QuietSelection &) = delete;
    QuietSelection &operator=(const QuietSelection &) = delete;

private:
    const QObject *m_fieldBefore;
    bool m_installed = false;
};

} // namespace

void focusIn(QLineEdit *field, QFocusEvent *event, const std::function<void(QFocusEvent *)> &handle)
{
    // QLineEdit selects the text (or, with an input mask, moves the caret to its first blank) as
    // it takes the focus by the keyboard; its focus is told once that is done.
    const QuietSelection quiet(field);
    handle(event);
}

void focusOut(QLineEdit *field,
              QFocusEvent *event,
              const std::function<void(QFocusEvent *)> &handle)
{
    // The reasons on which QLineEdit unselects: a window or a pop-up taking the focus leaves the
    // selection for when the focus comes back. Unselected here, before the control's own
    // handling, which then finds nothing to unselect; that handling, which tells of the end of
    // the editing to whatever listens, runs with nothing kept from screen readers.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
        && field->hasSelectedText()) {
        const QuietSelection quiet(field);
        field->deselect();
    }
    handle(event);
}

} // namespace TextFieldFocus
