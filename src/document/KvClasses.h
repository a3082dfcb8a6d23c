#pragma once
// The text object format and the persistence classes built on it.
//
// Every document kept on disk as structured data (projects, templates, the settings file, the
// holiday file) is a TKvXIni component written as text: a header "object Name: ClassName", one
// line per published property in declaration order, collections as <item ... end>, byte data as
// {hex}, nested objects, fonts and pictures as dotted names. A file holds that text as it is or
// compressed as one zlib stream. The writer and the reader walk the class registry of
// KvPersistent.h; nothing here knows a document class by name.
//
// Text inside quoted runs is in the legacy single-byte code page (KvCodePages.h: the user's
// locale's, or the one the settings name); a character that page cannot hold is written as #N
// with its Unicode code point, and #N of any size reads back as that character.
#include "KvCollection.h"
#include "KvPersistent.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

class QIODevice;

// The longest text of a document. The reader reads every text up to it and the writer refuses to
// write a longer one, so that every file it writes opens again; a hostile stream can make the
// reader inflate no more than this. It takes a project with one picture as large as pictures may
// be (MaxPicturePixels as a 32-bit BMP, about 3.7 GB of text).
constexpr qint64 MaxDocumentTextSize = qint64(4) << 30;

// ---- Text form of objects ----

// The whole text of Root, its name and class in the header ("object Name: ClassName"), CR LF
// line ends, ending with "end" and CR LF.
QByteArray ObjectToText(const TKvPersistent& root, const QString& name);
// Reads Text into Root: the header's name and class are ignored, properties are applied through
// the registry in file order; properties the class does not have or cannot take are skipped.
// False (with a short reason in Error when given) when the text is not well formed; Root may
// then be partly filled. When Root is a TKvComponent its Reading flag is set meanwhile.
bool ReadObjectText(const QByteArray& text, TKvPersistent& root, QString* error = nullptr);

// Writes Component's text (header with its own name) to Stream; false when writing failed.
bool ComponentToText(const TKvComponent& component, QIODevice& stream);
// Reads Text into Component; a name in the header that differs renames it. False on a syntax
// error.
bool TextToComponent(const QByteArray& text, TKvComponent& component);
// Why a document could not be read, for the message that says so.
enum TKvLoadProblem {
    lpNone,
    lpUnreadable,  // the system refused to read it (SystemReason says why)
    lpNotThisKind, // not a document of this program (or of this kind)
    lpCutShort,    // the data ends early, at Offset
    lpDamaged,     // the data is broken at Offset
    lpTooLarge,    // larger than any document this program writes
    lpDamagedPicture // the text reads, but a picture in it does not
};
struct TKvLoadFailure {
    TKvLoadProblem Problem = lpNone;
    qint64 Offset = -1; // a byte of the file, where one is known
    QString SystemReason;
};

// What reading a text met besides a syntax error: the byte where the text broke, whether the
// text ended before its objects did, and how many picture values could not be read (and were
// left out).
struct TKvTextReadReport {
    qint64 ErrorOffset = -1;
    bool EndedEarly = false;
    int RefusedPictures = 0;
};

// The whole content of Stream as text: as it is when it starts with the six bytes "object",
// otherwise inflated as one zlib stream (empty when that fails, or when the text is longer than
// MaxBytes).
QByteArray ReadFileText(QIODevice& stream, qint64 maxBytes = MaxDocumentTextSize);
// The same, saying in Failure why nothing came back.
QByteArray ReadFileText(QIODevice& stream, qint64 maxBytes, TKvLoadFailure* failure);
// Copies the rest of Source into Dest, through a zlib compressor at the default level when
// Compressed; false when reading, compressing or writing failed.
bool CopyMaybeCompressed(QIODevice& source, QIODevice& dest, bool compressed);
// The value of the first line of Text whose part before its first "=" is Name (trimmed, ASCII
// case ignored): trimmed, and unquoted when it is a quoted string. Empty when no line matches.
QString FindNameValue(const QByteArray& text, const QString& name);
// BaseName, or BaseName followed by 1, 2, 3, ... : the first name that no other component of
// Component's owner carries (ignoring case). Without an owner BaseName is accepted.
QString UniqueComponentName(const TKvComponent& component, const QString& baseName);

// ---- zlib streams and the code page ----

