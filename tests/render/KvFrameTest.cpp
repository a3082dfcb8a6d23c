// Corner cuts and frames: which pixels each cut keys out, that the cut strips mitre into a ring
// without gaps or double cover, and the painted look of each border style and shadow.
#include "render/KvColors.h"
#include "render/KvGraphics.h"
#include "render/KvPixelMath.h"
#include "KvPixelTestUtil.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace pixeltest;

namespace {

using CutFn = void (TKvBitmap::*)(TColor);
using Predicate = std::function<bool(int x, int y, int w, int h)>;

// One row of the cut table: the strip method to call, whether it belongs to a left or right strip
// (which picks the set of strip sizes), and the predicate that says which pixels must come out
// keyed.
struct CutCase {
    const char* Name;
    CutFn Cut;
    bool Vertical;   // cuts a left or right strip
    Predicate Keyed; // the triangle, written from its vertices
};

// Together the predicates give each corner's diagonal to the side strip. TopStripLeft keys x <= y
// while LeftStripTop keys only x >= y + 1, so frame pixel (2, 2) stays in the left strip. On a 20
// x 5 top strip, TopStripLeft keys x = 0 on row 0 and x = 0..4 on row 4, and TopStripRight keys x
// = 19 on row 0 and x = 15..19 on row 4.
const CutCase kCuts[] = {
    {"TopStripLeft", &TKvBitmap::CutTopStripLeft, false, [](int x, int y, int, int) { return x <= y; }},
    {"TopStripRight", &TKvBitmap::CutTopStripRight, false, [](int x, int y, int w, int) { return x >= w - 1 - y; }},
    {"BottomStripLeft", &TKvBitmap::CutBottomStripLeft, false, [](int x, int y, int, int h) { return x + y <= h - 1; }},
    {"BottomStripRight", &TKvBitmap::CutBottomStripRight, false, [](int x, int y, int w, int h) { return x >= w - h + y; }},
    {"LeftStripTop", &TKvBitmap::CutLeftStripTop, true, [](int x, int y, int, int) { return x >= y + 1; }},
    {"RightStripTop", &TKvBitmap::CutRightStripTop, true, [](int x, int y, int w, int) { return x + y <= w - 2; }},
    {"LeftStripBottom", &TKvBitmap::CutLeftStripBottom, true, [](int x, int y, int, int h) { return x + y >= h; }},
    {"RightStripBottom", &TKvBitmap::CutRightStripBottom, true,
     [](int x, int y, int w, int h) { return y >= x + h - w + 1; }},
};

// Every pixel is checked, so a cut that keys too much and one that keys too little both fail, in
// both 24- and 32-bit formats.
TEST(KvCornerCuts, EachCutKeysExactlyItsTriangle)
{
    const TColor fill = RGBColor(1, 2, 3);
    // Horizontal strip sizes for the strip cuts of top and bottom, vertical ones for the sides.
    const std::pair<int, int> wide[] = {{20, 5}, {3, 5}, {20, 1}, {7, 7}};
    // Besides ordinary strips, the sizes include ones shorter than the cut is deep, a single line
    // and a square, where the triangle is clipped by the strip's edge.
    const std::pair<int, int> tall[] = {{5, 20}, {5, 3}, {2, 20}, {7, 7}};
    for (const CutCase& c : kCuts) {
        for (TKvPixelFormat format : {pf24bit, pf32bit}) {
            // Both size arrays have the same type, so the conditional yields an array the
            // range-for can walk.
            for (auto [w, h] : c.Vertical ? tall : wide) {
                TKvBitmap strip = Picture(w, h, format, fill);
                (strip.*c.Cut)(clKeyColor);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // The expectation comes from the predicate, not from the cut, so the table
                        // above is the specification each cut is held to.
                        const Px expected = c.Keyed(x, y, w, h) ? Of(clKeyColor) : Of(fill);
                        ASSERT_EQ(Get(strip, x, y), expected)
                            << c.Name << " " << w << "x" << h << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// An empty bitmap has no pixels for any of the eight cuts to key; the test only requires that each
// call returns and leaves it empty.
TEST(KvCornerCuts, CutsOnAnEmptyStripDoNothing)
{
    TKvBitmap empty;
    for (const CutCase& c : kCuts)
        (empty.*c.Cut)(clKeyColor);
    EXPECT_TRUE(empty.Empty());
}

// Top, left, bottom and right strips cut at both ends, placed as a frame places them, cover every
// pixel of the ring once and nothing inside it.
TEST(KvCornerCuts, StripsCutAtBothEndsTileTheRing)
{
    // W x H is the whole picture, B the border width and S the shadow depth, which the ring leaves
    // free along the right and bottom.
    struct Geometry {
        int W, H, B, S;
    };
    const Geometry cases[] = {{30, 20, 5, 0}, {30, 20, 2, 3}, {12, 40, 6, 0}, {9, 9, 4, 1}, {6, 50, 3, 0}};
    for (const Geometry& g : cases) {
        // The ring fills the picture less the shadow: for {30, 20, 2, 3} it is 27 x 17, and the
        // three-pixel bands beyond it must stay unowned.
        const int wt = g.W - g.S, ht = g.H - g.S;
        struct Placed {
            TKvBitmap Strip;
            int X, Y;
        };
        std::vector<Placed> strips;
        // Each strip starts black, so any pixel that neither of its two cuts turns to the key
        // colour counts as covered by that strip.
        auto make = [&](int w, int h, CutFn first, CutFn second, int x, int y) {
            TKvBitmap s = Picture(w, h, pf24bit, clBlack);
            (s.*first)(clKeyColor);
            (s.*second)(clKeyColor);
            strips.push_back({s, x, y});
        };
        // The top and bottom strips span the full ring width and the side strips its full height,
        // so the four overlap in each corner square and only the cuts keep them apart.
        make(wt, g.B, &TKvBitmap::CutTopStripLeft, &TKvBitmap::CutTopStripRight, 0, 0);
        make(g.B, ht, &TKvBitmap::CutLeftStripTop, &TKvBitmap::CutLeftStripBottom, 0, 0);
        // The bottom strip sits on the last B rows of the ring, and the right strip (next line) on
        // its last B columns.
        make(wt, g.B, &TKvBitmap::CutBottomStripLeft, &TKvBitmap::CutBottomStripRight, 0, ht - g.B);
        make(g.B, ht, &TKvBitmap::CutRightStripTop, &TKvBitmap::CutRightStripBottom, wt - g.B, 0);
        for (int y = 0; y < g.H; ++y) {
            for (int x = 0; x < g.W; ++x) {
                // Counts the placed strips that hold an unkeyed pixel at (x, y); a point outside a
                // strip's bounds is skipped rather than read.
                int owners = 0;
                for (const Placed& p : strips) {
                    const int sx = x - p.X, sy = y - p.Y;
                    if (sx >= 0 && sy >= 0 && sx < p.Strip.Width() && sy < p.Strip.Height() &&
                        Get(p.Strip, sx, sy) != Of(clKeyColor))
                        ++owners;
                }
                // A pixel is in the ring when it lies inside the shadowless area and within B of
                // one of its edges; cases such as {9, 9, 4, 1}, where the strips meet in the
                // middle, leave no inside at all.
                const bool ring = x < wt && y < ht && (x < g.B || y < g.B || x >= wt - g.B || y >= ht - g.B);
                // Requiring exactly one owner catches both gaps (0) and double cover at mitres
                // (2); zero is required inside the ring and in the shadow bands.
                ASSERT_EQ(owners, ring ? 1 : 0) << g.W << "x" << g.H << " b" << g.B << " s" << g.S << " at " << x
                                                << "," << y;
            }
        }
    }
}

// --- PaintFrame --------------------------------------------------------------------------------

// Renders a picture as rows of letters, one per distinct colour given in the legend; '.' for the
// untouched ground.
std::vector<std::string> Letters(const TKvBitmap& b, const std::map<char, Px>& legend, Px ground)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            const Px p = Get(b, x, y);
            // A pixel that matches neither the ground nor the legend shows as '?', so any
            // unexpected colour breaks the row comparison instead of passing unseen.
            char ch = '?';
            if (p == ground)
                ch = '.';
            // The legend is tried after the ground, so a legend colour equal to the ground takes
            // its letter; if two legend entries share a colour, the later letter wins.
            for (const auto& [letter, px] : legend)
                if (p == px)
                    ch = letter;
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}

// Fills only the style, width, shadow depth and the two border colours; the shadow colours and
// BackColor keep their defaults unless a test sets them afterwards.
TKvFrameData Frame(TKvDBorderStyle style, int b, int s, TColor c1, TColor c2)
{
    TKvFrameData f;
    f.BorderStyle = style;
    f.BorderWidth = b;
    f.ShadowSize = s;
    f.BorderColor = c1;
    f.BorderToColor = c2;
    return f;
}

// TRect(1, 1, 9, 6) is painted over columns 1..8 and rows 1..5, so its right and bottom are
// exclusive; with width 2, row 3 keeps columns 3..6 untouched. BorderToColor is blue but has no
// letter, so a blue pixel would show as '?' and fail.
TEST(KvPaintFrame, FlatFrameIsFourFillsInsideTheRectangle)
{
    TKvBitmap b = Picture(10, 7, pf24bit, clWhite);
    PaintFrame(b, TRect(1, 1, 9, 6), Frame(bsFlat, 2, 0, clRed, clBlue), {dpoDesign}, clKeyColor);
    const std::vector<std::string> expected = {
        "..........", //
        ".RRRRRRRR.", //
        ".RRRRRRRR.", //
        ".RR....RR.", //
        ".RRRRRRRR.", //
        ".RRRRRRRR.", //
        "..........",
    };
    EXPECT_EQ(Letters(b, {{'R', Of(clRed)}}, Of(clWhite)), expected);
}

// (0, 7) belongs to the left strip and (7, 0) to the right strip, the same rule the cut table
// shows. Lowered paints top and left in BorderColor and bottom and right in BorderToColor.
TEST(KvPaintFrame, BevelsMitreTheirCorners)
{
    const std::map<char, Px> legend = {{'1', Of(clRed)}, {'2', Of(clBlue)}};
    const std::vector<std::string> lowered = {
        "11111112", //
        "11111122", //
        "11111222", //
        "111..222", //
        "111..222", //
        "11122222", //
        "11222222", //
        "12222222",
    };
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        TKvBitmap b = Picture(8, 8, format, clWhite);
        PaintFrame(b, b.BoundsRect(), Frame(bsLowered, 3, 0, clRed, clBlue), {}, clKeyColor);
        EXPECT_EQ(Letters(b, legend, Of(clWhite)), lowered);

        // Raised is the same shape with the colours exchanged.
        b = Picture(8, 8, format, clWhite);
        // The colours are swapped and the letters stay the same, so raised uses BorderToColor for
        // top and left and BorderColor for bottom and right.
        PaintFrame(b, b.BoundsRect(), Frame(bsRaised, 3, 0, clBlue, clRed), {}, clKeyColor);
        EXPECT_EQ(Letters(b, legend, Of(clWhite)), lowered);
    }
}

// Border width 0 leaves only the shadow. The item shrinks by the depth to 6 x 4 at (0, 0), and its
// copy at (2, 2) is painted only where it lies outside the item.
TEST(KvPaintFrame, SolidShadowFillsTheBottomAndRightBands)
{
    TKvFrameData f = Frame(bsFlat, 0, 2, clBlack, clBlack);
    f.BorderShadowColor = f.BorderShadowToColor = clGray;
    TKvBitmap b = Picture(8, 6, pf24bit, clWhite);
    PaintFrame(b, b.BoundsRect(), f, {}, clKeyColor);
    const std::vector<std::string> bands = {
        "........", //
        "........", //
        "......SS", //
        "......SS", //
        "..SSSSSS", //
        "..SSSSSS",
    };
    EXPECT_EQ(Letters(b, {{'S', Of(clGray)}}, Of(clWhite)), bands);

    // A shadow deeper than half the item fills the whole offset rectangle.
    f.ShadowSize = 3;
    // With depth 3 the item is 2 x 3 at (0, 0) and its shadow 2 x 3 at (3, 3); the two no longer
    // overlap, so the whole offset rectangle is painted.
    b = Picture(5, 6, pf24bit, clWhite);
    PaintFrame(b, b.BoundsRect(), f, {}, clKeyColor);
    const std::vector<std::string> block = {
        ".....", //
        ".....", //
        ".....", //
        "...SS", //
        "...SS", //
        "...SS",
    };
    EXPECT_EQ(Letters(b, {{'S', Of(clGray)}}, Of(clWhite)), block);
}

// In the 2 x 2 corner at (6, 4), column i and row j take gradient line max(i, j). So only (6, 4)
// gets the first line, and row 4 of the bottom band stops at column 6.
TEST(KvPaintFrame, GradientShadowMitresTheBottomBandUnderTheRightBand)
{
    TKvFrameData f = Frame(bsFlat, 0, 2, clBlack, clBlack);
    f.BorderShadowColor = clBlack;
    f.BorderShadowToColor = RGBColor(200, 200, 200);
    TKvBitmap b = Picture(8, 6, pf32bit, clWhite);
    PaintFrame(b, TRect(0, 0, 8, 6), f, {}, clKeyColor);
    const Px outer = Of(MixColors(clBlack, RGBColor(200, 200, 200), 0));
    const Px inner = Of(MixColors(clBlack, RGBColor(200, 200, 200), 255));
    // 'a' is the first line of each gradient (nearest the item), 'b' the last.
    const std::vector<std::string> expected = {
        "........", //
        "........", //
        "......ab", //
        "......ab", //
        "..aaaaab", //
        "..bbbbbb",
    };
    EXPECT_EQ(Letters(b, {{'a', outer}, {'b', inner}}, Of(clWhite)), expected);
}

// The ground is the key colour, so the unpainted inside can be told apart from any frame colour.
TEST(KvPaintFrame, GradientFlatRunsFromTheOuterColourToTheInnerAllRound)
{
    const TColor c1 = RGBColor(0, 0, 0), c2 = RGBColor(250, 250, 250);
    TKvBitmap b = Picture(12, 10, pf24bit, clKeyColor);
    PaintFrame(b, b.BoundsRect(), Frame(bsGradientFlat, 3, 0, c1, c2), {}, clKeyColor);
    // Flat mirrors the gradient. The outermost line of every side (rows 0 and 9, columns 0 and 11)
    // gets the weight-0 mix, and the third line in (rows 2 and 7, columns 2 and 9) gets the
    // weight-255 mix.
    const Px outer = Of(MixColors(c1, c2, 0)), inner = Of(MixColors(c1, c2, 255));
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(Get(b, x, 0), outer) << x;
        EXPECT_EQ(Get(b, x, 9), outer) << x;
    }
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(Get(b, 0, y), outer) << y;
        EXPECT_EQ(Get(b, 11, y), outer) << y;
    }
    for (int x = 2; x <= 9; ++x) {
        EXPECT_EQ(Get(b, x, 2), inner) << x;
        EXPECT_EQ(Get(b, x, 7), inner) << x;
    }
    for (int y = 2; y <= 7; ++y) {
        EXPECT_EQ(Get(b, 2, y), inner) << y;
        EXPECT_EQ(Get(b, 9, y), inner) << y;
    }
    EXPECT_EQ(Get(b, 5, 5), Of(clKeyColor)); // the inside is left alone
}

// Unlike flat, these styles don't mirror: top and bottom both run downward and left and right both
// run rightward, so row 7, the bottom strip's first line, matches row 0. Raised reverses the
// colour pair.
TEST(KvPaintFrame, GradientLoweredUsesOneGradientForTopAndBottom)
{
    const TColor c1 = RGBColor(20, 40, 60), c2 = RGBColor(220, 200, 180);
    for (TKvDBorderStyle style : {bsGradientLowered, bsGradientRaised}) {
        TKvBitmap b = Picture(12, 10, pf24bit, clWhite);
        PaintFrame(b, b.BoundsRect(), Frame(style, 3, 0, c1, c2), {}, clKeyColor);
        const TColor from = style == bsGradientLowered ? c1 : c2, to = style == bsGradientLowered ? c2 : c1;
        const Px first = Of(MixColors(from, to, 0)), last = Of(MixColors(from, to, 255));
        EXPECT_EQ(Get(b, 5, 0), first);
        EXPECT_EQ(Get(b, 5, 2), last);
        EXPECT_EQ(Get(b, 5, 7), first);
        EXPECT_EQ(Get(b, 5, 9), last);
        EXPECT_EQ(Get(b, 0, 5), first);
        EXPECT_EQ(Get(b, 2, 5), last);
        EXPECT_EQ(Get(b, 9, 5), first);
        EXPECT_EQ(Get(b, 11, 5), last);
    }
}

TEST(KvPaintFrame, BlendStylesCoverEachFramePixelOnceAtHalfOpacity)
{
    // With a black back colour the top and left strips of the lowered style are solid black, so
    // every pixel they own is the grey ground blended once.
    TKvFrameData f = Frame(bsBlendLowered, 4, 0, clRed, clRed);
    f.BackColor = clBlack;
    const TColor ground = RGBColor(200, 200, 200);
    TKvBitmap b = Picture(16, 12, pf24bit, ground);
    PaintFrame(b, b.BoundsRect(), f, {}, clKeyColor);
    // The test expects 100 for the 200 grey ground under one half-opacity pass of black; a second
    // pass over the same pixel would change it.
    const Px once = Of(RGBColor(100, 100, 100));
    // Rows 0..3 with x <= y are the left strip's share of the top-left corner, diagonal included.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x <= y; ++x)
            EXPECT_EQ(Get(b, x, y), once) << x << "," << y;
    // The rest of the top strip up to column 11; columns 12..15 form the top-right corner, where
    // the right strip's gradient takes over.
    for (int y = 0; y < 4; ++y)
        for (int x = y + 1; x < 12; ++x)
            EXPECT_EQ(Get(b, x, y), once) << x << "," << y;
    // The bottom-right corner: bottom and right run black to white over the same four lines, so
    // the mitred pixel at column i, row j of the corner takes line max(i, j).
    TKvBitmap lines(1, 4, pf24bit);
    // A four-line bitmap filled with the same black-to-white gradient gives the colour of each
    // line, so the expectation doesn't depend on how the gradient steps are computed.
    lines.GradientFill(clBlack, clWhite, true);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const Px line = Get(lines, 0, std::max(i, j));
            // Px lists blue, green, red; each channel of the line colour is blended over the
            // ground's 200 at weight 127, the same half opacity as the top and left.
            const Px expected{BlendWhite(line.B, 200, 127), BlendWhite(line.G, 200, 127), BlendWhite(line.R, 200, 127)};
            // The corner square is columns 12..15 and rows 8..11, the last four of each.
            EXPECT_EQ(Get(b, 12 + i, 8 + j), expected) << i << "," << j;
        }
    }
    // (8, 6) lies inside the frame and keeps the ground.
    EXPECT_EQ(Get(b, 8, 6), Of(ground));
}

