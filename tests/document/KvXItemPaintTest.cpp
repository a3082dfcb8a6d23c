// Rendered frame, picture, background, shape and line items, checked pixel by pixel. Pages are
// rendered at 254 DPI unless a case says otherwise: one pixel is 10 document units (0.1 mm).
#include "KvXPaintTestPage.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "render/KvPixelMath.h"

#include <gtest/gtest.h>

#include <vector>

using namespace painttest;

namespace {

constexpr TColor clGrey128 = 0x808080;

struct TProbe {
    int X, Y;
    TColor Color;
    int Tolerance = 3;
};

void ExpectPixels(const TKvBitmap& page, const std::vector<TProbe>& probes)
{
    for (const TProbe& p : probes)
        EXPECT_TRUE(Near(PixelAt(page, p.X, p.Y), p.Color, p.Tolerance))
            << "at (" << p.X << ", " << p.Y << "): " << TColorText{PixelAt(page, p.X, p.Y)} << ", expected about "
            << TColorText{p.Color};
}

// The colour of white / a colour composed at the half opacity of the blend frames.
TColor HalfOver(TColor over, TColor under)
{
    return RGBColor(BlendWhite(GetRValue(over), GetRValue(under), 127),
                    BlendWhite(GetGValue(over), GetGValue(under), 127),
                    BlendWhite(GetBValue(over), GetBValue(under), 127));
}

// FillBlendRect's formula for one colour.
TColor FadeToward(TColor c, TColor toward, int alpha)
{
    return RGBColor(BlendKeepWhite(GetRValue(toward), GetRValue(c), alpha),
                    BlendKeepWhite(GetGValue(toward), GetGValue(c), alpha),
                    BlendKeepWhite(GetBValue(toward), GetBValue(c), alpha));
}

} // namespace

// A 100 x 60 px frame item at (10, 10) with a 6 px frame in red and blue, a 4 px grey shadow and
// a yellow content box. Each style is recognised by the colours of its outer and inner frame
// edges; every style keeps the shadow and the yellow content.
TEST(ItemPaint, EveryBorderStylePaintsItsBands)
{
    const TColor dark = HalfOver(clBlack, clYellow);
    const TColor light = HalfOver(clWhite, clYellow);
    struct Case {
        TKvDBorderStyle Style;
        TColor OuterTop, InnerTop, OuterBottom, InnerBottom, OuterLeft, OuterRight;
    };
    const Case cases[] = {
        {bsFlat, clRed, clRed, clRed, clRed, clRed, clRed},
        {bsLowered, clRed, clRed, clBlue, clBlue, clRed, clBlue},
        {bsRaised, clBlue, clBlue, clRed, clRed, clBlue, clRed},
        {bsGradientLowered, clRed, clBlue, clBlue, clRed, clRed, clBlue},
        {bsGradientRaised, clBlue, clRed, clRed, clBlue, clBlue, clRed},
        {bsGradientFlat, clRed, clBlue, clRed, clBlue, clRed, clRed},
        {bsBlendLowered, dark, clYellow, light, clYellow, dark, light},
        {bsBlendRaised, light, clYellow, dark, clYellow, light, dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BorderStyleInfo().Names[c.Style]);
        TPaintPage page;
        auto* item = page.Add<TKvDBorderItem>();
        item->SetBorderStyle(c.Style);
        item->SetColorValue(biBorderColor, clRed);
        item->SetColorValue(biBorderToColor, clBlue);
        item->SetColorValue(biBorderShadowColor, clGrey128);
        item->SetColorValue(biBorderShadowToColor, clGrey128);
        item->SetColorValue(biBackColor, clYellow);
        item->SetIntegerValue(biBorderWidth, 60);
        item->SetIntegerValue(biBorderShadow, 40);
        TPaintPage::Place(item, 100, 100, 1000, 600);
        const TKvBitmap shot = page.Render();
        const int x = 10, y = 10, w = 100, h = 60, b = 6, s = 4;
        ExpectPixels(shot, {
                               {x + 50, y, c.OuterTop},
                               {x + 50, y + b - 1, c.InnerTop},
                               {x + 50, y + h - s - 1, c.OuterBottom},
                               {x + 50, y + h - s - b, c.InnerBottom},
                               {x, y + 30, c.OuterLeft},
                               {x + w - s - 1, y + 30, c.OuterRight},
                               {x + 50, y + 30, clYellow, 0},
                               // The shadow: offset by s, below and right of the frame.
                               {x + w - 1, y + s, clGrey128, 0},
                               {x + w - 1, y + s - 1, clWhite, 0},
                               {x + s, y + h - 1, clGrey128, 0},
                               {x + s - 1, y + h - 1, clWhite, 0},
                               {x + w, y + 30, clWhite, 0},
                           });
        if (c.Style != bsBlendLowered && c.Style != bsBlendRaised) {
            // The content box is inset by the frame; the blend frames lie over the content.
            ExpectPixels(shot, {{x + b, y + 30, clYellow, 0}, {x + w - s - b - 1, y + 30, clYellow, 0}});
            EXPECT_FALSE(Near(PixelAt(shot, x + b - 1, y + 30), clYellow, 30));
        }
    }
}

