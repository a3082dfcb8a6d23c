// BMP reader on hand-built files of every supported layout, the writer's exact output, and a table
// of damaged files that must be refused without a crash.
#include "KvPictureFixtures.h"
#include "render/KvBmpCodec.h"
#include "render/KvPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

void Put16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void Put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

quint32 Get32(const QByteArray& b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(uchar(b[at + i])) << (8 * i);
    return v;
}

// The parts of a BMP file that the tests vary. Rows are the pixel bytes of each row in file
// order, without padding; the builder pads them and fills in the headers.
struct TBmpSpec {
    int HeaderSize = 40;
    qint32 Width = 0;
    qint32 Height = 0; // negative: top-down
    int BitCount = 24;
    quint32 Compression = 0;
    quint32 ColorsUsed = 0;
    std::vector<QRgb> Palette;
    std::vector<quint32> Masks; // R, G, B (and A in V3+ headers)
    std::vector<QByteArray> Rows;
};

QByteArray BuildBmp(const TBmpSpec& s)
{
    QByteArray header(14 + s.HeaderSize, '\0');
    header[0] = 'B';
    header[1] = 'M';
    Put32(header, 14, quint32(s.HeaderSize));
    Put32(header, 18, quint32(s.Width));
    Put32(header, 22, quint32(s.Height));
    Put16(header, 26, 1);
    Put16(header, 28, quint16(s.BitCount));
    Put32(header, 30, s.Compression);
    Put32(header, 46, s.ColorsUsed);
    QByteArray tables;
    for (size_t i = 0; i < s.Masks.size(); ++i) {
        if (s.HeaderSize > 40)
            Put32(header, 54 + 4 * int(i), s.Masks[i]);
        else {
            QByteArray m(4, '\0');
            Put32(m, 0, s.Masks[i]);
            tables += m;
        }
    }
    for (QRgb c : s.Palette) {
        const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        tables += QByteArray(entry, 4);
    }
    QByteArray pixels;
    for (const QByteArray& row : s.Rows) {
        pixels += row;
        pixels += QByteArray((4 - row.size() % 4) % 4, '\0');
    }
    Put32(header, 10, quint32(header.size() + tables.size()));
    QByteArray file = header + tables + pixels;
    Put32(file, 2, quint32(file.size()));
    return file;
}

const std::vector<QRgb> SixColors = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                     qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 64, 32)};

// A 5 x 3 picture (odd width, so every depth has row padding) in one of the supported layouts.
// The pixel at (x, y) is palette entry (x + 2y) mod n, or that colour directly for 24/32 bits.
struct TVariant {
    int BitCount;
    bool TopDown;
};

constexpr int VW = 5, VH = 3;

int ColorCount(int bitCount)
{
    return bitCount == 1 ? 2 : bitCount == 2 ? 4 : 6;
}

QRgb ExpectedPixel(int bitCount, int x, int y)
{
    return SixColors[size_t((x + 2 * y) % ColorCount(bitCount))];
}

QByteArray PackRow(int bitCount, int y)
{
    QByteArray row((VW * bitCount + 7) / 8, '\0');
    for (int x = 0; x < VW; ++x) {
        const int index = (x + 2 * y) % ColorCount(bitCount);
        const QRgb c = ExpectedPixel(bitCount, x, y);
        switch (bitCount) {
        case 1: row[x / 8] = char(row[x / 8] | (index << (7 - x % 8))); break;
        case 2: row[x / 4] = char(row[x / 4] | (index << (6 - 2 * (x % 4)))); break;
        case 4: row[x / 2] = char(row[x / 2] | (index << (x % 2 ? 0 : 4))); break;
        case 8: row[x] = char(index); break;
        case 24:
            row[3 * x] = char(qBlue(c));
            row[3 * x + 1] = char(qGreen(c));
            row[3 * x + 2] = char(qRed(c));
            break;
        case 32:
            row[4 * x] = char(qBlue(c));
            row[4 * x + 1] = char(qGreen(c));
            row[4 * x + 2] = char(qRed(c));
            row[4 * x + 3] = char(0x40 + x); // not alpha in a BI_RGB file
            break;
        }
    }
    return row;
}

