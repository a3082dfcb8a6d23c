#include "KvXMonthItem.h"

#include "KvXCalendar.h"
#include "KvXMonthPaint.h"
#include "document/KvMeasures.h"
#include "document/KvXDesignCollection.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// At least one pixel for any positive length.
int AtLeastOnePixel(int resolution, int value)
{
    return value > 0 ? std::max(DevicePixels(resolution, value), 1) : 0;
}

} // namespace

const TKvEnumInfo& MonthTypeInfo()
{
    static const TKvEnumInfo info{"TKvDMonthType", {"mtBox", "mtHorzLine", "mtVertLine"}};
    return info;
}

const TKvEnumInfo& MonthLengthInfo()
{
    static const TKvEnumInfo info{"TKvDMonthLength", {"mtLong", "mtShort"}};
    return info;
}

const TKvEnumInfo& DayLengthInfo()
{
    static const TKvEnumInfo info{"TKvDDayLength", {"dtLong", "dtShort", "dtLetter"}};
    return info;
}

const TKvEnumInfo& WeekNumbersInfo()
{
    static const TKvEnumInfo info{"TKvDWeekNumbers", {"wnNone", "wnISO", "wnUS"}};
    return info;
}

int WeekNumberOf(const QDate& date, TKvDWeekNumbers numbering)
{
    if (!date.isValid())
        return 0;
    switch (numbering) {
    case wnNone: break;
    case wnISO: return date.weekNumber();
    case wnUS: {
        // Sunday-first weeks counted from the one that holds January 1, so the last days of
        // December belong to week 1 when their week holds the next January 1.
        if (date.addDays(6 - date.dayOfWeek() % 7).year() != date.year())
            return 1;
        const int lead = QDate(date.year(), 1, 1).dayOfWeek() % 7;
        return (date.dayOfYear() - 1 + lead) / 7 + 1;
    }
    }
    return 0;
}

int WeekNumbersFirstWeekday(TKvDWeekNumbers numbering)
{
    return numbering == wnUS ? 1 : 2;
}

// ---- TKvDWeekMonthItem ----

const TKvClassInfo& TKvDWeekMonthItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDWeekMonthItem",
        &TKvDBorderItem::StaticClassInfo(),
        {
            [] {
                TKvPropInfo p;
                p.Name = "DayFont";
                p.Kind = pkFont;
                p.Ref = [](TKvPersistent& o) -> void* { return &static_cast<TKvDWeekMonthItem&>(o).DayFontRef(); };
                // A whole font handed over goes through the setter, so the item lays out again.
                p.Set = [](TKvPersistent& o, const QVariant& v) {
                    if (auto* font = static_cast<const TKvFont*>(v.value<const void*>()))
                        static_cast<TKvDWeekMonthItem&>(o).SetDayFont(*font);
                };
                return p;
            }(),
            BooleanIndex("CalculateBackColors", wmCalculateBackColors),
            ColorIndex("SaturdayBackColor", wmSaturdayBackColor),
            ColorIndex("SundayBackColor", wmSundayBackColor),
            ColorIndex("HolidayBackColor", wmHolidayBackColor),
            ColorIndex("HolidayColor", wmHolidayColor),
            ColorIndex("TodayColor", wmTodayColor),
            ColorIndex("DayColor", wmDayColor),
            ColorIndex("SaturdayColor", wmSaturdayColor),
            ColorIndex("SundayColor", wmSundayColor),
            ColorIndex("DayShadowColor", wmDayShadowColor),
            ColorIndex("MonthGridColor", wmMonthGridColor),
            IntegerIndex("DayContrast", wmDayContrast),
            IntegerIndex("DayShadow", wmDayShadow),
            IntegerIndex("MonthGrid", wmMonthGrid),
            kvprops::EnumProp("MonthLength", MonthLengthInfo(), &TKvDWeekMonthItem::MonthLength, &TKvDWeekMonthItem::SetMonthLength),
            kvprops::EnumProp("DayLength", DayLengthInfo(), &TKvDWeekMonthItem::DayLength, &TKvDWeekMonthItem::SetDayLength),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDWeekMonthItem(c); }};
    return info;
}

TKvDWeekMonthItem::TKvDWeekMonthItem(TKvOwnedCollection* collection) : TKvDBorderItem(collection) {}

