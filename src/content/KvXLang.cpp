/*
 * Parses language containers into a word list and named binary items, and keeps the application's
 * current language along with a global list of callbacks that re-read texts. LoadLanguage clears
 * the target, reads entry 0 as the header through ReadLanguageHeader, entry 1 as words and entries
 * 2 onwards as TKvXBinItem records. It holds notifications back until all of these are in place.
 * Whenever the current language changes through Assign, LoadWords or LoadLanguage,
 * NotifyLanguageChanged walks a shared-ownership copy of the callback list, so callbacks may
 * register or unregister others while it runs.
 */
#include "KvXLang.h"

#include "KvRStream.h"
#include "document/KvClasses.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace {

// A 256-byte name field, a 256-byte data-type field and one flag byte, which makes 513 bytes
// before the data starts.
constexpr int BinItemHeaderSize = 256 + 256 + 1;

// The one ordering for word keys and header names; Find and AddLine must both use it, or
// lower_bound searches a vector sorted by a different rule.
bool KeyLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// A length byte and up to 255 bytes at Offset of a 256-byte field.
QString ShortString(const QByteArray& bytes, int offset)
{
    // The length byte is at most 255, so the text never leaves its 256-byte field, and
    // LoadFromBytes has already checked that the field is present.
    const int length = quint8(bytes[offset]);
    return DecodeLanguageText(bytes.mid(offset + 1, length));
}

std::vector<std::shared_ptr<TLanguageInitObject>>& Callbacks()
{
    // A function-local static is built on first use, so registering from another unit's static
    // initialisation still finds a constructed list.
    static std::vector<std::shared_ptr<TLanguageInitObject>> callbacks;
    return callbacks;
}

TLanguageInitObject* AddCallback(std::shared_ptr<TLanguageInitObject> callback)
{
    // The callback is pushed before its first call, so a callback that unregisters itself during
    // that call finds itself in the list.
    Callbacks().push_back(callback);
    try {
        callback->Call();
    } catch (...) {
        // A failing callback must not keep the window from registering.
    }
    // The raw pointer stays valid for as long as the list holds its shared_ptr; the handle is
    // returned even when the first call threw.
    return callback.get();
}

} // namespace

QString DecodeLanguageText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The whole array is tried as UTF-8; a single invalid sequence, such as a lone 0xE9 byte,
    // makes the entire text Windows-1252.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromWin1252(bytes);
}

// ---- TKvXWords ----

int TKvXWords::Find(const QString& key) const
{
    // Binary search relies on FItems being sorted by KeyLess, which AddLine keeps by inserting
    // each key at its lower_bound position.
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), key,
                                     [](const auto& item, const QString& k) { return KeyLess(item.first, k); });
    // lower_bound gives the first key not less than Key, so a case-insensitive equality test
    // confirms the match: with keys "Cancel" and "OK", a search for "ok" lands on "OK" and answers
    // 1.
    if (it == FItems.end() || QString::compare(it->first, key, Qt::CaseInsensitive) != 0)
        return -1;
    return int(it - FItems.begin());
}

bool TKvXWords::AddLine(const QString& line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    // Only the key is trimmed and only the first "=" splits the line, so "Title = a=b" gives key
    // "Title" and the text " a=b", leading blank included.
    const QString key = line.left(equals).trimmed();
    if (key.isEmpty())
        return false;
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), key,
                                     [](const auto& item, const QString& k) { return KeyLess(item.first, k); });
    // The comparison ignores case, so "ok=..." after "OK=..." is rejected and the first text
    // stays.
    if (it != FItems.end() && QString::compare(it->first, key, Qt::CaseInsensitive) == 0)
        return false;
    FItems.insert(it, {key, line.mid(equals + 1)});
    return true;
}

