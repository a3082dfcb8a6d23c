/*
 * Checks the page composer's geometry and painting: where grid and guide lines fall in hundredths
 * of a millimetre, when the grid counts as dense at a given resolution, and what Rebuild,
 * RenderToPicture and MakePreview paint. Each test sets the page with SetPage and calls
 * UpdateGridAndGuides or UpdatePixelGeometry after changing the fields those read. Results are
 * checked by reading single pixels back through PixelAt and comparing colours.
 */
#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"
#include "render/KvPicture.h"
#include "page/KvXPageComposer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Bytes are read as blue, green, red from the pixel's start, so one helper serves 24- and 32-bit
// pictures; a 32-bit pixel's fourth byte is ignored.
TColor PixelAt(const TKvBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    return RGBColor(p[2], p[1], p[0]);
}

struct CountingProgress : TKvProgress {
    // steps starts at -1, so a composer that never calls SetSteps is told apart from one that
    // announces zero steps.
    int steps = -1, done = 0;
    void SetSteps(int count) override { steps = count; }
    void Step() override { ++done; }
};

} // namespace

TEST(PageComposer, GridLinesAreAnchoredAtThePageCentre)
{
    // Lines step by 400 out from the centre 10500 and stay within the margin edges 2000 and 20000
    // (21000 less 1000). That runs from 10500 - 21*400 = 2100 to 10500 + 23*400 = 19700, which is
    // 45 lines, plus the two edges. A step of 0 leaves only the edges.
    const QVector<int> x = GridLines(21000, 2000, 1000, 400);
    ASSERT_EQ(x.size(), 2 + 45);
    EXPECT_EQ(x.first(), 2000);
    EXPECT_EQ(x[1], 2100);
    EXPECT_EQ(x[2], 2500);
    EXPECT_EQ(x[x.size() - 2], 19700);
    EXPECT_EQ(x.last(), 20000);
    EXPECT_EQ(GridLines(21000, 2000, 1000, 0), (QVector<int>{2000, 20000}));
}

TEST(PageComposer, GuideLinesSplitColumnsWithSpacing)
{
    // The 18000 between the margins, less two spacings of 500, leaves 17000 for three columns of
    // 5666 after truncation: 2000, 7666, 8166, 13832, 14332, 20000. A single column has no gap, so
    // its spacing is never used.
    EXPECT_EQ(GuideLines(21000, 2000, 1000, 3, 500), (QVector<int>{2000, 7666, 8166, 13832, 14332, 20000}));
    EXPECT_EQ(GuideLines(21000, 2000, 1000, 3, 0), (QVector<int>{2000, 8000, 14000, 20000}));
    EXPECT_EQ(GuideLines(29700, 1000, 500, 1, 300), (QVector<int>{1000, 29200}));

    TKvXPageComposer composer;
    composer.Rows = 2;
    // The arguments are width, height and the left, top, right and bottom margins, as the row
    // guides from 3000 to 29700 - 500 show.
    composer.SetPage(21000, 29700, 2000, 3000, 1000, 500);
    EXPECT_EQ(composer.GuideLinesY.first(), 3000);
    EXPECT_EQ(composer.GuideLinesY.last(), 29200) << "row guides end at the page height less the bottom margin";
}

TEST(PageComposer, DenseGridAtSmallPixelSpacing)
{
    TKvXPageComposer composer;
    composer.SetPage(21000, 29700, 0, 0, 0, 0);
    composer.GridX = composer.GridY = 400; // 4 mm
    composer.UpdateGridAndGuides();
    // The switch to a dense grid lies somewhere between 7.9 and 11.3 pixels; only the side each
    // resolution falls on is checked.
    composer.Collection().SetPageValue(pvResolution, 50); // 4 mm = 7.9 px
    composer.UpdatePixelGeometry();
    EXPECT_TRUE(composer.DenseGrid);
    composer.Collection().SetPageValue(pvResolution, 72); // 11.3 px
    composer.UpdatePixelGeometry();
    EXPECT_FALSE(composer.DenseGrid);
}

