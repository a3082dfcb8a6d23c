#pragma once
// Languages: every text the user sees is looked up by a word key in the current language.
//
// A language is a "KvFX" container (KvRStream.h) holding a header (entry 0), a word list of lines
// "Key=Text" (entry 1) and named binary items such as the help pages (entries 2 onwards). English
// is built into the program; further languages are files "*vq.lg" in the data folders. Windows
// and units register a callback that re-reads their texts whenever the current language changes.
//
// Word lists and header strings are read as UTF-8 when their bytes are valid UTF-8, otherwise as
// Windows-1252.
#include "KvXLangFile.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QObject;

// Upper bound of one inflated language entry (word lists and help pages are far smaller).
constexpr qint64 KvMaxLanguageEntrySize = qint64(64) * 1024 * 1024;

// UTF-8 when Bytes are valid UTF-8, else Windows-1252.
QString DecodeLanguageText(const QByteArray& bytes);

// The word list: keys compared without regard to case, kept sorted; a key already present keeps
// its first text.
class TKvXWords {
public:
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    // Adds a line "Key=Text" (the key runs to the first "=", blanks around it are dropped). False
    // when the line has no key or the key is present already.
    bool AddLine(const QString& line);
    // Decodes Bytes, splits them into lines at CR LF (a lone LF too), replaces "#13#10" in each
    // line by CR LF and adds it.
    void LoadFromBytes(const QByteArray& bytes);

    bool Contains(const QString& key) const { return Find(key) >= 0; }
    // The text of Key, empty when it is missing.
    QString Value(const QString& key) const;
    QString Key(int index) const { return FItems[size_t(index)].first; }
    QString Text(int index) const { return FItems[size_t(index)].second; }
    QStringList Keys() const;

private:
    int Find(const QString& key) const;

    std::vector<std::pair<QString, QString>> FItems;
};

// One named binary item ("help", "bmp", ...).
class TKvXBinItem {
public:
    QString Name;     // up to 255 characters
    QString DataType; // up to 255 characters
    quint8 Flag = 0;  // kept with the item, not interpreted
    QByteArray Data;

    // 256 bytes of name, 256 of data type, the flag, then the data. False when the 513 bytes are
    // not there.
    bool LoadFromBytes(const QByteArray& bytes);
};

// Binary items in order; names are compared exactly.
class TKvXBinList {
public:
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    const TKvXBinItem& Item(int index) const { return FItems[size_t(index)]; }
    void Add(const TKvXBinItem& item) { FItems.push_back(item); }
    // The first index with that name, or -1.
    int IndexOf(const QString& name) const;

private:
    std::vector<TKvXBinItem> FItems;
};

// What a language file says about itself, with where it came from.
class TKvXLanguageHeader {
public:
    qint32 LangID = 0;
    qint32 AppID = 0;
    qint32 AppVer = 0;
    std::array<QString, 6> Strings; // name, (empty), company, three more (empty)
    QString FileName;               // the file it was read from; empty for a built-in language
    QByteArray BuiltInStream;       // the built-in container it was read from; null for files

    QString LangName() const { return Strings[lsName]; }
    QString Company() const { return Strings[lsCompany]; }
    bool IsBuiltIn() const { return !BuiltInStream.isNull(); }
};

// Headers, one per LangID.
class TKvXLanguageHeaderList {
public:
    int Count() const { return int(FItems.size()); }
    const TKvXLanguageHeader& Item(int index) const { return FItems[size_t(index)]; }
    int IndexOfLangID(qint32 langID) const;
    // Adds a copy unless a header with the same LangID is present; answers whether it did.
    bool Add(const TKvXLanguageHeader& header);
    void Clear() { FItems.clear(); }
    // English (LangID 9) first, the others by name without regard to case.
    void Sort();

private:
    std::vector<TKvXLanguageHeader> FItems;
};

// A language: its words, binary items and header.
class TKvXLanguage {
public:
    TKvXWords& Words() { return FWords; }
    const TKvXWords& Words() const { return FWords; }
    TKvXBinList& BinItems() { return FBinItems; }
    const TKvXBinList& BinItems() const { return FBinItems; }
    TKvXLanguageHeader& Header() { return FHeader; }
    const TKvXLanguageHeader& Header() const { return FHeader; }
    // When set, loading words into the current language runs the language callbacks.
    bool Notify = true;

