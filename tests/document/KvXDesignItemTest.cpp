/*
 * Checks the base design item: its published properties and initial values, which setters mark
 * layout or picture dirty, how stored lengths become device values and anchored positions, and the
 * hit rectangles, scaling, assigning and selection order. The Page fixture lays items out at 254
 * DPI, where 1 px is 0.1 mm, so a length of 1000 is 100 px. It also counts the change
 * notifications sent through the collection's item handler. Anchoring is applied only while the
 * collection's layout is dirty; otherwise each item is placed from its stored geometry.
 */
#include "document/KvXBorderItem.h"
#include "document/KvXDesignCollection.h"

#include <gtest/gtest.h>

namespace {

// Collects the property names of a class in the order its class info publishes them.
QStringList PropertyNames(const TKvClassInfo& info)
{
    QStringList names;
    for (const TKvPropInfo& p : info.Properties())
        names << QString::fromLatin1(p.Name);
    return names;
}

// A page of 100 x 100 mm with 10 mm margins, laid out at 254 DPI (1 px = 0.1 mm).
struct Page {
    TKvXDesignCollection coll;
    int changes = 0;
    Page()
    {
        coll.SetPage(10000, 10000, 1000, 1000, 1000, 1000);
        // Every notification an item sends through the shared handler is counted in changes.
        coll.SetItemsOnChange([this](TKvDesignItem*) { ++changes; });
    }
    TKvDesignItem* Add()
    {
        TKvDesignItem* item = coll.AddItem();
        item->OnChange = coll.ItemsOnChange(); // as the commands that create items do
        return item;
    }
    void Layout() { coll.Layout(254, 254); }
};

} // namespace

TEST(DesignItem, PublishesItsPropertiesInOrder)
{
    const QStringList expected = QStringLiteral(
        "DisplayName ZIdx Locked Visible UseDefault UseBackTransparency FullPage Width Height Left Top "
        "GroupID AXIdx AYIdx AlL AlT AlR AlB AlLTo AlTTo AlRTo AlBTo MinW MinH MaxW MaxH "
        "ProportionalScale TransparentColor Transparency BackTransparency").split(QLatin1Char(' '));
    // The base publishes exactly these 30 names in this order.
    EXPECT_EQ(PropertyNames(TKvDesignItem::StaticClassInfo()), expected);

    // Frame items follow the base; the background re-publishes FullPage in its base position.
    const QStringList background = PropertyNames(TKvDBackgroundItem::StaticClassInfo());
    // Index 6 is FullPage's place in the base list, where DisplayName is 0, so re-publishing it
    // does not move it.
    EXPECT_EQ(background.indexOf(QStringLiteral("FullPage")), 6);
    // The frame properties start right after the 30 base names and take 12 places, up to 42.
    EXPECT_EQ(background.mid(30, 12), QStringLiteral("BackColor BorderColor BorderToColor BorderShadowColor "
                                                     "BorderShadowToColor BorderWidth BorderShadow BorderStyle "
                                                     "Position WallPack FileName Picture").split(QLatin1Char(' ')));
    EXPECT_EQ(background.mid(42), QStringLiteral("Contrast ImageStyle AutoSize LeftMargin TopMargin RightMargin "
                                                 "BottomMargin").split(QLatin1Char(' ')));
}

TEST(DesignItem, InitialValues)
{
    Page page;
    TKvDesignItem* item = page.Add();
    EXPECT_TRUE(item->Visible());
    EXPECT_EQ(item->AXIdx(), -1);
    EXPECT_EQ(item->AlBTo(), -1);
    EXPECT_EQ(item->TransparentColor(), clNone);
    EXPECT_EQ(item->Transparency(), 255);
    EXPECT_EQ(item->DeviceScale(), 0.0f);
    EXPECT_TRUE(item->PictureDirty);
    EXPECT_EQ(item->Owner(), &page.coll);
    EXPECT_EQ(item->ItemPicture.PixelFormat(), pf32bit);
    EXPECT_TRUE(item->ItemPicture.Use32Bit());
}

