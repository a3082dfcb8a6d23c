/*
 * Implements an indexed container of typed entries inside a QIODevice, along with CRC-32 and zlib
 * helpers and a process-wide error object. A container begins at a start position with a
 * fixed-size header, followed by entry data and a chain of directory blocks. Each block holds
 * fixed-size records with type, CRC, offset and size, and offsets are relative to the start.
 * Opening checks the header and walks the chain. Writing must go BeginUpdate, AddEntry any number
 * of times, then EndUpdate, which writes the blocks after the data and the header last. A negative
 * type marks a deflated entry.
 */
#include "KvRStream.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <set>

namespace {

// Bytes read per step when computing a CRC from a stream.
constexpr qint64 CrcChunk = 8 * 1024;
// Size of each source read and of the output buffer for deflate, inflate and plain copies.
constexpr qint64 ZlibStep = 16 * 1024;
constexpr char HeaderMagic[4] = {'K', 'v', 'F', 'X'};
constexpr char BlockMagic[4] = {'K', 'v', 'D', 'X'};

// Header field offsets.
constexpr int hoCrc = 4, hoKind = 8, hoVersion = 12, hoTitle = 16, hoApp1 = 116, hoApp2 = 120, hoRes1 = 124,
              hoRes2 = 128, hoCount = 132, hoTotal = 140, hoFirstBlock = 148;
// Directory block field offsets.
constexpr int boCrc = 4, boUsed = 108, boStored = 112, boRecordsCrc = 116, boNext = 120;

// Fields are little-endian whatever the host; callers keep offset + sizeof(T) inside Bytes.
template <typename T> T GetLE(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

template <typename T> void PutLE(QByteArray& bytes, int offset, T value)
{
    qToLittleEndian<T>(value, bytes.data() + offset);
}

// Reads exactly Count bytes at Position; false when fewer are there.
bool ReadAt(QIODevice& stream, qint64 position, qint64 count, QByteArray& out)
{
    // Emptied first, so a failed seek leaves no stale bytes in Out.
    out.clear();
    if (position < 0 || count < 0 || !stream.seek(position))
        return false;
    out = stream.read(count);
    // A short read near the end of the device counts as failure.
    return out.size() == count;
}

bool WriteAt(QIODevice& stream, qint64 position, const QByteArray& bytes)
{
    return stream.seek(position) && stream.write(bytes) == bytes.size();
}

// A + B <= Limit without overflow, for non-negative values.
bool FitsIn(qint64 a, qint64 b, qint64 limit)
{
    // Written as b <= limit - a so the sum is never formed: a = 100, b = 50, limit = 120 fails
    // because 50 > 20.
    return a >= 0 && b >= 0 && a <= limit && b <= limit - a;
}

QByteArray RecordBytes(const TKvXResRecord& r)
{
    // Record layout, matched by ParseRecord: type at 0, CRC at 4, offset at 8, size at 16.
    QByteArray b(int(KvXResRecordSize), '\0');
    PutLE<qint32>(b, 0, r.Type);
    PutLE<quint32>(b, 4, r.Crc);
    PutLE<qint64>(b, 8, r.Offset);
    PutLE<qint64>(b, 16, r.Size);
    return b;
}

TKvXResRecord ParseRecord(const QByteArray& bytes, int offset)
{
    TKvXResRecord r;
    r.Type = GetLE<qint32>(bytes, offset);
    r.Crc = GetLE<quint32>(bytes, offset + 4);
    r.Offset = GetLE<qint64>(bytes, offset + 8);
    r.Size = GetLE<qint64>(bytes, offset + 16);
    return r;
}

} // namespace

// ---- Errors ----

EKvCustomError::EKvCustomError(const QString& message)
    : FMessage(message), FWhat(message.toUtf8())
{
}

// The fields are stored before any throw, so a handler can read them back from this object.
void TKvErrorObject::SetError(quint8 code, qint32 subCode, const QString& message, bool raise)
{
    FCode = code;
    FSubCode = subCode;
    FMessage = message;
    if (raise)
        throw EKvError();
}

void TKvErrorObject::Clear()
{
    FCode = kecNone;
    FSubCode = 0;
    FMessage.clear();
}

TKvErrorObject& KvErrorObject()
{
    // One object for the process, created on first use; each failure in this file records its code
    // here.
    static TKvErrorObject object;
    return object;
}

// ---- CRC-32 ----

quint32 KvCRC32(const char* data, qint64 size, quint32 crc)
{
    // zlib takes a 32-bit length: feed larger buffers in pieces.
    const auto* p = reinterpret_cast<const Bytef*>(data);
    while (size > 0) {
        // zlib's length is a uInt, so at most 1 << 30 bytes go per call: 3 GiB goes as three
        // calls.
        const uInt step = uInt(std::min<qint64>(size, 1 << 30));
        crc = quint32(crc32(crc, p, step));
        p += step;
        size -= step;
    }
    return crc;
}

quint32 KvCRC32(const QByteArray& data)
{
    return KvCRC32(data.constData(), data.size());
}

quint32 KvStreamCRC32(QIODevice& stream, qint64 position, qint64 count, bool* ok)
{
    quint32 crc = 0;
    // A bad range or failed seek reports failure through Ok but still returns the CRC so far,
    // which starts at 0.
    bool good = position >= 0 && count >= 0 && stream.seek(position);
    QByteArray chunk;
    while (good && count > 0) {
        chunk = stream.read(std::min(count, CrcChunk));
        // An empty read before Count is used up means the device ended early.
        if (chunk.isEmpty()) {
            good = false;
            break;
        }
        crc = KvCRC32(chunk.constData(), chunk.size(), crc);
        count -= chunk.size();
    }
    if (ok)
        *ok = good;
    return crc;
}

quint32 KvStreamCRC32(QIODevice& stream, bool* ok)
{
    return KvStreamCRC32(stream, 0, stream.size(), ok);
}

// ---- zlib streams ----

bool KvDeflateRange(QIODevice& source, qint64 sourcePos, qint64 size, QIODevice& dest, qint64 destPos, int level,
                    qint64& written)
{
    written = 0;
    if (sourcePos < 0 || size < 0 || destPos < 0)
        return false;
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (deflateInit(&z, level) != Z_OK)
        return false;
    QByteArray in;
    QByteArray out(int(ZlibStep), Qt::Uninitialized);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    // The source is read in ZlibStep pieces, with a seek before each one, because Dest is written
    // between reads. The last piece, or an empty range at once, is deflated with Z_FINISH.
    while (ok && flush != Z_FINISH) {
        in.clear();
        if (size > 0) {
            if (!source.seek(sourcePos)) {
                ok = false;
                break;
            }
            in = source.read(std::min(size, ZlibStep));
            if (in.isEmpty()) {
                ok = false;
                break;
            }
            sourcePos += in.size();
            size -= in.size();
        }
        flush = size > 0 ? Z_NO_FLUSH : Z_FINISH;
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = uInt(in.size());
        // A completely filled output buffer means zlib may hold more, so deflate runs again until
        // some space is left.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const qint64 have = out.size() - qint64(z.avail_out);
            if (have > 0) {
                if (!dest.seek(destPos) || dest.write(out.constData(), have) != have) {
                    ok = false;
                    break;
                }
                destPos += have;
                // Written counts compressed bytes, which AddEntry stores as the record's size.
                written += have;
            }
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return ok;
}

bool KvInflate(const QByteArray& data, QByteArray& out, qint64 maxBytes)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK)
        return false;
    bool ok = false;
    QByteArray step(int(ZlibStep), Qt::Uninitialized);
    const auto* next = reinterpret_cast<const Bytef*>(data.constData());
    qint64 left = data.size();
    // Input is fed in pieces of at most 1 << 30 bytes and drained through a ZlibStep buffer.
    for (;;) {
        if (z.avail_in == 0 && left > 0) {
            const uInt feed = uInt(std::min<qint64>(left, 1 << 30));
            z.next_in = const_cast<Bytef*>(next);
            z.avail_in = feed;
            next += feed;
            left -= feed;
        }
        z.next_out = reinterpret_cast<Bytef*>(step.data());
        z.avail_out = uInt(step.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qint64 have = step.size() - qint64(z.avail_out);
        // With maxBytes 100, 90 already in Out and 16 more produced, 16 > 10 stops with false and
        // leaves the 90 bytes.
        if (have > maxBytes - out.size())
            break; // past the cap: a bomb or a hostile size
        out.append(step.constData(), have);
        // Only reaching the stream's end counts as success.
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        // Z_BUF_ERROR with no input left means the data ended before the stream did.
        if (rc != Z_OK || (have == 0 && z.avail_in == 0 && left == 0))
            break;
    }
    inflateEnd(&z);
    return ok;
}

// ---- Directory blocks ----

void TKvXResRDObject::SetStoredCount(qint32 count)
{
    // A negative count becomes zero, and FUsed is clamped so the used count never exceeds the
    // stored one.
    FRecords.resize(size_t(std::max(count, 0)));
    FUsed = std::min(FUsed, StoredCount());
    Modified = true;
}

void TKvXResRDObject::SetRecord(qint32 index, const TKvXResRecord& record)
{
    // An out-of-range index is ignored without error.
    if (index < 0 || index >= StoredCount())
        return;
    FRecords[size_t(index)] = record;
    Modified = true;
}

TKvXResRecord TKvXResRDObject::GetRecord(qint32 index) const
{
    if (index < 0 || index >= StoredCount())
        return TKvXResRecord();
    return FRecords[size_t(index)];
}

qint32 TKvXResRDObject::AllocRecord()
{
    // Reuses a stored but unused slot when one exists, else appends one; it returns the index and
    // counts it as used.
    if (FUsed >= StoredCount())
        FRecords.emplace_back();
    Modified = true;
    return FUsed++;
}

// ---- Indexed container ----

TKvXResStream::TKvXResStream()
    : FMaxEntrySize(KvMaxEntrySize)
{
}

TKvXResStream::~TKvXResStream()
{
    // Close also closes and frees a file this object opened by name.
    Close();
}

void TKvXResStream::SetTitle(const QByteArray& value)
{
    // Kept to KvXResTitleMax bytes because the header stores the length in a single byte.
    FTitle = value.left(KvXResTitleMax);
}

void TKvXResStream::ResetFields()
{
    FContainerKind = 0;
    FVersion = 1;
    FTitle.clear();
    FAppValue1 = FAppValue2 = 0;
    FReserved1 = FReserved2 = 0;
    FEntryCount = 0;
    FTotalLength = 0;
    FFirstBlockOffset = 0;
    FWritePosition = 0;
    FBlocks.clear();
}

void TKvXResStream::Close()
{
    // An outside stream is only forgotten; only FFile, opened by name, is closed.
    FState = 0;
    FMode = 0;
    FStream = nullptr;
    if (FFile) {
        FFile->close();
        FFile.reset();
    }
    ResetFields();
    FStartPosition = 0;
}

bool TKvXResStream::Open(int mode, qint64 startPosition, QIODevice* stream)
{
    Close();
    // Update in place would need a free-space allocator; nothing in this program writes that way.
    if (!stream || startPosition < 0 || (mode & omUpdate) || stream->isSequential())
        return false;
    if ((mode & omWrite) && !stream->isWritable())
        return false;
    FStream = stream;
    FStartPosition = startPosition;
    FMode = quint8(mode);
    FState = stOpen;
    // A new container reads nothing. Otherwise both header and directory must pass, or the object
    // is closed again.
    if (mode & omCreate)
        return true;
    bool ok = false;
    try {
        // Any std::exception while reading, such as a failed allocation, becomes a failed open.
        ok = ReadHeader() && ReadDirectory();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        Close();
    return ok;
}

bool TKvXResStream::Open(int mode, qint64 startPosition, const QString& fileName)
{
    Close();
    if (startPosition < 0 || (mode & omUpdate))
        return false;
    auto file = std::make_unique<QFile>(fileName);
    QIODevice::OpenMode how = QIODevice::ReadOnly;
    if (mode & omCreate) {
        how = QIODevice::ReadWrite;
        // Truncates only for a container at offset 0 or a new file; one at a later offset keeps
        // the bytes before it.
        if (startPosition == 0 || !file->exists())
            how |= QIODevice::Truncate;
    } else if (mode & omWrite) {
        // Adding to an existing container reads its header and directory first.
        how = QIODevice::ReadWrite;
    }
    if (!file->open(how)) {
        // The error code depends on whether writing was asked for.
        KvErrorObject().SetError((mode & (omCreate | omWrite)) ? kecWrite : kecRead);
        return false;
    }
    // On failure the local pointer still owns the file and closes it on return. On success
    // ownership moves to FFile.
    if (!Open(mode, startPosition, file.get()))
        return false;
    FFile = std::move(file);
    return true;
}

QByteArray TKvXResStream::HeaderBytes() const
{
    // Zero-filled, so the padding after the title is zero; the CRC covers that padding too.
    QByteArray h(int(KvXResHeaderSize), '\0');
    std::memcpy(h.data(), HeaderMagic, 4);
    PutLE<qint32>(h, hoKind, FContainerKind);
    PutLE<qint32>(h, hoVersion, FVersion);
    const QByteArray title = FTitle.left(KvXResTitleMax);
    // A length byte followed by the title's bytes.
    h[hoTitle] = char(title.size());
    std::memcpy(h.data() + hoTitle + 1, title.constData(), size_t(title.size()));
    PutLE<qint32>(h, hoApp1, FAppValue1);
    PutLE<qint32>(h, hoApp2, FAppValue2);
    PutLE<qint32>(h, hoRes1, FReserved1);
    PutLE<qint32>(h, hoRes2, FReserved2);
    PutLE<qint64>(h, hoCount, FEntryCount);
    PutLE<qint64>(h, hoTotal, FTotalLength);
    PutLE<qint64>(h, hoFirstBlock, FFirstBlockOffset);
    // Computed last over everything after offset 8, so it must follow every other field write.
    PutLE<quint32>(h, hoCrc, KvCRC32(h.constData() + 8, KvXResHeaderSize - 8));
    return h;
}

bool TKvXResStream::ReadHeader()
{
    QByteArray h;
    if (!FStream->isReadable() || !ReadAt(*FStream, FStartPosition, KvXResHeaderSize, h)) {
        KvErrorObject().SetError(kecRead);
        return false;
    }
    if (std::memcmp(h.constData(), HeaderMagic, 4) != 0) {
        KvErrorObject().SetError(kecRead);
        return false;
    }
    if (GetLE<quint32>(h, hoCrc) != KvCRC32(h.constData() + 8, KvXResHeaderSize - 8)) {
        KvErrorObject().SetError(kecChecksum);
        return false;
    }
    FContainerKind = GetLE<qint32>(h, hoKind);
    FVersion = GetLE<qint32>(h, hoVersion);
    // A length byte above KvXResTitleMax is clamped rather than refused.
    const int titleLength = std::min(int(quint8(h[hoTitle])), KvXResTitleMax);
    FTitle = h.mid(hoTitle + 1, titleLength);
    FAppValue1 = GetLE<qint32>(h, hoApp1);
    FAppValue2 = GetLE<qint32>(h, hoApp2);
    FReserved1 = GetLE<qint32>(h, hoRes1);
    FReserved2 = GetLE<qint32>(h, hoRes2);
    FEntryCount = GetLE<qint64>(h, hoCount);
    FTotalLength = GetLE<qint64>(h, hoTotal);
    FFirstBlockOffset = GetLE<qint64>(h, hoFirstBlock);
    if (FVersion != 1 || FEntryCount < 0 || FTotalLength < 0 || FFirstBlockOffset < 0) {
        KvErrorObject().SetError(kecRead);
        return false;
    }
    return true;
}

bool TKvXResStream::ReadDirectory()
{
    // Bytes from the container's start to the device's end; every block and entry must fit within
    // them.
    const qint64 available = FStream->size() - FStartPosition;
    std::set<qint64> visited;
    qint64 directoryBytes = 0; // blocks may not claim more than the data holds, in total
    qint64 used = 0;
    // Follows NextOffset until 0; offset 0 is the header itself, so it can only end the chain.
    for (qint64 offset = FFirstBlockOffset; offset != 0;) {
        if (!visited.insert(offset).second) { // a chain that loops
            KvErrorObject().SetError(kecChecksum);
            return false;
        }
        QByteArray h;
        if (!FitsIn(offset, KvXResBlockHeaderSize, available) ||
            !ReadAt(*FStream, FStartPosition + offset, KvXResBlockHeaderSize, h) ||
            std::memcmp(h.constData(), BlockMagic, 4) != 0) {
            KvErrorObject().SetError(kecRead);
            return false;
        }
        if (GetLE<quint32>(h, boCrc) != KvCRC32(h.constData() + 8, KvXResBlockHeaderSize - 8)) {
            KvErrorObject().SetError(kecChecksum);
            return false;
        }
        const qint32 usedCount = GetLE<qint32>(h, boUsed);
        const qint32 storedCount = GetLE<qint32>(h, boStored);
        const qint64 recordBytes = qint64(storedCount) * KvXResRecordSize;
        // Sums every block's header and records, so a long chain cannot claim more than the device
        // holds. A negative stored count adds only the header and is refused just below.
        directoryBytes += KvXResBlockHeaderSize + std::max<qint64>(recordBytes, 0);
        if (usedCount < 0 || storedCount < usedCount || directoryBytes > available ||
            !FitsIn(offset + KvXResBlockHeaderSize, recordBytes, available)) {
            KvErrorObject().SetError(kecChecksum);
            return false;
        }
        QByteArray records;
        if (!ReadAt(*FStream, FStartPosition + offset + KvXResBlockHeaderSize, recordBytes, records)) {
            KvErrorObject().SetError(kecRead);
            return false;
        }
        // The records' CRC is checked before any record is parsed.
        if (GetLE<quint32>(h, boRecordsCrc) != KvCRC32(records)) {
            KvErrorObject().SetError(kecChecksum);
            return false;
        }
        auto block = std::make_unique<TKvXResRDObject>();
        block->SetStoredCount(storedCount);
        for (qint32 i = 0; i < storedCount; ++i)
            block->SetRecord(i, ParseRecord(records, int(i * KvXResRecordSize)));
        block->SetUsedCount(usedCount);
        block->Offset = offset;
        block->AllocatedSize = KvXResBlockHeaderSize + recordBytes;
        block->NextOffset = GetLE<qint64>(h, boNext);
        // Reset after filling, because SetStoredCount and SetRecord mark the block modified.
        block->Modified = false;
        used += usedCount;
        offset = block->NextOffset;
        FBlocks.push_back(std::move(block));
    }
    // The used counts of all blocks must add up to the header's entry count.
    if (used != FEntryCount) { // the header counts entries the directory does not hold
        KvErrorObject().SetError(kecChecksum);
        return false;
    }
    return true;
}

bool TKvXResStream::FindRecord(qint64 index, TKvXResRecord& record) const
{
    record = TKvXResRecord();
    if (index < 0 || index >= FEntryCount)
        return false;
    // Indexes run through the blocks in chain order: with blocks using 3 and 5 records, index 4 is
    // record 1 of the second block.
    for (const auto& block : FBlocks) {
        const qint64 used = block->UsedCount();
        if (index < used) {
            record = block->GetRecord(qint32(index));
            return true;
        }
        index -= used;
    }
    return false;
}

TKvXResRecord TKvXResStream::EntryRecord(qint64 index) const
{
    TKvXResRecord record;
    FindRecord(index, record);
    return record;
}

int TKvXResStream::EntryType(qint64 index) const
{
    return EntryRecord(index).Type;
}

bool TKvXResStream::ReadEntry(qint64 index, QByteArray& dest)
{
    // Expected type 0 accepts any type.
    return ReadEntry(0, index, dest);
}

bool TKvXResStream::ReadEntry(int expectedType, qint64 index, QByteArray& dest)
{
    dest.clear();
    if (!IsOpen() || !FStream->isReadable())
        return false;
    TKvXResRecord r;
    if (!FindRecord(index, r) || r.Type == 0)
        return false;
    // The sign marks only compression, so types match by absolute value: expected 5 accepts 5 and
    // -5.
    if (expectedType != 0 && qAbs(qint64(expectedType)) != qAbs(qint64(r.Type)))
        return false;
    try {
        const qint64 available = FStream->size() - FStartPosition;
        // The stored range is checked against the device before any read.
        if (!FitsIn(r.Offset, r.Size, available)) {
            KvErrorObject().SetError(kecChecksum);
            return false;
        }
        if (r.Size > 0) {
            QByteArray stored;
            if (!ReadAt(*FStream, FStartPosition + r.Offset, r.Size, stored)) {
                KvErrorObject().SetError(kecRead);
                return false;
            }
            if (r.Type < 0) {
                // Inflation stops at FMaxEntrySize, so a small stored entry cannot expand without
                // limit.
                if (!KvInflate(stored, dest, FMaxEntrySize)) {
                    KvErrorObject().SetError(kecChecksum);
                    return false;
                }
            } else {
                // An uncompressed entry over the cap is refused without setting an error code.
                if (r.Size > FMaxEntrySize)
                    return false;
                dest = stored;
            }
        }
        // Only a positive rtBitmap gets the signature, matching how AddEntry computes its CRC.
        if (r.Type == rtBitmap) {
            // Only bytes that exist are replaced: a short entry must not grow.
            for (int i = 0; i < std::min<qsizetype>(2, dest.size()); ++i)
                dest[i] = "BM"[i];
        }
        // The CRC is of the content as returned: decompressed, with any signature already in
        // place.
        if (KvCRC32(dest) != r.Crc) {
            KvErrorObject().SetError(kecChecksum);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TKvXResStream::WriteHeader()
{
    if (!WriteAt(*FStream, FStartPosition, HeaderBytes())) {
        KvErrorObject().SetError(kecWrite);
        return false;
    }
    return true;
}

bool TKvXResStream::BeginUpdate()
{
    if (!IsOpen() || InUpdate() || !(FMode & omWrite))
        return false;
    // An empty container: data starts right after the header, which is written now to claim its
    // space.
    if (FEntryCount == 0 && FBlocks.empty() && FTotalLength == 0) {
        FVersion = 1;
        FWritePosition = FStartPosition + KvXResHeaderSize;
        if (!WriteHeader())
            return false;
    } else {
        // A further batch goes after everything already there, so the old directory stays
        // valid until EndUpdate has written the new one and the header points at it.
        qint64 end = std::max(KvXResHeaderSize, FTotalLength);
        // The end is the furthest byte any block or entry uses; entries whose offset + size would
        // overflow are skipped.
        for (const auto& block : FBlocks) {
            end = std::max(end, block->Offset + block->AllocatedSize);
            for (qint32 i = 0; i < block->UsedCount(); ++i) {
                const TKvXResRecord r = block->GetRecord(i);
                if (r.Type != 0 && FitsIn(r.Offset, r.Size, std::numeric_limits<qint64>::max()))
                    end = std::max(end, r.Offset + r.Size);
            }
        }
        FWritePosition = FStartPosition + end;
    }
    FState |= stUpdate;
    return true;
}

bool TKvXResStream::AddEntry(int type, const QByteArray& data)
{
    QByteArray copy = data; // shares the bytes; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return AddEntry(type, buffer, copy.size(), 0);
}

bool TKvXResStream::AddEntry(int type, QIODevice& source)
{
    return AddEntry(type, source, source.size(), 0);
}

bool TKvXResStream::AddEntry(int type, QIODevice& source, qint64 size, qint64 position)
{
    // Type 0 is refused because readers treat a record of type 0 as empty.
    if (!IsOpen() || !InUpdate() || !(FMode & omWrite) || type == 0 || size < 0 || position < 0)
        return false;
    bool ok = false;
    quint32 crc = 0;
    if (type == rtBitmap && size > 0) {
        // Readers put "BM" over the first two bytes of such an entry before checking its CRC, so
        // the CRC is of the content as it will read back: any data round-trips, not only bitmaps.
        const qint64 signature = std::min<qint64>(2, size);
        quint32 rest = KvStreamCRC32(source, position + signature, size - signature, &ok);
        // The CRC of "BM" is joined with the CRC of the rest. For size 10 that is the CRC of the 8
        // source bytes from position + 2.
        crc = quint32(crc32_combine(KvCRC32("BM", signature), rest, z_off_t(size - signature)));
    } else {
        crc = KvStreamCRC32(source, position, size, &ok);
    }
    if (!ok)
        return false;
    qint64 stored = 0;
    // For a negative type the data is deflated straight into the container, and the record's size
    // becomes the compressed length.
    if (size > 0 && type < 0) {
        if (!KvDeflateRange(source, position, size, *FStream, FWritePosition, FCompressionLevel, stored)) {
            KvErrorObject().SetError(kecWrite);
            return false;
        }
    } else if (size > 0) {
        QByteArray chunk;
        // Copies in ZlibStep pieces, seeking before each read, since Source may be shared with
        // other readers.
        for (qint64 done = 0; done < size; done += chunk.size()) {
            if (!source.seek(position + done))
                return false;
            chunk = source.read(std::min(size - done, ZlibStep));
            if (chunk.isEmpty())
                return false;
            if (!WriteAt(*FStream, FWritePosition + done, chunk)) {
                KvErrorObject().SetError(kecWrite);
                return false;
            }
        }
        stored = size;
    }
    // The record is taken only once the data is in place: a failed addition leaves none behind.
    if (FBlocks.empty())
        FBlocks.push_back(std::make_unique<TKvXResRDObject>());
    // New records always go into the last block, which grows; earlier blocks keep their records.
    TKvXResCustomRDObject& block = *FBlocks.back();
    const qint32 index = block.AllocRecord();
    TKvXResRecord record;
    record.Type = type;
    record.Crc = crc;
    // Offsets are stored relative to the container's start.
    record.Offset = FWritePosition - FStartPosition;
    record.Size = stored;
    block.SetRecord(index, record);
    FWritePosition += stored;
    ++FEntryCount;
    return true;
}

bool TKvXResStream::WriteBlock(TKvXResCustomRDObject& block, qint64 nextOffset)
{
    const qint32 stored = block.StoredCount();
    QByteArray records;
    records.reserve(int(stored * KvXResRecordSize));
    for (qint32 i = 0; i < stored; ++i)
        records += RecordBytes(block.GetRecord(i));
    QByteArray h(int(KvXResBlockHeaderSize), '\0');
    std::memcpy(h.data(), BlockMagic, 4);
    PutLE<qint32>(h, boUsed, block.UsedCount());
    PutLE<qint32>(h, boStored, stored);
    PutLE<quint32>(h, boRecordsCrc, KvCRC32(records));
    PutLE<qint64>(h, boNext, nextOffset);
    PutLE<quint32>(h, boCrc, KvCRC32(h.constData() + 8, KvXResBlockHeaderSize - 8));
    if (!WriteAt(*FStream, FStartPosition + block.Offset, h + records)) {
        KvErrorObject().SetError(kecWrite);
        return false;
    }
    block.NextOffset = nextOffset;
    block.AllocatedSize = KvXResBlockHeaderSize + records.size();
    block.Modified = false;
    return true;
}

bool TKvXResStream::EndUpdate()
{
    if (!IsOpen() || !InUpdate())
        return false;
    // Cleared before writing, so after a failure EndUpdate cannot be called again without a new
    // BeginUpdate.
    FState &= quint8(~stUpdate);
    qint64 position = FWritePosition - FStartPosition;
    // Every block, old ones included, is rewritten after the data, so the previous directory stays
    // intact until the header moves.
    FFirstBlockOffset = FBlocks.empty() ? 0 : position;
    for (size_t i = 0; i < FBlocks.size(); ++i) {
        TKvXResCustomRDObject& block = *FBlocks[i];
        // Each block's size comes from its stored count: 10 records take the block header plus 10
        // record sizes.
        const qint64 size = KvXResBlockHeaderSize + qint64(block.StoredCount()) * KvXResRecordSize;
        block.Offset = position;
        if (!WriteBlock(block, i + 1 < FBlocks.size() ? position + size : 0))
            return false;
        position += size;
    }
    FWritePosition = FStartPosition + position;
    FTotalLength = position;
    // Written last; until then the old header still points at the old, complete directory.
    return WriteHeader();
}
