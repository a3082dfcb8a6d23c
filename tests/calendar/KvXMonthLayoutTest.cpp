// Layout of month items at every pass (actual month, names, holidays, fitted fonts and the
// device size of the line layouts) and the cells of the two line layouts, rendered at 254 DPI
// (one pixel = 0.1 mm) with the start-up date Friday, 15 March 2024.
#include "KvMonthRenderUtil.h"
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXMonthPaint.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace monthtest;

namespace {

const TColor kSatBack = RGBColor(100, 150, 200);
const TColor kSunBack = RGBColor(200, 120, 120);
const TColor kHolBack = RGBColor(120, 200, 120);
const TColor kToday = RGBColor(255, 0, 128);

class MonthLayout : public TPageFixture {
protected:
    TKvDMonthItem* AddLine(TKvDMonthType type, int left, int top, int width, int height)
    {
        auto* m = Add<TKvDMonthItem>(left, top, width, height);
        m->SetMonthType(type);
        m->SetColorValue(wmSaturdayBackColor, kSatBack);
        m->SetColorValue(wmSundayBackColor, kSunBack);
        m->SetColorValue(wmHolidayBackColor, kHolBack);
        return m;
    }
};

// The cell height and text widths of the day font at a fitted height, as masked text measures.
struct TFontProbe {
    TKvBitmap Picture;
    TFontProbe(const TKvFont& font, int height)
    {
        Picture.Font = font;
        Picture.Font.Height = height;
    }
    int Height() { return Picture.TextHeight(QStringLiteral("Wq")); }
    int Width(const QString& text) { return Picture.TextWidth(text); }
};

} // namespace

TEST_F(MonthLayout, RelativeMonthsFollowTheStartDate)
{
    const struct {
        QDate Start;
        int Month, Year;
        int ActualMonth, ActualYear;
    } cases[] = {
        {QDate(2024, 3, 15), 0, 0, 3, 2024},
        {QDate(2025, 7, 1), 0, 1999, 7, 2025},
        {QDate(2024, 1, 10), -101, 0, 12, 2023},
        {QDate(2024, 1, 10), 112, 0, 1, 2025},
        {QDate(2024, 6, 1), 5, 101, 5, 2025},
        {QDate(2024, 6, 1), 9, 1999, 9, 1999},
    };
    TKvDMonthItem* item = Add<TKvDMonthItem>(0, 0, 6000, 5000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.Month));
        SetThisDate(c.Start);
        item->SetIntegerValue(miMonth, c.Month);
        item->SetIntegerValue(miYear, c.Year);
        Page().Layout(Dpi, Dpi);
        EXPECT_EQ(item->ActualMonth, c.ActualMonth);
        EXPECT_EQ(item->ActualYear, c.ActualYear);
    }
}

TEST_F(MonthLayout, NamesAndHolidaysAreTakenAtEveryPass)
{
    Holidays.Add(2024, 3, 8);
    TKvDMonthItem* item = Add<TKvDMonthItem>(0, 0, 6000, 5000);
    Page().Layout(Dpi, Dpi);
    EXPECT_EQ(item->HolidayFlags[8], 1);
    EXPECT_EQ(item->HolidayColors[8], RGBColor(1, 2, 3));
    EXPECT_EQ(item->HolidayBackColors[8], RGBColor(4, 5, 6));
    EXPECT_EQ(item->HolidayFlags[9], 0);

    // The next pass sees a changed list and changed names without anything else changing.
    Holidays.Add(2024, 3, 9);
    TKvXFormatSettings settings;
    settings.LongMonthNames[3] = QStringLiteral("Maerz");
    settings.FirstDay = 2;
    Page().SetFormatSettings(settings);
    Page().Layout(Dpi, Dpi);
    EXPECT_EQ(item->HolidayFlags[9], 1);
    EXPECT_EQ(item->CalendarSettings, settings);

    // A month in another year asks for that year's holidays.
    item->SetIntegerValue(miYear, 2025);
    item->SetIntegerValue(miMonth, 3);
    Page().Layout(Dpi, Dpi);
    EXPECT_EQ(item->HolidayFlags[8], 0);
}