TEST(DesignItem, ChangeProtocolInvalidatesWhatEachPropertyNeeds)
{
    struct Case {
        const char* what;
        std::function<void(TKvDesignItem*)> change;
        bool layoutDirty, pictureDirty;
    };
    const Case cases[] = {
        {"Width", [](TKvDesignItem* i) { i->SetIntegerValue(diWidth, 500); }, true, true},
        {"Height", [](TKvDesignItem* i) { i->SetIntegerValue(diHeight, 500); }, true, true},
        {"Left (a move)", [](TKvDesignItem* i) { i->SetIntegerValue(diLeft, 500); }, true, false},
        {"AlT", [](TKvDesignItem* i) { i->SetIntegerValue(diAlT, 5); }, true, false},
        {"MinW changed", [](TKvDesignItem* i) { i->SetIntegerValue(diMinW, 5); }, true, false},
        {"MinW unchanged", [](TKvDesignItem* i) { i->SetIntegerValue(diMinW, 0); }, false, false},
        {"AXIdx", [](TKvDesignItem* i) { i->SetIntegerValue(diAXIdx, 3); }, false, false},
        {"AlLTo", [](TKvDesignItem* i) { i->SetIntegerValue(diAlLTo, 0); }, true, false},
        {"Transparency", [](TKvDesignItem* i) { i->SetByteValue(dyTransparency, 10); }, false, true},
        {"TransparentColor", [](TKvDesignItem* i) { i->SetColorValue(dcTransparentColor, clWhite); }, false, true},
        {"UseBackTransparency", [](TKvDesignItem* i) { i->SetBooleanValue(dbUseBackTransparency, true); }, false, true},
        {"FullPage changed", [](TKvDesignItem* i) { i->SetBooleanValue(dbFullPage, true); }, true, true},
        {"FullPage unchanged", [](TKvDesignItem* i) { i->SetBooleanValue(dbFullPage, false); }, false, false},
        {"Visible", [](TKvDesignItem* i) { i->SetBooleanValue(dbVisible, false); }, false, false},
        {"unknown index", [](TKvDesignItem* i) { i->SetIntegerValue(TKvIntegerIndex(77), 1); }, false, false},
    };
    // Each case starts from a fresh page laid out once, so the layout is clean and the picture
    // flag is cleared, and only the listed flags may turn on. Unchanged values and an unknown
    // index set neither flag, and neither do AXIdx and Visible, yet each case still notifies once.
    for (const Case& c : cases) {
        Page page;
        TKvDesignItem* item = page.Add();
        page.Layout();
        item->PictureDirty = false;
        page.changes = 0;
        c.change(item);
        EXPECT_EQ(page.coll.LayoutDirty, c.layoutDirty) << c.what;
        EXPECT_EQ(item->PictureDirty, c.pictureDirty) << c.what;
        EXPECT_EQ(page.changes, 1) << c.what << ": every setter ends with one change notification";
    }
}

TEST(DesignItem, NegativeSizesAreStoredAsZero)
{
    Page page;
    TKvDesignItem* item = page.Add();
    item->SetIntegerValue(diWidth, -40);
    item->SetIntegerValue(diLeft, -40);
    // Width is clamped at 0, while Left, a position, may be negative.
    EXPECT_EQ(item->Width(), 0);
    EXPECT_EQ(item->Left(), -40);
}

TEST(DesignItem, DeviceGeometryAppliesLimitsToDeviceValuesOnly)
{
    Page page;
    TKvDesignItem* item = page.Add();
    item->SetIntegerValue(diWidth, 4000);
    item->SetIntegerValue(diHeight, 1000);
    item->SetIntegerValue(diMaxW, 2000);
    item->SetIntegerValue(diMinH, 1500);
    item->UpdateDeviceGeometry(254, 254);
    // 4000 would be 400 px, but MaxW 2000 caps it at 200; 1000 would be 100 px, but MinH 1500
    // raises it to 150. The stored width and height keep their values.
    EXPECT_EQ(item->DevWidth, 200);
    EXPECT_EQ(item->DevHeight, 150);
    EXPECT_EQ(item->Width(), 4000);
    EXPECT_EQ(item->Height(), 1000);

    // A limit that maps to no pixel still allows one.
    item->SetIntegerValue(diMaxW, 1);
    // MaxW 1 is 0.01 mm, well under a pixel at 96 DPI, yet the device width is one pixel.
    item->UpdateDeviceGeometry(96, 96);
    EXPECT_EQ(item->DevWidth, 1);
}

