// TKvBitmap's storage: resizing, format conversion, plain fills and copies, and the painter
// guard that keeps the fourth byte at 0 so the key colour stays recognisable.
#include "render/KvGraphics.h"
#include "KvPixelTestUtil.h"

#include <gtest/gtest.h>

using namespace pixeltest;

namespace {

TKvBitmap Numbered(int w, int h, TKvPixelFormat format)
{
    TKvBitmap b(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(b, x, y, Px{x, y, x + y, 7});
    return b;
}

TEST(KvBitmap, CreationDefaults)
{
    TKvBitmap b;
    EXPECT_TRUE(b.Empty());
    EXPECT_FALSE(b.Use32Bit());
    EXPECT_FALSE(b.DirectText());
    EXPECT_EQ(b.KernelSigma(), 0.0);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    TKvBitmap c(3, 2, pf32bit);
    EXPECT_TRUE(c.Use32Bit());
    EXPECT_EQ(c.BoundsRect(), TRect(0, 0, 3, 2));
    EXPECT_EQ(Get(c, 2, 1), (Px{0, 0, 0, 0}));
}

TEST(KvBitmap, SetSizeKeepsTheOverlapAndZeroesNewPixels)
{
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        TKvBitmap b = Numbered(4, 3, format);
        b.SetSize(6, 2);
        ASSERT_EQ(b.Width(), 6);
        ASSERT_EQ(b.Height(), 2);
        const int a = format == pf32bit ? 7 : 0;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 6; ++x) {
                const Px expected = x < 4 ? Px{x, y, x + y, a} : Px{};
                EXPECT_EQ(Get(b, x, y), expected) << x << "," << y << " " << ToString(Get(b, x, y));
            }
        }
        b.SetWidth(0);
        EXPECT_TRUE(b.Empty());
        EXPECT_EQ(b.PixelFormat(), format);
        b.SetSize(-3, 5);
        EXPECT_TRUE(b.Empty());
    }
}

// Page-sized pictures take their memory from a pool of released mappings: a picture made anew
// must still start black, copies must not share writes, and resizing keeps the overlap.
TEST(KvBitmap, LargePicturesStartZeroWhateverTheirMemoryHeldBefore)
{
    auto allZero = [](const TKvBitmap& b) {
        for (int y = 0; y < b.Height(); y += 97)
            for (int i = 0; i < b.Width() * b.BytesPerPixel(); ++i)
                if (b.ScanLine(y)[i] != 0)
                    return false;
        return true;
    };
    for (int round = 0; round < 3; ++round) {
        TKvBitmap page(2480, 3508, pf24bit);
        ASSERT_FALSE(page.Empty());
        EXPECT_TRUE(allZero(page)) << "round " << round;
        page.Fill(clWhite);
        TKvBitmap copy = page;
        copy.FillSolid(TRect(0, 0, 10, 10), clRed);
        EXPECT_EQ(page.ScanLine(0)[0], 255) << "a copy's writes reach the original";
        TKvBitmap reused;
        reused.ResetForOverwrite(2480, 3508);
        reused.Fill(clBlue);
        EXPECT_EQ(reused.ScanLine(3507)[3 * 2479], 255);
    }
    TKvBitmap wide(1500, 1500, pf32bit);
    wide.Fill(clLime);
    wide.SetSize(1600, 1500);
    EXPECT_EQ(wide.ScanLine(1499)[4 * 1499 + 1], 255) << "the overlap is kept";
    EXPECT_EQ(wide.ScanLine(1499)[4 * 1599 + 1], 0) << "new pixels are zero";
}

TEST(KvBitmap, SetPixelFormatConvertsBothWays)
{
    TKvBitmap b = Numbered(5, 4, pf32bit);
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.BytesPerPixel(), 3);
    EXPECT_EQ(Get(b, 4, 3), (Px{4, 3, 7, 0}));
    b.SetPixelFormat(pf32bit);
    EXPECT_EQ(b.BytesPerPixel(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Get(b, x, y), (Px{x, y, x + y, 0})); // the coverage byte is not invented

    TKvBitmap empty;
    empty.SetPixelFormat(pf32bit);
    EXPECT_TRUE(empty.Empty());
    empty.SetSize(2, 2);
    EXPECT_EQ(empty.BytesPerPixel(), 4);
}

