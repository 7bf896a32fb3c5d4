// SPDX-License-Identifier: MIT
#include "TDateEdit.h"

#include "TCalendarPopup.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A small wall calendar: a page with a coloured heading and a grid of days.
QIcon calendarGlyph()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(4, 6, 24, 22), 2, 2);
    painter.fillRect(QRectF(5, 7, 22, 6), QColor(0xc0, 0x39, 0x2b));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x50, 0x50, 0x50));
    // Twelve marks, 5 apart across and 4 down; the last covers x 23 to 26 and y 23.5 to 26, inside
    // the page that ends at 28.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.drawRect(QRectF(8 + column * 5, 15.5 + row * 4, 3, 2.5));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TDateEdit::TDateEdit(QWidget *parent)
    : TEdit(parent)
    , m_button(new QToolButton(parent ? parent : this))
{
    // Out of the tab order: the keyboard opens the calendar from the field (Alt+Down, F4).
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setIcon(calendarGlyph());
    m_button->setAccessibleName(tr("Calendar"));
    // The button lives on the field's parent; it goes when the field goes.
    connect(this, &QObject::destroyed, m_button, &QObject::deleteLater);
    connect(m_button, &QToolButton::clicked, this, &TDateEdit::openCalendar);
    placeButton();
}

// May be called before the calendar exists: the settings are kept, and openCalendar() applies them
// when it makes the pop-up.
void TDateEdit::setCalendarDisplaySettings(TDisplaySettings settings)
{
    m_displaySettings = settings;
    applyDisplaySettings();
}

void TDateEdit::setDateOrder(TDateOrder order)
{
    m_dateOrder = order;
    switch (order) {
    case doNone:
        // An empty mask removes the one set before, so any text can be typed again.
        setInputMask({});
        break;
    case doMDY:
    // Both orders share a mask because their digit groups have the same lengths; dateFormat()
    // tells them apart.
    case doDMY:
        setInputMask(u"99/99/9999"_s);
        break;
    case doYMD:
        setInputMask(u"9999/99/99"_s);
        break;
    }
}

void TDateEdit::setButtonWidth(int width)
{
    // A negative width becomes 0, which placeButton() takes as no button to show.
    m_buttonWidth = qMax(0, width);
    placeButton();
}

QString TDateEdit::dateFormat() const
{
    switch (m_dateOrder) {
    case doMDY:
        return u"MM/dd/yyyy"_s;
    case doDMY:
        return u"dd/MM/yyyy"_s;
    case doYMD:
        return u"yyyy/MM/dd"_s;
    case doNone:
        break;
    }
    // "d/M/yy" becomes "d/M/yyyy". A format that already has four is left alone, since replacing
    // each "yy" in it would give eight.
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // A two-digit year would read back in the wrong century; keep all four digits.
    if (!format.contains("yyyy"_L1))
        format.replace("yy"_L1, "yyyy"_L1);
    return format;
}

// Reads with the same locale and format that setDate() writes with, so a date survives the round
// trip. Empty text, or text that doesn't fit the format, gives an invalid date.
QDate TDateEdit::Date() const
{
    return QLocale::system().toDate(text().trimmed(), dateFormat());
}

void TDateEdit::setDate(QDate date)
{
    setText(date.isValid() ? QLocale::system().toString(date, dateFormat()) : QString());
}

void TDateEdit::openCalendar()
{
    // Made and connected once, so a second opening adds no second handler. m_popup has to be set
    // before applyDisplaySettings(), which does nothing while it is null.
    if (!m_popup) {
        m_popup = new TCalendarPopup(this);
        applyDisplaySettings();
        // Runs inside the pop-up's choose(), which emits before it closes. The text is set first,
        // then the pop-up closes, then the focus moves to the field.
        connect(m_popup, &TCalendarPopup::dateChosen, this, [this](QDate date) {
            setDate(date);
            // The focus comes back here, also when the calendar was opened from its button.
            m_popup->close();
            setFocus(Qt::PopupFocusReason);
        });
    }
    const QDate shown = Date();
    m_popup->popup(this, shown.isValid() ? shown : QDate::currentDate());
}

// Alt+Down and F4 drop the calendar down, as they drop down a combo box or a date field in
// Windows and in Qt.
void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that Alt+Down on the numeric keypad counts too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool altDown = event->key() == Qt::Key_Down && modifiers == Qt::AltModifier;
    const bool f4 = event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier;
    if (altDown || f4) {
        openCalendar();
        event->accept();
        return;
    }
    TEdit::keyPressEvent(event);
}

void TDateEdit::applyDisplaySettings()
{
    if (!m_popup)
        return;
    QCalendarWidget *calendar = m_popup->calendar();
    calendar->setNavigationBarVisible(m_displaySettings.testFlag(dsShowHeadings));
    calendar->setHorizontalHeaderFormat(m_displaySettings.testFlag(dsShowDayNames)
                                            ? QCalendarWidget::ShortDayNames
                                            : QCalendarWidget::NoHorizontalHeader);
    calendar->setVerticalHeaderFormat(m_displaySettings.testFlag(dsShowWeekNumbers)
                                          ? QCalendarWidget::ISOWeekNumbers
                                          : QCalendarWidget::NoVerticalHeader);
    calendar->setFirstDayOfWeek(m_displaySettings.testFlag(dsStartMonday)
                                    ? Qt::Monday
                                    : QLocale::system().firstDayOfWeek());
    if (m_displaySettings.testFlag(dsNoMonthChange)) {
        const QDate page(calendar->yearShown(), calendar->monthShown(), 1);
        calendar->setDateRange(page, page.addMonths(1).addDays(-1));
    } else {
        // Lifts the one-month limit that an earlier call with dsNoMonthChange may have left on the
        // calendar.
        calendar->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    }
}

void TDateEdit::Loaded()
{
    placeButton();
}

void TDateEdit::placeButton()
{
    if (!m_button)
        return;
    if (!parentWidget()) {
        m_button->setParent(this);
        m_button->hide();
        return;
    }
    if (m_button->parentWidget() != parentWidget())
        m_button->setParent(parentWidget());
    // Beside the field, in what a QRect and the window system hold whatever the field's place and
    // the width asked for: X11 keeps a size in 16 bits, a QRect its edges in an int.
    constexpr qint64 widest = std::numeric_limits<qint16>::max();
    const qint64 left = qMin(qint64(x()) + width(), qint64(std::numeric_limits<int>::max()));
    const qint64 buttonWidth
        = std::min({qint64(m_buttonWidth), widest, qint64(std::numeric_limits<int>::max()) - left});
    m_button->setGeometry(int(left), y(), int(buttonWidth), height());
    m_button->setVisible(isVisibleTo(parentWidget()) && m_buttonWidth > 0);
    m_button->setEnabled(isEnabled());
}

void TDateEdit::moveEvent(QMoveEvent *event)
{
    TEdit::moveEvent(event);
    placeButton();
}

void TDateEdit::resizeEvent(QResizeEvent *event)
{
    TEdit::resizeEvent(event);
    placeButton();
}

void TDateEdit::showEvent(QShowEvent *event)
{
    TEdit::showEvent(event);
    placeButton();
}

void TDateEdit::hideEvent(QHideEvent *event)
{
    TEdit::hideEvent(event);
    placeButton();
}

void TDateEdit::changeEvent(QEvent *event)
{
    TEdit::changeEvent(event);
    // Neither change has to move or resize the field, so the button would otherwise keep its old
    // state or parent.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange)
        placeButton();
}
