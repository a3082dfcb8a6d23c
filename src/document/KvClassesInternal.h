#pragma once
// Pieces the writer, the reader and stored property paths of the text object format share: the
// character-set names, the float form, and two small registered stand-ins that let fonts and
// pictures be walked like any other persistent object (their sub-properties are declared once
// here, not spelled out in the writer and the reader).
#include "KvPersistent.h"
#include "render/KvFont.h"
#include "render/KvPicture.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kvtext {

// Nesting of objects, collections and lists the reader accepts, and of nested objects the
// writer follows.
constexpr int MaxDepth = 64;
// Dotted segments of one property name.
constexpr int MaxPathSegments = 32;

const TKvEnumInfo& FontPitchInfo();
const TKvEnumInfo& FontStyleInfo();

bool CharsetToIdent(int value, QString& name);
bool IdentToCharset(const QString& name, int& value);

// General format with up to 15 significant digits, "." as decimal point, exponent as "E-5".
QByteArray FormatFloat(double value);

// "[a, b]" (Brackets) or "a,b" of the names of the set bits.
QString SetToString(const TKvEnumInfo& info, quint32 bits, bool brackets);
// Names separated by ",", with or without brackets; false for an unknown name.
bool StringToSet(const TKvEnumInfo& info, const QString& text, quint32& bits);

// The picture's "Data": class-name length, class name, then the picture's stored form (for most
// classes a 32-bit little-endian length and the file bytes).
QByteArray PictureToData(const TKvPicture& picture);
// False only for data too short to hold its class name; an empty class name gives an empty
// picture. A picture of any class is kept, decodable or not; the pixels are decoded when first
// drawn.
bool PictureFromData(const QByteArray& data, TKvPicture& picture);

// Counts, while it lives, the picture values that a read on this thread could not take and left
// out; reads nested in it count into the innermost one.
class TPictureRefusals {
public:
    TPictureRefusals();
    ~TPictureRefusals();
    TPictureRefusals(const TPictureRefusals&) = delete;
    TPictureRefusals& operator=(const TPictureRefusals&) = delete;
    int Count() const { return FCount; }
    // Called where a picture value is refused.
    static void Note();

private:
    int FCount = 0;
    TPictureRefusals* FOuter;
};

// ReadObjectText; with OwnHeader the first line is taken as Root's own header whatever it says
// (the reader of documents replaces it), so that it need not be copied in front of the text.
bool ReadObjectTextAs(const QByteArray& text, TKvPersistent& root, bool ownHeader, QString* error = nullptr,
                      TKvTextReadReport* report = nullptr);

// Extra properties of a class and its parents, base first.
std::vector<const TKvExtraPropInfo*> ExtraProperties(const TKvClassInfo& info);
const TKvExtraPropInfo* FindExtra(const TKvClassInfo& info, const QString& name);

// A loose value (a stored property's Value, or a value a caller passes) turned into what the
// setter of a property of that kind takes; false when it does not fit.
bool CoerceVariant(TKvPropKind kind, const TKvEnumInfo* info, const QVariant& in, QVariant& out);

// A font seen as a persistent object with the published sub-properties Charset, Color, Height,
// Name, Pitch (default fpDefault), Size (not stored) and Style.
class TKvFontProxy : public TKvPersistent {
public:
    explicit TKvFontProxy(TKvFont& font) : Font(font) {}
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    TKvFont& Font;
};

// A picture seen as a persistent object with the extra property "Data" (written when not empty).
class TKvPictureProxy : public TKvPersistent {
public:
    explicit TKvPictureProxy(TKvPicture& picture) : Picture(picture) {}
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    TKvPicture& Picture;
    bool Changed = false; // set when "Data" was read successfully
};

// Hands a font or picture read from a file to the property: through its Set when it has one,
// else into *Ref.
void StoreFont(const TKvPropInfo& prop, TKvPersistent& owner, const TKvFont& font);
void StorePicture(const TKvPropInfo& prop, TKvPersistent& owner, const TKvPicture& picture);

} // namespace kvtext
