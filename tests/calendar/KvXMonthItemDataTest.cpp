/*
 * Tests the data side of the month item and the month text item: which properties each class
 * publishes and in what order, the default values, the setters and what each one invalidates,
 * device geometry at several resolutions, anchoring, the page-under switch, Assign, and the
 * default format settings record. Most tests add an item to a fresh TKvXDesignCollection through
 * AddItem. They then clear the item's PictureDirty and the collection's LayoutDirty, call one
 * setter, and check the value, the flags and the OnChange count. Lengths are in hundredths of a
 * millimetre, so 2540 units span one inch.
 */
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXMonthTextItem.h"
#include "document/KvXDesignCollection.h"

#include "TestItems.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using namespace testsupport;

// What a setter call is expected to invalidate.
struct SetterCase {
    const char* Name;
    // Applies exactly one change to a freshly added item; Stored then confirms that the value
    // arrived through the matching getter.
    std::function<void(TKvDMonthItem&)> Set;
    std::function<bool(const TKvDMonthItem&)> Stored;
    // True when the change must also set the collection's LayoutDirty; PictureDirty is expected in
    // every case.
    bool Layout;
};

// Builds a yellow 24-bit bitmap of the given size and wraps it in a picture; a failed assignment
// is reported in the calling test, but the picture is still returned.
TKvPicture MakePicture(int w, int h)
{
    TKvBitmap bitmap(w, h, pf24bit);
    bitmap.Fill(clYellow);
    TKvPicture picture;
    EXPECT_TRUE(picture.AssignBitmap(bitmap));
    return picture;
}

} // namespace

// Each class lists only its own published values, in the order they are stored: the week item
// derives from the border item, the month item from the week item, and the month text item from
// the plain text item.
TEST(MonthItemData, PublishedPropertiesInStoredOrder)
{
    const TKvClassInfo& week = TKvDWeekMonthItem::StaticClassInfo();
    EXPECT_EQ(week.Parent, &TKvDBorderItem::StaticClassInfo());
    EXPECT_EQ(OwnNames(week),
              Names({"DayFont", "CalculateBackColors", "SaturdayBackColor", "SundayBackColor", "HolidayBackColor",
                     "HolidayColor", "TodayColor", "DayColor", "SaturdayColor", "SundayColor", "DayShadowColor",
                     "MonthGridColor", "DayContrast", "DayShadow", "MonthGrid", "MonthLength", "DayLength"}));
    const TKvClassInfo& month = TKvDMonthItem::StaticClassInfo();
    EXPECT_EQ(month.Parent, &week);
    EXPECT_EQ(OwnNames(month), Names({"MonthType", "Month", "Year", "DatePos", "DaySpace", "WeekNumbers"}));
    const TKvClassInfo& monthText = TKvDMonthTextItem::StaticClassInfo();
    EXPECT_EQ(monthText.Parent, &TKvDTextItem::StaticClassInfo());
    EXPECT_EQ(OwnNames(monthText), Names({"Month", "Year"}));

    // The full list runs from the item base through the frame to the month's own values.
    const auto& all = month.Properties();
    EXPECT_EQ(QString::fromLatin1(all.front().Name), QStringLiteral("DisplayName"));
    EXPECT_EQ(QString::fromLatin1(all.back().Name), QStringLiteral("WeekNumbers"));
    // The month's full list is the border item's list plus the week item's 17 and the month's own
    // 6 values, so publishing one more value in either class changes this count.
    EXPECT_EQ(all.size(), TKvDBorderItem::StaticClassInfo().Properties().size() + 17 + 6);

    EXPECT_EQ(month.Find(QStringLiteral("DayFont"))->Kind, pkFont);
    // Enum-typed properties carry a name table that maps both ways, from value to name and from
    // name to value.
    EXPECT_EQ(month.Find(QStringLiteral("MonthType"))->Enum->NameOf(mtVertLine), QStringLiteral("mtVertLine"));
    EXPECT_EQ(month.Find(QStringLiteral("MonthLength"))->Enum->ValueOf(QStringLiteral("mtShort")), mtShort);
    EXPECT_EQ(month.Find(QStringLiteral("DayLength"))->Enum->Names.size(), 3u);
    // Every class must register a factory, or items of that type could not be created from their
    // class info.
    for (const TKvClassInfo* info : {&week, &month, &monthText})
        EXPECT_TRUE(info->CreateItem);
}