TEST(ItemPaint, SolidBevelsAreMitredAtTheCorners)
{
    TPaintPage page;
    auto* item = page.Add<TKvDBorderItem>();
    item->SetBorderStyle(bsLowered);
    item->SetColorValue(biBorderColor, clRed);
    item->SetColorValue(biBorderToColor, clBlue);
    item->SetIntegerValue(biBorderWidth, 60);
    TPaintPage::Place(item, 100, 100, 1000, 600);
    const TKvBitmap shot = page.Render();
    // Bottom-left corner: the left band runs down to the outer corner along the diagonal.
    ExpectPixels(shot, {{10 + 1, 10 + 60 - 2, clRed, 0}, {10 + 4, 10 + 60 - 1, clBlue, 0}, {10, 10 + 59, clRed, 0}});
}

// The blend frames are half transparent over the content, which is not inset for them: over a
// picture and over the page background they darken and lighten what lies beneath.
TEST(ItemPaint, BlendFramesLieOverPicturesAndTheBackground)
{
    {
        TPaintPage page;
        auto* item = page.Add<TKvDImageItem>();
        item->SetPicture(SolidPicture(10, 10, clGreen));
        item->SetBorderStyle(bsBlendLowered);
        item->SetIntegerValue(biBorderWidth, 60);
        TPaintPage::Place(item, 100, 100, 1000, 600);
        const TKvBitmap shot = page.Render();
        ExpectPixels(shot, {{60, 10, HalfOver(clBlack, clGreen), 0},
                            {10, 40, HalfOver(clBlack, clGreen), 0},
                            {60, 69, HalfOver(clWhite, clGreen), 0},
                            {109, 40, HalfOver(clWhite, clGreen), 0},
                            {60, 40, clGreen, 0}});
    }
    {
        TPaintPage page;
        TKvDBackgroundItem* bg = page.Coll.Background();
        bg->SetColorValue(biBackColor, clYellow);
        bg->SetBorderStyle(bsBlendRaised);
        bg->SetIntegerValue(biBorderWidth, 50);
        const TKvBitmap shot = page.Render();
        ExpectPixels(shot, {{100, 0, HalfOver(clWhite, clYellow), 0},
                            {0, 75, HalfOver(clWhite, clYellow), 0},
                            {100, 149, HalfOver(clBlack, clYellow), 0},
                            {199, 75, HalfOver(clBlack, clYellow), 0},
                            {100, 75, clYellow, 0}});
    }
}

