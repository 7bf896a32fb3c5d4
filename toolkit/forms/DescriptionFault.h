// SPDX-License-Identifier: MIT
#pragma once

#include "Exception.h"

#include <QList>
#include <QString>

/*!
    One fault of a window description: where it lies (line and column from 1; 0 when it is the
    description's as a whole), what is wrong, and what to change where one thing would mend it.
*/
struct DescriptionFault
{
    qint64 line = 0;
    qint64 column = 0;
    QString text;
    QString hint;
    //! Whether the run-time report tells the line after the text: not where the text tells it,
    //! nor where the line is only the window's that the fault concerns.
    bool lineReported = true;

    //! As a compiler writes a diagnostic: "path:line:column: error: text: hint".
    QString diagnostic(const QString &path) const;
};

//! A window description that was refused, with each of its faults.
class EDescriptionError : public EReadError
{
public:
    EDescriptionError(const QString &message, const QList<DescriptionFault> &faults)
        : EReadError(message)
        , m_faults(faults)
    {}

    const QList<DescriptionFault> &faults() const { return m_faults; }

private:
    QList<DescriptionFault> m_faults;
};
