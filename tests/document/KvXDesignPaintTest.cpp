/*
 * Tests that a design item's face and back pictures are painted, keyed and composed onto a page
 * bitmap. Each Scene holds a collection with a 1000 x 1000 unit page and one probe item of 400 x
 * 200 units at (100, 100). Layout at 254 DPI turns those units into pixels, and Paint refills the
 * page white before composing the item. The probe counts its PaintFace and PaintBack calls, so a
 * test can tell a rebuilt picture from one that is only composed again.
 */
#include "document/KvXDesignCollection.h"
#include "render/KvPixelMath.h"

#include <gtest/gtest.h>

namespace {

// Paints its left half in FaceColor and, when BackColor is set, its whole back layer.
class TProbeItem : public TKvDesignItem {
public:
    using TKvDesignItem::TKvDesignItem;
    TColor FaceColor = clRed;
    TColor BackColor = clNone;
    int Faces = 0;
    int Backs = 0;
    void PaintFace(TKvBitmap& p, const TRect& r, TKvDesignPaintOptions, TColor) override
    {
        ++Faces;
        // Fills only the left half: a 40 px item gets red at x 10 to 29, and x 30 to 49 keeps the
        // picture's ground.
        p.FillSolid(TRect(r.Left, r.Top, r.Left + r.Width() / 2, r.Bottom), FaceColor);
    }
    void PaintBack(TKvBitmap& p, const TRect& r, TKvDesignPaintOptions, TColor) override
    {
        ++Backs;
        if (BackColor != clNone)
            p.FillSolid(r, BackColor);
    }
};

TColor PixelAt(const TKvBitmap& b, int x, int y)
{
    // The row start is offset by whole pixels, and bytes run blue, green, red, so p[2] is the red
    // channel.
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    return RGBColor(p[2], p[1], p[0]);
}

// A 100 x 100 px page (at 254 DPI, 1 px = 0.1 mm) with one 40 x 20 px probe at (10, 10).
struct Scene {
    TKvXDesignCollection coll;
    TProbeItem* item;
    TKvBitmap page;
    explicit Scene(TKvPixelFormat format = pf32bit) : page(100, 100, format)
    {
        page.SetUse32Bit(format == pf32bit);
        coll.SetPage(1000, 1000, 0, 0, 0, 0);
        item = new TProbeItem(&coll);
        item->SetIntegerValue(diLeft, 100);
        item->SetIntegerValue(diTop, 100);
        item->SetIntegerValue(diWidth, 400);
        item->SetIntegerValue(diHeight, 200);
    }
    void Paint(TKvDesignPaintOptions options = {dpoDesign})
    {
        page.Fill(clWhite);
        // Layout must run before each paint so changed integer values reach the device geometry
        // that the item paints with.
        coll.Layout(254, 254);
        item->Paint(page, page.BoundsRect(), options);
    }
};

} // namespace

TEST(DesignPaint, FaceIsKeyedOntoThePage)
{
    Scene s;
    s.Paint();
    EXPECT_EQ(PixelAt(s.page, 10, 10), clRed);
    EXPECT_EQ(PixelAt(s.page, 29, 29), clRed);
    EXPECT_EQ(PixelAt(s.page, 30, 10), clWhite) << "the unpainted half is key colour, so transparent";
    EXPECT_EQ(PixelAt(s.page, 9, 10), clWhite);
    // Byte 10 * 4 + 3 is the fourth byte of pixel (10, 10) in a 32-bit row.
    EXPECT_EQ(s.page.ScanLine(10)[10 * 4 + 3], 0) << "composition leaves the coverage byte opaque";
}

TEST(DesignPaint, MovingRecomposesWithoutRebuildingButResizingRebuilds)
{
    Scene s;
    s.Paint();
    EXPECT_EQ(s.item->Faces, 1);
    s.Paint();
    EXPECT_EQ(s.item->Faces, 1) << "a clean picture is only composed again";
    // 300 units are 30 px, so the red half now spans x 30 to 49. The size is unchanged, so the
    // picture is reused and Faces stays 1.
    s.item->SetIntegerValue(diLeft, 300);
    s.Paint();
    EXPECT_EQ(s.item->Faces, 1);
    EXPECT_EQ(PixelAt(s.page, 30, 10), clRed);
    EXPECT_EQ(PixelAt(s.page, 10, 10), clWhite);
    // 600 units are 60 px, so the red half spans x 30 to 59. The new size forces PaintFace to run
    // again.
    s.item->SetIntegerValue(diWidth, 600);
    s.Paint();
    EXPECT_EQ(s.item->Faces, 2);
    EXPECT_EQ(PixelAt(s.page, 59, 10), clRed);
}