// Picture positions in the content box of a framed item: a 30 x 10 green picture with a red
// top-left pixel in a 100 x 60 px item at (10, 10) with a 5 px black frame, content box
// (15, 15) - (105, 65), 90 x 50 px, back colour yellow.
TEST(ItemPaint, PicturePositionsInTheContentBox)
{
    struct Case {
        TKvDImagePosition Position;
        std::vector<TProbe> Probes;
    };
    const int smooth = 24; // stretched pictures are smoothed at their edges
    const std::vector<TProbe> frame = {
        {12, 40, clBlack, 0}, {14, 40, clBlack, 0}, {105, 40, clBlack, 0}, {60, 65, clBlack, 0}};
    const Case cases[] = {
        {ipCenter,
         {{45, 35, clRed, 0},
          {46, 35, clGreen, 0},
          {74, 44, clGreen, 0},
          {44, 35, clYellow, 0},
          {75, 44, clYellow, 0},
          {45, 34, clYellow, 0},
          {45, 45, clYellow, 0},
          {15, 15, clYellow, 0}}},
        {ipStretch,
         {{60, 40, clGreen, 0}, {104, 64, clGreen, smooth}, {15, 40, clGreen, smooth}, {104, 15, clGreen, smooth}}},
        // Best fit enlarges to the box width: 90 x 30, centred vertically (rows 25 to 54).
        {ipBestFit,
         {{60, 24, clYellow, 0},
          {60, 25, clGreen, smooth},
          {60, 54, clGreen, smooth},
          {60, 55, clYellow, 0},
          {15, 40, clGreen, smooth}}},
        {ipFitWidth,
         {{60, 24, clYellow, 0}, {60, 25, clGreen, smooth}, {60, 54, clGreen, smooth}, {60, 55, clYellow, 0}}},
        // Fit height makes it 150 wide: centred, it overflows the box and is clipped to it.
        {ipFitHeight, {{15, 15, clGreen, smooth}, {104, 64, clGreen, smooth}, {60, 40, clGreen, 0}}},
        // Tiles at the picture's own size from the box's top-left corner.
        {ipTile,
         {{15, 15, clRed, 0}, {16, 15, clGreen, 0}, {45, 25, clRed, 0}, {75, 55, clRed, 0}, {104, 64, clGreen, 0}}},
        {ipColorOnly, {{60, 40, clYellow, 0}, {15, 15, clYellow, 0}, {104, 64, clYellow, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ImagePositionInfo().Names[c.Position]);
        TPaintPage page;
        auto* item = page.Add<TKvDImageItem>();
        item->SetPicture(SolidPicture(30, 10, clGreen, clRed));
        item->SetPosition(c.Position);
        item->SetColorValue(biBackColor, clYellow);
        item->SetIntegerValue(biBorderWidth, 50);
        TPaintPage::Place(item, 100, 100, 1000, 600);
        const TKvBitmap shot = page.Render();
        ExpectPixels(shot, frame);
        ExpectPixels(shot, c.Probes);
    }
}

// Tiles keep their pixel size at the tile resolution: on screen (tile resolution = resolution)
// they keep the picture's own size at every zoom, an export at 720 DPI with tiles at 360 DPI
// doubles them.
TEST(ItemPaint, TilesFollowTheTileResolution)
{
    struct Case {
        int Dpi, TileDpi, Tile;
    };
    for (const Case& c : {Case{254, 254, 8}, Case{127, 127, 8}, Case{360, 360, 8}, Case{720, 360, 16}}) {
        SCOPED_TRACE(testing::Message() << c.Dpi << " DPI, tiles at " << c.TileDpi);
        TPaintPage page(508, 508);
        auto* item = page.Add<TKvDImageItem>();
        item->SetPicture(SolidPicture(8, 8, clGreen, clRed));
        item->SetPosition(ipTile);
        TPaintPage::Place(item, 0, 0, 508, 508);
        const TKvBitmap shot = page.Render(c.Dpi, c.TileDpi);
        for (const TPoint p : {TPoint{0, 0}, TPoint{c.Tile, 0}, TPoint{0, c.Tile}, TPoint{c.Tile, c.Tile}}) {
            const TColor m = PixelAt(shot, p.X, p.Y);
            EXPECT_GT(GetRValue(m), GetGValue(m)) << "a tile's marker at (" << p.X << ", " << p.Y << ")";
        }
        EXPECT_EQ(PixelAt(shot, c.Tile / 2, c.Tile / 2), clGreen);
        EXPECT_EQ(PixelAt(shot, c.Tile + c.Tile / 2, 1), clGreen);
    }
}

// With proof printing every picture is the placeholder: white, a 10 px black outline and the
// two diagonals; the picture itself is not drawn.
TEST(ItemPaint, ProofPrintingShowsThePlaceholder)
{
    TPaintPage page;
    auto* image = page.Add<TKvDImageItem>();
    image->SetPicture(SolidPicture(30, 10, clGreen));
    TPaintPage::Place(image, 100, 100, 1000, 600);
    auto* frame = page.Add<TKvDBorderItem>();
    frame->SetPosition(ipStretch);
    frame->SetPicture(SolidPicture(30, 10, clGreen));
    TPaintPage::Place(frame, 1200, 100, 600, 600);
    const TKvBitmap shot = page.Render(254, 254, {dpo24bit, dpoPrintProof});
    ExpectPixels(shot, {{12, 40, clBlack, 0}, {60, 40, clBlack, 0}, {60, 22, clWhite, 0}, {108, 40, clBlack, 0},
                        {122, 40, clBlack, 0}, {150, 22, clWhite, 0}});
    EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor c) { return Near(c, clGreen, 60); }), 0);

    const TKvBitmap normal = page.Render();
    EXPECT_EQ(PixelAt(normal, 60, 22), clGreen);
}

