// The indexed "KvFX" container: the exact bytes of a one-pass write, reading back with CRC and
// type checks, the "BM" rule, containers inside larger streams, and the refusal of corrupt,
// truncated and hostile data with the error codes of the error object.
#include "content/KvRStream.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>

namespace {

// Reads a little-endian T at Offset; the caller keeps Offset + sizeof(T) inside the array.
template <typename T> T Get(const QByteArray& b, qint64 offset)
{
    return qFromLittleEndian<T>(b.constData() + offset);
}

// Overwrites a field in place so a test can spoil one number; the array must already reach Offset
// + sizeof(T).
template <typename T> void Put(QByteArray& b, qint64 offset, T value)
{
    qToLittleEndian<T>(value, b.data() + offset);
}

// Byte i is (i * 7 + Seed) % 251, so Size 3 with Seed 1 gives 1, 8, 15; the run repeats every 251
// bytes, so it still deflates, and the seed keeps entries apart.
QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed) % 251);
    return b;
}

// Writes Entries (type, data) in one pass into a fresh buffer at Start (after Start bytes of 'x').
QByteArray Build(const std::vector<std::pair<int, QByteArray>>& entries, qint64 start = 0)
{
    // The leading 'x' bytes stand for data ahead of the container; the QBuffer writes into this
    // same array, so it holds the container when returned.
    QByteArray bytes(int(start), 'x');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKvXResStream c;
    EXPECT_TRUE(c.Open(omCreate | omWrite | omRead, start, &buffer));
    c.SetTitle("Title");
    // Entries are accepted only between BeginUpdate and EndUpdate; EndUpdate writes the directory
    // after the last entry.
    EXPECT_TRUE(c.BeginUpdate());
    for (const auto& [type, data] : entries)
        EXPECT_TRUE(c.AddEntry(type, data));
    EXPECT_TRUE(c.EndUpdate());
    // Closed before returning, so the container no longer uses the local buffer.
    c.Close();
    return bytes;
}

// Opens Bytes for reading; the buffer lives in the fixture so the container may read later.
struct TReader {
    // Declaration order matters: Bytes is built before Buffer points at it, and Container is
    // destroyed before both, so any late read finds live memory.
    QByteArray Bytes;
    QBuffer Buffer;
    TKvXResStream Container;

    explicit TReader(const QByteArray& bytes, qint64 start = 0) : Bytes(bytes), Buffer(&Bytes)
    {
        Buffer.open(QIODevice::ReadOnly);
        // Opened starts false from its initializer and is overwritten here with the result of
        // Open.
        Opened = Container.Open(omRead, start, &Buffer);
    }
    bool Opened = false;
};

void FixHeaderCrc(QByteArray& b, qint64 start = 0)
{
    // The header CRC at Start + 4 covers the 148 bytes from Start + 8 to the end of the 156-byte
    // header; without it an edited field would fail on the checksum instead of on its own check.
    Put<quint32>(b, start + 4, quint32(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + start + 8), 148)));
}

// Recomputes a directory block's records CRC (over its stored count) and header CRC.
void FixBlock(QByteArray& b, qint64 block)
{
    // The stored record count sits at Block + 112, and records of 24 bytes start at Block + 128. A
    // count of 3 sums 72 bytes, while a spoiled count such as 0x7fffffff is clamped to the bytes
    // present.
    const qint64 stored = Get<qint32>(b, block + 112);
    const qint64 bytes = std::clamp<qint64>(stored * 24, 0, b.size() - block - 128);
    Put<quint32>(b, block + 116, quint32(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + block + 128), uInt(bytes))));
    // Done last, because the header CRC over Block + 8 to Block + 128 includes the records CRC
    // just written at Block + 116.
    Put<quint32>(b, block + 4, quint32(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + block + 8), 120)));
}

QByteArray Inflate(const QByteArray& data)
{
    QByteArray out;
    // A failed inflation is reported as a test failure, and whatever Out holds is returned.
    EXPECT_TRUE(KvInflate(data, out));
    return out;
}

// Accepts writes only up to Limit bytes of its buffer.
class TLimitedDevice : public QBuffer {
public:
    explicit TLimitedDevice(qint64 limit) : FLimit(limit) {}

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        // A write that would end past the limit is refused as a whole with -1, so a test can make
        // a write fail at a chosen size.
        if (pos() + length > FLimit)
            return -1;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 FLimit;
};

} // namespace

