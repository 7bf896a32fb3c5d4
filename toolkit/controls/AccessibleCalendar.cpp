// SPDX-License-Identifier: MIT
#include "AccessibleCalendar.h"

#include <QCalendar>
#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>
#include <QWindow>

AccessibleCalendarDays::AccessibleCalendarDays(QTableView *grid, QCalendarWidget *calendar)
    : QAccessibleWidget(grid, QAccessible::Pane)
    , m_calendar(calendar)
{}

AccessibleCalendarDays::~AccessibleCalendarDays()
{
    for (const QAccessible::Id id : std::as_const(m_days))
        QAccessible::deleteAccessibleInterface(id);
}

// As the calendar's navigation bar shows the page: the month's own name (not the form a date
// uses, which some languages inflect) and the year, in the widget's locale and calendar system.
QString AccessibleCalendarDays::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name && m_calendar) {
        QLocale locale = m_calendar->locale();
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        const QString month = m_calendar->calendar().standaloneMonthName(
            locale, m_calendar->monthShown(), m_calendar->yearShown());
        return month + u' ' + locale.toString(m_calendar->yearShown());
    }
    return QAccessibleWidget::text(type);
}

QTableView *AccessibleCalendarDays::grid() const
{
    return static_cast<QTableView *>(widget());
}

// The grid's model has a row of day names above the days when they are shown, and a column of
// week numbers left of them when those are shown.
int AccessibleCalendarDays::firstDayRow() const
{
    return m_calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
}

int AccessibleCalendarDays::firstDayColumn() const
{
    return m_calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
}

int AccessibleCalendarDays::daysPerRow() const
{
    return grid()->model()->columnCount() - firstDayColumn();
}

int AccessibleCalendarDays::dayCount() const
{
    return (grid()->model()->rowCount() - firstDayRow()) * daysPerRow();
}

// The 1st of the month shown, in the widget's calendar system.
QDate AccessibleCalendarDays::firstOfMonthShown() const
{
    return m_calendar->calendar().dateFromParts(
        m_calendar->yearShown(), m_calendar->monthShown(), 1);
}

// The grid shows the days one after the other, a week to a row, from the first day of the week
// on or before the 1st of the month shown (how many days of the month before it shows is the
// widget's choice, by its first day of the week). So the place of the 1st, counted in reading
// order from the first day cell, is read from the grid itself: the first cell showing day 1; -1
// when none does. The days before it, a week at most, cannot show a 1.
int AccessibleCalendarDays::placeOfFirstOfMonth() const
{
    const QAbstractItemModel *model = grid()->model();
    const int perRow = daysPerRow();
    if (perRow <= 0)
        return -1;
    for (int place = 0; place < dayCount(); ++place) {
        const QModelIndex cell
            = model->index(firstDayRow() + place / perRow, firstDayColumn() + place % perRow);
        if (cell.data(Qt::DisplayRole).toInt() == 1)
            return place;
    }
    return -1;
}

QDate AccessibleCalendarDays::dayAt(const QModelIndex &cell) const
{
    if (!m_calendar || !cell.isValid() || cell.model() != grid()->model()
        || cell.row() < firstDayRow() || cell.column() < firstDayColumn())
        return {};
    const int first = placeOfFirstOfMonth();
    if (first < 0)
        return {};
    const int place
        = (cell.row() - firstDayRow()) * daysPerRow() + cell.column() - firstDayColumn();
    return firstOfMonthShown().addDays(place - first);
}

QModelIndex AccessibleCalendarDays::cellOf(QDate day) const
{
    if (!m_calendar || !grid()->model())
        return {};
    const int first = placeOfFirstOfMonth();
    const QDate firstOfMonth = firstOfMonthShown();
    if (first < 0 || !firstOfMonth.isValid() || !day.isValid())
        return {};
    const qint64 place = first + firstOfMonth.daysTo(day);
    if (place < 0 || place >= dayCount())
        return {};
    return grid()->model()->index(firstDayRow() + int(place / daysPerRow()),
                                  firstDayColumn() + int(place % daysPerRow()));
}

