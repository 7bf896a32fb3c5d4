// SPDX-License-Identifier: MIT
#include "PropertyValues.h"

#include "DescriptionValue.h"

#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QLocale>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QSizePolicy>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// X11 keeps a window's coordinates in 16 signed bits and its sizes in 16 unsigned bits, and Qt
// draws a widget's children in the coordinates of their window: a control must lie wholly
// within -32768..32767, its sizes within 0..32767. Qt's "no maximum" size (QWIDGETSIZE_MAX) is
// the one larger size a description may hold, as a maximum size.
constexpr int minCoordinate = std::numeric_limits<qint16>::min();
constexpr int maxCoordinate = std::numeric_limits<qint16>::max();
constexpr int maxExtent = std::numeric_limits<qint16>::max();
// Larger type than any screen shows whole; a font of more points takes memory by the glyph.
constexpr int maxPointSize = 1000;

// Raises ValueRefused and does not return, so code after a failed check may rely on the condition
// holding, and a function that returns a value, like PropertyValues::readName(), may end in a call
// to it.
[[noreturn]] void refuse(const QString &reason)
{
    throw ValueRefused{reason};
}

// The names are those permitted, not those demanded: a missing attribute passes here, and the
// reader that needs it must refuse its absence. An empty list permits no attribute.
void allowAttributes(const DescriptionValue &value, std::initializer_list<QLatin1StringView> names)
{
    // By its qualified name: an attribute in a namespace is none the toolkit reads.
    for (const QXmlStreamAttribute &attribute : value.attributes) {
        if (std::find(names.begin(), names.end(), attribute.qualifiedName()) == names.end()) {
            refuse(u"<%1> has an attribute %2 the toolkit does not read"_s.arg(
                value.name, attribute.qualifiedName()));
        }
    }
}

// The text of a value that is text alone.
QString textOf(const DescriptionValue &value)
{
    // QList::first() needs a list that is not empty, so the message counts on isText() being false
    // just for a value that has child elements.
    if (!value.isText())
        refuse(u"<%1> holds an element <%2>"_s.arg(value.name, value.children.first().name));
    // The text comes back as written, blanks included. Callers that tolerate blanks around it,
    // such as keyOf() and resourcePath(), trim it themselves.
    return value.text;
}

// The components of a compound value: each a known element at most once; \a required ones.
void allowComponents(const DescriptionValue &value,
                     std::initializer_list<QLatin1StringView> names,
                     std::initializer_list<QLatin1StringView> required = {})
{
    // Blank text between the child elements is mere indentation and passes. Other text would be
    // lost without notice, since the callers go on to read the children.
    if (!value.text.trimmed().isEmpty())
        refuse(u"<%1> holds the text \"%2\""_s.arg(value.name, value.text.trimmed()));
    for (qsizetype i = 0; i < value.children.size(); ++i) {
        const QString &name = value.children.at(i).name;
        if (std::find(names.begin(), names.end(), name) == names.end())
            refuse(u"<%1> holds an element <%2> the toolkit does not read"_s.arg(value.name, name));
        // Looks back at the earlier children alone, so the second of a pair is the one refused. As
        // unknown names and repeats both end the loop, it stops at the latest one child past the
        // number of permitted names.
        for (qsizetype j = 0; j < i; ++j) {
            if (value.children.at(j).name == name)
                refuse(u"<%1> holds <%2> twice"_s.arg(value.name, name));
        }
    }
    // Checked last: an unknown or repeated element is reported before a missing one. Once this
    // loop has passed, a caller may dereference child() for the names it required.
    for (const QLatin1StringView name : required) {
        if (!value.child(name))
            refuse(u"<%1> has no <%2>"_s.arg(value.name, name));
    }
}

// Reads the whole text as a decimal number of type T, where typeName serves the message alone. T
// must be int, uint, qlonglong or qulonglong: the last branch takes whatever the others do not
// name, so a further type needs a branch of its own.
template<typename T>
T integerOf(const DescriptionValue &value, const char *typeName)
{
    const QString text = textOf(value);
    bool valid = false;
    T number{};
    if constexpr (std::is_same_v<T, int>)
        number = text.toInt(&valid, 10);
    else if constexpr (std::is_same_v<T, uint>)
        number = text.toUInt(&valid, 10);
    else if constexpr (std::is_same_v<T, qlonglong>)
        number = text.toLongLong(&valid, 10);
    else
        number = text.toULongLong(&valid, 10);
    // Qt clears the flag for text that is no number, for an empty text and for a number T cannot
    // hold. 3000000000 is thus refused as an int, whose largest value is 2147483647, but read as a
    // uint.
    if (!valid) {
        refuse(u"the %1 \"%2\" is not a valid %3"_s.arg(
            value.name, text, QLatin1StringView(typeName)));
    }
    return number;
}

// Both ends belong to the range. A number too large for an int is refused earlier, by integerOf(),
// with the message for an invalid int.
int intIn(const DescriptionValue &value, int lowest, int highest)
{
    const int number = integerOf<int>(value, "int");
    if (number < lowest || number > highest) {
        refuse(u"the %1 %2 is out of its range %3..%4"_s.arg(value.name)
                   .arg(number)
                   .arg(lowest)
                   .arg(highest));
    }
    return number;
}

