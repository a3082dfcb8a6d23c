// GIF through giflib: pictures written by giflib's encoder in the test, read back with their
// transparency, interlacing, frame placement and colour tables; damaged data refused.
#include "KvPictureFixtures.h"
#include "render/KvGifCodec.h"
#include "render/KvPicture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using fixtures::MakeGif;
using fixtures::SmallGif;
using fixtures::TGifSpec;

TEST(KvGifCodec, ReadsOpaqueAndTransparentPictures)
{
    const TGifSpec opaque = SmallGif(false);
    QImage image;
    ASSERT_TRUE(GifDecode(MakeGif(opaque), image));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixel(x, y), opaque.Palette[opaque.Pixels[size_t(y * 4 + x)]]) << x << "," << y;

    const TGifSpec transparent = SmallGif(true);
    ASSERT_TRUE(GifDecode(MakeGif(transparent), image));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const int index = transparent.Pixels[size_t(y * 4 + x)];
            EXPECT_EQ(image.pixel(x, y), index == 3 ? 0u : transparent.Palette[size_t(index)]) << x << "," << y;
        }

    // A transparent index no pixel uses leaves the picture opaque.
    TGifSpec unused = SmallGif(false);
    unused.Pixels = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    unused.Transparent = 3;
    ASSERT_TRUE(GifDecode(MakeGif(unused), image));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
}

TEST(KvGifCodec, InterlacedRowsLandInPlace)
{
    // 11 rows reach every interlace pass; row y is coloured by y so a misplaced row shows.
    TGifSpec s;
    s.ScreenWidth = s.Width = 3;
    s.ScreenHeight = s.Height = 11;
    for (int i = 0; i < 16; ++i)
        s.Palette.push_back(qRgb(i * 16, 255 - i * 16, i * 8));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 3; ++x)
            s.Pixels.push_back(GifPixelType(y));
    s.Interlace = true;
    QImage image;
    ASSERT_TRUE(GifDecode(MakeGif(s), image));
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(image.pixel(1, y), s.Palette[size_t(y)]) << "row " << y;
}

TEST(KvGifCodec, FramePlacementOnTheScreen)
{
    // A 2 x 2 frame at (1, 1) on a 4 x 3 screen: the rest of the screen is transparent.
    TGifSpec s;
    s.ScreenWidth = 4;
    s.ScreenHeight = 3;
    s.Left = 1;
    s.Top = 1;
    s.Width = s.Height = 2;
    s.Palette = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
    s.Pixels = {0, 1, 1, 0};
    QImage image;
    ASSERT_TRUE(GifDecode(MakeGif(s), image));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixel(0, 0), 0u);
    EXPECT_EQ(image.pixel(3, 0), 0u);
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(3, 2), 0u);

    // A frame reaching past the screen is clipped to it.
    s.Left = 3;
    s.Top = 2;
    ASSERT_TRUE(GifDecode(MakeGif(s), image));
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), 0u);

    // A frame entirely off the screen leaves it all transparent.
    s.Left = 10;
    ASSERT_TRUE(GifDecode(MakeGif(s), image));
    EXPECT_EQ(image.pixel(3, 2), 0u);

    // A screen of no size is the frame itself, wherever the frame says it stands: a frame at
    // (10799, 31264) does not make a canvas of a third of a gigapixel.
    s.ScreenWidth = s.ScreenHeight = 0;
    for (auto [left, top] : {std::pair{0, 0}, {3, 1}, {10799, 31264}}) {
        s.Left = left;
        s.Top = top;
        ASSERT_TRUE(GifDecode(MakeGif(s), image));
        EXPECT_EQ(image.size(), QSize(2, 2));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
        int width = 0, height = 0;
        EXPECT_TRUE(GifReadSize(MakeGif(s), width, height));
        EXPECT_EQ(QSize(width, height), QSize(2, 2));
    }
}

TEST(KvGifCodec, LocalColourTableAndFirstFrameOnly)
{
    TGifSpec s = SmallGif(false);
    s.LocalPalette = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12)};
    s.SecondFrame = true; // all index 0: would paint everything (1, 2, 3)
    QImage image;
    ASSERT_TRUE(GifDecode(MakeGif(s), image));
    EXPECT_EQ(image.pixel(1, 0), qRgb(4, 5, 6));
    EXPECT_EQ(image.pixel(2, 0), qRgb(7, 8, 9));
}

void Set16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

TEST(KvGifCodec, DamagedDataIsRefused)
{
    const QByteArray valid = MakeGif(SmallGif(true));
    ASSERT_FALSE(valid.isEmpty());
    // Layout: header (6), screen descriptor (7), global table (4 x 3), graphic control extension
    // (8), image descriptor (10), LZW minimum code size (1), data blocks, trailer.
    const int table = 13, gce = table + 12, desc = gce + 8, lzw = desc + 10;
    ASSERT_EQ(uchar(valid[gce]), 0x21);
    ASSERT_EQ(uchar(valid[desc]), 0x2C);
    auto truncate = [](int size) { return [size](QByteArray& b) { b.truncate(size); }; };
    auto screen = [](int w, int h) { return [w, h](QByteArray& b) { Set16(b, 6, w); Set16(b, 8, h); }; };
    auto frame = [desc](int w, int h) {
        return [desc, w, h](QByteArray& b) { Set16(b, desc + 5, w); Set16(b, desc + 7, h); };
    };
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> cases = {
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"signature only", truncate(6)},
        {"truncated in the screen descriptor", truncate(10)},
        {"truncated in the colour table", truncate(table + 5)},
        {"truncated in the extension", truncate(gce + 4)},
        {"truncated in the image descriptor", truncate(desc + 6)},
        {"truncated before the pixels", truncate(lzw)},
        {"truncated in the pixels", truncate(lzw + 3)},
        {"wrong signature", [](QByteArray& b) { b[0] = 'J'; }},
        {"unknown version", [](QByteArray& b) { b[4] = '0'; }},
        {"screen of the largest size", screen(65535, 65535)},
        {"screen past the side limit", screen(40000, 3)},
        {"screen past the pixel limit", screen(30000, 30000)},
        {"frame past the side limit", frame(40000, 3)},
        {"frame past the pixel limit", frame(30000, 30000)},
        {"frame of width 0", frame(0, 3)},
        {"frame taller than its data", frame(4, 300)},
        {"no colour table at all", [](QByteArray& b) {
             b[10] = char(uchar(b[10]) & 0x7F); // drop the global table flag...
             b.remove(table, 12);               // ...and the table
         }},
        {"trailer before any frame", [gce](QByteArray& b) { b.truncate(gce); b.append(';'); }},
        {"unknown record", [desc](QByteArray& b) { b[desc] = 0x42; }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        QByteArray bytes = valid;
        damage(bytes);
        QImage image;
        EXPECT_FALSE(GifDecode(bytes, image));
        EXPECT_TRUE(image.isNull());

        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromData(valid));
        EXPECT_FALSE(picture.LoadFromData(bytes));
        EXPECT_TRUE(picture.Empty());
        EXPECT_TRUE(picture.Data().isEmpty());
    }
}

TEST(KvGifCodec, ExtraDataAfterTheFirstFrameDoesNotMatter)
{
    QByteArray bytes = MakeGif(SmallGif(true));
    bytes.chop(1); // the trailer
    bytes.append("garbage");
    QImage image;
    EXPECT_TRUE(GifDecode(bytes, image));
}

} // namespace
