// Rendered text items: flat text with its shadow, the text stretched to its box, the emboss
// styles, and the text scale seen on the page. Pages are rendered at 254 DPI (1 px = 10 units).
#include "KvXPaintTestPage.h"
#include "document/KvXTextItem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace painttest;

namespace {

constexpr TColor clGrey128 = 0x808080;

bool Reddish(TColor c)
{
    return GetRValue(c) - GetGValue(c) > 100 && GetRValue(c) - GetBValue(c) > 100;
}

bool Bluish(TColor c)
{
    return GetBValue(c) - GetRValue(c) > 100 && GetBValue(c) - GetGValue(c) > 100;
}

// A text item with a large bold font, its box fitted to the text at 20 document units per
// measured pixel, placed at (10, 10) px.
TKvDTextItem* AddText(TPaintPage& page, const QString& text, float scale = 20.0f)
{
    auto* item = page.Add<TKvDTextItem>();
    TKvFont font;
    font.Height = -40;
    font.Style = {fsBold};
    item->SetTextFont(font);
    item->SetText(text);
    item->SetColorValue(tiTextColor, clRed);
    item->FitToText(scale, scale);
    item->SetIntegerValue(diLeft, 100);
    item->SetIntegerValue(diTop, 100);
    return item;
}

TRect ItemBox(const TKvDesignItem* item)
{
    return TRect(item->DevLeft, item->DevTop, item->DevLeft + item->DevWidth, item->DevTop + item->DevHeight);
}

// Rows of Area that hold pixels passing Test, as runs [first, last + 1).
std::vector<std::pair<int, int>> InkBands(const TKvBitmap& b, const TRect& area,
                                          const std::function<bool(TColor)>& test)
{
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const bool ink = CountPixels(b, TRect(area.Left, y, area.Right, y + 1), test) > 0;
        if (ink && !inside)
            bands.push_back({y, y + 1});
        else if (ink)
            bands.back().second = y + 1;
        inside = ink;
    }
    return bands;
}

} // namespace

// Flat text fills its box less the shadow; the shadow is the same text moved by the shadow
// depth, in its own colour.
TEST(TextPaint, FlatTextFillsItsBoxAndItsShadowIsOffset)
{
    TPaintPage page;
    TKvDTextItem* text = AddText(page, QStringLiteral("HH"));
    text->SetColorValue(tiTextShadowColor, clBlue);
    text->SetIntegerValue(tiTextShadow, 40);
    const TKvBitmap shot = page.Render();
    ASSERT_EQ(text->DevTextShadow, 4);
    const TRect box = ItemBox(text);
    const TRect textBox(box.Left, box.Top, box.Right - 4, box.Bottom - 4);

    const TRect ink = FindBounds(shot, shot.BoundsRect(), Reddish);
    const TRect shadow = FindBounds(shot, shot.BoundsRect(), Bluish);
    ASSERT_FALSE(IsRectEmpty(ink));
    EXPECT_GE(ink.Left, textBox.Left);
    EXPECT_GE(ink.Top, textBox.Top);
    EXPECT_LE(ink.Right, textBox.Right);
    EXPECT_LE(ink.Bottom, textBox.Bottom);
    // "HH" spans its advance but for the side bearings; capitals take most of the cell.
    EXPECT_GE(ink.Width(), textBox.Width() * 85 / 100);
    EXPECT_GE(ink.Height(), textBox.Height() / 2);
    EXPECT_EQ(shadow.Right, ink.Right + 4);
    EXPECT_EQ(shadow.Bottom, ink.Bottom + 4);
    EXPECT_LE(shadow.Right, box.Right);
    EXPECT_LE(shadow.Bottom, box.Bottom);
}

