// Month grids rendered through the page composer at a fixed date (Friday, 15 March 2024) and
// 254 DPI. The grid item is 70 mm x 80 mm at (10 mm, 10 mm): columns and rows of 100 pixels,
// the title row at page y 100..200, the day names at 200..300 and the week rows below.
#include "KvMonthRenderUtil.h"
#include "calendar/KvXMonthItem.h"
#include "render/KvColors.h"

#include <gtest/gtest.h>

using namespace monthtest;

namespace {

// Every role gets its own colour so that a pixel's exact RGB value tells which part of the grid
// painted it; two roles sharing a colour would make the checks below ambiguous.
const TColor kSatBack = RGBColor(100, 150, 200);
const TColor kSunBack = RGBColor(200, 120, 120);
const TColor kHolBack = RGBColor(120, 200, 120);
const TColor kDay = RGBColor(20, 20, 20);
const TColor kSat = RGBColor(0, 0, 160);
const TColor kSun = RGBColor(160, 0, 0);
const TColor kHol = RGBColor(0, 120, 0);
const TColor kToday = RGBColor(255, 0, 128);
const TColor kShadow = RGBColor(90, 90, 90);
const TColor kGrid = RGBColor(40, 40, 40);
const TColor kBorder = RGBColor(0, 0, 90);
const TColor kBack = RGBColor(250, 245, 235);

// At 254 DPI a pixel is 0.1 mm, so the 10 mm offset is 100 pixels and a 70 mm width over seven
// columns gives 100-pixel cells.
constexpr int kLeft = 100, kTop = 100, kCell = 100;

// The page rectangle of grid cell (column 1..7, row 0..7) of the standard grid.
TRect Cell(int column, int row, int origin = 0)
{
    // Example: Cell(6, 4) is x 600..700, y 500..600; origin shifts both axes, for an item whose
    // frame pushes the cells inward.
    const int x = kLeft + origin + (column - 1) * kCell, y = kTop + origin + row * kCell;
    return TRect(x, y, x + kCell, y + kCell);
}

// A point inside a cell that no centred text reaches: its left edge, halfway down.
TColor CellColor(const TKvBitmap& page, const TRect& cell)
{
    return PixelAt(page, cell.Left + 6, cell.Top + kCell / 2);
}

// Pixels of any text colour inside a cell.
int TextPixels(const TKvBitmap& page, const TRect& cell)
{
    // Shadow and grid colours are left out, so a cell holding only a shadow or a grid line counts
    // 0.
    int n = 0;
    for (TColor c : {kDay, kSat, kSun, kHol, kToday})
        n += CountColor(page, cell, c);
    return n;
}

class MonthGrid : public TPageFixture {
protected:
    TKvDMonthItem* AddGrid(int month = 3, int year = 2024)
    {
        // Item coordinates are hundredths of a millimetre: 1000 is 10 mm, and 8000 is 80 mm, or
        // 800 pixels, which is eight 100-pixel rows.
        auto* m = Add<TKvDMonthItem>(1000, 1000, 7000, 8000);
        m->SetIntegerValue(miMonth, month);
        m->SetIntegerValue(miYear, year);
        // Defaults to March 2024, the month of the fixed date, so today falls inside the grid.
        m->SetColorValue(wmSaturdayBackColor, kSatBack);
        m->SetColorValue(wmSundayBackColor, kSunBack);
        m->SetColorValue(wmHolidayBackColor, kHolBack);
        m->SetColorValue(wmDayColor, kDay);
        m->SetColorValue(wmSaturdayColor, kSat);
        m->SetColorValue(wmSundayColor, kSun);
        m->SetColorValue(wmHolidayColor, kHol);
        m->SetColorValue(wmDayShadowColor, kShadow);
        m->SetColorValue(wmMonthGridColor, kGrid);
        m->SetColorValue(biBorderColor, kBorder);
        return m;
    }

