// Painting of month items: the back layer (content, weekend, holiday and title backgrounds, grid
// lines, frame) and the face layer (title, day names, day numbers, today's mark) of the three
// layouts, plus the drawing helpers the school timetable shares.
#include "KvXMonthPaint.h"

#include "KvXCalendar.h"
#include "document/KvXDesignCollection.h"
#include "render/KvColors.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// Half the room left in a cell of height R by a text of height T, rounded (ties to even).
int HalfRest(int r, int t)
{
    return RoundEven(double(r - t) / 2.0);
}

} // namespace

TKvXFormatSettings ItemCalendarSettings(const TKvDesignItem& item)
{
    if (item.Owner())
        return item.Owner()->CalendarSettings();
    TKvXFormatSettings settings;
    GetLocaleCalendarSettings(settings);
    return settings;
}

int FitFontHeight(int start, int floor, std::int64_t limit, const std::function<std::int64_t(int)>& need, int guess)
{
    const int top = start - 1;
    if (top < floor)
        return top;
    // Each height is measured once, however often the search comes back to it.
    QHash<int, std::int64_t> needs;
    const auto measured = [&](int h) {
        const auto it = needs.constFind(h);
        return it != needs.constEnd() ? it.value() : needs.insert(h, need(h)).value();
    };
    const auto fits = [&](int h) { return measured(h) <= limit; };

    int low = floor - 1; // the largest height known to fit (Floor - 1: none yet)
    int high = top + 1;  // the smallest height known not to fit (Top + 1: none yet)
    if (guess < floor || guess > top) {
        if (fits(top))
            return top;
        high = top;
        if (fits(floor))
            low = floor;
        else
            high = floor;
    } else if (fits(guess)) {
        // Widen upwards in growing steps until a height does not fit.
        low = guess;
        for (int step = 1; high - low > 1; step *= 2) {
            const int h = std::min(low + step, high - 1);
            if (!fits(h)) {
                high = h;
                break;
            }
            low = h;
        }
    } else {
        high = guess;
        for (int step = 1; high - low > 1; step *= 2) {
            const int h = std::max(high - step, low + 1);
            if (fits(h)) {
                low = h;
                break;
            }
            high = h;
        }
    }
    // Fits(low) holds (or low is Floor - 1) and fits(high) does not (or high is Top + 1).
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid;
    }
    // Above the boundary a dip may let a height fit again; once a height needs more than any dip
    // can take back, every larger one is too big as well.
    for (int h = low + 1; h <= top; ++h) {
        const std::int64_t n = measured(h);
        if (n <= limit)
            low = h;
        else if (n > limit + MaxHintingDip)
            break;
    }
    return low;
}

int ProportionalGuess(int height, std::int64_t measured, std::int64_t limit)
{
    if (measured <= 0 || limit < 0)
        return height;
    return int(std::clamp<std::int64_t>(std::int64_t(height) * limit / measured, INT_MIN, INT_MAX));
}

int GregorianMonthDays(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month != 2)
        return days[month - 1];
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
}

TKvWeekendBacks WeekendBacks(const TKvDWeekMonthItem& item)
{
    TKvWeekendBacks backs;
    if (item.CalculateBackColors()) {
        backs.Sunday = ShiftColor(item.BackColor(), item.DayContrast());
        // About 40 % of the way from the back colour to the Sunday colour.
        backs.Saturday = MixColors(item.BackColor(), backs.Sunday, 102);
    } else {
        backs.Saturday = item.SaturdayBackColor();
        backs.Sunday = item.SundayBackColor();
    }
    return backs;
}

TColor WeekdayTextColor(const TKvDWeekMonthItem& item, int weekday)
{
    if (weekday == 1)
        return item.SundayColor();
    if (weekday == 7)
        return item.SaturdayColor();
    return item.DayColor();
}

// ---- TKvDayCanvas ----

