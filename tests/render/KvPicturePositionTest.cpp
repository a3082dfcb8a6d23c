// Pictures in boxes: the seven positions, the assign operations, the fits, the stretch with
// halving and the proof placeholder, checked on small generated pictures pixel by pixel.
#include "render/KvGraphics.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

constexpr TColor Back = 0x00336699; // the box's back colour (brush)
constexpr TColor Outside = clSilver; // canvas colour outside the box

// Every pixel tells where it came from: red = 10 * x, green = 10 * y.
QImage CoordImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(10 * x, 10 * y, 77));
    return image;
}

QImage Solid(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Left half fully transparent, right half opaque green.
QImage HalfTransparent(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? qRgba(0, 0, 0, 0) : qRgba(0, 255, 0, 255));
    return image;
}

// Alpha rising from 0 at the left to 255 at the right: every partial value occurs.
QImage SoftEdged(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(200, 0, 0, x * 255 / (w - 1)));
    return image;
}

TKvBitmap Canvas(int w, int h, TKvPixelFormat format = pf32bit)
{
    TKvBitmap b(w, h, format);
    b.Fill(Outside);
    b.Brush.Color = Back;
    return b;
}

// The pixel as a colour value $00BBGGRR, and its coverage byte.
TColor ColorAt(const TKvBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    return RGBColor(p[2], p[1], p[0]);
}

int CoverageAt(const TKvBitmap& b, int x, int y)
{
    return b.BytesPerPixel() == 4 ? b.ScanLine(y)[x * 4 + 3] : 0;
}

bool Near(TColor a, TColor b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Checks every pixel of the canvas: inside Box by the given rule, outside it untouched.
template <typename Rule>
void ExpectPixels(const TKvBitmap& b, const TRect& box, Rule rule)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor expected = PtInRect(box, TPoint{x, y}) ? rule(x, y) : Outside;
            ASSERT_EQ(ColorAt(b, x, y), expected) << "at " << x << "," << y;
            ASSERT_EQ(CoverageAt(b, x, y), 0) << "at " << x << "," << y;
        }
}

// The positions drawn with the graphic's own size or the box's (the tiled-scaled one takes a
// tile size as well).
using Position = void (*)(TKvBitmap&, const TRect&, const QImage&);
const Position AllPositions[] = {DrawPictureBestFit,  DrawPictureCenter,    DrawPictureStretch,
                                 DrawPictureFitWidth, DrawPictureFitHeight, DrawPictureTiled};

class PicturePositions : public ::testing::Test {
protected:
    void TearDown() override { StrongReductionSafe = Saved; }
    bool Saved = StrongReductionSafe;
};

} // namespace

TEST(PicturePositionFit, FitSizeNeverEnlarges)
{
    struct Case {
        int W, H, BoxW, BoxH, OutW, OutH;
    };
    const Case cases[] = {
        {40, 20, 100, 100, 40, 20},   // fits already
        {100, 100, 100, 100, 100, 100},
        {200, 100, 100, 100, 100, 50}, // width-limited
        {100, 200, 100, 100, 50, 100}, // height-limited
        {300, 100, 100, 50, 100, 33},
        {5, 3, 2, 10, 2, 1},           // 2 * 3 / 5 = 1.2
        {4, 10, 2, 100, 2, 5},
        {3, 5, 2, 100, 2, 3},          // 10 / 3 = 3.33
        {5, 1, 2, 100, 2, 0},          // 0.4 rounds to 0
        {10, 5, 4, 100, 4, 2},
        {10, 25, 100, 10, 4, 10},      // height first too tall: 4
        {10, 5, 3, 100, 3, 2},         // 1.5 rounds to even: 2
        {10, 3, 5, 100, 5, 2},         // 1.5 -> 2
        {10, 5, 5, 100, 5, 2},         // 2.5 -> 2 (ties to even)
        {0, 50, 10, 10, 0, 50},        // degenerate sizes pass through
        {50, -1, 10, 10, 50, -1},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        FitSize(c.W, c.H, c.BoxW, c.BoxH, w, h);
        EXPECT_EQ(w, c.OutW) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
        EXPECT_EQ(h, c.OutH) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
    }
}