// An absent component counts as 0 and is not held against the range. Where 0 is no legal value, as
// for the year, month and day, the caller must first list the component as required in
// allowComponents().
int componentIn(const DescriptionValue &value, QLatin1StringView name, int lowest, int highest)
{
    const DescriptionValue *component = value.child(name);
    return component ? intIn(*component, lowest, highest) : 0;
}

bool boolOf(const DescriptionValue &value)
{
    const QString text = textOf(value);
    // Compared exactly, without trimming or folding case: "True", "1" and " true" are refused.
    if (text != "true"_L1 && text != "false"_L1)
        refuse(u"the %1 \"%2\" is not a valid bool"_s.arg(value.name, text));
    return text == "true"_L1;
}

// A value of \a enumerator named alone or qualified by its class, its enumeration or both, as
// the versions of Qt Designer write it ("ecNormal", "TEditCharCase::ecNormal", "TEdit::ecNormal",
// "TEdit::TEditCharCase::ecNormal").
std::optional<int> keyValue(const QMetaEnum &enumerator, QStringView key)
{
    // Splits at the last separator, so "TEdit::TEditCharCase::ecNormal" gives the name "ecNormal"
    // and the qualifier "TEdit::TEditCharCase". A key without a separator is taken whole as the
    // name.
    const qsizetype separator = key.lastIndexOf("::"_L1);
    const QStringView name = separator < 0 ? key : key.mid(separator + 2);
    if (separator >= 0) {
        const QStringView qualifier = key.left(separator);
        const QString scope = QString::fromLatin1(enumerator.scope());
        // For a set, enumName() is the name of the enumeration behind the flags, where name() is
        // that of the flags type: AlignmentFlag and Alignment for Qt's alignments. A key qualified
        // by its enumeration is matched against the former.
        const QString enumeration = QString::fromLatin1(enumerator.enumName());
        // A qualifier that fits none of the three forms makes the key unknown even if its last
        // part exists here, so a like-named key of another enumeration is not taken for this one.
        if (qualifier != enumeration && qualifier != scope
            && qualifier != QString(scope + "::"_L1 + enumeration))
            return std::nullopt;
    }
    // The comparison is exact in case. No match is told by an empty optional and not by a special
    // number, because an enumerator may have whatever int value its enumeration gives it.
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (name == QLatin1StringView(enumerator.key(i)))
            return enumerator.value(i);
    }
    return std::nullopt;
}

QString enumeratorKeys(const QMetaEnum &enumerator)
{
    QStringList keys;
    for (int i = 0; i < enumerator.keyCount(); ++i)
        keys.append(QString::fromLatin1(enumerator.key(i)));
    return keys.join(u", "_s);
}

// Trimming lets the parts of a set stand apart, as in "AlignLeft | AlignTop". An empty key matches
// nothing and is refused; readPalette() and readLocale() rely on this for an attribute that is
// missing, whose value reads as empty.
int keyOf(const QMetaEnum &enumerator, QStringView key)
{
    const std::optional<int> value = keyValue(enumerator, key.trimmed());
    if (!value) {
        refuse(u"\"%1\" is not a value of %2 (%3)"_s.arg(
            key.trimmed(), QLatin1StringView(enumerator.name()), enumeratorKeys(enumerator)));
    }
    return *value;
}

int enumOf(const DescriptionValue &value, const QMetaEnum &enumerator)
{
    return keyOf(enumerator, textOf(value));
}

int setOf(const DescriptionValue &value, const QMetaEnum &enumerator)
{
    const QString text = textOf(value);
    int flags = 0;
    // An empty text is the set with no flags and has to be caught here, since splitting it would
    // yield one empty key, which keyOf() refuses.
    if (text.trimmed().isEmpty())
        return flags;
    // Each part is looked up by itself and joined by bits: "AlignLeft|AlignTop" is 1 | 32, so 33.
    // An empty part, as in "AlignLeft|", refuses the whole set.
    for (const QStringView key : QStringView(text).split(u'|'))
        flags |= keyOf(enumerator, key);
    return flags;
}

// Qt's own enumerations a value names by their keys (a cursor's shape, a font's strategy, ...).
template<typename Enum>
Enum qtKeyOf(QStringView key)
{
    // QMetaEnum::fromType() compiles just for enumerations registered with Qt's meta-object
    // system, by Q_ENUM and its kin, so a new use of this template needs such a type.
    return static_cast<Enum>(keyOf(QMetaEnum::fromType<Enum>(), key));
}

QVariant readRect(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value, {"x"_L1, "y"_L1, "width"_L1, "height"_L1});
    const int x = componentIn(value, "x"_L1, minCoordinate, maxCoordinate);
    const int y = componentIn(value, "y"_L1, minCoordinate, maxCoordinate);
    // With both the place and the size bounded, the sums below reach at most 65534 and cannot
    // overflow an int. For x = 32000, a width of 767 or 768 passes, its last pixel at 32767 at
    // most, and 769 is refused.
    const int width = componentIn(value, "width"_L1, 0, maxExtent);
    const int height = componentIn(value, "height"_L1, 0, maxExtent);
    // The right and bottom edges are the last pixels a control covers.
    if (x + width - 1 > maxCoordinate || y + height - 1 > maxCoordinate) {
        refuse(u"the rect reaches %1, %2, beyond the coordinates %3 a window holds"_s.arg(x + width)
                   .arg(y + height)
                   .arg(maxCoordinate));
    }
    return QRect(x, y, width, height);
}