namespace {

// Text widths and cell heights for every calendar item of the run. Measuring shapes the text
// each time, and the fitting loops and the months of a page ask for the same digits and names
// in the same few fonts again and again. A measurement depends only on the font's face, style
// and height and on the picture's text mode, which make the key; a change of any of them makes
// another key, so nothing cached goes stale.
class TMeasureCache {
public:
    bool Find(const QString& key, int& value) const
    {
        const auto it = FValues.constFind(key);
        if (it == FValues.constEnd())
            return false;
        value = it.value();
        return true;
    }
    void Insert(const QString& key, int value)
    {
        // Bounded: zooming through many sizes in a long session must not grow it forever.
        if (FValues.size() >= 100000)
            FValues.clear();
        FValues.insert(key, value);
    }

private:
    QHash<QString, int> FValues;
};

TMeasureCache& MeasureCache()
{
    static TMeasureCache cache;
    return cache;
}

QString FontKey(const TKvBitmap& picture)
{
    const TKvFont& f = picture.Font;
    const int style = (f.Style.Contains(fsBold) ? 1 : 0) | (f.Style.Contains(fsItalic) ? 2 : 0);
    return f.Name + QLatin1Char('\x1f') + QString::number(style) + QLatin1Char('\x1f') + QString::number(f.Height) +
           QLatin1Char('\x1f') + QLatin1Char(picture.DirectText() ? 'd' : 'm') + QLatin1Char('\x1f');
}

} // namespace

TKvDayCanvas::TKvDayCanvas(TKvBitmap& picture, const TKvFont& font, int shadow, TColor shadowColor, TPoint origin)
    : FPicture(picture), FShadow(shadow), FShadowColor(shadowColor), FOrigin(origin)
{
    FPicture.Font = font;
    FPicture.Brush.Clear = true;
    FFontKey = FontKey(FPicture);
}

void TKvDayCanvas::SetHeight(int height)
{
    if (height == FPicture.Font.Height)
        return;
    FPicture.Font.Height = height;
    FFontKey = FontKey(FPicture);
    FCellHeight = -1;
}

int TKvDayCanvas::TextWidth(const QString& text)
{
    const QString key = QLatin1Char('w') + FFontKey + text;
    int width = 0;
    if (MeasureCache().Find(key, width))
        return width;
    const TPoint extent = FPicture.TextExtent(text);
    MeasureCache().Insert(key, extent.X);
    return extent.X;
}

int TKvDayCanvas::TextHeight()
{
    if (FCellHeight >= 0)
        return FCellHeight;
    const QString key = QLatin1Char('h') + FFontKey;
    if (!MeasureCache().Find(key, FCellHeight)) {
        FCellHeight = FPicture.TextExtent(QStringLiteral("Wq\u0160")).Y;
        MeasureCache().Insert(key, FCellHeight);
    }
    return FCellHeight;
}

int TKvDayCanvas::MaxWidth(const TKvDayNames& names)
{
    int widest = 0;
    for (int d = 1; d <= 7; ++d)
        widest = std::max(widest, TextWidth(names[d]));
    return widest;
}

void TKvDayCanvas::PlainText(int x, int y, const QString& text, TColor color)
{
    if (text.isEmpty())
        return;
    FPicture.Font.Color = ContentColor(color);
    FPicture.OutText(FOrigin.X + x, FOrigin.Y + y, text);
}

void TKvDayCanvas::ShadowText(int x, int y, const QString& text)
{
    if (FShadow > 0)
        PlainText(x + FShadow, y + FShadow, text, FShadowColor);
}

void TKvDayCanvas::Text(int x, int y, const QString& text, TColor color)
{
    ShadowText(x, y, text);
    PlainText(x, y, text, color);
}

void TKvDayCanvas::Fill(const TRect& rect, TColor color)
{
    if (color == clNone)
        return;
    FPicture.FillSolid(OffsetRect(rect, FOrigin.X, FOrigin.Y), ContentColor(color));
}

void TKvDayCanvas::Frame(const TRect& rect, TColor color)
{
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    Fill(TRect(rect.Left, rect.Top, rect.Right, rect.Top + 1), color);
    Fill(TRect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom), color);
    Fill(TRect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom), color);
    Fill(TRect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom), color);
}

void TKvDayCanvas::TodayFrame(const TRect& rect, TColor color)
{
    if (FShadow > 0)
        Frame(OffsetRect(rect, FShadow, FShadow), FShadowColor);
    Frame(rect, color);
}

namespace {

TKvBitmap& WithTextMode(TKvBitmap& picture, bool directText)
{
    picture.SetDirectText(directText);
    return picture;
}

} // namespace

TKvDayMeasure::TKvDayMeasure(const TKvFont& font, bool directText)
    : FScratch(), FCanvas(WithTextMode(FScratch, directText), font, 0, clBlack)
{
}

// ---- TKvDMonthItem: days and colours ----

