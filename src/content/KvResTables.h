#pragma once
// Resource tables: the simpler container of image sets and thumbnail caches. A version number,
// a table of (type, stored size) pairs and the entries' bytes one after another, without
// checksums. A negative type marks zlib-compressed data; type 1 reads back with "BM" as its first
// two bytes. A table may start at any byte offset of its stream or file.
//
// Depends on QtCore, zlib and KvRStream only.
#include "KvRStream.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QFile;
class QIODevice;

// A version number of this application's tables: two bytes of format number, then "Kv".
constexpr qint32 KvResVersion(quint16 format)
{
    return qint32(quint32(format) | (quint32('K') << 16) | (quint32('v') << 24));
}

struct TKvResEntryInfo {
    qint32 Type = 0;
    qint32 Size = 0; // stored bytes (compressed size when the type is negative)
};

class TKvCustomRes {
public:
    explicit TKvCustomRes(qint64 startPosition = 0);
    virtual ~TKvCustomRes();

    qint32 Version() const { return FVersion; }
    qint32 Count() const { return FCount; }
    // Type and stored size of entry Index; zeros outside the table.
    TKvResEntryInfo EntryInfo(qint32 index) const;
    // Offset of entry Index's data from the start position (computed when reading).
    quint32 DataOffset(qint32 index) const;
    qint64 StartPosition() const { return FStartPosition; }
    void SetStartPosition(qint64 value) { FStartPosition = value; }

protected:
    void ClearTable();

    qint32 FVersion = 0;
    qint32 FCount = 0;
    std::vector<TKvResEntryInfo> FEntries;
    std::vector<quint32> FOffsets;
    qint64 FStartPosition = 0;
};

// Reads a table from a stream it does not own.
class TKvResReader : public TKvCustomRes {
public:
    explicit TKvResReader(QIODevice* source = nullptr, qint64 startPosition = 0);

    QIODevice* Source() const { return FSource; }
    void SetSource(QIODevice* source) { FSource = source; }
    // Reads version, count and pairs at the start position and computes the offsets. On any
    // failure (short data, negative or oversized counts and sizes) version and count become 0.
    bool ReadTable();
    // Dest is emptied and receives entry Index: inflated when compressed (within the size cap),
    // "BM" over its first two bytes for type 1. False when the entry cannot be read.
    bool ReadEntry(qint32 index, QByteArray& dest);

    qint64 MaxEntrySize() const { return FMaxEntrySize; }
    void SetMaxEntrySize(qint64 value) { FMaxEntrySize = value; }

protected:
    QIODevice* FSource;
    qint64 FMaxEntrySize;
};

// Opens a file for reading and reads its table at once; Version() is 0 when that failed.
class TKvResFileReader : public TKvResReader {
public:
    explicit TKvResFileReader(const QString& fileName, qint64 startPosition = 0);
    ~TKvResFileReader() override;

private:
    std::unique_ptr<QFile> FFile;
};

// Collects entries in a memory buffer or a temporary file "KvRW.TMP" (or "KvRW1.TMP", ...) in the
// temporary folder, deleted with the writer. The constructor throws EKvCustomError "Error Too
// Many Files In Dir <folder>" when no temporary name is free.
class TKvResWriter : public TKvCustomRes {
public:
    TKvResWriter(qint32 version, bool inMemory, qint64 startPosition = 0);
    ~TKvResWriter() override;

    // A negative type deflates the data and records the compressed size. False when the data
    // cannot be read or written or the table would outgrow its 32-bit sizes.
    bool AddEntry(qint32 type, const char* data, qint64 length);
    bool AddEntry(qint32 type, const QByteArray& data);
    bool AddEntry(qint32 type, QIODevice& source); // the whole stream
    // Version, count, pairs and the collected data, at Dest's current position.
    bool WriteTable(QIODevice& dest);
    QString TempFileName() const { return FTempName; }
    void SetVersion(qint32 version) { FVersion = version; }

protected:
    std::unique_ptr<QIODevice> FData;
    QString FTempName;
};

class TKvResFileWriter : public TKvResWriter {
public:
    TKvResFileWriter(qint32 version, bool inMemory, const QString& fileName, qint64 startPosition = 0);

    // With a start position other than 0 and an existing file the table is written there and
    // the bytes before it are kept; otherwise the file is created or emptied.
    bool Save();
    QString FileName() const { return FFileName; }

private:
    QString FFileName;
};