QVariant readSize(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value, {"width"_L1, "height"_L1});
    // intIn() does not serve here, as the one permitted larger number lies outside the range
    // 0..32767. An absent extent is 0.
    const auto extent = [&value](QLatin1StringView name) {
        const DescriptionValue *component = value.child(name);
        if (!component)
            return 0;
        const int number = integerOf<int>(*component, "int");
        // The number for no limit is let through for whatever size is read, because this reader
        // does not know the property. checkPixels() refuses it later for properties other than
        // maximumSize.
        if (number != QWIDGETSIZE_MAX && (number < 0 || number > maxExtent)) {
            refuse(u"the %1 %2 is out of its range 0..%3 (or %4, no limit)"_s.arg(name)
                       .arg(number)
                       .arg(maxExtent)
                       .arg(QWIDGETSIZE_MAX));
        }
        return number;
    };
    return QSize(extent("width"_L1), extent("height"_L1));
}

QVariant readPoint(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value, {"x"_L1, "y"_L1});
    return QPoint(componentIn(value, "x"_L1, minCoordinate, maxCoordinate),
                  componentIn(value, "y"_L1, minCoordinate, maxCoordinate));
}

QVariant readDate(const DescriptionValue &value)
{
    allowAttributes(value, {});
    // The three parts are required because componentIn() would give 0 for an absent one, without
    // the range check.
    allowComponents(value, {"year"_L1, "month"_L1, "day"_L1}, {"year"_L1, "month"_L1, "day"_L1});
    const QDate date(componentIn(value, "year"_L1, 1, 9999),
                     componentIn(value, "month"_L1, 1, 12),
                     componentIn(value, "day"_L1, 1, 31));
    // The range of the day is the same for each month, so 30 February passes the component checks
    // and is caught here.
    if (!date.isValid())
        refuse(u"the date is not one of the calendar"_s);
    return date;
}

// Shared by readTime() and readDateTime(), which check the elements first. Absent parts are 0, so
// an hour of 9 alone is 09:00:00. The ranges admit nothing but valid times, which is why no
// isValid() check follows.
QTime timeOf(const DescriptionValue &value)
{
    return QTime(componentIn(value, "hour"_L1, 0, 23),
                 componentIn(value, "minute"_L1, 0, 59),
                 componentIn(value, "second"_L1, 0, 59));
}

QVariant readTime(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value, {"hour"_L1, "minute"_L1, "second"_L1});
    return timeOf(value);
}

QVariant readDateTime(const DescriptionValue &value)
{
    allowAttributes(value, {});
    // The date must be given in full, while the time may be left out in part or whole and then
    // counts from midnight.
    allowComponents(value,
                    {"hour"_L1, "minute"_L1, "second"_L1, "year"_L1, "month"_L1, "day"_L1},
                    {"year"_L1, "month"_L1, "day"_L1});
    const QDate date(componentIn(value, "year"_L1, 1, 9999),
                     componentIn(value, "month"_L1, 1, 12),
                     componentIn(value, "day"_L1, 1, 31));
    if (!date.isValid())
        refuse(u"the date is not one of the calendar"_s);
    // Built without a time zone, which Qt takes as local time.
    return QDateTime(date, timeOf(value));
}

// Reads a colour for readColor(), where a missing alpha leaves it opaque, and for brushOf(), which
// insists on one. An absent red, green or blue is 0.
QColor colorOf(const DescriptionValue &value, bool alphaRequired)
{
    allowAttributes(value, {"alpha"_L1});
    allowComponents(value, {"red"_L1, "green"_L1, "blue"_L1});
    QColor color(componentIn(value, "red"_L1, 0, 255),
                 componentIn(value, "green"_L1, 0, 255),
                 componentIn(value, "blue"_L1, 0, 255));
    const QStringView alpha = value.attributes.value("alpha"_L1);
    // The attribute's presence is asked for apart from its value, because value() gives an empty
    // text for a missing attribute too. An alpha written as an empty text is thus refused as no
    // number, not treated as left out.
    if (value.attributes.hasAttribute("alpha"_L1)) {
        bool valid = false;
        const int number = alpha.toInt(&valid, 10);
        if (!valid || number < 0 || number > 255)
            refuse(u"the alpha \"%1\" of a color is not in 0..255"_s.arg(alpha));
        color.setAlpha(number);
    } else if (alphaRequired) {
        // Qt Designer writes it; without it a brush would be transparent.
        refuse(u"the color of a brush has no alpha"_s);
    }
    return color;
}

QVariant readColor(const DescriptionValue &value)
{
    return colorOf(value, false);
}

// A brush of one colour in a pattern; gradients and textures are not the toolkit's.
QBrush brushOf(const DescriptionValue &value)
{
    allowAttributes(value, {"brushstyle"_L1});
    allowComponents(value, {"color"_L1}, {"color"_L1});
    // Asked for first so that the message names the missing attribute. Otherwise the empty key
    // would reach keyOf() and be refused as an unknown style.
    if (!value.attributes.hasAttribute("brushstyle"_L1))
        refuse(u"the brush has no brushstyle"_s);
    const auto style = qtKeyOf<Qt::BrushStyle>(value.attributes.value("brushstyle"_L1));
    // These styles are keys of Qt::BrushStyle, so the lookup accepts them, but they need a
    // gradient or a picture, and this element holds nothing beyond a colour.
    if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
        || style == Qt::ConicalGradientPattern || style == Qt::TexturePattern) {
        refuse(u"the brush style %1 is not one the toolkit draws"_s.arg(
            value.attributes.value("brushstyle"_L1)));
    }
    QBrush brush;
    // child() cannot be null here, since allowComponents() has already refused a brush without a
    // color. The same order, check and then dereference, holds in readPalette(), readChar() and
    // readUrl().
    brush.setColor(colorOf(*value.child("color"_L1), true));
    brush.setStyle(style);
    return brush;
}