TEST(PageComposer, RebuildPaintsBackgroundGridAndGuidesUnlessPreview)
{
    TKvXPageComposer composer;
    composer.SetPage(21000, 29700, 2000, 2000, 1000, 1000);
    composer.Collection().SetPageValue(pvResolution, 72);
    composer.Collection().Background()->SetColorValue(biBackColor, clYellow);
    composer.ShowGrid = true;
    composer.GridColor = clRed;
    composer.ShowGuides = true;
    composer.Columns = 2;
    composer.GuidesColor = clBlue;
    composer.UpdateGridAndGuides();
    composer.Rebuild();
    const TKvBitmap& page = composer.PagePicture;
    // At 72 dpi, 210 mm is 595.3 pixels and 297 mm is 841.9, so both sizes are rounded to the
    // nearest pixel.
    ASSERT_EQ(page.Width(), 595);
    ASSERT_EQ(page.Height(), 842);
    EXPECT_EQ(PixelAt(page, 5, 5), clYellow) << "a colour-only background fills the page";
    // The margin rectangle is outlined by the guides, which are painted over the grid.
    const int left = DevicePixels(72, 2000), top = DevicePixels(72, 2000);
    // Forty pixels below the margin corner is still on the left guide, but clear of the corner
    // itself.
    EXPECT_EQ(PixelAt(page, left, top + 40), clBlue);
    // A column guide in the middle of the margin box.
    const int right = 595 - DevicePixels(72, 1000);
    const int mid = left + (right - left) / 2;
    // A five-pixel window around the midpoint absorbs the rounding of the guide position to device
    // pixels.
    bool guideFound = false;
    for (int x = mid - 2; x <= mid + 2; ++x)
        guideFound = guideFound || PixelAt(page, x, 400) == clBlue;
    EXPECT_TRUE(guideFound);

    // With design and preview set together no guides are drawn, so the left guide's pixel shows
    // the yellow background.
    composer.PaintOptions = {dpoDesign, dpoPreview};
    composer.Rebuild();
    EXPECT_EQ(PixelAt(composer.PagePicture, left, top + 40), clYellow) << "no guides in a preview";
}

TEST(PageComposer, RenderToPictureRestoresCachingAndReportsSteps)
{
    TKvXPageComposer composer;
    composer.SetPage(21000, 29700, 0, 0, 0, 0);
    composer.Collection().AddItem();
    composer.Collection().AddItem();
    composer.ShowGrid = true;
    TKvBitmap picture;
    CountingProgress progress;
    // At 150 dpi, 210 mm is 1240.2 pixels and 297 mm is 1754.05, giving 1240 by 1754.
    ASSERT_TRUE(composer.RenderToPicture(picture, 150, &progress, 360));
    EXPECT_EQ(picture.Width(), 1240);
    EXPECT_EQ(picture.Height(), 1754);
    EXPECT_EQ(picture.PixelFormat(), pf24bit);
    EXPECT_FALSE(picture.Use32Bit());
    EXPECT_EQ(progress.steps, 6);
    EXPECT_EQ(progress.done, 6);
    // After the export, picture caching is on again and the layout is left marked dirty.
    EXPECT_TRUE(composer.Collection().CachePictures());
    EXPECT_TRUE(composer.Collection().LayoutDirty);
    EXPECT_EQ(PixelAt(picture, 0, 0), clWhite) << "no grid in exported pictures";
}

