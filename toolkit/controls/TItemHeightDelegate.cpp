// SPDX-License-Identifier: MIT
#include "TItemHeightDelegate.h"

// Gives the lines of a view a fixed height: a positive value replaces the height in sizeHint(),
// the width stays, and 0 keeps the style's size.
TItemHeightDelegate::TItemHeightDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void TItemHeightDelegate::setItemHeight(int height)
{
    m_itemHeight = qMax(0, height);
}

QSize TItemHeightDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_itemHeight > 0)
        size.setHeight(m_itemHeight);
    return size;
}