QVariant readBrush(const DescriptionValue &value)
{
    return brushOf(value);
}

QVariant readPalette(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value, {"active"_L1, "inactive"_L1, "disabled"_L1});
    QPalette palette;
    const std::pair<QLatin1StringView, QPalette::ColorGroup> groups[] = {
        {"active"_L1, QPalette::Active},
        {"inactive"_L1, QPalette::Inactive},
        {"disabled"_L1, QPalette::Disabled},
    };
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (const auto &[name, group] : groups) {
        const DescriptionValue *stored = value.child(name);
        // A group left out keeps the brushes of a default QPalette; the other groups are still
        // read.
        if (!stored)
            continue;
        allowAttributes(*stored, {});
        if (!stored->text.trimmed().isEmpty())
            refuse(u"<%1> holds the text \"%2\""_s.arg(name, stored->text.trimmed()));
        // A group holds many colorrole elements, so allowComponents(), which refuses a repeated
        // name, cannot check this level. The text and the names are checked by hand instead, and
        // each role's own contents with the usual functions.
        for (const DescriptionValue &role : stored->children) {
            if (role.name != "colorrole"_L1)
                refuse(
                    u"<%1> holds an element <%2> the toolkit does not read"_s.arg(name, role.name));
            allowAttributes(role, {"role"_L1});
            allowComponents(role, {"brush"_L1}, {"brush"_L1});
            const auto colorRole
                = static_cast<QPalette::ColorRole>(keyOf(roles, role.attributes.value("role"_L1)));
            // NColorRoles is a key of the enumeration, so keyOf() finds it, but its value is the
            // count of the roles, one past the last of them. It must not reach setBrush().
            if (colorRole == QPalette::NColorRoles)
                refuse(u"NColorRoles is not a colour role"_s);
            palette.setBrush(group, colorRole, brushOf(*role.child("brush"_L1)));
        }
    }
    // Functions of QPalette that are given no group use the current one, so the palette answers
    // them with its active colours.
    palette.setCurrentColorGroup(QPalette::Active);
    return palette;
}

QVariant readFont(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value,
                    {"family"_L1,
                     "pointsize"_L1,
                     "italic"_L1,
                     "bold"_L1,
                     "underline"_L1,
                     "strikeout"_L1,
                     "kerning"_L1,
                     "antialiasing"_L1,
                     "stylestrategy"_L1,
                     "hintingpreference"_L1,
                     "fontweight"_L1});
    // Set in the order Qt Designer's own reader sets them, which decides what the font resolves.
    QFont font;
    // Each attribute is set just when its element is present. QFont remembers which attributes
    // were set, and a widget takes the rest from its parent's font, so calling a setter with a
    // default value would cut off that inheritance.
    if (const DescriptionValue *family = value.child("family"_L1)) {
        const QString name = textOf(*family);
        if (name.isEmpty())
            refuse(u"the font's family is empty"_s);
        font.setFamily(name);
    }
    // Starts at 1 because QFont does not accept a point size of zero or less.
    if (const DescriptionValue *size = value.child("pointsize"_L1))
        font.setPointSize(intIn(*size, 1, maxPointSize));
    if (const DescriptionValue *italic = value.child("italic"_L1))
        font.setItalic(boolOf(*italic));
    if (const DescriptionValue *underline = value.child("underline"_L1))
        font.setUnderline(boolOf(*underline));
    if (const DescriptionValue *strikeOut = value.child("strikeout"_L1))
        font.setStrikeOut(boolOf(*strikeOut));
    if (const DescriptionValue *kerning = value.child("kerning"_L1))
        font.setKerning(boolOf(*kerning));
    // This and the stylestrategy element below write the same attribute of the font. When both are
    // given, the strategy wins because it is set second, so the two steps must keep this order.
    if (const DescriptionValue *antialiasing = value.child("antialiasing"_L1))
        font.setStyleStrategy(boolOf(*antialiasing) ? QFont::PreferDefault : QFont::NoAntialias);
    if (const DescriptionValue *strategy = value.child("stylestrategy"_L1))
        font.setStyleStrategy(qtKeyOf<QFont::StyleStrategy>(textOf(*strategy)));
    if (const DescriptionValue *hinting = value.child("hintingpreference"_L1))
        font.setHintingPreference(qtKeyOf<QFont::HintingPreference>(textOf(*hinting)));
    // Both elements set the font's weight, so giving the two together is refused and neither is
    // preferred over the other.
    if (const DescriptionValue *weight = value.child("fontweight"_L1)) {
        if (value.child("bold"_L1))
            refuse(u"the font has both a <bold> and a <fontweight>"_s);
        font.setWeight(qtKeyOf<QFont::Weight>(textOf(*weight)));
    } else if (const DescriptionValue *bold = value.child("bold"_L1)) {
        font.setBold(boolOf(*bold));
    }
    return font;
}

