// SPDX-License-Identifier: MIT
#include "RichTextBounds.h"

#include <QList>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Scans rich text once from left to right and returns the first reason to refuse it, or an empty
// string. The scan keeps a stack of open elements and a count of the tables among them, to bound
// both depths. Each start tag's attributes are split into views of the text and checked by name,
// as a picture's location, a style or a size. A style attribute and the body of a <style> element
// go through the same checks, while a control's style sheet is checked for its pictures alone.
bool isOneOf(QStringView name, std::initializer_list<QLatin1StringView> names)
{
    return std::any_of(names.begin(), names.end(), [name](QLatin1StringView each) {
        return name.compare(each, Qt::CaseInsensitive) == 0;
    });
}

// Elements that hold nothing, and so close where they open.
bool isEmptyElement(QStringView name)
{
    return isOneOf(name, {"br"_L1, "hr"_L1, "img"_L1, "meta"_L1, "link"_L1, "col"_L1});
}

// Elements that a next one of their kind closes, as HTML has them.
bool closesItsKind(QStringView name)
{
    return isOneOf(name,
                   {"p"_L1, "li"_L1, "dt"_L1, "dd"_L1, "tr"_L1, "td"_L1, "th"_L1, "option"_L1});
}

// Whether a picture named by an attribute or a style is the program's own.
bool isResource(QStringView location)
{
    // Spaces around the location are ignored, so " :/a.png" counts as a resource. The ":/" and
    // "qrc:/" prefixes are the two ways Qt names a file compiled into the program.
    const QStringView trimmed = location.trimmed();
    return trimmed.startsWith(":/"_L1) || trimmed.startsWith("qrc:/"_L1, Qt::CaseInsensitive);
}

// Why a number in \a value is larger than a size may be, or empty.
QString numberFault(QStringView value)
{
    // Each run of digits is judged by itself, whatever unit or sign stands around it: "12.5px" is
    // read as 12 and 5, and "10px 2000px" is refused for its second run.
    qsizetype i = 0;
    while (i < value.size()) {
        if (!value.at(i).isDigit()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < value.size() && value.at(end).isDigit())
            ++end;
        // Leading zeros change no size; more than ten digits are beyond any bound.
        const QStringView digits = value.mid(i, end - i);
        qsizetype first = 0;
        // Stops before the last digit, so "000" leaves "0" rather than nothing, and "0001000"
        // leaves "1000", which is still within the bound.
        while (first < digits.size() - 1 && digits.at(first) == u'0')
            ++first;
        const QStringView significant = digits.mid(first);
        // The length is tested first, so toInt() sees at most nine digits, which fit an int. 1000
        // passes and 1001 is refused.
        if (significant.size() > 9 || significant.toInt() > RichTextBounds::maxNumber) {
            return u"%1 is larger than the %2 a size in a text may be"_s.arg(
                significant.left(12), QString::number(RichTextBounds::maxNumber));
        }
        i = end;
    }
    return {};
}

// The first picture \a style names (url(...)) from outside the program's resources, or empty.
QString pictureFault(QStringView style)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype url = style.indexOf("url("_L1, from, Qt::CaseInsensitive);
        if (url < 0)
            return {};
        QStringView target = style.mid(url + 4);
        // Without a ")" indexOf gives -1, and left(-1) keeps the whole rest as the target.
        target = target.left(target.indexOf(u')')).trimmed();
        // Only the opening quote has to go, because isResource looks at the start of the target
        // alone.
        if (target.startsWith(u'"') || target.startsWith(u'\''))
            target = target.mid(1);
        if (!isResource(target))
            return u"its style names a picture outside the program's resources"_s;
        // Going on just behind this "url(" moves the search forward each time, so the loop ends
        // and later pictures are checked too.
        from = url + 4;
    }
}

