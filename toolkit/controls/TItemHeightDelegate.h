// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

/*!
    Draws a list's items as usual, each ItemHeight pixels high; 0 keeps the style's own height.
    Shared by the list controls that have an ItemHeight setting.
*/
class TItemHeightDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TItemHeightDelegate(QObject *parent = nullptr);

    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_itemHeight = 0;
};
