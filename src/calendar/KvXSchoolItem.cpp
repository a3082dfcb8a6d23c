#include "KvXSchoolItem.h"

#include "KvXCalendar.h"
#include "KvXMonthPaint.h"

#include <algorithm>
#include <cmath>

const TKvClassInfo& TKvDSchoolItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDSchoolItem",
        &TKvDWeekMonthItem::StaticClassInfo(),
        {
            IntegerIndex("Week", scWeek),
            IntegerIndex("Columns", scColumns),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDSchoolItem(c); }};
    return info;
}

TKvDSchoolItem::TKvDSchoolItem(TKvOwnedCollection* collection) : TKvDWeekMonthItem(collection) {}

void TKvDSchoolItem::Assign(const TKvDesignItem& source)
{
    if (dynamic_cast<const TKvDSchoolItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDWeekMonthItem::Assign(source);
}

void TKvDSchoolItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    switch (index) {
    case scWeek: FWeek = value; break;
    // Monday to Friday at least, Monday to Sunday at most.
    case scColumns: FColumns = std::clamp(value, 5, 7); break;
    default:
        TKvDWeekMonthItem::SetIntegerValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

int TKvDSchoolItem::GetIntegerValue(TKvIntegerIndex index) const
{
    switch (index) {
    case scWeek: return FWeek;
    case scColumns: return FColumns;
    default: return TKvDWeekMonthItem::GetIntegerValue(index);
    }
}

void TKvDSchoolItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    TKvDWeekMonthItem::UpdateDeviceGeometry(resolution, tileResolution);
    WeekStartDate = DecodeWeek(FWeek);
}

QDate TKvDSchoolItem::ColumnDate(int k) const
{
    return WeekStartDate.isValid() ? WeekStartDate.addDays(k - 1) : QDate();
}

namespace {

// Columns and rows of a timetable: a label column and N day columns; a header band and eight
// lesson rows.
struct TSchoolGeometry {
    int W, H, Bw, Bs, N;
    int C;  // day column width
    int F;  // label column width (the remainder, at least C)
    int R;  // lesson row height
    int Hd; // header band height (the remainder)

    int ColumnLeft(int k) const { return Bw + F + (k - 1) * C; }
    int RowTop(int j) const { return Bw + Hd + (j - 1) * R; }
};

TSchoolGeometry SchoolGeometry(const TKvDSchoolItem& item)
{
    TSchoolGeometry g;
    g.W = item.DevWidth;
    g.H = item.DevHeight;
    g.Bw = item.DevBorderWidth;
    g.Bs = item.DevBorderShadow;
    g.N = item.Columns();
    const int iw = g.W - 2 * g.Bw - g.Bs;
    const int ih = g.H - 2 * g.Bw - g.Bs;
    g.C = iw / (g.N + 1);
    g.F = iw - g.N * g.C;
    g.R = int(std::nearbyint(double(ih) / 9.0));
    g.Hd = ih - 8 * g.R;
    return g;
}

// ISO weekday K (1 = Monday) as a calendar weekday (1 = Sunday).
int ColumnWeekday(int k)
{
    return k <= 6 ? k + 1 : 1;
}

} // namespace

void TKvDSchoolItem::PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor)
{
    // The timetable shows its content also in proofs: only pictures get placeholders there.
    PaintContent(picture, rect);
    const TSchoolGeometry g = SchoolGeometry(*this);
    const TKvWeekendBacks backs = WeekendBacks(*this);
    TKvDayCanvas canvas(picture, DayFont(), DevDayShadow, DayShadowColor(), TPoint{rect.Left, rect.Top});
    for (int k = 1; k <= g.N; ++k) {
        const TColor color = k == 6 ? backs.Saturday : k == 7 ? backs.Sunday : BackColor();
        const int x = g.ColumnLeft(k);
        canvas.Fill(TRect(x, 0, x + g.C, g.H - g.Bs), color);
    }
    canvas.Fill(TRect(0, 0, g.W - g.Bs, g.Bw + g.Hd), backs.Saturday);
    PaintItemFrame(picture, rect, options, keyColor);
}

void TKvDSchoolItem::PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions, TColor)
{
    const TSchoolGeometry g = SchoolGeometry(*this);
    TKvDayCanvas canvas(picture, DayFont(), DevDayShadow, DayShadowColor(), TPoint{rect.Left, rect.Top});
    const int s = DevDayShadow;
    const QDate today = Today();
    auto isToday = [&](int k) { return TodayColor() != clNone && ColumnDate(k).isValid() && ColumnDate(k) == today; };

    // The header font: half a row, narrowed until a column holds fourteen digits.
    if (g.C >= 1 && g.R >= 1) {
        canvas.SetHeight(g.R / 2);
        while (canvas.TextWidth(QStringLiteral("00000000000000")) > g.C && canvas.Height() > 10)
            canvas.SetHeight(canvas.Height() - 1);
        const int ty = (g.R - canvas.TextHeight()) / 2;
        const TKvDayNames& names = CalendarSettings.LongDayNames;
        auto nameX = [&](int k) { return g.ColumnLeft(k) + (g.C - canvas.TextWidth(names[ColumnWeekday(k)])) / 2; };
        // All shadows first, so that no shadow falls over a neighbour's name.
        for (int k = 1; k <= g.N; ++k)
            canvas.ShadowText(nameX(k), g.Bw + ty, names[ColumnWeekday(k)]);
        for (int k = 1; k <= g.N; ++k)
            canvas.PlainText(nameX(k), g.Bw + ty, names[ColumnWeekday(k)], isToday(k) ? TodayColor() : SaturdayColor());
    }

    // One-pixel lines in the Saturday background, each with its shadow laid first.
    const TKvWeekendBacks backs = WeekendBacks(*this);
    const int right = g.W - g.Bw - g.Bs, bottom = g.H - g.Bw - g.Bs;
    if (s > 0) {
        for (int k = 1; k <= g.N; ++k)
            canvas.Fill(TRect(g.ColumnLeft(k) + s, g.Bw + s, g.ColumnLeft(k) + s + 1, bottom + s), DayShadowColor());
        for (int j = 1; j <= 8; ++j)
            canvas.Fill(TRect(g.Bw + s, g.RowTop(j) + s, right + s, g.RowTop(j) + s + 1), DayShadowColor());
    }
    for (int k = 1; k <= g.N; ++k)
        canvas.Fill(TRect(g.ColumnLeft(k), g.Bw, g.ColumnLeft(k) + 1, bottom), backs.Saturday);
    for (int j = 1; j <= 8; ++j)
        canvas.Fill(TRect(g.Bw, g.RowTop(j), right, g.RowTop(j) + 1), backs.Saturday);

    for (int k = 1; k <= g.N; ++k) {
        if (!isToday(k))
            continue;
        const int x = g.ColumnLeft(k);
        // The shadow frame sits one pixel off, whatever the shadow's size.
        if (s > 0)
            canvas.Frame(TRect(x + 1, 1, x + g.C + 2, g.H - g.Bs + 1), DayShadowColor());
        canvas.Frame(TRect(x, 0, x + g.C + 1, g.H - g.Bs), TodayColor());
    }
}