TBmpSpec VariantSpec(const TVariant& v)
{
    TBmpSpec s;
    s.Width = VW;
    s.Height = v.TopDown ? -VH : VH;
    s.BitCount = v.BitCount;
    if (v.BitCount <= 8) {
        s.Palette.assign(SixColors.begin(), SixColors.begin() + ColorCount(v.BitCount));
        s.ColorsUsed = quint32(s.Palette.size());
    }
    for (int i = 0; i < VH; ++i)
        s.Rows.push_back(PackRow(v.BitCount, v.TopDown ? i : VH - 1 - i));
    return s;
}

void ExpectPixels(const QImage& image, const std::function<QRgb(int, int)>& expected)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), expected(x, y)) << "at " << x << "," << y;
}

TEST(KvBmpCodec, ReadsEveryDepthTopDownAndBottomUp)
{
    for (int bits : {1, 2, 4, 8, 24, 32})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << "-bit " << (topDown ? "top-down" : "bottom-up"));
            QImage image;
            ASSERT_TRUE(BmpDecode(BuildBmp(VariantSpec({bits, topDown})), image));
            EXPECT_EQ(image.format(), QImage::Format_RGB32);
            ASSERT_EQ(image.size(), QSize(VW, VH));
            ExpectPixels(image, [bits](int x, int y) { return ExpectedPixel(bits, x, y); });
        }
}

TEST(KvBmpCodec, PaletteCountsAndIndicesPastThePalette)
{
    // An 8-bit picture with a two-entry palette (ColorsUsed = 2): indices past it read as black.
    TBmpSpec s = VariantSpec({8, false});
    s.Palette = {qRgb(10, 20, 30), qRgb(40, 50, 60)};
    s.ColorsUsed = 2;
    QImage image;
    ASSERT_TRUE(BmpDecode(BuildBmp(s), image));
    ExpectPixels(image, [](int x, int y) {
        const int index = (x + 2 * y) % 6;
        return index == 0 ? qRgb(10, 20, 30) : index == 1 ? qRgb(40, 50, 60) : qRgb(0, 0, 0);
    });

    // ColorsUsed = 0 means the full palette of the depth.
    s = VariantSpec({4, true});
    s.Palette.resize(16, qRgb(0, 0, 0));
    s.ColorsUsed = 0;
    ASSERT_TRUE(BmpDecode(BuildBmp(s), image));
    ExpectPixels(image, [](int x, int y) { return ExpectedPixel(4, x, y); });
}

TEST(KvBmpCodec, MissingPaddingOfTheLastRowIsAccepted)
{
    QByteArray bytes = BuildBmp(VariantSpec({8, false}));
    bytes.chop(3); // 5 pixel bytes + 3 padding bytes in the last row
    QImage image;
    ASSERT_TRUE(BmpDecode(bytes, image));
    ExpectPixels(image, [](int x, int y) { return ExpectedPixel(8, x, y); });
}

