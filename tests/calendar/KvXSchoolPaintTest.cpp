// School timetables rendered at 254 DPI with the start-up date Friday, 15 March 2024 (ISO week
// 11, Monday the 11th). The item is 70 mm x 90 mm at (10 mm, 10 mm): 700 x 900 pixels, lesson
// rows of 100 pixels under a header band of 100 pixels.
#include "KvMonthRenderUtil.h"
#include "calendar/KvXSchoolItem.h"

#include <gtest/gtest.h>

using namespace monthtest;

namespace {

const TColor kBack = RGBColor(250, 245, 235);
const TColor kSatBack = RGBColor(100, 150, 200);
const TColor kSunBack = RGBColor(200, 120, 120);
const TColor kNames = RGBColor(0, 0, 160);
const TColor kToday = RGBColor(255, 0, 128);
const TColor kShadow = RGBColor(90, 90, 90);
const TColor kBorder = RGBColor(0, 0, 90);

// These are pixels at 254 DPI: 10 mm becomes 100 and 70 mm becomes 700. kTop and kH match kLeft
// and kW.
constexpr int kLeft = 100, kTop = 100, kW = 700, kH = 900;

class SchoolTimetable : public TPageFixture {
protected:
    TKvDSchoolItem* AddTimetable(int columns)
    {
        // The arguments are left, top, width and height in hundredths of a millimetre, which gives
        // the 70 mm x 90 mm item at (10 mm, 10 mm).
        auto* s = Add<TKvDSchoolItem>(1000, 1000, 7000, 9000);
        s->SetIntegerValue(scColumns, columns);
        s->SetColorValue(biBackColor, kBack);
        // The Saturday back colour also paints the grid lines and the header band, as the tests
        // below expect. The Saturday colour (kNames) is used for the day names. Distinct colours
        // let each part be counted on its own.
        s->SetColorValue(wmSaturdayBackColor, kSatBack);
        s->SetColorValue(wmSundayBackColor, kSunBack);
        s->SetColorValue(wmSaturdayColor, kNames);
        s->SetColorValue(wmDayShadowColor, kShadow);
        s->SetColorValue(biBorderColor, kBorder);
        return s;
    }
};

// Page x of the left edge of day column K: a label column of the remainder, then N columns.
int ColumnLeft(int columns, int k, int innerWidth = kW, int origin = kLeft)
{
    // Label column width = innerWidth - columns * c. With 6 columns, c = 700 / 7 = 100, the label
    // column is 100, and column 1 starts at 100 + 700 - 600 = 200. With 7 columns, c = 87, the
    // label column is 91, and column 7 starts at 713 and ends at 800.
    const int c = innerWidth / (columns + 1);
    return origin + innerWidth - columns * c + (k - 1) * c;
}

} // namespace

