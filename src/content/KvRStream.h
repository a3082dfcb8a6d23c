#pragma once
// Containers of numbered entries, the CRC-32 they are checked with and the application-wide
// error object their readers report through.
//
// TKvXResStream is the indexed "KvFX" container: a checksummed 156-byte header, entries that
// carry a type number, the CRC-32 of their content and optional zlib compression, and a chain of
// checksummed "KvDX" directory blocks. Language files, image sets and thumbnail caches are built
// on it. A container may start at any byte offset of its stream; every offset stored in it is
// relative to that start.
//
// This unit depends on QtCore and zlib only, so the content builders in tools/ can compile it on
// its own.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <exception>
#include <memory>
#include <vector>

class QFile;
class QIODevice;

// ---- Errors ----

// The base of the application's own exceptions.
class EKvCustomError : public std::exception {
public:
    explicit EKvCustomError(const QString& message = QString());
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// Raised by the error object; carries no message, the caller decides what to show.
class EKvError : public EKvCustomError {
public:
    EKvError() = default;
};

// Error codes left in the error object by container readers and writers.
enum TKvErrorCode : quint8 {
    kecNone = 0,
    kecChecksum = 3, // checksum mismatch or inconsistent data
    kecRead = 4,     // read error or bad header
    kecWrite = 5,    // write error
};

// The application-wide error record: the last error a container operation met.
class TKvErrorObject {
public:
    quint8 Code() const { return FCode; }
    qint32 SubCode() const { return FSubCode; }
    const QString& Message() const { return FMessage; }

    // Records the error; with Raise it then throws EKvError (without a message).
    void SetError(quint8 code, qint32 subCode = 0, const QString& message = QString(), bool raise = false);
    void Clear();

private:
    quint8 FCode = kecNone;
    qint32 FSubCode = 0;
    QString FMessage;
};

TKvErrorObject& KvErrorObject();

// ---- CRC-32 ----
// zlib's CRC-32 (reflected polynomial, initial value and final complement all ones). Crc
// continues a running value; the CRC of no bytes is 0.

quint32 KvCRC32(const char* data, qint64 size, quint32 crc = 0);
quint32 KvCRC32(const QByteArray& data);
// Over Count bytes of Stream from Position, read in 8 KB chunks. Ok (when given) turns false when
// the range cannot be read in full. The stream is left after the last byte read.
quint32 KvStreamCRC32(QIODevice& stream, qint64 position, qint64 count, bool* ok = nullptr);
// Over the whole stream from its first byte.
quint32 KvStreamCRC32(QIODevice& stream, bool* ok = nullptr);

// ---- zlib streams ----
// zlib's stream format (header, deflate data, Adler-32), as container entries store it.

// Upper bound of one entry's content when read, unless a reader sets its own.
constexpr qint64 KvMaxEntrySize = qint64(512) * 1024 * 1024;
// Deflates Size bytes of Source from SourcePos into Dest at DestPos, both seeked explicitly for
// every 16 KB step (so they may even be the same device). Written receives the compressed size.
bool KvDeflateRange(QIODevice& source, qint64 sourcePos, qint64 size, QIODevice& dest, qint64 destPos,
                    int level, qint64& written);
// Inflates one complete zlib stream into Out in 16 KB steps; false when it is broken, truncated
// or grows past MaxBytes. Out keeps what was inflated before a failure.
bool KvInflate(const QByteArray& data, QByteArray& out, qint64 maxBytes = KvMaxEntrySize);

// ---- Indexed container ----

// Open mode bits; combine with |.
enum TKvXResOpenMode {
    omCreate = 1, // a new container: the header is not read
    omRead = 2,
    omWrite = 4,
    omUpdate = 8, // reuse of freed space: not supported, Open refuses it
};

// Entry type numbers of this application (stored negative when compressed).
enum TKvXResType {
    rtBitmap = 1, // uncompressed entries of this type read back with "BM" as their first two bytes
    rtThumbnail = 4,
    rtImageList1 = 13,
    rtImageList2 = 22,
    rtLanguageHeader = 24,
    rtWordList = 25,
    rtBinItem = 26,
    rtSkinForm = 31,
    rtSkinText = 32,
};

constexpr qint64 KvXResHeaderSize = 156;
constexpr qint64 KvXResBlockHeaderSize = 128;
constexpr qint64 KvXResRecordSize = 24;
constexpr int KvXResTitleMax = 99;

// One directory record: type (0 free, negative compressed), CRC-32 of the content after
// decompression, offset and stored size of the data.
struct TKvXResRecord {
    qint32 Type = 0;
    quint32 Crc = 0;
    qint64 Offset = 0;
    qint64 Size = 0;
};

// One directory block in memory: where it lies, its header fields and its records.
class TKvXResCustomRDObject {
public:
    virtual ~TKvXResCustomRDObject() = default;

    virtual void SetStoredCount(qint32 count) = 0;
    virtual qint32 UsedCount() const = 0;
    virtual void SetRecord(qint32 index, const TKvXResRecord& record) = 0;
    // An all-zero record when Index is beyond the stored ones.
    virtual TKvXResRecord GetRecord(qint32 index) const = 0;
    // The index of a new record; grows the stored count when every stored record is in use.
    virtual qint32 AllocRecord() = 0;
    virtual qint32 StoredCount() const = 0;