TEST(ResStreamTest, CrcIsZlibs)
{
    // The standard CRC-32 check value for "123456789"; an empty input sums to 0.
    EXPECT_EQ(KvCRC32(QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(KvCRC32(QByteArray()), 0u);

    QByteArray data = Pattern(20000, 3);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    bool ok = false;
    EXPECT_EQ(KvStreamCRC32(buffer, &ok), KvCRC32(data));
    EXPECT_TRUE(ok);
    // A range across the 8 KB chunk boundary equals the CRC of the same bytes in one buffer.
    EXPECT_EQ(KvStreamCRC32(buffer, 100, 9000, &ok), KvCRC32(data.mid(100, 9000)));
    EXPECT_TRUE(ok);
    // 19000 + 2000 reaches past the 20000 bytes, so Ok turns false.
    KvStreamCRC32(buffer, 19000, 2000, &ok);
    EXPECT_FALSE(ok) << "a range past the end cannot be summed";
}

TEST(ResStreamTest, OnePassLayoutOfThreeCompressedEntries)
{
    // Negative types ask for compression; both the constant fill and the repeating pattern shrink.
    const QByteArray a = Pattern(5000, 1), b = QByteArray(3000, 'b'), c = Pattern(70000, 5);
    const QByteArray bytes = Build({{-13, a}, {-22, b}, {-24, c}});

    // The header is read as: magic at 0, CRC at 4, creator at 8, version at 12, title length byte
    // at 16, title from 17, entry count at 132, total length at 140 and first directory block at
    // 148, up to 156.
    ASSERT_EQ(bytes.left(4), QByteArray("KvFX"));
    EXPECT_EQ(Get<quint32>(bytes, 4), quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 8), 148)));
    EXPECT_EQ(Get<qint32>(bytes, 8), 0);  // made by this application
    EXPECT_EQ(Get<qint32>(bytes, 12), 1); // format version
    EXPECT_EQ(bytes[16], char(5));
    EXPECT_EQ(bytes.mid(17, 5), QByteArray("Title"));
    // The title field runs to offset 116; the 94 bytes after "Title" are zero.
    EXPECT_EQ(bytes.mid(22, 94), QByteArray(94, '\0'));
    EXPECT_EQ(Get<qint64>(bytes, 132), 3);

    const qint64 block = Get<qint64>(bytes, 148);
    ASSERT_EQ(bytes.mid(block, 4), QByteArray("KvDX"));
    EXPECT_EQ(Get<qint32>(bytes, block + 108), 3); // in use
    EXPECT_EQ(Get<qint32>(bytes, block + 112), 3); // stored
    // A next-block offset of 0 ends the directory chain.
    EXPECT_EQ(Get<qint64>(bytes, block + 120), 0); // last block
    EXPECT_EQ(bytes.mid(block + 8, 100), QByteArray(100, '\0'));
    // The records CRC covers 3 * 24 = 72 bytes.
    EXPECT_EQ(Get<quint32>(bytes, block + 116),
              quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + block + 128), 72)));
    EXPECT_EQ(Get<qint64>(bytes, 140), block + 128 + 3 * 24) << "total length";
    EXPECT_EQ(bytes.size(), block + 128 + 3 * 24);

    // Entries lie one after another from offset 156; the directory follows the last.
    qint64 expected = 156;
    const QByteArray contents[] = {a, b, c};
    const int types[] = {-13, -22, -24};
    for (int i = 0; i < 3; ++i) {
        // A record holds the type at +0, the content CRC at +4, the data offset at +8 and the
        // stored size at +16.
        const qint64 r = block + 128 + 24 * i;
        EXPECT_EQ(Get<qint32>(bytes, r), types[i]);
        EXPECT_EQ(Get<quint32>(bytes, r + 4), KvCRC32(contents[i])) << "CRC of the content, not of the stored bytes";
        EXPECT_EQ(Get<qint64>(bytes, r + 8), expected);
        const qint64 size = Get<qint64>(bytes, r + 16);
        EXPECT_LT(size, contents[i].size());
        EXPECT_EQ(Inflate(bytes.mid(expected, size)), contents[i]);
        expected += size;
    }
    // The last entry ends exactly where the directory block begins.
    EXPECT_EQ(expected, block);
}