TKvMonthDays TKvDMonthItem::Days() const
{
    TKvMonthDays days;
    days.Count = GregorianMonthDays(ActualYear, ActualMonth);
    const QDate first(ActualYear, ActualMonth, 1);
    days.Valid = ActualYear >= 1 && ActualYear <= 9999 && first.isValid();
    if (days.Valid)
        days.FirstWeekday = CalendarWeekdayOf(first.dayOfWeek());
    return days;
}

bool TKvDMonthItem::IsToday(int day) const
{
    return TodayColor() != clNone && QDate(ActualYear, ActualMonth, day) == Today();
}

TColor TKvDMonthItem::DayBackColor(int day, int weekday, const TKvWeekendBacks& backs) const
{
    if (HolidayFlags[day]) {
        // The page may ask for each holiday record's own colours (a switch no command sets).
        if (Owner() && Owner()->UseHolidayColors && HolidayBackColors[day] != clNone)
            return HolidayBackColors[day];
        return HolidayBackColor();
    }
    if (weekday == 1)
        return backs.Sunday;
    if (weekday == 7)
        return backs.Saturday;
    return clNone;
}

TColor TKvDMonthItem::DayTextColor(int day, int weekday) const
{
    if (IsToday(day))
        return TodayColor();
    if (HolidayFlags[day])
        return Owner() && Owner()->UseHolidayColors ? HolidayColors[day] : HolidayColor();
    return WeekdayTextColor(*this, weekday);
}

// ---- TKvDMonthItem: layers ----

namespace {

// The first column's weekday of a month grid; a first day outside 1..7 counts as Sunday.
int FirstColumnWeekday(const TKvXFormatSettings& settings)
{
    return settings.FirstDay >= 1 && settings.FirstDay <= 7 ? settings.FirstDay : 1;
}

} // namespace

void TKvDMonthItem::PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor)
{
    // A month shows its content also in proofs: only pictures get placeholders there.
    PaintContent(picture, rect);
    if (BorderStyle() == bsFlat)
        PaintItemFrame(picture, rect, options, keyColor);
    const TKvWeekendBacks backs = WeekendBacks(*this);
    TKvDayCanvas canvas(picture, DayFont(), DevDayShadow, DayShadowColor(), TPoint{rect.Left, rect.Top});
    switch (MonthType()) {
    case mtBox: PaintBoxBack(canvas, backs); break;
    case mtHorzLine: PaintHorzBack(canvas, backs); break;
    case mtVertLine: PaintVertBack(canvas, backs); break;
    }
    if (BorderStyle() != bsFlat)
        PaintItemFrame(picture, rect, options, keyColor);
}

void TKvDMonthItem::PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions, TColor)
{
    TKvDayCanvas canvas(picture, DayFont(), DevDayShadow, DayShadowColor(), TPoint{rect.Left, rect.Top});
    switch (MonthType()) {
    case mtBox: PaintBoxFace(canvas); break;
    case mtHorzLine: PaintHorzFace(canvas); break;
    case mtVertLine: PaintVertFace(canvas); break;
    }
}

// ---- mtBox: a title row, a row of day names and six week rows in seven columns ----

namespace {

// Cell geometry of a grid of weeks.
struct TBoxGeometry {
    int W, H, Bw, Bs;
    int C, R;      // column width and row height
    int Right;     // right edge of the inner area
    int First;     // calendar weekday of column 1
    int Wc;        // width of the week-number column (0 without week numbers)
    int X0;        // left edge of column 1

    // Calendar weekday shown in column K (1..7).
    int ColumnWeekday(int k) const { return (First + k - 2) % 7 + 1; }
    // Columns from the first one to the month's first day.
    int FirstColumn(const TKvMonthDays& days) const { return days.Valid ? (days.FirstWeekday - First + 7) % 7 : 0; }
};

TBoxGeometry BoxGeometry(const TKvDMonthItem& item)
{
    TBoxGeometry g;
    g.W = item.DevWidth;
    g.H = item.DevHeight;
    g.Bw = item.DevBorderWidth;
    g.Bs = item.DevBorderShadow;
    const int iw = g.W - 2 * g.Bw - g.Bs;
    // Week numbers take a column about half as wide as a day's, left of the days.
    g.Wc = item.WeekNumbers() != wnNone ? std::max(0, iw / 15) : 0;
    g.C = (iw - g.Wc) / 7;
    g.X0 = g.Bw + g.Wc;
    g.R = (g.H - 2 * g.Bw - g.Bs) / 8;
    g.Right = g.W - g.Bw - g.Bs;
    g.First = FirstColumnWeekday(item.CalendarSettings);
    return g;
}

} // namespace

