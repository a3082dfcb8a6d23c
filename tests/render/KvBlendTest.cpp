// Composition, fills, gradients, colour helpers, relief and coverage drawing.
#include "render/KvColors.h"
#include "render/KvCpu.h"
#include "render/KvGraphics.h"
#include "render/KvGraphicsKernels.h"
#include "render/KvPixelMath.h"
#include "KvPixelTestUtil.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using namespace pixeltest;

namespace {

// Reference for the blend rule that the expected values assume. Weight a goes to s and 255 - a
// goes to d; the sum is shifted right by 8, so Mix(200, 100, 128) = (25600 + 12700) >> 8 = 149. A
// channel that is 255 on both sides stays 255, because the shift alone would give (255 * 255) >> 8
// = 254.
int Mix(int s, int d, int a)
{
    return (s == 255 && d == 255) ? 255 : (a * s + (255 - a) * d) >> 8;
}

// Px fields run B, G, R, then the fourth byte. Only the three colour bytes are blended, and the
// destination's fourth byte is carried over unchanged, as the partial-opacity tests expect.
Px MixPx(Px s, Px d, int a)
{
    return Px{Mix(s.B, d.B, a), Mix(s.G, d.G, a), Mix(s.R, d.R, a), d.A};
}

// --- Colours ------------------------------------------------------------------------------------

TEST(KvColorHelpers, ColorToPixelSwapsToMemoryOrderAndResolvesSystemColours)
{
    // The pixel value puts red in bits 16 to 23 and blue in the low byte. TColor holds blue in
    // bits 16 to 23, as the key unpacking in the opaque-run test shows, so the conversion swaps
    // red and blue.
    EXPECT_EQ(ColorToPixel(RGBColor(0x11, 0x22, 0x33)), 0x00112233u);
    EXPECT_EQ(ColorToPixel(clKeyColor), 0x00FF00FFu);
    // A system colour index is looked up rather than read as bytes, and this one resolves to
    // white.
    EXPECT_EQ(ColorToPixel(clSystemColor + 5), 0x00FFFFFFu); // clWindow
    // clNone yields an all-zero pixel.
    EXPECT_EQ(ColorToPixel(clNone), 0u);
}

TEST(KvColorHelpers, MixAndShift)
{
    struct Case {
        TColor C1, C2;
        int Weight;
        TColor Expected;
    };
    // MixColors gives the weight to the second colour. In the third case red is (128 * 100 + 127 *
    // 200) >> 8 = 149 and green is (128 * 50) >> 8 = 25, while blue, 255 on both sides, stays 255.
    // Weight 0 leaves the first colour's full channel at 254, and 999 acts as 255.
    const Case cases[] = {
        {clWhite, clWhite, 100, clWhite},                            // white rule
        {clBlack, clWhite, 255, RGBColor(254, 254, 254)},            // >> 8 never reaches the end
        {RGBColor(200, 0, 255), RGBColor(100, 50, 255), 128, RGBColor(149, 25, 255)},
        {clRed, clBlue, 0, RGBColor(254, 0, 0)},
        {clRed, clBlue, 999, RGBColor(0, 0, 254)}, // weight clamped
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixColors(c.C1, c.C2, c.Weight), c.Expected) << std::hex << c.C1 << " " << c.C2 << " " << c.Weight;

    // ShiftColor adds the amount to each channel and clamps to 0..255: 250 + 10 stops at 255, and
    // 10 - 20 stops at 0.
    EXPECT_EQ(ShiftColor(RGBColor(10, 128, 250), 10), RGBColor(20, 138, 255));
    EXPECT_EQ(ShiftColor(RGBColor(10, 128, 250), -20), RGBColor(0, 108, 230));
    // The system colour is resolved to white before the shift, so -1 gives 254 in every channel.
    EXPECT_EQ(ShiftColor(clSystemColor + 5, -1), RGBColor(254, 254, 254));
}

// --- DrawKeyed ---------------------------------------------------------------------------------

TEST(KvDrawKeyed, OpacityZeroChangesNothingAndFullOpacityCopiesNonKeyPixelsExactly)
{
    TKvBitmap dest = Picture(3, 1, pf32bit, clGray);
    Set(dest, 2, 0, Px{1, 2, 3, 77});
    TKvBitmap source(3, 1, pf32bit);
    Set(source, 0, 0, Px{10, 20, 30, 40});  // copied with its fourth byte
    Set(source, 1, 0, Of(clKeyColor));     // skipped
    Set(source, 2, 0, Px{255, 0, 255, 9}); // key colour but a coverage byte: not the key
    // A copy of the page is kept so that opacity 0 can be checked as an exact no-op.
    const TKvBitmap before = dest;
    DrawKeyed(dest, 0, 0, clKeyColor, source, 0);
    EXPECT_TRUE(SamePixels(dest, before));
    // At full opacity a non-key pixel replaces the destination whole, fourth byte included, and
    // the key pixel leaves the grey in place.
    DrawKeyed(dest, 0, 0, clKeyColor, source, 255);
    EXPECT_EQ(Get(dest, 0, 0), (Px{10, 20, 30, 40}));
    EXPECT_EQ(Get(dest, 1, 0), Of(clGray));
    EXPECT_EQ(Get(dest, 2, 0), (Px{255, 0, 255, 9}));
}

TEST(KvDrawKeyed, PartialOpacityBlendsColourKeepsWhiteAndTheDestinationFourthByte)
{
    TKvBitmap dest(4, 1, pf32bit);
    Set(dest, 0, 0, Px{255, 255, 255, 0});
    Set(dest, 1, 0, Px{0, 100, 255, 200});
    Set(dest, 2, 0, Px{50, 60, 70, 0});
    Set(dest, 3, 0, Px{50, 60, 70, 0});
    TKvBitmap source(4, 1, pf32bit);
    Set(source, 0, 0, Px{255, 255, 255, 0});
    Set(source, 1, 0, Px{200, 100, 255, 33});
    Set(source, 2, 0, Of(clKeyColor));
    Set(source, 3, 0, Px{255, 0, 255, 1});
    // At opacity 127 each colour byte becomes Mix(source, dest, 127).
    DrawKeyed(dest, 0, 0, clKeyColor, source, 127);
    // White over white keeps 255 by Mix's white rule instead of dropping to 254.
    EXPECT_EQ(Get(dest, 0, 0), (Px{255, 255, 255, 0}));
    // Blue is (127 * 200 + 128 * 0) >> 8 = 99 and green is (127 * 100 + 128 * 100) >> 8 = 99; red,
    // 255 on both sides, stays 255. The fourth byte keeps the destination's 200, not the source's
    // 33.
    EXPECT_EQ(Get(dest, 1, 0), (Px{(127 * 200) >> 8, (127 * 100 + 128 * 100) >> 8, 255, 200}));
    EXPECT_EQ(Get(dest, 2, 0), (Px{50, 60, 70, 0}));
    // The key colour with a fourth byte of 1 is not the key, so it is blended like any colour and
    // its fourth byte is ignored.
    EXPECT_EQ(Get(dest, 3, 0), MixPx(Px{255, 0, 255}, Px{50, 60, 70, 0}, 127));
}

TEST(KvDrawKeyed, TwentyFourBitKeyIsTheThreeColourBytes)
{
    // A 24-bit picture has no fourth byte, so matching the key compares only the three colour
    // bytes.
    TKvBitmap dest = Picture(2, 1, pf24bit, clGreen);
    TKvBitmap source(2, 1, pf24bit);
    source.Fill(RGBColor(1, 2, 3));
    source.FillSolid(TRect(1, 0, 2, 1), clLime); // the key here
    DrawKeyed(dest, 0, 0, clLime, source, 255);
    EXPECT_EQ(Get(dest, 0, 0), Of(RGBColor(1, 2, 3)));
    EXPECT_EQ(Get(dest, 1, 0), Of(clGreen));
}

TEST(KvDrawKeyed, ClipsAtEveryEdge)
{
    struct Case {
        int X, Y;
    };
    // Placements overhang each side and the corners, and some miss the page entirely. At (-5, 0)
    // the 3-wide source ends before x 0; at (4, 0) and (0, 3) it starts just past the right and
    // bottom edges; (100, 100) is far outside.
    const Case cases[] = {{-2, -1}, {3, 2}, {-5, 0}, {0, -4}, {4, 0}, {0, 3}, {-1, 1}, {100, 100}};
    for (const Case& c : cases) {
        TKvBitmap dest(4, 3, pf24bit);
        TKvBitmap source(3, 4, pf24bit);
        // Each source pixel encodes its own coordinates (B = x + 1, G = y + 1), so a misplaced
        // copy shows up. Red 9 keeps every pixel away from the key.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                Set(source, x, y, Px{x + 1, y + 1, 9});
        DrawKeyed(dest, c.X, c.Y, clKeyColor, source, 255);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Maps the page pixel back into the source; pixels outside the 3 x 4 source must
                // keep the zeros of the new page.
                const int sx = x - c.X, sy = y - c.Y;
                const bool covered = sx >= 0 && sx < 3 && sy >= 0 && sy < 4;
                EXPECT_EQ(Get(dest, x, y), covered ? (Px{sx + 1, sy + 1, 9}) : Px{})
                    << "at " << c.X << "," << c.Y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(KvDrawKeyed, DrawingAPictureOntoItselfReadsTheOriginal)
{
    TKvBitmap b(3, 1, pf24bit);
    Set(b, 0, 0, Px{1, 1, 1});
    Set(b, 1, 0, Px{2, 2, 2});
    Set(b, 2, 0, Px{3, 3, 3});
    // The source is the destination itself, shifted one pixel right. A copy that wrote left to
    // right in place would read the overwritten pixel 1 and put (1, 1, 1) in pixel 2 as well; the
    // expected (2, 2, 2) shows the original pixels are read.
    DrawKeyed(b, 1, 0, clKeyColor, b, 255);
    EXPECT_EQ(Get(b, 1, 0), (Px{1, 1, 1}));
    EXPECT_EQ(Get(b, 2, 0), (Px{2, 2, 2}));
}

// --- AlphaDraw ---------------------------------------------------------------------------------

TEST(KvAlphaDraw, FullOpacityCopiesOpaquePixelsAndBlendsPartialCoverage)
{
    TKvBitmap dest(4, 1, pf32bit);
    for (int x = 0; x < 4; ++x)
        Set(dest, x, 0, Px{100, 100, 255, 50});
    TKvBitmap source(4, 1, pf32bit);
    Set(source, 0, 0, Px{10, 20, 30, 0});
    Set(source, 1, 0, Px{10, 20, 30, 255});
    Set(source, 2, 0, Px{200, 0, 255, 64});
    Set(source, 3, 0, Of(clKeyColor));
    // AlphaDraw reads the source's fourth byte as coverage; coverage 0 and 255 both copy the
    // pixel. Coverage 64 blends: blue is (64 * 200 + 191 * 100) >> 8 = 124, green is 19100 >> 8 =
    // 74, and red, 255 on both sides, stays 255. Each drawn pixel gets a fourth byte of 0, while
    // the key pixel leaves the destination untouched, its 50 included.
    dest.AlphaDraw(0, 0, clKeyColor, source, 255);
    EXPECT_EQ(Get(dest, 0, 0), (Px{10, 20, 30, 0}));
    EXPECT_EQ(Get(dest, 1, 0), (Px{10, 20, 30, 0}));
    EXPECT_EQ(Get(dest, 2, 0), (Px{(64 * 200 + 191 * 100) >> 8, (191 * 100) >> 8, 255, 0}));
    EXPECT_EQ(Get(dest, 3, 0), (Px{100, 100, 255, 50}));
}

TEST(KvAlphaDraw, PartialOpacityScalesByCoverageAndKeepsTheDestinationFourthByte)
{
    TKvBitmap dest(3, 1, pf32bit);
    for (int x = 0; x < 3; ++x)
        Set(dest, x, 0, Px{100, 100, 100, 50});
    TKvBitmap source(3, 1, pf32bit);
    Set(source, 0, 0, Px{200, 200, 200, 0});
    Set(source, 1, 0, Px{200, 200, 200, 128});
    Set(source, 2, 0, Px{200, 200, 200, 255});
    // At partial opacity the coverage scales the opacity: coverage 128 gives (100 * 128) >> 8 =
    // 50, while coverage 0 and 255 count as full and blend with weight 100. The destination's
    // fourth byte 50 is kept in each case.
    dest.AlphaDraw(0, 0, clKeyColor, source, 100);
    const int scaled = (100 * 128) >> 8;
    EXPECT_EQ(Get(dest, 0, 0), MixPx(Px{200, 200, 200}, Px{100, 100, 100, 50}, 100));
    EXPECT_EQ(Get(dest, 1, 0), MixPx(Px{200, 200, 200}, Px{100, 100, 100, 50}, scaled));
    EXPECT_EQ(Get(dest, 2, 0), MixPx(Px{200, 200, 200}, Px{100, 100, 100, 50}, 100));

    TKvBitmap before = dest;
    // Opacity 0 must leave every pixel as it was, whatever the coverage.
    dest.AlphaDraw(0, 0, clKeyColor, source, 0);
    EXPECT_TRUE(SamePixels(dest, before));
}

// The row kernels against the plain per-pixel versions, over random pictures, placements and
// opacities, in both layouts.
TEST(KvComposition, FastKernelsMatchThePlainReference)
{
    // A fixed seed makes any mismatch reproducible.
    std::mt19937 rng(1234);
    // The opacities cover both ends, the values next to them, and both sides of one half.
    const int opacities[] = {0, 1, 64, 127, 128, 254, 255};
    // These places keep the 37 x 8 source inside the 53 x 13 page, push it past each edge, or, at
    // (-20, 0), leave only its right part on the page.
    const TPoint places[] = {{0, 0}, {-3, 2}, {5, -4}, {11, 7}, {-20, 0}};
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        for (int opacity : opacities) {
            for (const TPoint& at : places) {
                const TKvBitmap dest = RandomPicture(53, 13, format, rng);
                const TKvBitmap source = RandomPicture(37, 8, format, rng);
                // AlphaDraw is always given a 32-bit source, since it reads coverage from the
                // fourth byte; the page layout follows the loop.
                const TKvBitmap source32 = RandomPicture(37, 8, pf32bit, rng);

                // Both paths start from the same page, so any difference comes from the kernels.
                TKvBitmap fast = dest, plain = dest;
                DrawKeyed(fast, at.X, at.Y, clKeyColor, source, opacity);
                kvkernels::DrawKeyedReference(plain, at.X, at.Y, clKeyColor, source, opacity);
                EXPECT_TRUE(SamePixels(fast, plain)) << "DrawKeyed " << format << " " << opacity;

                fast = dest;
                plain = dest;
                fast.AlphaDraw(at.X, at.Y, clKeyColor, source32, opacity);
                kvkernels::AlphaDrawReference(plain, at.X, at.Y, clKeyColor, source32, opacity);
                EXPECT_TRUE(SamePixels(fast, plain)) << "AlphaDraw " << format << " " << opacity;
            }
        }
    }
}

// Item pictures are mostly long opaque runs: the group-copying kernel must give the same page as
// the reference wherever keyed and partly covering pixels interrupt a run, at every offset.
TEST(KvComposition, OpaqueRunsMatchThePlainReference)
{
    std::mt19937 rng(99);
    TKvBitmap source(70, 9, pf32bit);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            std::uint8_t* p = source.ScanLine(y) + 4 * x;
            const int i = y * source.Width() + x;
            p[0] = std::uint8_t(rng());
            p[1] = std::uint8_t(rng());
            p[2] = std::uint8_t(rng());
            // Every third pixel by index is marked 255 and the rest 0, and both are copied whole
            // at full opacity. The runs are therefore broken only by the partly covering and key
            // pixels set below. Because the index runs on across rows, these breaks fall at
            // different columns in each row.
            p[3] = i % 3 == 0 ? 255 : 0;
            if (i % 23 == 5)
                p[3] = std::uint8_t(1 + rng() % 254); // partly covering
            if (i % 31 == 7) {
                const TColor k = clKeyColor; // the key itself
                // TColor keeps blue in bits 16 to 23, so these shifts write the key's blue, green
                // and red into bytes 0, 1 and 2.
                p[0] = std::uint8_t(k >> 16);
                p[1] = std::uint8_t(k >> 8);
                p[2] = std::uint8_t(k);
                p[3] = 0;
            }
        }
    const TKvBitmap dest = RandomPicture(90, 14, pf24bit, rng);
    // The offsets -9, 8 and 25 put the 70-wide source over the left edge, fully inside the 90-wide
    // page, and over the right edge (25 + 70 = 95).
    for (int x = -9; x <= 25; x += 17) {
        TKvBitmap plain = dest;
        // The reference is computed once per offset and compared with both kernel paths.
        kvkernels::AlphaDrawReference(plain, x, 2, clKeyColor, source, 255);
        for (bool wide : {true, false}) {
            // WideKernels is a global switch between the wide and baseline paths. It is set back
            // to true right after the draw so the choice does not carry into later tests.
            WideKernels = wide;
            TKvBitmap fast = dest;
            fast.AlphaDraw(x, 2, clKeyColor, source, 255);
            WideKernels = true;
            EXPECT_TRUE(SamePixels(fast, plain)) << "at " << x << (wide ? " wide" : " baseline");
        }
    }
}

// --- Fills -------------------------------------------------------------------------------------

TEST(KvFillBlend, BlendsTowardTheColourButNeverTouchesWhiteOrTheFourthByte)
{
    TKvBitmap b(3, 2, pf32bit);
    Set(b, 0, 0, Px{255, 255, 255, 0});
    Set(b, 1, 0, Px{255, 10, 200, 99});
    Set(b, 2, 0, Px{0, 0, 0, 0});
    Set(b, 0, 1, Px{50, 50, 50, 3});
    // The rectangle clips to the 3 pixels of row 0, and row 1 lies below it. Opacity 100 toward
    // black scales a byte by 155 / 256, so 10 becomes 6 and 200 becomes 121. The expected values
    // keep bytes already at 255, and the fourth byte 99, unchanged.
    b.FillBlendRect(TRect(-5, 0, 10, 1), 100, clBlack);
    EXPECT_EQ(Get(b, 0, 0), (Px{255, 255, 255, 0}));
    EXPECT_EQ(Get(b, 1, 0), (Px{255, (155 * 10) >> 8, (155 * 200) >> 8, 99}));
    EXPECT_EQ(Get(b, 2, 0), (Px{0, 0, 0, 0}));
    EXPECT_EQ(Get(b, 0, 1), (Px{50, 50, 50, 3})); // outside the rectangle

    b.FillBlend(200, RGBColor(255, 128, 0));
    // At opacity 200 the colour takes weight 200 and the pixel 55: blue is (55 * 50) >> 8 = 10,
    // green is (25600 + 2750) >> 8 = 110, and red is (51000 + 2750) >> 8 = 209. The fourth byte 3
    // stays.
    EXPECT_EQ(Get(b, 0, 1), (Px{(55 * 50) >> 8, (200 * 128 + 55 * 50) >> 8, (200 * 255 + 55 * 50) >> 8, 3}));
    const TKvBitmap before = b;
    b.FillBlend(0, clRed);
    EXPECT_TRUE(SamePixels(b, before));
}

TEST(KvGradientFill, EachLineWeighsTheColoursByItsRoundedStep)
{
    const TColor from = RGBColor(255, 10, 200), to = RGBColor(255, 250, 0);
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        for (bool vertical : {false, true}) {
            // With n = 2 there are only the two end lines, 256 gives a step of exactly 1, and 300
            // gives a step below 1, where neighbouring lines share a weight.
            for (int n : {2, 3, 7, 256, 300}) {
                TKvBitmap b(vertical ? 3 : n, vertical ? n : 3, format);
                // The key fill makes any line the gradient skipped fail the comparison.
                b.Fill(clKeyColor);
                b.GradientFill(from, to, vertical);
                const float step = 255.0f / float(n - 1);
                for (int i = 0; i < n; ++i) {
                    const int w = int(std::nearbyint(double(i) * step));
                    const Px expected{Mix(0, 200, w), Mix(250, 10, w), Mix(255, 255, w), 0};
                    for (int j = 0; j < 3; ++j) {
                        const Px got = vertical ? Get(b, j, i) : Get(b, i, j);
                        ASSERT_EQ(got, expected) << n << (vertical ? " vertical " : " horizontal ") << i << " "
                                                 << ToString(got);
                    }
                }
            }
        }
    }
}

