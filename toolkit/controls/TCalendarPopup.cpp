// SPDX-License-Identifier: MIT
#include "TCalendarPopup.h"

#include "Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

TCalendarPopup::TCalendarPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_calendar(new QCalendarWidget(this))
{
    installToolkitAccessibility();
    setAccessibleName(tr("Calendar"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);

    // QCalendarWidget reports Enter and double-clicks as activated(); Space is ours to add.
    connect(m_calendar, &QCalendarWidget::activated, this, &TCalendarPopup::choose);
    if (auto *view = m_calendar->findChild<QAbstractItemView *>())
        view->installEventFilter(this);
    nameNavigationBar();
}

// QCalendarWidget's month arrows are pictures without a name; a screen reader that explores the
// pop-up would find two unnamed buttons.
void TCalendarPopup::nameNavigationBar()
{
    const std::pair<const char *, QString> names[] = {
        {"qt_calendar_prevmonth", tr("Previous month")},
        {"qt_calendar_nextmonth", tr("Next month")},
        {"qt_calendar_yearedit", tr("Year")},
    };
    for (const auto &[objectName, name] : names) {
        if (auto *part = m_calendar->findChild<QWidget *>(QLatin1StringView(objectName)))
            part->setAccessibleName(name);
    }
}

void TCalendarPopup::popup(QWidget *field, QDate date)
{
    m_calendar->setSelectedDate(date);
    m_calendar->setCurrentPage(date.year(), date.month());
    adjustSize();
    winId(); // the native window knows the frame, if the platform draws one around popups
    const QSize size = frameGeometry().size();

    const QRect available = field->screen()->availableGeometry();
    QPoint topLeft = field->mapToGlobal(QPoint(0, field->height()));
    if (topLeft.y() + size.height() > available.bottom() + 1)
        topLeft.setY(field->mapToGlobal(QPoint(0, 0)).y() - size.height());
    topLeft.setX(qBound(available.left(), topLeft.x(), available.right() + 1 - size.width()));
    topLeft.setY(qMax(available.top(), topLeft.y()));
    move(topLeft);
    show();
    m_calendar->setFocus(Qt::PopupFocusReason);
    // The focus comes into the pop-up, then its grid takes it as a whole, and then its day, the
    // grid's child 0. Screen readers are told the three once the pop-up is up, in that order,
    // whatever Qt told them while it opened (Qt 6.8 at times the day alone). Each names what it
    // adds: the calendar, the month it shows, the day. A screen reader may say a table cell
    // without its context, and a panel without its name after its context (Orca 48 does both).
    if (auto *view = m_calendar->findChild<QAbstractItemView *>()) {
        for (QWidget *focused : {static_cast<QWidget *>(this), static_cast<QWidget *>(view)}) {
            QMetaObject::invokeMethod(
                focused,
                [focused, view] {
                    if (!QAccessible::isActive() || !view->hasFocus())
                        return;
                    QAccessibleEvent event(focused, QAccessible::Focus);
                    QAccessible::updateAccessibility(&event);
                },
                Qt::QueuedConnection);
        }
        announceFocusedItemLater(view, [] { return 0; });
    }
}

bool TCalendarPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            choose(m_calendar->selectedDate());
            return true;
        }
        if (key->key() == Qt::Key_Escape && !m_cancellingTypedDate) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Digits typed into the calendar open a date text of its own (Qt's QCalendarWidget), which Qt
// closes on Escape or after a pause, and leaks when the calendar is deleted before then. Hidden,
// the calendar has that text cancelled with the Escape it would have seen.
void TCalendarPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (auto *view = m_calendar->findChild<QAbstractItemView *>()) {
        QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        m_cancellingTypedDate = true;
        QCoreApplication::sendEvent(view, &cancel);
        m_cancellingTypedDate = false;
    }
}

// Told while still open: the field is to hold the date before the focus comes back to it, so that
// a screen reader reads the new date with the field, and does not hear the change as typing.
void TCalendarPopup::choose(QDate date)
{
    emit dateChosen(date);
    close();
}
