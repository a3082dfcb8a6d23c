// The reader of the text object format. The text is first parsed whole into a small tree, so a
// syntax error anywhere fails the load before anything is applied; the tree is then applied to
// the object through its class registry, property by property in file order. A property the
// class does not have, or a value it cannot take, is skipped and the rest is still read.
//
// Nothing in the text is trusted: nesting is bounded, numbers are range-checked, strings and
// byte data must be terminated and well formed, and every allocation is bounded by the size of
// the text itself.
#include "KvClasses.h"
#include "KvClassesInternal.h"
#include "KvCodePages.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace kvtext;

namespace {

// The forward declaration lets TTextProperty hold values before TTextValue is complete.
struct TTextValue;

struct TTextProperty {
    QString Name;
    std::vector<TTextValue> Value; // exactly one element (std::vector allows the recursive type)
};

struct TTextItem {
    std::vector<TTextProperty> Properties;
};

// Type selects which member holds the value. Integer is for numbers, Float with Suffix for floats,
// Text for strings and identifiers, Names for sets, List for lists, Items for collections and
// Bytes for byte data. vInvalid marks a value that parsed but is out of range, such as an
// overflowing number or a bad character code; applying then skips that property while the parse
// goes on.
struct TTextValue {
    enum Kind { vInteger, vFloat, vString, vIdent, vSet, vList, vCollection, vBinary, vInvalid };
    Kind Type = vInvalid;
    qint64 Integer = 0;
    double Float = 0;
    char Suffix = 0; // 's', 'd', 'c' or 0 after a float
    QString Text;    // string or identifier
    QStringList Names;
    std::vector<TTextValue> List;
    std::vector<TTextItem> Items;
    QByteArray Bytes;
};

// Name stays empty when the header gives only a class. Children are parsed, but the readers below
// apply only the root's Properties.
struct TTextObject {
    QString Name;
    QString ClassName;
    std::vector<TTextProperty> Properties;
    std::vector<TTextObject> Children;
};

// ---- parser ----

// Byte data digits: their value, HexBlank for the blanks allowed between them (every byte up to
// the space, NUL excepted), HexInvalid for anything else.
constexpr int HexBlank = 0x40;
// Both flags are 16 or more, so one "< 16" test tells a digit. The OR of two entries is below 16
// only when both are digits: 'A' gives 10 and '4' gives 4, and 10|4 is 14.
constexpr int HexInvalid = 0x80;
constexpr std::array<quint8, 256> kHexTable = [] {
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            table[size_t(c)] = quint8(c - '0');
        else if (c >= 'A' && c <= 'F')
            table[size_t(c)] = quint8(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            table[size_t(c)] = quint8(c - 'a' + 10);
        else if (c >= 1 && c <= ' ')
            table[size_t(c)] = HexBlank;
        else
            table[size_t(c)] = HexInvalid;
    }
    return table;
}();

// Recursive-descent parser over raw bytes. Every read is bounded by FEnd, so the text need not be
// NUL-terminated. The first failure is the one recorded.
class TParser {
public:
    explicit TParser(const QByteArray& text)
        : FBegin(text.constData()), FP(text.constData()), FEnd(text.constData() + text.size())
    {
    }

    // Leading blanks are skipped; the header must then begin with object, inherited or inline.
    bool ParseRoot(TTextObject& root)
    {
        SkipBlanks();
        return ParseObject(root, 0);
    }

    // The root object without its header: whatever the first line says, the text after it is
    // read as the root's properties up to its "end".
    bool ParseRootBody(TTextObject& root)
    {
        // Skips past the first newline. With no newline the whole text counts as the header, and
        // the body then fails with "end" expected. FLine becomes 2 because one line was passed
        // over.
        const char* lineEnd = static_cast<const char*>(std::memchr(FP, '\n', size_t(FEnd - FP)));
        FP = lineEnd ? lineEnd + 1 : FEnd;
        FLine = 2;
        SkipBlanks();
        return ParseObjectBody(root, 0);
    }