TEST(DesignPaint, KeyColourRules)
{
    {
        Scene s; // a content colour one step off the key stays visible
        s.item->FaceColor = clKeySubstitute;
        s.Paint();
        EXPECT_EQ(PixelAt(s.page, 10, 10), clKeySubstitute);
    }
    {
        Scene s; // a white key colour makes white content transparent
        s.page.Fill(clBlue);
        s.item->FaceColor = clWhite;
        s.item->SetColorValue(dcTransparentColor, clWhite);
        s.coll.Layout(254, 254);
        s.item->Paint(s.page, s.page.BoundsRect(), {dpoDesign});
        EXPECT_EQ(PixelAt(s.page, 10, 10), clBlue);
        EXPECT_EQ(PixelAt(s.page, 30, 10), clBlue) << "the picture's ground is the item's own key";
    }
}

TEST(DesignPaint, OpacityBlendsAndTheTwentyFourBitPathMatches)
{
    Scene s32;
    s32.item->FaceColor = RGBColor(0, 0, 0);
    s32.item->SetByteValue(dyTransparency, 128);
    s32.Paint();
    // The expected grey is black over white at transparency 128, computed with the same BlendWhite
    // helper that the code under test is checked against.
    const std::uint8_t expected = BlendWhite(0, 255, 128);
    EXPECT_EQ(PixelAt(s32.page, 10, 10), RGBColor(expected, expected, expected));

    Scene s24(pf24bit);
    s24.item->FaceColor = RGBColor(0, 0, 0);
    s24.item->SetByteValue(dyTransparency, 128);
    s24.Paint({dpo24bit});
    // Samples every third pixel on both axes, 34 x 34 points, comparing against the 32-bit page.
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(PixelAt(s24.page, x, y), PixelAt(s32.page, x, y)) << x << "," << y;
    EXPECT_EQ(s24.item->BackPicture.PixelFormat(), pf24bit);
}

TEST(DesignPaint, BackLayerWithItsOwnOpacity)
{
    Scene s;
    s.item->BackColor = clBlack;
    s.item->SetBooleanValue(dbUseBackTransparency, true);
    s.item->SetByteValue(dyBackTransparency, 64);
    s.Paint();
    const std::uint8_t back = BlendWhite(0, 255, 64);
    // x 35 is in the right half, which the face leaves as ground, so only the back layer shows
    // there.
    EXPECT_EQ(PixelAt(s.page, 35, 20), RGBColor(back, back, back)) << "back layer at its own opacity";
    EXPECT_EQ(PixelAt(s.page, 10, 20), clRed) << "face over it";
    EXPECT_EQ(s.item->Backs, 1);
    // The back picture matches the item's 40 px device width, which is 400 units at 254 DPI.
    EXPECT_EQ(s.item->BackPicture.Width(), 40);
}

TEST(DesignPaint, PictureCacheOffReleasesPictures)
{
    Scene s;
    s.coll.SetCachePictures(false);
    s.Paint();
    EXPECT_EQ(PixelAt(s.page, 10, 10), clRed);
    EXPECT_TRUE(s.item->ItemPicture.Empty());
    // With caching off the picture is released after composing, so the second Paint must call
    // PaintFace again.
    EXPECT_TRUE(s.item->PictureDirty);
    s.Paint();
    EXPECT_EQ(s.item->Faces, 2);
}

TEST(DesignPaint, ItemsWithoutAPageAreNotPainted)
{
    TProbeItem loose(nullptr);
    loose.SetIntegerValue(diWidth, 100);
    loose.SetIntegerValue(diHeight, 100);
    // The item has no collection, so its device geometry is set directly instead of through
    // Layout.
    loose.UpdateDeviceGeometry(254, 254);
    TKvBitmap page(20, 20, pf32bit);
    page.Fill(clWhite);
    loose.Paint(page, page.BoundsRect(), {dpoDesign});
    EXPECT_EQ(loose.Faces, 0);
    EXPECT_EQ(PixelAt(page, 5, 5), clWhite);
}
