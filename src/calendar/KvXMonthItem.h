#pragma once
// Week-based calendar items. TKvDWeekMonthItem is a frame item with what every week-based
// calendar needs: the day font, the weekday, holiday and today colours, relief contrast, text
// shadow, grid width and name lengths, and a run-time copy of the calendar names. TKvDMonthItem
// shows one month as a grid of weeks or as a single row or column of days.
#include "document/KvXCalendarSettings.h"
#include "document/KvXBorderItem.h"

#include <QDate>

struct TKvWeekendBacks;
struct TKvMonthDays;
class TKvDayCanvas;

enum TKvDMonthType { mtBox, mtHorzLine, mtVertLine };
enum TKvDMonthLength { mtLong, mtShort };
enum TKvDDayLength { dtLong, dtShort, dtLetter };
// Week numbers beside the days of a month: none; ISO 8601 (weeks from Monday, week 1 holds the
// year's first Thursday); or US (weeks from Sunday, week 1 holds January 1).
enum TKvDWeekNumbers { wnNone, wnISO, wnUS };

// Content-level indices of week-based items and the month item's own values.
inline constexpr TKvBoolIndex wmCalculateBackColors{100};
inline constexpr TKvColorIndex wmSaturdayBackColor{100}, wmSundayBackColor{101}, wmHolidayBackColor{102},
    wmHolidayColor{103}, wmTodayColor{104}, wmDayColor{105}, wmSaturdayColor{106}, wmSundayColor{107},
    wmDayShadowColor{108}, wmMonthGridColor{109};
inline constexpr TKvIntegerIndex wmDayContrast{100}, wmDayShadow{101}, wmMonthGrid{102};
inline constexpr TKvIntegerIndex miMonth{150}, miYear{151}, miDatePos{152}, miDaySpace{153};

const TKvEnumInfo& MonthTypeInfo();
const TKvEnumInfo& MonthLengthInfo();
const TKvEnumInfo& DayLengthInfo();
const TKvEnumInfo& WeekNumbersInfo();

// The week number of a date in a numbering; 0 for wnNone or a date that is not valid.
int WeekNumberOf(const QDate& date, TKvDWeekNumbers numbering);
// The calendar weekday (1 = Sunday) a numbering's weeks start on.
int WeekNumbersFirstWeekday(TKvDWeekNumbers numbering);

class TKvDWeekMonthItem : public TKvDBorderItem {
public:
    explicit TKvDWeekMonthItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    void SetColorValue(TKvColorIndex index, TColor value) override;
    void SetBooleanValue(TKvBoolIndex index, bool value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    TColor GetColorValue(TKvColorIndex index) const override;
    bool GetBooleanValue(TKvBoolIndex index) const override;
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    // The owner's compose-over-page switch; the item picture draws text directly exactly then.
    bool UsesPageUnder() const override;

    // The day names DayLength chooses from the calendar names, by calendar weekday.
    const TKvDayNames& DayNames() const;

    const TKvFont& DayFont() const { return FDayFont; }
    TKvFont& DayFontRef() { return FDayFont; }
    void SetDayFont(const TKvFont& value);
    bool CalculateBackColors() const { return FCalculateBackColors; }
    TColor SaturdayBackColor() const { return FColors[0]; }
    TColor SundayBackColor() const { return FColors[1]; }
    TColor HolidayBackColor() const { return FColors[2]; }
    TColor HolidayColor() const { return FColors[3]; }
    TColor TodayColor() const { return FColors[4]; }
    TColor DayColor() const { return FColors[5]; }
    TColor SaturdayColor() const { return FColors[6]; }
    TColor SundayColor() const { return FColors[7]; }
    TColor DayShadowColor() const { return FColors[8]; }
    TColor MonthGridColor() const { return FColors[9]; }
    int DayContrast() const { return FDayContrast; }
    int DayShadow() const { return FDayShadow; }
    int MonthGrid() const { return FMonthGrid; }
    TKvDMonthLength MonthLength() const { return FMonthLength; }
    void SetMonthLength(TKvDMonthLength value);
    TKvDDayLength DayLength() const { return FDayLength; }
    void SetDayLength(TKvDDayLength value);

    // Run-time state.
    TKvXFormatSettings CalendarSettings;
    int DevDayShadow = 0;
    int DevMonthGrid = 0;

private:
    static constexpr int ColorCount = 10;

    TKvFont FDayFont;
    bool FCalculateBackColors = false;
    // SaturdayBackColor .. MonthGridColor in index order; only TodayColor starts as none.
    std::array<TColor, ColorCount> FColors{clBlack, clBlack, clBlack, clBlack, clNone,
                                           clBlack, clBlack, clBlack, clBlack, clBlack};
    int FDayContrast = 0;
    int FDayShadow = 0;
    int FMonthGrid = 0;
    TKvDMonthLength FMonthLength = mtLong;
    TKvDDayLength FDayLength = dtLetter;
};

class TKvDMonthItem : public TKvDWeekMonthItem {
public:
    explicit TKvDMonthItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    void PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;

    TKvDMonthType MonthType() const { return FMonthType; }
    void SetMonthType(TKvDMonthType value);
    int Month() const { return FMonth; }
    int Year() const { return FYear; }
    int DatePos() const { return FDatePos; }
    int DaySpace() const { return FDaySpace; }
    TKvDWeekNumbers WeekNumbers() const { return FWeekNumbers; }
    void SetWeekNumbers(TKvDWeekNumbers value);

    // Run-time state of the last layout.
    int ActualMonth = 1;
    std::uint16_t ActualYear = 0;
    TKvArray1<std::uint8_t, 31> HolidayFlags;
    TKvArray1<TColor, 31> HolidayColors;
    TKvArray1<TColor, 31> HolidayBackColors;
    int DevFontHeight = 0;
    int DevDaySpace = 0;

private:
    // Device sizes of the line types follow their fitted fonts.
    void FitHorzLine();
    void FitVertLine();
    TKvMonthDays Days() const;
    // The day's background: holiday, Sunday or Saturday, else none.
    TColor DayBackColor(int day, int weekday, const TKvWeekendBacks& backs) const;
    TColor DayTextColor(int day, int weekday) const;
    // A day cell of a line layout, kept inside a flat frame.
    TRect LineCell(const TRect& cell) const;
    bool IsToday(int day) const;
    void PaintBoxBack(TKvDayCanvas& canvas, const TKvWeekendBacks& backs);
    void PaintHorzBack(TKvDayCanvas& canvas, const TKvWeekendBacks& backs);
    void PaintVertBack(TKvDayCanvas& canvas, const TKvWeekendBacks& backs);
    void PaintBoxFace(TKvDayCanvas& canvas);
    void PaintHorzFace(TKvDayCanvas& canvas);
    void PaintVertFace(TKvDayCanvas& canvas);
    // Height of the band under a horizontal line that holds its week numbers (0 without them),
    // measured with the canvas at the line's font.
    int WeekBand(TKvDayCanvas& canvas) const;
    // The week number of Day drawn at two thirds of the current font height with its left edge at X and
    // its cell's bottom at Bottom, on the days a week starts and on the first.
    void PaintWeekMark(TKvDayCanvas& canvas, int day, int weekday, int x, int bottom);

    TKvDMonthType FMonthType = mtBox;
    int FMonth = 0;
    int FYear = 0;
    int FDatePos = 5;
    int FDaySpace = 2;
    TKvDWeekNumbers FWeekNumbers = wnNone;
};