TEST(KvGradientFill, EqualColoursFillSolidAndASingleLineTakesTheMiddleColour)
{
    TKvBitmap b = Picture(4, 1, pf32bit, clKeyColor);
    // Equal colours are written as they are, because blending a colour with itself through Mix
    // would give (255 * s) >> 8 for any s below 255 and lose a level.
    b.GradientFill(clSilver, clSilver, true);
    EXPECT_EQ(Get(b, 0, 0), Of(clSilver));
    EXPECT_EQ(Get(b, 3, 0), Of(clSilver));
    // A gradient across one line is painted in its middle colour (weight 128), never left as
    // the picture was: a one-pixel frame strip would otherwise stay black.
    const TColor from = RGBColor(100, 0, 255), to = RGBColor(255, 200, 255);
    // Weight 128 goes to to: red is (128 * 255 + 127 * 100) >> 8 = 177, green is (128 * 200) >> 8
    // = 100, and blue, 255 on both sides, stays 255.
    const Px middle = Of(RGBColor((128 * 255 + 127 * 100) >> 8, (128 * 200) >> 8, 255));
    b.GradientFill(from, to, true); // one row, vertical
    EXPECT_EQ(Get(b, 0, 0), middle);
    EXPECT_EQ(Get(b, 3, 0), middle);
    TKvBitmap column = Picture(1, 4, pf24bit, clKeyColor);
    column.GradientFill(from, to, false); // one column, horizontal
    EXPECT_EQ(Get(column, 0, 0), middle);
    EXPECT_EQ(Get(column, 0, 3), middle);
    TKvBitmap dot = Picture(1, 1, pf24bit, clKeyColor);
    dot.GradientFill(clBlack, clWhite, false);
    // One pixel from black to white gives (128 * 255) >> 8 = 127.
    EXPECT_EQ(Get(dot, 0, 0), Of(RGBColor(127, 127, 127)));

    // The first line is (255 * from) >> 8, the last (255 * to) >> 8.
    column.GradientFill(from, to, true);
    // Four lines step by 85, so the last line has full weight: green is (255 * 200) >> 8 = 199,
    // and blue, 255 on both sides, stays 255.
    EXPECT_EQ(Get(column, 0, 0), Of(RGBColor(99, 0, 255)));
    EXPECT_EQ(Get(column, 0, 3), Of(RGBColor(254, 199, 255)));
}