// Reads the policy of one direction, from the child element named by the attribute if there is
// one, else from the attribute itself. With both present, the element decides and the attribute is
// not looked at.
QSizePolicy::Policy policyOf(const DescriptionValue &value, QLatin1StringView attribute)
{
    if (const DescriptionValue *element = value.child(attribute)) {
        // The form of Qt 4's Designer: the policy's number.
        const int number = integerOf<int>(*element, "int");
        const QMetaEnum policies = QMetaEnum::fromType<QSizePolicy::Policy>();
        // Not each small number is a policy: 5 is Preferred and 7 is Expanding, but 2 has no key.
        // The cast below would take such a number without complaint, so it has to be refused here.
        if (!policies.valueToKey(number))
            refuse(u"%1 is not a value of Policy (%2)"_s.arg(number).arg(enumeratorKeys(policies)));
        return static_cast<QSizePolicy::Policy>(number);
    }
    // A direction given in neither form is Preferred, whereas a default QSizePolicy is Fixed.
    // readSizePolicy() therefore sets both directions explicitly.
    if (!value.attributes.hasAttribute(attribute))
        return QSizePolicy::Preferred;
    return qtKeyOf<QSizePolicy::Policy>(value.attributes.value(attribute));
}

QVariant readSizePolicy(const DescriptionValue &value)
{
    allowAttributes(value, {"hsizetype"_L1, "vsizetype"_L1});
    allowComponents(value, {"hsizetype"_L1, "vsizetype"_L1, "horstretch"_L1, "verstretch"_L1});
    QSizePolicy policy;
    // QSizePolicy's stretch factors go from 0 to 255, so a larger one is refused here and does not
    // reach the setter.
    policy.setHorizontalStretch(componentIn(value, "horstretch"_L1, 0, 255));
    policy.setVerticalStretch(componentIn(value, "verstretch"_L1, 0, 255));
    policy.setHorizontalPolicy(policyOf(value, "hsizetype"_L1));
    policy.setVerticalPolicy(policyOf(value, "vsizetype"_L1));
    return policy;
}

QVariant readCursorShape(const DescriptionValue &value)
{
    allowAttributes(value, {});
    const auto shape = qtKeyOf<Qt::CursorShape>(textOf(value));
    // Both shapes stand for a cursor made from a picture, which a bare shape name cannot supply.
    if (shape == Qt::BitmapCursor || shape == Qt::CustomCursor)
        refuse(u"the cursor shape %1 has no picture of its own"_s.arg(textOf(value)));
    return QCursor(shape);
}

QVariant readCursor(const DescriptionValue &value)
{
    allowAttributes(value, {});
    // Reads the shape by its number where readCursorShape() reads it by its key. Qt::LastCursor
    // lies below the values of BitmapCursor and CustomCursor, so the range alone keeps those two
    // out.
    return QCursor(static_cast<Qt::CursorShape>(intIn(value, 0, Qt::LastCursor)));
}

QVariant readChar(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value, {"unicode"_L1}, {"unicode"_L1});
    // The number is one UTF-16 code unit: 65 gives "A". A character beyond 65535 does not fit in a
    // QChar and is refused by the range, so the cast to char16_t drops no bits.
    return QChar(char16_t(intIn(*value.child("unicode"_L1), 0, 0xffff)));
}

QString stringOf(const DescriptionValue &value)
{
    // These attributes are notes for translation. They are accepted and then dropped: the text
    // alone is returned, for readString(), readStringList(), readUrl() and
    // PropertyValues::readName().
    allowAttributes(value, {"notr"_L1, "comment"_L1, "extracomment"_L1, "id"_L1});
    return textOf(value);
}

QVariant readUrl(const DescriptionValue &value)
{
    allowAttributes(value, {});
    allowComponents(value, {"string"_L1}, {"string"_L1});
    const QString text = stringOf(*value.child("string"_L1));
    const QUrl url(text);
    // QUrl calls an empty url invalid, so an empty text is let through by name and gives an empty
    // url, which a property may hold to mean none.
    if (!text.isEmpty() && !url.isValid())
        refuse(u"\"%1\" is not a valid url: %2"_s.arg(text, url.errorString()));
    return url;
}

QVariant readStringList(const DescriptionValue &value)
{
    allowAttributes(value, {"notr"_L1, "comment"_L1, "extracomment"_L1, "id"_L1});
    // Checked by hand, as in readPalette(), because the string element is meant to repeat and
    // allowComponents() would refuse the second one. The strings keep their order, and a list
    // without children is empty.
    if (!value.text.trimmed().isEmpty())
        refuse(u"<stringlist> holds the text \"%1\""_s.arg(value.text.trimmed()));
    QStringList strings;
    for (const DescriptionValue &string : value.children) {
        if (string.name != "string"_L1)
            refuse(
                u"<stringlist> holds an element <%1> the toolkit does not read"_s.arg(string.name));
        strings.append(stringOf(string));
    }
    return strings;
}

QVariant readLocale(const DescriptionValue &value)
{
    allowAttributes(value, {"language"_L1, "country"_L1});
    allowComponents(value, {});
    // Neither attribute is checked for presence: a missing one reads as an empty key, which
    // qtKeyOf() refuses. The element says country where Qt's enumeration is named Territory.
    const auto language = qtKeyOf<QLocale::Language>(value.attributes.value("language"_L1));
    const auto territory = qtKeyOf<QLocale::Territory>(value.attributes.value("country"_L1));
    return QLocale(language, territory);
}