void TKvDMonthItem::PaintBoxBack(TKvDayCanvas& canvas, const TKvWeekendBacks& backs)
{
    const TBoxGeometry g = BoxGeometry(*this);
    const int bw = g.Bw, c = g.C, r = g.R;
    // Title and day-name rows, then the weekend columns over them, then the title row again.
    canvas.Fill(TRect(bw, bw, g.Right, bw + 2 * r + 1), backs.Saturday);
    for (int k = 1; k <= 7; ++k) {
        const int d = g.ColumnWeekday(k);
        const TColor color = d == 1 ? backs.Sunday : d == 7 ? backs.Saturday : clNone;
        const int right = k == 7 ? g.Right : g.X0 + k * c + 1;
        canvas.Fill(TRect(g.X0 + (k - 1) * c, bw, right, g.H - bw - g.Bs), color);
    }
    canvas.Fill(TRect(bw, bw, g.Right, bw + r + 1), backs.Sunday);

    const TKvMonthDays days = Days();
    if (days.Valid) {
        int x = g.X0 + g.FirstColumn(days) * c;
        int y = bw + 2 * r;
        for (int n = 1; n <= days.Count; ++n) {
            if (HolidayFlags[n]) {
                const int right = x < g.X0 + 6 * c ? x + c : g.Right;
                canvas.Fill(TRect(x, y, right, y + r), DayBackColor(n, days.Weekday(n), backs));
            }
            x += c;
            if (x >= g.X0 + 7 * c) {
                x = g.X0;
                y += r;
            }
        }
    }

    const int lw = DevMonthGrid;
    if (lw >= 1) {
        // Each line is lw + 1 pixels thick, centred on the cell edge; none inside the title row.
        const int a = lw / 2, b = lw - a;
        // The week-number column has a line of its own on its right.
        for (int k = g.Wc > 0 ? 0 : 1; k <= 6; ++k)
            canvas.Fill(TRect(g.X0 + k * c - a, bw + r, g.X0 + k * c + b + 1, g.H - bw - g.Bs), MonthGridColor());
        for (int k = 1; k <= 7; ++k)
            canvas.Fill(TRect(bw, bw + k * r - a, g.Right, bw + k * r + b + 1), MonthGridColor());
    }
}

