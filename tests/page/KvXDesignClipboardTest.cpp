/*
 * Drives TKvXDesignClipboard against a small page built by TPage. Copy and Cut take the page's
 * selected items into the clipboard as copies that are owned by no collection and are unselected.
 * Paste and MultiplePaste add new copies of those on top of the page, unselected and renamed apart
 * from existing names as KvFreeItemName does. Each operation reports through OnCopy, OnCut or
 * OnPaste, which TPage counts. ToText and FromText carry the contents as a project page that
 * TDorrimDesignBase can read, and FromText keeps the old contents when a text holds no items.
 */
#include "page/KvXDesignClipboard.h"

#include "calendar/KvXMonthItem.h"
#include "calendar/KvXSkinBaseW1.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A page with a red rectangle, a text and a blue ellipse, each at its own place.
struct TPage {
    TKvXDesignCollection coll;
    TKvDShapeItem* rect;
    TKvDTextItem* text;
    TKvDShapeItem* ellipse;
    // How often each callback fired; the callbacks also check that they were given this page's
    // collection.
    int copies = 0, cuts = 0, pastes = 0;
    // Declared after coll, so it is constructed after the collection and destroyed before it.
    TKvXDesignClipboard clip;

    TPage()
    {
        coll.SetPage(21000, 29700, 0, 0, 0, 0);
        // Resolution 254 with device scale 0.1 puts hit rectangles at a tenth of page units: the
        // rectangle at left 1000 gets a hit rectangle at 100.
        coll.SetPageValue(pvResolution, 254);
        coll.SetDeviceScale(0.1f);
        // Added as rectangle, text, ellipse, so collection indices 0, 1, 2 and the z-order start
        // in that order.
        rect = Shape(stRectangle, clRed, 1000, 2000, 3000, 1500);
        text = static_cast<TKvDTextItem*>(coll.AddItemOf(TKvDTextItem::StaticClassInfo()));
        text->SetText(QStringLiteral("Hello"));
        text->SetDisplayName(QStringLiteral("Text 1"));
        Place(text, 5000, 6000, 4000, 1000);
        ellipse = Shape(stEllipse, clBlue, 9000, 500, 2000, 2000);
        // Each callback counts its call and checks that it received this page's collection.
        clip.OnCopy = [this](TKvXDesignCollection* c) { EXPECT_EQ(c, &coll); ++copies; };
        clip.OnCut = [this](TKvXDesignCollection* c) { EXPECT_EQ(c, &coll); ++cuts; };
        clip.OnPaste = [this](TKvXDesignCollection* c) { EXPECT_EQ(c, &coll); ++pastes; };
    }
    // Adds a filled shape of the given type and colour; its display name depends only on whether
    // it is an ellipse.
    TKvDShapeItem* Shape(TKvDShapeType type, TColor color, int l, int t, int w, int h)
    {
        auto* s = static_cast<TKvDShapeItem*>(coll.AddItemOf(TKvDShapeItem::StaticClassInfo()));
        s->SetShapeType(type);
        s->SetBooleanValue(shFilled, true);
        s->SetColorValue(shShapeColor, color);
        s->SetDisplayName(type == stEllipse ? QStringLiteral("Ellipse 1") : QStringLiteral("Rectangle 1"));
        Place(s, l, t, w, h);
        return s;
    }
    static void Place(TKvDesignItem* item, int l, int t, int w, int h)
    {
        item->SetIntegerValue(diLeft, l);
        item->SetIntegerValue(diTop, t);
        item->SetIntegerValue(diWidth, w);
        item->SetIntegerValue(diHeight, h);
    }
    TKvDesignItem* At(int i) const { return coll.DesignItem(i); }
};

// Joins display names with commas, so an order can be compared as one string.
QString Names(const QList<TKvDesignItem*>& items)
{
    QStringList names;
    for (const TKvDesignItem* item : items)
        names << item->DisplayName();
    return names.join(QLatin1Char(','));
}

} // namespace

TEST(DesignClipboard, CopyWithNothingSelectedLeavesItEmptyAndPasteDoesNothing)
{
    TPage p;
    // With no selection, Copy leaves the clipboard empty and fires no callback; pasting then adds
    // nothing, fires nothing, and the text form is empty.
    p.clip.Copy(p.coll);
    EXPECT_FALSE(p.clip.HasContents());
    EXPECT_EQ(p.copies, 0);
    p.clip.Paste(p.coll);
    p.clip.MultiplePaste(p.coll, 3, 100, 100);
    EXPECT_EQ(p.coll.Count(), 3);
    EXPECT_EQ(p.pastes, 0);
    EXPECT_TRUE(p.clip.ToText().isEmpty());
}

