/*
 * Checks the frame of border, image and background items: how frame width and shadow grow an
 * item's stored size, when that growth is held back, and which device values come out at a given
 * resolution. It also checks what scaling, assigning and auto-size carry over. Lengths are in 0.01
 * mm, so 2540 is one inch. Each test builds its own collection, and MakePicture supplies the
 * picture content.
 */
#include "document/KvXBorderItem.h"
#include "document/KvXDesignCollection.h"

#include "TestItems.h"

#include <gtest/gtest.h>

namespace {

using testsupport::AddItem;
using testsupport::TTestDocument;

// Builds a red 24-bit picture of w x h pixels; a failed assignment counts as a test failure, but
// the picture is still returned.
TKvPicture MakePicture(int w, int h)
{
    TKvBitmap bitmap(w, h, pf24bit);
    bitmap.Fill(clRed);
    TKvPicture picture;
    EXPECT_TRUE(picture.AssignBitmap(bitmap));
    return picture;
}

} // namespace

TEST(BorderItem, FrameGrowsTheItemOnAPageButNotWhileReading)
{
    TTestDocument document;
    TKvXDesignCollection coll(&document);
    auto* item = AddItem<TKvDBorderItem>(coll);
    item->SetIntegerValue(diWidth, 5000);
    item->SetIntegerValue(diHeight, 3000);
    item->SetIntegerValue(biBorderWidth, 100);
    // The frame is added on both sides, 5000 + 2 x 100 = 5200, while the shadow is added once, so
    // 50 more gives 5250.
    EXPECT_EQ(item->Width(), 5200);
    EXPECT_EQ(item->Height(), 3200);
    item->SetIntegerValue(biBorderShadow, 50);
    EXPECT_EQ(item->Width(), 5250);
    // A negative frame width is stored as 0 and the item loses the old 200: 5000 + 0 + 50 = 5050.
    item->SetIntegerValue(biBorderWidth, -5);
    EXPECT_EQ(item->BorderWidth(), 0);
    EXPECT_EQ(item->Width(), 5050);

    // While the document reads, the stored frame width changes but the size stays as read.
    document.SetReading(true);
    item->SetIntegerValue(biBorderWidth, 300);
    EXPECT_EQ(item->Width(), 5050);
    EXPECT_EQ(item->BorderWidth(), 300);

    // Free-standing items (no page) never grow either.
    TKvDBorderItem loose(nullptr);
    loose.SetIntegerValue(diWidth, 1000);
    loose.SetIntegerValue(biBorderWidth, 100);
    EXPECT_EQ(loose.Width(), 1000);
}

TEST(BorderItem, DeviceFrameIsAtLeastOnePixelAndTilesKeepTheirResolution)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDImageItem>(coll);
    coll.Background()->SetIntegerValue(biBorderWidth, 0);
    item->SetIntegerValue(biBorderWidth, 3); // 0.03 mm
    item->SetPicture(MakePicture(40, 30));
    // 0.03 mm is about 0.11 px at 96 DPI, yet the device frame is raised to one pixel.
    item->UpdateDeviceGeometry(96, 96);
    EXPECT_EQ(item->DevBorderWidth, 1);
    EXPECT_EQ(item->DevBorderShadow, 0);
    EXPECT_EQ(item->TileWidth, 40) << "on screen tiles keep their pixel size";
    // At 720 x 360 both tile sides double, 40 to 80 and 30 to 60; 300 DPI with no vertical
    // resolution gives back the 40-pixel size.
    item->UpdateDeviceGeometry(720, 360);
    EXPECT_EQ(item->TileWidth, 80);
    EXPECT_EQ(item->TileHeight, 60);
    item->UpdateDeviceGeometry(300, 0);
    EXPECT_EQ(item->TileWidth, 40);
}

