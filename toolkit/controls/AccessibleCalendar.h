// SPDX-License-Identifier: MIT
#pragma once

#include "AccessibleViewItem.h"

#include <QAccessibleWidget>
#include <QDate>
#include <QHash>
#include <QPointer>

class QCalendarWidget;
class QTableView;

/*!
    The day grid of a drop-down calendar as a screen reader hears it. Qt's own grid gives each
    cell only its day number and numbers the columns 1 to 7. Here the grid is a panel whose child
    0 is the day under the keyboard focus, named in full with its weekday, month and year; each
    move focuses another day, which screen readers speak. The grid is named by the month and year
    it shows. Days and months are named in the calendar widget's own locale and calendar system
    (QCalendarWidget::locale() and calendar()), as the widget shows them.

    Qt's own events for the grid (the focus and the selection moving from cell to cell) name a
    cell by its place in a table with a header row and a header column; such an index answers for
    the day in that cell. A day's interface lives while it is the current day, the day current
    before it, or the one asked for last; the others are released.
*/
class AccessibleCalendarDays : public QAccessibleWidget
{
public:
    AccessibleCalendarDays(QTableView *grid, QCalendarWidget *calendar);
    ~AccessibleCalendarDays() override;

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;

    //! The day in the grid's current cell.
    QDate currentDay() const;
    //! The day in \a cell of the grid; null for the row of day names or the week numbers.
    QDate dayAt(const QModelIndex &cell) const;
    //! The cell of \a day; invalid when the page shown does not hold it.
    QModelIndex cellOf(QDate day) const;
    QCalendarWidget *calendar() const { return m_calendar; }
    QTableView *grid() const;

private:
    QAccessibleInterface *dayInterface(QDate day) const;
    QModelIndex cellAtIndex(int index) const;
    int indexOfCell(const QModelIndex &cell) const;
    QDate firstOfMonthShown() const;
    int placeOfFirstOfMonth() const;
    int firstDayRow() const;
    int firstDayColumn() const;
    int daysPerRow() const;
    int dayCount() const;

    QPointer<QCalendarWidget> m_calendar;
    mutable QHash<QDate, QAccessible::Id> m_days;
    mutable QDate m_current;
    mutable QDate m_previous;
};

//! One day of the calendar, named as the calendar widget's locale writes a date in full. It
//! belongs to the grid's interface, which made it and releases it.
class AccessibleCalendarDay : public AccessibleViewItem
{
public:
    AccessibleCalendarDay(const AccessibleCalendarDays *days, QDate date);

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

    QDate date() const { return m_date; }

private:
    const AccessibleCalendarDays *days() const;

    const AccessibleCalendarDays *m_days;
    QDate m_date;
};