TEST(DesignItem, AnchorsToPageMarginsEdgesAndOtherItems)
{
    Page page;
    TKvDesignItem* a = page.Add(); // anchor 3: 20 mm wide at x = 10 mm
    a->SetIntegerValue(diLeft, 1000);
    a->SetIntegerValue(diWidth, 2000);
    a->SetIntegerValue(diAXIdx, 3);
    TKvDesignItem* b = page.Add(); // anchor 4: at x = 70 mm
    b->SetIntegerValue(diLeft, 7000);
    b->SetIntegerValue(diWidth, 1000);
    b->SetIntegerValue(diAXIdx, 4);

    TKvDesignItem* between = page.Add();
    // The left edge is tied to anchor 3's right edge and the right edge to anchor 4's left edge.
    between->SetIntegerValue(diAlLTo, 3);
    between->SetIntegerValue(diAlRTo, 4);
    between->SetIntegerValue(diAlL, 200);
    between->SetIntegerValue(diAlR, 300);

    TKvDesignItem* margin = page.Add();
    margin->SetIntegerValue(diWidth, 1000);
    // Anchor 0 stands for the page margin.
    margin->SetIntegerValue(diAlLTo, 0);
    margin->SetIntegerValue(diAlL, 500);

    TKvDesignItem* edge = page.Add();
    edge->SetIntegerValue(diAlLTo, 0);
    edge->SetIntegerValue(diAlL, 500);
    // FullPage turns anchor 0 into the page edge instead of the margin.
    edge->SetBooleanValue(dbFullPage, true);

    TKvDesignItem* right = page.Add(); // right edge 5 mm inside the right margin
    right->SetIntegerValue(diWidth, 1000);
    right->SetIntegerValue(diAlRTo, 0);
    right->SetIntegerValue(diAlR, 500);

    TKvDesignItem* missing = page.Add(); // names anchors nobody has: page edges
    missing->SetIntegerValue(diAlLTo, 9);
    missing->SetIntegerValue(diAlRTo, 8);

    TKvDesignItem* vertical = page.Add();
    vertical->SetIntegerValue(diHeight, 1000);
    vertical->SetIntegerValue(diAlBTo, -1);
    vertical->SetIntegerValue(diAlTTo, 0);
    vertical->SetIntegerValue(diAlT, 250);

    page.Layout();
    // a ends at 300 px and AlL adds 20 px, giving 320; b starts at 700 and AlR takes off 30 px, so
    // the right edge is 670 and the width 670 - 320 = 350.
    EXPECT_EQ(between->DevLeft, 300 + 20);
    EXPECT_EQ(between->DevWidth, 700 - 30 - 320);
    EXPECT_EQ(margin->DevLeft, 100 + 50);
    EXPECT_EQ(edge->DevLeft, 50);
    // The right margin is at 900 px, 50 px inside it is 850, and taking off the 100 px width gives
    // 750.
    EXPECT_EQ(right->DevLeft, 1000 - 100 - 50 - 100);
    EXPECT_EQ(missing->DevLeft, 0);
    // Both edges fall to the page edges, so the item spans the full 1000 px although its stored
    // width is 0.
    EXPECT_EQ(missing->DevWidth, 1000);
    // Top margin of 100 px plus AlT of 25 px.
    EXPECT_EQ(vertical->DevTop, 100 + 25);
    EXPECT_FALSE(page.coll.LayoutDirty);

    // Without a layout change items are recomputed from their stored geometry alone.
    page.coll.Layout(254, 254);
    // With the layout clean, no anchoring is applied and the item falls back to its stored Left of
    // 0.
    EXPECT_EQ(between->DevLeft, 0);
}

