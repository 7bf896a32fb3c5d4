// SPDX-License-Identifier: MIT
#include "DescriptionScan.h"

#include <QByteArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Whether the bytes are read as UTF-8: a description with no declaration of its encoding, or one
// that declares UTF-8, and no byte order mark of UTF-16 or UTF-32.
bool inUtf8(const QByteArray &description)
{
    // The first two tests take the marks of UTF-16; little-endian UTF-32 starts with FF FE too,
    // and big-endian UTF-32 with two zero bytes. The zeros need their length given, since a C
    // string would end at the first.
    if (description.startsWith("\xfe\xff") || description.startsWith("\xff\xfe")
        || description.startsWith(QByteArray("\0\0", 2)))
        return false;
    if (!description.startsWith("<?xml") && !description.startsWith("\xef\xbb\xbf<?xml"))
        return true;
    const qsizetype end = description.indexOf("?>");
    // Without a closing "?>" only the first 200 bytes are searched, not the whole description.
    const QString declaration = QString::fromLatin1(description.left(end < 0 ? 200 : end));
    static const QRegularExpression encoding(uR"(encoding\s*=\s*["']([^"']*)["'])"_s);
    const QRegularExpressionMatch match = encoding.match(declaration);
    return !match.hasMatch() || match.captured(1).compare("UTF-8"_L1, Qt::CaseInsensitive) == 0
           || match.captured(1).compare("UTF8"_L1, Qt::CaseInsensitive) == 0;
}

// The length of the UTF-8 sequence at \a i, or 0 when it is not one.
qsizetype utf8Sequence(const QByteArray &bytes, qsizetype i)
{
    // As uchar, bytes from 0x80 up do not turn negative in the comparisons below.
    const auto byte = [&bytes](qsizetype at) { return uchar(bytes.at(at)); };
    const uchar first = byte(i);
    if (first < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t code = 0;
    // C0 and C1 could start only overlong forms, and bytes above F4 only codes beyond 10FFFF, so
    // no branch takes them; nor does one take a continuation byte standing first.
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        code = first & 0x1f;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        code = first & 0x0f;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        code = first & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        // Each further byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    // The lowest code that needs each length, indexed by the length. E0 80 80 gives 0, below
    // 0x800; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, past the last code.
    // All three are refused.
    const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < lowest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

} // namespace

// A state machine that knows just enough XML to tell a start tag's "=" from one in a text, a
// comment or quotes. Markup broken in other ways passes here and is left to the XML reader that
// FormBuilder::build() runs next.
std::optional<DescriptionFault> DescriptionScan::scan(const QByteArray &description)
{
    const bool utf8 = inUtf8(description);
    enum class State { Text, StartTag, Quoted, EndTag, Comment, CData, Instruction, Declaration };
    State state = State::Text;
    State quotedIn = State::Text;
    char quote = 0;
    int declarationDepth = 0; // of the brackets of a document type's internal subset
    int attributes = 0;
    qint64 line = 1;
    qint64 column = 1;
    qint64 tagLine = 0;
    qint64 tagColumn = 0;
    const auto at = [&description](qsizetype i, const char *text) {
        return description.mid(i, qsizetype(qstrlen(text))) == text;
    };
    for (qsizetype i = 0; i < description.size();) {
        const char byte = description.at(i);
        qsizetype length = 1;
        if (utf8 && uchar(byte) >= 0x80) {
            length = utf8Sequence(description, i);
            if (length == 0) {
                return DescriptionFault{
                    line,
                    column,
                    u"the byte 0x%1 is not UTF-8, the description's encoding"_s.arg(
                        uint(uchar(byte)), 2, 16, QChar(u'0')),
                    {}};
            }
        }
        switch (state) {
        case State::Text:
            if (byte == '<') {
                tagLine = line;
                tagColumn = column;
                if (at(i, "<!--")) {
                    state = State::Comment;
                    // The whole opening is stepped over, so that its own dashes cannot count
                    // towards the closing "-->".
                    length = 4;
                } else if (at(i, "<![CDATA[")) {
                    state = State::CData;
                    length = 9;
                } else if (at(i, "<?")) {
                    state = State::Instruction;
                } else if (at(i, "<!")) {
                    state = State::Declaration;
                    declarationDepth = 0;
                } else if (at(i, "</")) {
                    state = State::EndTag;
                } else {
                    state = State::StartTag;
                    attributes = 0;
                }
            }
            break;
        case State::StartTag:
            // Between quotes, ">" and "=" are plain characters until the same quote returns;
            // quotedIn remembers which state to go back to, as document types have quotes too.
            if (byte == '"' || byte == '\'') {
                quotedIn = state;
                quote = byte;
                state = State::Quoted;
            } else if (byte == '=') {
                // An attribute has one "=" outside quotes, so counting the signs counts the
                // attributes. The 33rd is refused, and told at the "<" of its tag.
                if (++attributes > maxAttributes) {
                    return DescriptionFault{
                        tagLine,
                        tagColumn,
                        u"an element has more than %1 attributes"_s.arg(maxAttributes),
                        {}};
                }
            } else if (byte == '>') {
                state = State::Text;
            }
            break;
        case State::Quoted:
            if (byte == quote)
                state = quotedIn;
            break;
        case State::EndTag:
            if (byte == '>')
                state = State::Text;
            break;
        case State::Comment:
            if (at(i, "-->")) {
                // The depth is above 0 only inside a document type's brackets, so it tells whether
                // the comment stood there or in the text.
                state = declarationDepth > 0 ? State::Declaration : State::Text;
                length = 3;
            }
            break;
        case State::CData:
            if (at(i, "]]>")) {
                state = State::Text;
                length = 3;
            }
            break;
        case State::Instruction:
            if (at(i, "?>")) {
                state = declarationDepth > 0 ? State::Declaration : State::Text;
                length = 2;
            }
            break;
        case State::Declaration:
            if (byte == '"' || byte == '\'') {
                quotedIn = state;
                quote = byte;
                state = State::Quoted;
            } else if (byte == '[') {
                ++declarationDepth;
            } else if (byte == ']') {
                declarationDepth = qMax(0, declarationDepth - 1);
            } else if (declarationDepth > 0 && at(i, "<!--")) {
                state = State::Comment;
                length = 4;
            } else if (declarationDepth > 0 && at(i, "<?")) {
                state = State::Instruction;
            } else if (byte == '>' && declarationDepth == 0) {
                // Within the brackets a ">" ends an inner declaration, such as an entity's, and
                // not the document type itself.
                state = State::Text;
            }
            break;
        }
        // The positions Qt's reader tells: a line of its characters.
        for (qsizetype k = i; k < i + length && k < description.size(); ++k) {
            // In UTF-8 the continuation bytes add no column, so E2 82 AC moves it by one; in
            // another encoding each byte does.
            if (description.at(k) == '\n') {
                ++line;
                column = 1;
            } else if (!utf8 || (uchar(description.at(k)) & 0xc0) != 0x80) {
                ++column;
            }
        }
        i += length;
    }
    return std::nullopt;
}