    // The line is FLine at the first failure.
    QString Error() const { return FError.isEmpty() ? QString() : QStringLiteral("line %1: %2").arg(FLine).arg(FError); }
    // Where the parser stood when it failed, and whether the text had run out there.
    qint64 ErrorOffset() const { return FErrorAt ? qint64(FErrorAt - FBegin) : -1; }
    // True when the failure came at or past the end of the text, which tells truncated text from
    // wrong text.
    bool EndedEarly() const { return FErrorAt && FErrorAt >= FEnd; }

private:
    const char* FBegin;
    const char* FP;
    const char* FEnd;
    const char* FErrorAt = nullptr;
    int FLine = 1;
    QString FError;

    // Only the first message and position are kept; later calls made while callers unwind change
    // nothing and just return false.
    bool Fail(const char* message)
    {
        if (FError.isEmpty()) {
            FError = QString::fromLatin1(message);
            FErrorAt = FP;
        }
        return false;
    }

    bool AtEnd() const { return FP >= FEnd; }
    // Past the end, Peek gives '\0', which matches no token, so callers can test characters
    // without bounds checks.
    char Peek() const { return FP < FEnd ? *FP : '\0'; }

    void SkipBlanks()
    {
        // Blanks are the control characters and space, NUL excepted. A NUL stops the skip and is
        // later refused as an invalid value or character. Newlines are counted into FLine.
        while (FP < FEnd && quint8(*FP) <= ' ' && *FP != '\0') {
            if (*FP == '\n')
                ++FLine;
            ++FP;
        }
    }

    static bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    // An identifier at the current position, or empty; blanks after it are skipped.
    QString ReadIdent()
    {
        // Identifiers are ASCII letters, digits and '_', and do not start with a digit.
        if (AtEnd() || !IsIdentStart(*FP))
            return QString();
        const char* start = FP;
        while (FP < FEnd && IsIdentChar(*FP))
            ++FP;
        const QString ident = QString::fromLatin1(start, int(FP - start));
        SkipBlanks();
        return ident;
    }

    // True (and consumed) when the identifier at the current position is Word, ignoring case.
    bool PeekWord(const char* word) const
    {
        // Nothing is consumed; callers call ReadIdent after a match. OR with 0x20 maps only
        // letters onto lowercase letters, so it folds case exactly for the lowercase words passed.
        // The word must end at an identifier boundary, so "objects" does not match "object".
        const char* p = FP;
        const char* w = word;
        while (*w) {
            if (p >= FEnd || (*p | 0x20) != (*w | 0x20))
                return false;
            ++p;
            ++w;
        }
        return p >= FEnd || !IsIdentChar(*p);
    }

    // On a match, c and the blanks after it are consumed.
    bool Expect(char c)
    {
        if (Peek() != c)
            return Fail("unexpected character");
        ++FP;
        SkipBlanks();
        return true;
    }

    // depth counts nesting from the root at 0. The first ReadIdent consumes the keyword. "object
    // A: TB" sets Name A and ClassName TB, while "object TB" sets only the class. An optional
    // "[n]" order index is parsed as any value and dropped.
    bool ParseObject(TTextObject& object, int depth)
    {
        if (depth > MaxDepth)
            return Fail("objects nested too deeply");
        if (!PeekWord("object") && !PeekWord("inherited") && !PeekWord("inline"))
            return Fail("\"object\" expected");
        ReadIdent();
        const QString first = ReadIdent();
        if (first.isEmpty())
            return Fail("object name or class expected");
        if (Peek() == ':') {
            ++FP;
            SkipBlanks();
            object.Name = first;
            object.ClassName = ReadIdent();
            if (object.ClassName.isEmpty())
                return Fail("class name expected");
        } else {
            object.ClassName = first;
        }
        if (Peek() == '[') { // an order index, of no meaning here
            ++FP;
            SkipBlanks();
            TTextValue order;
            if (!ParseValue(order, depth + 1) || !Expect(']'))
                return false;
        }
        return ParseObjectBody(object, depth);
    }