TEST(KvBitmap, FillSolidWritesColourWithClearedFourthByteInsideThePicture)
{
    TKvBitmap b = Numbered(4, 4, pf32bit);
    b.FillSolid(TRect(-2, 1, 2, 10), RGBColor(10, 20, 30));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = x < 2 && y >= 1;
            EXPECT_EQ(Get(b, x, y), inside ? (Px{30, 20, 10, 0}) : (Px{x, y, x + y, 7}));
        }
    }
    // System colours resolve before they are written.
    b.FillSolid(b.BoundsRect(), clSystemColor + 5); // clWindow
    EXPECT_EQ(Get(b, 3, 3), Of(clWhite));
    b.Brush.Clear = true;
    b.FillRect(b.BoundsRect());
    EXPECT_EQ(Get(b, 0, 0), Of(clWhite));
}

TEST(KvBitmap, DrawCopiesAllBytesClippedAndConverted)
{
    TKvBitmap dest(4, 4, pf32bit);
    const TKvBitmap source = Numbered(3, 3, pf32bit);
    dest.Draw(2, -1, source);
    EXPECT_EQ(Get(dest, 2, 0), (Px{0, 1, 1, 7}));
    EXPECT_EQ(Get(dest, 3, 1), (Px{1, 2, 3, 7}));
    EXPECT_EQ(Get(dest, 1, 0), Px{});
    EXPECT_EQ(Get(dest, 2, 2), Px{});

    TKvBitmap dest24(2, 2, pf24bit);
    dest24.Draw(0, 0, source);
    EXPECT_EQ(Get(dest24, 1, 1), (Px{1, 1, 2, 0}));
}

TEST(KvBitmap, DrawOntoItselfReadsTheOriginalPixels)
{
    // Shifted down and right: every row and pixel read must be the one before the copy.
    TKvBitmap b = Numbered(4, 4, pf24bit);
    b.Draw(1, 1, b);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(Get(b, x, y), (Px{x - 1, y - 1, x + y - 2, 0})) << x << "," << y;
    EXPECT_EQ(Get(b, 3, 0), (Px{3, 0, 3, 0}));
}

TEST(KvBitmap, PainterRestoresTheClearedFourthByte)
{
    TKvBitmap b(6, 4, pf32bit);
    b.Fill(clKeyColor);
    {
        TKvPainter painter(b);
        painter.fillRect(0, 0, 3, 4, QColor(255, 0, 0));
    }
    EXPECT_EQ(Get(b, 0, 0), Of(clRed));
    EXPECT_EQ(Get(b, 5, 3), Of(clKeyColor));

    // With a touched rectangle only that area is repaired; a partial coverage byte outside it
    // survives.
    Set(b, 5, 0, Px{1, 2, 3, 100});
    {
        TKvPainter painter(b, TRect(0, 2, 2, 4));
        painter.fillRect(0, 2, 2, 2, QColor(0, 0, 255));
    }
    EXPECT_EQ(Get(b, 1, 3), Of(clBlue));
    EXPECT_EQ(Get(b, 5, 0), (Px{1, 2, 3, 100}));
}

TEST(KvBitmap, PainterBlendsAsOnAnOpaquePicture)
{
    // Half-transparent drawing must mix with the ground and leave the pixel opaque (A = 0), not
    // turn the coverage byte into a partial value.
    TKvBitmap b(2, 1, pf32bit);
    b.Fill(clWhite);
    {
        TKvPainter painter(b);
        painter.fillRect(0, 0, 1, 1, QColor(0, 0, 0, 128));
    }
    const Px p = Get(b, 0, 0);
    EXPECT_NEAR(p.B, 127, 1);
    EXPECT_EQ(p.A, 0);
    EXPECT_EQ(Get(b, 1, 0), Of(clWhite));
}

TEST(KvBitmap, AssignCopiesPixelsAndStateWithoutSharingWrites)
{
    TKvBitmap a = Numbered(2, 2, pf32bit);
    a.SetDirectText(true);
    a.Brush.Color = clRed;
    TKvBitmap b;
    b.Assign(a);
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_TRUE(b.Use32Bit());
    EXPECT_TRUE(b.DirectText());
    EXPECT_EQ(b.Brush.Color, clRed);
    b.Fill(clWhite);
    EXPECT_EQ(Get(a, 1, 1), (Px{1, 1, 2, 7}));
}

} // namespace