    void SetFirstDay(int firstDay)
    {
        // A fresh settings object replaces the page's earlier one, so only FirstDay differs from
        // the defaults.
        TKvXFormatSettings settings;
        settings.FirstDay = firstDay;
        Page().SetFormatSettings(settings);
    }
};

} // namespace

TEST_F(MonthGrid, FirstDayOfTheWeekPlacesColumnsAndTheFirstDay)
{
    // 1 March 2024 is a Friday (calendar weekday 6).
    for (int firstDay = 1; firstDay <= 7; ++firstDay) {
        SCOPED_TRACE(firstDay);
        // Each pass renders a single grid with a single holiday, so earlier passes leave nothing
        // behind.
        Page().ClearItems();
        SetFirstDay(firstDay);
        Holidays = THolidayTable();
        Holidays.Add(2024, 3, 1);
        AddGrid();
        const TKvBitmap page = Render();

        // Weekdays run from 1 (Sunday) to 7 (Saturday); firstDay 2 (Monday) gives (6 - 2 + 7) % 7
        // + 1 = 5 for the Friday, 7 for Sunday and 6 for Saturday.
        const int firstColumn = (6 - firstDay + 7) % 7 + 1;
        const int sundayColumn = (1 - firstDay + 7) % 7 + 1;
        const int saturdayColumn = (7 - firstDay + 7) % 7 + 1;
        EXPECT_EQ(CellColor(page, Cell(firstColumn, 2)), kHolBack);
        EXPECT_GT(CountColor(page, Cell(firstColumn, 2), kHol), 0) << "the number 1 in the holiday colour";
        for (int k = 1; k <= 7; ++k) {
            // Row 4 holds no holiday, so only the weekend columns carry a background and the
            // working days stay white.
            const TColor week = k == sundayColumn ? kSunBack : k == saturdayColumn ? kSatBack : clWhite;
            // In the day-name row the Sunday column takes the Sunday background and every other
            // column, working days included, takes the Saturday one.
            const TColor names = k == sundayColumn ? kSunBack : kSatBack;
            EXPECT_EQ(CellColor(page, Cell(k, 4)), week) << "week row, column " << k;
            EXPECT_EQ(CellColor(page, Cell(k, 1)), names) << "day-name row, column " << k;
            // The title row is filled with the Sunday background across all seven columns; this
            // samples 5 pixels left of each column's right edge.
            EXPECT_EQ(PixelAt(page, Cell(k, 0).Right - 5, kTop + 3), kSunBack) << "title row, column " << k;
            if (k != firstColumn) {
                EXPECT_NE(CellColor(page, Cell(k, 2)), kHolBack) << k;
            }
        }
        // The day names take their weekday's colour.
        EXPECT_GT(CountColor(page, Cell(sundayColumn, 1), kSun), 0);
        EXPECT_GT(CountColor(page, Cell(saturdayColumn, 1), kSat), 0);
        // The column after Sunday, wrapping 7 to 1, is a working day whose name is drawn in the
        // plain day colour.
        EXPECT_GT(CountColor(page, Cell(sundayColumn % 7 + 1, 1), kDay), 0);
        EXPECT_GT(CountColor(page, TRect(kLeft, kTop, kLeft + 7 * kCell, kTop + kCell), kSun), 0) << "title";
    }
}

