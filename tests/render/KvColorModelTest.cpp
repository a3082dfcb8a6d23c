// Hue-saturation-value conversions and the picker gradients.
#include "render/KvGraphics.h"
#include "KvPixelTestUtil.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace pixeltest;

namespace {

// One colour with its expected hue in degrees and its saturation and value in percent.
struct HsvCase {
    TColor Color;
    int H, S, V;
};

// Colours whose conversion is exact to the integer; the grey of 128 out of 255 reads as value 50.
const HsvCase kExact[] = {
    {clBlack, 0, 0, 0},         {clWhite, 0, 0, 100},      {clRed, 0, 100, 100},
    {clLime, 120, 100, 100},    {clBlue, 240, 100, 100},   {clYellow, 60, 100, 100},
    {clAqua, 180, 100, 100},    {clFuchsia, 300, 100, 100}, {RGBColor(255, 128, 0), 30, 100, 100},
    {RGBColor(128, 128, 128), 0, 0, 50},
};

TEST(KvColorModels, RGBToHSVOfKnownColours)
{
    for (const HsvCase& c : kExact) {
        // Starting at -1 makes an output that is never written show up as a mismatch.
        int h = -1, s = -1, v = -1;
        RGBToHSV(c.Color, h, s, v);
        EXPECT_EQ(h, c.H) << std::hex << c.Color;
        EXPECT_EQ(s, c.S) << std::hex << c.Color;
        EXPECT_EQ(v, c.V) << std::hex << c.Color;
    }
    int h, s, v;
    RGBToHSV(RGBColor(255, 0, 1), h, s, v); // just below a full turn wraps to 0, never 360
    EXPECT_EQ(h, 0);
    // Worked example: max 80 gives V 80/255 = 31; S = (80-40)/80 = 50; green is the max, so H =
    // 120 + 60*(60-40)/(80-40) = 150.
    RGBToHSV(RGBColor(40, 80, 60), h, s, v);
    EXPECT_EQ(h, 150);
    EXPECT_EQ(s, 50);
    EXPECT_EQ(v, 31);
    RGBToHSV(clSystemColor + 5, h, s, v); // system colours resolve first (clWindow is white)
    EXPECT_EQ(v, 100);
}

TEST(KvColorModels, HSVToRGBOfKnownColoursWrapsHueAndClampsTheRest)
{
    // Out-of-range hues wrap: -60 becomes 300 (fuchsia), 420 becomes 60 (yellow), 360 becomes 0.
    // Saturation and value clamp to 0..100; with S 0 the hue is ignored and with V 0 the result is
    // black.
    const HsvCase cases[] = {
        {clRed, 0, 100, 100},          {clLime, 120, 100, 100},       {clBlue, 240, 100, 100},
        {clYellow, 60, 100, 100},      {clWhite, 77, 0, 100},         {clBlack, 200, 100, 0},
        {RGBColor(128, 128, 128), 0, 0, 50}, {RGBColor(255, 128, 0), 30, 100, 100},
        {clFuchsia, -60, 100, 100},    {clYellow, 420, 100, 100},     {clRed, 360, 100, 100},
        {clRed, 0, 250, 180},          {clBlack, 0, -5, -5},
    };
    for (const HsvCase& c : cases)
        EXPECT_EQ(HSVToRGB(c.H, c.S, c.V), c.Color) << c.H << " " << c.S << " " << c.V;
}

TEST(KvColorModels, FullySaturatedHuesSurviveTheRoundTrip)
{
    // The check allows one degree of error because 8-bit channels quantise the hue.
    for (int hue = 0; hue < 360; ++hue) {
        int h, s, v;
        RGBToHSV(HSVToRGB(hue, 100, 100), h, s, v);
        EXPECT_LE(std::abs(h - hue), 1) << hue;
        EXPECT_EQ(s, 100);
        EXPECT_EQ(v, 100);
    }
}

TEST(KvColorModels, GradientsRunFromTheLowEndToTheHighEnd)
{
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        // With false the gradient runs along x, one column per degree over 360 columns.
        TKvBitmap hue(360, 2, format);
        FillHueGradient(hue, false, 100, 100);
        EXPECT_EQ(Get(hue, 0, 1), Of(clRed));
        EXPECT_EQ(Get(hue, 120, 0), Of(clLime));
        EXPECT_EQ(Get(hue, 359, 1), Of(HSVToRGB(359, 100, 100)));

        // With true it runs along y; 101 rows give one row per percent, from white at row 0 to
        // blue at row 100.
        TKvBitmap saturation(3, 101, format);
        FillSaturationGradient(saturation, true, 240, 100);
        EXPECT_EQ(Get(saturation, 2, 0), Of(clWhite));
        EXPECT_EQ(Get(saturation, 0, 50), Of(HSVToRGB(240, 50, 100)));
        EXPECT_EQ(Get(saturation, 1, 100), Of(clBlue));

        // Eleven columns step the value by 10 per column.
        TKvBitmap value(11, 1, format);
        FillValueGradient(value, false, 0, 100);
        EXPECT_EQ(Get(value, 0, 0), Of(clBlack));
        EXPECT_EQ(Get(value, 10, 0), Of(clRed));

        // A single pixel takes the low end of the range.
        TKvBitmap single(1, 1, format);
        FillValueGradient(single, false, 0, 100);
        EXPECT_EQ(Get(single, 0, 0), Of(clBlack));
    }
    // Filling a default, empty bitmap must leave it empty.
    TKvBitmap empty;
    FillHueGradient(empty, true, 50, 50);
    EXPECT_TRUE(empty.Empty());
}

} // namespace