TEST(KvBmpCodec, BitFieldsInEveryHeaderSize)
{
    struct Case {
        const char* name;
        int headerSize;
        std::vector<quint32> masks;
        std::function<quint32(QRgb)> pack;
    };
    const std::vector<Case> cases = {
        {"shuffled masks after a 40-byte header", 40, {0x0000FF00, 0x00FF0000, 0xFF000000},
         [](QRgb c) { return quint32(qRed(c)) << 8 | quint32(qGreen(c)) << 16 | quint32(qBlue(c)) << 24; }},
        {"standard masks in a V4 header, no alpha mask", 108, {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
         [](QRgb c) { return quint32(qRed(c)) << 16 | quint32(qGreen(c)) << 8 | quint32(qBlue(c)); }},
        {"12-bit fields widened to 8 bits", 52, {0xFFF00000, 0x000FFF00, 0x000000FF},
         [](QRgb c) { return quint32(qRed(c)) << 24 | quint32(qGreen(c)) << 12 | quint32(qBlue(c)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBmpSpec s;
        s.HeaderSize = c.headerSize;
        s.Width = VW;
        s.Height = VH;
        s.BitCount = 32;
        s.Compression = 3;
        s.Masks = c.masks;
        for (int y = VH - 1; y >= 0; --y) {
            QByteArray row(VW * 4, '\0');
            for (int x = 0; x < VW; ++x)
                Put32(row, 4 * x, c.pack(ExpectedPixel(24, x, y)));
            s.Rows.push_back(row);
        }
        QImage image;
        ASSERT_TRUE(BmpDecode(BuildBmp(s), image));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        ExpectPixels(image, [](int x, int y) { return ExpectedPixel(24, x, y); });
    }

    // Narrow fields are stretched over 0..255: a 5-bit 31 is 255, 16 is 131.
    TBmpSpec s;
    s.Width = 2;
    s.Height = 1;
    s.BitCount = 32;
    s.Compression = 3;
    s.Masks = {0x7C00, 0x03E0, 0x001F};
    QByteArray row(8, '\0');
    Put32(row, 0, 31u << 10 | 16u << 5 | 0u);
    Put32(row, 4, 0u << 10 | 31u << 5 | 16u);
    s.Rows = {row};
    QImage image;
    ASSERT_TRUE(BmpDecode(BuildBmp(s), image));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 131, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 131));
}

TEST(KvBmpCodec, SixteenBitPicturesWithAndWithoutMasks)
{
    // 5-5-5 without masks, 5-6-5 and 4-4-4-4 with masks after the info header (three masks for
    // BI_BITFIELDS, four for BI_ALPHABITFIELDS); narrow fields are stretched over 0..255.
    struct Case {
        const char* Name;
        quint32 Compression;
        std::vector<quint32> Masks;
        quint16 Pixel;
        QRgb Expected;
    };
    const Case cases[] = {
        {"5-5-5", 0, {}, quint16(31u << 10 | 16u << 5 | 0u), qRgb(255, 131, 0)},
        {"5-6-5", 3, {0xF800, 0x07E0, 0x001F}, quint16(16u << 11 | 63u << 5 | 1u), qRgb(131, 255, 8)},
        {"4-4-4-4 with alpha", 6, {0x0F00, 0x00F0, 0x000F, 0xF000}, quint16(0xF000 | 0x0F00 | 0x0080 | 0x000F),
         qRgb(255, 136, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBmpSpec s;
        s.Width = 3;
        s.Height = -2;
        s.BitCount = 16;
        s.Compression = c.Compression;
        s.Masks = c.Masks;
        QByteArray row(6, '\0');
        for (int x = 0; x < 3; ++x)
            Put16(row, 2 * x, c.Pixel);
        s.Rows = {row, row};
        const QByteArray file = BuildBmp(s);
        QImage image;
        ASSERT_TRUE(BmpDecode(file, image));
        int w = 0, h = 0;
        ASSERT_TRUE(BmpReadSize(file, w, h));
        EXPECT_EQ(QSize(w, h), QSize(3, 2));
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << "an alpha of 255 everywhere is opaque";
        ExpectPixels(image, [&](int, int) { return c.Expected; });
    }
}

namespace {

// A run-length picture of Width x Height with the six-colour palette; Stream is the coded data
// (the end mark included or not).
QByteArray RleBmp(int bitCount, int width, int height, const QByteArray& stream)
{
    TBmpSpec s;
    s.Width = width;
    s.Height = height;
    s.BitCount = bitCount;
    s.Compression = bitCount == 8 ? 1 : 2;
    s.Palette = SixColors;
    s.ColorsUsed = 6;
    s.Rows = {stream};
    return BuildBmp(s);
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// Rows of palette indices, top row first; '.' is a pixel no run reached (palette entry 0).
void ExpectIndices(const QImage& image, const std::vector<std::string>& rows)
{
    ASSERT_EQ(image.size(), QSize(int(rows[0].size()), int(rows.size())));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            ASSERT_EQ(image.pixel(x, y), SixColors[c == '.' ? 0 : size_t(c - '0')]) << "at " << x << "," << y;
        }
}

} // namespace

TEST(KvBmpCodec, RunLengthPicturesWithEveryEscape)
{
    // Bottom-up: the first coded row is the bottom one: a run of three 2s, a literal run of three
    // (padded to four bytes) and the end of the row. A jump two right and one up skips the middle
    // row; runs of two 5s and one 4 follow in the top row, then the end of the picture.
    const QByteArray rle8 = Bytes({3, 2, 0, 3, 1, 4, 5, 0, 0, 0, 0, 2, 2, 1, 2, 5, 1, 4, 0, 1});
    QImage image;
    ASSERT_TRUE(BmpDecode(RleBmp(8, 6, 3, rle8), image));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ExpectIndices(image, {"..554.", "......", "222145"});
    int w = 0, h = 0;
    ASSERT_TRUE(BmpReadSize(RleBmp(8, 6, 3, rle8), w, h));
    EXPECT_EQ(QSize(w, h), QSize(6, 3));

    // RLE4 runs alternate two indices; a literal run of five takes three bytes, padded to four.
    const QByteArray rle4 = Bytes({4, 0x12, 0, 0, 0, 5, 0x34, 0x51, 0x20, 0, 0, 1});
    ASSERT_TRUE(BmpDecode(RleBmp(4, 5, 2, rle4), image));
    ExpectIndices(image, {"34512", "1212."});

    // Runs past the row's end are cut; a stream that stops early keeps what it drew.
    ASSERT_TRUE(BmpDecode(RleBmp(8, 3, 2, Bytes({9, 3, 0, 0, 2, 1})), image));
    ExpectIndices(image, {"11.", "333"});
    ASSERT_TRUE(BmpDecode(RleBmp(8, 3, 2, Bytes({0, 5, 1, 2})), image)) << "a literal run cut off";
    ExpectIndices(image, {"...", "..."});
    // A top-down height reads the coded rows from the top.
    ASSERT_TRUE(BmpDecode(RleBmp(8, 2, -2, Bytes({2, 3, 0, 0, 2, 4, 0, 1})), image));
    ExpectIndices(image, {"33", "44"});
}

namespace {

// An OS/2 1.x file: the 12-byte core header (16-bit sizes) and three-byte palette entries.
QByteArray CoreBmp(int width, int height, int bitCount, const std::vector<QRgb>& palette,
                   const std::vector<QByteArray>& rows)
{
    QByteArray file(14 + 12, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 14, 12);
    Put16(file, 18, quint16(width));
    Put16(file, 20, quint16(height));
    Put16(file, 22, 1);
    Put16(file, 24, quint16(bitCount));
    for (QRgb c : palette)
        file += Bytes({qBlue(c), qGreen(c), qRed(c)});
    Put32(file, 10, quint32(file.size()));
    for (const QByteArray& row : rows)
        file += row + QByteArray((4 - row.size() % 4) % 4, '\0');
    Put32(file, 2, quint32(file.size()));
    return file;
}

} // namespace

TEST(KvBmpCodec, Os2Headers)
{
    // A core header with an 8-bit palette of six entries (the count is what fits before the
    // pixels) and one without a palette.
    std::vector<QByteArray> rows;
    for (int y = VH - 1; y >= 0; --y)
        rows.push_back(PackRow(8, y));
    QImage image;
    ASSERT_TRUE(BmpDecode(CoreBmp(VW, VH, 8, SixColors, rows), image));
    ExpectPixels(image, [](int x, int y) { return ExpectedPixel(8, x, y); });
    rows.clear();
    for (int y = VH - 1; y >= 0; --y)
        rows.push_back(PackRow(24, y));
    ASSERT_TRUE(BmpDecode(CoreBmp(VW, VH, 24, {}, rows), image));
    ExpectPixels(image, [](int x, int y) { return ExpectedPixel(24, x, y); });

    // OS/2 2.x headers: the full 64 bytes, and the shortest form of 16 bytes that stops after the
    // depth (no compression, no palette count).
    for (int headerSize : {64, 16}) {
        SCOPED_TRACE(headerSize);
        TBmpSpec s = VariantSpec({headerSize == 64 ? 4 : 24, false});
        s.HeaderSize = headerSize == 64 ? 64 : 40;
        QByteArray file = BuildBmp(s);
        if (headerSize == 16) {
            // The fields of a 40-byte header after the depth are left out.
            file.remove(14 + 16, 40 - 16);
            Put32(file, 14, 16);
            Put32(file, 10, 14 + 16);
        }
        ASSERT_TRUE(BmpDecode(file, image));
        ExpectPixels(image, [&s](int x, int y) { return ExpectedPixel(s.BitCount, x, y); });
    }
}

TBmpSpec AlphaSpec(const std::vector<int>& alphas)
{
    TBmpSpec s;
    s.HeaderSize = 124;
    s.Width = int(alphas.size());
    s.Height = 1;
    s.BitCount = 32;
    s.Compression = 3;
    s.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    QByteArray row(s.Width * 4, '\0');
    for (int x = 0; x < s.Width; ++x)
        Put32(row, 4 * x, quint32(alphas[size_t(x)]) << 24 | 0x00C08040u);
    s.Rows = {row};
    return s;
}

TEST(KvBmpCodec, AlphaMaskGivesTransparencyOnlyWhenItCarriesAlpha)
{
    QImage image;
    ASSERT_TRUE(BmpDecode(BuildBmp(AlphaSpec({0, 128, 255})), image));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(2, 0), qRgb(0xC0, 0x80, 0x40));
    const QRgb half = qUnpremultiply(image.pixel(1, 0)); // pixel() gives the stored, premultiplied value
    EXPECT_EQ(qAlpha(half), 128);
    EXPECT_NEAR(qRed(half), 0xC0, 1);
    EXPECT_NEAR(qBlue(half), 0x40, 1);

    // An alpha byte that is 0 everywhere was never filled in: the picture is opaque.
    ASSERT_TRUE(BmpDecode(BuildBmp(AlphaSpec({0, 0, 0})), image));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(1, 0), qRgb(0xC0, 0x80, 0x40));
    ASSERT_TRUE(BmpDecode(BuildBmp(AlphaSpec({255, 255})), image));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
}

// A damaged file: a name and how it is made from a valid 8-bit (palette) or 32-bit (bitfields)
// file.
struct TDamage {
    const char* name;
    bool fromBitFields;
    std::function<void(QByteArray&)> damage;
};

QByteArray ValidPaletteBmp()
{
    return BuildBmp(VariantSpec({8, false}));
}

QByteArray ValidBitFieldsBmp()
{
    TBmpSpec s;
    s.Width = 2;
    s.Height = 2;
    s.BitCount = 32;
    s.Compression = 3;
    s.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    s.Rows = {QByteArray(8, '\x10'), QByteArray(8, '\x20')};
    return BuildBmp(s);
}

TEST(KvBmpCodec, DamagedFilesAreRefused)
{
    auto truncate = [](int size) { return [size](QByteArray& b) { b.truncate(size); }; };
    auto set32 = [](int at, quint32 v) { return [at, v](QByteArray& b) { Put32(b, at, v); }; };
    auto set16 = [](int at, quint16 v) { return [at, v](QByteArray& b) { Put16(b, at, v); }; };
    const int paletteEnd = 14 + 40 + 6 * 4;
    const std::vector<TDamage> cases = {
        {"empty", false, [](QByteArray& b) { b.clear(); }},
        {"magic only", false, truncate(2)},
        {"truncated in the file header", false, truncate(10)},
        {"truncated in the info header", false, truncate(30)},
        {"truncated at the end of the info header", false, truncate(54)},
        {"truncated in the palette", false, truncate(54 + 10)},
        {"truncated at the pixels", false, truncate(paletteEnd)},
        {"truncated in the first pixel row", false, truncate(paletteEnd + 5)},
        {"truncated one pixel byte short", false, [](QByteArray& b) { b.chop(4); }},
        {"truncated before the masks", true, truncate(54 + 6)},
        {"wrong magic", false, [](QByteArray& b) { b[0] = 'M'; b[1] = 'B'; }},
        {"OS/2 array magic", false, [](QByteArray& b) { b[1] = 'A'; }},
        {"width 0", false, set32(18, 0)},
        {"negative width", false, set32(18, quint32(-5))},
        {"width past the side limit", false, set32(18, 40000)},
        {"height 0", false, set32(22, 0)},
        {"height past the side limit", false, set32(22, 40000)},
        {"top-down height past the side limit", false, set32(22, quint32(-40000))},
        {"most negative height", false, set32(22, 0x80000000u)},
        {"area past the pixel limit", false, [](QByteArray& b) { Put32(b, 18, 30000); Put32(b, 22, 30000); }},
        {"width that overflows the row size", false, set32(18, 0x7FFFFFFF)},
        {"core header size in an info header's file (height 0)", false, set32(14, 12)},
        {"OS/2 2.x header size overlapping the palette", false, set32(14, 64)},
        {"header size 18", false, set32(14, 18)},
        {"header size 0", false, set32(14, 0)},
        {"header size of 2^32 - 1", false, set32(14, 0xFFFFFFFFu)},
        {"V5 header size past the data", false, set32(14, 124)},
        {"16-bit pixels running past the end", false, set16(28, 16)},
        {"0-bit", false, set16(28, 0)},
        {"2-bit with six colours", false, set16(28, 2)},
        {"RLE4 on an 8-bit picture", false, set32(30, 2)},
        {"RLE8 on a 32-bit picture", true, set32(30, 1)},
        {"RLE8 starting past the end", false, [](QByteArray& b) { Put32(b, 30, 1); Put32(b, 10, quint32(b.size())); }},
        {"embedded JPEG", false, set32(30, 4)},
        {"embedded PNG", false, set32(30, 5)},
        {"bitfields on an 8-bit picture", false, set32(30, 3)},
        {"alpha bitfields whose fourth mask runs into the pixels", true, set32(30, 6)},
        {"non-contiguous mask", true, set32(54, 0x00FF00FF)},
        {"palette count past the depth", false, set32(46, 257)},
        {"palette count past the data", false, set32(46, 200)},
        {"palette count of 2^32 - 1", false, set32(46, 0xFFFFFFFFu)},
        {"pixel offset 0", false, set32(10, 0)},
        {"pixel offset inside the palette", false, set32(10, 54 + 4)},
        {"pixel offset past the end", false, set32(10, 0x7FFFFFFF)},
        {"pixel offset of 2^32 - 1", false, set32(10, 0xFFFFFFFFu)},
        {"pixels running past the end", false, [](QByteArray& b) { Put32(b, 10, quint32(b.size() - 10)); }},
    };
    for (const TDamage& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.fromBitFields ? ValidBitFieldsBmp() : ValidPaletteBmp();
        QImage image;
        ASSERT_TRUE(BmpDecode(bytes, image)); // the file before the damage
        c.damage(bytes);
        EXPECT_FALSE(BmpDecode(bytes, image));
        EXPECT_TRUE(image.isNull());

        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromData(ValidPaletteBmp()));
        EXPECT_FALSE(picture.LoadFromData(bytes));
        EXPECT_TRUE(picture.Empty());
        EXPECT_TRUE(picture.ClassName().isEmpty());
        EXPECT_TRUE(picture.Data().isEmpty());
    }
}

TEST(KvBmpCodec, WritesStandardBottomUpFiles)
{
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        const int bpp = format == pf32bit ? 4 : 3;
        SCOPED_TRACE(bpp * 8);
        TKvBitmap bitmap = fixtures::GradientBitmap(5, 3, format);
        if (format == pf32bit) // coverage bytes go out as they are
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    bitmap.ScanLine(y)[4 * x + 3] = uchar(x * 50 + y);
        QByteArray bytes;
        ASSERT_TRUE(BmpEncode(bitmap, bytes));
        const int stride = (5 * bpp + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + stride * 3);
        EXPECT_TRUE(bytes.startsWith("BM"));
        EXPECT_EQ(Get32(bytes, 2), quint32(bytes.size()));
        EXPECT_EQ(Get32(bytes, 6), 0u);
        EXPECT_EQ(Get32(bytes, 10), 54u);
        EXPECT_EQ(Get32(bytes, 14), 40u);
        EXPECT_EQ(Get32(bytes, 18), 5u);
        EXPECT_EQ(Get32(bytes, 22), 3u); // positive height: bottom-up
        EXPECT_EQ(Get32(bytes, 26), quint32(1 | (bpp * 8) << 16));
        EXPECT_EQ(Get32(bytes, 30), 0u);
        EXPECT_EQ(Get32(bytes, 34), quint32(stride * 3));
        EXPECT_EQ(Get32(bytes, 38), 0u); // no resolution asked for
        for (int row = 0; row < 3; ++row) {
            const QByteArray fileRow = bytes.mid(54 + row * stride, stride);
            const QByteArray source(reinterpret_cast<const char*>(bitmap.ScanLine(2 - row)), 5 * bpp);
            EXPECT_EQ(fileRow.left(5 * bpp), source) << "row " << row;
            EXPECT_EQ(fileRow.mid(5 * bpp), QByteArray(stride - 5 * bpp, '\0'));
        }
        QImage image;
        ASSERT_TRUE(BmpDecode(bytes, image));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        ExpectPixels(image, [](int x, int y) { return fixtures::ToRgb(fixtures::GradientColor(x, y, 5, 3)); });
    }
}