void TKvDWeekMonthItem::Assign(const TKvDesignItem& source)
{
    if (dynamic_cast<const TKvDWeekMonthItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDBorderItem::Assign(source);
}

void TKvDWeekMonthItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    switch (index) {
    case wmDayContrast: FDayContrast = value; break;
    case wmDayShadow: FDayShadow = value; break;
    case wmMonthGrid: FMonthGrid = value; break;
    default:
        TKvDBorderItem::SetIntegerValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

int TKvDWeekMonthItem::GetIntegerValue(TKvIntegerIndex index) const
{
    switch (index) {
    case wmDayContrast: return FDayContrast;
    case wmDayShadow: return FDayShadow;
    case wmMonthGrid: return FMonthGrid;
    default: return TKvDBorderItem::GetIntegerValue(index);
    }
}

void TKvDWeekMonthItem::SetColorValue(TKvColorIndex index, TColor value)
{
    if (index < wmSaturdayBackColor || index > wmMonthGridColor) {
        TKvDBorderItem::SetColorValue(index, value);
        return;
    }
    FColors[std::size_t(int(index) - int(wmSaturdayBackColor))] = value;
    PictureDirty = true;
    Changed();
}

TColor TKvDWeekMonthItem::GetColorValue(TKvColorIndex index) const
{
    if (index < wmSaturdayBackColor || index > wmMonthGridColor)
        return TKvDBorderItem::GetColorValue(index);
    return FColors[std::size_t(int(index) - int(wmSaturdayBackColor))];
}

void TKvDWeekMonthItem::SetBooleanValue(TKvBoolIndex index, bool value)
{
    if (index != wmCalculateBackColors) {
        TKvDBorderItem::SetBooleanValue(index, value);
        return;
    }
    FCalculateBackColors = value;
    PictureDirty = true;
    Changed();
}

bool TKvDWeekMonthItem::GetBooleanValue(TKvBoolIndex index) const
{
    return index == wmCalculateBackColors ? FCalculateBackColors : TKvDBorderItem::GetBooleanValue(index);
}

void TKvDWeekMonthItem::SetDayFont(const TKvFont& value)
{
    FDayFont = value;
    InvalidateLayout();
    PictureDirty = true;
    Changed();
}

void TKvDWeekMonthItem::SetMonthLength(TKvDMonthLength value)
{
    if (value == FMonthLength)
        return;
    FMonthLength = value;
    PictureDirty = true;
    Changed();
}

void TKvDWeekMonthItem::SetDayLength(TKvDDayLength value)
{
    if (value == FDayLength)
        return;
    FDayLength = value;
    InvalidateLayout();
    PictureDirty = true;
    Changed();
}

void TKvDWeekMonthItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    TKvDBorderItem::UpdateDeviceGeometry(resolution, tileResolution);
    // Calendar grids follow their anchors in every pass, not only in a dirty layout.
    ApplyAnchors();
    DevDayShadow = AtLeastOnePixel(resolution, FDayShadow);
    DevMonthGrid = AtLeastOnePixel(resolution, FMonthGrid);
    // Names follow the page's calendar settings, which may have changed since the last pass.
    CalendarSettings = ItemCalendarSettings(*this);
}

const TKvDayNames& TKvDWeekMonthItem::DayNames() const
{
    switch (FDayLength) {
    case dtLong: return CalendarSettings.LongDayNames;
    case dtShort: return CalendarSettings.ShortDayNames;
    case dtLetter: break;
    }
    return CalendarSettings.UltraShortDayNames;
}

bool TKvDWeekMonthItem::UsesPageUnder() const
{
    const bool value = Owner() && Owner()->ComposeOverPage;
    // Composed over the page, texts are drawn straight onto it instead of through masks. The
    // picture belongs to the item, which is never itself a constant object.
    const_cast<TKvDWeekMonthItem*>(this)->ItemPicture.SetDirectText(value);
    return value;
}

// ---- TKvDMonthItem ----

const TKvClassInfo& TKvDMonthItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDMonthItem",
        &TKvDWeekMonthItem::StaticClassInfo(),
        {
            kvprops::EnumProp("MonthType", MonthTypeInfo(), &TKvDMonthItem::MonthType, &TKvDMonthItem::SetMonthType),
            IntegerIndex("Month", miMonth),
            IntegerIndex("Year", miYear),
            IntegerIndex("DatePos", miDatePos),
            IntegerIndex("DaySpace", miDaySpace),
            // Added after the stored properties of older files, and written only when set, so
            // those files load and save unchanged and readers that skip unknown names read ours.
            [] {
                TKvPropInfo p = kvprops::EnumProp("WeekNumbers", WeekNumbersInfo(), &TKvDMonthItem::WeekNumbers,
                                                  &TKvDMonthItem::SetWeekNumbers);
                p.HasDefault = true;
                p.Default = int(wnNone);
                return p;
            }(),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDMonthItem(c); }};
    return info;
}

TKvDMonthItem::TKvDMonthItem(TKvOwnedCollection* collection) : TKvDWeekMonthItem(collection)
{
    HolidayBackColors.Fill(clNone);
}

