/*
 * Reads and writes a flat table container: a little-endian int32 version and count, then one
 * (type, size) int32 pair per entry, then the entries' data back to back. Offsets are not stored.
 * The reader rebuilds them from the sizes, and the writer appends each entry at the end of its
 * data device, so the two layouts agree. A negative type marks zlib-compressed data, and every
 * position is relative to a start position in the stream. The writer collects data in a memory
 * buffer or an exclusive temp file, and WriteTable copies the header and that data into the
 * destination.
 */
#include "KvResTables.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 CopyStep = 16 * 1024;
// Names "KvRW.TMP", "KvRW1.TMP", ... tried before giving up.
constexpr int MaxTempNames = 10000;

QByteArray Int32LE(qint32 value)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(value, b.data());
    return b;
}

} // namespace

// ---- TKvCustomRes ----

TKvCustomRes::TKvCustomRes(qint64 startPosition)
    : FStartPosition(startPosition)
{
}

TKvCustomRes::~TKvCustomRes() = default;

TKvResEntryInfo TKvCustomRes::EntryInfo(qint32 index) const
{
    // An out-of-range index yields a default-constructed record instead of failing.
    if (index < 0 || size_t(index) >= FEntries.size())
        return TKvResEntryInfo();
    return FEntries[size_t(index)];
}

quint32 TKvCustomRes::DataOffset(qint32 index) const
{
    if (index < 0 || size_t(index) >= FOffsets.size())
        return 0;
    return FOffsets[size_t(index)];
}

void TKvCustomRes::ClearTable()
{
    FVersion = 0;
    FCount = 0;
    FEntries.clear();
    FOffsets.clear();
}

// ---- TKvResReader ----

TKvResReader::TKvResReader(QIODevice* source, qint64 startPosition)
    : TKvCustomRes(startPosition), FSource(source), FMaxEntrySize(KvMaxEntrySize)
{
}

bool TKvResReader::ReadTable()
{
    // The table is cleared first, so after a failed read the count is 0 and ReadEntry refuses
    // every index.
    ClearTable();
    if (!FSource || !FSource->isReadable() || FStartPosition < 0 || !FSource->seek(FStartPosition))
        return false;
    // When the start lies past the end, this is negative, and even a count of 0 then fails the
    // check below.
    const qint64 available = FSource->size() - FStartPosition;
    const QByteArray head = FSource->read(8);
    if (head.size() != 8)
        return false;
    const qint32 version = qFromLittleEndian<qint32>(head.constData());
    const qint32 count = qFromLittleEndian<qint32>(head.constData() + 4);
    // The pairs must fit in the data before anything is allocated for them.
    if (count < 0 || qint64(count) * 8 > available - 8)
        return false;
    const QByteArray pairs = FSource->read(qint64(count) * 8);
    if (pairs.size() != qint64(count) * 8)
        return false;
    std::vector<TKvResEntryInfo> entries(static_cast<size_t>(count));
    std::vector<quint32> offsets(static_cast<size_t>(count));
    // Offsets count from the start position. For example, with count 2 and sizes 10 and 5, the
    // offsets are 24 and 34, and the data ends at 39, which must not exceed available.
    qint64 offset = 8 + qint64(count) * 8;
    for (qint32 i = 0; i < count; ++i) {
        TKvResEntryInfo& e = entries[size_t(i)];
        e.Type = qFromLittleEndian<qint32>(pairs.constData() + 8 * i);
        e.Size = qFromLittleEndian<qint32>(pairs.constData() + 8 * i + 4);
        // Each offset is checked against the 32-bit range before it is stored.
        if (e.Size < 0 || offset > std::numeric_limits<quint32>::max())
            return false;
        offsets[size_t(i)] = quint32(offset);
        offset += e.Size;
        if (offset > available) // an entry that runs past the end of the data
            return false;
    }
    // Fields are set only after every pair has passed, so a rejected table never shows partly.
    FVersion = version;
    FCount = count;
    FEntries = std::move(entries);
    FOffsets = std::move(offsets);
    return true;
}