// --- Relief ------------------------------------------------------------------------------------

TEST(KvRelief, MaskKeepsRedAboveTheLevelAsGrey)
{
    TKvBitmap b(4, 1, pf32bit);
    Set(b, 0, 0, Px{255, 255, 205, 11});
    Set(b, 1, 0, Px{0, 0, 255, 12});
    Set(b, 2, 0, Px{0, 0, 206, 13});
    Set(b, 3, 0, Px{255, 255, 0, 14});
    // ReliefLevel(0) is 205, and only red counts. A red of 255 becomes grey 255 - 205 = 50 and a
    // red of 206 becomes 1, while 205 and 0, which are not above the level, give 0. Blue and green
    // are ignored, and the fourth byte is kept.
    b.MakeReliefMask(ReliefLevel(0));
    EXPECT_EQ(Get(b, 0, 0), (Px{0, 0, 0, 11}));
    EXPECT_EQ(Get(b, 1, 0), (Px{50, 50, 50, 12}));
    EXPECT_EQ(Get(b, 2, 0), (Px{1, 1, 1, 13}));
    EXPECT_EQ(Get(b, 3, 0), (Px{0, 0, 0, 14}));
}

TEST(KvRelief, LevelOfContrast)
{
    // The level is 205 minus the contrast, kept within 0..255: contrast 255 would give -50 and
    // becomes 0, and contrast -50 gives 255.
    const std::pair<int, int> cases[] = {{0, 205}, {100, 105}, {205, 0}, {255, 0}, {-50, 255}};
    for (auto [contrast, level] : cases)
        EXPECT_EQ(ReliefLevel(contrast), level) << contrast;
}

