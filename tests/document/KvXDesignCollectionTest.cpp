/*
 * Checks how the collection keeps its items in order: the stacking list, and the free,
 * horizontal-anchor and vertical-anchor lists an item moves between as its anchor indices change.
 * It also covers the order inside the anchor list, z renumbering and sorting, group membership,
 * page resizing and the clearing of every list. AddItem puts a new item on top of the stack and,
 * while it names no anchor index, into the free list. Layout walks anchors before free items, so
 * an item tied to another is placed after it, whatever their creation order.
 */
#include "document/KvXBorderItem.h"
#include "document/KvXDesignCollection.h"

#include <gtest/gtest.h>

namespace {

// Creates anchor ax with its left edge tied to anchor alLTo and its right edge to alRTo, where -1
// ties to nothing. The references are set before the anchor index, so they decide where the item
// goes when the index puts it into the horizontal list.
TKvDesignItem* AddAnchor(TKvXDesignCollection& coll, int ax, int alLTo = -1, int alRTo = -1)
{
    TKvDesignItem* item = coll.AddItem();
    item->SetIntegerValue(diAlLTo, alLTo);
    item->SetIntegerValue(diAlRTo, alRTo);
    item->SetIntegerValue(diAXIdx, ax);
    return item;
}

} // namespace

TEST(DesignCollection, NewItemsGoOnTopAndIntoTheFreeList)
{
    TKvXDesignCollection coll;
    TKvDesignItem* a = coll.AddItem();
    TKvDesignItem* b = coll.AddItem();
    EXPECT_EQ(coll.ZOrder.Items(), (QList<TKvDesignItem*>{a, b}));
    EXPECT_EQ(coll.FreeItems.Items(), (QList<TKvDesignItem*>{a, b}));

    // Becoming an anchor leaves the free list; giving it up returns there.
    a->SetIntegerValue(diAYIdx, 2);
    EXPECT_FALSE(coll.FreeItems.Contains(a));
    EXPECT_TRUE(coll.VAnchors.Contains(a));
    // An anchor index of 0 counts as no anchor, so the item returns to the free list.
    a->SetIntegerValue(diAYIdx, 0);
    EXPECT_TRUE(coll.FreeItems.Contains(a));
    EXPECT_FALSE(coll.VAnchors.Contains(a));
}

TEST(DesignCollection, AnchorListPlacesEachNewcomerAfterItsAnchors)
{
    TKvXDesignCollection coll;
    TKvDesignItem* one = AddAnchor(coll, 1);
    // Each newcomer without references goes to the front, so two comes before one.
    TKvDesignItem* two = AddAnchor(coll, 2);
    // A newcomer referring to anchor 1 (which sits after 2 in the list) moves behind it.
    TKvDesignItem* three = AddAnchor(coll, 3, 1, -1);
    EXPECT_EQ(coll.HAnchors.Items(), (QList<TKvDesignItem*>{two, one, three}));
    // Referring to both 3 and 2: placed after the later one, 3.
    TKvDesignItem* four = AddAnchor(coll, 4, 2, 3);
    EXPECT_EQ(coll.HAnchors.Items(), (QList<TKvDesignItem*>{two, one, three, four}));
    // An anchor without references stays at the front.
    TKvDesignItem* five = AddAnchor(coll, 5);
    EXPECT_EQ(coll.HAnchors.Item(0), five);
    // Changing a reference of an anchor reinserts it at the front and so after its anchors.
    two->SetIntegerValue(diAlLTo, 4);
    EXPECT_EQ(coll.HAnchors.Items(), (QList<TKvDesignItem*>{five, one, three, four, two}));
}

TEST(DesignCollection, CyclicAnchorsDoNotHang)
{
    TKvXDesignCollection coll;
    // Each refers to the other, so no order satisfies both; placing and laying them out must still
    // finish, with both kept in the list.
    TKvDesignItem* a = AddAnchor(coll, 1, 2, -1);
    TKvDesignItem* b = AddAnchor(coll, 2, 1, -1);
    EXPECT_EQ(coll.HAnchors.Count(), 2);
    coll.SetPage(1000, 1000, 0, 0, 0, 0);
    coll.Layout(96, 96);
    EXPECT_TRUE(coll.HAnchors.Contains(a) && coll.HAnchors.Contains(b));
}

TEST(DesignCollection, LayoutUsesAnchorThenFreeOrder)
{
    TKvXDesignCollection coll;
    coll.SetPage(20000, 10000, 0, 0, 0, 0);
    // Created before its anchor, but laid out after it because anchors come first.
    TKvDesignItem* follower = coll.AddItem();
    follower->SetIntegerValue(diWidth, 1000);
    // Anchor 7 does not exist yet; the reference is only resolved at layout.
    follower->SetIntegerValue(diAlLTo, 7);
    TKvDesignItem* anchor = coll.AddItem();
    anchor->SetIntegerValue(diLeft, 2000);
    anchor->SetIntegerValue(diWidth, 3000);
    anchor->SetIntegerValue(diAXIdx, 7);
    coll.Layout(254, 254);
    // The anchor spans 2000 to 5000, which is 200 to 500 px at 254 DPI, and the follower's left
    // edge, tied at no distance, lands on the anchor's right edge at 500.
    EXPECT_EQ(follower->DevLeft, 500);
    // The background takes the page width, 20000, which is 2000 px.
    EXPECT_EQ(coll.Background()->DevWidth, 2000);
}

