/*
 * Converts property values between the loose forms they are stored in and the typed values that
 * the class tables expect. CoerceVariant checks each incoming QVariant against a property kind,
 * using ToInt64, the charset name table, the enum and set name lists, and colour identifiers.
 * Pictures are saved as a length-prefixed Latin-1 class name followed by the picture's own bytes.
 * Each picture read that is refused is counted against the innermost TPictureRefusals scope on the
 * current thread. Static TKvClassInfo tables describe font and picture proxies, and StoreFont and
 * StorePicture write a whole value through either a property's setter or its reference.
 */
#include "KvClasses.h"
#include "KvClassesInternal.h"
#include "KvCodePages.h"

#include "render/KvColors.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace kvtext {

namespace {

// Pairs a numeric charset with its identifier; CharsetToIdent and IdentToCharset both scan this
// table in order.
struct NamedCharset {
    int Value;
    const char* Name;
};

constexpr std::array<NamedCharset, 19> kCharsets{{
    {0, "ANSI_CHARSET"},         {1, "DEFAULT_CHARSET"},      {2, "SYMBOL_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},   {129, "HANGEUL_CHARSET"},    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {255, "OEM_CHARSET"},       {130, "JOHAB_CHARSET"},
    {177, "HEBREW_CHARSET"},     {178, "ARABIC_CHARSET"},     {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"},    {163, "VIETNAMESE_CHARSET"}, {222, "THAI_CHARSET"},
    {238, "EASTEUROPE_CHARSET"}, {204, "RUSSIAN_CHARSET"},    {77, "MAC_CHARSET"},
    {186, "BALTIC_CHARSET"},
}};

// Whole numbers from the loose forms a stored value may take: integers, integral floats, and
// strings in decimal or "$" hexadecimal.
bool ToInt64(const QVariant& v, qint64& out)
{
    // Only the types listed here count as numbers, so a Bool variant falls to default and is
    // rejected.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        out = v.toLongLong();
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Unsigned values above the qint64 maximum, such as 2^63, are refused rather than wrapped
        // to negative.
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        out = qint64(u);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 3.0 gives 3, but 3.5, NaN or 1e16 fail; the 9e15 limit keeps to integers a double holds
        // exactly.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
            return false;
        out = qint64(d);
        return true;
    }
    case QMetaType::QString: {
        // " 42 " reads as 42 and "$1F" reads as 31; anything that is not entirely a number makes
        // ok false.
        const QString s = v.toString().trimmed();
        bool ok = false;
        if (s.startsWith(QLatin1Char('$')))
            out = s.mid(1).toLongLong(&ok, 16);
        else
            out = s.toLongLong(&ok, 10);
        return ok;
    }
    default:
        return false;
    }
}

bool InRange(qint64 v, qint64 lo, qint64 hi)
{
    return v >= lo && v <= hi;
}

} // namespace