TEST(KvRelief, AddAndSubtractSaturateWhereTheSourceLies)
{
    TKvBitmap dest(3, 2, pf32bit);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            Set(dest, x, y, Px{100, 200, 10, 42});
    TKvBitmap source(2, 2, pf24bit); // converted to the destination's layout first
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            Set(source, x, y, Px{60, 60, 60});
    TKvBitmap added = dest, subtracted = dest;
    // The 2 x 2 source at (2, -1) overlaps the 3 x 2 page only at pixel (2, 0). There green 200 +
    // 60 saturates at 255 and the fourth byte becomes 0; pixels outside the overlap keep
    // everything, their 42 included.
    added.AddPicture(2, -1, source);
    // At (-1, 1) the overlap is only pixel (0, 1), where red 10 - 60 saturates at 0.
    subtracted.SubtractPicture(-1, 1, source);
    EXPECT_EQ(Get(added, 2, 0), (Px{160, 255, 70, 0}));
    EXPECT_EQ(Get(added, 1, 0), (Px{100, 200, 10, 42}));
    EXPECT_EQ(Get(added, 2, 1), (Px{100, 200, 10, 42}));
    EXPECT_EQ(Get(subtracted, 0, 1), (Px{40, 140, 0, 0}));
    EXPECT_EQ(Get(subtracted, 1, 1), (Px{100, 200, 10, 42}));
    EXPECT_EQ(Get(subtracted, 0, 0), (Px{100, 200, 10, 42}));
}

