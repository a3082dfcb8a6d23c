// The writer of the text object format: walks an object's class registry and writes every stored
// property in declaration order, then the class's extra byte-data properties.
#include "KvClasses.h"
#include "KvClassesInternal.h"
#include "KvCodePages.h"

#include "render/KvColors.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

using namespace kvtext;

namespace {

// Strings are cut into lines of this many characters of input; byte data into lines of this
// many bytes.
constexpr int StringLineLength = 64;
// Byte data shorter than 32 bytes stays on the property's line; 32 bytes or more puts each 32-byte
// run on a line of its own.
constexpr int BytesPerLine = 32;

// Builds the text in Out and tracks indentation in FLevel. Every writer appends at the current end
// of Out, so calls must come in output order.
class TTextWriter {
public:
    // The accumulated text, with CR LF line ends; read it once WriteObject has returned.
    QByteArray Out;

    // Writes "object Name: Class" (or "object Class" when the name is empty), then the properties
    // one level in, then "end" at the left margin.
    void WriteObject(const TKvPersistent& object, const QString& name)
    {
        Out += "object ";
        if (!name.isEmpty()) {
            Out += name.toLatin1();
            Out += ": ";
        }
        Out += object.ClassInfo().ClassName;
        ++FLevel;
        // The const_cast is needed because the property Ref functions take a non-const object.
        WriteProperties(const_cast<TKvPersistent&>(object), QByteArray(), 0);
        --FLevel;
        NewLine();
        Out += "end\r\n";
    }

private:
    // Nesting level; each level indents every following NewLine by two spaces.
    int FLevel = 0;

    // Ends the current line and indents the next by 2 × FLevel spaces; for example, level 3 gives
    // six spaces.
    void NewLine()
    {
        Out += "\r\n";
        Out.append(qsizetype(2) * FLevel, ' ');
    }

    // Starts the line "Name = "; the value follows.
    void BeginProperty(const QByteArray& name)
    {
        NewLine();
        Out += name;
        Out += " = ";
    }

    // Compares in the property's own type, so a Single default given as a double still matches the
    // float read back. Unlisted kinds (integers, colours, enums, charsets) compare as qint64, and
    // a Variant needs an exact QVariant match.
    static bool EqualsDefault(const TKvPropInfo& p, const QVariant& v)
    {
        switch (p.Kind) {
        case pkBoolean: return v.toBool() == p.Default.toBool();
        case pkSingle: return v.toFloat() == p.Default.toFloat();
        case pkString: return v.toString() == p.Default.toString();
        case pkSet: return v.toUInt() == p.Default.toUInt();
        case pkVariant: return v == p.Default;
        case pkStrings: return v.toStringList() == p.Default.toStringList();
        default: return v.toLongLong() == p.Default.toLongLong();
        }
    }

    // Writes each stored property of the object's registry in order, each name prefixed by Prefix,
    // so a nested property Y of X reads "X.Y". Depth counts nesting through objects, fonts,
    // pictures and collection items.
    void WriteProperties(TKvPersistent& object, const QByteArray& prefix, int depth)
    {
        // This bounds recursion: a branch nested past MaxDepth is left out without notice.
        if (depth > MaxDepth)
            return;
        for (const TKvPropInfo& p : object.ClassInfo().Properties()) {
            if (!p.Stored)
                continue;
            const QByteArray name = prefix + p.Name;
            switch (p.Kind) {
            case pkFont: {
                // A font or picture gets no line of its own; the proxy's registry supplies its
                // parts, which are written under "Name.".
                auto* font = p.Ref ? static_cast<TKvFont*>(p.Ref(object)) : nullptr;
                if (font) {
                    TKvFontProxy proxy(*font);
                    WriteProperties(proxy, name + '.', depth + 1);
                }
                break;
            }
            case pkPicture: {
                auto* picture = p.Ref ? static_cast<TKvPicture*>(p.Ref(object)) : nullptr;
                if (picture) {
                    TKvPictureProxy proxy(*picture);
                    WriteProperties(proxy, name + '.', depth + 1);
                }
                break;
            }
            case pkObject: {
                // A nested object likewise only contributes dotted lines; a missing Ref or a null
                // result writes nothing.
                auto* nested = p.Ref ? static_cast<TKvPersistent*>(p.Ref(object)) : nullptr;
                if (nested)
                    WriteProperties(*nested, name + '.', depth + 1);
                break;
            }
            case pkCollection: {
                auto* collection = p.Ref ? static_cast<TKvOwnedCollection*>(p.Ref(object)) : nullptr;
                if (collection) {
                    // A collection is written even when empty, as "Name = <>". Depth passes
                    // unchanged because WriteCollection adds one for its items.
                    BeginProperty(name);
                    WriteCollection(*collection, depth);
                }
                break;
            }
            case pkStrings: {
                if (!p.Get)
                    break;
                const QStringList list = p.Get(object).toStringList();
                // An empty list writes nothing at all; a non-empty one goes under "Name.Strings".
                if (list.isEmpty())
                    break;
                BeginProperty(name + ".Strings");
                WriteStringList(list);
                break;
            }
            case pkVariant: {
                if (!p.Get)
                    break;
                const QVariant v = p.Get(object);
                // A variant that differs from its default may still write nothing, because
                // WriteVariantProperty drops invalid, null and unconvertible values; that is why
                // it begins the property line itself.
                if (p.HasDefault && EqualsDefault(p, v))
                    break;
                WriteVariantProperty(name, v);
                break;
            }
            default: {
                if (!p.Get)
                    break;
                const QVariant v = p.Get(object);
                if (p.HasDefault && EqualsDefault(p, v))
                    break;
                BeginProperty(name);
                WriteScalar(p, v);
                break;
            }
            }
        }
        // Extra byte properties follow all published ones and take the same prefix. Each is
        // written only when its Write exists and returns true, as a hex block.
        for (const TKvExtraPropInfo* e : ExtraProperties(object.ClassInfo())) {
            QByteArray bytes;
            if (e->Write && e->Write(object, bytes)) {
                BeginProperty(prefix + e->Name);
                WriteBinary(bytes);
            }
        }
    }

