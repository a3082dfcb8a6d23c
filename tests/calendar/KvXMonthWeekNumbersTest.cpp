// Week numbers of month items: the two numberings, the extra column of the grid and the marks
// of the line layouts.
#include "KvMonthRenderUtil.h"
#include "calendar/KvXMonthItem.h"
#include "render/KvColors.h"

#include <gtest/gtest.h>

using namespace monthtest;

namespace {

const TColor kDay = RGBColor(20, 20, 20);

class WeekNumbers : public TPageFixture {
protected:
    TKvDMonthItem* AddMonth(TKvDMonthType type, int width, int height, int month, int year, TKvDWeekNumbers numbering)
    {
        auto* m = Add<TKvDMonthItem>(1000, 1000, width, height);
        m->SetMonthType(type);
        m->SetIntegerValue(miMonth, month);
        m->SetIntegerValue(miYear, year);
        for (int i = int(wmSaturdayBackColor); i <= int(wmMonthGridColor); ++i)
            m->SetColorValue(TKvColorIndex(i), clWhite);
        m->SetColorValue(wmDayColor, kDay);
        m->SetWeekNumbers(numbering);
        return m;
    }
    void SetFirstDay(int firstDay)
    {
        TKvXFormatSettings settings;
        settings.FirstDay = firstDay;
        Page().SetFormatSettings(settings);
    }
};

} // namespace

TEST(WeekNumberOf, IsoAndUsNumbering)
{
    struct Case {
        QDate date;
        int iso, us;
    } cases[] = {
        {QDate(2020, 1, 1), 1, 1},     // a Wednesday
        {QDate(2020, 12, 26), 52, 52},
        {QDate(2020, 12, 31), 53, 1}, // 2020 has an ISO week 53; in US numbering the week that
        {QDate(2021, 1, 1), 53, 1},   // holds January 1 is week 1 of the new year already
        {QDate(2021, 1, 3), 53, 2},   // a Sunday: US weeks start on it
        {QDate(2021, 1, 4), 1, 2},    // the first ISO week of 2021
        {QDate(2026, 12, 31), 53, 1}, // 2026 starts on a Thursday
        {QDate(2027, 1, 1), 53, 1},
        {QDate(2000, 12, 30), 52, 53}, // a leap year starting on a Saturday has a US week 53
        {QDate(2000, 12, 31), 52, 1},
        {QDate(2024, 12, 30), 1, 1},   // ISO week 1 of 2025 begins in December
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeekNumberOf(c.date, wnISO), c.iso) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(WeekNumberOf(c.date, wnUS), c.us) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(WeekNumberOf(c.date, wnNone), 0);
    }
    EXPECT_EQ(WeekNumberOf(QDate(), wnISO), 0);
}

// A 75 mm wide grid at 0.1 mm per pixel: the week column takes 750 / 15 = 50 pixels and the
// days keep columns of 100 pixels to its right.
TEST_F(WeekNumbers, GridGetsANumberedColumnBeforeTheDays)
{
    SetFirstDay(2); // Monday
    TKvDMonthItem* m = AddMonth(mtBox, 7500, 8000, 1, 2021, wnISO);
    const TKvBitmap page = Render();
    const int left = 100, top = 100, r = 100;
    auto weekInk = [&](int row) {
        return ColorBounds(page, TRect(left, top + (2 + row) * r, left + 50, top + (3 + row) * r), kDay);
    };
    // January 2021 from Monday: rows for weeks 53, 1, 2, 3, 4; the sixth row shows no days.
    const TRect first = weekInk(0), second = weekInk(1);
    ASSERT_LT(first.Left, first.Right) << "week 53 drawn";
    ASSERT_LT(second.Left, second.Right) << "week 1 drawn";
    EXPECT_GT(first.Right - first.Left, second.Right - second.Left) << "two digits against one";
    for (int row = 2; row <= 4; ++row) {
        const TRect ink = weekInk(row);
        EXPECT_LT(ink.Left, ink.Right) << row;
        EXPECT_GE(ink.Left, left) << row;
        EXPECT_LE(ink.Right, left + 50) << row;
    }
    const TRect last = weekInk(5);
    EXPECT_GE(last.Left, last.Right) << "no number for a row without days";
    // The 1st is a Friday, the fifth column, which now starts 50 pixels further right.
    EXPECT_GT(CountColor(page, TRect(left + 50 + 400, top + 2 * r, left + 50 + 500, top + 3 * r), kDay), 0);
    EXPECT_EQ(CountColor(page, TRect(left + 50 + 300, top + 2 * r, left + 50 + 400, top + 3 * r), kDay), 0);

    // Switched off, the grid is the same as a month that never had week numbers.
    m->SetWeekNumbers(wnNone);
    const TKvBitmap off = Render();
    Page().ClearItems();
    AddMonth(mtBox, 7500, 8000, 1, 2021, wnNone);
    EXPECT_EQ(off.Image(), Render().Image());
}