const TKvEnumInfo& FontPitchInfo()
{
    // Built once on first call; a name's position in the list is its enum value.
    static const TKvEnumInfo info{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
    return info;
}

const TKvEnumInfo& FontStyleInfo()
{
    // A name's position is its bit number, so fsBold is bit 0 and fsStrikeOut is bit 3.
    static const TKvEnumInfo info{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
    return info;
}

// Values missing from the table, such as 3, return false and leave name unchanged.
bool CharsetToIdent(int value, QString& name)
{
    for (const NamedCharset& c : kCharsets) {
        if (c.Value == value) {
            name = QString::fromLatin1(c.Name);
            return true;
        }
    }
    return false;
}

// Matching ignores case, so "ansi_charset" gives 0.
bool IdentToCharset(const QString& name, int& value)
{
    for (const NamedCharset& c : kCharsets) {
        if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            value = c.Value;
            return true;
        }
    }
    return false;
}

QByteArray FormatFloat(double value)
{
    // NaN, infinities and both signed zeros are all written as "0".
    if (!std::isfinite(value) || value == 0.0)
        return QByteArrayLiteral("0");
    char buffer[64];
    // General form with up to 15 significant digits: 0.1 gives "0.1", and 0.00001 gives "1e-05"
    // before the exponent is rewritten below.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 15);
    QByteArray text(buffer, int(result.ptr - buffer));
    // "1e-05" becomes "1E-5", "1e+20" becomes "1E20".
    const int e = int(text.indexOf('e'));
    if (e < 0)
        return text;
    QByteArray mantissa = text.left(e);
    QByteArray exponent = text.mid(e + 1);
    bool negative = false;
    if (exponent.startsWith('+') || exponent.startsWith('-')) {
        negative = exponent[0] == '-';
        exponent.remove(0, 1);
    }
    // Strips leading zeros but keeps at least one digit, so "05" becomes "5" and "00" becomes "0".
    while (exponent.size() > 1 && exponent[0] == '0')
        exponent.remove(0, 1);
    // A positive exponent loses its sign: mantissa "1", exponent "+20" gives "1E20".
    return mantissa + 'E' + (negative ? "-" : "") + exponent;
}

QString SetToString(const TKvEnumInfo& info, quint32 bits, bool brackets)
{
    QString text;
    // Bits past the last name or past bit 31 are ignored. With the style names, bits 5 gives
    // "[fsBold, fsUnderline]", or "fsBold,fsUnderline" without brackets; 0 gives "[]" or "".
    for (std::size_t i = 0; i < info.Names.size() && i < 32; ++i) {
        if (bits & (quint32(1) << i)) {
            if (!text.isEmpty())
                text += brackets ? QStringLiteral(", ") : QStringLiteral(",");
            text += QLatin1String(info.Names[i]);
        }
    }
    return brackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

bool StringToSet(const TKvEnumInfo& info, const QString& text, quint32& bits)
{
    QString s = text.trimmed();
    // The brackets are optional, and empty parts are skipped, so "" and "[]" both give 0 and
    // succeed.
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
        s = s.mid(1, s.size() - 2);
    bits = 0;
    for (const QString& part : s.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const int v = info.ValueOf(name);
        // An unknown name or an index of 32 or more fails the whole parse, even if some bits have
        // already been set.
        if (v < 0 || v >= 32)
            return false;
        bits |= quint32(1) << v;
    }
    return true;
}

QByteArray PictureToData(const TKvPicture& picture)
{
    if (picture.Empty())
        return QByteArray();
    const QByteArray name = picture.ClassName().toLatin1();
    QByteArray data;
    data.reserve(1 + name.size() + 4 + picture.Data().size());
    // The first byte holds the class name's length, the name follows, and the picture then appends
    // its own stored bytes.
    data.append(char(quint8(name.size())));
    data.append(name);
    picture.AppendStoredData(data);
    return data;
}

namespace {
// The innermost live TPictureRefusals on this thread; each scope remembers the one it replaced, so
// nested scopes form a stack.
thread_local TPictureRefusals* CurrentRefusals = nullptr;
} // namespace

TPictureRefusals::TPictureRefusals() : FOuter(CurrentRefusals)
{
    // Scopes must end in the reverse order they began, or the destructor restores the wrong outer
    // scope.
    CurrentRefusals = this;
}

TPictureRefusals::~TPictureRefusals()
{
    CurrentRefusals = FOuter;
}

void TPictureRefusals::Note()
{
    // Only the innermost scope counts the refusal; with no scope open it is dropped.
    if (CurrentRefusals)
        ++CurrentRefusals->FCount;
}

bool PictureFromData(const QByteArray& data, TKvPicture& picture)
{
    // Empty data means no picture, which is a success and clears the target.
    if (data.isEmpty()) {
        picture.Clear();
        return true;
    }
    const int nameLength = quint8(data[0]);
    // A length byte that runs past the end fails and leaves the picture untouched.
    if (1 + nameLength > data.size())
        return false;
    const QString className = QString::fromLatin1(data.mid(1, nameLength));
    if (className.isEmpty()) {
        picture.Clear();
        return true;
    }
    // Only the header is read here; the pixels are decoded when the picture is first drawn. A
    // picture nothing here decodes is kept as it is, so that saving never loses it.
    // The stored bytes are looked at in place; the picture copies what it keeps.
    TKvPicture read;
    const qsizetype at = 1 + nameLength;
    // Loading into a temporary means a failed read leaves the caller's picture unchanged.
    if (!read.LoadFromStoredData(className, QByteArray::fromRawData(data.constData() + at, data.size() - at)))
        return false;
    picture = read;
    return true;
}

std::vector<const TKvExtraPropInfo*> ExtraProperties(const TKvClassInfo& info)
{
    std::vector<const TKvClassInfo*> chain;
    // Gathers the class and then its ancestors; the reverse walk below lists the root's extras
    // first and the class's own extras last.
    for (const TKvClassInfo* c = &info; c; c = c->Parent)
        chain.push_back(c);
    std::vector<const TKvExtraPropInfo*> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TKvExtraPropInfo& e : (*it)->Extra)
            result.push_back(&e);
    return result;
}

const TKvExtraPropInfo* FindExtra(const TKvClassInfo& info, const QString& name)
{
    // The search starts at the most derived class and ignores case, so an extra in a derived class
    // hides a same-named one in a parent.
    for (const TKvClassInfo* c = &info; c; c = c->Parent)
        for (const TKvExtraPropInfo& e : c->Extra)
            if (name.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0)
                return &e;
    return nullptr;
}

bool CoerceVariant(TKvPropKind kind, const TKvEnumInfo* info, const QVariant& in, QVariant& out)
{
    // An invalid variant is rejected for every kind.
    if (!in.isValid())
        return false;
    const bool isString = in.typeId() == QMetaType::QString;
    qint64 n = 0;
    switch (kind) {
    case pkInteger:
        // Each integer kind is range-checked and then stored as int; for pkByte, "$FF" gives 255
        // while 256 fails.
        if (!ToInt64(in, n) || !InRange(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
            return false;
        out = int(n);
        return true;
    case pkByte:
        if (!ToInt64(in, n) || !InRange(n, 0, 255))
            return false;
        out = int(n);
        return true;
    case pkWord:
        if (!ToInt64(in, n) || !InRange(n, 0, 65535))
            return false;
        out = int(n);
        return true;
    case pkColor: {
        TColor color = 0;
        // Colour identifiers are tried only for strings; a string that is not one is then read as
        // a number.
        if (isString && IdentToColor(in.toString().trimmed(), color)) {
            out = qint64(color);
            return true;
        }
        // Colours are written as signed 32-bit numbers; unsigned values are taken too.
        if (!ToInt64(in, n) || !InRange(n, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max()))
            return false;
        out = qint64(TColor(quint32(n)));
        return true;
    }
    case pkCharset: {
        int value = 0;
        if (isString && IdentToCharset(in.toString().trimmed(), value)) {
            out = value;
            return true;
        }
        if (!ToInt64(in, n) || !InRange(n, 0, 255))
            return false;
        out = int(n);
        return true;
    }
    case pkBoolean:
        // A Bool is taken as it is, then "True" or "False" in any case, then any whole number,
        // where nonzero is true. "2" gives true, and "yes" fails.
        if (in.typeId() == QMetaType::Bool) {
            out = in.toBool();
            return true;
        }
        if (isString) {
            const QString s = in.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                out = s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
                return true;
            }
        }
        if (!ToInt64(in, n))
            return false;
        out = n != 0;
        return true;
    case pkEnum:
        // Enums need name info. A string is first matched against the names; otherwise the value
        // must be an index from 0 to count-1.
        if (!info)
            return false;
        if (isString) {
            const int v = info->ValueOf(in.toString().trimmed());
            if (v >= 0) {
                out = v;
                return true;
            }
        }
        if (!ToInt64(in, n) || !InRange(n, 0, qint64(info->Names.size()) - 1))
            return false;
        out = int(n);
        return true;
    case pkSet: {
        if (!info)
            return false;
        quint32 bits = 0;
        // A string that StringToSet rejects is then tried as a whole number of bits.
        if (isString && StringToSet(*info, in.toString(), bits)) {
            out = uint(bits);
            return true;
        }
        if (!ToInt64(in, n) || !InRange(n, 0, std::numeric_limits<quint32>::max()))
            return false;
        out = uint(n);
        return true;
    }
    case pkSingle: {
        bool ok = false;
        double d = 0;
        if (isString)
            d = in.toString().trimmed().toDouble(&ok);
        else if (in.canConvert<double>() && in.typeId() != QMetaType::Bool)
            d = in.toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
            return false;
        out = float(d);
        return true;
    }
    case pkString:
        if (!in.canConvert<QString>())
            return false;
        out = in.toString();
        return true;
    case pkVariant:
        out = in;
        return true;
    case pkStrings:
        if (!in.canConvert<QStringList>())
            return false;
        out = in.toStringList();
        return true;
    default:
        return false;
    }
}

// ---- stand-ins for fonts and pictures ----

namespace {

// Wraps a getter and a setter on TKvFont in accessors that cast the object to TKvFontProxy, so
// these properties apply only to font proxies.
template <typename Get, typename Set>
TKvPropInfo FontField(const char* name, TKvPropKind kind, const TKvEnumInfo* info, Get get, Set set)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.Enum = info;
    p.Get = [get](const TKvPersistent& o) { return QVariant(get(static_cast<const TKvFontProxy&>(o).Font)); };
    p.Set = [set](TKvPersistent& o, const QVariant& v) { set(static_cast<TKvFontProxy&>(o).Font, v); };
    return p;
}

} // namespace

const TKvClassInfo& TKvFontProxy::StaticClassInfo()
{
    static const TKvClassInfo info{
        "TFont",
        nullptr,
        {
            FontField("Charset", pkCharset, nullptr, [](const TKvFont& f) { return int(f.Charset); },
                      [](TKvFont& f, const QVariant& v) { f.Charset = std::uint8_t(v.toInt()); }),
            FontField("Color", pkColor, nullptr, [](const TKvFont& f) { return qint64(f.Color); },
                      [](TKvFont& f, const QVariant& v) { f.Color = TColor(v.toLongLong()); }),
            FontField("Height", pkInteger, nullptr, [](const TKvFont& f) { return f.Height; },
                      [](TKvFont& f, const QVariant& v) { f.Height = v.toInt(); }),
            FontField("Name", pkString, nullptr, [](const TKvFont& f) { return f.Name; },
                      [](TKvFont& f, const QVariant& v) { f.Name = v.toString(); }),
            [] {
                // Pitch has a declared default of fpDefault.
                TKvPropInfo p = FontField("Pitch", pkEnum, &FontPitchInfo(), [](const TKvFont& f) { return int(f.Pitch); },
                                          [](TKvFont& f, const QVariant& v) { f.Pitch = TFontPitch(v.toInt()); });
                p.HasDefault = true;
                p.Default = int(fpDefault);
                return p;
            }(),
            [] {
                // Size is read and written through the font's own Size and SetSize.
                TKvPropInfo p = FontField("Size", pkInteger, nullptr, [](const TKvFont& f) { return f.Size(); },
                                          [](TKvFont& f, const QVariant& v) { f.SetSize(v.toInt()); });
                p.Stored = false; // Height says it
                return p;
            }(),
            FontField("Style", pkSet, &FontStyleInfo(), [](const TKvFont& f) { return uint(f.Style.Bits()); },
                      [](TKvFont& f, const QVariant& v) { f.Style = TFontStyles::FromBits(v.toUInt() & 0xF); }),
        }};
    return info;
}

const TKvClassInfo& TKvPictureProxy::StaticClassInfo()
{
    // Declares no ordinary properties and one binary extra, "Data", whose reader and writer use
    // PictureToData and PictureFromData.
    static const TKvClassInfo info{
        "TPicture",
        nullptr,
        {},
        {},
        {
            TKvExtraPropInfo{
                "Data",
                [](const TKvPersistent& o, QByteArray& bytes) {
                    const TKvPicture& picture = static_cast<const TKvPictureProxy&>(o).Picture;
                    // An empty picture produces no Data bytes.
                    if (picture.Empty())
                        return false;
                    bytes = PictureToData(picture);
                    return true;
                },
                [](TKvPersistent& o, const QByteArray& bytes) {
                    auto& proxy = static_cast<TKvPictureProxy&>(o);
                    // A class this program does not know, or data whose header does not read,
                    // leaves the picture as it was.
                    if (PictureFromData(bytes, proxy.Picture))
                        proxy.Changed = true;
                    else
                        TPictureRefusals::Note();
                },
            },
        }};
    return info;
}

void StoreFont(const TKvPropInfo& prop, TKvPersistent& owner, const TKvFont& font)
{
    // A setter gets the address of the font wrapped as const void*, so the setter must read that
    // form. Otherwise Ref supplies a target that is assigned directly, and nothing happens if
    // neither exists or Ref returns null.
    if (prop.Set) {
        prop.Set(owner, QVariant::fromValue<const void*>(&font));
        return;
    }
    if (prop.Ref)
        if (auto* target = static_cast<TKvFont*>(prop.Ref(owner)))
            *target = font;
}

void StorePicture(const TKvPropInfo& prop, TKvPersistent& owner, const TKvPicture& picture)
{
    // Same order as StoreFont: the setter first with a const void* to the picture, then direct
    // assignment through Ref.
    if (prop.Set) {
        prop.Set(owner, QVariant::fromValue<const void*>(&picture));
        return;
    }
    if (prop.Ref)
        if (auto* target = static_cast<TKvPicture*>(prop.Ref(owner)))
            *target = picture;
}

} // namespace kvtext

// ---- Windows-1252 ----

QString FromWin1252(const QByteArray& bytes)
{
    // Both helpers pass code page 1252 to the general code page conversions.
    return FromCodePage(bytes, 1252);
}

bool ToWin1252Byte(char32_t ch, char& byte)
{
    return ToCodePageByte(ch, 1252, byte);
}