// Embossed pictures press their brightness into the page: on a grey page a white picture
// darkens the edge where only the subtracted mask lies and lightens the edge where only the
// added one does; inside, both cancel (while nothing saturates). Lowered darkens top-left, raised bottom-right; the
// contrast sets the strength (mask = 255 - level, level = 255 - min(50 + contrast, 255)).
TEST(ItemPaint, ImageBlendStylesEmbossThePage)
{
    struct Case {
        TKvDImageStyle Style;
        int Contrast;
    };
    for (const Case& c : {Case{isBlendLowered, 0}, Case{isBlendRaised, 0}, Case{isBlendLowered, 100}}) {
        SCOPED_TRACE(testing::Message() << ImageStyleInfo().Names[c.Style] << " contrast " << c.Contrast);
        TPaintPage page;
        page.Coll.Background()->SetColorValue(biBackColor, clGrey128);
        auto* item = page.Add<TKvDImageItem>();
        item->SetImageStyle(c.Style);
        item->SetByteValue(biContrast, c.Contrast);
        item->SetPicture(SolidPicture(40, 30, clWhite));
        TPaintPage::Place(item, 200, 200, 400, 300);
        const TKvBitmap shot = page.Render();
        ASSERT_EQ(item->DevReliefDepth, 2);
        const int mask = 50 + c.Contrast;
        const int darker = std::max(128 - mask, 0), lighter = std::min(128 + mask, 255);
        const bool lowered = c.Style == isBlendLowered;
        const int topLeft = lowered ? darker : lighter, bottomRight = lowered ? lighter : darker;
        // Both masks cancel inside, unless the subtraction saturated at black first.
        const int inside = std::min(darker + mask, 255);
        // The picture is 40 x 30 px, the item 42 x 32 with the 2 px relief depth.
        ExpectPixels(shot, {
                               {20, 35, RGBColor(topLeft, topLeft, topLeft), 0},
                               {40, 20, RGBColor(topLeft, topLeft, topLeft), 0},
                               {40, 35, RGBColor(inside, inside, inside), 0},
                               {61, 35, RGBColor(bottomRight, bottomRight, bottomRight), 0},
                               {40, 51, RGBColor(bottomRight, bottomRight, bottomRight), 0},
                               {61, 20, clGrey128, 0},
                               {62, 35, clGrey128, 0},
                           });
    }
}

// At low resolutions 0.2 mm is less than a pixel; the relief keeps one pixel, so the picture is
// still pressed into the page (a depth of 0 would subtract and add the mask at one place).
TEST(ItemPaint, EmbossedPictureKeepsAOnePixelReliefAtLowResolutions)
{
    for (int dpi : {50, 30}) {
        SCOPED_TRACE(dpi);
        TPaintPage page(5080, 5080);
        page.Coll.Background()->SetColorValue(biBackColor, clGrey128);
        auto* item = page.Add<TKvDImageItem>();
        item->SetImageStyle(isBlendLowered);
        item->SetPicture(SolidPicture(40, 30, clWhite));
        TPaintPage::Place(item, 1270, 1270, 2540, 2540); // an inch square half an inch in
        const TKvBitmap shot = page.Render(dpi, dpi);
        const int x = dpi / 2, y = dpi / 2, w = dpi;
        ASSERT_EQ(item->DevReliefDepth, 1);
        EXPECT_EQ(item->DevWidth, w + 1);
        EXPECT_EQ(item->DevHeight, w + 1);
        ExpectPixels(shot, {
                               {x, y + w / 2, RGBColor(78, 78, 78), 0},
                               {x + w / 2, y, RGBColor(78, 78, 78), 0},
                               {x + w / 2, y + w / 2, clGrey128, 0},
                               {x + w, y + w / 2, RGBColor(178, 178, 178), 0},
                               {x + w / 2, y + w, RGBColor(178, 178, 178), 0},
                               {x + w + 1, y + w / 2, clGrey128, 0},
                           });
    }
}