TEST(PageComposer, PreviewFitsThePageIntoTheThumbnail)
{
    TKvXPageComposer composer;
    composer.SetPage(29700, 21000, 0, 0, 0, 0); // landscape
    composer.Collection().Background()->SetColorValue(biBackColor, clGreen);
    TKvPicture preview;
    // A 297 by 210 mm page fitted into the square box is wider than it is tall, so white bands lie
    // above and below it. Row 5 is in the upper band, while the centre shows the green background.
    composer.MakePreview(preview, 72);
    ASSERT_EQ(preview.Width(), 136);
    ASSERT_EQ(preview.Height(), 136);
    EXPECT_EQ(preview.ClassName(), QStringLiteral("TBitmap"));
    const QImage& img = preview.Image();
    EXPECT_EQ(img.pixel(68, 68) & 0xFFFFFF, 0x008000u);
    EXPECT_EQ(img.pixel(68, 5) & 0xFFFFFF, 0xFFFFFFu) << "above the landscape page";
    EXPECT_EQ(img.pixel(0, 68) & 0xFFFFFF, 0x000000u) << "the frame at the 134-pixel box edge";
}

// The page is made white first only when the background does not write every pixel itself:
// rendering into a picture that still holds an older page of the same size must never show it.
TEST(PageComposer, RenderNeverShowsTheOldPixelsOfThePicture)
{
    // A 3 by 2 green photo; stretched over the page it covers every pixel, so the stretched case
    // expects green at both points.
    TKvBitmap photo(3, 2, pf24bit);
    photo.Fill(clGreen);
    TKvPicture picture;
    ASSERT_TRUE(picture.AssignBitmap(photo));
    struct Case {
        const char* Name;
        std::function<void(TKvDBackgroundItem&)> Set;
        TKvDesignPaintOptions Options;
        TColor Corner, Centre; // clNone: not checked
    };
    const Case cases[] = {
        {"colour only", [](TKvDBackgroundItem& bg) { bg.SetColorValue(biBackColor, clBlue); }, {}, clBlue, clBlue},
        {"stretched picture", [&](TKvDBackgroundItem& bg) { bg.SetPicture(picture); }, {}, clGreen, clGreen},
        {"margin box",
         [](TKvDBackgroundItem& bg) {
             bg.SetColorValue(biBackColor, clBlue);
             bg.SetBooleanValue(biFullPage, false);
         },
         {}, clWhite, clBlue},
        {"faded", [](TKvDBackgroundItem& bg) {
             bg.SetColorValue(biBackColor, clBlack);
             bg.SetByteValue(dyTransparency, 128);
         },
         {}, clNone, clNone},
        {"shadow", [](TKvDBackgroundItem& bg) {
             bg.SetColorValue(biBackColor, clBlue);
             bg.SetIntegerValue(biBorderShadow, 100);
         },
         {}, clNone, clBlue},
        {"proof", [](TKvDBackgroundItem& bg) { bg.SetColorValue(biBackColor, clBlue); }, {dpoPrintProof}, clNone, clNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKvXPageComposer composer;
        // At 254 dpi one pixel is 0.1 mm: the 20 by 15 mm page becomes 200 by 150 pixels and each
        // 2 mm margin becomes 20 pixels. The corner pixel therefore lies in the margin and the
        // centre lies inside the margin box.
        composer.SetPage(2000, 1500, 200, 200, 200, 200);
        composer.Collection().Background()->SetPosition(ipStretch);
        c.Set(*composer.Collection().Background());
        TKvBitmap page(200, 150, pf24bit);
        // Fuchsia stands for the older page, so any pixel still fuchsia after rendering was never
        // written.
        page.Fill(clFuchsia);
        ASSERT_TRUE(composer.RenderToPicture(page, 254, nullptr, 254, c.Options));
        ASSERT_EQ(page.Width(), 200);
        int stale = 0;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                stale += PixelAt(page, x, y) == clFuchsia;
        EXPECT_EQ(stale, 0);
        // The faded, shadow and proof cases leave one or both points unchecked and rely on the
        // stale count alone.
        if (c.Corner != clNone) {
            EXPECT_EQ(PixelAt(page, 199, 149), c.Corner);
        }
        if (c.Centre != clNone) {
            EXPECT_EQ(PixelAt(page, 100, 75), c.Centre);
        }
    }
}