// The ground and the back colour are the same grey, so the checks only see whether each strip is
// pushed above or below 128.
TEST(KvPaintFrame, BlendRaisedLightsTheTopLeftAndDarkensTheBottomRight)
{
    TKvFrameData f = Frame(bsBlendRaised, 3, 0, clRed, clRed);
    f.BackColor = clGray;
    TKvBitmap b = Picture(12, 12, pf32bit, clGray);
    PaintFrame(b, b.BoundsRect(), f, {}, clKeyColor);
    EXPECT_GT(Get(b, 5, 0).R, 128);
    EXPECT_GT(Get(b, 0, 5).R, 128);
    EXPECT_LT(Get(b, 5, 11).R, 128);
    EXPECT_LT(Get(b, 11, 5).R, 128);
}

// A frame or shadow one pixel wide (a thin border, or any border at a low zoom) has strips of a
// single line: each gradient strip shows its gradient's middle colour, not black.
TEST(KvPaintFrame, OnePixelGradientAndBlendStripsShowTheirMiddleColour)
{
    const TColor c1 = RGBColor(200, 40, 40), c2 = RGBColor(40, 60, 220), back = RGBColor(100, 200, 100);
    const TColor ground = RGBColor(180, 180, 180);
    // Weight 128 is the middle of a gradient, the colour a one-line strip must show.
    const auto mid = [](TColor from, TColor to) { return MixColors(from, to, 128); };
    // Applies the blend styles' half opacity: each channel of the colour goes over the ground at
    // weight 127.
    const auto half = [ground](TColor c) {
        return RGBColor(BlendWhite(GetRValue(c), GetRValue(ground), 127), BlendWhite(GetGValue(c), GetGValue(ground), 127),
                        BlendWhite(GetBValue(c), GetBValue(ground), 127));
    };
    struct Case {
        TKvDBorderStyle Style;
        TColor Top, Left, Bottom, Right; // the middle of each side
    };
    // The gradient styles keep one direction all round, so lowered and raised show one middle on
    // every side; flat mirrors, so its bottom and right take the reversed pair. The blend styles
    // run from black or white to BackColor on top and left, and from BackColor to the other end on
    // bottom and right.
    const Case cases[] = {
        {bsGradientLowered, mid(c1, c2), mid(c1, c2), mid(c1, c2), mid(c1, c2)},
        {bsGradientRaised, mid(c2, c1), mid(c2, c1), mid(c2, c1), mid(c2, c1)},
        {bsGradientFlat, mid(c1, c2), mid(c1, c2), mid(c2, c1), mid(c2, c1)},
        {bsBlendLowered, half(mid(clBlack, back)), half(mid(clBlack, back)), half(mid(back, clWhite)),
         half(mid(back, clWhite))},
        {bsBlendRaised, half(mid(clWhite, back)), half(mid(clWhite, back)), half(mid(back, clBlack)),
         half(mid(back, clBlack))},
    };
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.Style) << (format == pf32bit ? " 32-bit" : " 24-bit"));
            TKvFrameData f = Frame(c.Style, 1, 0, c1, c2);
            f.BackColor = back;
            TKvBitmap b = Picture(10, 8, format, ground);
            PaintFrame(b, b.BoundsRect(), f, {}, clKeyColor);
            // Samples the middle of each side: (5, 0) top, (0, 4) left, (5, 7) bottom, (9, 4)
            // right, and (5, 4) inside, which must keep the ground.
            EXPECT_EQ(Get(b, 5, 0), Of(c.Top));
            EXPECT_EQ(Get(b, 0, 4), Of(c.Left));
            EXPECT_EQ(Get(b, 5, 7), Of(c.Bottom));
            EXPECT_EQ(Get(b, 9, 4), Of(c.Right));
            EXPECT_EQ(Get(b, 5, 4), Of(ground));
        }
    }

    // A two-colour shadow one pixel deep.
    TKvFrameData f = Frame(bsFlat, 0, 1, clBlack, clBlack);
    // Depth 1 on 8 x 6 leaves a 7 x 5 item. Its shadow is column 7 of rows 1..5 and row 5 of
    // columns 1..7, each band one line showing the middle of black and 200 grey, which is 100.
    f.BorderShadowColor = RGBColor(0, 0, 0);
    f.BorderShadowToColor = RGBColor(200, 200, 200);
    TKvBitmap b = Picture(8, 6, pf24bit, clWhite);
    PaintFrame(b, b.BoundsRect(), f, {}, clKeyColor);
    const std::vector<std::string> expected = {
        "........", //
        ".......m", //
        ".......m", //
        ".......m", //
        ".......m", //
        ".mmmmmmm",
    };
    EXPECT_EQ(Letters(b, {{'m', Of(RGBColor(100, 100, 100))}}, Of(clWhite)), expected);
}