bool TKvResReader::ReadEntry(qint32 index, QByteArray& dest)
{
    dest.clear();
    if (!FSource || index < 0 || index >= FCount)
        return false;
    const TKvResEntryInfo e = FEntries[size_t(index)];
    try {
        // A zero-size entry gives an empty Dest and still returns true.
        if (e.Size > 0) {
            if (!FSource->seek(FStartPosition + FOffsets[size_t(index)]))
                return false;
            const QByteArray stored = FSource->read(e.Size);
            if (stored.size() != e.Size)
                return false;
            if (e.Type < 0) {
                // Compressed data is capped by its inflated size. The stored size is bounded only
                // by the checks in ReadTable.
                if (!KvInflate(stored, dest, FMaxEntrySize))
                    return false;
            } else {
                if (e.Size > FMaxEntrySize)
                    return false;
                dest = stored;
            }
        }
        // Only type exactly 1 is patched, so a compressed bitmap (-1) is not. Content shorter than
        // two bytes gets only the bytes it has replaced.
        if (e.Type == rtBitmap) {
            for (int i = 0; i < std::min<qsizetype>(2, dest.size()); ++i)
                dest[i] = "BM"[i];
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- TKvResFileReader ----

TKvResFileReader::TKvResFileReader(const QString& fileName, qint64 startPosition)
    : TKvResReader(nullptr, startPosition), FFile(std::make_unique<QFile>(fileName))
{
    // When the open fails, FSource stays null and the table empty, so every ReadEntry returns
    // false.
    if (FFile->open(QIODevice::ReadOnly)) {
        FSource = FFile.get();
        ReadTable();
    }
}

TKvResFileReader::~TKvResFileReader() = default;

// ---- TKvResWriter ----

TKvResWriter::TKvResWriter(qint32 version, bool inMemory, qint64 startPosition)
    : TKvCustomRes(startPosition)
{
    FVersion = version;
    if (inMemory) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadWrite);
        FData = std::move(buffer);
        return;
    }
    // NewOnly opens exclusively: a name that appears between the check and the open (or a link
    // planted in the shared folder) is never written through.
    const QString folder = QDir::tempPath();
    for (int n = 0; n < MaxTempNames; ++n) {
        const QString name = n == 0 ? QStringLiteral("KvRW.TMP") : QStringLiteral("KvRW%1.TMP").arg(n);
        const QString path = QDir(folder).filePath(name);
        // QFileInfo::exists follows links, so a link to a missing target needs the separate
        // isSymLink test.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        auto file = std::make_unique<QFile>(path);
        if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            FTempName = path;
            FData = std::move(file);
            return;
        }
    }
    // Reached only when all candidate names are taken or fail to open.
    throw EKvCustomError(QStringLiteral("Error Too Many Files In Dir ") + folder);
}

TKvResWriter::~TKvResWriter()
{
    // The device is destroyed, which closes the file, before its name is removed.
    FData.reset();
    if (!FTempName.isEmpty())
        QFile::remove(FTempName);
}

bool TKvResWriter::AddEntry(qint32 type, const char* data, qint64 length)
{
    if (length < 0 || (length > 0 && !data))
        return false;
    // The bytes are wrapped without copying, so they are read straight from Data during the call.
    QByteArray bytes = QByteArray::fromRawData(data, qsizetype(length));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return AddEntry(type, buffer);
}

bool TKvResWriter::AddEntry(qint32 type, const QByteArray& data)
{
    return AddEntry(type, data.constData(), data.size());
}

bool TKvResWriter::AddEntry(qint32 type, QIODevice& source)
{
    // The count is stored as int32, so one more entry would overflow it.
    if (FCount == std::numeric_limits<qint32>::max())
        return false;
    const qint64 start = FData->size();
    // The whole source is taken from position 0, whatever its current position.
    const qint64 size = source.size();
    qint64 stored = 0;
    bool ok = true;
    if (type < 0) {
        ok = KvDeflateRange(source, 0, size, *FData, start, -1, stored);
    } else {
        QByteArray chunk;
        while (ok && stored < size) {
            ok = source.seek(stored);
            // An empty read counts as a failure, so a source that stops early cannot loop forever.
            chunk = ok ? source.read(std::min(size - stored, CopyStep)) : QByteArray();
            ok = ok && !chunk.isEmpty() && FData->seek(start + stored) && FData->write(chunk) == chunk.size();
            if (ok)
                stored += chunk.size();
        }
    }
    // Every size and offset of the table is 32 bits wide.
    if (!ok || stored > std::numeric_limits<qint32>::max() || start + stored > std::numeric_limits<quint32>::max()) {
        // On failure the data device is cut back to where this entry began and nothing is
        // recorded, so the following entries stay consecutive.
        if (auto* file = qobject_cast<QFile*>(FData.get()))
            file->resize(start);
        else if (auto* buffer = qobject_cast<QBuffer*>(FData.get()))
            buffer->buffer().truncate(qsizetype(start));
        return false;
    }
    FEntries.push_back({type, qint32(stored)});
    FOffsets.push_back(quint32(start));
    ++FCount;
    return true;
}

bool TKvResWriter::WriteTable(QIODevice& dest)
{
    // The pairs come from FEntries in order, and that order is what ReadTable uses to rebuild the
    // offsets.
    QByteArray head = Int32LE(FVersion) + Int32LE(FCount);
    for (const TKvResEntryInfo& e : FEntries)
        head += Int32LE(e.Type) + Int32LE(e.Size);
    if (dest.write(head) != head.size())
        return false;
    const qint64 size = FData->size();
    QByteArray chunk;
    for (qint64 done = 0; done < size; done += chunk.size()) {
        if (!FData->seek(done))
            return false;
        chunk = FData->read(std::min(size - done, CopyStep));
        if (chunk.isEmpty() || dest.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// ---- TKvResFileWriter ----

TKvResFileWriter::TKvResFileWriter(qint32 version, bool inMemory, const QString& fileName, qint64 startPosition)
    : TKvResWriter(version, inMemory, startPosition), FFileName(fileName)
{
}

bool TKvResFileWriter::Save()
{
    if (FStartPosition < 0)
        return false;
    QFile file(FFileName);
    // A nonzero start on an existing file keeps the bytes before the start. Otherwise the file is
    // emptied and the table is written from byte 0.
    const bool keepFront = FStartPosition != 0 && file.exists();
    const QIODevice::OpenMode mode = keepFront ? QIODevice::ReadWrite : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!file.open(mode) || !file.seek(keepFront ? FStartPosition : 0))
        return false;
    // Flush makes buffered write errors count as failure.
    return WriteTable(file) && file.flush();
}