TEST(PicturePositionFit, BestFitSizeEnlargesSmallPicturesFirst)
{
    struct Case {
        int W, H, BoxW, BoxH, OutW, OutH;
    };
    const Case cases[] = {
        {40, 20, 100, 100, 100, 50},  // enlarged to the box width
        {20, 40, 100, 100, 50, 100},  // enlarged, then fitted to the height
        {4, 4, 40, 20, 20, 20},
        {100, 20, 100, 100, 100, 20}, // not smaller in width: unchanged
        {40, 100, 100, 100, 40, 100}, // not smaller in height: unchanged
        {200, 100, 100, 100, 100, 50},
        {30, 10, 100, 50, 100, 33},
        {8, 5, 20, 100, 20, 12},      // 12.5 -> 12
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        BestFitSize(c.W, c.H, c.BoxW, c.BoxH, w, h);
        EXPECT_EQ(w, c.OutW) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
        EXPECT_EQ(h, c.OutH) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
    }
}

TEST_F(PicturePositions, StretchIsSafeAboveOneFifth)
{
    const QImage g = Solid(1000, 500, qRgb(0, 0, 0));
    StrongReductionSafe = true;
    EXPECT_TRUE(StretchIsSafe(1, 1, g));
    StrongReductionSafe = false;
    EXPECT_FALSE(StretchIsSafe(200, 400, g)); // 0.2 is not above 0.2
    EXPECT_FALSE(StretchIsSafe(400, 100, g));
    EXPECT_TRUE(StretchIsSafe(201, 101, g));
    EXPECT_TRUE(StretchIsSafe(5000, 5000, g));
    EXPECT_TRUE(StretchIsSafe(1, 1, QImage()));
}

TEST_F(PicturePositions, AbsentGraphicOnlyFillsTheBox)
{
    const TRect box(3, 2, 13, 9);
    for (const Position position : AllPositions) {
        TKvBitmap b = Canvas(16, 12);
        position(b, box, QImage());
        ExpectPixels(b, box, [](int, int) { return Back; });
    }
    TKvBitmap b = Canvas(16, 12);
    DrawPictureTiledScaled(b, box, CoordImage(3, 3), 0, 4); // no tile size: nothing to tile
    ExpectPixels(b, box, [](int, int) { return Back; });
}

TEST_F(PicturePositions, CenterKeepsOwnSizeAndClipsToTheBox)
{
    for (const TKvPixelFormat format : {pf24bit, pf32bit}) {
        // Smaller than the box: centred with truncating division.
        TKvBitmap b = Canvas(40, 30, format);
        const TRect box(5, 5, 25, 15);
        DrawPictureCenter(b, box, CoordImage(7, 3));
        const int x0 = 5 + (20 - 7) / 2, y0 = 5 + (10 - 3) / 2; // 11, 8
        ExpectPixels(b, box, [&](int x, int y) {
            const bool in = x >= x0 && x < x0 + 7 && y >= y0 && y < y0 + 3;
            return in ? RGBColor(10 * (x - x0), 10 * (y - y0), 77) : Back;
        });

        // Larger than the box: the offset (20 - 25) / 2 truncates toward zero, to -2.
        TKvBitmap c = Canvas(40, 30, format);
        DrawPictureCenter(c, box, CoordImage(25, 13));
        ExpectPixels(c, box, [&](int x, int y) { return RGBColor(10 * (x - 3), 10 * (y - 4), 77); });
    }
}