TEST(ResStreamTest, ReadsBackEveryKindOfEntry)
{
    const QByteArray big = Pattern(100000, 9);
    // The entries are compressed, plain, empty compressed and empty plain, one each, to reach each
    // read path.
    TReader r(Build({{-13, big}, {22, QByteArray("plain")}, {-4, QByteArray()}, {31, QByteArray()}}));
    ASSERT_TRUE(r.Opened);
    EXPECT_EQ(r.Container.EntryCount(), 4);
    EXPECT_EQ(r.Container.Title(), QByteArray("Title"));
    // The "junk" prefill shows that ReadEntry replaces Out rather than appending to it.
    QByteArray out = "junk";
    EXPECT_TRUE(r.Container.ReadEntry(0, out));
    EXPECT_EQ(out, big);
    EXPECT_TRUE(r.Container.ReadEntry(1, out));
    EXPECT_EQ(out, QByteArray("plain"));
    // Empty entries, compressed or not, store size 0 and read back empty (the CRC of nothing is 0).
    for (int i : {2, 3}) {
        out = "junk";
        EXPECT_TRUE(r.Container.ReadEntry(i, out));
        EXPECT_TRUE(out.isEmpty());
        EXPECT_EQ(r.Container.EntryRecord(i).Size, 0);
    }
    EXPECT_EQ(r.Container.EntryType(0), -13);
    // Indexes outside 0..count-1 give type 0 and a failed read.
    EXPECT_EQ(r.Container.EntryType(4), 0);
    EXPECT_EQ(r.Container.EntryType(-1), 0);
    EXPECT_FALSE(r.Container.ReadEntry(4, out));
    EXPECT_FALSE(r.Container.ReadEntry(-1, out));
}

TEST(ResStreamTest, ExpectedTypeComparesAbsoluteValues)
{
    TReader r(Build({{-13, QByteArray("a")}, {-22, QByteArray("b")}, {13, QByteArray("c")}}));
    ASSERT_TRUE(r.Opened);
    QByteArray out;
    // The first argument is an expected type compared by absolute value: 13 matches the stored
    // -13, -13 matches 13, and 0 accepts any type.
    EXPECT_TRUE(r.Container.ReadEntry(13, 0, out));
    // 13 against the stored -22 is refused.
    EXPECT_FALSE(r.Container.ReadEntry(13, 1, out));
    EXPECT_TRUE(r.Container.ReadEntry(-13, 2, out));
    EXPECT_TRUE(r.Container.ReadEntry(0, 1, out));
}

TEST(ResStreamTest, TypeOneReadsWithBitmapSignature)
{
    // Only a stored type 1 (uncompressed) gets "BM"; the stored CRC is of the content as it
    // reads back, so data that does not start with "BM" still passes the check.
    const QByteArray bytes = Build({{1, QByteArray("XYpixels")}, {-1, QByteArray("XYother")}, {1, QByteArray("Z")}});
    const qint64 block = Get<qint64>(bytes, 148);
    // The CRC is of "BMpixels": the first two bytes are replaced on reading, while the stored
    // bytes stay as given.
    EXPECT_EQ(Get<quint32>(bytes, block + 128 + 4), KvCRC32(QByteArray("BMpixels")));
    EXPECT_EQ(bytes.mid(156, 8), QByteArray("XYpixels")) << "stored as given";
    TReader r(bytes);
    ASSERT_TRUE(r.Opened);
    QByteArray out;
    EXPECT_TRUE(r.Container.ReadEntry(0, out));
    EXPECT_EQ(out, QByteArray("BMpixels"));
    EXPECT_TRUE(r.Container.ReadEntry(1, out));
    EXPECT_EQ(out, QByteArray("XYother"));
    EXPECT_TRUE(r.Container.ReadEntry(2, out));
    // Only the first byte is replaced when there is no second, so "Z" reads as "B".
    EXPECT_EQ(out, QByteArray("B")) << "a one-byte entry does not grow";
}