    qint64 Offset = 0;        // where the block was read or last written
    qint64 AllocatedSize = 0; // 128 + 24 x stored count after reading or writing
    qint64 NextOffset = 0;
    bool Modified = false;
};

class TKvXResRDObject : public TKvXResCustomRDObject {
public:
    void SetStoredCount(qint32 count) override;
    qint32 UsedCount() const override { return FUsed; }
    void SetUsedCount(qint32 count) { FUsed = count; }
    void SetRecord(qint32 index, const TKvXResRecord& record) override;
    TKvXResRecord GetRecord(qint32 index) const override;
    qint32 AllocRecord() override;
    qint32 StoredCount() const override { return qint32(FRecords.size()); }

private:
    std::vector<TKvXResRecord> FRecords;
    qint32 FUsed = 0;
};

using TKvXResCustomRDList = std::vector<std::unique_ptr<TKvXResCustomRDObject>>;

// The indexed container. Written in one pass: Open with omCreate | omWrite, BeginUpdate, add the
// entries, EndUpdate. Read: Open with omRead, then ReadEntry. Readers never trust a count, offset
// or size from the data: everything is checked against the stream's size and the checksums.
class TKvXResStream {
public:
    TKvXResStream();
    virtual ~TKvXResStream();
    TKvXResStream(const TKvXResStream&) = delete;
    TKvXResStream& operator=(const TKvXResStream&) = delete;

    // Opens on Stream (not owned; it must be open in a fitting mode). Without omCreate the header
    // and the directory chain are read and checked; false (and closed) when they are not sound.
    virtual bool Open(int mode, qint64 startPosition, QIODevice* stream);
    // Opens a file. omCreate: created or emptied, unless the start position is not 0 and the file
    // exists (then the bytes before the start are kept). Otherwise opened for reading and/or
    // writing as the mode says.
    virtual bool Open(int mode, qint64 startPosition, const QString& fileName);
    // Clears the open state, frees an owned file and resets every field.
    void Close();
    bool IsOpen() const { return FState & stOpen; }
    bool InUpdate() const { return FState & stUpdate; }

    // Bracket additions. A second batch on the same container appends after the data of the
    // first and writes the whole directory again.
    bool BeginUpdate();
    bool EndUpdate();

    // False unless open for writing, inside an update and Type is not 0. A negative type stores
    // the data zlib-compressed.
    bool AddEntry(int type, const QByteArray& data);
    bool AddEntry(int type, QIODevice& source); // the whole stream
    bool AddEntry(int type, QIODevice& source, qint64 size, qint64 position);

    // Dest is emptied and receives the content. True only when the entry exists, is not free,
    // inflates within the size cap and its CRC-32 matches; Dest may hold partial data otherwise.
    bool ReadEntry(qint64 index, QByteArray& dest);
    // The same, and the stored type's absolute value must equal ExpectedType (0 accepts any).
    bool ReadEntry(int expectedType, qint64 index, QByteArray& dest);
    // The stored type, or 0 when Index is not below the entry count.
    int EntryType(qint64 index) const;
    TKvXResRecord EntryRecord(qint64 index) const;
    qint64 EntryCount() const { return FEntryCount; }

    // Header fields.
    qint32 ContainerKind() const { return FContainerKind; }
    void SetContainerKind(qint32 value) { FContainerKind = value; }
    qint32 Version() const { return FVersion; }
    // Raw title bytes (at most 99; longer titles are cut).
    const QByteArray& Title() const { return FTitle; }
    void SetTitle(const QByteArray& value);
    qint32 AppValue1() const { return FAppValue1; }
    void SetAppValue1(qint32 value) { FAppValue1 = value; }
    qint32 AppValue2() const { return FAppValue2; }
    void SetAppValue2(qint32 value) { FAppValue2 = value; }
    qint64 TotalLength() const { return FTotalLength; }
    qint64 FirstBlockOffset() const { return FFirstBlockOffset; }
    qint64 StartPosition() const { return FStartPosition; }
    QIODevice* Stream() const { return FStream; }
    const TKvXResCustomRDList& Blocks() const { return FBlocks; }

    int CompressionLevel() const { return FCompressionLevel; }
    void SetCompressionLevel(int value) { FCompressionLevel = value; }
    // Upper bound of one entry's content when read (a hostile container must not exhaust memory).
    qint64 MaxEntrySize() const { return FMaxEntrySize; }
    void SetMaxEntrySize(qint64 value) { FMaxEntrySize = value; }

private:
    enum { stOpen = 1, stUpdate = 2 };

    void ResetFields();
    bool ReadHeader();
    bool ReadDirectory();
    bool WriteHeader();
    bool WriteBlock(TKvXResCustomRDObject& block, qint64 nextOffset);
    QByteArray HeaderBytes() const;
    bool FindRecord(qint64 index, TKvXResRecord& record) const;

    qint32 FContainerKind = 0;
    qint32 FVersion = 1;
    QByteArray FTitle;
    qint32 FAppValue1 = 0;
    qint32 FAppValue2 = 0;
    qint32 FReserved1 = 0;
    qint32 FReserved2 = 0;
    qint64 FEntryCount = 0;
    qint64 FTotalLength = 0;
    qint64 FFirstBlockOffset = 0;

    qint64 FStartPosition = 0;
    QIODevice* FStream = nullptr;
    std::unique_ptr<QFile> FFile;
    quint8 FState = 0;
    quint8 FMode = 0;
    int FCompressionLevel = -1; // zlib's default
    qint64 FMaxEntrySize;
    qint64 FWritePosition = 0; // inside an update: where the next entry goes (absolute)
    TKvXResCustomRDList FBlocks;
};