    // Properties and nested objects up to the object's "end".
    bool ParseObjectBody(TTextObject& object, int depth)
    {
        // The keywords are tested first, ignoring case, so a line starting with end, object,
        // inherited or inline is never read as a property.
        for (;;) {
            if (AtEnd())
                return Fail("\"end\" expected");
            if (PeekWord("end")) {
                ReadIdent();
                return true;
            }
            if (PeekWord("object") || PeekWord("inherited") || PeekWord("inline")) {
                object.Children.emplace_back();
                if (!ParseObject(object.Children.back(), depth + 1))
                    return false;
                continue;
            }
            object.Properties.emplace_back();
            if (!ParseProperty(object.Properties.back(), depth))
                return false;
        }
    }

    // The dotted name is rebuilt without blanks. Parts beyond MaxPathSegments + 1 are dropped, so
    // a 40-part name keeps 33 parts, which ApplyProperty then skips as too long.
    bool ParseProperty(TTextProperty& property, int depth)
    {
        QString name = ReadIdent();
        if (name.isEmpty())
            return Fail("property name expected");
        int segments = 1;
        while (Peek() == '.') {
            ++FP;
            SkipBlanks();
            const QString part = ReadIdent();
            if (part.isEmpty())
                return Fail("property name expected after \".\"");
            // Longer paths are still parsed, but cannot name anything and are skipped later.
            if (++segments <= MaxPathSegments + 1)
                name += QLatin1Char('.') + part;
        }
        property.Name = name;
        if (!Expect('='))
            return Fail("\"=\" expected");
        property.Value.emplace_back();
        return ParseValue(property.Value.back(), depth + 1);
    }

    // The first character picks the value kind: a sign, '$' or a digit starts a number, a quote or
    // '#' starts a string, and a letter starts an identifier.
    bool ParseValue(TTextValue& value, int depth)
    {
        if (depth > MaxDepth)
            return Fail("values nested too deeply");
        const char c = Peek();
        if (c == '-' || c == '+' || c == '$' || IsDigit(c))
            return ParseNumber(value);
        if (c == '\'' || c == '#')
            return ParseStringValue(value);
        if (IsIdentStart(c)) {
            value.Type = TTextValue::vIdent;
            value.Text = ReadIdent();
            return true;
        }
        switch (c) {
        case '[': return ParseSet(value);
        case '(': return ParseList(value, depth);
        case '<': return ParseCollection(value, depth);
        case '{': return ParseBinary(value);
        default: return AtEnd() ? Fail("value expected") : Fail("invalid value");
        }
    }