void TKvXWords::LoadFromBytes(const QByteArray& bytes)
{
    const QString text = DecodeLanguageText(bytes);
    const QString lineBreak = QStringLiteral("\r\n");
    // Splitting on LF and then chopping a trailing CR handles both CR LF and bare LF files; blank
    // lines and lines without "=" are dropped by AddLine.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The escape is expanded after splitting, so the CR LF it produces stays inside one text
        // instead of starting a new line.
        line.replace(QLatin1String("#13#10"), lineBreak);
        AddLine(line);
    }
}

QString TKvXWords::Value(const QString& key) const
{
    // Value trims its key, so " OK " finds "OK"; Contains passes its key to Find untrimmed.
    const int index = Find(key.trimmed());
    return index < 0 ? QString() : FItems[size_t(index)].second;
}

QStringList TKvXWords::Keys() const
{
    QStringList keys;
    keys.reserve(Count());
    for (const auto& item : FItems)
        keys << item.first;
    return keys;
}

// ---- Binary items ----

bool TKvXBinItem::LoadFromBytes(const QByteArray& bytes)
{
    // Exactly 513 bytes is accepted and gives an item with empty Data.
    if (bytes.size() < BinItemHeaderSize)
        return false;
    Name = ShortString(bytes, 0);
    DataType = ShortString(bytes, 256);
    Flag = quint8(bytes[512]);
    Data = bytes.mid(BinItemHeaderSize);
    return true;
}

int TKvXBinList::IndexOf(const QString& name) const
{
    // A case-sensitive linear scan; with duplicate names the earliest item wins.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Name == name)
            return i;
    return -1;
}

// ---- Headers ----

int TKvXLanguageHeaderList::IndexOfLangID(qint32 langID) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].LangID == langID)
            return i;
    return -1;
}

bool TKvXLanguageHeaderList::Add(const TKvXLanguageHeader& header)
{
    // The first header added for a LangID wins, so ScanLanguages' name order decides which file
    // represents a language.
    if (IndexOfLangID(header.LangID) >= 0)
        return false;
    FItems.push_back(header);
    return true;
}

void TKvXLanguageHeaderList::Sort()
{
    // stable_sort keeps the insertion order of headers with equal names; English goes before every
    // other header, and the rest are ordered case-insensitively by name.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TKvXLanguageHeader& a, const TKvXLanguageHeader& b) {
        const bool aEnglish = a.LangID == KvLangEnglish;
        const bool bEnglish = b.LangID == KvLangEnglish;
        if (aEnglish != bEnglish)
            return aEnglish;
        return KeyLess(a.LangName(), b.LangName());
    });
}

// ---- TKvXLanguage ----

void TKvXLanguage::Assign(const TKvXLanguage& source)
{
    // Self-assignment skips the copy but still notifies when this is the current language; the
    // source's Notify flag is copied too.
    if (&source != this) {
        FWords = source.FWords;
        FBinItems = source.FBinItems;
        FHeader = source.FHeader;
        Notify = source.Notify;
    }
    // Unlike LoadWords, this notifies without checking the Notify flag.
    if (this == &CurrentLanguage())
        NotifyLanguageChanged();
}