TEST_F(MonthGrid, ThirtyOneDaysFromASundayNeedSixWeekRowsWhenWeeksStartOnMonday)
{
    // 1 December 2024 is a Sunday.
    SetFirstDay(2);
    AddGrid(12, 2024);
    TKvBitmap page = Render();
    EXPECT_GT(CountColor(page, Cell(7, 2), kSun), 0) << "the 1st in the last column";
    // Column 6 of the first week row would be Saturday 30 November; days outside the month draw no
    // text.
    EXPECT_EQ(TextPixels(page, Cell(6, 2)), 0);
    EXPECT_GT(CountColor(page, Cell(2, 7), kDay), 0) << "the 31st, a Tuesday, in the sixth week row";

    // Changing the page's first day is enough: the same item renders again without being re-added.
    SetFirstDay(1);
    page = Render();
    // With Sunday first the days fill rows 2..6 (29..31 in row 6), so row 7 stays empty.
    EXPECT_GT(CountColor(page, Cell(1, 2), kSun), 0) << "the 1st in the first column";
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(TextPixels(page, Cell(k, 7)), 0) << "five week rows suffice, column " << k;
    EXPECT_GT(CountColor(page, Cell(3, 6), kDay), 0) << "the 31st on Tuesday of the fifth row";
}

TEST_F(MonthGrid, GridLinesAreOnePixelThickerThanTheirWidth)
{
    // Widths are in hundredths of a millimetre: 100 is 1 mm, or 10 pixels, drawn 11 thick; 10 and
    // 5 both come out 2, and 0 draws no line at all.
    const struct {
        int MonthGrid;
        int Thickness;
    } cases[] = {{0, 0}, {10, 2}, {100, 11}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.MonthGrid);
        Page().ClearItems();
        AddGrid()->SetIntegerValue(wmMonthGrid, c.MonthGrid);
        const TKvBitmap page = Render();
        // The vertical line between columns 3 and 4, across the middle of week row 4.
        const int lineX = kLeft + 3 * kCell;
        // A strip 40 pixels wide and one tall at y 550, mid-height in week row 4, catches the
        // whole thickness of the vertical line.
        EXPECT_EQ(CountColor(page, TRect(lineX - 20, 550, lineX + 20, 551), kGrid), c.Thickness);
        if (c.Thickness > 0) {
            // The line starts a pixels left of the boundary: thickness 11 gives a = 5 and covers
            // lineX-5..lineX+5; thickness 2 gives a = 0, so the extra pixel lies right of the
            // boundary.
            const int a = (c.Thickness - 1) / 2;
            EXPECT_EQ(PixelAt(page, lineX - a, 550), kGrid);
            EXPECT_EQ(PixelAt(page, lineX - a - 1, 550), clWhite);
        }
        // The horizontal line above week row 4, at the left edge of column 1.
        const int lineY = kTop + 4 * kCell;
        // A one-pixel-wide column at x 103, across y 380..420, measures the horizontal line at y
        // 400.
        EXPECT_EQ(CountColor(page, TRect(kLeft + 3, lineY - 20, kLeft + 4, lineY + 20), kGrid), c.Thickness);
        // The title row has no vertical lines; its lower edge has one.
        EXPECT_EQ(CountColor(page, TRect(kLeft, kTop + 10, kLeft + 7 * kCell, kTop + 60), kGrid), 0);
        EXPECT_EQ(PixelAt(page, kLeft + 3 * kCell + 50, kTop + kCell), c.Thickness > 0 ? kGrid : kSunBack);
    }
}

