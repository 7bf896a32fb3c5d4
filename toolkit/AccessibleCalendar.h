// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QDate>
#include <QHash>
#include <QPointer>

class QCalendarWidget;
class QTableView;

/*!
    The day grid of a drop-down calendar as a screen reader hears it. Qt's own grid gives each
    cell only its day number and numbers the columns 1 to 7. Here the grid is a panel whose one
    child is the day under the keyboard focus, named in full with its weekday, month and year;
    each move focuses another day, which screen readers speak. The grid is named by the month
    and year it shows.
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
    QCalendarWidget *calendar() const { return m_calendar; }
    QTableView *grid() const;

private:
    QPointer<QCalendarWidget> m_calendar;
    mutable QHash<QDate, QAccessible::Id> m_days;
};

//! One day of the calendar, named as the locale writes a date in full.
class AccessibleCalendarDay : public QAccessibleInterface
{
public:
    AccessibleCalendarDay(QTableView *grid, QDate date);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

private:
    QPointer<QTableView> m_grid;
    QDate m_date;
};