// Each row is numbered by the week that holds most of its days (its middle day): in a
// Sunday-first grid the row Sunday 3 .. Saturday 9 January 2021 is ISO week 1 and US week 2.
TEST_F(WeekNumbers, RowsAreNumberedByTheirMiddleDay)
{
    SetFirstDay(1);
    AddMonth(mtBox, 7500, 8000, 1, 2021, wnISO);
    const TKvBitmap iso = Render();
    Page().ClearItems();
    AddMonth(mtBox, 7500, 8000, 1, 2021, wnUS);
    const TKvBitmap us = Render();
    // Row 0 (27 Dec .. 2 Jan): ISO 53, US 1. Row 1 (3 .. 9 Jan): ISO 1, US 2.
    auto ink = [](const TKvBitmap& page, int row) {
        return CountColor(page, TRect(100, 100 + (2 + row) * 100, 150, 100 + (3 + row) * 100), kDay);
    };
    EXPECT_GT(ink(iso, 0), ink(us, 0)) << "53 against 1";
    // ISO row 1 shows "1" like US row 0.
    EXPECT_EQ(ink(iso, 1), ink(us, 0));
}

TEST_F(WeekNumbers, LineLayoutsMarkTheWeeks)
{
    SetFirstDay(2);
    // March 2024: the 1st is a Friday; ISO weeks start on the 4th, 11th, 18th and 25th.
    TKvDMonthItem* plain = AddMonth(mtVertLine, 3000, 9000, 3, 2024, wnNone);
    TKvDMonthItem* marked = AddMonth(mtVertLine, 3000, 9000, 3, 2024, wnISO);
    Page().Layout(Dpi, Dpi);
    EXPECT_GT(marked->DevWidth, plain->DevWidth) << "room for the marks";
    EXPECT_EQ(marked->DevHeight, plain->DevHeight);

    TKvDMonthItem* row = AddMonth(mtHorzLine, 9000, 2000, 3, 2024, wnNone);
    TKvDMonthItem* markedRow = AddMonth(mtHorzLine, 9000, 2000, 3, 2024, wnUS);
    Page().Layout(Dpi, Dpi);
    EXPECT_GT(markedRow->DevHeight, row->DevHeight) << "a band under the numbers";
    EXPECT_EQ(markedRow->DevFontHeight, row->DevFontHeight);

    // Only the vertical line with marks stays on the page: ink right of the numbers appears in
    // the rows of the 1st and the Mondays only.
    Page().ClearItems();
    marked = AddMonth(mtVertLine, 3000, 9000, 3, 2024, wnISO);
    const TKvBitmap page = Render();
    TKvBitmap probe;
    probe.Font = marked->DayFont();
    probe.Font.Height = marked->DevFontHeight;
    const int rh = probe.TextHeight(QStringLiteral("Wq\u0160")) + 2 * marked->DevDaySpace;
    const int e = probe.TextWidth(QStringLiteral("8"));
    int widest = 0;
    for (int d = 1; d <= 7; ++d)
        widest = std::max(widest, probe.TextWidth(marked->DayNames()[d]));
    const int markX = 100 + widest + 5 * e;
    for (int day = 1; day <= 31; ++day) {
        const TRect cell(markX, 100 + (day - 1) * rh, 100 + marked->DevWidth, 100 + day * rh);
        const bool expected = day == 1 || QDate(2024, 3, day).dayOfWeek() == 1;
        EXPECT_EQ(CountColor(page, cell, kDay) > 0, expected) << day;
    }
}