// Sunday first: row 2 holds the 1st and 2nd, row 3 the 3rd to 9th, and row 4 the 10th to 16th, so
// Friday the 15th is column 6.
TEST_F(MonthGrid, TodayIsFramedAndTakesTheTodayColour)
{
    // 15 March 2024 is in week row 4, column 6, with Sunday first.
    TKvDMonthItem* grid = AddGrid();
    grid->SetColorValue(wmTodayColor, kToday);
    const TRect today = Cell(6, 4);
    TKvBitmap page = Render();
    EXPECT_EQ(PixelAt(page, today.Left, today.Top + 50), kToday);
    EXPECT_EQ(PixelAt(page, today.Right - 1, today.Top + 50), kToday);
    EXPECT_EQ(PixelAt(page, today.Left + 50, today.Top), kToday);
    EXPECT_EQ(PixelAt(page, today.Left + 50, today.Bottom - 1), kToday);
    EXPECT_EQ(PixelAt(page, today.Left + 1, today.Top + 50), clWhite) << "one pixel wide";
    // The frame stays inside the cell: the pixel just below its bottom edge, at y 600, is white.
    EXPECT_EQ(PixelAt(page, today.Left, today.Bottom), clWhite);
    const TRect inside(today.Left + 2, today.Top + 2, today.Right - 2, today.Bottom - 2);
    EXPECT_GT(CountColor(page, inside, kToday), 0) << "the number";
    // The number itself is drawn in the today colour, not the day colour.
    EXPECT_EQ(CountColor(page, inside, kDay), 0);
    EXPECT_EQ(CountColor(page, Cell(5, 4), kToday), 0) << "the 14th is no longer today";

    // With a shadow, the frame's shadow lies offset under it.
    grid->SetIntegerValue(wmDayShadow, 20); // 2 pixels
    page = Render();
    EXPECT_EQ(PixelAt(page, today.Left, today.Top + 50), kToday);
    // The shadow sits 2 pixels right and down: the left frame line's shadow lands at x 602, the
    // right one's at 701 and the bottom one's at 601.
    EXPECT_EQ(PixelAt(page, today.Left + 2, today.Top + 50), kShadow);
    EXPECT_EQ(PixelAt(page, today.Right + 1, today.Top + 50), kShadow);
    EXPECT_EQ(PixelAt(page, today.Left + 50, today.Bottom + 1), kShadow);
    EXPECT_GT(CountColor(page, Cell(5, 4), kShadow), 0) << "numbers cast shadows too";

    // Without a today colour: no frame, and the number keeps its weekday colour.
    grid->SetColorValue(wmTodayColor, clNone);
    grid->SetIntegerValue(wmDayShadow, 0);
    page = Render();
    EXPECT_EQ(CountColor(page, today, kToday), 0);
    // With clNone neither a frame nor any other today marking is drawn, so the cell edge shows the
    // white page.
    EXPECT_EQ(PixelAt(page, today.Left, today.Top + 50), clWhite);
    EXPECT_GT(CountColor(page, inside, kDay), 0);
}

TEST_F(MonthGrid, HolidaysOutrankWeekendsAndTodayOutranksHolidays)
{
    Holidays.Add(2024, 3, 17); // a Sunday
    Holidays.Add(2024, 3, 15); // today, a Friday
    TKvDMonthItem* grid = AddGrid();
    grid->SetColorValue(wmTodayColor, kToday);
    const TKvBitmap page = Render();

    // Sunday the 17th opens week row 5.
    const TRect sunday = Cell(1, 5);
    EXPECT_EQ(CellColor(page, sunday), kHolBack);
    EXPECT_GT(CountColor(page, sunday, kHol), 0);
    EXPECT_EQ(CountColor(page, sunday, kSun), 0);

    const TRect today = Cell(6, 4);
    // A holiday that is also today keeps the holiday background but draws its number in the today
    // colour.
    EXPECT_EQ(CellColor(page, today), kHolBack);
    EXPECT_GT(CountColor(page, today, kToday), 0);
    EXPECT_EQ(CountColor(page, today, kHol), 0);

    // Weekend and working-day neighbours without holidays keep their usual colours, so only the
    // holiday entries change.
    EXPECT_GT(CountColor(page, Cell(7, 4), kSat), 0) << "the 16th, a Saturday";
    EXPECT_EQ(CellColor(page, Cell(7, 4)), kSatBack);
    EXPECT_GT(CountColor(page, Cell(1, 4), kSun), 0) << "the 10th, a Sunday";
    EXPECT_GT(CountColor(page, Cell(6, 3), kDay), 0) << "the 8th, a Friday";
}