void TKvDMonthItem::Assign(const TKvDesignItem& source)
{
    if (dynamic_cast<const TKvDMonthItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDWeekMonthItem::Assign(source);
}

void TKvDMonthItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    switch (index) {
    case miMonth: FMonth = value; break;
    case miYear: FYear = value; break;
    case miDatePos: FDatePos = value; break;
    case miDaySpace:
        FDaySpace = value;
        InvalidateLayout();
        break;
    default:
        TKvDWeekMonthItem::SetIntegerValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

int TKvDMonthItem::GetIntegerValue(TKvIntegerIndex index) const
{
    switch (index) {
    case miMonth: return FMonth;
    case miYear: return FYear;
    case miDatePos: return FDatePos;
    case miDaySpace: return FDaySpace;
    default: return TKvDWeekMonthItem::GetIntegerValue(index);
    }
}

void TKvDMonthItem::SetMonthType(TKvDMonthType value)
{
    if (value == FMonthType)
        return;
    FMonthType = value;
    InvalidateLayout();
    PictureDirty = true;
    Changed();
}

void TKvDMonthItem::SetWeekNumbers(TKvDWeekNumbers value)
{
    if (value == FWeekNumbers)
        return;
    FWeekNumbers = value;
    InvalidateLayout();
    PictureDirty = true;
    Changed();
}

void TKvDMonthItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    TKvDWeekMonthItem::UpdateDeviceGeometry(resolution, tileResolution);
    int month = 1, year = 0;
    DecodeMonthYear(FMonth, FYear, month, year);
    ActualMonth = month;
    ActualYear = std::uint16_t(year);
    // Holidays are asked for at every pass, so edits of the holiday list show at once.
    TKvHolidayMonth holidays;
    holidays.Clear();
    if (Owner())
        Owner()->IsHoliday(ActualYear, ActualMonth, holidays);
    HolidayFlags = holidays.Flags;
    HolidayColors = holidays.Colors;
    HolidayBackColors = holidays.BackColors;
    // A 19-point starting size for the fitting of the line layouts.
    const int pixelsPerInch = resolution != 0 ? resolution : ScreenPixelsPerInch;
    DevFontHeight = int(std::nearbyint(double(pixelsPerInch) * 19.0 / 72.0));
    // DaySpace counts quarter millimetres; a value from a file may be of any size.
    const auto quarters = std::clamp(std::int64_t(FDaySpace) * 25, std::int64_t(INT_MIN), std::int64_t(INT_MAX));
    DevDaySpace = resolution != 0 ? DevicePixels(resolution, int(quarters)) : FDaySpace;
    switch (FMonthType) {
    case mtHorzLine: FitHorzLine(); break;
    case mtVertLine: FitVertLine(); break;
    case mtBox: break; // the grid fits its fonts while painting
    }
}

void TKvDMonthItem::FitHorzLine()
{
    const int bw = DevBorderWidth, bs = DevBorderShadow;
    const int c = (DevWidth - 2 * bw - bs) / 31;
    const int ih = DevHeight - 2 * bw - bs;
    TKvDayMeasure measure(DayFont(), ItemPicture.DirectText());
    TKvDayCanvas& canvas = measure.Canvas();
    const TKvDayNames& names = DayNames();
    const QString eight = QStringLiteral("8");
    // The tallest font whose widest day name, with a digit, fits a 31st of the row.
    const auto need = [&](int h) {
        canvas.SetHeight(h);
        int widest = 3 * canvas.TextWidth(eight);
        for (int d = 1; d <= 7; ++d)
            widest = std::max(widest, canvas.TextWidth(names[d] + eight));
        return widest;
    };
    const int start = int(std::trunc(double(ih) / 2.7));
    DevFontHeight = FitFontHeight(start, 11, c, need, ProportionalGuess(start - 1, need(start - 1), c));
    canvas.SetHeight(DevFontHeight);
    // The row is as tall as its font needs, whatever the stored height; week numbers get a
    // band of half that font below the numbers.
    DevHeight = int(std::trunc(2.5 * canvas.TextHeight())) + 2 * bw + bs + WeekBand(canvas);
}

void TKvDMonthItem::FitVertLine()
{
    const int bw = DevBorderWidth, bs = DevBorderShadow;
    const int ih = DevHeight - 2 * bw - bs;
    TKvDayMeasure measure(DayFont(), ItemPicture.DirectText());
    TKvDayCanvas& canvas = measure.Canvas();
    const TKvDayNames& names = DayNames();
    // The tallest font whose 31 rows, with their spacing, fit the column. A cell is about as
    // tall as the height asked for, which gives the guess.
    // Ih > 31 * (2 * space + cell) holds exactly when the cell is at most this room (the
    // division rounds down, also below zero).
    const std::int64_t above = std::int64_t(ih) - 1;
    const std::int64_t rowsRoom = (above >= 0 ? above / 31 : -((30 - above) / 31)) - 2 * std::int64_t(DevDaySpace);
    DevFontHeight = FitFontHeight(ih / 31, 11, rowsRoom, [&](int h) {
        canvas.SetHeight(h);
        return std::int64_t(canvas.TextHeight());
    }, int(std::clamp<std::int64_t>(rowsRoom, INT_MIN, INT_MAX)));
    canvas.SetHeight(DevFontHeight);
    // The column is as wide as its names and numbers need, whatever the stored width.
    const int e = canvas.TextWidth(QStringLiteral("8"));
    DevWidth = canvas.MaxWidth(names) + 5 * e + 2 * bw + bs + (FWeekNumbers != wnNone ? 3 * e : 0);
    if (DayFont().Style.Contains(fsItalic))
        DevWidth += e / 2;
}