TEST_F(SchoolTimetable, ColumnsRowsAndBackgrounds)
{
    // All three permitted column counts are drawn on an emptied page, one after the other.
    for (int columns = 5; columns <= 7; ++columns) {
        SCOPED_TRACE(columns);
        Page().ClearItems();
        AddTimetable(columns);
        const TKvBitmap page = Render();
        const int c = kW / (columns + 1);
        // Lesson rows begin at kTop + 100 = 200, so y = 450 falls in row 3, which spans 400 to
        // 500.
        const int lessonY = kTop + 100 + 250; // inside lesson row 3
        EXPECT_EQ(PixelAt(page, kLeft + 20, lessonY), kBack) << "label column";
        for (int k = 1; k <= columns; ++k) {
            const int x = ColumnLeft(columns, k);
            // Column 6 is Saturday and column 7 is Sunday. With 5 columns, every column takes the
            // plain background.
            const TColor expected = k == 6 ? kSatBack : k == 7 ? kSunBack : kBack;
            EXPECT_EQ(PixelAt(page, x + c / 2, lessonY), expected) << "column " << k;
            // A column's leftmost pixel is its grid line, drawn in the Saturday back colour. The
            // pixel right after it is already the column's fill.
            EXPECT_EQ(PixelAt(page, x, lessonY), kSatBack) << "line left of column " << k;
            EXPECT_EQ(PixelAt(page, x + 1, lessonY), expected);
            EXPECT_EQ(PixelAt(page, x + 5, kTop + 50), kSatBack) << "header band over column " << k;
        }
        EXPECT_EQ(ColumnLeft(columns, columns) + c, kLeft + kW) << "the columns end at the inner right edge";
        // Lesson rows of Round(IH / 9) under the header band; each starts with a line.
        for (int j = 1; j <= 8; ++j) {
            const int y = kTop + 100 + (j - 1) * 100;
            EXPECT_EQ(PixelAt(page, kLeft + 20, y), kSatBack) << "row line " << j;
            EXPECT_EQ(PixelAt(page, kLeft + 20, y + 1), kBack);
        }
        // Sunday's background only shows when all seven columns are drawn.
        EXPECT_EQ(CountColor(page, TRect(kLeft, kTop, kLeft + kW, kTop + kH), kSunBack) > 0, columns == 7);
        // The long day names in the Saturday colour, centred over their columns.
        const TRect header(ColumnLeft(columns, 3), kTop, ColumnLeft(columns, 4), kTop + 100);
        const TRect name = ColorBounds(page, header, kNames);
        ASSERT_GT(name.Width(), 0);
        // The name's centre may be up to 3 pixels off the column's centre.
        EXPECT_NEAR((name.Left + name.Right) / 2, header.Left + c / 2, 3);
        EXPECT_LE(name.Width(), c);
    }
}

TEST_F(SchoolTimetable, TodaysColumnIsFramedInTheCurrentWeekOnly)
{
    const struct {
        int Week;
        bool Framed;
    } cases[] = {{0, true}, {11, true}, {-101, false}, {101, false}, {60, true}, {12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Week);
        Page().ClearItems();
        // Six columns: Friday's frame ends inside the item.
        TKvDSchoolItem* item = AddTimetable(6);
        item->SetIntegerValue(scWeek, c.Week);
        item->SetColorValue(wmTodayColor, kToday);
        const TKvBitmap page = Render();
        // Friday is column 5: x = 100 + 700 - 600 + 400 = 600, and with cw = 100 the frame reaches
        // 700, well inside the item's right edge at 800.
        const int x = ColumnLeft(6, 5), cw = kW / 7;
        if (!c.Framed) {
            EXPECT_EQ(CountColor(page, TRect(kLeft, kTop, kLeft + kW, kTop + kH), kToday), 0);
            continue;
        }
        EXPECT_EQ(item->WeekStartDate, QDate(2024, 3, 11));
        EXPECT_EQ(PixelAt(page, x, kTop + 500), kToday);
        // The frame's right side sits at x + cw, one pixel beyond the column's last pixel.
        EXPECT_EQ(PixelAt(page, x + cw, kTop + 500), kToday) << "one pixel past the column";
        EXPECT_EQ(PixelAt(page, x + cw / 2, kTop), kToday);
        EXPECT_EQ(PixelAt(page, x + cw / 2, kTop + kH - 1), kToday);
        // Today's name takes the today colour in place of the names colour, while the neighbouring
        // Thursday keeps the names colour.
        EXPECT_GT(CountColor(page, TRect(x + 1, kTop + 1, x + cw, kTop + 100), kToday), 0) << "Friday's name";
        EXPECT_EQ(CountColor(page, TRect(x + 1, kTop + 1, x + cw, kTop + 100), kNames), 0);
        EXPECT_GT(CountColor(page, TRect(ColumnLeft(6, 4), kTop, x, kTop + 100), kNames), 0) << "Thursday's";
    }
}

