#pragma once
// Drawing shared by the week-based calendar items (month grids and school timetables): the
// day font at pixel heights, measured through a cache that all items share, the fitting of font
// heights, texts with the item's drop shadow, one-pixel frames, and the weekday and weekend
// colour rules.
#include "KvXMonthItem.h"

#include <functional>

// The calendar names an item draws with: its page's, or the user locale's for an item on no page.
TKvXFormatSettings ItemCalendarSettings(const TKvDesignItem& item);

// Days of a month in the Gregorian calendar, for any year number.
int GregorianMonthDays(int year, int month);

// The fitting loops of the calendar items count a font height down from Start - 1 until the
// text fits or the height falls below Floor: the result is the largest height below Start whose
// Need is at most Limit, or Floor - 1 when none from Floor up is (Start - 1 when that is below
// Floor). Measuring every height costs a font engine each, so the boundary is found by
// bisection, with a few measurements instead of one per pixel; a Guess of the largest fitting
// height (anything outside Floor..Start - 1 for none) starts the search there.
// Texts grow with their font only roughly: hinting makes a text a few pixels narrower at some
// heights than at a smaller one ("Wed" in Arial is 135 px at 72 and 132 px at 73), so a height
// above the bisection's boundary may fit again. The heights above it are therefore measured
// until one needs more than Limit + MaxHintingDip, beyond which no larger height can fit; the
// result is the counting down's in every case, and never depends on the guess.
constexpr std::int64_t MaxHintingDip = 4;
int FitFontHeight(int start, int floor, std::int64_t limit, const std::function<std::int64_t(int)>& need, int guess = 0);

// The height at which a measurement taken at Height grows to Limit, were it in proportion to the
// height: a guess for FitFontHeight.
int ProportionalGuess(int height, std::int64_t measured, std::int64_t limit);

// The days a month item shows.
struct TKvMonthDays {
    int Count = 0;        // days of the month
    bool Valid = false;   // dates can be built (the year lies in 1..9999)
    int FirstWeekday = 1; // calendar weekday of the first day, when valid
    int Weekday(int day) const { return (FirstWeekday + day - 2) % 7 + 1; }
};

// The weekend backgrounds of a week-based item: derived from BackColor and DayContrast, or the
// two stored colours.
struct TKvWeekendBacks {
    TColor Saturday = clBlack;
    TColor Sunday = clBlack;
};
TKvWeekendBacks WeekendBacks(const TKvDWeekMonthItem& item);

// Text colour of a weekday without today and holidays: Sunday, Saturday, or a working day.
TColor WeekdayTextColor(const TKvDWeekMonthItem& item, int weekday);

// The day font on a picture at pixel heights chosen by the item. Heights are the font's Height
// convention (positive: the character cell). Texts are drawn with the picture's own OutText, so
// they are measured with the same font the picture draws with.
class TKvDayCanvas {
public:
    // Coordinates are relative to Origin, the item's rectangle inside the picture.
    TKvDayCanvas(TKvBitmap& picture, const TKvFont& font, int shadow, TColor shadowColor, TPoint origin = {});

    void SetHeight(int height);
    int Height() const { return FPicture.Font.Height; }
    int TextWidth(const QString& text);
    // The height of a line of text in the current font (the cell height; any sample gives it).
    int TextHeight();
    // The widest of the given names.
    int MaxWidth(const TKvDayNames& names);

    // Draws a text at (X, Y) in Color, its shadow first when the item has one.
    void Text(int x, int y, const QString& text, TColor color);
    // Only the shadow, or only the text.
    void ShadowText(int x, int y, const QString& text);
    void PlainText(int x, int y, const QString& text, TColor color);

    // A one-pixel frame inside Rect, and the today frame with its shadow.
    void Frame(const TRect& rect, TColor color);
    void TodayFrame(const TRect& rect, TColor color);
    // A solid fill; a colour of none fills nothing.
    void Fill(const TRect& rect, TColor color);

    int Shadow() const { return FShadow; }

private:
    TKvBitmap& FPicture;
    int FShadow;
    TColor FShadowColor;
    TPoint FOrigin;
    // What identifies a measurement besides the text: face, style, height and text mode.
    QString FFontKey;
    int FCellHeight = -1;
};

// Measuring in the day font without a picture to draw on (layout of the line types).
class TKvDayMeasure {
public:
    TKvDayMeasure(const TKvFont& font, bool directText);
    TKvDayCanvas& Canvas() { return FCanvas; }

private:
    TKvBitmap FScratch;
    TKvDayCanvas FCanvas;
};
