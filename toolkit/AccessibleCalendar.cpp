// SPDX-License-Identifier: MIT
#include "AccessibleCalendar.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>
#include <QWindow>

// Presents a calendar's table to Qt's accessibility layer as a pane with at most one child, the
// day in the current cell. currentDay() turns that cell into a date, and the child functions and
// the day's state() all rest on it, so they agree. Day objects are made on demand, kept by date in
// m_days and deleted with the pane. A day reaches the pane again through the table view.
AccessibleCalendarDays::AccessibleCalendarDays(QTableView *grid, QCalendarWidget *calendar)
    : QAccessibleWidget(grid, QAccessible::Pane)
    , m_calendar(calendar)
{}

AccessibleCalendarDays::~AccessibleCalendarDays()
{
    // The days have no QObject whose destruction would remove them from QAccessible's cache, so
    // they are deleted here by id.
    for (const QAccessible::Id id : std::as_const(m_days))
        QAccessible::deleteAccessibleInterface(id);
}

QString AccessibleCalendarDays::text(QAccessible::Text type) const
{
    // m_calendar turns null when the calendar is destroyed; the name then comes from the base
    // class.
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

// QCalendarWidget's grid starts on the first day of the week before the 1st of the month (a
// whole week before when the 1st falls on that day), below the row of day names and right of
// the column of week numbers when they are shown.
QDate AccessibleCalendarDays::currentDay() const
{
    const QModelIndex cell = grid()->currentIndex();
    // An invalid date means "no day" to childCount(), child() and indexOfChild().
    if (!m_calendar || !cell.isValid())
        return {};
    const int firstRow
        = m_calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn
        = m_calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    // Cells of the header row or the week number column stand for no date.
    if (cell.row() < firstRow || cell.column() < firstColumn)
        return {};
    const QDate first(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    // Adding 7 keeps the remainder from going negative. 1 May 2024 is a Wednesday (3): weeks from
    // Monday (1) give 2 days before, weeks from Sunday (7) give 3.
    int daysBefore = (first.dayOfWeek() - int(m_calendar->firstDayOfWeek()) + 7) % 7;
    if (daysBefore == 0)
        daysBefore = 7;
    // With both headers shown and 2 days before, row 2, column 3 gives -2 + 7 + 3 - 1 = 7, so 1
    // May leads to 8 May.
    return first.addDays(-daysBefore + (cell.row() - firstRow) * 7 + cell.column() - firstColumn);
}

int AccessibleCalendarDays::childCount() const
{
    return currentDay().isValid() ? 1 : 0;
}

// Whichever cell Qt names (its focus event counts cells its own way), the child is the day the
// keyboard is on.
QAccessibleInterface *AccessibleCalendarDays::child(int index) const
{
    Q_UNUSED(index);
    const QDate day = currentDay();
    if (!day.isValid())
        return nullptr;
    auto found = m_days.constFind(day);
    if (found == m_days.cend()) {
        QAccessibleInterface *created = new AccessibleCalendarDay(grid(), day);
        // Registering hands the object to QAccessible, so only its id is kept. A day visited again
        // gets the same object and id.
        found = m_days.insert(day, QAccessible::registerAccessibleInterface(created));
    }
    return QAccessible::accessibleInterface(*found);
}

int AccessibleCalendarDays::indexOfChild(const QAccessibleInterface *child) const
{
    // Only the current day has index 0. A day visited earlier gives -1, though its object still
    // exists.
    const QDate day = currentDay();
    return child && day.isValid()
                   && m_days.value(day)
                          == QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child))
               ? 0
               : -1;
}

QAccessibleInterface *AccessibleCalendarDays::focusChild() const
{
    return grid()->hasFocus() ? child(0) : nullptr;
}

AccessibleCalendarDay::AccessibleCalendarDay(QTableView *grid, QDate date)
    : m_grid(grid)
    , m_date(date)
{}

bool AccessibleCalendarDay::isValid() const
{
    return !m_grid.isNull();
}

QWindow *AccessibleCalendarDay::window() const
{
    // The handle is null until the top-level widget has a native window.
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

QRect AccessibleCalendarDay::rect() const
{
    if (!m_grid)
        return {};
    const QRect cell = m_grid->visualRect(m_grid->currentIndex());
    // visualRect() counts from the viewport's corner, while accessibility needs screen
    // coordinates: a cell at (30, 40) in a viewport at (100, 200) lands at (130, 240).
    return cell.translated(m_grid->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State AccessibleCalendarDay::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    if (!m_grid)
        return state;
    // The view's accessible interface must be an AccessibleCalendarDays, because the cast does not
    // check it.
    const auto *days
        = static_cast<AccessibleCalendarDays *>(QAccessible::queryAccessibleInterface(m_grid));
    // After a move the old day turns unselected and invisible. The current day counts as focused
    // only while the table itself has the keyboard focus.
    const bool current = days->currentDay() == m_date;
    state.selected = current;
    state.focused = current && m_grid->hasFocus();
    state.invisible = !current;
    return state;
}