// Doubling the width doubles the horizontal text scale, and the text on the page stretches
// with it; the height and the vertical scale stay.
TEST(TextPaint, WiderBoxStretchesTheText)
{
    TPaintPage page;
    TKvDTextItem* text = AddText(page, QStringLiteral("HH"), 10.0f);
    const float x = text->XTScale(), y = text->YTScale();
    const TRect before = FindBounds(page.Render(), TRect(0, 0, 200, 150), Reddish);
    text->SetIntegerValue(diWidth, 2 * text->Width());
    EXPECT_FLOAT_EQ(text->XTScale(), 2 * x);
    EXPECT_FLOAT_EQ(text->YTScale(), y);
    const TRect after = FindBounds(page.Render(), TRect(0, 0, 200, 150), Reddish);
    EXPECT_NEAR(after.Width(), 2 * before.Width(), 2);
    EXPECT_NEAR(after.Left - 10, 2 * (before.Left - 10), 2);
    EXPECT_EQ(after.Top, before.Top);
    EXPECT_EQ(after.Height(), before.Height());
}

// A second line at the same scale doubles the box, and the page shows two lines of the same
// size, one under the other.
TEST(TextPaint, SecondLineAtTheSameScale)
{
    TPaintPage page(2000, 3000);
    TKvDTextItem* text = AddText(page, QStringLiteral("HH"));
    const int height = text->Height();
    const std::vector<std::pair<int, int>> one = InkBands(page.Render(), TRect(0, 0, 200, 300), Reddish);
    ASSERT_EQ(one.size(), 1u);

    text->SetText(QStringLiteral("HH\r\nHH"));
    text->FitToText(text->XTScale(), text->YTScale());
    EXPECT_EQ(text->Height(), 2 * height);
    const std::vector<std::pair<int, int>> two = InkBands(page.Render(), TRect(0, 0, 200, 300), Reddish);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], one[0]);
    EXPECT_EQ(two[1].second - two[1].first, one[0].second - one[0].first);
    EXPECT_NEAR(two[1].first - two[0].first, height / 10, 1);
}

TEST(TextPaint, AlignmentPlacesShortLinesInTheBlock)
{
    for (TAlignment alignment : {taLeftJustify, taCenter, taRightJustify}) {
        SCOPED_TRACE(AlignmentInfo().Names[alignment]);
        TPaintPage page(2000, 3000);
        TKvDTextItem* text = AddText(page, QStringLiteral("HHHH\r\nH"), 8.0f);
        text->SetAlignment(alignment);
        const TKvBitmap shot = page.Render();
        const std::vector<std::pair<int, int>> bands = InkBands(shot, TRect(0, 0, 200, 300), Reddish);
        ASSERT_EQ(bands.size(), 2u);
        const TRect wide = FindBounds(shot, TRect(0, bands[0].first, 200, bands[0].second), Reddish);
        const TRect shortLine = FindBounds(shot, TRect(0, bands[1].first, 200, bands[1].second), Reddish);
        const int leftGap = shortLine.Left - wide.Left, rightGap = wide.Right - shortLine.Right;
        switch (alignment) {
        case taLeftJustify: EXPECT_LE(leftGap, 1); break;
        case taRightJustify: EXPECT_LE(rightGap, 1); break;
        case taCenter: EXPECT_NEAR(leftGap, rightGap, 2); break;
        }
    }
}

// Scaling the page scales the font with the box, so the text keeps its text scale: fitting
// the box to the text again afterwards gives the scaled box back.
TEST(TextPaint, ScalingThePageScalesTheFontWithTheBox)
{
    TPaintPage page;
    TKvDTextItem* text = AddText(page, QStringLiteral("HH"), 10.0f);
    const TRect before = FindBounds(page.Render(), TRect(0, 0, 200, 150), Reddish);
    const int width = text->Width(), height = text->Height();
    text->Scale(2.0f, 2.0f);
    EXPECT_EQ(text->TextFont().Height, -80);
    text->FitToText(text->XTScale(), text->YTScale());
    EXPECT_NEAR(text->Width(), 2 * width, 2 * width / 20);
    EXPECT_NEAR(text->Height(), 2 * height, 2 * height / 20);
    const TRect after = FindBounds(page.Render(), TRect(0, 0, 200, 150), Reddish);
    EXPECT_NEAR(after.Width(), 2 * before.Width(), before.Width() / 10);
    EXPECT_NEAR(after.Height(), 2 * before.Height(), before.Height() / 10);
}