TEST_F(MonthLayout, AnItemOnNoPageHasNoHolidaysAndTheLocaleNames)
{
    TKvDMonthItem loose(nullptr);
    loose.SetIntegerValue(diWidth, 6000);
    loose.SetIntegerValue(diHeight, 5000);
    loose.HolidayFlags[3] = 1;
    loose.UpdateDeviceGeometry(Dpi, Dpi);
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(loose.HolidayFlags[day], 0) << day;
    TKvXFormatSettings locale;
    GetLocaleCalendarSettings(locale);
    EXPECT_EQ(loose.CalendarSettings, locale);
    EXPECT_EQ(loose.ActualMonth, 3);

    // Without a page it is not painted, but its layers can still be drawn.
    TKvBitmap picture(loose.DevWidth, loose.DevHeight, pf32bit);
    picture.SetUse32Bit(true);
    picture.Fill(clKeyColor);
    loose.SetColorValue(wmSundayBackColor, kSunBack);
    loose.PaintBack(picture, picture.BoundsRect(), {}, clKeyColor);
    loose.PaintFace(picture, picture.BoundsRect(), {}, clKeyColor);
    EXPECT_EQ(PixelAt(picture, 5, 5), kSunBack) << "the title row";
}

TEST_F(MonthLayout, HorizontalLineHeightFollowsItsFont)
{
    TKvDMonthItem* low = AddLine(mtHorzLine, 200, 1000, 9600, 400);
    TKvDMonthItem* high = AddLine(mtHorzLine, 200, 3000, 9600, 4000);
    Page().Layout(Dpi, Dpi);
    EXPECT_EQ(high->DevWidth, 960);
    EXPECT_EQ(low->DevWidth, 960);
    EXPECT_LT(high->DevHeight, 400);

    // The fitted font is the largest from IH / 2.7 down whose widest "name + 8" fits a 31st.
    for (TKvDMonthItem* item : {low, high}) {
        const int c = 960 / 31;
        TFontProbe probe(item->DayFont(), item->DevFontHeight);
        const TKvDayNames& names = item->CalendarSettings.UltraShortDayNames;
        int need = 3 * probe.Width(QStringLiteral("8"));
        for (int d = 1; d <= 7; ++d)
            need = std::max(need, probe.Width(names[d] + QStringLiteral("8")));
        EXPECT_TRUE(item->DevFontHeight < 11 || need <= c) << item->DevFontHeight;
        EXPECT_EQ(item->DevHeight, int(2.5 * probe.Height()));
    }
    EXPECT_LT(low->DevFontHeight, high->DevFontHeight) << "a low row starts lower";

    // Bordered: the frame adds to the height; the font fits the inner width.
    high->SetIntegerValue(biBorderWidth, 100);
    high->SetIntegerValue(biBorderShadow, 50);
    Page().Layout(Dpi, Dpi);
    TFontProbe probe(high->DayFont(), high->DevFontHeight);
    EXPECT_EQ(high->DevHeight, int(2.5 * probe.Height()) + 2 * 10 + 5);
}

TEST_F(MonthLayout, HorizontalLineCellsOfALeapFebruary)
{
    // 29 days over 960 pixels: cells of 33 pixels, the row centred with 1 pixel to spare.
    TKvDMonthItem* line = AddLine(mtHorzLine, 200, 1000, 9600, 2000);
    line->SetIntegerValue(miMonth, 2);
    line->SetColorValue(wmTodayColor, kToday);
    Holidays.Add(2024, 2, 14);
    const TKvBitmap page = Render();
    const int c = 33, left = 20 + (960 - 29 * c) / 2;
    const int y = 100 + line->DevHeight / 2;
    auto cellX = [&](int day) { return left + (day - 1) * c; };
    EXPECT_EQ(PixelAt(page, cellX(2) + 1, y), clWhite) << "Friday 2nd";
    EXPECT_EQ(PixelAt(page, cellX(3), y), kSatBack) << "Saturday 3rd";
    EXPECT_EQ(PixelAt(page, cellX(4) - 1, y), kSatBack);
    EXPECT_EQ(PixelAt(page, cellX(4), y), kSunBack) << "Sunday 4th";
    EXPECT_EQ(PixelAt(page, cellX(5), y), clWhite);
    EXPECT_EQ(PixelAt(page, cellX(14) + 1, y), kHolBack);
    EXPECT_EQ(PixelAt(page, cellX(29) + 1, y), clWhite) << "Thursday 29th";
    EXPECT_EQ(PixelAt(page, cellX(30) + 1, y), clWhite) << "nothing after the 29th";
    // Cells run from the top of the inner area to the bottom of the item.
    EXPECT_EQ(PixelAt(page, cellX(3) + 1, 100), kSatBack);
    EXPECT_EQ(PixelAt(page, cellX(3) + 1, 100 + line->DevHeight - 1), kSatBack);
    EXPECT_EQ(PixelAt(page, cellX(3) + 1, 100 + line->DevHeight), clWhite);
    // No today in February: the date is in March.
    EXPECT_EQ(CountColor(page, TRect(0, 0, 1000, 1000), kToday), 0);
}

