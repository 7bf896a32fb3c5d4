// SPDX-License-Identifier: MIT
#include "PopupFocusFilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

PopupFocusFilter::PopupFocusFilter(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_window->installEventFilter(this);
}

bool PopupFocusFilter::isOn(const QWidget *window)
{
    return window && window->findChild<PopupFocusFilter *>(QString(), Qt::FindDirectChildrenOnly);
}

bool PopupFocusFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // The native window exists once the widget is shown; it may be made anew (a new parent).
        if (event->type() == QEvent::Show && m_window->isWindow()) {
            if (QWindow *native = m_window->windowHandle())
                native->installEventFilter(this);
        }
        return false;
    }
    // The native window's focus events tell screen readers of its activation and nothing else,
    // but for Tab and Backtab, which move the focus into its widgets.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        return isFocusMoveToOrFromOwnPopup(event);
    return false;
}

bool PopupFocusFilter::isFocusMoveToOrFromOwnPopup(const QEvent *event) const
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        return false;
    // Qt changes the active window after it has told its windows of the focus: a window that is
    // active when it is told is either keeping the focus (a pop-up of its own has it, or gives it
    // back) or losing it to another window.
    if (QApplication::activeWindow() != m_window)
        return false;
    return event->type() == QEvent::FocusIn || QApplication::activePopupWidget() != nullptr;
}