TEST(TextPaint, EmptyTextPaintsNothing)
{
    TPaintPage page;
    auto* text = page.Add<TKvDTextItem>();
    text->SetColorValue(tiTextColor, clRed);
    text->SetIntegerValue(tiTextShadow, 40);
    TPaintPage::Place(text, 100, 100, 1000, 500);
    for (TKvDTextStyle style : {tsFlat, tsBlendLowered}) {
        text->SetTextStyle(style);
        const TKvBitmap shot = page.Render();
        EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor c) { return c != clWhite; }), 0);
    }
}

// Text and shadow in the key colour are painted one step off it, so they stay visible.
TEST(TextPaint, KeyColouredTextStaysVisible)
{
    TPaintPage page;
    TKvDTextItem* text = AddText(page, QStringLiteral("HH"));
    text->SetColorValue(tiTextColor, clKeyColor);
    text->SetColorValue(tiTextShadowColor, clKeyColor);
    text->SetIntegerValue(tiTextShadow, 40);
    const TKvBitmap shot = page.Render();
    EXPECT_GT(CountPixels(shot, shot.BoundsRect(), [](TColor c) { return c == clKeySubstitute; }), 100);
    EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor c) { return c == clKeyColor; }), 0);
}

// Embossed text on a grey page: along a row through the stems, the first edge met from the
// left is darkened and the last one lightened for the lowered style, the other way round for
// the raised one; the stems' insides are flat; the text colour plays no part; more
// contrast presses deeper.
TEST(TextPaint, BlendStylesEmbossThePage)
{
    struct Case {
        TKvDTextStyle Style;
        int Contrast;
    };
    int depth0 = 0, depth100 = 0;
    for (const Case& c : {Case{tsBlendLowered, 0}, Case{tsBlendRaised, 0}, Case{tsBlendLowered, 100}}) {
        SCOPED_TRACE(testing::Message() << TextStyleInfo().Names[c.Style] << " contrast " << c.Contrast);
        TPaintPage page;
        page.Coll.Background()->SetColorValue(biBackColor, clGrey128);
        TKvDTextItem* text = AddText(page, QStringLiteral("I"));
        text->SetTextStyle(c.Style);
        text->SetByteValue(tiContrast, c.Contrast);
        const TKvBitmap shot = page.Render();
        const TRect box = ItemBox(text);
        EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor v) { return GetRValue(v) != GetGValue(v); }), 0)
            << "grey in, grey out: the red text colour is not used";

        const int row = (box.Top + box.Bottom) / 2;
        int first = -1, last = -1, deepest = 0;
        for (int x = box.Left; x < box.Right; ++x) {
            const int v = GetRValue(PixelAt(shot, x, row));
            if (v == 128)
                continue;
            if (first < 0)
                first = x;
            last = x;
            deepest = std::max(deepest, std::abs(v - 128));
        }
        ASSERT_GE(first, 0) << "the relief shows along the row";
        const int firstValue = GetRValue(PixelAt(shot, first, row));
        const int lastValue = GetRValue(PixelAt(shot, last, row));
        if (c.Style == tsBlendLowered) {
            EXPECT_LT(firstValue, 128);
            EXPECT_GT(lastValue, 128);
        } else {
            EXPECT_GT(firstValue, 128);
            EXPECT_LT(lastValue, 128);
        }
        // Inside a stem both masks cancel, unless the subtraction saturated at black first.
        const int mask = 50 + c.Contrast;
        EXPECT_EQ(GetRValue(PixelAt(shot, (first + last) / 2, row)), std::max(128 - mask, 0) + mask)
            << "the stem's inside is flat";
        EXPECT_EQ(PixelAt(shot, box.Left, box.Top), clGrey128);
        if (c.Contrast == 0)
            depth0 = std::max(depth0, deepest);
        else
            depth100 = deepest;
    }
    EXPECT_GT(depth100, depth0);
}