    // A sign is followed directly by '$' and hex digits or by decimal digits, with no blanks in
    // between. "-$10" gives -16.
    bool ParseNumber(TTextValue& value)
    {
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = *FP == '-';
            ++FP;
        }
        if (Peek() == '$') {
            ++FP;
            const char* start = FP;
            quint64 n = 0;
            bool overflow = false;
            // Once n exceeds max >> 4, another shift would lose bits. The value is then marked
            // invalid, but all its digits are still consumed.
            while (FP < FEnd && HexValue(*FP) >= 0) {
                if (n > (std::numeric_limits<quint64>::max() >> 4))
                    overflow = true;
                n = (n << 4) | quint64(HexValue(*FP));
                ++FP;
            }
            if (FP == start)
                return Fail("hexadecimal digits expected");
            // "$FFFFFFFF" is a 32-bit pattern; larger values must fit 64 bits.
            value.Type = overflow || n > quint64(std::numeric_limits<qint64>::max()) ? TTextValue::vInvalid : TTextValue::vInteger;
            value.Integer = negative ? -qint64(n) : qint64(n);
            SkipBlanks();
            return true;
        }
        // A '.' counts as a decimal point only when a digit follows it; an exponent counts only
        // when a digit, or a sign and a digit, follows the 'E'.
        const char* start = FP;
        while (FP < FEnd && IsDigit(*FP))
            ++FP;
        if (FP == start)
            return Fail("number expected");
        bool isFloat = false;
        if (Peek() == '.' && FP + 1 < FEnd && IsDigit(FP[1])) {
            isFloat = true;
            ++FP;
            while (FP < FEnd && IsDigit(*FP))
                ++FP;
        }
        if ((Peek() == 'e' || Peek() == 'E') && FP + 1 < FEnd &&
            (IsDigit(FP[1]) || ((FP[1] == '+' || FP[1] == '-') && FP + 2 < FEnd && IsDigit(FP[2])))) {
            isFloat = true;
            FP += 2;
            while (FP < FEnd && IsDigit(*FP))
                ++FP;
        }
        // The sign is not among the digits; it is applied after conversion.
        const QByteArray digits(start, int(FP - start));
        char suffix = 0;
        // A suffix s, d or c in either case makes the number a float even without a fraction
        // ("12s" gives 12 with suffix 's'). It counts only when no identifier character follows
        // it.
        if (FP < FEnd && (*FP == 's' || *FP == 'S' || *FP == 'd' || *FP == 'D' || *FP == 'c' || *FP == 'C') &&
            (FP + 1 >= FEnd || !IsIdentChar(FP[1]))) {
            suffix = char(*FP | 0x20);
            isFloat = true;
            ++FP;
        }
        if (isFloat) {
            bool ok = false;
            const double d = digits.toDouble(&ok);
            // A number that does not convert or is not finite, such as "1E999", becomes vInvalid.
            value.Type = ok && std::isfinite(d) ? TTextValue::vFloat : TTextValue::vInvalid;
            value.Float = negative ? -d : d;
            value.Suffix = suffix;
        } else {
            bool ok = false;
            const qint64 n = digits.toLongLong(&ok);
            // Too many digits for qint64 make the value invalid, and parsing continues.
            value.Type = ok ? TTextValue::vInteger : TTextValue::vInvalid;
            value.Integer = negative ? -n : n;
        }
        SkipBlanks();
        return true;
    }

    // One string token: quoted runs and #-codes joined directly.
    bool ParseStringToken(QString& text, bool& valid)
    {
        // Quoted runs are converted by FromCodePage with the code page LegacyCodePage gives. '#'
        // codes are Unicode code points. A run cannot cross a line end, and '' inside quotes is
        // one quote, so 'It''s'#$41 yields It's followed by U+0041.
        const int codePage = LegacyCodePage();
        while (FP < FEnd && (*FP == '\'' || *FP == '#')) {
            if (*FP == '\'') {
                ++FP;
                QByteArray run;
                for (;;) {
                    if (FP >= FEnd || *FP == '\r' || *FP == '\n')
                        return Fail("unterminated string");
                    if (*FP == '\'') {
                        if (FP + 1 < FEnd && FP[1] == '\'') {
                            run += '\'';
                            FP += 2;
                            continue;
                        }
                        ++FP;
                        break;
                    }
                    run += *FP++;
                }
                text += FromCodePage(run, codePage);
            } else {
                ++FP;
                quint64 code = 0;
                const char* start = FP;
                if (Peek() == '$') {
                    ++FP;
                    start = FP;
                    while (FP < FEnd && HexValue(*FP) >= 0) {
                        // Clamping at 0xFFFFFFFF stops long digit runs from overflowing. The
                        // clamped value is above 0x10FFFF, so such a code becomes invalid.
                        code = std::min<quint64>(code * 16 + quint64(HexValue(*FP)), 0xFFFFFFFFu);
                        ++FP;
                    }
                } else {
                    while (FP < FEnd && IsDigit(*FP)) {
                        code = std::min<quint64>(code * 10 + quint64(*FP - '0'), 0xFFFFFFFFu);
                        ++FP;
                    }
                }
                if (FP == start)
                    return Fail("character code expected after \"#\"");
                if (code > 0x10FFFF) {
                    valid = false; // no such character: the value is unusable, the text goes on
                    continue;
                }
                const char32_t ch = char32_t(code);
                text += QString::fromUcs4(&ch, 1);
            }
        }
        return true;
    }