TEST_F(PicturePositions, TransparentPartsShowTheBackColour)
{
    const TRect box(2, 2, 22, 12);
    {
        TKvBitmap b = Canvas(24, 14);
        DrawPictureCenter(b, box, HalfTransparent(8, 4));
        EXPECT_EQ(ColorAt(b, 8, 6), Back); // transparent half
        EXPECT_EQ(ColorAt(b, 13, 6), clLime);
        EXPECT_EQ(CoverageAt(b, 8, 6), 0);
    }
    for (const Position position : {Position(DrawPictureBestFit), Position(DrawPictureStretch),
                                    Position(DrawPictureFitWidth), Position(DrawPictureFitHeight),
                                    Position(DrawPictureTiled)}) {
        TKvBitmap b = Canvas(24, 14);
        position(b, box, HalfTransparent(20, 10));
        EXPECT_EQ(ColorAt(b, 3, 7), Back);
        EXPECT_EQ(ColorAt(b, 20, 7), clLime);
    }
    // Also when a strong reduction goes through the halving path.
    StrongReductionSafe = false;
    TKvBitmap b = Canvas(24, 14);
    DrawPictureStretch(b, box, HalfTransparent(400, 200));
    EXPECT_EQ(ColorAt(b, 3, 7), Back);
    EXPECT_EQ(ColorAt(b, 20, 7), clLime);
}

TEST_F(PicturePositions, PartialTransparencyNeverReachesTheCoverageByte)
{
    // Item pictures are 32-bit and their fourth byte is coverage: drawing a soft-edged picture
    // must leave it 0 (opaque), or composition would treat the picture as partly transparent.
    const TRect box(1, 1, 31, 21);
    for (const Position position : AllPositions) {
        for (const QImage& g : {SoftEdged(13, 7), SoftEdged(300, 100)}) {
            TKvBitmap b = Canvas(32, 22);
            position(b, box, g);
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 32; ++x)
                    ASSERT_EQ(CoverageAt(b, x, y), 0) << x << "," << y;
            // Half-covered pixels lie between the back colour and the picture's red.
            EXPECT_NE(ColorAt(b, 16, 11), Back);
        }
    }
    TKvBitmap b;
    b.SetUse32Bit(true);
    b.Brush.Color = Back;
    b.AssignTiledScaled(SoftEdged(13, 7), 40, 5, 9, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(CoverageAt(b, x, y), 0) << x << "," << y;
}

TEST_F(PicturePositions, BestFitEnlargesAndCentres)
{
    TKvBitmap b = Canvas(60, 40);
    const TRect box(10, 10, 50, 30); // 40 x 20
    DrawPictureBestFit(b, box, Solid(4, 4, qRgb(255, 0, 0)));
    // 4 x 4 -> 40 x 40 -> fitted to 20 x 20 at x = 10 + 10.
    ExpectPixels(b, box, [](int x, int) { return x >= 20 && x < 40 ? clRed : Back; });

    TKvBitmap c = Canvas(60, 40);
    DrawPictureBestFit(c, box, Solid(300, 50, qRgb(0, 0, 255)));
    // 300 x 50 reduced to 40 x 7, top = 10 + (20 - 7) / 2 = 16.
    ExpectPixels(c, box, [](int, int y) { return y >= 16 && y < 23 ? clBlue : Back; });
}

TEST_F(PicturePositions, StretchFillsTheBox)
{
    TKvBitmap b = Canvas(30, 20, pf24bit);
    const TRect box(4, 3, 24, 13);
    QImage g(2, 1, QImage::Format_RGB32);
    g.setPixel(0, 0, qRgb(255, 0, 0));
    g.setPixel(1, 0, qRgb(0, 0, 255));
    DrawPictureStretch(b, box, g);
    EXPECT_EQ(ColorAt(b, 3, 3), Outside);
    EXPECT_TRUE(Near(ColorAt(b, 4, 3), clRed, 8));
    EXPECT_TRUE(Near(ColorAt(b, 23, 12), clBlue, 8));
    EXPECT_EQ(ColorAt(b, 24, 12), Outside);
    EXPECT_EQ(ColorAt(b, 23, 13), Outside);
}