TEST_F(MonthLayout, HorizontalLineFramesToday)
{
    TKvDMonthItem* line = AddLine(mtHorzLine, 200, 1000, 9600, 2000);
    line->SetColorValue(wmTodayColor, kToday);
    const TKvBitmap page = Render();
    const int c = 960 / 31, left = 20 + (960 - 31 * c) / 2;
    const int x = left + 14 * c; // the 15th
    EXPECT_EQ(PixelAt(page, x, 100 + 5), kToday);
    EXPECT_EQ(PixelAt(page, x + c - 1, 100 + 5), kToday);
    EXPECT_EQ(PixelAt(page, x + c / 2, 100), kToday) << "the frame starts at the item's top";
    EXPECT_EQ(PixelAt(page, x + c / 2, 100 + line->DevHeight - 1), kToday);
    EXPECT_GT(CountColor(page, TRect(x + 1, 101, x + c - 1, 100 + line->DevHeight - 1), kToday), 0);
}

TEST_F(MonthLayout, VerticalLineWidthFollowsItsNames)
{
    TKvDMonthItem* narrow = AddLine(mtVertLine, 500, 500, 2000, 9000);
    TKvDMonthItem* wide = AddLine(mtVertLine, 3500, 500, 5000, 9000);
    TKvDMonthItem* longNames = AddLine(mtVertLine, 6500, 500, 2000, 9000);
    longNames->SetDayLength(dtLong);
    Page().Layout(Dpi, Dpi);
    EXPECT_EQ(narrow->DevWidth, wide->DevWidth);
    EXPECT_EQ(narrow->DevHeight, 900);
    EXPECT_GT(longNames->DevWidth, narrow->DevWidth);

    for (TKvDMonthItem* item : {narrow, longNames}) {
        TFontProbe probe(item->DayFont(), item->DevFontHeight);
        EXPECT_EQ(item->DevDaySpace, 5);
        EXPECT_TRUE(item->DevFontHeight < 11 || 900 > 31 * (2 * 5 + probe.Height())) << item->DevFontHeight;
        int widest = 0;
        for (int d = 1; d <= 7; ++d)
            widest = std::max(widest, probe.Width(item->DayNames()[d]));
        EXPECT_EQ(item->DevWidth, widest + 5 * probe.Width(QStringLiteral("8")));
    }

    // Italics take half a digit more.
    TKvFont italic = narrow->DayFont();
    italic.Style = {fsItalic};
    narrow->SetDayFont(italic);
    Page().Layout(Dpi, Dpi);
    TFontProbe probe(italic, narrow->DevFontHeight);
    int widest = 0;
    for (int d = 1; d <= 7; ++d)
        widest = std::max(widest, probe.Width(narrow->DayNames()[d]));
    const int e = probe.Width(QStringLiteral("8"));
    EXPECT_EQ(narrow->DevWidth, widest + 5 * e + e / 2);
}

TEST_F(MonthLayout, VerticalLineRowsAndToday)
{
    TKvDMonthItem* line = AddLine(mtVertLine, 500, 500, 3000, 9000);
    line->SetColorValue(wmTodayColor, kToday);
    const TKvBitmap page = Render();
    TFontProbe probe(line->DayFont(), line->DevFontHeight);
    const int rh = probe.Height() + 2 * line->DevDaySpace;
    const int x = 50 + 1, top = 50;
    // 1 March is a Friday, the 2nd a Saturday and the 3rd a Sunday.
    EXPECT_EQ(PixelAt(page, x, top + rh - 1), clWhite);
    EXPECT_EQ(PixelAt(page, x, top + rh), kSatBack);
    EXPECT_EQ(PixelAt(page, x, top + 2 * rh - 1), kSatBack);
    EXPECT_EQ(PixelAt(page, x, top + 2 * rh), kSunBack);
    EXPECT_EQ(PixelAt(page, x, top + 3 * rh), clWhite);
    EXPECT_EQ(PixelAt(page, x, top + 31 * rh), clWhite) << "nothing after the 31st";
    // Today's row is framed over the whole width.
    EXPECT_EQ(PixelAt(page, 50, top + 14 * rh + rh / 2), kToday);
    EXPECT_EQ(PixelAt(page, 50 + line->DevWidth - 1, top + 14 * rh + rh / 2), kToday);
    EXPECT_EQ(PixelAt(page, 50 + line->DevWidth / 2, top + 14 * rh), kToday);
    EXPECT_EQ(PixelAt(page, 50 + line->DevWidth / 2, top + 15 * rh - 1), kToday);
}