    bool ParseStringValue(TTextValue& value)
    {
        bool valid = true;
        QString text;
        if (!ParseStringToken(text, valid))
            return false;
        SkipBlanks();
        // '+' joins tokens across blanks and lines, as in 'ab' + 'cd'. A bad code in any part
        // makes the whole value invalid.
        while (Peek() == '+') {
            ++FP;
            SkipBlanks();
            if (Peek() != '\'' && Peek() != '#')
                return Fail("string expected after \"+\"");
            if (!ParseStringToken(text, valid))
                return false;
            SkipBlanks();
        }
        value.Type = valid ? TTextValue::vString : TTextValue::vInvalid;
        value.Text = text;
        return true;
    }

    // A set holds comma-separated identifiers; "[]" is an empty set, and a trailing comma fails.
    bool ParseSet(TTextValue& value)
    {
        ++FP; // '['
        SkipBlanks();
        value.Type = TTextValue::vSet;
        if (Peek() == ']') {
            ++FP;
            SkipBlanks();
            return true;
        }
        for (;;) {
            const QString name = ReadIdent();
            if (name.isEmpty())
                return Fail("set element expected");
            value.Names << name;
            if (Peek() == ',') {
                ++FP;
                SkipBlanks();
                continue;
            }
            return Expect(']');
        }
    }

    // Elements need no separators; each is any value, though applying accepts only strings.
    bool ParseList(TTextValue& value, int depth)
    {
        ++FP; // '('
        SkipBlanks();
        value.Type = TTextValue::vList;
        while (Peek() != ')') {
            if (AtEnd())
                return Fail("\")\" expected");
            value.List.emplace_back();
            if (!ParseValue(value.List.back(), depth + 1))
                return false;
        }
        ++FP;
        SkipBlanks();
        return true;
    }

    // Items of the form "item ... end" run until '>'; "<>" has none. At the end of the text, the
    // "item" test fails first. Item properties sit one level deeper, so nested collections count
    // toward MaxDepth.
    bool ParseCollection(TTextValue& value, int depth)
    {
        ++FP; // '<'
        SkipBlanks();
        value.Type = TTextValue::vCollection;
        while (Peek() != '>') {
            if (!PeekWord("item"))
                return Fail("\"item\" expected");
            ReadIdent();
            if (Peek() == '[') { // an order index, of no meaning here
                ++FP;
                SkipBlanks();
                TTextValue order;
                if (!ParseValue(order, depth + 1) || !Expect(']'))
                    return false;
            }
            value.Items.emplace_back();
            TTextItem& item = value.Items.back();
            for (;;) {
                if (AtEnd())
                    return Fail("\"end\" expected");
                if (PeekWord("end")) {
                    ReadIdent();
                    break;
                }
                item.Properties.emplace_back();
                if (!ParseProperty(item.Properties.back(), depth + 1))
                    return false;
            }
        }
        ++FP;
        SkipBlanks();
        return true;
    }