    // Appends the value to a property line already begun, using an identifier where a name exists
    // and a number otherwise.
    void WriteScalar(const TKvPropInfo& p, const QVariant& v)
    {
        switch (p.Kind) {
        case pkBoolean:
            Out += v.toBool() ? "True" : "False";
            break;
        case pkColor: {
            const TColor color = TColor(v.toLongLong());
            QString ident;
            if (ColorToIdent(color, ident))
                Out += ident.toLatin1();
            else
                Out += QByteArray::number(qint32(color)); // as the signed 32-bit value
            break;
        }
        case pkCharset: {
            QString ident;
            if (CharsetToIdent(v.toInt(), ident))
                Out += ident.toLatin1();
            else
                Out += QByteArray::number(v.toInt());
            break;
        }
        case pkEnum: {
            // An ordinal outside the enumeration's names, or any ordinal when there is no Enum,
            // comes out as its number; for example, 7 when only five names exist.
            const QString ident = p.Enum ? p.Enum->NameOf(v.toInt()) : QString();
            Out += ident.isEmpty() ? QByteArray::number(v.toInt()) : ident.toLatin1();
            break;
        }
        case pkSet:
            // Without an Enum, the set is written as "[]" whatever bits it holds.
            Out += p.Enum ? SetToString(*p.Enum, v.toUInt(), true).toLatin1() : QByteArrayLiteral("[]");
            break;
        case pkSingle:
            Out += FormatFloat(double(v.toFloat()));
            // The trailing s marks single precision. WriteVariantProperty does the same for Float,
            // while a Double has no suffix, so the two stay distinguishable.
            Out += 's';
            break;
        case pkString:
            WriteString(v.toString());
            break;
        default:
            Out += QByteArray::number(v.toLongLong());
            break;
        }
    }

    // Each case begins the property line itself, so a value the switch cannot express leaves no
    // dangling "Name = ".
    void WriteVariantProperty(const QByteArray& name, const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return;
        switch (v.typeId()) {
        case QMetaType::Bool:
            BeginProperty(name);
            Out += v.toBool() ? "True" : "False";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
            BeginProperty(name);
            Out += QByteArray::number(v.toLongLong());
            break;
        // Unsigned 64-bit values go through toULongLong, so values above the qint64 maximum are
        // still written as positive.
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            BeginProperty(name);
            Out += QByteArray::number(v.toULongLong());
            break;
        case QMetaType::Float:
            BeginProperty(name);
            Out += FormatFloat(double(v.toFloat()));
            Out += 's';
            break;
        case QMetaType::Double:
            BeginProperty(name);
            Out += FormatFloat(v.toDouble());
            break;
        case QMetaType::QStringList:
            BeginProperty(name);
            WriteStringList(v.toStringList());
            break;
        default:
            // Any other type is written only if it converts to QString, and then as a quoted
            // string.
            if (v.canConvert<QString>()) {
                BeginProperty(name);
                WriteString(v.toString());
            }
            break;
        }
    }

