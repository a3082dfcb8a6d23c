/*
 * Serialises one language into byte entries and writes them as a new resource container on a
 * device. LanguageHeaderBytes packs the three ids as little-endian int32 and then each string with
 * an int64 length prefix. BinItemBytes packs the two names as 256-byte fields, then the flag byte
 * and the data. WriteLanguageContainer sets the container's kind, title and app values, then adds
 * the header, the word list and each item inside one BeginUpdate/EndUpdate pair.
 */
#include "KvXLangFile.h"

#include "KvRStream.h"

#include <QIODevice>
#include <QtEndian>

namespace {

void AppendInt32(QByteArray& out, qint32 value)
{
    char b[4];
    qToLittleEndian<qint32>(value, b);
    out.append(b, 4);
}

void AppendInt64(QByteArray& out, qint64 value)
{
    char b[8];
    qToLittleEndian<qint64>(value, b);
    out.append(b, 8);
}

// A length byte and up to 255 bytes, zero-filled to 256.
void AppendShortString(QByteArray& out, const QByteArray& text)
{
    // A longer text is cut to 255 bytes so its length fits the single length byte; a 300-byte name
    // is stored as 255 bytes with length 255.
    const QByteArray cut = text.left(255);
    QByteArray field(256, '\0');
    field[0] = char(cut.size());
    field.replace(1, cut.size(), cut);
    out += field;
}

} // namespace

QByteArray LanguageHeaderBytes(const TKvXLanguageFileData& data)
{
    QByteArray out;
    AppendInt32(out, data.LangID);
    AppendInt32(out, data.AppID);
    AppendInt32(out, data.AppVer);
    // Each string gets an 8-byte length first: "English" gives 7 as int64 and then its 7 bytes,
    // and an empty string gives just eight zero bytes.
    for (const QByteArray& s : data.Strings) {
        AppendInt64(out, s.size());
        out += s;
    }
    return out;
}

QByteArray BinItemBytes(const TKvXBinItemData& item)
{
    QByteArray out;
    AppendShortString(out, item.Name);
    AppendShortString(out, item.DataType);
    out += char(item.Flag);
    out += item.Data;
    return out;
}

bool WriteLanguageContainer(const TKvXLanguageFileData& data, QIODevice& stream)
{
    TKvXResStream container;
    if (!container.Open(omCreate | omWrite | omRead, 0, &stream))
        return false;
    container.SetContainerKind(KvLanguageContainerKind);
    container.SetTitle(data.Strings[lsName]);
    container.SetAppValue1(data.AppID);
    container.SetAppValue2(data.AppVer);
    bool ok = container.BeginUpdate();
    // The chained ok stops any further AddEntry after the first failure.
    ok = ok && container.AddEntry(-rtLanguageHeader, LanguageHeaderBytes(data));
    ok = ok && container.AddEntry(-rtWordList, data.Words);
    for (const TKvXBinItemData& item : data.Items)
        ok = ok && container.AddEntry(-rtBinItem, BinItemBytes(item));
    // EndUpdate is called first so the update is always closed, even when an entry failed.
    ok = container.EndUpdate() && ok;
    container.Close();
    return ok;
}
