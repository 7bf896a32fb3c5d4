// SPDX-License-Identifier: MIT
#include "DescriptionValue.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

QString DescriptionValue::read(QXmlStreamReader &xml, DescriptionValue &value)
{
    // Iterative, with the open elements on a list of at most maxDepth.
    value = {};
    value.name = xml.name().toString();
    value.attributes = xml.attributes();
    value.line = xml.lineNumber();
    QList<DescriptionValue *> open{&value};
    while (!open.isEmpty() && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= maxDepth)
                return u"the value is nested more than %1 elements deep"_s.arg(maxDepth);
            DescriptionValue &child = open.last()->children.emplaceBack();
            child.name = xml.name().toString();
            child.attributes = xml.attributes();
            child.line = xml.lineNumber();
            open.append(&child);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            open.last()->text += xml.text();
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