TEST(KvRelief, LoweredDarkensTheTopLeftAndLightsTheOffsetSide)
{
    for (bool lowered : {true, false}) {
        TKvBitmap dest = Picture(4, 4, pf24bit, clGray);
        TKvBitmap mask(2, 2, pf24bit);
        mask.Fill(RGBColor(50, 50, 50));
        // The 2 x 2 mask lands at (0, 0) and again one pixel further at (1, 1). When lowered, the
        // first placement darkens and the shifted one lightens; when raised, the roles swap. Dark
        // and light are the grey with the mask's 50 taken away or added.
        ApplyRelief(dest, mask, 1, lowered);
        const Px dark = Of(RGBColor(78, 78, 78)), light = Of(RGBColor(178, 178, 178)), grey = Of(clGray);
        // The overlap at (1, 1) is subtracted and added back.
        EXPECT_EQ(Get(dest, 1, 1), grey);
        EXPECT_EQ(Get(dest, 0, 0), lowered ? dark : light);
        EXPECT_EQ(Get(dest, 2, 2), lowered ? light : dark);
        // (3, 3) lies outside both placements.
        EXPECT_EQ(Get(dest, 3, 3), grey);
    }
}

// --- Coverage ----------------------------------------------------------------------------------

// A drawing of 4 x 1 units: a black unit, a half-covered unit, then white.
TKvDrawing HalfStep()
{
    TKvDrawing d;
    d.Width = 4;
    d.Height = 1;
    // Black covers units 0 to 1.5, so at 4 x 1 pixel 0 is fully dark, pixel 1 is half covered, and
    // pixels 2 and 3 stay white.
    d.Draw = [](QPainter& p) { p.fillRect(QRectF(0, 0, 1.5, 1), Qt::black); };
    return d;
}