// A frame in the key colour must come out as clKeySubstitute, so it is not taken for the key.
TEST(KvPaintFrame, KeyColouredFramesArePaintedOneStepOff)
{
    TKvBitmap b = Picture(6, 6, pf32bit, clWhite);
    PaintFrame(b, b.BoundsRect(), Frame(bsFlat, 1, 0, clKeyColor, clKeyColor), {}, clKeyColor);
    EXPECT_EQ(Get(b, 0, 0), Of(clKeySubstitute));

    // A gradient starting at the key colour must not leave keyed holes in a transparent strip.
    b = Picture(12, 12, pf32bit, clBlack);
    // Border 4 on 12 x 12 leaves a 4 x 4 inside. Every ring pixel must change from the black
    // ground and none may equal the key, the gradient's first line included.
    PaintFrame(b, b.BoundsRect(), Frame(bsGradientFlat, 4, 0, clKeyColor, clWhite), {}, clKeyColor);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool ring = x < 4 || y < 4 || x >= 8 || y >= 8;
            EXPECT_EQ(Get(b, x, y) != Of(clBlack), ring) << x << "," << y;
            EXPECT_NE(Get(b, x, y), Of(clKeyColor)) << x << "," << y;
        }
    }
}

// Every pixel starts with a fourth byte of 77. Frame pixels must come out with 0 there, which the
// test treats as opaque, while the inside keeps all four bytes.
TEST(KvPaintFrame, FramePixelsOfThirtyTwoBitPicturesAreOpaque)
{
    TKvBitmap b(8, 8, pf32bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            Set(b, x, y, Px{9, 9, 9, 77});
    PaintFrame(b, b.BoundsRect(), Frame(bsLowered, 2, 0, clRed, clBlue), {}, clKeyColor);
    EXPECT_EQ(Get(b, 0, 0).A, 0);
    EXPECT_EQ(Get(b, 7, 7).A, 0);
    EXPECT_EQ(Get(b, 4, 4), (Px{9, 9, 9, 77}));
}

// Three cases with nothing to draw: no border and no shadow; a rectangle of zero width (left and
// right both 3), even with border and shadow; and a picture with no pixels.
TEST(KvPaintFrame, NothingToPaint)
{
    TKvBitmap b = Picture(6, 6, pf24bit, clWhite);
    // A copy taken before painting, compared pixel by pixel afterwards.
    const TKvBitmap before = b;
    PaintFrame(b, b.BoundsRect(), Frame(bsFlat, 0, 0, clRed, clRed), {}, clKeyColor);
    PaintFrame(b, TRect(3, 3, 3, 8), Frame(bsFlat, 2, 2, clRed, clRed), {}, clKeyColor);
    EXPECT_TRUE(SamePixels(b, before));
    TKvBitmap empty;
    PaintFrame(empty, TRect(0, 0, 5, 5), Frame(bsBlendLowered, 2, 2, clRed, clRed), {}, clKeyColor);
    EXPECT_TRUE(empty.Empty());
}

} // namespace