TEST(KvBmpCodec, RecordsTheResolution)
{
    QByteArray bytes;
    ASSERT_TRUE(BmpEncode(fixtures::GradientBitmap(2, 2, pf24bit), bytes, 300));
    EXPECT_EQ(Get32(bytes, 38), 11811u); // 300 / 0.0254 pixels per metre, rounded
    EXPECT_EQ(Get32(bytes, 42), 11811u);
}

TEST(KvBmpCodec, EmptyPictureIsNotWritten)
{
    QByteArray bytes("old");
    EXPECT_FALSE(BmpEncode(TKvBitmap(), bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(KvBmpCodec, WriteErrorsAreReported)
{
    const TKvBitmap bitmap = fixtures::GradientBitmap(50, 40, pf24bit);
    QByteArray storage;
    QBuffer readOnly(&storage);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(BmpWrite(bitmap, readOnly));
}

TEST(KvBmpCodec, SavesToFileThroughATemporaryFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.bmp"));
    const TKvBitmap bitmap = fixtures::GradientBitmap(7, 4, pf24bit);
    QByteArray expected;
    ASSERT_TRUE(BmpEncode(bitmap, expected, 150));

    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older, longer file that must be replaced whole");
    }
    ASSERT_TRUE(BmpSaveToFile(bitmap, path, 150));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    file.close();

    // A failed save keeps the file that was there and leaves nothing else behind.
    EXPECT_FALSE(BmpSaveToFile(TKvBitmap(), path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_FALSE(BmpSaveToFile(bitmap, dir.filePath(QStringLiteral("missing/page.bmp"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.bmp")});
}

} // namespace

TEST(KvBmpCodec, BandsFromTheBottomUpWriteTheFileOfTheWholePicture)
{
    for (const TKvPixelFormat format : {pf24bit, pf32bit}) {
        // 37 pixels make rows that need padding in 24 bits.
        TKvBitmap picture(37, 50, format);
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width() * picture.BytesPerPixel(); ++x)
                picture.ScanLine(y)[x] = uchar(x * 7 + y * 13);
        QByteArray whole;
        ASSERT_TRUE(BmpEncode(picture, whole, 300));
        auto rows = [&](int top, int count) {
            TKvBitmap band(picture.Width(), count, format);
            for (int y = 0; y < count; ++y)
                std::memcpy(band.ScanLine(y), picture.ScanLine(top + y), size_t(picture.Width() * picture.BytesPerPixel()));
            return band;
        };
        for (const int height : {1, 7, 50}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            TKvBmpBandWriter writer;
            ASSERT_TRUE(writer.Begin(37, 50, picture.BytesPerPixel(), 300, buffer));
            // The file holds the bottom row first: the bands go from the bottom of the picture up.
            for (int bottom = 50; bottom > 0; bottom -= height) {
                const int top = std::max(0, bottom - height);
                ASSERT_TRUE(writer.Add(rows(top, bottom - top)));
            }
            ASSERT_TRUE(writer.Finish());
            EXPECT_TRUE(bytes == whole) << height << " rows a band";
        }
        // A file with rows missing, or with more rows than its header says, is never finished.
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        TKvBmpBandWriter shortWriter;
        ASSERT_TRUE(shortWriter.Begin(37, 50, picture.BytesPerPixel(), 0, buffer));
        ASSERT_TRUE(shortWriter.Add(rows(10, 40)));
        EXPECT_FALSE(shortWriter.Finish());
        EXPECT_FALSE(shortWriter.Add(rows(0, 11)));
        EXPECT_FALSE(shortWriter.Finish());
    }
}
