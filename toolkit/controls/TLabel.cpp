// SPDX-License-Identifier: MIT
#include "TLabel.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The event a label posts to itself to fit its text once the properties being set now are all
// set: Qt Designer sets them one by one, the font before the text and AutoSize after both.
const QEvent::Type fitEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A label's text as it is read out: the mnemonic's ampersand left out ("&Montant" is
// "Montant"), a doubled ampersand read as one, as Qt's own labels name their buddies.
QString withoutMnemonic(const QString &text)
{
    QString read;
    read.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        read.append(text[i]);
    }
    return read;
}

} // namespace

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // A caption is text: markup in it is shown as it is written, never laid out as HTML, unless
    // the description asks for rich text.
    setTextFormat(Qt::PlainText);
}

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (m_settled)
        fit();
}

void TLabel::setCaption(const QString &caption)
{
    setText(caption);
    if (m_settled)
        fit();
}

QSize TLabel::fittedSize() const
{
    if (wordWrap()) {
        const int height = heightForWidth(width());
        if (height >= 0)
            return {width(), height};
    }
    return sizeHint();
}

// The description stores the size measured when it was written; with AutoSize the size that
// counts is the caption's own in the font in use here. A label is the name of the control it is
// the buddy of.
void TLabel::Loaded()
{
    settle();
    // Qt names only text fields after their buddy label; lists and combo boxes need telling.
    if (buddy() && buddy()->accessibleName().isEmpty())
        buddy()->setAccessibleName(withoutMnemonic(text()));
}

void TLabel::fitToCaption()
{
    if (m_settled)
        fit();
}

void TLabel::settle()
{
    m_settled = true;
    fit();
}

void TLabel::fit()
{
    if (!m_autoSize)
        return;
    // As QWidget::adjustSize(): in the font and style the label is drawn with.
    ensurePolished();
    const QSize fitted = fittedSize();
    if (fitted.isValid() && fitted != size())
        resize(fitted);
}

void TLabel::fitLater()
{
    if (m_fitPosted)
        return;
    m_fitPosted = true;
    QCoreApplication::postEvent(this, new QEvent(fitEvent));
}

bool TLabel::event(QEvent *event)
{
    if (event->type() == fitEvent) {
        m_fitPosted = false;
        fit();
        return true;
    }
    const bool handled = QLabel::event(event);
    switch (event->type()) {
    case QEvent::Polish:
        // Qt Designer and QUiLoader make a label, set its properties and show it: polished
        // before it is first shown, it has them all.
        if (!m_settled)
            settle();
        break;
    case QEvent::Paint:
        // QLabel tells nothing when its text, word wrap or alignment is set, as Designer's
        // property editor sets them: the label sees it as it is drawn again, and fits after.
        if (m_settled && m_autoSize && fittedSize() != size())
            fitLater();
        break;
    default:
        break;
    }
    return handled;
}

void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_settled)
        fit();
}