    // Byte data is most of a project with pictures, so its digits are read in pairs through a
    // table into storage sized once; blanks may stand anywhere between digits.
    bool ParseBinary(TTextValue& value)
    {
        // The data runs to the first '}'. The storage is sized to half that span, an upper bound,
        // since each byte needs two characters.
        ++FP; // '{'
        value.Type = TTextValue::vBinary;
        const char* close = static_cast<const char*>(std::memchr(FP, '}', size_t(FEnd - FP)));
        const char* end = close ? close : FEnd;
        QByteArray& bytes = value.Bytes;
        bytes.resize((end - FP) / 2);
        char* out = bytes.data();
        const char* p = FP;
        int high = -1;
        while (p < end) {
            // Fast path: two adjacent digits make a byte when no half byte is pending.
            if (high < 0 && p + 1 < end) {
                const int a = kHexTable[quint8(p[0])], b = kHexTable[quint8(p[1])];
                if ((a | b) < 16) {
                    *out++ = char((a << 4) | b);
                    p += 2;
                    continue;
                }
            }
            // Slow path: one character at a time, so a pair may straddle blanks ("A 1" gives
            // 0xA1); newlines are still counted.
            const char c = *p++;
            const int digit = kHexTable[quint8(c)];
            if (digit < 16) {
                if (high < 0) {
                    high = digit;
                } else {
                    *out++ = char((high << 4) | digit);
                    high = -1;
                }
            } else if (digit == HexBlank) {
                if (c == '\n')
                    ++FLine;
            } else {
                // The reported position is just after the bad character.
                FP = p;
                bytes.clear();
                return Fail("invalid hexadecimal digit");
            }
        }
        // Shrinks to the bytes actually written.
        bytes.truncate(out - bytes.constData());
        // A missing '}' fails at the end of the text. An odd digit count fails after the '}' is
        // consumed.
        FP = end;
        if (!close)
            return Fail("\"}\" expected");
        ++FP;
        if (high >= 0)
            return Fail("odd number of hexadecimal digits");
        SkipBlanks();
        return true;
    }
};

// ---- applying the tree ----

// The value of a scalar property from its text form, as the property's setter takes it.
bool ScalarValue(const TKvPropInfo& p, const TTextValue& v, QVariant& out)
{
    // Only the pairs of text type and property kind listed here give a value; every other pair
    // returns false, and the property is skipped.
    switch (v.Type) {
    case TTextValue::vInteger:
        switch (p.Kind) {
        case pkInteger:
        case pkByte:
        case pkWord:
        case pkColor:
        case pkCharset:
        case pkSingle:
        case pkVariant:
            break;
        default:
            return false; // enumerations, sets, Booleans and strings are never numbers
        }
        // A variant keeps an integer as int when it fits and as qint64 otherwise: 5 gives an int,
        // 3000000000 a qint64.
        if (p.Kind == pkVariant) {
            out = v.Integer >= std::numeric_limits<int>::min() && v.Integer <= std::numeric_limits<int>::max()
                      ? QVariant(int(v.Integer))
                      : QVariant(v.Integer);
            return true;
        }
        return CoerceVariant(p.Kind, p.Enum, QVariant(v.Integer), out);
    case TTextValue::vFloat:
        if (p.Kind == pkVariant) {
            // In a variant, suffix 's' gives a float and any other form a double.
            out = v.Suffix == 's' ? QVariant(float(v.Float)) : QVariant(v.Float);
            return true;
        }
        // Floats go only into Single properties, so an Integer property refuses "1.0". Integers
        // are still accepted for a Single.
        return p.Kind == pkSingle && CoerceVariant(pkSingle, nullptr, QVariant(v.Float), out);
    case TTextValue::vString:
        if (p.Kind != pkString && p.Kind != pkVariant)
            return false;
        out = v.Text;
        return true;
    // CoerceVariant turns names into Boolean, enumeration, colour and charset values. A variant
    // takes only True or False, in any case.
    case TTextValue::vIdent:
        switch (p.Kind) {
        case pkBoolean:
        case pkEnum:
        case pkColor:
        case pkCharset:
            return CoerceVariant(p.Kind, p.Enum, QVariant(v.Text), out);
        case pkVariant:
            if (v.Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                v.Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                out = v.Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
                return true;
            }
            return false;
        default:
            return false;
        }
    // A negative index, or one of 32 or more, rejects the whole set. Indices 0 and 2 give bits 5.
    case TTextValue::vSet: {
        if (p.Kind != pkSet || !p.Enum)
            return false;
        quint32 bits = 0;
        for (const QString& name : v.Names) {
            const int index = p.Enum->ValueOf(name);
            if (index < 0 || index >= 32)
                return false;
            bits |= quint32(1) << index;
        }
        out = uint(bits);
        return true;
    }
    // Every element must be a string; both kinds receive a QStringList.
    case TTextValue::vList: {
        if (p.Kind != pkVariant && p.Kind != pkStrings)
            return false;
        QStringList list;
        for (const TTextValue& e : v.List) {
            if (e.Type != TTextValue::vString)
                return false;
            list << e.Text;
        }
        out = list;
        return true;
    }
    default:
        return false;
    }
}