TEST(MonthItemData, InitialValues)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDMonthItem>(coll);
    EXPECT_EQ(item->DayFont(), TKvFont());
    EXPECT_FALSE(item->CalculateBackColors());
    // Walks the colour indices from SaturdayBackColor to MonthGridColor as one contiguous range;
    // all of them start black except TodayColor, which starts as clNone.
    for (int index = int(wmSaturdayBackColor); index <= int(wmMonthGridColor); ++index)
        EXPECT_EQ(item->GetColorValue(TKvColorIndex(index)), index == int(wmTodayColor) ? clNone : clBlack) << index;
    EXPECT_EQ(item->DayContrast(), 0);
    EXPECT_EQ(item->DayShadow(), 0);
    EXPECT_EQ(item->MonthGrid(), 0);
    EXPECT_EQ(item->MonthLength(), mtLong);
    EXPECT_EQ(item->DayLength(), dtLetter);
    EXPECT_EQ(item->MonthType(), mtBox);
    EXPECT_EQ(item->Month(), 0);
    EXPECT_EQ(item->Year(), 0);
    EXPECT_EQ(item->DatePos(), 5);
    EXPECT_EQ(item->DaySpace(), 2);
    EXPECT_EQ(item->BackColor(), clWhite);
    // The holiday arrays are indexed by day of month, 1 to 31, and start with no flags and no back
    // colours.
    for (int day = 1; day <= 31; ++day) {
        EXPECT_EQ(item->HolidayFlags[day], 0);
        EXPECT_EQ(item->HolidayBackColors[day], clNone);
    }
    EXPECT_EQ(item->CalendarSettings, TKvXFormatSettings());
}

