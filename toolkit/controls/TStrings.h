// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QListWidget;

/*!
    The ordered text lines of a list control, as the program sees them: appending and reading
    lines, nothing about how they are drawn.
*/
class TStrings
{
public:
    explicit TStrings(QListWidget &list)
        : m_list(list)
    {}
    TStrings(const TStrings &) = delete;
    TStrings &operator=(const TStrings &) = delete;

    //! Appends \a text as the last line and returns its index.
    int Add(const QString &text);
    int Count() const;
    //! The line at \a index (0 <= index < Count()).
    QString operator[](int index) const;

private:
    QListWidget &m_list;
};