// The grey the platform renders for the half-covered pixel of HalfStep at 4 x 1.
int HalfStepGrey()
{
    // The half-covered grey depends on the platform's antialiasing, so it is measured by painting
    // on white rather than fixed in the test.
    QImage img(4, 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    HalfStep().Draw(p);
    p.end();
    // Any channel would do for black on white, so blue is read.
    return qBlue(img.pixel(1, 0));
}

TEST(KvDrawCoverage, ComposesDarknessAsCoverageOfTheColour)
{
    const int grey = HalfStepGrey();
    // A grey of 0 or 255 would make pixel 1 fully dark or untouched, and the partial-coverage
    // checks would then prove nothing.
    ASSERT_GT(grey, 0);
    ASSERT_LT(grey, 255);
    // Coverage is darkness; a grey of 128, for example, would give k = 127.
    const int k = 255 - grey;
    const TColor color = RGBColor(10, 20, 200);
    const Px c = Of(color);

    // Over the transparent key background: the colour with A = coverage; white leaves it alone.
    TKvBitmap dest = Picture(6, 1, pf32bit, clKeyColor);
    // The 4-unit drawing is mapped onto pixels 1 to 4, so unit 0 lands on pixel 1 and the
    // half-covered unit on pixel 2.
    DrawCoverage(dest, TRect(1, 0, 5, 1), color, HalfStep());
    EXPECT_EQ(Get(dest, 0, 0), Of(clKeyColor));
    EXPECT_EQ(Get(dest, 1, 0), c);
    EXPECT_EQ(Get(dest, 2, 0), (Px{c.B, c.G, c.R, k}));
    EXPECT_EQ(Get(dest, 3, 0), Of(clKeyColor));
    // The scratch picture used for rendering is left with width 0 once the call returns.
    EXPECT_EQ(ScratchPicture32().Width(), 0);

    // Over opaque pixels (A 0 read as 255): weight k and A 255.
    dest = Picture(4, 1, pf32bit, clWhite);
    DrawCoverage(dest, TRect(0, 0, 4, 1), color, HalfStep());
    const Px white = Of(clWhite);
    // Over opaque white the colour takes weight k, and the pixel becomes opaque with fourth byte
    // 255.
    EXPECT_EQ(Get(dest, 1, 0), (Px{Mix(c.B, 255, k), Mix(c.G, 255, k), Mix(c.R, 255, k), 255}));
    EXPECT_EQ(Get(dest, 2, 0), white);
}

TEST(KvDrawCoverage, PartlyCoveredDestinationKeepsTheLargerCoverage)
{
    const int k = 255 - HalfStepGrey();
    const TColor color = clBlack;
    const Px base{100, 100, 100};
    struct Case {
        int D;
        int Weight;
        int A;
    };
    // Equal coverage blends half and half at weight 127. A destination more covered than k keeps
    // its D, and the colour's weight becomes k * 127 / D rounded. A less covered one takes k, and
    // the colour gets 255 minus D * 127 / k. If k were 128, D = 188 would give weight 86 with A
    // 188, and D = 68 would give 255 - 67 = 188 with A 128.
    const Case cases[] = {
        {k, 127, k},
        {std::min(k + 60, 254), int(std::nearbyint(k * 127.0 / std::min(k + 60, 254))), std::min(k + 60, 254)},
        {std::max(k - 60, 1), 255 - int(std::nearbyint(std::max(k - 60, 1) * 127.0 / k)), k},
    };
    for (const Case& cs : cases) {
        TKvBitmap dest(4, 1, pf32bit);
        Set(dest, 1, 0, Px{base.B, base.G, base.R, cs.D});
        DrawCoverage(dest, TRect(0, 0, 4, 1), color, HalfStep());
        // The colour is black, so each channel is Mix(0, 100, weight).
        const int v = Mix(0, 100, cs.Weight);
        EXPECT_EQ(Get(dest, 1, 0), (Px{v, v, v, cs.A})) << "D " << cs.D << " k " << k;
    }
}

TEST(KvDrawCoverage, PixelsThatRoundToNoCoverageAreLeftAlone)
{
    // A pixel of the drawing that is almost white (its darkness rounds to a coverage of 0) is
    // paper like white: over the key background it would otherwise become the colour with a
    // coverage byte of 0, which means opaque, a dot of full colour.
    TKvDrawing nearlyWhite;
    nearlyWhite.Width = 2;
    nearlyWhite.Height = 1;
    nearlyWhite.Draw = [](QPainter& p) { p.fillRect(QRectF(0, 0, 1, 1), QColor(255, 254, 255)); };
    // The no-op must hold over the key background, over white and over an ordinary colour.
    for (TColor ground : {clKeyColor, clWhite, RGBColor(90, 80, 70)}) {
        TKvBitmap dest = Picture(2, 1, pf32bit, ground);
        const TKvBitmap before = dest;
        DrawCoverage(dest, dest.BoundsRect(), clRed, nearlyWhite);
        EXPECT_TRUE(SamePixels(dest, before)) << ToString(Get(dest, 0, 0));
    }
}

TEST(KvDrawCoverage, ClipsToTheDestinationAndIgnoresEmptyInput)
{
    TKvBitmap dest = Picture(2, 1, pf32bit, clKeyColor);
    DrawCoverage(dest, TRect(-1, 0, 3, 1), clRed, HalfStep()); // unit 1 lands on pixel 0
    EXPECT_EQ(Get(dest, 0, 0).R, 255);
    EXPECT_GT(Get(dest, 0, 0).A, 0);
    // Unit 2 is white and leaves the key in pixel 1, while unit 0 falls outside at -1.
    EXPECT_EQ(Get(dest, 1, 0), Of(clKeyColor));

    const TKvBitmap before = dest;
    // A zero-width rectangle and a default drawing must both leave the page as it was.
    DrawCoverage(dest, TRect(0, 0, 0, 1), clRed, HalfStep());
    DrawCoverage(dest, TRect(0, 0, 2, 1), clRed, TKvDrawing{});
    EXPECT_TRUE(SamePixels(dest, before));
    // No scratch picture is left behind after these calls either.
    EXPECT_EQ(ScratchPicture32().Width(), 0);
}

} // namespace