TEST_F(MonthLayout, FlatFramesStayVisibleAroundLineCells)
{
    const TColor border = RGBColor(0, 0, 90);
    TKvDMonthItem* row = AddLine(mtHorzLine, 200, 1000, 9600, 2000);
    TKvDMonthItem* column = AddLine(mtVertLine, 500, 3000, 3000, 6000);
    for (TKvDMonthItem* item : {row, column}) {
        item->SetIntegerValue(biBorderWidth, 30); // 3 pixels
        item->SetColorValue(biBorderColor, border);
    }
    const TKvBitmap page = Render();
    // Saturday 2 March: the row's third cell from its start, the column's second row.
    const int c = (row->DevWidth - 6) / 31, left = 20 + (row->DevWidth - 31 * c) / 2;
    const int x = left + c + c / 2;
    EXPECT_EQ(PixelAt(page, x, 100 + row->DevHeight / 2), kSatBack);
    EXPECT_EQ(PixelAt(page, x, 100 + row->DevHeight - 2), border) << "the bottom frame";
    EXPECT_EQ(PixelAt(page, x, 101), border) << "the top frame";
    TFontProbe probe(column->DayFont(), column->DevFontHeight);
    const int y = 300 + 3 + probe.Height() + 2 * column->DevDaySpace + 2;
    EXPECT_EQ(PixelAt(page, 51, y), border) << "the left frame";
    EXPECT_EQ(PixelAt(page, 54, y), kSatBack);
    EXPECT_EQ(PixelAt(page, 50 + column->DevWidth - 2, y), border) << "the right frame";

    // Frames painted after the cells cover them anyway.
    row->SetBorderStyle(bsLowered);
    row->SetColorValue(biBorderToColor, border);
    const TKvBitmap lowered = Render();
    EXPECT_EQ(PixelAt(lowered, x, 100 + row->DevHeight - 2), border);
}

namespace {

// The fitting loop as written: count down from Start - 1 until Fits or below Floor.
int FitLinearly(int start, int floor, const std::function<bool(int)>& fits)
{
    int h = start;
    do {
        --h;
    } while (h >= floor && !fits(h));
    return h;
}

} // namespace

TEST(FitFontHeight, BisectionMatchesCountingDown)
{
    // Needs that grow with the height, and needs with the dips hinting gives: "Mon" in Arial is
    // 77 px wide at 43 and 76 at 44 and 45, "Wed" 135 at 72 and 132 at 73, "W" 62 at 69 to 71,
    // 64 at 72 and 61 at 73. The cases are trends less a few pixels at some heights, with drops
    // up to MaxHintingDip below a smaller height's need. Every guess, right, wrong or out of
    // range, gives the result of counting down.
    struct Case {
        int Numerator, Denominator;          // the trend: Need = Height * Numerator / Denominator
        std::map<int, std::int64_t> Dips;    // less this at these heights
    };
    const Case cases[] = {
        {9, 5, {}},
        {9, 5, {{44, 3}, {45, 4}}},
        {9, 5, {{73, 5}}},
        {9, 5, {{71, 2}, {73, 6}}},          // 129 at 72, 125 at 73: a drop of four
        {1, 1, {{73, 5}}},                   // 68 at 73, below 69 at 69
        {9, 5, {{21, 3}, {23, 5}, {24, 2}}}, // dips in a row
    };
    for (const Case& c : cases) {
        const auto need = [&c](int h) -> std::int64_t {
            const auto it = c.Dips.find(h);
            return std::int64_t(h) * c.Numerator / c.Denominator - (it != c.Dips.end() ? it->second : 0);
        };
        for (int start = -3; start <= 80; ++start)
            for (int floor : {6, 11})
                for (std::int64_t limit = -5; limit <= 140; ++limit) {
                    const auto fits = [&](int h) { return need(h) <= limit; };
                    const int expected = FitLinearly(start, floor, fits);
                    for (int guess : {0, floor - 1, floor, expected - 3, expected - 1, expected, expected + 1,
                                      expected + 2, start - 1, start, int(limit * c.Denominator / c.Numerator), 1000})
                        ASSERT_EQ(FitFontHeight(start, floor, limit, need, guess), expected)
                            << start << " " << floor << " " << limit << " guess " << guess << " case "
                            << (&c - cases);
                }
    }
}

