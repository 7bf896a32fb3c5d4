// SPDX-License-Identifier: MIT
#pragma once

#include "TEdit.h"

#include <QDate>
#include <QPointer>
#include <QToolButton>

#include "TCalendarPopup.h"

/*!
    A date field: a text field with a button at its right that drops down a calendar. Any text
    may be typed; a day chosen in the calendar is written in the system's short date format.
    The button sits beside the field, on the same parent, so the field keeps its own size.
*/
class TDateEdit : public TEdit
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "A date field with a button that drops down a calendar")
    Q_CLASSINFO("DefaultSize", "80,21")
    Q_CLASSINFO("NewCaptionIsName", "false")
    Q_PROPERTY(TDisplaySettings CalendarDisplaySettings READ CalendarDisplaySettings WRITE
                   setCalendarDisplaySettings)
    //! Captions of the calendar's confirm and cancel buttons where a calendar has them; the
    //! drop-down calendar chooses with a double-click, Enter or Space and cancels with Escape.
    Q_PROPERTY(QString OKCaption READ OKCaption WRITE setOKCaption)
    Q_PROPERTY(QString CancelCaption READ CancelCaption WRITE setCancelCaption)
    //! doNone: free text read in the system's short date format; otherwise a fixed numeric
    //! order with an input mask.
    Q_PROPERTY(TDateOrder DateOrder READ DateOrder WRITE setDateOrder)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE setButtonWidth)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE setNumGlyphs)
    //! The date the text reads as; null when it reads as none. A description keeps the text.
    Q_PROPERTY(QDate Date READ Date WRITE setDate DESIGNABLE false)

public:
    enum TDisplaySetting {
        dsShowHeadings = 0x01,
        dsShowDayNames = 0x02,
        dsNoMonthChange = 0x04,
        dsShowWeekNumbers = 0x08,
        dsStartMonday = 0x10,
    };
    Q_DECLARE_FLAGS(TDisplaySettings, TDisplaySetting)
    Q_FLAG(TDisplaySettings)
    enum TDateOrder { doNone, doMDY, doDMY, doYMD };
    Q_ENUM(TDateOrder)

    Q_INVOKABLE explicit TDateEdit(QWidget *parent = nullptr);

    TDisplaySettings CalendarDisplaySettings() const { return m_displaySettings; }
    void setCalendarDisplaySettings(TDisplaySettings settings);
    QString OKCaption() const { return m_okCaption; }
    void setOKCaption(const QString &caption) { m_okCaption = caption; }
    QString CancelCaption() const { return m_cancelCaption; }
    void setCancelCaption(const QString &caption) { m_cancelCaption = caption; }
    int NumGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count) { m_numGlyphs = count; }
    TDateOrder DateOrder() const { return m_dateOrder; }
    void setDateOrder(TDateOrder order);
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    QDate Date() const;
    void setDate(QDate date);

    //! The button that drops the calendar down.
    QToolButton *button() const { return m_button; }
    //! The calendar, once it has been dropped down (it is made on first use).
    TCalendarPopup *calendarPopup() const { return m_popup; }

    //! Called by the description loader once every property is set.
    Q_INVOKABLE void Loaded();

public slots:
    void openCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString dateFormat() const;
    void placeButton();
    void applyDisplaySettings();

    QPointer<QToolButton> m_button;
    QPointer<TCalendarPopup> m_popup;
    TDisplaySettings m_displaySettings = {dsShowHeadings, dsShowDayNames};
    QString m_okCaption = QStringLiteral("OK");
    QString m_cancelCaption = QStringLiteral("Cancel");
    TDateOrder m_dateOrder = doNone;
    int m_buttonWidth = 23;
    int m_numGlyphs = 1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDateEdit::TDisplaySettings)