// With a frame the relief lies inside it: the frame keeps its colour at every edge.
TEST(ItemPaint, EmbossedPictureStaysInsideItsFrame)
{
    TPaintPage page;
    page.Coll.Background()->SetColorValue(biBackColor, clGrey128);
    auto* item = page.Add<TKvDImageItem>();
    item->SetImageStyle(isBlendLowered);
    item->SetPicture(SolidPicture(40, 30, clWhite));
    item->SetIntegerValue(biBorderWidth, 30);
    TPaintPage::Place(item, 200, 200, 460, 360);
    const TKvBitmap shot = page.Render();
    ASSERT_EQ(item->DevWidth, 48);
    const TColor darker = RGBColor(78, 78, 78), lighter = RGBColor(178, 178, 178);
    ExpectPixels(shot, {
                           {20, 38, clBlack, 0},
                           {22, 38, clBlack, 0},
                           {23, 38, darker, 0},
                           {40, 38, clGrey128, 0},
                           {64, 38, lighter, 0},
                           {65, 38, clBlack, 0},
                           {67, 38, clBlack, 0},
                           {40, 22, clBlack, 0},
                           {40, 23, darker, 0},
                           {40, 54, lighter, 0},
                           {40, 55, clBlack, 0},
                       });
}

// The page background on a 200 x 150 px page with 20 px margins.
TEST(ItemPaint, BackgroundFillsThePageOrItsMarginBox)
{
    for (bool fullPage : {true, false}) {
        SCOPED_TRACE(fullPage ? "full page" : "margin box");
        TPaintPage page;
        page.Composer.SetPage(2000, 1500, 200, 200, 200, 200);
        TKvDBackgroundItem* bg = page.Coll.Background();
        bg->SetColorValue(biBackColor, clBlue);
        bg->SetBooleanValue(biFullPage, fullPage);
        const TKvBitmap shot = page.Render();
        const TColor outside = fullPage ? clBlue : clWhite;
        ExpectPixels(shot, {{20, 20, clBlue, 0}, {179, 129, clBlue, 0}, {19, 60, outside, 0}, {180, 130, outside, 0},
                            {0, 0, outside, 0}, {199, 149, outside, 0}});
    }
}

