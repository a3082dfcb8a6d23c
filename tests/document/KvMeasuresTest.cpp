#include "document/KvMeasures.h"
#include "render/KvColors.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DevicePixels, RoundsToNearestWithTiesToEven)
{
    struct Case {
        int resolution, value, expected;
    };
    const Case cases[] = {
        {0, 1234, 1234},   // no resolution: the value itself
        {254, 5, 0},       // 0.5 -> 0
        {254, 15, 2},      // 1.5 -> 2
        {254, 25, 2},      // 2.5 -> 2
        {254, -15, -2},    // ties to even on the negative side too
        {254, -5, 0},
        {96, 2540, 96},
        {96, 1, 0},
        {300, 21000, 2480}, // A4 width at 300 DPI: 2480.31
        {360, 29700, 4209}, // A4 height at 360 DPI: 4209.45
    };
    for (const Case& c : cases)
        EXPECT_EQ(DevicePixels(c.resolution, c.value), c.expected) << c.resolution << " x " << c.value;
}

TEST(DevicePixels, LargeProductsDoNotWrap)
{
    // 2 m at 2400 DPI: the product exceeds 32 bits but the pixel count does not.
    EXPECT_EQ(DevicePixels(2400, 200000), 188976);
    EXPECT_EQ(DevicePixels(32767, 2000000), 25800787);
}

TEST(Units, ConvertInSinglePrecision)
{
    EXPECT_FLOAT_EQ(ConvertUnits(muHiMetric, muInches, 2540), 1.0f);
    EXPECT_FLOAT_EQ(ConvertUnits(muInches, muHiMetric, 1), 2540.0f);
    EXPECT_FLOAT_EQ(ConvertUnits(muMilimeters, muHiMetric, 1), 100.0f);
    // The factor new text items use: document units per point, as a single.
    EXPECT_FLOAT_EQ(ConvertUnits(muInches, muHiMetric, 1.0 / 72), 35.2777786f);
    EXPECT_EQ(UnitScale(muTwips), 1440);
}

TEST(Units, FormatAndParseLengths)
{
    EXPECT_EQ(FormatLength(muMilimeters, 21000), QStringLiteral("210.00"));
    EXPECT_EQ(FormatLength(muMilimeters, -5), QStringLiteral("-0.05"));
    EXPECT_EQ(FormatLength(muInches, 2540), QStringLiteral("1.000"));
    EXPECT_EQ(FormatLength(muInches, 27940), QStringLiteral("11.000"));

    EXPECT_EQ(ParseLength(muMilimeters, QStringLiteral("210")), 21000);
    EXPECT_EQ(ParseLength(muMilimeters, QStringLiteral(" 12.34 ")), 1234);
    EXPECT_EQ(ParseLength(muMilimeters, QStringLiteral("12,5")), 1250); // a decimal comma is accepted
    EXPECT_EQ(ParseLength(muInches, QStringLiteral("8.5")), 21590);
    EXPECT_EQ(ParseLength(muMilimeters, QStringLiteral("abc")), 0);
    EXPECT_EQ(ParseLength(muMilimeters, QString()), 0);
    EXPECT_EQ(ParseLength(muMilimeters, QStringLiteral("1e30")), 0); // beyond any length

    // TryParseLength tells text that is not a number from a number, and a number beyond the int
    // range from 0, so that a field can refuse either.
    int value = 7;
    EXPECT_FALSE(TryParseLength(muMilimeters, QStringLiteral("abc"), value));
    EXPECT_FALSE(TryParseLength(muMilimeters, QStringLiteral("-"), value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(TryParseLength(muInches, QStringLiteral("8.5"), value));
    EXPECT_EQ(value, 21590);
    EXPECT_TRUE(TryParseLength(muMilimeters, QStringLiteral("1e30"), value));
    EXPECT_EQ(value, std::numeric_limits<int>::max());
    EXPECT_TRUE(TryParseLength(muMilimeters, QStringLiteral("-1e30"), value));
    EXPECT_EQ(value, std::numeric_limits<int>::min());
}

TEST(Colors, NamesRoundTripAndKeyRule)
{
    QString name;
    ASSERT_TRUE(ColorToIdent(clSilver, name));
    EXPECT_EQ(name, QStringLiteral("clSilver"));
    ASSERT_TRUE(ColorToIdent(clNone, name));
    EXPECT_EQ(name, QStringLiteral("clNone"));
    ASSERT_TRUE(ColorToIdent(clSystemColor + 15, name));
    EXPECT_EQ(name, QStringLiteral("clBtnFace"));
    EXPECT_FALSE(ColorToIdent(clSystemColor + 25, name)); // the unnamed system colour
    EXPECT_FALSE(ColorToIdent(13163750, name));

    TColor c = 0;
    ASSERT_TRUE(IdentToColor(QStringLiteral("clwindowtext"), c));
    EXPECT_EQ(c, clSystemColor + 8);
    EXPECT_FALSE(IdentToColor(QStringLiteral("clNoSuchColour"), c));

    EXPECT_EQ(ContentColor(clKeyColor), 0x00FE00FFu);
    EXPECT_EQ(ContentColor(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clSystemColor + 5), clWhite); // clWindow
    EXPECT_EQ(ColorToRGB(0x12345678), 0x00345678u);
}