TEST(DesignClipboard, CopyKeepsCollectionOrderAndPasteLandsOnTopUnselectedInPlace)
{
    TPage p;
    // Selected in the opposite order: the copies still follow the collection.
    p.ellipse->SetSelected(true);
    p.rect->SetSelected(true);
    p.clip.Copy(p.coll);
    EXPECT_EQ(p.copies, 1);
    ASSERT_EQ(p.clip.Count(), 2);
    EXPECT_EQ(p.clip.Content(0)->DisplayName(), QStringLiteral("Rectangle 1"));
    EXPECT_EQ(p.clip.Content(1)->DisplayName(), QStringLiteral("Ellipse 1"));
    EXPECT_FALSE(p.clip.Content(0)->Selected());
    // The copies belong to no collection.
    EXPECT_EQ(p.clip.Content(0)->Owner(), nullptr);
    EXPECT_EQ(p.coll.Selection.Count(), 2) << "copying leaves the page's selection alone";

    // What is pasted is what was copied, even after the originals changed.
    p.rect->SetColorValue(shShapeColor, clLime);
    p.rect->SetIntegerValue(diLeft, 7777);
    p.clip.Paste(p.coll);
    EXPECT_EQ(p.pastes, 1);
    ASSERT_EQ(p.coll.Count(), 5);
    auto* pastedRect = dynamic_cast<TKvDShapeItem*>(p.At(3));
    auto* pastedEllipse = dynamic_cast<TKvDShapeItem*>(p.At(4));
    ASSERT_TRUE(pastedRect && pastedEllipse);
    EXPECT_EQ(pastedRect->GetColorValue(shShapeColor), clRed);
    EXPECT_EQ(pastedRect->Left(), 1000);
    EXPECT_EQ(pastedRect->Top(), 2000);
    EXPECT_EQ(pastedEllipse->ShapeType(), stEllipse);
    EXPECT_EQ(pastedEllipse->Left(), 9000);
    EXPECT_FALSE(pastedRect->Selected());
    // Only the two originals stay selected; pasted items are not selected.
    EXPECT_EQ(p.coll.Selection.Count(), 2);
    // Named apart from their originals.
    EXPECT_EQ(Names(p.coll.ZOrder.Items()), QStringLiteral("Rectangle 1,Text 1,Ellipse 1,Rectangle 1 (2),Ellipse 1 (2)"));
    // LastPasted lists the items of the latest paste in the order they were added.
    EXPECT_EQ(p.clip.LastPasted(), (QList<TKvDesignItem*>{pastedRect, pastedEllipse}));
    EXPECT_EQ(p.coll.ZOrder.Item(3), pastedRect);
    EXPECT_FLOAT_EQ(pastedRect->DeviceScale(), 0.1f);
    // 1000 page units at device scale 0.1 give 100.
    EXPECT_EQ(pastedRect->HitRects[0].Left, 100) << "hit rectangles at the page's scale";
    // Pasting marks the page's layout dirty.
    EXPECT_TRUE(p.coll.LayoutDirty);
}

TEST(DesignClipboard, CutRemovesTheSelectionFromEveryListAndPasteRestoresIt)
{
    TPage p;
    p.text->SetIntegerValue(diAXIdx, 3); // an anchor: in the anchor list, not the free list
    p.text->SetSelected(true);
    p.ellipse->SetSelected(true);
    // Cut removes the text and the ellipse from the items, the selection, the z-order, the anchor
    // list and the free list, and fires OnCut but not OnCopy.
    p.clip.Cut(p.coll);
    EXPECT_EQ(p.cuts, 1);
    EXPECT_EQ(p.copies, 0) << "a cut is no copy";
    ASSERT_EQ(p.coll.Count(), 1);
    EXPECT_EQ(p.At(0), p.rect);
    EXPECT_EQ(p.coll.Selection.Count(), 0);
    EXPECT_EQ(p.coll.ZOrder.Items(), QList<TKvDesignItem*>{p.rect});
    EXPECT_EQ(p.coll.HAnchors.Count(), 0);
    EXPECT_EQ(p.coll.FreeItems.Items(), QList<TKvDesignItem*>{p.rect});

    // The paste adds them after the rectangle, and the text keeps its text, anchor index and box.
    p.clip.Paste(p.coll);
    ASSERT_EQ(p.coll.Count(), 3);
    auto* text = dynamic_cast<TKvDTextItem*>(p.At(1));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(text->AXIdx(), 3);
    EXPECT_EQ(text->Left(), 5000);
    EXPECT_EQ(text->Width(), 4000);
}