// The background's transparency fades toward white: a colour-only background fades the whole
// page (its frame too), a picture fades only inside the frame, toward the back colour and then
// toward white.
TEST(ItemPaint, BackgroundTransparencyFadesTowardWhite)
{
    const TColor green = clGreen; // (0, 128, 0)
    const int fade = 255 - 128;
    struct Case {
        const char* Name;
        bool Picture;
        TColor Back;
        TColor Frame, Content;
    };
    const Case cases[] = {
        {"colour only", false, clBlack, FadeToward(clBlack, clWhite, fade), FadeToward(clBlack, clWhite, fade)},
        {"picture on white", true, clWhite, clBlack, FadeToward(green, clWhite, fade)},
        {"picture on red", true, clRed, FadeToward(clBlack, clWhite, fade),
         FadeToward(FadeToward(green, clRed, fade), clWhite, fade)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintPage page;
        page.Composer.SetPage(2000, 1500, 200, 200, 200, 200);
        TKvDBackgroundItem* bg = page.Coll.Background();
        bg->SetBooleanValue(biFullPage, false);
        bg->SetColorValue(biBackColor, c.Back);
        bg->SetIntegerValue(biBorderWidth, 50);
        if (c.Picture) {
            bg->SetPicture(SolidPicture(10, 10, green));
            bg->SetPosition(ipStretch);
        }
        bg->SetByteValue(dyTransparency, 128);
        const TKvBitmap shot = page.Render();
        ExpectPixels(shot, {{22, 60, c.Frame, 0}, {100, 75, c.Content, 0}, {5, 5, clWhite, 0}, {195, 145, clWhite, 0}});
    }
}

// Shapes in a 100 x 60 px box at (10, 10): outline BorderWidth wide inside the box less the
// shadow, the fill inside the outline, the shadow the same figure moved by the shadow depth.
TEST(ItemPaint, ShapesOutlineFillAndShadow)
{
    struct Case {
        const char* Name;
        TKvDShapeType Type;
        int Pen, Shadow; // document units: 10 per pixel
        bool Filled;
        std::vector<TProbe> Probes;
    };
    const int x = 10, y = 10;
    const Case cases[] = {
        {"filled rectangle",
         stRectangle, 30, 40, true,
         {{x, y, clRed, 0}, {x + 2, y + 30, clRed, 0}, {x + 3, y + 30, clYellow, 0}, {x + 92, y + 30, clYellow, 0},
          {x + 93, y + 30, clRed, 0}, {x + 95, y + 30, clRed, 0}, {x + 96, y + 30, clGrey128, 0},
          {x + 99, y + 3, clWhite, 0}, {x + 99, y + 4, clGrey128, 0}, {x + 50, y + 55, clRed, 0},
          {x + 50, y + 56, clGrey128, 0}, {x + 50, y + 59, clGrey128, 0}, {x + 50, y + 60, clWhite, 0},
          {x + 3, y + 59, clWhite, 0}}},
        // Unfilled, the shadow's outline shows through the clear inside.
        {"outlined rectangle",
         stRectangle, 30, 40, false,
         {{x + 50, y + 30, clWhite, 0}, {x + 1, y + 30, clRed, 0}, {x + 5, y + 30, clGrey128, 0},
          {x + 8, y + 30, clWhite, 0}, {x + 94, y + 30, clRed, 0}, {x + 96, y + 30, clWhite, 0},
          {x + 97, y + 30, clGrey128, 0}, {x + 99, y + 30, clGrey128, 0}}},
        // Without a pen the ellipse fills the box (0, 0, W - s, H - s) and has no outline.
        {"filled ellipse without outline",
         stEllipse, 0, 40, true,
         {{x + 48, y + 28, clYellow, 0}, {x, y + 28, clYellow, 0}, {x + 95, y + 28, clYellow, 0},
          {x + 48, y, clYellow, 0}, {x + 48, y + 55, clYellow, 0}, {x, y, clWhite, 0}, {x + 96, y + 28, clGrey128, 0},
          {x + 99, y + 32, clGrey128, 0}, {x + 99, y + 59, clWhite, 0}}},
        {"outlined ellipse",
         stEllipse, 30, 0, false,
         {{x + 48, y, clRed, 0}, {x + 48, y + 2, clRed, 0}, {x + 48, y + 3, clWhite, 0}, {x + 48, y + 30, clWhite, 0},
          {x, y + 30, clRed, 0}, {x + 99, y + 30, clRed, 0}, {x, y, clWhite, 0}, {x + 99, y + 59, clWhite, 0}}},
        // Corners of a quarter of the smaller side across: the box corner stays clear.
        {"outlined rounded rectangle",
         stRoundRect, 20, 0, false,
         {{x, y, clWhite, 0}, {x + 1, y + 1, clWhite, 0}, {x + 50, y, clRed, 0}, {x + 50, y + 1, clRed, 0},
          {x + 50, y + 2, clWhite, 0}, {x, y + 30, clRed, 0}, {x + 99, y + 30, clRed, 0}, {x + 50, y + 59, clRed, 0},
          {x + 50, y + 30, clWhite, 0}, {x + 99, y + 59, clWhite, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPaintPage page;
        auto* shape = page.Add<TKvDShapeItem>();
        shape->SetShapeType(c.Type);
        shape->SetBooleanValue(shFilled, c.Filled);
        shape->SetColorValue(shShapeColor, clYellow);
        shape->SetColorValue(biBorderColor, clRed);
        shape->SetColorValue(biBorderShadowColor, clGrey128);
        // Ignored by shapes: frame style, back colour and picture.
        shape->SetBorderStyle(bsGradientRaised);
        shape->SetColorValue(biBackColor, clBlue);
        shape->SetIntegerValue(biBorderWidth, c.Pen);
        shape->SetIntegerValue(biBorderShadow, c.Shadow);
        TPaintPage::Place(shape, 100, 100, 1000, 600);
        const TKvBitmap shot = page.Render();
        ExpectPixels(shot, c.Probes);
        EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor v) { return v == clBlue; }), 0);
        if (c.Pen == 0) {
            EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor v) { return v == clRed; }), 0);
        }
    }
}

