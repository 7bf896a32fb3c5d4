// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

class QXmlStreamReader;

/*!
    One value element of a window description (<number>, <rect>, <font>, ...), read whole with
    the elements inside it. Qt Designer's values are a few levels deep (a palette's is the
    deepest: palette, group, role, brush, colour, component), so a value nested deeper than
    maxDepth is refused as read.
*/
struct DescriptionValue
{
    static constexpr int maxDepth = 8;
    //! The longest text a value holds: a label's, a tool tip's, far beyond what a window shows,
    //! short enough that laying it out stays quick.
    static constexpr qsizetype maxTextLength = 65536;

    QString name;
    QXmlStreamAttributes attributes;
    QString text; // the characters directly inside it
    QList<DescriptionValue> children;
    qint64 line = 0;
    qint64 column = 0; // where its start tag starts, from 1

    //! Reads the element \a xml is at, which starts at \a line and \a column, up to its end.
    //! Returns a reason when it cannot, with \a xml left where the fault was (an XML error is
    //! left in \a xml).
    static QString read(QXmlStreamReader &xml, DescriptionValue &value, qint64 line, qint64 column);

    //! The last child element named \a name, or null.
    const DescriptionValue *child(QLatin1StringView name) const;
    bool isText() const { return children.isEmpty(); }
};