TEST(ResStreamTest, ContainerInsideALargerStream)
{
    // Built at offset 37, after 37 'x' bytes.
    const QByteArray bytes = Build({{-25, QByteArray("words")}, {26, Pattern(300, 2)}}, 37);
    EXPECT_EQ(bytes.left(37), QByteArray(37, 'x'));
    EXPECT_EQ(bytes.mid(37, 4), QByteArray("KvFX"));
    EXPECT_EQ(Get<qint64>(bytes, 37 + 140), bytes.size() - 37) << "lengths are relative to the start";
    TReader r(bytes, 37);
    ASSERT_TRUE(r.Opened);
    QByteArray out;
    EXPECT_TRUE(r.Container.ReadEntry(1, out));
    EXPECT_EQ(out, Pattern(300, 2));
    // Offsets are relative to the start, so the first entry sits at 156, as at start 0.
    EXPECT_EQ(r.Container.EntryRecord(0).Offset, 156);
    TReader wrongStart(bytes, 0);
    // At offset 0 the reader finds 'x' bytes instead of "KvFX".
    EXPECT_FALSE(wrongStart.Opened);
}

TEST(ResStreamTest, AdditionRules)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKvXResStream c;
    // A container that was never opened takes no entries.
    EXPECT_FALSE(c.AddEntry(5, QByteArray("closed")));
    ASSERT_TRUE(c.Open(omCreate | omWrite, 0, &buffer));
    EXPECT_FALSE(c.AddEntry(5, QByteArray("outside an update")));
    ASSERT_TRUE(c.BeginUpdate());
    EXPECT_FALSE(c.AddEntry(0, QByteArray("type 0 marks free records")));
    QByteArray source = "0123456789";
    QBuffer src(&source);
    src.open(QIODevice::ReadOnly);
    EXPECT_TRUE(c.AddEntry(7, src, 4, 3)); // a byte range of a stream
    EXPECT_FALSE(c.AddEntry(7, src, 20, 3)) << "a range past the source's end";
    EXPECT_EQ(c.EntryCount(), 1) << "a failed addition leaves no record";
    ASSERT_TRUE(c.EndUpdate());
    c.Close();

    TReader r(bytes);
    ASSERT_TRUE(r.Opened);
    EXPECT_EQ(r.Container.EntryCount(), 1);
    QByteArray out;
    EXPECT_TRUE(r.Container.ReadEntry(0, out));
    EXPECT_EQ(out, QByteArray("3456"));

    // A container opened for reading only takes no entries; update in place is refused.
    EXPECT_FALSE(r.Container.BeginUpdate());
    TKvXResStream u;
    // Opening with omUpdate is refused.
    EXPECT_FALSE(u.Open(omRead | omWrite | omUpdate, 0, &buffer));
}

TEST(ResStreamTest, TitleIsCutAt99Bytes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKvXResStream c;
    ASSERT_TRUE(c.Open(omCreate | omWrite, 0, &buffer));
    c.SetTitle(QByteArray(150, 't'));
    ASSERT_TRUE(c.BeginUpdate());
    ASSERT_TRUE(c.EndUpdate());
    // 150 title bytes are stored as 99.
    EXPECT_EQ(quint8(bytes[16]), 99);
    EXPECT_EQ(Get<qint64>(bytes, 148), 0) << "no entries, no directory";
    // The total length is the bare 156-byte header.
    EXPECT_EQ(Get<qint64>(bytes, 140), 156);
    // A length byte above 99 in a file reads as 99 characters.
    bytes[16] = char(200);
    // Byte 16 lies inside the header CRC range, so the CRC is recomputed to reach the title-length
    // check.
    FixHeaderCrc(bytes);
    TReader r(bytes);
    ASSERT_TRUE(r.Opened);
    EXPECT_EQ(r.Container.Title(), QByteArray(99, 't'));
    EXPECT_EQ(r.Container.EntryCount(), 0);
}

TEST(ResStreamTest, SecondBatchAppendsAndKeepsTheFirst)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKvXResStream c;
    ASSERT_TRUE(c.Open(omCreate | omWrite | omRead, 0, &buffer));
    ASSERT_TRUE(c.BeginUpdate());
    ASSERT_TRUE(c.AddEntry(-5, QByteArray("first")));
    ASSERT_TRUE(c.EndUpdate());
    ASSERT_TRUE(c.BeginUpdate());
    ASSERT_TRUE(c.AddEntry(-5, QByteArray("second")));
    ASSERT_TRUE(c.EndUpdate());
    c.Close();

    // Reopened for writing, the container takes a third batch after everything already there.
    TKvXResStream again;
    // Without omCreate the existing entries stay, and the new batch follows them.
    ASSERT_TRUE(again.Open(omRead | omWrite, 0, &buffer));
    ASSERT_TRUE(again.BeginUpdate());
    ASSERT_TRUE(again.AddEntry(6, QByteArray("third")));
    ASSERT_TRUE(again.EndUpdate());
    again.Close();

    TReader r(bytes);
    ASSERT_TRUE(r.Opened);
    ASSERT_EQ(r.Container.EntryCount(), 3);
    QByteArray out;
    for (const auto& [i, text] : {std::pair{0, "first"}, {1, "second"}, {2, "third"}}) {
        EXPECT_TRUE(r.Container.ReadEntry(i, out));
        EXPECT_EQ(out, QByteArray(text));
    }
    // Each EndUpdate rewrites the total length; here it ends at the last byte of the buffer.
    EXPECT_EQ(Get<qint64>(bytes, 140), bytes.size());
}

