// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

/*!
    A pop-up (the drop-down calendar) as part of the window it drops down from: Qt leaves pop-ups
    out of the application's tree, so a screen reader could not place it. It is a dialog named by
    the pop-up's accessible name.
*/
class AccessiblePopup : public QAccessibleWidget
{
public:
    explicit AccessiblePopup(QWidget *popup);

    QAccessibleInterface *parent() const override;
};