// Applies the parsed tree through class info. Unknown names and unfit values are skipped silently,
// and nothing reports a failure.
class TApplier {
public:
    void ApplyProperties(TKvPersistent& object, const std::vector<TTextProperty>& properties)
    {
        // Value holds exactly one element, since the parser adds it before parsing the value and
        // fails the whole text otherwise.
        for (const TTextProperty& p : properties)
            ApplyProperty(object, p.Name.split(QLatin1Char('.')), p.Value.front());
    }

private:
    // Follows a dotted name through nested objects, fonts and pictures to the property it names.
    void ApplyProperty(TKvPersistent& root, const QStringList& path, const TTextValue& value)
    {
        // Such names cannot resolve; the parser keeps up to MaxPathSegments + 1 parts.
        if (path.size() > MaxPathSegments)
            return;
        TKvPersistent* object = &root;
        for (qsizetype i = 0; i < path.size(); ++i) {
            const QString& segment = path[i];
            const bool last = i == path.size() - 1;
            const TKvPropInfo* prop = object->ClassInfo().Find(segment);
            // The last segment is tried first as an ordinary property, then as an extra property
            // such as a picture's "Data", which takes only byte data.
            if (last) {
                if (prop)
                    ApplyValue(*object, *prop, value);
                else if (const TKvExtraPropInfo* extra = FindExtra(object->ClassInfo(), segment))
                    if (value.Type == TTextValue::vBinary && extra->Read)
                        extra->Read(*object, value.Bytes);
                return;
            }
            if (!prop)
                return;
            // Walking on needs Ref, except for string lists, whose "Strings" is set through Set.
            if (!prop->Ref && prop->Kind != pkStrings)
                return;
            const QStringList rest = path.mid(i + 1);
            switch (prop->Kind) {
            case pkObject:
                object = static_cast<TKvPersistent*>(prop->Ref(*object));
                if (!object)
                    return;
                continue;
            case pkFont: {
                auto* font = static_cast<TKvFont*>(prop->Ref(*object));
                if (!font || rest.size() != 1)
                    return;
                // "Font.Height = 12" sets Height on a copy, and StoreFont receives the copy only
                // when the sub-property's setter accepted the value.
                TKvFont copy = *font;
                TKvFontProxy proxy(copy);
                const TKvPropInfo* sub = proxy.ClassInfo().Find(rest.front());
                QVariant v;
                if (sub && sub->Set && ScalarValue(*sub, value, v)) {
                    sub->Set(proxy, v);
                    StoreFont(*prop, *object, copy);
                }
                return;
            }
            case pkPicture: {
                auto* picture = static_cast<TKvPicture*>(prop->Ref(*object));
                if (!picture || rest.size() != 1 || value.Type != TTextValue::vBinary)
                    return;
                // Changed is set by the "Data" reader on success, so refused data leaves the
                // owner's picture as it was.
                TKvPicture copy = *picture;
                TKvPictureProxy proxy(copy);
                const TKvExtraPropInfo* extra = FindExtra(proxy.ClassInfo(), rest.front());
                if (extra && extra->Read)
                    extra->Read(proxy, value.Bytes);
                if (proxy.Changed)
                    StorePicture(*prop, *object, copy);
                return;
            }
            case pkStrings: {
                // "Name.Strings = ( ... )"
                QVariant v;
                // Only the sub-name Strings, in any case, is taken.
                if (rest.size() == 1 && rest.front().compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0 &&
                    prop->Set && ScalarValue(*prop, value, v))
                    prop->Set(*object, v);
                return;
            }
            default:
                return;
            }
        }
    }