TEST(ResStreamTest, CreatingOnAFileEmptiesItOrKeepsTheFront)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("c.dat"));
    auto writeFile = [&](const QByteArray& content) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    auto readFile = [&] {
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    auto create = [&](qint64 start) {
        TKvXResStream c;
        // The file-name overload of Open, as opposed to the device overload above.
        ASSERT_TRUE(c.Open(omCreate | omWrite, start, name));
        ASSERT_TRUE(c.BeginUpdate());
        ASSERT_TRUE(c.AddEntry(-3, QByteArray("entry")));
        ASSERT_TRUE(c.EndUpdate());
    };

    writeFile(QByteArray(5000, 'o'));
    create(0);
    QByteArray content = readFile();
    // From start 0 the file is emptied first, so its size equals the stored total length instead
    // of the old 5000 bytes.
    EXPECT_EQ(content.size(), Get<qint64>(content, 140)) << "the old bytes are gone";

    writeFile(QByteArray(64, 'f'));
    create(64);
    content = readFile();
    // From start 64 the existing 64 bytes ahead of the container are kept.
    EXPECT_EQ(content.left(64), QByteArray(64, 'f'));
    EXPECT_EQ(content.mid(64, 4), QByteArray("KvFX"));

    TKvXResStream r;
    ASSERT_TRUE(r.Open(omRead, 64, name));
    QByteArray out;
    // Expected type 3 matches the stored -3 by absolute value.
    EXPECT_TRUE(r.ReadEntry(3, 0, out));
    EXPECT_EQ(out, QByteArray("entry"));
    EXPECT_FALSE(TKvXResStream().Open(omRead, 0, dir.filePath(QStringLiteral("missing.dat"))));
}

TEST(ResStreamTest, CorruptHeadersAndDirectoriesAreRefused)
{
    const QByteArray good = Build({{-13, Pattern(4000, 1)}, {-22, Pattern(10, 2)}});
    const qint64 block = Get<qint64>(good, 148);
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Spoil;
        quint8 Code;
    };
    // A case that edits a CRC-covered field recomputes that CRC, so the reader reaches the field
    // check, and the code shows which check refused it. "header CRC" flips title byte 20 without
    // recomputing and gives kecChecksum; "truncated directory" cuts into the records.
    const std::vector<TCase> cases = {
        {"wrong magic", [](QByteArray& b) { b[1] = 'w'; }, kecRead},
        {"header CRC", [](QByteArray& b) { b[20] = char(b[20] ^ 1); }, kecChecksum},
        {"version 2", [](QByteArray& b) { Put<qint32>(b, 12, 2); FixHeaderCrc(b); }, kecRead},
        {"truncated header", [](QByteArray& b) { b.truncate(100); }, kecRead},
        {"empty", [](QByteArray& b) { b.clear(); }, kecRead},
        {"truncated directory", [block](QByteArray& b) { b.truncate(int(block + 140)); }, kecChecksum},
        {"first block past the end", [](QByteArray& b) { Put<qint64>(b, 148, qint64(1) << 40); FixHeaderCrc(b); }, kecRead},
        {"negative first block", [](QByteArray& b) { Put<qint64>(b, 148, -8); FixHeaderCrc(b); }, kecRead},
        {"block magic", [block](QByteArray& b) { b[int(block)] = 'Q'; }, kecRead},
        {"block header CRC", [block](QByteArray& b) { b[int(block + 50)] = 1; }, kecChecksum},
        {"records CRC", [block](QByteArray& b) { b[int(block + 128 + 5)] ^= 1; }, kecChecksum},
        {"stored count beyond the data",
         [block](QByteArray& b) { Put<qint32>(b, block + 112, 0x7fffffff); FixBlock(b, block); }, kecChecksum},
        {"used above stored",
         [block](QByteArray& b) { Put<qint32>(b, block + 108, 3); FixBlock(b, block); }, kecChecksum},
        {"negative used", [block](QByteArray& b) { Put<qint32>(b, block + 108, -1); FixBlock(b, block); }, kecChecksum},
        {"chain loops", [block](QByteArray& b) { Put<qint64>(b, block + 120, block); FixBlock(b, block); }, kecChecksum},
        {"count beyond the records", [](QByteArray& b) { Put<qint64>(b, 132, 1000000); FixHeaderCrc(b); }, kecChecksum},
    };
    for (const TCase& t : cases) {
        QByteArray bytes = good;
        t.Spoil(bytes);
        // The error object is shared, so it is cleared before each open; the code read afterwards
        // then comes from that open alone.
        KvErrorObject().Clear();
        TReader r(bytes);
        EXPECT_FALSE(r.Opened) << t.Name;
        // A failed open leaves the container closed with no entries.
        EXPECT_FALSE(r.Container.IsOpen()) << t.Name;
        EXPECT_EQ(r.Container.EntryCount(), 0) << t.Name;
        EXPECT_EQ(KvErrorObject().Code(), t.Code) << t.Name;
    }
}