// One table row per setter, covering the indexed setters, the direct setters and frame indices
// that pass through to the border item. Only values that change the cell geometry or the frame
// width are expected to dirty the layout; colours, Month, Year and DatePos only need a repaint.
TEST(MonthItemData, SetterProtocol)
{
    const std::vector<SetterCase> cases = {
        {"DayContrast", [](TKvDMonthItem& i) { i.SetIntegerValue(wmDayContrast, -44); },
         [](const TKvDMonthItem& i) { return i.DayContrast() == -44; }, false},
        {"DayShadow", [](TKvDMonthItem& i) { i.SetIntegerValue(wmDayShadow, 30); },
         [](const TKvDMonthItem& i) { return i.DayShadow() == 30; }, false},
        {"MonthGrid", [](TKvDMonthItem& i) { i.SetIntegerValue(wmMonthGrid, 8); },
         [](const TKvDMonthItem& i) { return i.MonthGrid() == 8; }, false},
        {"Month", [](TKvDMonthItem& i) { i.SetIntegerValue(miMonth, -101); },
         [](const TKvDMonthItem& i) { return i.Month() == -101; }, false},
        {"Year", [](TKvDMonthItem& i) { i.SetIntegerValue(miYear, 2031); },
         [](const TKvDMonthItem& i) { return i.Year() == 2031; }, false},
        {"DatePos", [](TKvDMonthItem& i) { i.SetIntegerValue(miDatePos, 1); },
         [](const TKvDMonthItem& i) { return i.DatePos() == 1; }, false},
        {"DaySpace", [](TKvDMonthItem& i) { i.SetIntegerValue(miDaySpace, 6); },
         [](const TKvDMonthItem& i) { return i.DaySpace() == 6; }, true},
        {"CalculateBackColors", [](TKvDMonthItem& i) { i.SetBooleanValue(wmCalculateBackColors, true); },
         [](const TKvDMonthItem& i) { return i.CalculateBackColors(); }, false},
        {"SundayColor", [](TKvDMonthItem& i) { i.SetColorValue(wmSundayColor, clRed); },
         [](const TKvDMonthItem& i) { return i.SundayColor() == clRed; }, false},
        {"TodayColor", [](TKvDMonthItem& i) { i.SetColorValue(wmTodayColor, clBlue); },
         [](const TKvDMonthItem& i) { return i.TodayColor() == clBlue; }, false},
        {"MonthGridColor", [](TKvDMonthItem& i) { i.SetColorValue(wmMonthGridColor, clGray); },
         [](const TKvDMonthItem& i) { return i.MonthGridColor() == clGray; }, false},
        {"MonthLength", [](TKvDMonthItem& i) { i.SetMonthLength(mtShort); },
         [](const TKvDMonthItem& i) { return i.MonthLength() == mtShort; }, false},
        {"DayLength", [](TKvDMonthItem& i) { i.SetDayLength(dtLong); },
         [](const TKvDMonthItem& i) { return i.DayLength() == dtLong; }, true},
        {"MonthType", [](TKvDMonthItem& i) { i.SetMonthType(mtVertLine); },
         [](const TKvDMonthItem& i) { return i.MonthType() == mtVertLine; }, true},
        {"DayFont", [](TKvDMonthItem& i) { i.SetDayFont(TKvFont()); },
         [](const TKvDMonthItem& i) { return i.DayFont() == TKvFont(); }, true},
        // Frame indices reach the frame item.
        {"BackColor", [](TKvDMonthItem& i) { i.SetColorValue(biBackColor, clSilver); },
         [](const TKvDMonthItem& i) { return i.BackColor() == clSilver; }, false},
        {"BorderWidth", [](TKvDMonthItem& i) { i.SetIntegerValue(biBorderWidth, 10); },
         [](const TKvDMonthItem& i) { return i.BorderWidth() == 10; }, true},
    };
    // Each case builds its own collection, so flags and changes left over from an earlier case
    // cannot satisfy a later one.
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKvXDesignCollection coll;
        auto* item = AddItem<TKvDMonthItem>(coll);
        int changes = 0;
        item->OnChange = [&](TKvDesignItem*) { ++changes; };
        // The flags are cleared after AddItem, so whatever creating the item sets cannot be
        // mistaken for the setter's effect.
        item->PictureDirty = false;
        coll.LayoutDirty = false;
        c.Set(*item);
        EXPECT_TRUE(c.Stored(*item));
        EXPECT_TRUE(item->PictureDirty);
        EXPECT_EQ(coll.LayoutDirty, c.Layout);
        // At least one notification is required rather than exactly one, which leaves a setter
        // free to notify more than once.
        EXPECT_GE(changes, 1);
    }
}

// Passing the current value to a direct setter does nothing at all, but setting the same font
// still notifies once and dirties both the picture and the layout.
TEST(MonthItemData, DirectSettersIgnoreUnchangedValuesExceptTheFont)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDMonthItem>(coll);
    int changes = 0;
    item->OnChange = [&](TKvDesignItem*) { ++changes; };
    item->PictureDirty = false;
    coll.LayoutDirty = false;
    item->SetMonthLength(mtLong);
    item->SetDayLength(dtLetter);
    item->SetMonthType(mtBox);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(item->PictureDirty);
    EXPECT_FALSE(coll.LayoutDirty);
    item->SetDayFont(item->DayFont());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(item->PictureDirty);
    EXPECT_TRUE(coll.LayoutDirty);

    // Indexed values are stored as given, without clamping.
    item->SetIntegerValue(miDatePos, 12);
    item->SetIntegerValue(wmDayShadow, -5);
    EXPECT_EQ(item->GetIntegerValue(miDatePos), 12);
    EXPECT_EQ(item->GetIntegerValue(wmDayShadow), -5);
}

