// SPDX-License-Identifier: MIT
#include "DescriptionValue.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

QString
DescriptionValue::read(QXmlStreamReader &xml, DescriptionValue &value, qint64 line, qint64 column)
{
    // Iterative, with the open elements on a list of at most maxDepth.
    value = {};
    value.name = xml.name().toString();
    value.attributes = xml.attributes();
    value.line = line;
    value.column = column;
    QList<DescriptionValue *> open{&value};
    while (!open.isEmpty() && !xml.atEnd()) {
        // Where the next token starts: where the one before ended.
        const qint64 tokenLine = xml.lineNumber();
        // (after a text, on the "<" the reader read to know that the text had ended).
        const qint64 tokenColumn = xml.columnNumber() + (xml.isCharacters() ? 0 : 1);
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= maxDepth)
                return u"the value is nested more than %1 elements deep"_s.arg(maxDepth);
            // Qt Designer writes no namespace; a name in one is none the toolkit reads.
            if (!xml.namespaceUri().isEmpty() || !xml.prefix().isEmpty()
                || !xml.namespaceDeclarations().isEmpty())
                return u"<%1> is in an XML namespace, which Qt Designer does not write"_s.arg(
                    xml.qualifiedName());
            DescriptionValue &child = open.last()->children.emplaceBack();
            child.name = xml.name().toString();
            child.attributes = xml.attributes();
            child.line = tokenLine;
            child.column = tokenColumn;
            open.append(&child);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            open.last()->text += xml.text();
            if (open.last()->text.size() > maxTextLength) {
                return u"its text is longer than the %1 characters a text may be"_s.arg(
                    maxTextLength);
            }
            break;
        case QXmlStreamReader::EntityReference:
            return u"the value holds the undeclared entity &%1;"_s.arg(xml.name());
        default:
            break;
        }
    }
    return {};
}

const DescriptionValue *DescriptionValue::child(QLatin1StringView name) const
{
    const DescriptionValue *found = nullptr;
    for (const DescriptionValue &candidate : children) {
        if (candidate.name == name)
            found = &candidate;
    }
    return found;
}