// An image of the program's own resources: the build compiles into the program each resource
// file the description names, \a resourceFile the one Designer took it from.
QString resourcePath(const DescriptionValue &value, QStringView resourceFile)
{
    const QString path = textOf(value).trimmed();
    // Tested before the image is loaded, since QPixmap would also open a path on the disk, and the
    // form would then depend on files outside the program.
    if (!path.startsWith(":/"_L1)) {
        refuse(u"the image \"%1\" is not among the program's resources (a path \":/...\"): "
               "choose it in Qt Designer from a resource file"_s.arg(path));
    }
    // Loads the image just to learn whether it can be loaded, as QIcon::addFile(), which takes the
    // path later, reports no failure. QPixmap needs a QGuiApplication, so one must exist before
    // images are read.
    if (QPixmap(path).isNull()) {
        // The resource file serves the message alone; it takes no part in finding the image.
        if (resourceFile.isEmpty()) {
            refuse(u"the image \"%1\" is not among the program's resources, or not an image"_s.arg(
                path));
        }
        refuse(u"the image \"%1\" is not among the program's resources, or not an image: add it "
               "to %2"_s.arg(path, resourceFile));
    }
    return path;
}

QVariant readPixmap(const DescriptionValue &value)
{
    allowAttributes(value, {"resource"_L1, "alias"_L1});
    return QPixmap(resourcePath(value, value.attributes.value("resource"_L1)));
}

QVariant readIconSet(const DescriptionValue &value)
{
    allowAttributes(value, {"resource"_L1, "theme"_L1});
    if (value.attributes.hasAttribute("theme"_L1)) {
        // A theme's icon is the user's desktop's, not the program's.
        refuse(u"the icon of the theme \"%1\" is not among the program's resources"_s.arg(
            value.attributes.value("theme"_L1)));
    }
    const QStringView resourceFile = value.attributes.value("resource"_L1);
    // An iconset with text and no child elements is the older form, where one image stands for the
    // whole icon. With child elements, the table below says which mode and state each image is
    // for.
    if (value.isText())
        return QIcon(resourcePath(value, resourceFile));
    const std::tuple<QLatin1StringView, QIcon::Mode, QIcon::State> files[] = {
        {"normaloff"_L1, QIcon::Normal, QIcon::Off},
        {"normalon"_L1, QIcon::Normal, QIcon::On},
        {"disabledoff"_L1, QIcon::Disabled, QIcon::Off},
        {"disabledon"_L1, QIcon::Disabled, QIcon::On},
        {"activeoff"_L1, QIcon::Active, QIcon::Off},
        {"activeon"_L1, QIcon::Active, QIcon::On},
        {"selectedoff"_L1, QIcon::Selected, QIcon::Off},
        {"selectedon"_L1, QIcon::Selected, QIcon::On},
    };
    // Qt Designer also writes the normal image's path as the iconset's own text, the form Qt 4.3
    // read, which Qt's own reader passes over when the images are given one by one.
    DescriptionValue images = value;
    // Clearing the text of a copy lets allowComponents() check the child elements without refusing
    // that path. The images themselves are then read from the untouched value.
    images.text.clear();
    allowComponents(images,
                    {"normaloff"_L1,
                     "normalon"_L1,
                     "disabledoff"_L1,
                     "disabledon"_L1,
                     "activeoff"_L1,
                     "activeon"_L1,
                     "selectedoff"_L1,
                     "selectedon"_L1});
    QIcon icon;
    for (const auto &[name, mode, state] : files) {
        // Images are added in the order of the table, whatever their order in the description. A
        // combination left out is not an error: QIcon makes do with the images it was given.
        if (const DescriptionValue *file = value.child(name)) {
            allowAttributes(*file, {});
            // The child elements may carry no attributes, so the resource file named in a refusal
            // is the one of the iconset around them.
            icon.addFile(resourcePath(*file, resourceFile), QSize(), mode, state);
        }
    }
    return icon;
}

// A value read as text alone, as a type of its own.
template<typename T>
QVariant readInteger(const DescriptionValue &value)
{
    allowAttributes(value, {});
    if constexpr (std::is_same_v<T, int>)
        return integerOf<int>(value, "int");
    else if constexpr (std::is_same_v<T, uint>)
        return integerOf<uint>(value, "uint");
    else if constexpr (std::is_same_v<T, qlonglong>)
        return integerOf<qlonglong>(value, "qlonglong");
    else
        return integerOf<qulonglong>(value, "qulonglong");
}

QVariant readDouble(const DescriptionValue &value)
{
    allowAttributes(value, {});
    bool valid = false;
    // Read in the C locale whatever the user's own is, so the decimal sign is a point and "1,5" is
    // refused.
    const double number = textOf(value).toDouble(&valid);
    if (!valid)
        refuse(u"the double \"%1\" is not a valid double"_s.arg(textOf(value)));
    return number;
}

QVariant readFloat(const DescriptionValue &value)
{
    allowAttributes(value, {});
    bool valid = false;
    // A number too large for a float clears the flag: 1e39 is a valid double but is refused here.
    // The variant holds a float, as the table of readers promises.
    const float number = textOf(value).toFloat(&valid);
    if (!valid)
        refuse(u"the float \"%1\" is not a valid float"_s.arg(textOf(value)));
    return number;
}