// With a document attached, a border shadow of 100 enlarges both sides: 6000 x 5000 becomes 6100 x
// 5100. While the document reads, a border width change leaves the size as it is.
TEST(MonthItemData, FrameGrowsOnAPageButNotWhileReading)
{
    TTestDocument document;
    TKvXDesignCollection coll(&document);
    auto* item = AddItem<TKvDMonthItem>(coll);
    item->SetIntegerValue(diWidth, 6000);
    item->SetIntegerValue(diHeight, 5000);
    item->SetIntegerValue(biBorderShadow, 100);
    EXPECT_EQ(item->Width(), 6100);
    EXPECT_EQ(item->Height(), 5100);
    document.SetReading(true);
    item->SetIntegerValue(biBorderWidth, 50);
    EXPECT_EQ(item->Width(), 6100);
}

// Converts stored lengths to pixels. At 96 DPI the width of 2540 units (25.4 mm) becomes 96
// pixels, and the grid's 254 units become 9.6 pixels, rounded to 10.
TEST(MonthItemData, DeviceValues)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDMonthItem>(coll);
    item->SetIntegerValue(diWidth, 2540);
    item->SetIntegerValue(diHeight, 2540);
    item->SetIntegerValue(wmDayShadow, 5);    // 0.05 mm: 0 pixels at 96 DPI, at least 1
    item->SetIntegerValue(wmMonthGrid, 254);  // 2.54 mm
    item->SetIntegerValue(miDaySpace, 4);     // 1 mm
    item->UpdateDeviceGeometry(96, 96);
    EXPECT_EQ(item->DevWidth, 96);
    // A nonzero shadow of 0.19 pixels is raised to 1, while a shadow of 0 stays 0 further down.
    EXPECT_EQ(item->DevDayShadow, 1);
    EXPECT_EQ(item->DevMonthGrid, 10);
    EXPECT_EQ(item->DevDaySpace, 4); // 100 units at 96 DPI = 3.78
    EXPECT_EQ(item->DevFontHeight, 25); // 19 points at 96 DPI = 25.33

    item->UpdateDeviceGeometry(360, 360);
    EXPECT_EQ(item->DevDaySpace, 14);   // 14.17
    EXPECT_EQ(item->DevFontHeight, 95); // 95.0
    // At 360 DPI the grid's 254 units give 254 * 360 / 2540 = 36 pixels.
    EXPECT_EQ(item->DevMonthGrid, 36);

    // Resolution 0 leaves lengths unscaled, so the grid keeps its stored 254.
    item->UpdateDeviceGeometry(0, 0);
    EXPECT_EQ(item->DevDaySpace, 4) << "unscaled at resolution 0";
    EXPECT_EQ(item->DevFontHeight, 25) << "the screen's resolution stands in for 0";
    EXPECT_EQ(item->DevMonthGrid, 254);

    item->SetIntegerValue(wmDayShadow, 0);
    item->SetIntegerValue(miDaySpace, INT_MAX); // from a damaged file: no overflow
    item->UpdateDeviceGeometry(96, 96);
    EXPECT_EQ(item->DevDayShadow, 0);
    // The result only has to be positive, which shows the scaling did not wrap around.
    EXPECT_GT(item->DevDaySpace, 0);
}

// The page is A4 with 10 mm margins and is laid out at 254 DPI, where one pixel is 0.1 mm. The
// left anchor of 500 units is 5 mm, or 50 pixels, beyond the 100-pixel margin.
TEST(MonthItemData, AnchorsApplyInEveryLayout)
{
    TKvXDesignCollection coll;
    coll.SetPage(21000, 29700, 1000, 1000, 1000, 1000);
    coll.Layout(254, 254);
    auto* item = AddItem<TKvDMonthItem>(coll);
    item->SetIntegerValue(diWidth, 6000);
    item->SetIntegerValue(diHeight, 5000);
    item->SetIntegerValue(diAlL, 500);
    item->SetIntegerValue(diAlLTo, 0);
    // With LayoutDirty cleared, the item's own geometry update has to apply the anchor; no pending
    // page layout does it.
    coll.LayoutDirty = false;
    item->UpdateDeviceGeometry(254, 254);
    EXPECT_EQ(item->DevLeft, 150) << "5 mm right of the 10 mm margin";
}