TEST_F(MonthGrid, CalculatedWeekendBackgroundsFollowTheBackColour)
{
    TKvDMonthItem* grid = AddGrid();
    // Sunday drops each channel by the full contrast of 44 (230 to 186); Saturday drops each by 19
    // (230 to 211); working days keep the back colour.
    grid->SetColorValue(biBackColor, 0x00C8DCE6); // red 230, green 220, blue 200
    grid->SetIntegerValue(wmDayContrast, -44);
    grid->SetBooleanValue(wmCalculateBackColors, true);
    TKvBitmap page = Render();
    EXPECT_EQ(CellColor(page, Cell(1, 4)), RGBColor(186, 176, 156)) << "Sunday";
    EXPECT_EQ(CellColor(page, Cell(7, 4)), RGBColor(211, 201, 181)) << "Saturday, 40 % of the way";
    EXPECT_EQ(CellColor(page, Cell(4, 4)), RGBColor(230, 220, 200)) << "a working day";
    // x 795 is 5 pixels inside the title row's right end; the title row takes the Sunday shade.
    EXPECT_EQ(PixelAt(page, kLeft + 695, kTop + 50), RGBColor(186, 176, 156)) << "title row";

    grid->SetColorValue(biBackColor, clWhite);
    // A positive contrast on white leaves both weekend cells white.
    grid->SetIntegerValue(wmDayContrast, 100);
    page = Render();
    EXPECT_EQ(CellColor(page, Cell(1, 4)), clWhite);
    EXPECT_EQ(CellColor(page, Cell(7, 4)), clWhite);
}

TEST_F(MonthGrid, DatePositionsPlaceTheNumbers)
{
    // The 13th, a Wednesday: week row 4, column 4.
    const TRect cell = Cell(4, 4);
    int centredHeight = 0;
    for (int pos = 1; pos <= 9; ++pos) {
        SCOPED_TRACE(pos);
        Page().ClearItems();
        AddGrid()->SetIntegerValue(miDatePos, pos);
        const TKvBitmap page = Render();
        const TRect box = ColorBounds(page, cell, kDay);
        ASSERT_GT(box.Width(), 0);
        // The ink box's centre, taken relative to the cell, is mapped to a third: cx 20 gives 0,
        // 50 gives 1 and 80 gives 2.
        const int cx = (box.Left + box.Right) / 2 - cell.Left;
        const int cy = (box.Top + box.Bottom) / 2 - cell.Top;
        // Positions 1..9 read row by row: 1 is top left, 5 the centre and 9 bottom right.
        const int column = (pos - 1) % 3, row = (pos - 1) / 3;
        EXPECT_EQ(cx * 3 / kCell, column) << "horizontal centre " << cx;
        EXPECT_EQ(cy * 3 / kCell, row) << "vertical centre " << cy;
        if (column == 0) {
            // Numbers at an edge keep a margin of at least a tenth of the cell, 10 pixels.
            EXPECT_GE(box.Left - cell.Left, kCell / 10);
        }
        if (column == 2) {
            EXPECT_LE(box.Right - cell.Left, kCell - kCell / 10);
        }
        if (row == 0) {
            EXPECT_GE(box.Top - cell.Top, kCell / 10);
        }
        if (pos == 5)
            centredHeight = box.Height();
    }
    // Off the centre the numbers are half as tall.
    Page().ClearItems();
    AddGrid()->SetIntegerValue(miDatePos, 1);
    const TRect half = ColorBounds(Render(), cell, kDay);
    EXPECT_GT(centredHeight, 0);
    // A 20 % tolerance: a centred height of 40 accepts half heights of 16 to 24.
    EXPECT_NEAR(half.Height() * 2, centredHeight, centredHeight / 5);
}