QVariant readBool(const DescriptionValue &value)
{
    allowAttributes(value, {});
    return boolOf(value);
}

QVariant readString(const DescriptionValue &value)
{
    return stringOf(value);
}

QVariant readCString(const DescriptionValue &value)
{
    allowAttributes(value, {});
    // The bytes are the text in UTF-8. PropertyValues::readName() takes the same element as a
    // QString and so does not pass through here.
    return textOf(value).toUtf8();
}

// Designer's value elements, the type each is read as, and its reader. Enumerations and sets
// are read with the property's enumerator, below.
struct ValueReader
{
    QLatin1StringView element;
    // Must be the very type of the variant that the reader returns. PropertyValues::read()
    // compares this entry, not the variant, with the property's type, so a mismatch would hand out
    // a value of another type than was checked.
    QMetaType::Type type;
    // Returns a value it has accepted whole, or throws ValueRefused through refuse().
    QVariant (*read)(const DescriptionValue &);
};

// A further element needs its reader and a row here. Two elements may share a type, as cursorShape
// and cursor do, but the element names must differ, since the search stops at the first match.
const ValueReader valueReaders[] = {
    {"bool"_L1, QMetaType::Bool, readBool},
    {"number"_L1, QMetaType::Int, readInteger<int>},
    {"uInt"_L1, QMetaType::UInt, readInteger<uint>},
    {"longLong"_L1, QMetaType::LongLong, readInteger<qlonglong>},
    {"uLongLong"_L1, QMetaType::ULongLong, readInteger<qulonglong>},
    {"double"_L1, QMetaType::Double, readDouble},
    {"float"_L1, QMetaType::Float, readFloat},
    {"string"_L1, QMetaType::QString, readString},
    {"cstring"_L1, QMetaType::QByteArray, readCString},
    {"stringlist"_L1, QMetaType::QStringList, readStringList},
    {"rect"_L1, QMetaType::QRect, readRect},
    {"size"_L1, QMetaType::QSize, readSize},
    {"point"_L1, QMetaType::QPoint, readPoint},
    {"font"_L1, QMetaType::QFont, readFont},
    {"color"_L1, QMetaType::QColor, readColor},
    {"brush"_L1, QMetaType::QBrush, readBrush},
    {"palette"_L1, QMetaType::QPalette, readPalette},
    {"sizepolicy"_L1, QMetaType::QSizePolicy, readSizePolicy},
    {"cursorShape"_L1, QMetaType::QCursor, readCursorShape},
    {"cursor"_L1, QMetaType::QCursor, readCursor},
    {"date"_L1, QMetaType::QDate, readDate},
    {"time"_L1, QMetaType::QTime, readTime},
    {"datetime"_L1, QMetaType::QDateTime, readDateTime},
    {"char"_L1, QMetaType::QChar, readChar},
    {"url"_L1, QMetaType::QUrl, readUrl},
    {"locale"_L1, QMetaType::QLocale, readLocale},
    {"iconset"_L1, QMetaType::QIcon, readIconSet},
    {"pixmap"_L1, QMetaType::QPixmap, readPixmap},
};

// Gives null for an unknown element and also for "enum" and "set", which are not in the table.
// Callers have to tell these cases apart.
const ValueReader *valueReader(const QString &element)
{
    for (const ValueReader &reader : valueReaders) {
        if (reader.element == element)
            return &reader;
    }
    return nullptr;
}

// "an int", "a QString".
QString withArticle(const char *typeName)
{
    const QString name = QString::fromLatin1(typeName);
    return (u"aeiou"_s.contains(name.left(1)) ? u"an "_s : u"a "_s) + name;
}

// The toolkit's own properties that hold pixels or a place on the screen.
struct PixelProperty
{
    // Compared with the property's name alone, exactly and in its case, whichever class declares
    // the property.
    const char *name;
    int lowest;
    int highest;
};

const PixelProperty pixelProperties[] = {
    {"ButtonWidth", 0, maxExtent},
    {"ItemHeight", 0, maxExtent},
    {"Left", minCoordinate, maxCoordinate},
    {"Top", minCoordinate, maxCoordinate},
};

// Holds the checks that depend on which property is written, something the readers are not told.
// It must run once the type of the value is known to match, so that toSize() and toInt() see the
// type they expect.
void checkPixels(const QMetaProperty &property, const QVariant &value)
{
    // Qt's "no limit" is a size's only as a maximum.
    if (value.metaType().id() == QMetaType::QSize && qstrcmp(property.name(), "maximumSize") != 0) {
        const QSize size = value.toSize();
        // One unlimited side is enough: 100 by 16777215 is refused as a minimum size, though
        // readSize() let it through.
        if (size.width() == QWIDGETSIZE_MAX || size.height() == QWIDGETSIZE_MAX) {
            refuse(u"%1 is the size of no limit, which only a maximum size may be"_s.arg(
                QWIDGETSIZE_MAX));
        }
    }
    for (const PixelProperty &pixels : pixelProperties) {
        if (qstrcmp(property.name(), pixels.name) != 0)
            continue;
        // Such a property is read as a plain number, without limits of its own. A Left of 40000 is
        // a valid int and gets this far, to be refused here.
        const int number = value.toInt();
        if (number < pixels.lowest || number > pixels.highest) {
            refuse(u"%1 is out of the range %2..%3 a window's pixels hold"_s.arg(number)
                       .arg(pixels.lowest)
                       .arg(pixels.highest));
        }
    }
}

} // namespace

