// Relative months, years and weeks resolve against the start-up date.
#include "calendar/KvXCalendar.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DecodeYear, AbsoluteCurrentAndRelativeYears)
{
    SetThisDate(QDate(2024, 1, 10));
    const struct {
        int Stored, Year;
    } cases[] = {
        {0, 2024}, {101, 2025}, {-101, 2023}, {100, 2024}, {150, 2074}, {1, 1925},
        {200, 2124}, {201, 201}, {1999, 1999}, {-100, 2024}, {-1, 2123},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeYear(c.Stored), c.Year) << c.Stored;
}

TEST(DecodeMonthYear, FixedAndRelativeMonths)
{
    SetThisDate(QDate(2024, 1, 10));
    const struct {
        int Month, Year, M, Y;
    } cases[] = {
        {0, 0, 1, 2024},     {0, 1999, 1, 2024},   // the current month ignores Year
        {-101, 0, 12, 2023}, {101, 0, 2, 2024},    // previous and next month
        {-113, 0, 12, 2022}, {111, 0, 12, 2024},  {112, 0, 1, 2025},
        {-112, 555, 1, 2023},                      // a relative month ignores Year
        {5, 0, 5, 2024},     {5, 101, 5, 2025},   {5, -101, 5, 2023}, {12, 1999, 12, 1999},
        {100, 0, 9, 2040},                         // k = 200 months ahead
        {13, 0, 6, 2033},                          // k = 113 months ahead
        {-100, 0, 1, 2024},                        // k = 0
        {-1, 0, 4, 2032},                          // k = 99
    };
    for (const auto& c : cases) {
        int m = 0, y = 0;
        DecodeMonthYear(c.Month, c.Year, m, y);
        EXPECT_EQ(m, c.M) << c.Month << "/" << c.Year;
        EXPECT_EQ(y, c.Y) << c.Month << "/" << c.Year;
    }
}

TEST(DecodeMonthYear, RelativeMonthsMatchCalendarArithmeticFromEveryMonth)
{
    // Every start month against every offset from 113 months back to 112 ahead: the division
    // and remainder rules must agree with plain month arithmetic across year ends.
    for (int start = 1; start <= 12; ++start) {
        SetThisDate(QDate(2024, start, 28));
        for (int month = -113; month <= 112; ++month) {
            if (month >= 0 && month <= 12)
                continue;
            const int k = month > 100 ? month - 100 : month + 100;
            const QDate expected = QDate(2024, start, 1).addMonths(k);
            int m = 0, y = 0;
            DecodeMonthYear(month, 0, m, y);
            EXPECT_EQ(QDate(y, m, 1), expected) << "start " << start << " month " << month;
        }
    }
}

TEST(DecodeMonthYear, HugeStoredMonthsStayInRange)
{
    SetThisDate(QDate(2024, 6, 1));
    for (int month : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        int m = 0, y = 0;
        DecodeMonthYear(month, 0, m, y);
        EXPECT_GE(m, 1);
        EXPECT_LE(m, 12);
    }
}

TEST(DecodeWeek, WeeksResolveToMondays)
{
    SetThisDate(QDate(2024, 1, 17)); // a Wednesday of ISO week 3; its Monday is 15 January
    const struct {
        int Week;
        QDate Monday;
    } cases[] = {
        {0, QDate(2024, 1, 15)},     {60, QDate(2024, 1, 15)},   {100, QDate(2024, 1, 15)},
        {54, QDate(2024, 1, 15)},    {-100, QDate(2024, 1, 15)}, {-101, QDate(2024, 1, 8)},
        {101, QDate(2024, 1, 22)},   {110, QDate(2024, 3, 25)},  {3, QDate(2024, 1, 15)},
        {1, QDate(2024, 1, 1)},      {52, QDate(2024, 12, 23)},  {53, QDate(2024, 12, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeWeek(c.Week), c.Monday) << c.Week;
        EXPECT_EQ(DecodeWeek(c.Week).dayOfWeek(), 1) << c.Week;
    }

    // Early January can belong to the previous ISO year: week numbers count in that year.
    SetThisDate(QDate(2021, 1, 2)); // Saturday of ISO week 53 of 2020
    EXPECT_EQ(DecodeWeek(0), QDate(2020, 12, 28));
    EXPECT_EQ(DecodeWeek(53), QDate(2020, 12, 28));
    EXPECT_EQ(DecodeWeek(1), QDate(2019, 12, 30));
}

TEST(DecodeWeek, WeekStartIsTheIsoMonday)
{
    EXPECT_EQ(WeekStart(QDate(2024, 1, 21)), QDate(2024, 1, 15)); // Sunday ends the ISO week
    EXPECT_EQ(WeekStart(QDate(2024, 1, 15)), QDate(2024, 1, 15));
    EXPECT_EQ(WeekStart(QDate(2024, 3, 2)), QDate(2024, 2, 26));
    EXPECT_FALSE(WeekStart(QDate()).isValid());
}
