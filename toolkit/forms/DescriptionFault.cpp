// SPDX-License-Identifier: MIT
#include "DescriptionFault.h"

using namespace Qt::StringLiterals;

// Joins a fault's place, text and hint into one line, leaving out the parts the fault lacks.
QString DescriptionFault::diagnostic(const QString &path) const
{
    QString where = path;
    // A fault with a line but column 0 is written with column 1.
    if (line > 0)
        where += u':' + QString::number(line) + u':' + QString::number(qMax<qint64>(column, 1));
    return hint.isEmpty() ? u"%1: error: %2"_s.arg(where, text)
                          : u"%1: error: %2: %3"_s.arg(where, text, hint);
}