// Describes a value for a refusal: a number element with the text 12 is shown as the number "12",
// and a rect simply as "a rect". A listed element that unexpectedly has children is shown by its
// name too.
QString PropertyValues::shown(const DescriptionValue &value)
{
    // The values Qt Designer stores as plain text are shown with it.
    static const QStringList textValues = {u"bool"_s,
                                           u"number"_s,
                                           u"uInt"_s,
                                           u"longLong"_s,
                                           u"uLongLong"_s,
                                           u"double"_s,
                                           u"float"_s,
                                           u"string"_s,
                                           u"cstring"_s,
                                           u"enum"_s,
                                           u"set"_s};
    if (value.isText() && textValues.contains(value.name))
        return u"the %1 \"%2\""_s.arg(value.name, value.text);
    return u"a %1"_s.arg(value.name);
}

// Returns a variant that needs no conversion: an int for an enumeration or a set, else a value of
// exactly the property's type. Otherwise it throws ValueRefused. The class name is used in
// messages alone.
QVariant PropertyValues::read(const DescriptionValue &value,
                              const QMetaProperty &property,
                              const char *className)
{
    // Told only when the value is refused.
    const auto name = [&property] { return QString::fromLatin1(property.name()); };
    const auto shownValue = [&value] { return shown(value); };
    // True for sets of flags as well; isFlag() then decides which of the two elements is wanted.
    // These properties are settled within this block, because their values depend on the
    // property's own enumerator and not on the table.
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        const auto wanted = enumerator.isFlag() ? "set"_L1 : "enum"_L1;
        if (value.name == wanted) {
            allowAttributes(value, {});
            return enumerator.isFlag() ? setOf(value, enumerator) : enumOf(value, enumerator);
        }
        // A text that does not read as its own type is told first.
        if (const ValueReader *reader = valueReader(value.name))
            reader->read(value);
        // Reached by a value sound in itself but of the wrong kind, and also by an enum element
        // given for a set or a set element for an enumeration: neither has a reader, so their keys
        // are not looked up.
        refuse(u"the %1 of a %2 is %3 %4, not %5"_s.arg(name(),
                                                        QLatin1StringView(className),
                                                        enumerator.isFlag() ? "a set"_L1
                                                                            : "an enumeration"_L1,
                                                        QLatin1StringView(enumerator.name()),
                                                        shownValue()));
    }
    const ValueReader *reader = valueReader(value.name);
    // An enum or set element is known but does not fit this property, so it passes here and gets
    // the message about the mismatched type further down.
    if (!reader && value.name != "enum"_L1 && value.name != "set"_L1) {
        refuse(u"<%1> is not a value element the toolkit reads"_s.arg(value.name));
    }
    // Stays invalid for an enum or set element, which has no reader. The type check below refuses
    // those before the variant could be returned.
    QVariant read;
    if (reader)
        read = reader->read(value);
    const int type = property.metaType().id();
    // Qt Designer writes a key sequence as its text.
    if (reader && reader->type == QMetaType::QString && type == QMetaType::QKeySequence) {
        // fromString() reports no error, so the sequence is written back and compared with the
        // text. "Ctrl+S" comes back unchanged and is accepted, and an empty text gives an empty
        // sequence, which also matches.
        const QKeySequence keys
            = QKeySequence::fromString(read.toString(), QKeySequence::PortableText);
        const QString written = keys.toString(QKeySequence::PortableText);
        if (written != read.toString()) {
            // Qt reads the names of keys in any case, and writes them in one.
            bool known = !keys.isEmpty();
            // A single stroke with an unknown key spoils the whole sequence, so that no spelling
            // is suggested from it. For "ctrl+s" the key is known and just the case differs, and
            // the message offers "Ctrl+S".
            for (int i = 0; i < keys.count(); ++i)
                known = known && keys[i].key() != Qt::Key_unknown;
            if (known && written.compare(read.toString(), Qt::CaseInsensitive) == 0)
                refuse(u"%1 is a key sequence written otherwise: write it as %2"_s.arg(shownValue(),
                                                                                       written));
            refuse(u"%1 is not a valid key sequence"_s.arg(shownValue()));
        }
        return QVariant::fromValue(keys);
    }
    // The types must be equal; nothing is converted, even where QVariant could. A number element
    // is thus refused for a double property, which needs a double element.
    if (!reader || int(reader->type) != type) {
        refuse(u"the %1 of a %2 is %3, not %4"_s.arg(
            name(), QLatin1StringView(className), withArticle(property.typeName()), shownValue()));
    }
    checkPixels(property, read);
    return read;
}

// Reads a name that refers to a control or a handler and returns it as written, neither trimmed
// nor looked up. Both string elements are accepted, and the result is a QString for either.
QString PropertyValues::readName(const DescriptionValue &value)
{
    if (value.name == "string"_L1)
        return stringOf(value);
    if (value.name == "cstring"_L1) {
        allowAttributes(value, {});
        return textOf(value);
    }
    refuse(u"it names a control or handler, as a string, not %1"_s.arg(shown(value)));
}
