// TKvFont -> QFont: cell heights (positive) and em heights (negative) at any scale, exact where
// the face allows and monotonic, because month grids fit fonts by comparing these heights with
// their cells.
#include "render/KvFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

namespace {

TKvFont Arial(int height, TFontStyles style = {})
{
    TKvFont f;
    f.Name = QStringLiteral("Arial");
    f.Height = height;
    f.Style = style;
    return f;
}

int CellHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

} // namespace

TEST(KvFont, ArialResolvesToLiberationSans)
{
    EXPECT_EQ(QFontInfo(Arial(-16).ToQFont()).family(), QStringLiteral("Liberation Sans"));
}

TEST(KvFont, PositiveHeightIsTheCellHeightNeverTaller)
{
    for (const TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsBold, fsItalic}}) {
        int exact = 0;
        for (int h = 4; h <= 200; ++h) {
            const QFont font = Arial(h, style).ToQFont();
            const int cell = CellHeight(font);
            ASSERT_LE(cell, h) << "height " << h;
            // Some cell heights do not exist in the face; then the next smaller one is taken,
            // which the next pixel size up would already overshoot.
            if (cell == h) {
                ++exact;
            } else {
                QFont bigger(font);
                bigger.setPixelSize(font.pixelSize() + 1);
                EXPECT_GT(CellHeight(bigger), h) << "height " << h << " could have been met";
            }
            EXPECT_EQ(QFontMetrics(font).ascent() + QFontMetrics(font).descent(), cell);
        }
        EXPECT_GT(exact, 150); // most heights are met to the pixel
    }
}

TEST(KvFont, NoFractionalSizeMeetsACellHeightWholeSizesMiss)
{
    // About one asked cell height in six does not exist in the face (8, 13, 18, 24, ...). Qt
    // builds these faces' engines at whole pixel sizes only, so a fractional size (asked through
    // a point size on a device of known resolution) gives no cell that whole sizes miss: whole
    // sizes stay. Should a Qt version size them finely, this fails and the choice is open again.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780); // 96 dots per inch
    device.setDotsPerMeterY(3780);
    for (bool aliased : {false, true}) {
        int missed = 0;
        for (int h = 4; h <= 120; ++h) {
            const QFont font = aliased ? Arial(h).ToAliasedQFont() : Arial(h).ToQFont();
            if (CellHeight(font) == h)
                continue;
            ++missed;
            for (int step = 1; step < 20; ++step) {
                QFont fractional(font, &device);
                fractional.setPointSizeF((font.pixelSize() + step / 20.0) * 72.0 / 96.0);
                ASSERT_NE(QFontMetrics(fractional).height(), h) << "height " << h << " step " << step;
            }
        }
        EXPECT_GT(missed, 10);
    }
}

TEST(KvFont, NegativeHeightIsTheEmHeight)
{
    for (int h = 1; h <= 120; ++h) {
        const QFont font = Arial(-h).ToQFont();
        EXPECT_EQ(font.pixelSize(), h);
        EXPECT_EQ(QFontInfo(font).pixelSize(), h);
        // The cell adds internal leading on top of the em height.
        if (h >= 10) {
            EXPECT_GT(CellHeight(font), h);
        }
    }
}

TEST(KvFont, HeightsAreMonotonicAtEveryScale)
{
    for (const double scale : {1.0, 0.25, 0.5, 3.75, 1.0 / 3.0}) {
        int previousPositive = 0, previousNegative = 0;
        for (int h = 1; h <= 150; ++h) {
            const int positive = CellHeight(Arial(h).ToQFont(scale));
            const int negative = CellHeight(Arial(-h).ToQFont(scale));
            EXPECT_GE(positive, previousPositive) << "scale " << scale << " height " << h;
            EXPECT_GE(negative, previousNegative) << "scale " << scale << " height " << -h;
            previousPositive = positive;
            previousNegative = negative;
        }
    }
}

TEST(KvFont, AliasedVariantHasTheSameSizesAndCells)
{
    // Masked text measures and draws with the bi-level variant, antialiased text with the plain
    // font; both must come out of one item at the same size, so the variant's cell search must
    // land on the same pixel sizes.
    for (const char* name : {"Arial", "Times New Roman", "Courier New"})
        for (const TFontStyles style : {TFontStyles{}, TFontStyles{fsBold, fsItalic}})
            for (const double scale : {1.0, 3.125})
                for (int h = 5; h <= 90; h += 3) {
                    TKvFont f = Arial(h, style);
                    f.Name = QString::fromLatin1(name);
                    const QFont smooth = f.ToQFont(scale), aliased = f.ToAliasedQFont(scale);
                    ASSERT_EQ(aliased.pixelSize(), smooth.pixelSize()) << name << " " << h << " x " << scale;
                    EXPECT_EQ(CellHeight(aliased), CellHeight(smooth)) << name << " " << h << " x " << scale;
                    EXPECT_EQ(aliased.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
                }
}

TEST(KvFont, ScaleRoundsToNearestEven)
{
    struct Case {
        int Height;
        double Scale;
        int PixelSize;
    };
    const Case cases[] = {
        {-11, 1.0, 11},  {-5, 0.5, 2},   {-7, 0.5, 4},    {-16, 3.75, 60}, {-13, 0.1, 1},
        {-1, 0.01, 1},   {-40, 1.0 / 3.0, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arial(c.Height).ToQFont(c.Scale).pixelSize(), c.PixelSize) << c.Height << " x " << c.Scale;
    // A positive height scales its cell: 20 px at 3.75 is a 75 px cell.
    EXPECT_EQ(CellHeight(Arial(20).ToQFont(3.75)), 75);
    EXPECT_EQ(CellHeight(Arial(30).ToQFont(0.5)), 15);
}

TEST(KvFont, StyleIsCarriedAndZeroHeightIsTheDefault)
{
    const QFont font = Arial(-20, {fsBold, fsItalic, fsUnderline, fsStrikeOut}).ToQFont();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    const QFont plain = Arial(-20).ToQFont();
    EXPECT_FALSE(plain.bold() || plain.italic() || plain.underline() || plain.strikeOut());
    EXPECT_EQ(Arial(0).ToQFont().pixelSize(), TKvFont().ToQFont().pixelSize());
}

TEST(KvFont, PointSizesConvertAtScreenResolution)
{
    TKvFont f;
    f.SetSize(8);
    EXPECT_EQ(f.Height, -11);
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(10);
    EXPECT_EQ(f.Height, -13);
    EXPECT_EQ(f.Size(), 10);
    f.SetSize(72);
    EXPECT_EQ(f.Height, -96);
    f.Height = 20; // a cell height reads back as a negative point size, as the platform did
    EXPECT_EQ(f.Size(), -15);
}