TEST(DesignClipboard, MultiplePasteShiftsEachRoundByTheOffsets)
{
    struct TCase {
        int copies, h, v;
    };
    // Round k, counting from 1, is shifted k times the offsets from the copied place: with 3
    // rounds of 1000/0, the rectangle lands at left 2000, 3000 and 4000.
    for (const TCase c : {TCase{3, 1000, 0}, TCase{2, -250, 400}, TCase{1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies " << c.h << "/" << c.v);
        TPage p;
        p.rect->SetSelected(true);
        p.text->SetSelected(true);
        p.clip.Copy(p.coll);
        p.clip.MultiplePaste(p.coll, c.copies, c.h, c.v);
        EXPECT_EQ(p.pastes, 1) << "one notification for all rounds";
        ASSERT_EQ(p.coll.Count(), 3 + 2 * c.copies);
        for (int k = 1; k <= c.copies; ++k) {
            // Round k's two items sit at indices 3 + 2(k - 1) and 4 + 2(k - 1), after the three
            // originals.
            const TKvDesignItem* r = p.At(3 + 2 * (k - 1));
            const TKvDesignItem* t = p.At(4 + 2 * (k - 1));
            EXPECT_EQ(r->Left(), 1000 + k * c.h);
            EXPECT_EQ(r->Top(), 2000 + k * c.v);
            EXPECT_EQ(t->Left(), 5000 + k * c.h);
            EXPECT_EQ(t->Top(), 6000 + k * c.v);
            EXPECT_EQ(r->Width(), 3000);
            EXPECT_EQ(p.coll.ZOrder.IndexOf(r), 3 + 2 * (k - 1)) << "rounds stack in order";
        }
    }
    TPage p;
    p.rect->SetSelected(true);
    p.clip.Copy(p.coll);
    // Zero and negative counts add nothing but still fire OnPaste, once each.
    for (int copies : {0, -4}) {
        p.clip.MultiplePaste(p.coll, copies, 100, 100);
        EXPECT_EQ(p.coll.Count(), 3);
    }
    EXPECT_EQ(p.pastes, 2) << "no copies still notifies";
    // Far apart, the offsets stop at the edge of the integer range instead of wrapping round.
    p.clip.MultiplePaste(p.coll, 3, INT32_MAX / 2, 0);
    EXPECT_EQ(p.At(5)->Left(), INT32_MAX);
}

TEST(DesignClipboard, AGroupIsCopiedWithoutItsMembersAndMembersKeepTheirGroup)
{
    TKvXDesignCollection coll;
    auto* group = static_cast<TKvDGroupItem*>(coll.AddItemOf(TKvDGroupItem::StaticClassInfo()));
    group->SetGID(7);
    TKvDesignItem* member = coll.AddItemOf(TKvDShapeItem::StaticClassInfo());
    member->SetIntegerValue(diGroupID, 7);
    // RebuildGroups ties the shape to the group through GroupID 7 matching GID 7.
    coll.RebuildGroups();
    TKvXDesignClipboard clip;

    group->SetSelected(true);
    // Copying the selected group yields the group alone, without its member.
    clip.Copy(coll);
    ASSERT_EQ(clip.Count(), 1);
    EXPECT_NE(dynamic_cast<const TKvDGroupItem*>(clip.Content(0)), nullptr);

    member->SetSelected(true);
    group->SetSelected(false);
    // A member copied and pasted on its own keeps GroupID 7.
    clip.Copy(coll);
    clip.Paste(coll);
    ASSERT_EQ(coll.Count(), 3);
    EXPECT_EQ(coll.DesignItem(2)->GroupID(), 7);
}

TEST(DesignClipboard, TextFormKeepsKindsOrderAndProperties)
{
    TPage p;
    // A month between the others, so that the order is not the order of the stored kinds.
    auto* month = static_cast<TKvDMonthItem*>(p.coll.AddItemOf(TKvDMonthItem::StaticClassInfo()));
    month->SetDisplayName(QStringLiteral("Month 1"));
    TPage::Place(month, 300, 400, 5000, 4000);
    // The z-order changes too, yet the text form keeps the clipboard's order, which follows the
    // collection.
    p.coll.ZOrder.Exchange(2, 3);
    for (int i = 0; i < p.coll.Count(); ++i)
        p.At(i)->SetSelected(true);
    p.clip.Copy(p.coll);
    const QByteArray text = p.clip.ToText();
    ASSERT_FALSE(text.isEmpty());

    TKvXDesignClipboard other;
    // A separate clipboard rebuilds all four copies from the text in the written order, each of
    // its own kind with its properties.
    ASSERT_TRUE(other.FromText(text));
    ASSERT_EQ(other.Count(), 4);
    QStringList names;
    for (int i = 0; i < other.Count(); ++i)
        names << other.Content(i)->DisplayName();
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("Rectangle 1,Text 1,Ellipse 1,Month 1"));
    EXPECT_NE(dynamic_cast<const TKvDMonthItem*>(other.Content(3)), nullptr);
    EXPECT_EQ(other.Content(3)->Left(), 300);
    EXPECT_EQ(static_cast<const TKvDShapeItem*>(other.Content(2))->GetColorValue(shShapeColor), clBlue);
    EXPECT_EQ(static_cast<const TKvDTextItem*>(other.Content(1))->Text(), QStringLiteral("Hello"));
    EXPECT_FALSE(other.Content(0)->Selected());

    // The text is a project page like any other.
    TDorrimDesignBase page;
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    // The same text loads as a project page; its two shapes land in Shapes.
    EXPECT_TRUE(page.LoadFromStream(buffer));
    EXPECT_EQ(page.Shapes.Count(), 2);
}

TEST(DesignClipboard, TextsThatAreNoPageOfItemsLeaveTheContents)
{
    TPage p;
    p.rect->SetSelected(true);
    p.clip.Copy(p.coll);

    TWHolidayBase holidays;
    holidays.AddHoliday(QStringLiteral("2024/12/25"), schYearly, QStringLiteral("Christmas"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(holidays.SaveToStream(buffer, false));

    TKvXDesignClipboard empty;
    // An empty clipboard writes no text at all.
    const QByteArray emptyPage = empty.ToText();
    TDorrimDesignBase page;
    QBuffer pageBuffer;
    pageBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(page.SaveToStream(pageBuffer, false));

    // Empty text, garbage, a holiday file, a project page without items and a page cut off
    // mid-property must each fail FromText and leave the copied rectangle in place.
    for (const QByteArray& text : {QByteArray(), QByteArray("not a page at all"), buffer.data(),
                                   pageBuffer.data(), QByteArray("object x: TDorrimDesignBase\r\n  Width = ")}) {
        EXPECT_FALSE(p.clip.FromText(text)) << text.left(40).constData();
        ASSERT_EQ(p.clip.Count(), 1);
        EXPECT_EQ(p.clip.Content(0)->DisplayName(), QStringLiteral("Rectangle 1"));
    }
    EXPECT_TRUE(emptyPage.isEmpty());
}

TEST(DesignClipboard, PictureShowsTheCopiesInTheirBoundingBox)
{
    TPage p;
    // With nothing copied there is no picture.
    EXPECT_TRUE(p.clip.Picture(p.coll).isNull());
    p.rect->SetSelected(true);
    p.ellipse->SetSelected(true);
    p.clip.Copy(p.coll);
    // Rectangle 1000..4000 x 2000..3500, ellipse 9000..11000 x 500..2500: 100 x 30 mm.
    const QImage picture = p.clip.Picture(p.coll, 254);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1000, 300));
    EXPECT_EQ(QColor(picture.pixel(150, 250)), QColor(Qt::red)) << "inside the rectangle";
    EXPECT_EQ(QColor(picture.pixel(900, 100)), QColor(Qt::blue)) << "the ellipse's centre";
    EXPECT_EQ(QColor(picture.pixel(500, 20)), QColor(Qt::white)) << "between them";

    // A large selection comes out smaller rather than not at all.
    const QImage small = p.clip.Picture(p.coll, 254, 30'000);
    ASSERT_FALSE(small.isNull());
    EXPECT_LE(qint64(small.width()) * small.height(), 30'000);
    EXPECT_GT(small.width(), 100);
}

TEST(DesignClipboard, PastedCopiesTakeTheFirstFreeNumberedName)
{
    TKvXDesignCollection coll;
    for (const char* name : {"Rectangle 1", "Rectangle 1 (2)", "Photo (1)", "Stripe (x)"})
        coll.AddItemOf(TKvDShapeItem::StaticClassInfo())->SetDisplayName(QString::fromUtf8(name));
    const struct {
        const char* Name;
        const char* Free;
    } cases[] = {
        {"Rectangle 1", "Rectangle 1 (3)"},     // (2) is taken
        {"Rectangle 1 (2)", "Rectangle 1 (3)"}, // numbered from its base
        {"Photo (1)", "Photo (2)"},
        {"Stripe (x)", "Stripe (x) (2)"},       // not a number: part of the name
        {"Ellipse 1", "Ellipse 1"},             // free as it is
        {"", ""},                               // unnamed items show their kind
    };
    // A free name comes back as it is. A taken one drops a trailing number in parentheses and
    // takes the first free number from 2 on that base, e.g. 'Rectangle 1 (2)' gives base
    // 'Rectangle 1', whose (2) is taken, so (3).
    for (const auto& c : cases)
        EXPECT_EQ(KvFreeItemName(coll, QString::fromUtf8(c.Name)), QString::fromUtf8(c.Free)) << c.Name;
}