void TKvDMonthItem::PaintBoxFace(TKvDayCanvas& canvas)
{
    const TBoxGeometry g = BoxGeometry(*this);
    const int bw = g.Bw, c = g.C, r = g.R;
    // Nothing fits into a grid without cells.
    if (c < 1 || r < 1)
        return;

    // The numbers' font: as tall as a row allows, narrowed until three digits fit a column.
    const QString digits = QStringLiteral("000");
    const int tallest = r - r / 10;
    canvas.SetHeight(tallest);
    const int f = FitFontHeight(tallest + 1, 6, c, [&](int h) {
        canvas.SetHeight(h);
        return canvas.TextWidth(digits);
    }, ProportionalGuess(tallest, canvas.TextWidth(digits), c));
    canvas.SetHeight(f);

    const TKvMonthNames& months = MonthLength() == mtShort ? CalendarSettings.ShortMonthNames : CalendarSettings.LongMonthNames;
    const QString title = months[ActualMonth] + QLatin1Char(' ') + QString::number(ActualYear);
    canvas.Text(bw + r / 4, bw + std::max(0, HalfRest(r, canvas.TextHeight())), title, SundayColor());

    // Day names shrink further until the widest fits a column beside the grid line.
    const TKvDayNames& names = DayNames();
    const int nameGuess = ProportionalGuess(f, canvas.MaxWidth(names), std::int64_t(c) - DevMonthGrid);
    canvas.SetHeight(FitFontHeight(f + 1, 6, std::int64_t(c) - DevMonthGrid, [&](int h) {
        canvas.SetHeight(h);
        return canvas.MaxWidth(names);
    }, nameGuess));
    const int nameY = bw + std::max(0, HalfRest(r, canvas.TextHeight()));
    for (int k = 1; k <= 7; ++k) {
        const int d = g.ColumnWeekday(k);
        const int nameX = g.X0 + std::max(0, (c - canvas.TextWidth(names[d])) / 2);
        canvas.Text((k - 1) * c + nameX, r + nameY, names[d], WeekdayTextColor(*this, d));
    }

    canvas.SetHeight(f);
    const TKvMonthDays days = Days();
    if (!days.Valid)
        return;
    const int rest = HalfRest(r, canvas.TextHeight());
    const int c0 = bw + 2 * r + std::max(0, rest);
    // Positions other than 1..9 are drawn centred.
    const int pos = DatePos() >= 1 && DatePos() <= 9 ? DatePos() : 5;
    int numberY = c0;
    if (pos != 5) {
        // Off the centre the numbers are half as tall, placed by the row's tenth.
        numberY = c0 - rest;
        canvas.SetHeight(std::abs(f / 2));
        const int th = canvas.TextHeight();
        if (pos <= 3)
            numberY += r / 10;
        else if (pos <= 6)
            numberY += HalfRest(r, th);
        else
            numberY += r - r / 10 - th;
    }
    int x = g.X0 + g.FirstColumn(days) * c;
    int y = bw + 2 * r;
    for (int n = 1; n <= days.Count; ++n) {
        const QString number = QString::number(n);
        int ox = 0;
        switch ((pos - 1) % 3) {
        case 0: ox = r / 10; break;
        case 1: ox = (c - canvas.TextWidth(number)) / 2; break;
        default: ox = c - r / 10 - canvas.TextWidth(number); break;
        }
        canvas.Text(x + ox, numberY, number, DayTextColor(n, days.Weekday(n)));
        if (IsToday(n))
            canvas.TodayFrame(TRect(x, y, x + c, y + r), TodayColor());
        x += c;
        if (x >= g.X0 + 7 * c) {
            x = g.X0;
            numberY += r;
            y += r;
        }
    }

    if (g.Wc <= 0)
        return;
    // Each week row that shows days of the month is numbered by its middle day, which lies in
    // the week that holds most of the row's days whatever day the grid starts on.
    canvas.SetHeight(std::max(1, std::abs(f / 2)));
    const int th = canvas.TextHeight();
    const int j = g.FirstColumn(days);
    const QDate first(ActualYear, ActualMonth, 1);
    for (int row = 0; row < 6 && row * 7 - j + 1 <= days.Count; ++row) {
        const int week = WeekNumberOf(first.addDays(row * 7 - j + 3), WeekNumbers());
        if (week <= 0)
            continue;
        const QString text = QString::number(week);
        canvas.Text(bw + std::max(0, (g.Wc - canvas.TextWidth(text)) / 2),
                    bw + (2 + row) * r + std::max(0, HalfRest(r, th)), text, DayColor());
    }
}

namespace {

// Week marks of the line layouts: two thirds of the day font, small beside the days but readable
// where the line's font is small already.
int WeekMarkHeight(int dayHeight)
{
    return std::max(1, dayHeight * 2 / 3);
}

} // namespace

void TKvDMonthItem::PaintWeekMark(TKvDayCanvas& canvas, int day, int weekday, int x, int bottom)
{
    if (WeekNumbers() == wnNone || (day != 1 && weekday != WeekNumbersFirstWeekday(WeekNumbers())))
        return;
    const int week = WeekNumberOf(QDate(ActualYear, ActualMonth, day), WeekNumbers());
    if (week <= 0)
        return;
    const int height = canvas.Height();
    canvas.SetHeight(WeekMarkHeight(height));
    canvas.Text(x, bottom - canvas.TextHeight(), QString::number(week), DayColor());
    canvas.SetHeight(height);
}

int TKvDMonthItem::WeekBand(TKvDayCanvas& canvas) const
{
    if (WeekNumbers() == wnNone)
        return 0;
    const int height = canvas.Height();
    const int full = canvas.TextHeight();
    canvas.SetHeight(WeekMarkHeight(height));
    const int half = canvas.TextHeight();
    canvas.SetHeight(height);
    return half + full / 8;
}

// ---- The line layouts ----

TRect TKvDMonthItem::LineCell(const TRect& cell) const
{
    // Day cells of the line layouts reach the item's edges, where other frames are painted over
    // them afterwards; a flat frame is painted first and would be hidden, so they stop inside it.
    if (BorderStyle() != bsFlat)
        return cell;
    const int bw = DevBorderWidth, bs = DevBorderShadow;
    return IntersectRectArea(cell, TRect(bw, bw, DevWidth - bw - bs, DevHeight - bw - bs));
}