TEST(ResStreamTest, CorruptEntriesFailOnlyThemselves)
{
    const QByteArray big = Pattern(50000, 4);
    const QByteArray good = Build({{-13, big}, {22, QByteArray("plain")}, {-22, QByteArray(20000, 'z')}});
    const qint64 block = Get<qint64>(good, 148);
    // Offset of record i in the single directory block.
    auto record = [block](int i) { return block + 128 + 24 * i; };
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Spoil;
    };
    // Each case damages only entry 0 and repairs the block CRCs, so the container still opens.
    // Entry 0 then fails while plain entry 1 reads. "cut stream" keeps 10 compressed bytes, and
    // "free record" marks the record with type 0.
    const std::vector<TCase> cases = {
        {"compressed data", [&](QByteArray& b) { b[int(Get<qint64>(b, record(0) + 8) + 40)] ^= 0x55; }},
        {"content CRC", [&](QByteArray& b) { Put<quint32>(b, record(0) + 4, 1234); FixBlock(b, block); }},
        {"offset past the end", [&](QByteArray& b) { Put<qint64>(b, record(0) + 8, b.size() + 10); FixBlock(b, block); }},
        {"size past the end", [&](QByteArray& b) { Put<qint64>(b, record(0) + 16, qint64(1) << 50); FixBlock(b, block); }},
        {"negative size", [&](QByteArray& b) { Put<qint64>(b, record(0) + 16, -5); FixBlock(b, block); }},
        {"cut stream", [&](QByteArray& b) { Put<qint64>(b, record(0) + 16, 10); FixBlock(b, block); }},
        {"free record", [&](QByteArray& b) { Put<qint32>(b, record(0), 0); FixBlock(b, block); }},
    };
    for (const TCase& t : cases) {
        QByteArray bytes = good;
        t.Spoil(bytes);
        TReader r(bytes);
        ASSERT_TRUE(r.Opened) << t.Name;
        QByteArray out;
        EXPECT_FALSE(r.Container.ReadEntry(0, out)) << t.Name;
        EXPECT_TRUE(r.Container.ReadEntry(1, out)) << t.Name;
        EXPECT_EQ(out, QByteArray("plain"));
    }

    // Inflation stops at the size cap instead of growing without bound.
    TReader r(good);
    ASSERT_TRUE(r.Opened);
    r.Container.SetMaxEntrySize(10000);
    QByteArray out;
    // Entry 2 inflates to 20000 bytes, past the cap of 10000, so the read fails with at most 10000
    // bytes in Out.
    EXPECT_FALSE(r.Container.ReadEntry(2, out));
    EXPECT_LE(out.size(), 10000);
    r.Container.SetMaxEntrySize(20000);
    // A cap equal to the content size is enough, so the limit is inclusive.
    EXPECT_TRUE(r.Container.ReadEntry(2, out));
}