TEST_F(SchoolTimetable, ShadowsOfNamesLinesAndTheTodayFrame)
{
    TKvDSchoolItem* item = AddTimetable(6);
    item->SetIntegerValue(wmDayShadow, 30); // 3 pixels
    item->SetColorValue(wmTodayColor, kToday);
    const TKvBitmap page = Render();
    // x2 = 300 and x5 = 600 with 100-pixel columns.
    const int x2 = ColumnLeft(6, 2), x5 = ColumnLeft(6, 5), cw = kW / 7;
    // Line shadows are offset by the full shadow size: a line at x2 casts its shadow at x2 + 3.
    EXPECT_EQ(PixelAt(page, x2 + 3, kTop + 450), kShadow) << "a vertical line's shadow";
    EXPECT_EQ(PixelAt(page, x2, kTop + 450), kSatBack);
    EXPECT_EQ(PixelAt(page, kLeft + 20, kTop + 300 + 3), kShadow) << "a horizontal line's shadow";
    EXPECT_GT(CountColor(page, TRect(x2, kTop, x2 + cw, kTop + 100), kShadow), 0) << "names cast shadows";
    // The today frame's shadow lies one pixel off, whatever the shadow's size.
    EXPECT_EQ(PixelAt(page, x5 + cw + 1, kTop + 450), kShadow);
    EXPECT_EQ(PixelAt(page, x5 + cw, kTop + 450), kToday);
    EXPECT_EQ(PixelAt(page, x5 + cw / 2, kTop + 1), kShadow);
    EXPECT_EQ(PixelAt(page, x5 + cw / 2, kTop), kToday);
}

TEST_F(SchoolTimetable, FrameIsPaintedLastAndWeekendsCanBeCalculated)
{
    TKvDSchoolItem* item = AddTimetable(7);
    // The border is 100 hundredths, or 10 pixels, and is added on each side, so DevWidth is 720.
    // The inner area then starts at kLeft + 10, which is why ColumnLeft gets that origin and the y
    // values add 10.
    item->SetIntegerValue(biBorderWidth, 100); // 10 pixels; the item grows around it
    item->SetColorValue(biBackColor, 0x00C8DCE6);
    item->SetIntegerValue(wmDayContrast, -44);
    item->SetBooleanValue(wmCalculateBackColors, true);
    const TKvBitmap page = Render();
    EXPECT_EQ(item->DevWidth, kW + 20);
    EXPECT_EQ(PixelAt(page, kLeft + 5, kTop + 50), kBorder) << "over the header band";
    // x = 815 lies in the right border band, which spans 810 to 820.
    EXPECT_EQ(PixelAt(page, kLeft + kW + 15, kTop + 500), kBorder);
    const int y = kTop + 10 + 100 + 250;
    // c = 700 / 8 = 87.
    const int c = kW / 8;
    // With contrast -44, the calculated Sunday colour is 44 below the weekday colour in each
    // channel (230 to 186). Saturday is 19 below (230 to 211).
    EXPECT_EQ(PixelAt(page, ColumnLeft(7, 7, kW, kLeft + 10) + c / 2, y), RGBColor(186, 176, 156)) << "Sunday";
    EXPECT_EQ(PixelAt(page, ColumnLeft(7, 6, kW, kLeft + 10) + c / 2, y), RGBColor(211, 201, 181)) << "Saturday";
    EXPECT_EQ(PixelAt(page, ColumnLeft(7, 2, kW, kLeft + 10) + c / 2, y), RGBColor(230, 220, 200));
    // The lines and the header band take the calculated Saturday colour.
    EXPECT_EQ(PixelAt(page, kLeft + 20, kTop + 10 + 50), RGBColor(211, 201, 181));
}

TEST_F(SchoolTimetable, TinyTimetableStillPaints)
{
    // 600 hundredths is 60 pixels, so each of the eight columns is 60 / 8 = 7 pixels wide. The
    // grid lines in the Saturday back colour must still appear.
    AddTimetable(7)->SetIntegerValue(diWidth, 600);
    const TKvBitmap page = Render();
    EXPECT_GT(CountColor(page, TRect(kLeft, kTop, kLeft + 60, kTop + kH), kSatBack), 0);
}
