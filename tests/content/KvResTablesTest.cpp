// Resource tables: the layout the writer produces, reading entries back (compressed, "BM"),
// tables inside larger files, the temporary files of the writer, and tables that lie about
// their counts and sizes.
#include "content/KvResTables.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

qint32 Int(const QByteArray& b, int offset)
{
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

void PutInt(QByteArray& b, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, b.data() + offset);
}

// Byte i is i * 13 % 241, a run that repeats every 241 bytes and so compresses.
QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 13 % 241);
    return b;
}

QByteArray Table(TKvResWriter& writer)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer.WriteTable(buffer));
    return bytes;
}

QByteArray SampleTable()
{
    // Four entries, each reaching one path: plain, compressed (negative type), type 1 with the
    // "BM" rule, and empty.
    TKvResWriter writer(KvResVersion(101), true);
    EXPECT_TRUE(writer.AddEntry(5, QByteArray("abc")));
    EXPECT_TRUE(writer.AddEntry(-13, Pattern(30000)));
    EXPECT_TRUE(writer.AddEntry(1, QByteArray("XYbitmap")));
    EXPECT_TRUE(writer.AddEntry(7, QByteArray()));
    return Table(writer);
}

// Points TMPDIR at a private folder for the lifetime of the object.
struct TTempFolder {
    QTemporaryDir Dir;
    // Initialized before the constructor body replaces TMPDIR, so it holds the previous value.
    QByteArray Old = qgetenv("TMPDIR");
    TTempFolder() { qputenv("TMPDIR", Dir.path().toLocal8Bit()); }
    // Restores TMPDIR before the folder itself is removed; an unset variable is unset again.
    ~TTempFolder()
    {
        if (Old.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", Old);
    }
    QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST(ResTableTest, LayoutAndReadingBack)
{
    const QByteArray bytes = SampleTable();
    // Format 101 is 0x65, followed by a zero byte and "Kv", little-endian.
    EXPECT_EQ(bytes.left(4), QByteArray("\x65\x00Kv", 4)) << "format 101, then \"Kv\"";
    // After the version come the count at 4 and then one (type, size) pair of 8 bytes per entry
    // from offset 8, so data starts at 8 + 4 * 8 = 40.
    EXPECT_EQ(Int(bytes, 4), 4);
    EXPECT_EQ(Int(bytes, 8), 5);
    EXPECT_EQ(Int(bytes, 12), 3);
    EXPECT_EQ(Int(bytes, 16), -13);
    const qint32 compressed = Int(bytes, 20);
    EXPECT_LT(compressed, 30000);
    EXPECT_EQ(Int(bytes, 24), 1);
    // Type 1 stores its 8 bytes as given; the "BM" appears only on reading.
    EXPECT_EQ(Int(bytes, 28), 8);
    EXPECT_EQ(Int(bytes, 32), 7);
    EXPECT_EQ(Int(bytes, 36), 0);
    EXPECT_EQ(bytes.mid(40, 3), QByteArray("abc"));
    // Data is 3 bytes, then the compressed bytes, then 8 bytes, then the empty entry.
    EXPECT_EQ(bytes.size(), 40 + 3 + compressed + 8);

    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TKvResReader reader(&buffer);
    ASSERT_TRUE(reader.ReadTable());
    EXPECT_EQ(reader.Version(), KvResVersion(101));
    ASSERT_EQ(reader.Count(), 4);
    EXPECT_EQ(reader.DataOffset(0), 40u);
    EXPECT_EQ(reader.DataOffset(1), 43u);
    // Data offsets accumulate the stored sizes: 40, then 40 + 3, then 43 + compressed.
    EXPECT_EQ(reader.DataOffset(2), quint32(43 + compressed));
    EXPECT_EQ(reader.EntryInfo(1).Type, -13);
    // An index past the count gives type 0.
    EXPECT_EQ(reader.EntryInfo(9).Type, 0);

    QByteArray out;
    EXPECT_TRUE(reader.ReadEntry(0, out));
    EXPECT_EQ(out, QByteArray("abc"));
    EXPECT_TRUE(reader.ReadEntry(1, out));
    EXPECT_EQ(out, Pattern(30000));
    EXPECT_TRUE(reader.ReadEntry(2, out));
    EXPECT_EQ(out, QByteArray("BMbitmap"));
    out = "junk";
    EXPECT_TRUE(reader.ReadEntry(3, out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(reader.ReadEntry(4, out));
    EXPECT_FALSE(reader.ReadEntry(-1, out));
}

TEST(ResTableTest, EmptyTableIsItsHeader)
{
    TKvResWriter writer(KvResVersion(102), true);
    const QByteArray bytes = Table(writer);
    EXPECT_EQ(bytes.size(), 8);
    EXPECT_EQ(Int(bytes, 4), 0);
}

TEST(ResTableTest, FileWriterKeepsBytesBeforeTheStart)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("set.mvp"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 20 bytes of a front part, followed by old data the table replaces.
        f.write(QByteArray(20, 'h') + QByteArray(500, 'z'));
    }
    TKvResFileWriter writer(KvResVersion(106), true, name, 20);
    ASSERT_TRUE(writer.AddEntry(-22, Pattern(1000)));
    ASSERT_TRUE(writer.Save());
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(20), QByteArray(20, 'h'));
    }
    TKvResFileReader reader(name, 20);
    ASSERT_EQ(reader.Count(), 1);
    QByteArray out;
    EXPECT_TRUE(reader.ReadEntry(0, out));
    EXPECT_EQ(out, Pattern(1000));

    // From offset 0 the file is emptied first.
    TKvResFileWriter fresh(KvResVersion(106), true, name);
    ASSERT_TRUE(fresh.AddEntry(3, QByteArray("x")));
    ASSERT_TRUE(fresh.Save());
    // Start 0 truncates first: 8 header bytes, one 8-byte pair and 1 data byte make 17.
    EXPECT_EQ(QFile(name).size(), 8 + 8 + 1);

    TKvResFileReader missing(dir.filePath(QStringLiteral("none.mvp")));
    // A missing file gives version 0 and no entries.
    EXPECT_EQ(missing.Version(), 0);
    EXPECT_EQ(missing.Count(), 0);
}

TEST(ResTableTest, TemporaryFilesTakeTheFirstFreeName)
{
    TTempFolder temp;
    {
        // Occupies the bare name, so numbering starts at 1; the two writers alive at once take 1
        // and 2.
        QFile taken(temp.Path("KvRW.TMP"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    QString first, second;
    {
        TKvResWriter a(KvResVersion(101), false);
        TKvResWriter b(KvResVersion(101), false);
        first = a.TempFileName();
        second = b.TempFileName();
        EXPECT_EQ(first, temp.Path("KvRW1.TMP"));
        EXPECT_EQ(second, temp.Path("KvRW2.TMP"));
        ASSERT_TRUE(a.AddEntry(-13, Pattern(5000)));
        ASSERT_TRUE(a.AddEntry(4, QByteArray("thumb")));
        const QByteArray bytes = Table(a);
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TKvResReader reader(&buffer);
        ASSERT_TRUE(reader.ReadTable());
        QByteArray out;
        EXPECT_TRUE(reader.ReadEntry(0, out));
        EXPECT_EQ(out, Pattern(5000));
        EXPECT_TRUE(reader.ReadEntry(1, out));
        EXPECT_EQ(out, QByteArray("thumb"));
    }
    // Both temporary files are gone once the writers leave scope.
    EXPECT_FALSE(QFile::exists(first)) << "deleted with the writer";
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_TRUE(QFile::exists(temp.Path("KvRW.TMP"))) << "another program's file stays";
}

TEST(ResTableTest, LyingTablesAreRefused)
{
    const QByteArray good = SampleTable();
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Spoil;
    };
    // "pairs cut off" stops at 30 of the 40 bytes of pairs; "negative size" and "size past the
    // end" edit entry 0's size at 12; "data cut off" removes the last data byte.
    const std::vector<TCase> cases = {
        {"shorter than the header", [](QByteArray& b) { b.truncate(6); }},
        {"negative count", [](QByteArray& b) { PutInt(b, 4, -1); }},
        {"count beyond the data", [](QByteArray& b) { PutInt(b, 4, 0x7fffffff); }},
        {"pairs cut off", [](QByteArray& b) { b.truncate(30); }},
        {"negative size", [](QByteArray& b) { PutInt(b, 12, -3); }},
        {"size past the end", [](QByteArray& b) { PutInt(b, 12, 0x7ffffff0); }},
        {"data cut off", [](QByteArray& b) { b.chop(1); }},
    };
    for (const TCase& t : cases) {
        QByteArray bytes = good;
        t.Spoil(bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TKvResReader reader(&buffer);
        EXPECT_FALSE(reader.ReadTable()) << t.Name;
        // A refused table leaves version 0 and count 0, and no entry reads.
        EXPECT_EQ(reader.Version(), 0) << t.Name;
        EXPECT_EQ(reader.Count(), 0) << t.Name;
        QByteArray out;
        EXPECT_FALSE(reader.ReadEntry(0, out)) << t.Name;
    }
}

TEST(ResTableTest, BrokenOrOversizedCompressedEntriesFail)
{
    QByteArray bytes = SampleTable();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TKvResReader reader(&buffer);
    ASSERT_TRUE(reader.ReadTable());
    QByteArray out;
    // Entry 1 inflates to 30000 bytes, far past this cap.
    reader.SetMaxEntrySize(1000);
    EXPECT_FALSE(reader.ReadEntry(1, out)) << "inflates past the cap";
    EXPECT_LE(out.size(), 1000);
    reader.SetMaxEntrySize(KvMaxEntrySize);
    // Entry 1's compressed data starts at 43. The buffer reads this same array, so the flipped
    // byte reaches the reader without reopening.
    bytes[43 + 30] = char(bytes[43 + 30] ^ 0x5a);
    EXPECT_FALSE(reader.ReadEntry(1, out)) << "corrupt deflate data";
    // Damage in entry 1 leaves entry 0 readable.
    EXPECT_TRUE(reader.ReadEntry(0, out));
}