TEST(DesignItem, HandlesFollowTheDeviceRectangle)
{
    Page page;
    TKvDesignItem* item = page.Add();
    page.coll.SetPageValue(pvResolution, 254);
    item->SetIntegerValue(diLeft, 1000);
    item->SetIntegerValue(diTop, 2000);
    item->SetIntegerValue(diWidth, 1010);
    item->SetIntegerValue(diHeight, 500);
    EXPECT_EQ(item->HitRects[0], TRect()) << "no view scale, no handles";
    page.coll.SetDeviceScale(10.0f);
    // Bounds (100, 200)-(201, 250) plus one; corners and midpoints with 7 x 7 squares.
    EXPECT_EQ(item->HitRects[0], TRect(100, 200, 202, 251));
    // Each square runs from 3 before its point to 4 past it, as with 97 to 104 around x = 100.
    EXPECT_EQ(item->HitRects[1], TRect(97, 197, 104, 204));
    // The bottom-right handle centres on (201, 250), the last pixel inside the bounds.
    EXPECT_EQ(item->HitRects[4], TRect(198, 247, 205, 254));
    EXPECT_EQ(item->HitRects[6], TRect(147, 197, 154, 204)); // (mx, T), mx = 100 + 101 div 2
    EXPECT_TRUE(item->HitTest(201, 250));
    EXPECT_TRUE(item->HitTest(203, 252)); // inside the bottom-right handle only
    // The point (205, 240) lies past the bounds' right end at 202 and outside the handles.
    EXPECT_FALSE(item->HitTest(205, 240));
}

TEST(DesignItem, ScaleRoundsLengthsAndKeepsLimits)
{
    Page page;
    TKvDesignItem* item = page.Add();
    item->SetIntegerValue(diWidth, 1001);
    item->SetIntegerValue(diLeft, 5);
    item->SetIntegerValue(diHeight, 300);
    item->SetIntegerValue(diMaxW, 77);
    // A zero factor leaves the item unscaled in both directions, even the height, whose factor is
    // 2.
    item->Scale(0.0f, 2.0f);
    EXPECT_EQ(item->Width(), 1001);
    EXPECT_EQ(item->Height(), 300);
    item->Scale(0.5f, 1.5f);
    EXPECT_EQ(item->Width(), 500); // 500.5 to even
    EXPECT_EQ(item->Left(), 2);    // 2.5 to even
    EXPECT_EQ(item->Height(), 450);
    // Limits are not scaled.
    EXPECT_EQ(item->MaxW(), 77);
}

TEST(DesignItem, AssignCopiesAndKeepsAnchorListsInStep)
{
    Page page;
    TKvDesignItem* source = page.Add();
    source->SetDisplayName(QStringLiteral("Title"));
    source->SetIntegerValue(diWidth, 1234);
    source->SetIntegerValue(diAXIdx, 5);
    source->SetIntegerValue(diAlL, 17);
    source->SetByteValue(dyTransparency, 99);
    source->SetZIdx(7);
    TKvDesignItem* copy = page.Add();
    copy->Assign(*source);
    EXPECT_EQ(copy->DisplayName(), QStringLiteral("Title"));
    EXPECT_EQ(copy->Width(), 1234);
    EXPECT_EQ(copy->AlL(), 17);
    EXPECT_EQ(copy->Transparency(), 99);
    EXPECT_EQ(copy->ZIdx(), 7);
    // Anchor index 5 moves the copy from the free list into the horizontal anchors, and the layout
    // is dirty afterwards.
    EXPECT_TRUE(page.coll.HAnchors.Contains(copy));
    EXPECT_FALSE(page.coll.FreeItems.Contains(copy));
    EXPECT_TRUE(page.coll.LayoutDirty);
}

TEST(DesignItem, SelectionListKeepsSelectionOrder)
{
    Page page;
    TKvDesignItem* a = page.Add();
    TKvDesignItem* b = page.Add();
    int notifications = 0;
    page.coll.Selection.OnChange = [&](TKvDesignObjectList*) { ++notifications; };
    // Selecting appends, so b, picked first, stays at the front.
    b->SetSelected(true);
    a->SetSelected(true);
    a->SetSelected(true); // unchanged: nothing
    ASSERT_EQ(page.coll.Selection.Count(), 2);
    EXPECT_EQ(page.coll.Selection.Item(0), b);
    // Only the two real changes notify; reselecting a does not.
    EXPECT_EQ(notifications, 2);
    delete b; // destruction leaves the selection
    EXPECT_EQ(page.coll.Selection.Count(), 1);
    EXPECT_FALSE(page.coll.ZOrder.Contains(b));
}