// Upper bound of any other inflated blob.
constexpr qint64 MaxInflatedSize = MaxDocumentTextSize;
// One zlib stream (header included) at the default level.
QByteArray ZlibCompress(const QByteArray& data);
// Inflates one zlib stream in 16 KB steps into Out; false when the stream is broken, truncated or
// inflates past MaxBytes. Out keeps what was inflated before a failure.
bool ZlibInflate(const QByteArray& data, QByteArray& out, qint64 maxBytes = MaxInflatedSize);
// Windows-1252 bytes, for the formats that are always in it; the five bytes that code page
// leaves undefined map to the code points of the same value.
QString FromWin1252(const QByteArray& bytes);
// True when Windows-1252 holds Ch (as the byte in Byte).
bool ToWin1252Byte(char32_t ch, char& byte);

// ---- Length-prefixed fields ----
// A signed 64-bit little-endian byte count followed by the bytes. Reading a count <= 0 gives
// empty data; a count past the end of the stream fails (the platform's "Stream read error").

// Strings and blobs share the form; callers decode string bytes as their format requires.
bool WriteLengthPrefixed(QIODevice& stream, const QByteArray& bytes);
bool ReadLengthPrefixed(QIODevice& stream, QByteArray& bytes);

// ---- Documents ----

// The published properties every component has: Name (never stored) and Tag (stored when not 0).
const TKvClassInfo& ComponentClassInfo();

// CheckDocType results.
enum TKvDocCheck { dcLoad = 0, dcConvert = 1, dcRefuse = 2 };

// The base of every component stored in the text object format. Published: DocType, DocVer.
// Loading clears the object, checks the document type found in the text, and reads the text
// into the object under its own name; saving writes the object, plain or compressed.
class TKvXIni : public TKvComponent {
public:
    explicit TKvXIni(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString DocType() const { return FDocType; }
    void SetDocType(const QString& value) { FDocType = value; }
    int DocVer() const { return FDocVer; }
    void SetDocVer(int value) { FDocVer = value; }
    // Set when the last load found no text or a refused document type.
    bool LoadError() const { return FLoadError; }
    // Why the last load failed, or which pictures it had to leave out (lpDamagedPicture, the load
    // itself succeeded); lpNone after a clean load.
    const TKvLoadFailure& LoadFailure() const { return FLoadFailure; }
    // Why the last save was refused before anything was written (its text would be longer than
    // MaxTextSize, so the file could not be opened again); empty after a save that succeeded or
    // failed in writing.
    QString SaveRefusal() const { return FSaveRefusal; }
    // The longest text this document reads and writes.
    virtual qint64 MaxTextSize() const { return MaxDocumentTextSize; }

    // Resets the object before every load; the base does nothing.
    virtual void Clear();
    // dcLoad, dcConvert or dcRefuse for a text of this type and version; the base loads anything.
    virtual int CheckDocType(const QString& docType, int docVer);
    // Reads a text CheckDocType asked to convert; the base reads nothing and succeeds.
    virtual bool ConvertDoc(const QString& docType, int docVer, const QByteArray& text);
    virtual bool LoadFromStream(QIODevice& stream);
    // Called first by SaveToStream; the base does nothing.
    virtual void BeforeSave();
    // Writes nothing and sets SaveRefusal when the text would be longer than MaxTextSize.
    virtual bool SaveToStream(QIODevice& stream, bool compressed);

    // False when the file does not exist (load error untouched) or cannot be read.
    bool LoadFromFile(const QString& fileName);
    // Document type check, Clear, then ReadText or ConvertDoc.
    bool LoadFromText(const QByteArray& text);
    // Clear, then reads Text into this object (with its first line replaced by this object's
    // header when ReplaceHeader). An empty text reads nothing and succeeds.
    bool ReadText(const QByteArray& text, bool replaceHeader);
    // Writes through a temporary file beside the target, which replaces it only when everything
    // was written: a failed save keeps the old file.
    bool SaveToFile(const QString& fileName, bool compressed);

protected:
    void SetLoadError(bool value) { FLoadError = value; }

private:
    QString FDocType;
    int FDocVer = 0;
    bool FLoadError = false;
    TKvLoadFailure FLoadFailure;
    QString FSaveRefusal;
};

// A TKvXIni with a registry key of its own (unpublished), cleared with the rest.
class TKvXRegIni : public TKvXIni {
public:
    explicit TKvXRegIni(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString RegistryKey() const { return FRegistryKey; }
    void SetRegistryKey(const QString& value) { FRegistryKey = value; }
    void Clear() override;

private:
    QString FRegistryKey;
};

// ---- Blobs ----

// A blob of bytes stored as the extra property "Data" (as it is) or "CData" (one zlib stream),
// according to Compressed; an empty blob writes neither. Either reads whatever Compressed says.
class TKvStreamProp : public TKvPersistent {
public:
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QByteArray& BinStream() { return FData; }
    const QByteArray& BinStream() const { return FData; }
    bool Compressed() const { return FCompressed; }
    void SetCompressed(bool value) { FCompressed = value; }
    void Assign(const TKvStreamProp& source);

private:
    QByteArray FData;
    bool FCompressed = false;
};

// The same blob as a component.
class TKvStoredStream : public TKvComponent {
public:
    explicit TKvStoredStream(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QByteArray& BinStream() { return FData; }
    const QByteArray& BinStream() const { return FData; }
    bool Compressed() const { return FCompressed; }
    void SetCompressed(bool value) { FCompressed = value; }

private:
    QByteArray FData;
    bool FCompressed = false;
};

// ---- Collections ----

// An owned collection with lookup by display name and a copying Assign.
class TKvCollection : public TKvOwnedCollection {
public:
    using TKvOwnedCollection::TKvOwnedCollection;