    void ApplyValue(TKvPersistent& object, const TKvPropInfo& prop, const TTextValue& value)
    {
        switch (prop.Kind) {
        case pkCollection: {
            if (value.Type != TTextValue::vCollection || !prop.Ref)
                return;
            // A non-empty collection is replaced as a whole: Clear, then one Add per item with its
            // properties applied recursively; an item Add returns null for is skipped.
            auto* collection = static_cast<TKvOwnedCollection*>(prop.Ref(object));
            // "<>" leaves the collection as it is.
            if (!collection || value.Items.empty())
                return;
            collection->Clear();
            for (const TTextItem& item : value.Items) {
                TKvCollectionItem* added = collection->Add();
                if (added)
                    ApplyProperties(*added, item.Properties);
            }
            return;
        }
        case pkFont:
        case pkPicture:
        case pkObject:
        case pkStrings:
            return; // only their dotted sub-properties carry values
        default: {
            QVariant v;
            if (prop.Set && ScalarValue(prop, value, v))
                prop.Set(object, v);
            return;
        }
        }
    }
};

// Marks a component as being read for the lifetime of the guard.
class TReadingGuard {
public:
    // Only components carry the Reading flag; for other objects dynamic_cast gives null and the
    // guard does nothing. Restoring the old value keeps an outer read's flag during nested reads.
    explicit TReadingGuard(TKvPersistent& object) : FComponent(dynamic_cast<TKvComponent*>(&object))
    {
        if (FComponent) {
            FOld = FComponent->Reading();
            FComponent->SetReading(true);
        }
    }
    ~TReadingGuard()
    {
        if (FComponent)
            FComponent->SetReading(FOld);
    }
    TReadingGuard(const TReadingGuard&) = delete;
    TReadingGuard& operator=(const TReadingGuard&) = delete;

private:
    TKvComponent* FComponent;
    bool FOld = false;
};

// Parsing the whole text before applying means a syntax error leaves the object untouched.
// headerLine selects ParseRootBody. The report is filled here only on failure.
bool ParseText(const QByteArray& text, TTextObject& tree, QString* error, bool headerLine = false,
               TKvTextReadReport* report = nullptr)
{
    TParser parser(text);
    if (!(headerLine ? parser.ParseRootBody(tree) : parser.ParseRoot(tree))) {
        if (error)
            *error = parser.Error();
        if (report) {
            report->ErrorOffset = parser.ErrorOffset();
            report->EndedEarly = parser.EndedEarly();
        }
        return false;
    }
    return true;
}

} // namespace

// The header's name and class are parsed but not compared with root.
bool ReadObjectText(const QByteArray& text, TKvPersistent& root, QString* error)
{
    return kvtext::ReadObjectTextAs(text, root, false, error);
}

bool kvtext::ReadObjectTextAs(const QByteArray& text, TKvPersistent& root, bool ownHeader, QString* error,
                              TKvTextReadReport* report)
{
    TTextObject tree;
    if (!ParseText(text, tree, error, ownHeader, report))
        return false;
    // The guard and the refusal counter live only while the tree is applied, so RefusedPictures
    // counts just the pictures this read refused.
    TReadingGuard guard(root);
    TPictureRefusals refusals;
    TApplier applier;
    applier.ApplyProperties(root, tree.Properties);
    if (report)
        report->RefusedPictures = refusals.Count();
    // Owned child components are not created from text; the documents of this program have none.
    return true;
}

// Unlike ReadObjectTextAs, this takes the component's name from the header, gives no error text,
// and counts no refused pictures.
bool TextToComponent(const QByteArray& text, TKvComponent& component)
{
    TTextObject tree;
    if (!ParseText(text, tree, nullptr))
        return false;
    if (!tree.Name.isEmpty())
        component.SetName(tree.Name);
    TReadingGuard guard(component);
    TApplier applier;
    applier.ApplyProperties(component, tree.Properties);
    return true;
}
