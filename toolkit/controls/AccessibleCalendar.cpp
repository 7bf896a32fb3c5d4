// SPDX-License-Identifier: MIT
#include "AccessibleCalendar.h"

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

QString AccessibleCalendarDays::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name && m_calendar) {
        const QDate page(m_calendar->yearShown(), m_calendar->monthShown(), 1);
        return QLocale::system().toString(page, QStringLiteral("MMMM yyyy"));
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

// QCalendarWidget's grid starts on the first day of the week before the 1st of the month (a
// whole week before when the 1st falls on that day).
QDate AccessibleCalendarDays::firstDayShown() const
{
    const QDate first(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    int daysBefore = (first.dayOfWeek() - int(m_calendar->firstDayOfWeek()) + 7) % 7;
    if (daysBefore == 0)
        daysBefore = 7;
    return first.addDays(-daysBefore);
}

QDate AccessibleCalendarDays::dayAt(const QModelIndex &cell) const
{
    if (!m_calendar || !cell.isValid() || cell.row() < firstDayRow()
        || cell.column() < firstDayColumn())
        return {};
    return firstDayShown().addDays((cell.row() - firstDayRow()) * 7 + cell.column()
                                   - firstDayColumn());
}

QModelIndex AccessibleCalendarDays::cellOf(QDate day) const
{
    if (!m_calendar || !grid()->model())
        return {};
    const qint64 offset = firstDayShown().daysTo(day);
    if (offset < 0 || offset >= 6 * 7)
        return {};
    return grid()->model()->index(firstDayRow() + int(offset / 7),
                                  firstDayColumn() + int(offset % 7));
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
    : m_days(days)
    , m_grid(days->grid())
    , m_date(date)
{}

bool AccessibleCalendarDay::isValid() const
{
    return !m_grid.isNull();
}

// The grid's interface releases its days before it goes, which it does with the grid.
const AccessibleCalendarDays *AccessibleCalendarDay::days() const
{
    return m_grid ? m_days : nullptr;
}

QWindow *AccessibleCalendarDay::window() const
{
    return m_grid ? m_grid->window()->windowHandle() : nullptr;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
AccessibleCalendarDay::relations(QAccessible::Relation match) const
{
    Q_UNUSED(match);
    return {};
}

QAccessibleInterface *AccessibleCalendarDay::childAt(int x, int y) const
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return nullptr;
}

QAccessibleInterface *AccessibleCalendarDay::parent() const
{
    return m_grid ? QAccessible::queryAccessibleInterface(m_grid) : nullptr;
}

QAccessibleInterface *AccessibleCalendarDay::child(int index) const
{
    Q_UNUSED(index);
    return nullptr;
}

int AccessibleCalendarDay::indexOfChild(const QAccessibleInterface *child) const
{
    Q_UNUSED(child);
    return -1;
}

QString AccessibleCalendarDay::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return QLocale::system().toString(m_date, QLocale::LongFormat);
    return {};
}

void AccessibleCalendarDay::setText(QAccessible::Text type, const QString &text)
{
    Q_UNUSED(type);
    Q_UNUSED(text);
}

// The day's own cell, while the page shown holds it.
QRect AccessibleCalendarDay::rect() const
{
    const AccessibleCalendarDays *grid = days();
    const QModelIndex cell = grid ? grid->cellOf(m_date) : QModelIndex();
    if (!cell.isValid())
        return {};
    return m_grid->visualRect(cell).translated(m_grid->viewport()->mapToGlobal(QPoint(0, 0)));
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
    state.focused = current && m_grid->hasFocus();
    state.invisible = !grid->cellOf(m_date).isValid();
    return state;
}
