// SPDX-License-Identifier: MIT
#include "TComboBox.h"

#include "Accessibility.h"
#include "TItemHeightDelegate.h"
#include "TextFieldFocus.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>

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
    // After Qt's own filter of the list's keys, so before it.
    view()->installEventFilter(this);
}

int TComboBox::ItemHeight() const
{
    return m_delegate->itemHeight();
}

void TComboBox::setItemHeight(int height)
{
    m_delegate->setItemHeight(height);
}

// Qt's combo box opens no list that has no line: the keys that open it (Alt+Down, F4) and the
// arrow would do nothing, and a screen reader would say nothing. The toolkit's opens it all the
// same, empty, as a combo box does on Windows.
void TComboBox::showPopup()
{
    QComboBox::showPopup();
    if (count() == 0 && !view()->isVisible())
        showEmptyList();
}

/*
    The list lives in a pop-up window of Qt's own (view()->window()), which Qt places and shows
    in QComboBox::showPopup(), and hides in hidePopup(), on Escape, F4, Alt+Down or a click outside
    it, as for a list with lines. Empty, it is shown here one line high, below the field as Qt
    places an editable combo box's list, or above it where the screen ends. Should Qt open an
    empty list itself one day, this is not reached; tst_controls (qtOpensNoEmptyList) says
    when Qt stops leaving it closed.
*/
void TComboBox::showEmptyList()
{
    QWidget *list = view()->window();
    if (list == window())
        return; // no pop-up of its own: nowhere to show the list
    QMargins frame = list->contentsMargins() + view()->contentsMargins();
    if (QLayout *layout = list->layout())
        frame += layout->contentsMargins();
    const int line = ItemHeight() > 0 ? ItemHeight() : view()->fontMetrics().height();
    QRect placed(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)),
                 QSize(width(), line + frame.top() + frame.bottom()));
    if (const QScreen *shown = screen();
        shown && placed.bottom() > shown->availableGeometry().bottom())
        placed.moveBottom(mapToGlobal(QPoint(0, -1)).y());
    list->setGeometry(placed);
    list->show();
    list->raise();
    view()->setFocus();
}

// An empty list is closed by the keys that close a list (F4, Alt+Down) and by Enter as by Escape,
// changing nothing: Qt 6.8 closes a list on F4 and Alt+Down by choosing its current line, as on
// Enter, and with no line to choose it would take "none" for the choice and empty the field.
bool TComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::ShortcutOverride && count() == 0) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
        if (key->key() == Qt::Key_F4 || altDown || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter) {
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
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