// Why a style (an attribute's or a <style>'s) is refused, or empty: a file it would read, a
// style sheet it would bring in, a size out of bounds. Colours are passed over: their digits are
// no sizes.
QString styleFault(QStringView style)
{
    if (style.contains("@import"_L1, Qt::CaseInsensitive))
        return u"its style brings in another style sheet (@import)"_s;
    if (const QString fault = pictureFault(style); !fault.isEmpty())
        return fault;
    for (QStringView declaration : style.tokenize(QChar(u';'))) {
        // In a <style>, the selectors before a rule's declarations.
        declaration = declaration.mid(declaration.lastIndexOf(u'{') + 1);
        declaration = declaration.left(declaration.indexOf(u'}'));
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        // Matches any property with "color" in its name, such as background-color, where #102030
        // would otherwise read as the number 102030.
        if (declaration.left(colon).contains("color"_L1, Qt::CaseInsensitive))
            continue;
        if (const QString fault = numberFault(declaration.mid(colon + 1)); !fault.isEmpty())
            return fault;
    }
    return {};
}

// Both members are views into the scanned text, which must outlive them. The value stays empty for
// an attribute written without "=".
struct Attribute
{
    QStringView name;
    QStringView value;
};

// The attributes of a start tag, from after its name up to its '>'.
QList<Attribute> attributesOf(QStringView tag)
{
    QList<Attribute> attributes;
    qsizetype i = 0;
    const auto skipSpace = [&] {
        // A "/" counts as space between attributes, so the one ending "<br />" yields no
        // attribute.
        while (i < tag.size() && (tag.at(i).isSpace() || tag.at(i) == u'/'))
            ++i;
    };
    while (true) {
        skipSpace();
        if (i >= tag.size())
            break;
        const qsizetype nameStart = i;
        while (i < tag.size() && !tag.at(i).isSpace() && tag.at(i) != u'=' && tag.at(i) != u'/')
            ++i;
        Attribute attribute{tag.mid(nameStart, i - nameStart), {}};
        while (i < tag.size() && tag.at(i).isSpace())
            ++i;
        if (i < tag.size() && tag.at(i) == u'=') {
            ++i;
            while (i < tag.size() && tag.at(i).isSpace())
                ++i;
            if (i < tag.size() && (tag.at(i) == u'"' || tag.at(i) == u'\'')) {
                const QChar quote = tag.at(i);
                const qsizetype end = tag.indexOf(quote, i + 1);
                // A value whose quote is never closed takes the rest of the tag; i then lies past
                // the end and the loop stops.
                const qsizetype stop = end < 0 ? tag.size() : end;
                attribute.value = tag.mid(i + 1, stop - i - 1);
                i = stop + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value ends only at a space, not at "/", so src=:/a.png is kept
                // whole.
                while (i < tag.size() && !tag.at(i).isSpace())
                    ++i;
                attribute.value = tag.mid(valueStart, i - valueStart);
            }
        }
        if (attribute.name.isEmpty())
            ++i;
        else
            attributes.append(attribute);
    }
    return attributes;
}

QString attributeFault(QStringView element, const Attribute &attribute)
{
    const QStringView name = attribute.name;
    // An href matters on <link> alone, which names a file to load; on other elements, such as <a>,
    // it is passed over.
    if (isOneOf(name, {"src"_L1, "background"_L1})
        || (element.compare("link"_L1, Qt::CaseInsensitive) == 0
            && name.compare("href"_L1, Qt::CaseInsensitive) == 0)) {
        if (!isResource(attribute.value)) {
            return u"<%1> names \"%2\", outside the program's resources (a path \":/...\")"_s.arg(
                element, attribute.value.left(80));
        }
    } else if (name.compare("style"_L1, Qt::CaseInsensitive) == 0) {
        return styleFault(attribute.value);
    } else if (isOneOf(name,
                       {"width"_L1,
                        "height"_L1,
                        "cellpadding"_L1,
                        "cellspacing"_L1,
                        "border"_L1,
                        "colspan"_L1,
                        "rowspan"_L1,
                        "size"_L1,
                        "hspace"_L1,
                        "vspace"_L1})) {
        return numberFault(attribute.value);
    }
    return {};
}

} // namespace