TEST_F(PicturePositions, FitWidthAndFitHeightBandTheBox)
{
    const TRect box(5, 5, 45, 45); // 40 x 40
    TKvBitmap w = Canvas(50, 50);
    DrawPictureFitWidth(w, box, Solid(10, 5, qRgb(255, 0, 0)));
    // Height round(40 * 5 / 10) = 20, top 5 + 10.
    ExpectPixels(w, box, [](int, int y) { return y >= 15 && y < 35 ? clRed : Back; });

    TKvBitmap h = Canvas(50, 50);
    DrawPictureFitHeight(h, box, Solid(3, 8, qRgb(0, 0, 255)));
    // Width round(40 * 3 / 8) = 15, left 5 + (40 - 15) / 2 = 17.
    ExpectPixels(h, box, [](int x, int) { return x >= 17 && x < 32 ? clBlue : Back; });

    // A picture taller than the box after fitting its width is cut, centred.
    TKvBitmap t = Canvas(50, 50);
    DrawPictureFitWidth(t, box, Solid(4, 8, qRgb(0, 255, 0)));
    ExpectPixels(t, box, [](int, int) { return clLime; });
}

TEST_F(PicturePositions, TilesRepeatFromTheTopLeft)
{
    for (const TKvPixelFormat format : {pf24bit, pf32bit}) {
        TKvBitmap b = Canvas(16, 12, format);
        const TRect box(1, 2, 12, 10);
        DrawPictureTiled(b, box, CoordImage(3, 2));
        ExpectPixels(b, box, [](int x, int y) { return RGBColor(10 * ((x - 1) % 3), 10 * ((y - 2) % 2), 77); });

        // Tiles taller than the box: one partial band.
        TKvBitmap c = Canvas(16, 12, format);
        DrawPictureTiled(c, box, CoordImage(4, 20));
        ExpectPixels(c, box, [](int x, int y) { return RGBColor(10 * ((x - 1) % 4), 10 * (y - 2), 77); });
    }
}

TEST_F(PicturePositions, ScaledTilesRepeatAtTheTileSize)
{
    TKvBitmap b = Canvas(30, 20);
    const TRect box(0, 0, 29, 17);
    // A white graphic with a black corner block, stretched to 5 x 4: the corner of every tile
    // is black and the rest white.
    QImage g = Solid(10, 10, qRgb(255, 255, 255));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            g.setPixel(x, y, qRgb(0, 0, 0));
    DrawPictureTiledScaled(b, box, g, 4, 5);
    for (int ty = 0; ty < 17; ty += 4)
        for (int tx = 0; tx < 29; tx += 5) {
            EXPECT_EQ(ColorAt(b, tx, ty), clBlack) << tx << "," << ty;
            if (tx + 3 < 29 && ty + 2 < 17) {
                EXPECT_EQ(ColorAt(b, tx + 3, ty + 2), clWhite) << tx << "," << ty;
            }
        }
    EXPECT_EQ(ColorAt(b, 29, 5), Outside);
    EXPECT_EQ(ColorAt(b, 5, 17), Outside);
}

