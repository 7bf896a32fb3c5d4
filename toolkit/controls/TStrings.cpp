// SPDX-License-Identifier: MIT
#include "TStrings.h"

#include <QListWidget>

// Forwards to the list widget, which alone holds the lines.
int TStrings::Add(const QString &text)
{
    m_list.addItem(text);
    // Counted after the append, so an empty list's first line gives 0.
    return m_list.count() - 1;
}

int TStrings::Count() const
{
    return m_list.count();
}

QString TStrings::operator[](int index) const
{
    Q_ASSERT(index >= 0 && index < m_list.count());
    return m_list.item(index)->text();
}