// UsesPageUnder and the item picture's DirectText both track the owning collection's
// ComposeOverPage, in both directions. An item without an owner reports false.
TEST(MonthItemData, UsesPageUnderFollowsTheOwnersSwitch)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDMonthItem>(coll);
    EXPECT_FALSE(item->UsesPageUnder());
    EXPECT_FALSE(item->ItemPicture.DirectText());
    coll.ComposeOverPage = true;
    EXPECT_TRUE(item->UsesPageUnder());
    EXPECT_TRUE(item->ItemPicture.DirectText());
    coll.ComposeOverPage = false;
    EXPECT_FALSE(item->UsesPageUnder());
    EXPECT_FALSE(item->ItemPicture.DirectText());

    TKvDMonthItem loose(nullptr);
    EXPECT_FALSE(loose.UsesPageUnder());
}

TEST(MonthItemData, AssignCopiesEverything)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDMonthItem>(coll);
    TKvFont font;
    font.Name = QStringLiteral("Times New Roman");
    font.Height = -20;
    font.Style = {fsBold};
    item->SetDayFont(font);
    item->SetBooleanValue(wmCalculateBackColors, true);
    for (int index = int(wmSaturdayBackColor); index <= int(wmMonthGridColor); ++index)
        item->SetColorValue(TKvColorIndex(index), TColor(0x010203 * (index - 99)));
    item->SetIntegerValue(wmDayContrast, -44);
    item->SetIntegerValue(wmDayShadow, 15);
    item->SetIntegerValue(wmMonthGrid, 20);
    item->SetMonthLength(mtShort);
    item->SetDayLength(dtShort);
    item->SetMonthType(mtHorzLine);
    item->SetIntegerValue(miMonth, 101);
    item->SetIntegerValue(miYear, -101);
    item->SetIntegerValue(miDatePos, 9);
    item->SetIntegerValue(miDaySpace, 3);
    item->SetColorValue(biBackColor, 0x00C8DCE6);
    item->SetBorderStyle(bsRaised);
    item->SetPicture(MakePicture(5, 4));
    item->SetIntegerValue(diWidth, 6000);

    auto* copy = AddItem<TKvDMonthItem>(coll);
    // The copy starts with defaults, so every field compared afterwards must have come from
    // Assign, including the frame, the picture and the width.
    copy->Assign(*item);
    EXPECT_EQ(copy->DayFont(), font);
    EXPECT_TRUE(copy->CalculateBackColors());
    for (int index = int(wmSaturdayBackColor); index <= int(wmMonthGridColor); ++index)
        EXPECT_EQ(copy->GetColorValue(TKvColorIndex(index)), TColor(0x010203 * (index - 99))) << index;
    EXPECT_EQ(copy->DayContrast(), -44);
    EXPECT_EQ(copy->DayShadow(), 15);
    EXPECT_EQ(copy->MonthGrid(), 20);
    EXPECT_EQ(copy->MonthLength(), mtShort);
    EXPECT_EQ(copy->DayLength(), dtShort);
    EXPECT_EQ(copy->MonthType(), mtHorzLine);
    EXPECT_EQ(copy->Month(), 101);
    EXPECT_EQ(copy->Year(), -101);
    EXPECT_EQ(copy->DatePos(), 9);
    EXPECT_EQ(copy->DaySpace(), 3);
    EXPECT_EQ(copy->BackColor(), TColor(0x00C8DCE6));
    EXPECT_EQ(copy->BorderStyle(), bsRaised);
    EXPECT_EQ(copy->Picture().Width(), 5);
    EXPECT_EQ(copy->Width(), 6000);
    // Assign marks the copy for repainting.
    EXPECT_TRUE(copy->PictureDirty);

    // The font is a copy, not shared.
    item->DayFontRef().Name = QStringLiteral("Arial");
    EXPECT_EQ(copy->DayFont().Name, QStringLiteral("Times New Roman"));
}