    // Quoted runs of characters the code page holds (apostrophe and control characters excepted),
    // #N for the others; a string of more than 64 characters starts on a line of its own and
    // continues with " +" after every 64 characters.
    void WriteString(const QString& text)
    {
        // Works on UCS-4 code points, so a character outside the BMP counts once and its #N
        // carries the full code point rather than two surrogates.
        const QList<uint> codes = text.toUcs4();
        const qsizetype length = codes.size();
        if (length == 0) {
            Out += "''";
            return;
        }
        const int codePage = LegacyCodePage();
        // A code point may go inside quotes only when it is 32 or above, is not the apostrophe
        // that delimits runs, and has a byte in the current code page; that byte is returned in
        // Byte.
        auto plain = [&codes, codePage](qsizetype i, char& byte) {
            const uint c = codes[i];
            return c >= 32 && c != '\'' && ToCodePageByte(char32_t(c), codePage, byte);
        };
        // Continuation lines indent one level deeper than the property name.
        ++FLevel;
        // For example, 70 characters that all fit the page give a new line, a quoted run of 64
        // characters with " +", a new line, and a quoted run of 6. A string of 64 characters or
        // fewer stays on the property's line.
        if (length > StringLineLength)
            NewLine();
        qsizetype i = 0;
        qsizetype lineStart = 0;
        do {
            bool lineBreak = false;
            char byte = 0;
            if (plain(i, byte)) {
                Out += '\'';
                do {
                    Out += byte;
                    ++i;
                } while (i < length && plain(i, byte) && i - lineStart < StringLineLength);
                Out += '\'';
                lineBreak = i - lineStart >= StringLineLength;
            } else {
                Out += '#';
                Out += QByteArray::number(codes[i]);
                ++i;
                // Each #N counts as one character of the line, however many digits it has.
                lineBreak = i - lineStart >= StringLineLength;
            }
            // No " +" follows the last piece, so the final line ends with a closing quote or a #N.
            if (lineBreak && i < length) {
                Out += " +";
                NewLine();
                lineStart = i;
            }
        } while (i < length);
        --FLevel;
    }

    // Writes "(", then each string on its own line one level deeper, with ")" straight after the
    // last string; an empty list gives "()".
    void WriteStringList(const QStringList& list)
    {
        Out += '(';
        ++FLevel;
        for (const QString& s : list) {
            NewLine();
            WriteString(s);
        }
        --FLevel;
        Out += ')';
    }

    // Byte data is most of a project with pictures: its lines are laid out into storage sized
    // once, instead of growing the text a character at a time.
    void WriteBinary(const QByteArray& bytes)
    {
        static const char digits[] = "0123456789ABCDEF";
        const qsizetype count = bytes.size();
        // Exactly 32 bytes already takes the multi-line form, as a single line; with fewer, the
        // digits follow "{" on the property's line.
        const bool multiLine = count >= BytesPerLine;
        const qsizetype lines = (count + BytesPerLine - 1) / BytesPerLine;
        const qsizetype indent = qsizetype(2) * (FLevel + 1);
        // The size is exact: two braces, two hex digits per byte, and in the multi-line form CR LF
        // plus the indent for each line. For example, 40 bytes at level 1 give 2 + 80 + 2 × (2 +
        // 4) = 94 characters.
        const qsizetype size = 2 + 2 * count + (multiLine ? lines * (2 + indent) : 0);
        const qsizetype start = Out.size();
        // Out is resized before d is taken, so d points into the final buffer.
        Out.resize(start + size);
        char* d = Out.data() + start;
        const auto* s = reinterpret_cast<const quint8*>(bytes.constData());
        *d++ = '{';
        for (qsizetype at = 0; at < count; at += BytesPerLine) {
            if (multiLine) {
                *d++ = '\r';
                *d++ = '\n';
                std::memset(d, ' ', size_t(indent));
                d += indent;
            }
            const qsizetype end = std::min(at + BytesPerLine, count);
            for (qsizetype i = at; i < end; ++i) {
                // Writes the high nibble first, in capitals; byte 0xA5 gives "A5".
                d[0] = digits[s[i] >> 4];
                d[1] = digits[s[i] & 0xF];
                d += 2;
            }
        }
        *d++ = '}';
        // Checks that the precomputed size was filled exactly, with no gap and no overrun.
        Q_ASSERT(d == Out.constData() + start + size);
    }

    // Each item is written as "item", then its properties one level deeper, then "end", one level
    // deeper than the property; ">" follows the last "end" directly.
    void WriteCollection(TKvOwnedCollection& collection, int depth)
    {
        Out += '<';
        ++FLevel;
        for (int i = 0; i < collection.Count(); ++i) {
            NewLine();
            Out += "item";
            ++FLevel;
            // Item properties restart with an empty prefix, and depth + 1 makes nested collections
            // count toward MaxDepth.
            WriteProperties(*collection.Item(i), QByteArray(), depth + 1);
            --FLevel;
            NewLine();
            Out += "end";
        }
        --FLevel;
        Out += '>';
    }
};

} // namespace

// Returns the text form of Root and of everything reachable through its stored properties, ending
// with "end" and CR LF; Name may be empty.
QByteArray ObjectToText(const TKvPersistent& root, const QString& name)
{
    TTextWriter writer;
    writer.WriteObject(root, name);
    return writer.Out;
}