TEST(DesignCollection, ZOrderRenumberAndSortByZ)
{
    TKvXDesignCollection coll;
    TKvDesignItem* a = coll.AddItem();
    TKvDesignItem* b = coll.AddItem();
    TKvDesignItem* c = coll.AddItem();
    // Renumbering gives z values in stacking order, 0 to 2.
    coll.RenumberZ();
    EXPECT_EQ(c->ZIdx(), 2);
    a->SetZIdx(9);
    b->SetZIdx(4);
    c->SetZIdx(0);
    int notified = 0;
    coll.ZOrder.OnChange = [&](TKvDesignObjectList*) { ++notified; };
    // Sorting by ascending z gives c (0), b (4), a (9) and sends one notification for the whole
    // sort.
    coll.SortByZ();
    EXPECT_EQ(coll.ZOrder.Items(), (QList<TKvDesignItem*>{c, b, a}));
    EXPECT_EQ(notified, 1);
    // Deleting an item takes it out of the stacking list and out of the collection.
    delete b;
    EXPECT_EQ(coll.ZOrder.Items(), (QList<TKvDesignItem*>{c, a}));
    EXPECT_EQ(coll.Count(), 2);
}

TEST(DesignCollection, GroupsFindAndLoseTheirMembers)
{
    TKvXDesignCollection coll;
    auto* group = static_cast<TKvDGroupItem*>(coll.AddItemOf(TKvDGroupItem::StaticClassInfo()));
    ASSERT_NE(group, nullptr);
    group->SetGID(12);
    TKvDesignItem* a = coll.AddItem();
    TKvDesignItem* b = coll.AddItem();
    TKvDesignItem* stray = coll.AddItem();
    a->SetIntegerValue(diGroupID, 12);
    b->SetIntegerValue(diGroupID, 12);
    stray->SetIntegerValue(diGroupID, 99); // names no group: keeps the value, no reference
    EXPECT_EQ(a->Group(), group);
    EXPECT_EQ(stray->Group(), nullptr);
    EXPECT_EQ(stray->GroupID(), 99);
    EXPECT_EQ(group->Members.Count(), 0) << "the setter does not touch member lists";

    // RebuildGroups fills member lists from the items' group IDs, in creation order.
    coll.RebuildGroups();
    EXPECT_EQ(group->Members.Items(), (QList<TKvDesignItem*>{a, b}));

    // Detaching clears the ID and removes the item from the group's member list.
    a->DetachFromGroup();
    EXPECT_EQ(a->GroupID(), 0);
    EXPECT_EQ(group->Members.Items(), (QList<TKvDesignItem*>{b}));

    // Deleting the group resets the ID and the group reference of each remaining member.
    delete group;
    EXPECT_EQ(b->GroupID(), 0);
    EXPECT_EQ(b->Group(), nullptr);
    b->DetachFromGroup(); // no group: nothing
}

TEST(DesignCollection, ResizePageScalesItemsAndKeepsPageInBackground)
{
    TKvXDesignCollection coll;
    coll.SetPage(21000, 29700, 0, 0, 0, 0);
    TKvDesignItem* item = coll.AddItem();
    item->SetIntegerValue(diWidth, 2100);
    item->SetIntegerValue(diHeight, 2970);
    item->SetIntegerValue(diLeft, 1000);
    // The width factor is 29700 / 21000, about 1.414, so 2100 becomes 2970 and Left 1000 becomes
    // 1414; the height factor is 21000 / 29700, taking 2970 to 2100.
    coll.ResizePage(29700, 21000, 500, 500, 500, 500);
    EXPECT_EQ(item->Width(), 2970);
    EXPECT_EQ(item->Height(), 2100);
    EXPECT_EQ(item->Left(), 1414);
    EXPECT_EQ(coll.Background()->Width(), 29700);
    EXPECT_EQ(coll.Background()->LeftMargin(), 500);
    EXPECT_TRUE(coll.LayoutDirty);

    // Reset drops the items and the collection's margins, but the page size survives in the new
    // background.
    coll.Reset();
    EXPECT_EQ(coll.Count(), 0);
    EXPECT_EQ(coll.LeftMargin(), 0);
    EXPECT_EQ(coll.Background()->Width(), 29700) << "a new background still carries the page";
}

TEST(DesignCollection, InvalidateAllAndPictureCache)
{
    TKvXDesignCollection coll;
    TKvDesignItem* item = coll.AddItem();
    item->PictureDirty = false;
    // A page value change marks every item's picture dirty.
    coll.SetPageValue(pvTileResolution, 360);
    EXPECT_TRUE(item->PictureDirty);
    item->PictureDirty = false;
    // Turning caching off leaves the pictures as they are; turning it back on marks them dirty.
    coll.SetCachePictures(false);
    EXPECT_FALSE(item->PictureDirty);
    coll.SetCachePictures(true);
    EXPECT_TRUE(item->PictureDirty);
}

TEST(DesignCollection, ClearItemsEmptiesEveryList)
{
    TKvXDesignCollection coll;
    AddAnchor(coll, 1);
    coll.AddItem()->SetIntegerValue(diAYIdx, 3);
    coll.AddItem()->SetSelected(true);
    // The items have filled the horizontal and vertical anchor lists and the selection, and
    // clearing must empty all of these along with the stack.
    coll.ClearItems();
    EXPECT_EQ(coll.Count(), 0);
    EXPECT_EQ(coll.ZOrder.Count(), 0);
    EXPECT_EQ(coll.HAnchors.Count(), 0);
    EXPECT_EQ(coll.VAnchors.Count(), 0);
    EXPECT_EQ(coll.FreeItems.Count(), 0);
    EXPECT_EQ(coll.Selection.Count(), 0);
}