// The month text item adds only Month and Year to the text item. Changing them notifies once per
// call and dirties the picture but not the layout.
TEST(MonthTextItemData, SettersAndAssign)
{
    TKvXDesignCollection coll;
    auto* item = AddItem<TKvDMonthTextItem>(coll);
    EXPECT_EQ(item->Month(), 0);
    EXPECT_EQ(item->Year(), 0);

    int changes = 0;
    item->OnChange = [&](TKvDesignItem*) { ++changes; };
    item->PictureDirty = false;
    coll.LayoutDirty = false;
    item->SetIntegerValue(mxMonth, 5);
    item->SetIntegerValue(mxYear, 101);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(item->PictureDirty);
    EXPECT_FALSE(coll.LayoutDirty);
    EXPECT_EQ(item->GetIntegerValue(mxMonth), 5);
    EXPECT_EQ(item->GetIntegerValue(mxYear), 101);

    // Other indices are the text item's: the shadow grows the box on a page.
    item->SetIntegerValue(diWidth, 4000);
    item->SetIntegerValue(diHeight, 1000);
    // A text shadow of 50 adds 50 to both sides: 4000 x 1000 becomes 4050 x 1050.
    item->SetIntegerValue(tiTextShadow, 50);
    EXPECT_EQ(item->Width(), 4050);
    EXPECT_EQ(item->Height(), 1050);

    item->SetText(QStringLiteral("May 2025"));
    item->SetColorValue(tiTextColor, clGreen);
    auto* copy = AddItem<TKvDMonthTextItem>(coll);
    // Assign carries the month fields as well as the inherited text, colour, shadow and grown
    // width.
    copy->Assign(*item);
    EXPECT_EQ(copy->Month(), 5);
    EXPECT_EQ(copy->Year(), 101);
    EXPECT_EQ(copy->Text(), QStringLiteral("May 2025"));
    EXPECT_EQ(copy->TextColor(), clGreen);
    EXPECT_EQ(copy->TextShadow(), 50);
    EXPECT_EQ(copy->Width(), 4050);
}

// The default record counts from 1: month 1 is January, day 1 is Sunday, and FirstDay is 1. The
// ultra-short day names are the first letters of the short names.
TEST(FormatSettings, DefaultRecordHoldsEnglishNames)
{
    const TKvXFormatSettings s;
    EXPECT_EQ(s.FirstDay, 1);
    EXPECT_EQ(s.LongMonthNames[1], QStringLiteral("January"));
    EXPECT_EQ(s.LongMonthNames[12], QStringLiteral("December"));
    EXPECT_EQ(s.ShortMonthNames[9], QStringLiteral("Sep"));
    EXPECT_EQ(s.LongDayNames[1], QStringLiteral("Sunday"));
    EXPECT_EQ(s.LongDayNames[7], QStringLiteral("Saturday"));
    EXPECT_EQ(s.ShortDayNames[2], QStringLiteral("Mon"));
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(s.UltraShortDayNames[d], s.ShortDayNames[d].left(1)) << d;
    // Index 13 throws std::out_of_range, so the name arrays check their bounds; months run from 1
    // to 12.
    EXPECT_THROW((void)s.LongMonthNames[13], std::out_of_range);

    // A plain record: copies are independent.
    TKvXFormatSettings copy = s;
    copy.LongMonthNames[5] = QStringLiteral("Mai");
    EXPECT_EQ(s.LongMonthNames[5], QStringLiteral("May"));
    EXPECT_FALSE(copy == s);
}