TEST(ItemPaint, ShapeFiguresAreSymmetric)
{
    // Aliased figures from pixel centres: an ellipse and a rounded rectangle look the same
    // from every side.
    for (TKvDShapeType type : {stEllipse, stRoundRect}) {
        TPaintPage page;
        auto* shape = page.Add<TKvDShapeItem>();
        shape->SetShapeType(type);
        shape->SetBooleanValue(shFilled, true);
        shape->SetColorValue(shShapeColor, clYellow);
        shape->SetColorValue(biBorderColor, clRed);
        shape->SetIntegerValue(biBorderWidth, 40);
        TPaintPage::Place(shape, 0, 0, 1010, 570);
        const TKvBitmap shot = page.Render();
        for (int py = 0; py < 57; ++py)
            for (int px = 0; px < 101; ++px) {
                const TColor c = PixelAt(shot, px, py);
                ASSERT_EQ(c, PixelAt(shot, 100 - px, py)) << px << "," << py;
                ASSERT_EQ(c, PixelAt(shot, px, 56 - py)) << px << "," << py;
            }
    }
}

// Lines run from the top-left to the bottom-right of the box less the shadow, LineWidth wide;
// the shadow is the same line moved by LineShadow, inside the item picture.
TEST(ItemPaint, LinesAndTheirShadows)
{
    TPaintPage page;
    auto* line = page.Add<TKvDLineItem>();
    line->SetColorValue(liLineColor, clRed);
    line->SetColorValue(liLineShadowColor, clGrey128);
    line->SetIntegerValue(liLineWidth, 30);
    line->SetIntegerValue(liLineShadow, 80);
    TPaintPage::Place(line, 100, 100, 1000, 500);
    const TKvBitmap shot = page.Render();
    ASSERT_EQ(line->DevLineWidth, 3);
    ASSERT_EQ(line->DevLineShadow, 8);
    const int x = 10, y = 10;
    ExpectPixels(shot, {{x, y, clRed, 0},
                        {x + 91, y + 41, clRed, 0},
                        {x + 46, y + 21, clRed, 0},
                        {x + 91, y, clWhite, 0},
                        {x, y + 41, clWhite, 0},
                        {x + 8, y + 8, clGrey128, 0},
                        {x + 99, y + 49, clGrey128, 0},
                        {x + 100, y + 50, clWhite, 0},
                        {x + 99, y, clWhite, 0}});
    // Three pixels across in every column of the flat stretch.
    const int across = CountPixels(shot, TRect(x + 46, y, x + 47, y + 50), [](TColor c) { return c == clRed; });
    EXPECT_GE(across, 3);
    EXPECT_LE(across, 4);
    EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor c) { return c == clRed; }) > 0, true);
}

TEST(ItemPaint, LineWidthsAtTheirExtremes)
{
    {
        // A line as high as its pen is a horizontal band filling the box.
        TPaintPage page;
        auto* line = page.Add<TKvDLineItem>();
        line->SetColorValue(liLineColor, clRed);
        line->SetIntegerValue(liLineWidth, 30);
        TPaintPage::Place(line, 100, 100, 1000, 30);
        const TKvBitmap shot = page.Render();
        EXPECT_EQ(FindBounds(shot, shot.BoundsRect(), [](TColor c) { return c == clRed; }), TRect(10, 10, 110, 13));
        EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor c) { return c == clRed; }), 300);
    }
    {
        // Width 0 is the thinnest pen: one pixel on a 45 degree line.
        TPaintPage page;
        auto* line = page.Add<TKvDLineItem>();
        line->SetColorValue(liLineColor, clRed);
        TPaintPage::Place(line, 100, 100, 400, 400);
        const TKvBitmap shot = page.Render();
        EXPECT_EQ(line->DevLineWidth, 1);
        EXPECT_EQ(CountPixels(shot, shot.BoundsRect(), [](TColor c) { return c == clRed; }), 40);
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(PixelAt(shot, 10 + i, 10 + i), clRed) << i;
    }
}

