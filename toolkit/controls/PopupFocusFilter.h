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
    A window of the toolkit (TForm) makes one; screen readers are told of such a window as a
    window with its open calendars (AccessibleForm).
*/
class PopupFocusFilter : public QObject
{
    Q_OBJECT

public:
    explicit PopupFocusFilter(QWidget *window);

    //! Whether \a window made a filter for itself: a window whose pop-ups stay part of it.
    static bool isOn(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    //! Whether \a event, a focus event of the native window, only moves the window system's
    //! focus to a pop-up of the window's own or back from it, the window staying the active
    //! one: such an event is kept from the window.
    bool isFocusMoveToOrFromOwnPopup(const QEvent *event) const;

    QWidget *m_window;
};