TEST_F(PicturePositions, AssignOperationsSizeClearAndPlace)
{
    TKvBitmap b;
    b.Brush.Color = Back;
    b.SetUse32Bit(true);
    b.AssignStretched(QImage(), 7, 5);
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_EQ(b.BoundsRect(), TRect(0, 0, 7, 5));
    EXPECT_EQ(ColorAt(b, 6, 4), Back);

    b.SetUse32Bit(false);
    b.AssignFitted(Solid(4, 2, qRgb(255, 0, 0)), 20, 20); // never enlarged: 4 x 2 at (8, 9)
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(ColorAt(b, x, y), x >= 8 && x < 12 && y >= 9 && y < 11 ? clRed : Back) << x << "," << y;

    b.AssignFitted(Solid(40, 10, qRgb(0, 0, 255)), 20, 20); // reduced to 20 x 5 at top 7
    EXPECT_EQ(ColorAt(b, 0, 6), Back);
    EXPECT_EQ(ColorAt(b, 0, 7), clBlue);
    EXPECT_EQ(ColorAt(b, 19, 11), clBlue);
    EXPECT_EQ(ColorAt(b, 19, 12), Back);

    b.AssignScaled(CoordImage(5, 3), 0.5); // 2.5 and 1.5 both round to 2
    EXPECT_EQ(b.BoundsRect(), TRect(0, 0, 2, 2));
    b.SetUse32Bit(true);
    b.AssignScaled(QImage(), 3.0); // only the pixel format changes
    EXPECT_EQ(b.BoundsRect(), TRect(0, 0, 2, 2));
    EXPECT_EQ(b.PixelFormat(), pf32bit);

    b.AssignTiled(CoordImage(3, 2), 8, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(ColorAt(b, x, y), RGBColor(10 * (x % 3), 10 * (y % 2), 77)) << x << "," << y;
            ASSERT_EQ(CoverageAt(b, x, y), 0);
        }

    b.AssignTiledScaled(CoordImage(3, 2), 8, 2, 3, 5); // tiles at their own size: as AssignTiled
    EXPECT_EQ(ColorAt(b, 7, 4), RGBColor(10, 0, 77));
    b.AssignTiledScaled(Solid(3, 3, qRgb(0, 255, 0)), 8, -1, 3, 5); // no tile height: cleared only
    EXPECT_EQ(ColorAt(b, 0, 0), Back);
}

TEST_F(PicturePositions, SafeStretchHalvesUntilOneFifthIsPassed)
{
    StrongReductionSafe = false;
    QImage g(1000, 1000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < g.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(g.scanLine(y));
        for (int x = 0; x < g.width(); ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
    }
    const TRect rect(3, 3, 103, 103);

    TKvBitmap actual = Canvas(110, 110);
    SafeStretchDraw(actual, rect, g);
    EXPECT_EQ(ScratchPicture32().Width(), 0);

    // 1000 -> 500 (0.2 is not above 0.2) -> 250 (0.4), then stretched to 100.
    auto halvings = [&](int count) {
        TKvBitmap step;
        step.SetUse32Bit(true);
        QImage current = g;
        TKvBitmap keep;
        for (int i = 0; i < count; ++i) {
            step.AssignScaled(current, 0.5);
            keep = step;
            current = keep.Image();
        }
        TKvBitmap result = Canvas(110, 110);
        result.StretchDraw(rect, current);
        return result;
    };
    const TKvBitmap twice = halvings(2);
    auto same = [](const TKvBitmap& a, const TKvBitmap& b) {
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width()) * 4) != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(same(actual, twice));
    EXPECT_FALSE(same(actual, halvings(1)));
    EXPECT_FALSE(same(actual, halvings(3)));

    // The positions take the halving path for strong reductions.
    TKvBitmap viaPosition = Canvas(110, 110);
    DrawPictureStretch(viaPosition, rect, g);
    EXPECT_TRUE(same(viaPosition, twice));
}

TEST_F(PicturePositions, SafeStretchKeepsOnePixelSides)
{
    // Halving a one-pixel side would leave nothing to draw.
    StrongReductionSafe = false;
    TKvBitmap b = Canvas(120, 20);
    DrawPictureStretch(b, TRect(0, 0, 100, 10), Solid(1000, 1, qRgb(255, 0, 0)));
    EXPECT_EQ(ColorAt(b, 50, 5), clRed);
    EXPECT_EQ(ColorAt(b, 99, 9), clRed);
    EXPECT_EQ(ScratchPicture32().Width(), 0);
}

