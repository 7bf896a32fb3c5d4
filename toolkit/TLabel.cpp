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
// caption's own in the font in use here.
void TLabel::Loaded()
{
    adjustSize();
}

void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}
