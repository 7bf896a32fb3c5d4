// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

/*!
    Keeps a window's own pop-ups (a date field's calendar, a combo box's list, a context menu)
    from telling screen readers that the window was activated. A pop-up takes the window system's
    focus from its window while it is open and gives it back when it closes; the window stays the
    active one throughout, but Qt tells screen readers of the window's activation at both moves.
    A screen reader that hears of it after the pop-up's own focus, as a busy one does, announces
    the window again in the middle of the calendar.

    Made by a window for itself: it follows the native window that the widget has while shown.
*/
class PopupFocusFilter : public QObject
{
public:
    explicit PopupFocusFilter(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowStaysActive(const QEvent *event) const;

    QWidget *m_window;
};