    // The first item whose display name equals Name, ignoring case; nullptr when none.
    TKvCollectionItem* Find(const QString& name) const;
    // Empties this collection and adds a copy of each item of Source, in order.
    void Assign(const TKvCollection& source);

    // An item's display name: its published "DisplayName" when it has one, else its class name.
    virtual QString ItemDisplayName(const TKvCollectionItem& item) const;

protected:
    // Copies one item into a new one; the base copies every published and extra property.
    virtual void AssignItem(TKvCollectionItem& dest, const TKvCollectionItem& source);
};

// Copies the published and extra properties of Source into Dest through the registry (the
// properties of Dest's class that Source's class also has); collections are emptied and refilled.
void AssignPublished(TKvPersistent& dest, const TKvPersistent& source);
// Copies only the properties (and extra properties) Info declares itself, not its ancestors': the
// part of an object a class's own Assign is responsible for.
void AssignOwnPublished(const TKvClassInfo& info, TKvPersistent& dest, const TKvPersistent& source);

// ---- Stored property paths ----
// A path names a property of a component: [Component ":"] Segment {"." Segment}, a segment being
// a property name or Name "[" Index "]" for an item of a collection.

class TKvStoredProperty;
// Before capture and before apply: the handler sees the value about to be stored or applied, may
// change it, and may veto by clearing Allow.
using TKvStoredPropAllowEvent = std::function<void(TKvStoredProperty* sender, QVariant& value, bool& allow)>;
using TKvStoredPropEvent = std::function<void(TKvStoredProperty* sender)>;

class TKvStoredProperty : public TKvCollectionItem {
public:
    explicit TKvStoredProperty(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString Name() const { return FName; }
    void SetName(const QString& value) { FName = value; }
    // Empty (invalid) until captured or read; only a valid value is written and applied.
    QVariant Value() const { return FValue; }
    void SetValue(const QVariant& value) { FValue = value; }
    int Order() const { return FOrder; }
    void SetOrder(int value) { FOrder = value; }

    TKvStoredPropAllowEvent OnBeforeCapture;
    TKvStoredPropEvent OnAfterCapture;
    TKvStoredPropAllowEvent OnBeforeApply;
    TKvStoredPropEvent OnAfterApply;

private:
    QString FName;
    QVariant FValue;
    int FOrder = 0;
};

class TKvStoredProperties : public TKvCollection {
public:
    explicit TKvStoredProperties(TKvComponent* root = nullptr);
    ~TKvStoredProperties() override;

    TKvComponent* Root() const { return FRoot; }
    void SetRoot(TKvComponent* root) { FRoot = root; }
    TKvStoredProperty* Property(int index) const { return static_cast<TKvStoredProperty*>(Item(index)); }
    TKvStoredProperty* FindProperty(const QString& name) const { return static_cast<TKvStoredProperty*>(Find(name)); }

    // Adds the path unless present (by name, ignoring case) and sets its order and handlers.
    TKvStoredProperty* Define(const QString& name, int order, TKvStoredPropAllowEvent beforeCapture = {},
                              TKvStoredPropEvent afterCapture = {}, TKvStoredPropAllowEvent beforeApply = {},
                              TKvStoredPropEvent afterApply = {});
    void Remove(const QString& name);
    // Exchange sort, ascending by order number.
    void SortByOrder();
    // Reads every path's property from the root into its Value (nothing without a root).
    void Capture();
    // Sets every path's property from its Value (nothing without a root); failures are skipped.
    void Apply();

    QString ItemDisplayName(const TKvCollectionItem& item) const override;

private:
    TKvComponent* FRoot;
};

// Reads or writes the property a path names, starting at Root. Enumerations and sets read as
// their names; writing accepts names or numbers. False when the path does not resolve or the
// value does not fit.
bool GetPropertyPath(TKvComponent& root, const QString& path, QVariant& value);
bool SetPropertyPath(TKvComponent& root, const QString& path, const QVariant& value);
