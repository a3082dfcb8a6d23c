/*
 * Exercises the school timetable item's data side: its class registry entry, its starting values,
 * the clamping of its column count, which dirty flags its setters raise, its conversion to device
 * pixels and what Assign copies. Each test builds a fresh TKvXDesignCollection and adds items
 * through AddSchool, so the collection, not the test, owns them. Values are set through the
 * indexed setters (SetIntegerValue, SetColorValue) or the registry's Set, the way a file reader
 * would set them, and read back through the typed getters.
 */
#include "calendar/KvXSchoolItem.h"
#include "document/KvXDesignCollection.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Creates the item through the collection's class-info factory; the static_cast assumes AddItemOf
// returns an item of exactly the class it was given.
TKvDSchoolItem* AddSchool(TKvXDesignCollection& coll)
{
    return static_cast<TKvDSchoolItem*>(coll.AddItemOf(TKvDSchoolItem::StaticClassInfo()));
}

} // namespace

TEST(SchoolItemData, PublishedPropertiesAndInitialValues)
{
    const TKvClassInfo& info = TKvDSchoolItem::StaticClassInfo();
    EXPECT_EQ(info.Parent, &TKvDWeekMonthItem::StaticClassInfo());
    // Own lists only the properties this class declares, while Properties() also holds the
    // inherited ones. Columns coming last in Properties() shows the timetable's own properties
    // follow the parent's.
    ASSERT_EQ(info.Own.size(), 2u);
    EXPECT_STREQ(info.Own[0].Name, "Week");
    EXPECT_STREQ(info.Own[1].Name, "Columns");
    EXPECT_EQ(QString::fromLatin1(info.Properties().back().Name), QStringLiteral("Columns"));
    EXPECT_EQ(info.Find(QStringLiteral("MonthType")), nullptr) << "the month's own values are not a timetable's";
    EXPECT_NE(info.Find(QStringLiteral("DayFont")), nullptr);

    TKvXDesignCollection coll;
    TKvDSchoolItem* item = AddSchool(coll);
    EXPECT_EQ(item->Week(), 0);
    EXPECT_EQ(item->Columns(), 5);
    EXPECT_EQ(item->TodayColor(), clNone);
    EXPECT_EQ(item->DayLength(), dtLetter);
}

TEST(SchoolItemData, ColumnsAreClampedToFiveToSeven)
{
    const struct {
        int Value;
        int Stored;
    } cases[] = {{3, 5}, {-1, 5}, {5, 5}, {6, 6}, {7, 7}, {9, 7}, {INT_MAX, 7}};
    TKvXDesignCollection coll;
    TKvDSchoolItem* item = AddSchool(coll);
    for (const auto& c : cases) {
        item->SetIntegerValue(scColumns, c.Value);
        EXPECT_EQ(item->Columns(), c.Stored) << c.Value;
        // The getter by index returns the stored, clamped value, not the one that was asked for.
        EXPECT_EQ(item->GetIntegerValue(scColumns), c.Stored);
    }
    // Through the registry as a file reader would set it.
    item->ClassInfo().Find(QStringLiteral("Columns"))->Set(*item, QVariant(12));
    // The registry's Set clamps as well, so a file holding 12 loads as 7.
    EXPECT_EQ(item->Columns(), 7);
}

TEST(SchoolItemData, SettersMarkThePictureAndPassOtherIndicesOn)
{
    TKvXDesignCollection coll;
    TKvDSchoolItem* item = AddSchool(coll);
    int changes = 0;
    item->OnChange = [&](TKvDesignItem*) { ++changes; };
    // Both flags are cleared first, so the checks below see only what these setters raise.
    item->PictureDirty = false;
    coll.LayoutDirty = false;
    // Week accepts a negative number as it is; it is not clamped as Columns is.
    item->SetIntegerValue(scWeek, -101);
    item->SetIntegerValue(scColumns, 6);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(item->PictureDirty);
    // The timetable's own properties change only the picture, and each setter call fires OnChange
    // once.
    EXPECT_FALSE(coll.LayoutDirty);
    EXPECT_EQ(item->Week(), -101);

    item->SetIntegerValue(wmDayShadow, 20);
    item->SetColorValue(wmSaturdayColor, clWhite);
    item->SetIntegerValue(diWidth, 8000);
    EXPECT_EQ(item->DayShadow(), 20);
    EXPECT_EQ(item->SaturdayColor(), clWhite);
    EXPECT_EQ(item->Width(), 8000);
    // Indices the timetable does not own go to the inherited setters, and at least one of these
    // raises the collection's LayoutDirty.
    EXPECT_TRUE(coll.LayoutDirty);

    // At 254 dots per inch, 10 pixels make a millimetre, and the values are in hundredths of a
    // millimetre. So each converts to a tenth: 20 becomes 2 and 8000 becomes 800.
    item->UpdateDeviceGeometry(254, 254);
    EXPECT_EQ(item->DevDayShadow, 2);
    EXPECT_EQ(item->DevWidth, 800);
}

TEST(SchoolItemData, AssignCopiesTheWeekAndTheInheritedLook)
{
    TKvXDesignCollection coll;
    TKvDSchoolItem* item = AddSchool(coll);
    item->SetIntegerValue(scWeek, 112);
    item->SetIntegerValue(scColumns, 7);
    item->SetIntegerValue(wmDayContrast, -30);
    item->SetColorValue(wmTodayColor, clRed);
    TKvFont font;
    font.Height = 18;
    item->SetDayFont(font);
    item->SetIntegerValue(biBorderWidth, 25);

    TKvDSchoolItem* copy = AddSchool(coll);
    // Copying from another timetable brings over its own Week and Columns along with the inherited
    // week-month, font and border values.
    copy->Assign(*item);
    EXPECT_EQ(copy->Week(), 112);
    EXPECT_EQ(copy->Columns(), 7);
    EXPECT_EQ(copy->DayContrast(), -30);
    EXPECT_EQ(copy->TodayColor(), clRed);
    EXPECT_EQ(copy->DayFont().Height, 18);
    EXPECT_EQ(copy->BorderWidth(), 25);

    // From a month item only the shared week-based look comes across.
    auto* month = static_cast<TKvDMonthItem*>(coll.AddItemOf(TKvDMonthItem::StaticClassInfo()));
    month->SetColorValue(wmSundayBackColor, clNavy);
    // A month item has no Week or Columns, so those keep 112 and 7, while the shared week-month
    // values such as SundayBackColor are copied.
    copy->Assign(*month);
    EXPECT_EQ(copy->SundayBackColor(), clNavy);
    EXPECT_EQ(copy->Week(), 112);
    EXPECT_EQ(copy->Columns(), 7);
}