    // Copies header, words, items and the flag; when this is the current language every
    // language callback runs.
    void Assign(const TKvXLanguage& source);

    // The text of Key, or an empty text when the key is missing.
    QString Translate(const QString& key) const { return FWords.Value(key); }
    // The word "LangID" as a number ("$0009" is 9), or -1 when it is missing or not a number.
    int LangIDWord() const;

    void Clear();
    // Adds every line of Bytes to the words (unescaped); then runs the callbacks when the notify
    // flag is set and this is the current language.
    void LoadWords(const QByteArray& bytes);
    void ReplaceWords(const QByteArray& bytes);
    // Appends one item read from Bytes; false when they do not hold an item.
    bool AddBinItem(const QByteArray& bytes);
    // The data of the first item with that name, or an empty array.
    const QByteArray& BinItem(const QString& name) const;

private:
    TKvXWords FWords;
    TKvXBinList FBinItems;
    TKvXLanguageHeader FHeader;
};

// The application's current language: empty until a language is selected.
TKvXLanguage& CurrentLanguage();
// The current language's text of Key, empty when missing.
QString Translate(const QString& key);
// A word-list text with its "%s" filled by Args in order and "%%" written as "%". A "%s" left
// without an argument stays as it is; the arguments themselves are never read for placeholders.
QString FillWord(const QString& pattern, const QStringList& args);

// ---- Language callbacks ----

// A registered callback; its address is the handle for unregistering.
class TLanguageInitObject {
public:
    virtual ~TLanguageInitObject() = default;
    virtual void Call() = 0;
    // Cleared when unregistered: a notification in progress then skips it.
    bool Registered = true;
};

class TProcedureObject : public TLanguageInitObject {
public:
    explicit TProcedureObject(std::function<void()> procedure) : FProcedure(std::move(procedure)) {}
    void Call() override;

private:
    std::function<void()> FProcedure;
};

// A method of an owner object, called with the owner. Unregistered by itself when the owner is
// destroyed.
class TMethodObject : public TLanguageInitObject {
public:
    TMethodObject(std::function<void(QObject*)> method, QObject* owner);
    ~TMethodObject() override;
    void Call() override;
    QObject* Owner() const { return FOwner; }

private:
    std::function<void(QObject*)> FMethod;
    QPointer<QObject> FOwner;
    QMetaObject::Connection FDestroyed;
};

// Appends a callback and calls it once at once; the answer is the handle.
TLanguageInitObject* RegisterLanguageCallback(std::function<void()> procedure);
TLanguageInitObject* RegisterLanguageCallback(std::function<void(QObject*)> method, QObject* owner);
// Removes and frees the callback (nothing when it is not registered).
void UnregisterLanguageCallback(TLanguageInitObject* handle);
int LanguageCallbackCount();
// Calls every callback in registration order. Callbacks may register or unregister others
// meanwhile: the ones unregistered before their turn are skipped, new ones wait for the next
// notification. An exception thrown by a callback is ignored.
void NotifyLanguageChanged();

// ---- Reading languages ----

// Parses a header entry: three int32 values and six length-prefixed strings. False when the data
// ends early or a length runs past it.
bool ReadLanguageHeader(TKvXLanguageHeader& header, const QByteArray& bytes);
// Clears Language and reads the container in Stream. The answer is whether it is a language of
// application AppID version AppVer (both 0 match any). Unless HeaderOnly the words and items are
// read even when it does not match; a match read in full into the current language runs the
// callbacks.
bool LoadLanguage(TKvXLanguage& language, QIODevice& stream, qint32 appID, bool headerOnly, qint32 appVer);
bool LoadLanguage(TKvXLanguage& language, const QByteArray& data, qint32 appID, bool headerOnly, qint32 appVer);
// LoadLanguage on a file; the header records the file name.
bool LoadLanguageFile(TKvXLanguage& language, const QString& fileName, qint32 appID, bool headerOnly,
                      qint32 appVer);
// Adds the header of every matching language file in Folder (not its subfolders) whose name
// matches Mask, in name order, unless the list has that LangID already.
void ScanLanguages(const QString& folder, const QString& mask, qint32 appID, TKvXLanguageHeaderList& list,
                   qint32 appVer);

// The built-in English language container (generated from data/languages at build time).
const QByteArray& BuiltInLanguageStream();