// A content colour equal to the key colour is painted one step off it, so it stays visible.
TEST(ItemPaint, KeyColouredContentStaysVisible)
{
    TPaintPage page;
    auto* shape = page.Add<TKvDShapeItem>();
    shape->SetBooleanValue(shFilled, true);
    shape->SetColorValue(shShapeColor, clKeyColor);
    TPaintPage::Place(shape, 100, 100, 400, 400);
    auto* line = page.Add<TKvDLineItem>();
    line->SetColorValue(liLineColor, clKeyColor);
    line->SetIntegerValue(liLineWidth, 30);
    TPaintPage::Place(line, 600, 100, 400, 30);
    auto* frame = page.Add<TKvDBorderItem>();
    frame->SetColorValue(biBackColor, clKeyColor);
    TPaintPage::Place(frame, 1100, 100, 400, 400);
    const TKvBitmap shot = page.Render();
    EXPECT_EQ(PixelAt(shot, 30, 30), clKeySubstitute);
    EXPECT_EQ(PixelAt(shot, 80, 11), clKeySubstitute);
    EXPECT_EQ(PixelAt(shot, 130, 30), clKeySubstitute);
}

// The screen paints 32-bit pictures with cached item pictures, export 24-bit ones without:
// both must give the same page.
TEST(ItemPaint, ScreenAndExportPaintTheSamePage)
{
    TPaintPage page;
    page.Coll.Background()->SetColorValue(biBackColor, RGBColor(200, 220, 240));
    auto* image = page.Add<TKvDImageItem>();
    image->SetPicture(SolidPicture(30, 10, clGreen, clRed));
    image->SetPosition(ipTile);
    image->SetBorderStyle(bsGradientRaised);
    image->SetIntegerValue(biBorderWidth, 40);
    image->SetIntegerValue(biBorderShadow, 30);
    image->SetByteValue(dyTransparency, 180);
    TPaintPage::Place(image, 100, 100, 900, 600);
    auto* shape = page.Add<TKvDShapeItem>();
    shape->SetShapeType(stEllipse);
    shape->SetBooleanValue(shFilled, true);
    shape->SetColorValue(shShapeColor, clYellow);
    shape->SetIntegerValue(biBorderWidth, 20);
    shape->SetIntegerValue(biBorderShadow, 30);
    TPaintPage::Place(shape, 600, 500, 800, 700);
    auto* line = page.Add<TKvDLineItem>();
    line->SetColorValue(liLineColor, clNavy);
    line->SetIntegerValue(liLineWidth, 40);
    line->SetIntegerValue(liLineShadow, 30);
    TPaintPage::Place(line, 1000, 100, 900, 1200);
    auto* text = page.Add<TKvDTextItem>();
    text->SetText(QStringLiteral("Page"));
    text->SetColorValue(tiTextColor, clMaroon);
    text->SetColorValue(tiTextShadowColor, clSilver);
    text->SetIntegerValue(tiTextShadow, 30);
    TPaintPage::Place(text, 200, 900, 1200, 500);
    auto* embossed = page.Add<TKvDTextItem>();
    embossed->SetText(QStringLiteral("Relief"));
    embossed->SetTextStyle(tsBlendRaised);
    TPaintPage::Place(embossed, 1200, 1000, 700, 400);

    const TKvBitmap exported = page.Render();
    page.Coll.SetPageValue(pvResolution, 254);
    page.Composer.Rebuild();
    page.Composer.Rebuild(); // the second time from the cached item pictures
    const TKvBitmap& screen = page.Composer.PagePicture;
    ASSERT_EQ(screen.PixelFormat(), pf32bit);
    ASSERT_EQ(screen.Width(), exported.Width());
    ASSERT_EQ(screen.Height(), exported.Height());
    int differences = 0;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            differences += PixelAt(screen, x, y) != PixelAt(exported, x, y) ? 1 : 0;
    EXPECT_EQ(differences, 0);
    EXPECT_GT(CountPixels(exported, exported.BoundsRect(), [](TColor c) { return c == clNavy; }), 100);
}