QDate AccessibleCalendarDays::currentDay() const
{
    return dayAt(grid()->currentIndex());
}

// QTableView tells of a cell by its place in a table that has a header row above the model's
// rows and a header column left of its columns, counted row by row from 0.
QModelIndex AccessibleCalendarDays::cellAtIndex(int index) const
{
    const QAbstractItemModel *model = grid()->model();
    if (!model || index < 0)
        return {};
    const int columns = model->columnCount() + 1;
    return model->index(index / columns - 1, index % columns - 1);
}

int AccessibleCalendarDays::indexOfCell(const QModelIndex &cell) const
{
    return (cell.row() + 1) * (grid()->model()->columnCount() + 1) + cell.column() + 1;
}

int AccessibleCalendarDays::childCount() const
{
    return currentDay().isValid() ? 1 : 0;
}

QAccessibleInterface *AccessibleCalendarDays::child(int index) const
{
    const QDate day = index == 0 ? currentDay() : dayAt(cellAtIndex(index));
    return day.isValid() ? dayInterface(day) : nullptr;
}

QAccessibleInterface *AccessibleCalendarDays::dayInterface(QDate day) const
{
    // Kept: the day asked for, the current day, and the day that was current before it, which a
    // screen reader still holds as its focus while it hears of the move. The others are
    // released: a screen reader that still holds one finds it gone.
    const QDate current = currentDay();
    if (current != m_current) {
        m_previous = m_current;
        m_current = current;
    }
    for (auto it = m_days.begin(); it != m_days.end();) {
        if (it.key() != day && it.key() != current && it.key() != m_previous) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_days.erase(it);
        } else {
            ++it;
        }
    }
    auto found = m_days.constFind(day);
    if (found == m_days.cend()) {
        QAccessibleInterface *created = new AccessibleCalendarDay(this, day);
        found = m_days.insert(day, QAccessible::registerAccessibleInterface(created));
    }
    return QAccessible::accessibleInterface(*found);
}

// The grid's other widgets (its viewport, its headers and scroll bars) name it as their parent
// too, but are not among its children. A child of the grid is one of the days it made: found by
// the interface itself, whose day is then known without asking the interface.
int AccessibleCalendarDays::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    QDate day;
    for (auto it = m_days.cbegin(); it != m_days.cend() && !day.isValid(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            day = it.key();
    }
    if (!day.isValid())
        return -1;
    if (day == currentDay())
        return 0;
    const QModelIndex cell = cellOf(day);
    return cell.isValid() ? indexOfCell(cell) : -1;
}

QAccessibleInterface *AccessibleCalendarDays::focusChild() const
{
    return grid()->hasFocus() ? child(0) : nullptr;
}

AccessibleCalendarDay::AccessibleCalendarDay(const AccessibleCalendarDays *days, QDate date)
    : AccessibleViewItem(days->grid())
    , m_days(days)
    , m_date(date)
{}

bool AccessibleCalendarDay::isValid() const
{
    return view() != nullptr;
}

// The grid's interface releases its days before it goes, which it does with the grid.
const AccessibleCalendarDays *AccessibleCalendarDay::days() const
{
    return view() ? m_days : nullptr;
}

QString AccessibleCalendarDay::text(QAccessible::Text type) const
{
    const AccessibleCalendarDays *grid = days();
    if (type == QAccessible::Name && grid && grid->calendar())
        return grid->calendar()->locale().toString(
            m_date, QLocale::LongFormat, grid->calendar()->calendar());
    return {};
}

// The day's own cell, while the page shown holds it.
QRect AccessibleCalendarDay::rect() const
{
    const AccessibleCalendarDays *grid = days();
    const QModelIndex cell = grid ? grid->cellOf(m_date) : QModelIndex();
    return screenRect(cell);
}

QAccessible::State AccessibleCalendarDay::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    const AccessibleCalendarDays *grid = days();
    if (!grid)
        return state;
    const bool current = grid->currentDay() == m_date;
    state.selected = current;
    state.focused = current && view()->hasFocus();
    state.invisible = !grid->cellOf(m_date).isValid();
    return state;
}