TEST(FitFontHeight, RightGuessMeasuresAFew)
{
    // Each height measured costs a font engine in a fresh process: a right guess needs itself
    // and the heights above it up to the first that no dip can bring back, a near one little more.
    for (int limit : {12, 30, 57}) {
        std::set<int> measured;
        auto need = [&](int h) {
            measured.insert(h);
            return std::int64_t(h);
        };
        EXPECT_EQ(FitFontHeight(60, 6, limit, need, limit), limit);
        std::set<int> expected;
        for (int h = limit; h <= std::min<int>(59, limit + int(MaxHintingDip) + 1); ++h)
            expected.insert(h);
        EXPECT_EQ(measured, expected);
        measured.clear();
        EXPECT_EQ(FitFontHeight(60, 6, limit, need, limit - 2), limit);
        EXPECT_LE(measured.size(), expected.size() + 2);
    }
}

TEST(FitFontHeight, GridDayNamesMatchCountingDownWhereHintingDips)
{
    // The grid's day-name fit with real measurements: Arial's short English names, whose widest
    // ("Wed") is narrower at 73 than at 72. A 134 x 90 px cell (at 100 DPI) takes 73, as
    // counting down from the numbers' 81 gives; "Mon" alone is 76 px wide at 44 and 45, below
    // its 77 at 43.
    TKvFont arial;
    arial.Name = QStringLiteral("Arial");
    const TKvDayNames names = [] {
        TKvXFormatSettings s;
        GetLocaleCalendarSettings(s, QLocale(QStringLiteral("en_US")));
        return s.ShortDayNames;
    }();
    for (const QString& text : {QString(), QStringLiteral("Mon")}) {
        TKvDayMeasure measure(arial, false);
        TKvDayCanvas& canvas = measure.Canvas();
        const auto need = [&](int h) -> std::int64_t {
            canvas.SetHeight(h);
            return text.isEmpty() ? canvas.MaxWidth(names) : canvas.TextWidth(text);
        };
        for (std::int64_t limit = 60; limit <= 150; ++limit) {
            const int expected = FitLinearly(82, 6, [&](int h) { return need(h) <= limit; });
            EXPECT_EQ(FitFontHeight(82, 6, limit, need, ProportionalGuess(81, need(81), limit)), expected)
                << text.toStdString() << " " << limit;
        }
        if (text.isEmpty())
            EXPECT_EQ(FitFontHeight(82, 6, 134, need, ProportionalGuess(81, need(81), 134)), 73);
        else
            EXPECT_EQ(FitFontHeight(82, 6, 76, need, ProportionalGuess(81, need(81), 76)), 45);
    }
}

TEST_F(MonthLayout, FittedLineFontsMatchCountingDown)
{
    // Real measurements: the line layouts' fitted heights equal those of the loop that measures
    // every height, across sizes, name lengths and styles.
    TKvDMonthItem* row = AddLine(mtHorzLine, 0, 0, 9000, 1000);
    TKvDMonthItem* column = AddLine(mtVertLine, 0, 0, 3000, 9000);
    for (TKvDDayLength length : {dtLetter, dtShort, dtLong})
        for (bool bold : {false, true})
            for (int size : {300, 700, 1500, 4000}) {
                SCOPED_TRACE(std::to_string(length) + (bold ? " bold " : " ") + std::to_string(size));
                TKvFont font = row->DayFont();
                font.Style = bold ? TFontStyles{fsBold} : TFontStyles{};
                for (TKvDMonthItem* item : {row, column}) {
                    item->SetDayFont(font);
                    item->SetDayLength(length);
                }
                row->SetIntegerValue(diHeight, size);
                row->SetIntegerValue(diWidth, size * 6);
                column->SetIntegerValue(diHeight, size * 5);
                Page().Layout(Dpi, Dpi);

                const int c = row->DevWidth / 31;
                const int ih = Px(row->Height());
                const TKvDayNames& names = row->DayNames();
                const int rowHeight = FitLinearly(int(ih / 2.7), 11, [&](int h) {
                    TFontProbe probe(font, h);
                    int need = 3 * probe.Width(QStringLiteral("8"));
                    for (int d = 1; d <= 7; ++d)
                        need = std::max(need, probe.Width(names[d] + QStringLiteral("8")));
                    return need <= c;
                });
                EXPECT_EQ(row->DevFontHeight, rowHeight);
                const int columnIh = Px(column->Height());
                const int columnHeight = FitLinearly(columnIh / 31, 11, [&](int h) {
                    return columnIh > 31 * (2 * column->DevDaySpace + TFontProbe(font, h).Height());
                });
                EXPECT_EQ(column->DevFontHeight, columnHeight);
            }
}
