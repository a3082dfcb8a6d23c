#pragma once
// What month items ask about holidays: for a month, which days are holidays and in which colours.
#include "KvXCalendarSettings.h"
#include "render/KvTypes.h"

#include <cstdint>

struct TKvHolidayMonth {
    TKvArray1<std::uint8_t, 31> Flags;   // 1 = the day is a holiday
    TKvArray1<TColor, 31> Colors;        // text colour of the matching record
    TKvArray1<TColor, 31> BackColors;    // background colour of the matching record, clNone when none

    void Clear()
    {
        Flags.Fill(0);
        Colors.Fill(clBlack);
        BackColors.Fill(clNone);
    }
};

// A database of holidays a page can ask (the holiday database implements it).
class TKvHolidaySource {
public:
    virtual ~TKvHolidaySource() = default;
    virtual void IsHoliday(int year, int month, TKvHolidayMonth& result) const = 0;
};