// ---- mtHorzLine: one row of all days, each with its day name over its number ----

namespace {

struct TLineGeometry {
    int C = 0; // cell width
    int L = 0; // left edge of the first cell (the row is centred)
};

TLineGeometry HorzGeometry(const TKvDMonthItem& item, int count)
{
    TLineGeometry g;
    if (count < 1)
        return g;
    g.C = (item.DevWidth - 2 * item.DevBorderWidth - item.DevBorderShadow) / count;
    g.L = (item.DevWidth - item.DevBorderShadow - count * g.C) / 2;
    return g;
}

} // namespace

void TKvDMonthItem::PaintHorzBack(TKvDayCanvas& canvas, const TKvWeekendBacks& backs)
{
    const TKvMonthDays days = Days();
    if (!days.Valid)
        return;
    const TLineGeometry g = HorzGeometry(*this, days.Count);
    for (int i = 1; i <= days.Count; ++i)
        canvas.Fill(LineCell(TRect(g.L + (i - 1) * g.C, DevBorderWidth, g.L + i * g.C, DevHeight - DevBorderShadow)),
                    DayBackColor(i, days.Weekday(i), backs));
}

void TKvDMonthItem::PaintHorzFace(TKvDayCanvas& canvas)
{
    const TKvMonthDays days = Days();
    if (!days.Valid)
        return;
    const TLineGeometry g = HorzGeometry(*this, days.Count);
    const int bw = DevBorderWidth, bs = DevBorderShadow;
    canvas.SetHeight(DevFontHeight);
    const int t = canvas.TextHeight();
    const int band = WeekBand(canvas);
    const int gap = (DevHeight - band - 2 * t - 2 * bw - bs) / 4;
    const TKvDayNames& names = DayNames();
    for (int i = 1; i <= days.Count; ++i) {
        const int d = days.Weekday(i);
        const int left = g.L + (i - 1) * g.C;
        const TColor color = DayTextColor(i, d);
        const QString number = QString::number(i);
        canvas.Text(left + (g.C - canvas.TextWidth(names[d])) / 2, bw + gap, names[d], color);
        canvas.Text(left + (g.C - canvas.TextWidth(number)) / 2, bw + 3 * gap + t, number, color);
        PaintWeekMark(canvas, i, d, left + g.C / 10, DevHeight - bw - bs);
        if (IsToday(i))
            canvas.TodayFrame(TRect(left, 0, left + g.C, DevHeight - bs), TodayColor());
    }
}

// ---- mtVertLine: one column of all days, each row a day name and its number ----

void TKvDMonthItem::PaintVertBack(TKvDayCanvas& canvas, const TKvWeekendBacks& backs)
{
    const TKvMonthDays days = Days();
    if (!days.Valid)
        return;
    canvas.SetHeight(DevFontHeight);
    const int rh = canvas.TextHeight() + 2 * DevDaySpace;
    for (int i = 1; i <= days.Count; ++i)
        canvas.Fill(LineCell(TRect(0, DevBorderWidth + (i - 1) * rh, DevWidth - DevBorderShadow, DevBorderWidth + i * rh)),
                    DayBackColor(i, days.Weekday(i), backs));
}

void TKvDMonthItem::PaintVertFace(TKvDayCanvas& canvas)
{
    const TKvMonthDays days = Days();
    if (!days.Valid)
        return;
    const int bw = DevBorderWidth;
    canvas.SetHeight(DevFontHeight);
    const int rh = canvas.TextHeight() + 2 * DevDaySpace;
    const TKvDayNames& names = DayNames();
    const int m = canvas.MaxWidth(names);
    const int e = canvas.TextWidth(QStringLiteral("8"));
    for (int i = 1; i <= days.Count; ++i) {
        const int d = days.Weekday(i);
        const int y = bw + (i - 1) * rh + DevDaySpace;
        const TColor color = DayTextColor(i, d);
        canvas.Text(bw + e, y, names[d], color);
        canvas.Text(bw + 2 * e + m, y, QString::number(i), color);
        PaintWeekMark(canvas, i, d, bw + 5 * e + m, y + canvas.TextHeight());
        if (IsToday(i))
            canvas.TodayFrame(TRect(0, bw + (i - 1) * rh, DevWidth, bw + i * rh), TodayColor());
    }
}