TEST_F(PicturePositions, SafeStretchOntoTheScratchPictureItself)
{
    StrongReductionSafe = false;
    TKvBitmap& scratch = ScratchPicture32();
    scratch.Brush.Color = Back;
    scratch.AssignStretched(Solid(600, 600, qRgb(255, 0, 0)), 50, 50);
    EXPECT_EQ(scratch.BoundsRect(), TRect(0, 0, 50, 50));
    EXPECT_EQ(ColorAt(scratch, 25, 25), clRed);
    scratch.SetWidth(0);
}

TEST_F(PicturePositions, EmptyPicturePlaceholder)
{
    TKvBitmap b = Canvas(120, 70);
    const TRect box(10, 10, 110, 60);
    DrawEmptyPicture(b, box);
    EXPECT_EQ(ColorAt(b, 9, 30), Outside);
    EXPECT_EQ(ColorAt(b, 10, 30), clBlack); // outline, ten pixels wide, inside the box
    EXPECT_EQ(ColorAt(b, 19, 30), clBlack);
    EXPECT_EQ(ColorAt(b, 100, 30), clBlack);
    EXPECT_EQ(ColorAt(b, 109, 30), clBlack);
    EXPECT_EQ(ColorAt(b, 60, 59), clBlack);
    EXPECT_EQ(ColorAt(b, 60, 60), Outside);
    EXPECT_EQ(ColorAt(b, 60, 35), clBlack); // where the diagonals cross
    EXPECT_EQ(ColorAt(b, 60, 21), clWhite);
    EXPECT_EQ(ColorAt(b, 85, 35), clWhite);
    EXPECT_EQ(CoverageAt(b, 60, 35), 0);
    EXPECT_EQ(b.Brush.Color, Back); // the canvas keeps its own brush
}

TEST(PicturePositionStretchDrawPart, CopiesAPartScaled)
{
    TKvBitmap source(6, 6, pf24bit);
    {
        TKvPainter painter(source);
        painter.drawImage(0, 0, CoordImage(6, 6));
    }
    TKvBitmap b = Canvas(20, 20, pf32bit);
    source.StretchDrawPart(b, TRect(10, 10, 12, 13), TRect(1, 2, 3, 5)); // same size: exact
    ExpectPixels(b, TRect(10, 10, 12, 13), [](int x, int y) { return RGBColor(10 * (x - 9), 10 * (y - 8), 77); });

    TKvBitmap c = Canvas(20, 20, pf24bit);
    source.StretchDrawPart(c, TRect(0, 0, 12, 12), TRect(0, 0, 6, 6)); // doubled
    EXPECT_TRUE(Near(ColorAt(c, 0, 0), RGBColor(0, 0, 77), 6));
    EXPECT_TRUE(Near(ColorAt(c, 11, 11), RGBColor(50, 50, 77), 6));
    EXPECT_EQ(ColorAt(c, 12, 12), Outside);

    // Only the part inside the picture is copied, to the matching part of the target.
    TKvBitmap d = Canvas(20, 20, pf24bit);
    source.StretchDrawPart(d, TRect(0, 0, 8, 8), TRect(4, 4, 8, 8));
    EXPECT_TRUE(Near(ColorAt(d, 0, 0), RGBColor(40, 40, 77), 6));
    EXPECT_TRUE(Near(ColorAt(d, 3, 3), RGBColor(50, 50, 77), 6));
    EXPECT_EQ(ColorAt(d, 4, 0), Outside);
    EXPECT_EQ(ColorAt(d, 0, 4), Outside);
    EXPECT_EQ(ColorAt(d, 7, 7), Outside);

    TKvBitmap e = Canvas(5, 5);
    source.StretchDrawPart(e, TRect(0, 0, 0, 5), TRect(0, 0, 3, 3));
    source.StretchDrawPart(e, TRect(0, 0, 5, 5), TRect(2, 2, 2, 3));
    TKvBitmap().StretchDrawPart(e, TRect(0, 0, 5, 5), TRect(0, 0, 3, 3));
    ExpectPixels(e, TRect(), [](int, int) { return Outside; });
}