TEST_F(MonthGrid, BackLayerLiesUnderEveryBorderStyle)
{
    // The loop walks every style from bsFlat to bsBlendRaised by integer, so it depends on those
    // enum values being consecutive.
    for (int style = bsFlat; style <= bsBlendRaised; ++style) {
        SCOPED_TRACE(style);
        Page().ClearItems();
        TKvDMonthItem* grid = AddGrid();
        // On a page the item grows around its frame, so the cells keep their size.
        grid->SetIntegerValue(biBorderWidth, 200);
        grid->SetColorValue(biBorderToColor, kBorder);
        grid->SetColorValue(biBackColor, kBack);
        grid->SetBorderStyle(TKvDBorderStyle(style));
        const TKvBitmap page = Render();
        const int bw = 20;
        EXPECT_EQ(grid->DevWidth, 740);
        EXPECT_EQ(CellColor(page, Cell(1, 4, bw)), kSunBack);
        EXPECT_EQ(CellColor(page, Cell(7, 4, bw)), kSatBack);
        // x 120 and y 570 fall in the Sunday cell of week row 4, shifted inward by the frame.
        EXPECT_EQ(PixelAt(page, kLeft + bw, kTop + bw + 450), kSunBack) << "the first pixel inside the frame";
        const TColor frame = PixelAt(page, kLeft + bw / 2, kTop + bw + 450);
        EXPECT_NE(frame, kSunBack);
        EXPECT_NE(frame, kBack);
        // Only these three styles paint the frame's middle in the plain border colour; the blend
        // styles just need a colour that is neither the Sunday background nor the back colour.
        if (style == bsFlat || style == bsLowered || style == bsRaised) {
            EXPECT_EQ(frame, kBorder);
        }
        // Working-day cells show the back colour instead of white.
        EXPECT_EQ(CellColor(page, Cell(4, 4, bw)), kBack);
        EXPECT_GT(CountColor(page, Cell(4, 4, bw), kDay), 0) << "numbers over the back layer";
    }
}

TEST_F(MonthGrid, LeapFebruaryShowsTwentyNineDays)
{
    // 1 February 2024 is a Thursday: the 29th falls in week row 6, column 5.
    AddGrid(2, 2024);
    const TKvBitmap page = Render();
    EXPECT_GT(CountColor(page, Cell(5, 6), kDay), 0);
    // Column 6 of row 6 would be 1 March, which is not drawn.
    EXPECT_EQ(TextPixels(page, Cell(6, 6)), 0);
    EXPECT_EQ(TextPixels(page, Cell(1, 7)), 0);
}

TEST_F(MonthGrid, AYearWithoutDatesStillShowsTitleAndDayNames)
{
    // With the year 10000 the test expects no day numbers in any week row, but the title and day
    // names are still drawn.
    AddGrid(5, 10000);
    const TKvBitmap page = Render();
    EXPECT_GT(CountColor(page, TRect(kLeft, kTop, kLeft + 7 * kCell, kTop + kCell), kSun), 0);
    EXPECT_GT(CountColor(page, Cell(2, 1), kDay), 0);
    int numbers = 0;
    for (int row = 2; row <= 7; ++row)
        for (int k = 1; k <= 7; ++k)
            numbers += TextPixels(page, Cell(k, row));
    EXPECT_EQ(numbers, 0);
}

TEST_F(MonthGrid, NamesComeFromThePage)
{
    TKvXFormatSettings settings;
    // The name arrays are indexed from 1: index 3 is March, and index 2 of the day names is
    // Monday, column 2 with Sunday first.
    settings.LongMonthNames[3] = QString();
    settings.UltraShortDayNames[2] = QString(); // Monday
    Page().SetFormatSettings(settings);
    AddGrid();
    const TKvBitmap page = Render();
    EXPECT_EQ(TextPixels(page, Cell(2, 1)), 0) << "an empty name draws nothing";
    EXPECT_GT(TextPixels(page, Cell(3, 1)), 0);
    // The title is the year alone, after the blank.
    const TRect title = ColorBounds(page, TRect(kLeft, kTop, kLeft + 7 * kCell, kTop + kCell), kSun);
    // A 700-pixel row holding only a blank and the year leaves ink narrower than 250 pixels.
    EXPECT_LT(title.Width(), 250);
}