int TKvXLanguage::LangIDWord() const
{
    // "$0009" gives 9, "0x1A" gives 26, "12" gives 12, and "abc" or a missing word gives -1.
    const QString text = Translate(QStringLiteral("LangID")).trimmed();
    bool ok = false;
    int value = -1;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

// The header is left as it was; only a successful header read in LoadLanguage replaces it.
void TKvXLanguage::Clear()
{
    FWords.Clear();
    FBinItems.Clear();
}

void TKvXLanguage::LoadWords(const QByteArray& bytes)
{
    FWords.LoadFromBytes(bytes);
    // LoadWords adds to the existing words, so keys already present keep their old text;
    // ReplaceWords clears first so the new texts win.
    if (Notify && this == &CurrentLanguage())
        NotifyLanguageChanged();
}

void TKvXLanguage::ReplaceWords(const QByteArray& bytes)
{
    FWords.Clear();
    LoadWords(bytes);
}

bool TKvXLanguage::AddBinItem(const QByteArray& bytes)
{
    TKvXBinItem item;
    if (!item.LoadFromBytes(bytes))
        return false;
    FBinItems.Add(item);
    return true;
}

const QByteArray& TKvXLanguage::BinItem(const QString& name) const
{
    // A static empty array gives callers a valid reference when the name is missing; a returned
    // item reference lasts only until the item vector next grows.
    static const QByteArray empty;
    const int index = FBinItems.IndexOf(name);
    return index < 0 ? empty : FBinItems.Item(index).Data;
}

TKvXLanguage& CurrentLanguage()
{
    static TKvXLanguage language;
    return language;
}

QString Translate(const QString& key)
{
    return CurrentLanguage().Translate(key);
}

// "%s of %s (100%%)" with {"3","7"} gives "3 of 7 (100%)". Any other "%x", a trailing "%", or a
// "%s" with no argument left is copied unchanged, one character at a time.
QString FillWord(const QString& pattern, const QStringList& args)
{
    QString result;
    result.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar after = pattern[i + 1];
            if (after == QLatin1Char('s') && next < args.size()) {
                result += args[next++];
                ++i;
                continue;
            }
            if (after == QLatin1Char('%')) {
                result += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        result += pattern[i];
    }
    return result;
}

// ---- Callbacks ----

void TProcedureObject::Call()
{
    if (FProcedure)
        FProcedure();
}

TMethodObject::TMethodObject(std::function<void(QObject*)> method, QObject* owner)
    : FMethod(std::move(method)), FOwner(owner)
{
    // The lambda captures this, so the destructor disconnects it; once the owner is gone, FOwner
    // reads null and Call does nothing.
    if (owner)
        FDestroyed = QObject::connect(owner, &QObject::destroyed, [this] { UnregisterLanguageCallback(this); });
}

TMethodObject::~TMethodObject()
{
    QObject::disconnect(FDestroyed);
}

void TMethodObject::Call()
{
    if (FMethod && FOwner)
        FMethod(FOwner.data());
}

TLanguageInitObject* RegisterLanguageCallback(std::function<void()> procedure)
{
    return AddCallback(std::make_shared<TProcedureObject>(std::move(procedure)));
}

TLanguageInitObject* RegisterLanguageCallback(std::function<void(QObject*)> method, QObject* owner)
{
    return AddCallback(std::make_shared<TMethodObject>(std::move(method), owner));
}

void UnregisterLanguageCallback(TLanguageInitObject* handle)
{
    auto& list = Callbacks();
    // Handles are matched by address; an unknown or already removed handle changes nothing.
    const auto it = std::find_if(list.begin(), list.end(), [handle](const auto& c) { return c.get() == handle; });
    if (it == list.end())
        return;
    // Keep the object alive until it is out of the list: its destructor may run code that
    // looks at the list again.
    const std::shared_ptr<TLanguageInitObject> keep = *it;
    // A NotifyLanguageChanged in progress still holds this object in its copy, and the cleared
    // flag makes it skip the object.
    keep->Registered = false;
    list.erase(it);
}

int LanguageCallbackCount()
{
    return int(Callbacks().size());
}

void NotifyLanguageChanged()
{
    // The copy shares ownership, so a callback unregistered meanwhile stays valid until skipped.
    const std::vector<std::shared_ptr<TLanguageInitObject>> copy = Callbacks();
    for (const auto& callback : copy) {
        if (!callback->Registered)
            continue;
        try {
            callback->Call();
        } catch (...) {
            // One failing window must not keep the others in the old language.
        }
    }
}

// ---- Reading languages ----

bool ReadLanguageHeader(TKvXLanguageHeader& header, const QByteArray& bytes)
{
    // QBuffer reads from a local copy opened read-only; the caller's header is assigned only after
    // every field has been read.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    // Three little-endian int32 values at offsets 0, 4 and 8: LangID, AppID and AppVer.
    const QByteArray ids = buffer.read(12);
    if (ids.size() != 12)
        return false;
    TKvXLanguageHeader h;
    h.LangID = qFromLittleEndian<qint32>(ids.constData());
    h.AppID = qFromLittleEndian<qint32>(ids.constData() + 4);
    h.AppVer = qFromLittleEndian<qint32>(ids.constData() + 8);
    for (QString& s : h.Strings) {
        QByteArray raw;
        if (!ReadLengthPrefixed(buffer, raw))
            return false;
        s = DecodeLanguageText(raw);
    }
    header = h;
    return true;
}

bool LoadLanguage(TKvXLanguage& language, QIODevice& stream, qint32 appID, bool headerOnly, qint32 appVer)
{
    // Cleared first, so any failure leaves the language without words or items.
    language.Clear();
    try {
        TKvXResStream container;
        container.SetMaxEntrySize(KvMaxLanguageEntrySize);
        // At least a header entry and a word entry are required.
        if (!container.Open(omRead, 0, &stream) || container.EntryCount() < 2)
            return false;
        if (container.ContainerKind() == -2) {
            KvErrorObject().SetError(kecChecksum);
            return false;
        }
        QByteArray entry;
        TKvXLanguageHeader header;
        if (!container.ReadEntry(0, entry) || !ReadLanguageHeader(header, entry)) {
            KvErrorObject().SetError(kecRead);
            return false;
        }
        language.Header() = header;
        // AppID 0 with AppVer 0 accepts any file; AppID 5 with AppVer 0 needs a file whose AppID
        // is exactly 5 and whose AppVer is exactly 0.
        const bool matches = (header.AppID == appID && header.AppVer == appVer) || (appID == 0 && appVer == 0);
        if (headerOnly)
            return matches;
        // The words and the items arrive as one change: callbacks run once, at the end, when the
        // help item is in place too.
        const bool notify = language.Notify;
        // Notify is switched off so that ReplaceWords does not run the callbacks before the items
        // are loaded; it is restored before the failure check.
        language.Notify = false;
        bool ok = container.ReadEntry(1, entry);
        if (ok)
            language.ReplaceWords(entry);
        // Reading stops at the first entry that fails, and the items read before it stay in the
        // language.
        for (qint64 i = 2; ok && i < container.EntryCount(); ++i)
            ok = container.ReadEntry(i, entry) && language.AddBinItem(entry);
        language.Notify = notify;
        if (!ok)
            return false;
        // A non-matching file read in full into the current language runs no callbacks.
        if (matches && &language == &CurrentLanguage())
            NotifyLanguageChanged();
        return matches;
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadLanguage(TKvXLanguage& language, const QByteArray& data, qint32 appID, bool headerOnly, qint32 appVer)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    // Clearing here keeps the rule that a failed load leaves the language empty, even when the
    // stream never opens.
    if (!buffer.open(QIODevice::ReadOnly)) {
        language.Clear();
        return false;
    }
    return LoadLanguage(language, buffer, appID, headerOnly, appVer);
}

bool LoadLanguageFile(TKvXLanguage& language, const QString& fileName, qint32 appID, bool headerOnly,
                      qint32 appVer)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        language.Clear();
        return false;
    }
    const bool ok = LoadLanguage(language, file, appID, headerOnly, appVer);
    // The file name is recorded even when loading failed.
    language.Header().FileName = fileName;
    return ok;
}

void ScanLanguages(const QString& folder, const QString& mask, qint32 appID, TKvXLanguageHeaderList& list,
                   qint32 appVer)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QStringList{mask}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        TKvXLanguage language;
        // Each file is read header-only into a local language, never the current one, so scanning
        // triggers no callbacks.
        language.Notify = false;
        if (LoadLanguageFile(language, dir.filePath(name), appID, true, appVer))
            list.Add(language.Header());
    }
}