TEST(ResStreamTest, RandomDamageWithValidChecksumsNeverCrashes)
{
    // Checksums stop most random damage at the door; recomputing them lets the damage reach the
    // directory and entry parsers, which must still refuse or read within bounds.
    const QByteArray good = Build({{-13, Pattern(3000, 1)}, {22, QByteArray("plain")}, {1, QByteArray("BMx")},
                                   {-24, QByteArray()}});
    const qint64 block = Get<qint64>(good, 148);
    // A fixed seed makes every round repeat the same way.
    std::mt19937 random(20240611);
    int opened = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f) {
            // Aim half of the damage at the header and the directory, where the numbers live.
            const qint64 at = (random() % 2) ? qint64(random() % bytes.size())
                                             : ((random() % 2) ? qint64(120 + random() % 36)
                                                               : block + 100 + qint64(random() % (bytes.size() - block - 100)));
            // One to four bytes per round are set to random values.
            bytes[int(at)] = char(random());
        }
        // One round in eight is also truncated at a random length.
        if (random() % 8 == 0)
            bytes.truncate(int(random() % bytes.size()));
        // Checksums are recomputed only where the whole header, or a block still starting with
        // "KvDX", is present.
        if (bytes.size() >= 156)
            FixHeaderCrc(bytes);
        if (bytes.size() >= block + 128 && bytes.mid(int(block), 4) == "KvDX")
            FixBlock(bytes, block);
        TReader r(bytes);
        // The 1 MiB cap bounds what any damaged entry may inflate to.
        r.Container.SetMaxEntrySize(1 << 20);
        opened += r.Opened;
        QByteArray out;
        // Reads run from index -1 to one past min(count, 10), so both out-of-range sides are
        // tried.
        for (qint64 i = -1; i < std::min<qint64>(r.Container.EntryCount(), 10) + 1; ++i) {
            r.Container.ReadEntry(i, out);
            EXPECT_LE(out.size(), 1 << 20);
        }
    }
    // At least some damaged copies must open, or the directory and entry parsers would never be
    // reached.
    EXPECT_GT(opened, 0);
}

TEST(ResStreamTest, WriteFailuresLeaveCodeFive)
{
    // Room for the header and the entry, not for the directory.
    TLimitedDevice device(156 + 40);
    device.open(QIODevice::ReadWrite);
    TKvXResStream c;
    ASSERT_TRUE(c.Open(omCreate | omWrite, 0, &device));
    ASSERT_TRUE(c.BeginUpdate());
    ASSERT_TRUE(c.AddEntry(3, QByteArray(40, 'e')));
    KvErrorObject().Clear();
    // The next 10 bytes would end at 206, past the limit, so the addition fails with kecWrite.
    EXPECT_FALSE(c.AddEntry(3, QByteArray(10, 'f')));
    EXPECT_EQ(KvErrorObject().Code(), kecWrite);
    KvErrorObject().Clear();
    // The directory would also land past 196 bytes.
    EXPECT_FALSE(c.EndUpdate());
    EXPECT_EQ(KvErrorObject().Code(), kecWrite);

    TLimitedDevice tiny(10);
    tiny.open(QIODevice::ReadWrite);
    TKvXResStream d;
    ASSERT_TRUE(d.Open(omCreate | omWrite, 0, &tiny));
    // 10 bytes cannot hold the 156-byte header that BeginUpdate writes.
    EXPECT_FALSE(d.BeginUpdate()) << "the header does not fit";
}

TEST(ResStreamTest, ErrorObjectRaisesOnRequest)
{
    TKvErrorObject error;
    error.SetError(kecChecksum, -7, QStringLiteral("bad"));
    EXPECT_EQ(error.Code(), kecChecksum);
    EXPECT_EQ(error.SubCode(), -7);
    EXPECT_EQ(error.Message(), QStringLiteral("bad"));
    // With the last argument true, SetError throws, and the code is set before the throw.
    EXPECT_THROW(error.SetError(kecRead, 0, QString(), true), EKvError);
    EXPECT_EQ(error.Code(), kecRead);
    try {
        error.SetError(kecWrite, 0, QString(), true);
    } catch (const EKvCustomError& e) {
        // A message given as an empty QString stays empty in the raised error.
        EXPECT_TRUE(e.Message().isEmpty()) << "raised without a message";
    }
    error.Clear();
    // Clear resets the code to kecNone.
    EXPECT_EQ(error.Code(), kecNone);
}
