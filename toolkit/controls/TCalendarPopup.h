// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;

/*!
    The calendar that drops down from a date field. A double-click on a day, Enter or Space
    chooses the day and closes it; Escape or a click outside closes it with nothing chosen.
*/
class TCalendarPopup : public QFrame
{
    Q_OBJECT

public:
    explicit TCalendarPopup(QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }

    //! Shows the calendar on \a date, below \a field or above it where there is no room below.
    void popup(QWidget *field, QDate date);

signals:
    //! A day was chosen; told while the calendar is still open, which closes right after.
    void dateChosen(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void choose(QDate date);
    void nameNavigationBar();

    bool m_cancellingTypedDate = false;

    QCalendarWidget *m_calendar;
};