TEST(ImageItem, BlendStylesAddTheReliefDepthAndBlendWithThePage)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDImageItem>(coll);
    item->SetIntegerValue(diWidth, 2540);
    item->SetIntegerValue(diHeight, 2540);
    EXPECT_EQ(item->Position(), ipStretch);
    item->SetImageStyle(isBlendRaised);
    EXPECT_TRUE(item->BlendsWithPage);
    item->UpdateDeviceGeometry(300, 300);
    // 2540 is 300 px at 300 DPI, and the raised blend adds the 2 px relief once, giving 302.
    EXPECT_EQ(item->DevReliefDepth, 2); // 0.2 mm at 300 DPI = 2.36
    EXPECT_EQ(item->DevWidth, 302);
    item->SetImageStyle(isFlat);
    EXPECT_FALSE(item->BlendsWithPage);
    item->UpdateDeviceGeometry(300, 300);
    EXPECT_EQ(item->DevWidth, 300);
}

TEST(ImageItem, AutoSizeFollowsThePicture)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDImageItem>(coll);
    item->SetIntegerValue(biBorderWidth, 10);
    item->SetIntegerValue(biBorderShadow, 5);
    item->SetPicture(MakePicture(64, 48));
    EXPECT_EQ(item->GetContentExtent(false), 64);
    // Auto-size sets each side to the picture plus twice the frame plus the shadow: 64 + 2 x 10 +
    // 5 = 89.
    item->SetBooleanValue(biAutoSize, true);
    EXPECT_EQ(item->Width(), 64 + 25);
    EXPECT_EQ(item->Height(), 48 + 25);
    item->SetPicture(MakePicture(10, 20));
    EXPECT_EQ(item->Width(), 35);
    // With auto-size off, a new picture leaves the size at its last value, 35.
    item->SetBooleanValue(biAutoSize, false);
    item->SetPicture(MakePicture(100, 100));
    EXPECT_EQ(item->Width(), 35);
}

TEST(BorderItem, ScaleAndAssignCarryFrameValues)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDBorderItem>(coll);
    item->SetIntegerValue(biBorderWidth, 101);
    item->SetIntegerValue(biBorderShadow, 40);
    item->SetColorValue(biBorderColor, clNavy);
    item->SetBorderStyle(bsGradientRaised);
    item->SetPicture(MakePicture(2, 2));
    const int width = item->Width();
    // Frame width and shadow follow only the horizontal factor: 101 becomes 202 and 40 becomes 80,
    // not tripled.
    item->Scale(2.0f, 3.0f);
    EXPECT_EQ(item->BorderWidth(), 202);
    EXPECT_EQ(item->BorderShadow(), 80);
    EXPECT_EQ(item->Width(), width * 2);
    // The content extent is the width less both frames, 2 x 202, and the shadow, 80.
    EXPECT_EQ(item->GetContentExtent(false), width * 2 - 404 - 80);

    auto* copy = AddItem<TKvDImageItem>(coll);
    // Assigning across item kinds, border item to image item, carries frame colour, style and
    // picture.
    copy->Assign(*item);
    EXPECT_EQ(copy->BorderWidth(), 202);
    EXPECT_EQ(copy->BorderColor(), clNavy);
    EXPECT_EQ(copy->BorderStyle(), bsGradientRaised);
    EXPECT_EQ(copy->Picture().Width(), 2);
    EXPECT_EQ(copy->Width(), item->Width()) << "assigning copies values, it does not grow";
}

TEST(BackgroundItem, MarginBoxAndFullPage)
{
    TKvXDesignCollection coll;
    // The margins work out as left 10, top 20, right 15 and bottom 5 mm, as the margin box below
    // shows.
    coll.SetPage(21000, 29700, 1000, 2000, 1500, 500);
    TKvDBackgroundItem* bg = coll.Background();
    EXPECT_TRUE(bg->FullPage());
    EXPECT_EQ(bg->Position(), ipColorOnly);
    bg->SetIntegerValue(biBorderWidth, 200);
    EXPECT_EQ(bg->Width(), 21000) << "the background never grows with its frame";
    // At 254 DPI one pixel is 0.1 mm, so the full-page background covers 2100 x 2970 px.
    coll.Layout(254, 254);
    EXPECT_EQ(bg->GetDeviceRect(), TRect(0, 0, 2100, 2970));
    bg->SetBooleanValue(biFullPage, false);
    EXPECT_TRUE(coll.LayoutDirty);
    coll.Layout(254, 254);
    // The margin box is 100 and 200 px in from left and top, and 150 and 50 px in from right and
    // bottom.
    EXPECT_EQ(bg->GetDeviceRect(), TRect(100, 200, 2100 - 150, 2970 - 50));
}
