// SPDX-License-Identifier: MIT
#include "TLabel.h"

#include <QEvent>

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::setCaption(const QString &caption)
{
    setText(caption);
    adjustSize();
}

// The description stores the size measured when it was written; the size that counts is the
// caption's own in the font in use here. A label is the name of the control it is the buddy of.
void TLabel::Loaded()
{
    adjustSize();
    // Qt names only text fields after their buddy label; lists and combo boxes need telling.
    if (buddy() && buddy()->accessibleName().isEmpty())
        buddy()->setAccessibleName(text());
}

void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}