QString RichTextBounds::fault(QStringView text)
{
    QList<QStringView> open; // the elements open, outermost first
    int tables = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype tag = text.indexOf(u'<', i);
        if (tag < 0)
            break;
        const QStringView rest = text.mid(tag);
        if (rest.startsWith("<!--"_L1)) {
            // The search begins behind "<!--", and tags inside the comment are not looked at. A
            // comment left open ends the scan.
            const qsizetype end = text.indexOf("-->"_L1, tag + 4);
            i = end < 0 ? text.size() : end + 3;
            continue;
        }
        const qsizetype close = text.indexOf(u'>', tag + 1);
        // A tag with no ">" runs to the end of the text and still has its attributes checked.
        const qsizetype end = close < 0 ? text.size() : close;
        if (rest.startsWith("<!"_L1) || rest.startsWith("<?"_L1)) {
            i = end + 1;
            continue;
        }
        const bool endTag = rest.startsWith("</"_L1);
        const qsizetype nameStart = tag + (endTag ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < end && (text.at(nameEnd).isLetterOrNumber() || text.at(nameEnd) == u'-'))
            ++nameEnd;
        const QStringView name = text.mid(nameStart, nameEnd - nameStart);
        i = end + 1;
        if (name.isEmpty())
            continue; // a "<" of the text
        const auto isTable = [](QStringView element) {
            return element.compare("table"_L1, Qt::CaseInsensitive) == 0;
        };
        if (endTag) {
            // Closes the innermost element of its name, and those inside it.
            for (qsizetype k = open.size() - 1; k >= 0; --k) {
                if (open.at(k).compare(name, Qt::CaseInsensitive) == 0) {
                    while (open.size() > k) {
                        if (isTable(open.last()))
                            --tables;
                        open.removeLast();
                    }
                    break;
                }
            }
            continue;
        }
        const QStringView element = name;
        if (element.compare("style"_L1, Qt::CaseInsensitive) == 0) {
            const qsizetype styleEnd = text.indexOf("</style"_L1, i, Qt::CaseInsensitive);
            const qsizetype stop = styleEnd < 0 ? text.size() : styleEnd;
            if (const QString fault = styleFault(text.mid(i, stop - i)); !fault.isEmpty())
                return fault;
            // The scan resumes at "</style" itself. As <style> was never put on the stack, its end
            // tag normally finds no match there.
            i = stop;
            continue;
        }
        for (const Attribute &attribute : attributesOf(text.mid(nameEnd, end - nameEnd))) {
            if (const QString fault = attributeFault(element, attribute); !fault.isEmpty())
                return fault;
        }
        // Elements that hold nothing never reach the stack, so they add no depth, but their
        // attributes have already been checked above.
        if (isEmptyElement(element) || text.at(qMax(nameStart, end - 1)) == u'/')
            continue;
        // Looks at the innermost element only: "<p>a<p>b" stays one deep, while an <li> in a list
        // nested in another <li> adds to the depth.
        if (closesItsKind(element) && !open.isEmpty()
            && open.last().compare(element, Qt::CaseInsensitive) == 0)
            open.removeLast();
        open.append(element);
        if (isTable(element))
            ++tables;
        // Tested after counting, so three nested tables pass and the fourth is refused. Tables
        // side by side do not add up, since each end tag lowers the count.
        if (tables > maxTableNesting)
            return u"its tables are nested more than %1 deep"_s.arg(maxTableNesting);
        if (open.size() > maxNesting)
            return u"its elements are nested more than %1 deep"_s.arg(maxNesting);
    }
    return {};
}

// Sizes are not bounded here: "width: 5000px" passes, while a url(...) outside the resources is
// refused.
QString RichTextBounds::styleSheetFault(QStringView styleSheet)
{
    return pictureFault(styleSheet);
}
