// Writes the templates the program ships (the ".vqt" files of this folder) through the document
// classes, exactly as the program saves a template: items on a working page, copied into the
// stored document with the 136 x 136 preview the program renders of the page, compressed. Every
// calendar item uses relative months, years or weeks, so a template shows the current month,
// year or week whenever a design is started from it.
//
//   dorrimal_templates OUTPUT_FOLDER
#include "MakePages.h"
#include "calendar/KvXSchoolItem.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "render/KvJpegCodec.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int PaperA4 = 9;
constexpr int PaperA5 = 11;

const TPalette Lake{RGBColor(250, 249, 246), RGBColor(34, 44, 52),    RGBColor(112, 124, 132), RGBColor(28, 92, 128),
                    RGBColor(28, 92, 128),   RGBColor(228, 238, 244), RGBColor(250, 226, 216), RGBColor(192, 58, 44),
                    RGBColor(232, 120, 24),  RGBColor(204, 212, 218), RGBColor(28, 92, 128),  RGBColor(188, 190, 192)};

const TPalette Forest{RGBColor(248, 250, 245), RGBColor(36, 48, 38),    RGBColor(110, 124, 108), RGBColor(52, 112, 72),
                      RGBColor(52, 112, 72),   RGBColor(230, 240, 228), RGBColor(248, 228, 214), RGBColor(190, 64, 40),
                      RGBColor(230, 132, 20),  RGBColor(206, 216, 204), RGBColor(52, 112, 72),  RGBColor(190, 194, 188)};

const TPalette Berry{RGBColor(252, 248, 248), RGBColor(52, 36, 48),    RGBColor(130, 110, 124), RGBColor(150, 44, 92),
                     RGBColor(150, 44, 92),   RGBColor(244, 230, 238), RGBColor(250, 222, 214), RGBColor(190, 50, 50),
                     RGBColor(236, 128, 30),  RGBColor(222, 206, 216), RGBColor(150, 44, 92),  RGBColor(196, 188, 192)};

// A text at its font's true size, centred in the band from Left to Left + Width.
TKvDTextItem* AddCentredText(TKvXDesignCollection& page, const QString& text, const TKvFont& font, TColor color,
                             int left, int width, int top)
{
    auto* item = AddText(page, text, font, color, left, top);
    item->SetIntegerValue(diLeft, left + (width - item->Width()) / 2);
    return item;
}

TKvDShapeItem* AddBox(TKvXDesignCollection& page, TKvDShapeType type, TColor fill, TColor frame, int frameWidth)
{
    auto* box = AddItem<TKvDShapeItem>(page);
    box->SetShapeType(type);
    box->SetBooleanValue(shFilled, fill != clNone);
    if (fill != clNone)
        box->SetColorValue(shShapeColor, fill);
    box->SetColorValue(biBorderColor, frame);
    box->SetIntegerValue(biBorderWidth, frameWidth);
    return box;
}

// A horizontal rule to write on: a thin filled bar (documents keep no line items).
void AddRule(TKvXDesignCollection& page, TColor color, int left, int top, int width)
{
    auto* bar = AddBox(page, stRectangle, color, color, 0);
    Place(*bar, left, top, width, 30);
}

// A landscape photograph drawn in code: a lake below mountains at the end of the day.
TKvPicture Photograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width, h = height, horizon = h * 0.62;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(46, 84, 140));
    sky.setColorAt(0.55, QColor(140, 160, 196));
    sky.setColorAt(0.85, QColor(246, 196, 150));
    sky.setColorAt(1.0, QColor(252, 220, 170));
    p.fillRect(QRectF(0, 0, w, horizon), sky);
    QRadialGradient sun(w * 0.68, horizon * 0.82, h * 0.22);
    sun.setColorAt(0.0, QColor(255, 250, 226, 255));
    sun.setColorAt(0.12, QColor(255, 236, 190, 230));
    sun.setColorAt(1.0, QColor(255, 210, 160, 0));
    p.fillRect(QRectF(0, 0, w, horizon), sun);
    // Ridges from far to near: lighter and bluer far away.
    auto ridge = [&](double base, double amplitude, double seed, const QColor& top, const QColor& bottom) {
        QPainterPath path;
        path.moveTo(0, h);
        for (int x = 0; x <= width; x += 4) {
            const double t = x / w;
            const double y = base - amplitude * (0.55 * std::sin(t * 5.1 + seed) + 0.3 * std::sin(t * 11.3 + seed * 2) +
                                                 0.15 * std::sin(t * 23.7 + seed * 3));
            path.lineTo(x, y);
        }
        path.lineTo(w, h);
        path.closeSubpath();
        QLinearGradient fill(0, base - amplitude, 0, horizon);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.fillPath(path, fill);
    };
    ridge(horizon * 0.78, h * 0.16, 0.7, QColor(120, 132, 170), QColor(170, 170, 190));
    ridge(horizon * 0.9, h * 0.12, 2.1, QColor(78, 96, 128), QColor(120, 130, 150));
    ridge(horizon * 1.0, h * 0.08, 4.0, QColor(44, 66, 80), QColor(60, 80, 86));
    // The lake mirrors the sky, darker, with a glitter under the sun.
    QLinearGradient water(0, horizon, 0, h);
    water.setColorAt(0.0, QColor(214, 176, 150));
    water.setColorAt(0.25, QColor(110, 128, 160));
    water.setColorAt(1.0, QColor(30, 54, 88));
    p.fillRect(QRectF(0, horizon, w, h - horizon), water);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        const double y = horizon + 6 + i * i * 0.35;
        const double half = 10 + i * 3.2;
        p.setBrush(QColor(255, 236, 200, std::max(0, 150 - i * 4)));
        p.drawRoundedRect(QRectF(w * 0.68 - half, y, half * 2, 2.5 + i * 0.08), 1.5, 1.5);
    }
    // A dark shore with pines in the front.
    QPainterPath shore;
    shore.moveTo(0, h);
    shore.lineTo(0, h * 0.86);
    shore.cubicTo(w * 0.18, h * 0.82, w * 0.3, h * 0.9, w * 0.45, h);
    shore.closeSubpath();
    p.fillPath(shore, QColor(20, 34, 30));
    for (int i = 0; i < 7; ++i) {
        const double x = w * (0.02 + i * 0.045), base = h * (0.88 + 0.012 * (i % 3)), tall = h * (0.2 + 0.04 * (i % 2));
        QPainterPath pine;
        pine.moveTo(x, base - tall);
        for (int k = 1; k <= 5; ++k) {
            const double y = base - tall + tall * k / 5.0, spread = tall * 0.08 * k;
            pine.lineTo(x + spread, y);
            pine.lineTo(x + spread * 0.35, y);
        }
        for (int k = 5; k >= 1; --k) {
            const double y = base - tall + tall * k / 5.0, spread = tall * 0.08 * k;
            pine.lineTo(x - spread * 0.35, y);
            pine.lineTo(x - spread, y);
        }
        pine.closeSubpath();
        p.fillPath(pine, QColor(16, 30, 26));
    }
    p.end();
    TKvBitmap bitmap(width, height, pf24bit);
    bitmap.Draw(0, 0, image);
    QByteArray jpeg;
    TKvPicture picture;
    if (!JpegEncode(bitmap, 88, jpeg) || !picture.LoadFromData(TKvPicture::JpegClass, jpeg))
        std::fprintf(stderr, "cannot make the photograph\n");
    return picture;
}

// Writes the page as the program saves a template: the preview rendered from the page, the
// items copied into the document, compressed.
bool Save(TKvXPageComposer& composer, TDorrimDesignBase& document, const QString& path)
{
    composer.MakePreview(document.Picture);
    return WritePage(composer, document, path, true);
}

struct TPage {
    TDorrimDesignBase Document;
    TKvXPageComposer Composer{&Document};
    TKvXDesignCollection& Items() { return Composer.Collection(); }
    int Width = 0, Height = 0;

    // Paper from the table, its orientation and the margins of the guides.
    TPage(int paper, int paperWidth, int paperHeight, bool portrait, TColor background)
    {
        Document.PaperIdx = paper;
        Document.Portrait = portrait;
        Document.Width = std::uint16_t(paperWidth);
        Document.Height = std::uint16_t(paperHeight);
        Width = portrait ? paperWidth : paperHeight;
        Height = portrait ? paperHeight : paperWidth;
        Composer.SetPage(Width, Height, 1000, 1000, 1000, 1000);
        Items().Background()->SetColorValue(biBackColor, background);
    }
};

// Twelve equal cells for the months of a year, Columns across and Rows down, Gap apart: below a
// heading down to 900 above the page's foot, between margins of 1000 at the sides.
struct TMonthCells {
    static constexpr int Left = 1000, Top = 2900;
    int Columns, Gap, Width, Height;

    TMonthCells(const TPage& page, int columns, int rows, int gap)
        : Columns(columns), Gap(gap), Width((page.Width - 2000 - gap * (columns - 1)) / columns),
          Height((page.Height - Top - 900 - gap * (rows - 1)) / rows)
    {
    }
    int X(int i) const { return Left + (i % Columns) * (Width + Gap); }
    int Y(int i) const { return Top + (i / Columns) * (Height + Gap); }
};

// A4 portrait: a photograph over this month's grid, the month named between them.
bool WallCalendar(const QString& path)
{
    const TPalette& p = Lake;
    TPage page(PaperA4, 21000, 29700, true, p.Page);
    TKvXDesignCollection& items = page.Items();

    auto* photo = AddItem<TKvDImageItem>(items);
    photo->SetPosition(ipBestFit);
    photo->SetColorValue(biBorderColor, clWhite);
    photo->SetColorValue(biBorderShadowColor, p.Shadow);
    photo->SetIntegerValue(biBorderWidth, 150);
    photo->SetIntegerValue(biBorderShadow, 120);
    photo->SetPicture(Photograph(1500, 1000));
    photo->SetProportionalScale(true);
    photo->SetDisplayName(QStringLiteral("Photo"));
    Place(*photo, 1200, 1200, 18600, 12400);

    auto* grid = AddMonth(items, p, mtBox, kThisMonth, kThisYear);
    grid->SetIntegerValue(biBorderWidth, 40);
    grid->SetIntegerValue(biBorderShadow, 100);
    grid->SetIntegerValue(wmMonthGrid, 20);
    grid->SetIntegerValue(miDatePos, 1); // numbers at the top left leave room to write
    grid->SetMonthLength(mtLong);
    grid->SetDayLength(dtLong);
    grid->SetDisplayName(QStringLiteral("Month"));
    Place(*grid, 1200, 14600, 18600, 14000);
    return Save(page.Composer, page.Document, path);
}

// A4 landscape: the twelve months of this year, four across and three down.
bool YearPlanner(const QString& path)
{
    const TPalette& p = Lake;
    TPage page(PaperA4, 21000, 29700, false, p.Page);
    TKvXDesignCollection& items = page.Items();

    auto* band = AddBox(items, stRectangle, p.Accent, p.Accent, 0);
    Place(*band, 0, 0, page.Width, 2300);
    AddText(items, QStringLiteral("Year Planner"), Font("Arial", 26, {fsBold}), clWhite, 1000, 500);

    const TMonthCells cells(page, 4, 3, 500);
    for (int i = 0; i < 12; ++i) {
        auto* grid = AddMonth(items, p, mtBox, i + 1, kThisYear);
        grid->SetIntegerValue(biBorderWidth, 25);
        grid->SetIntegerValue(biBorderShadow, 60);
        grid->SetIntegerValue(wmMonthGrid, 10);
        grid->SetMonthLength(mtLong);
        grid->SetDayLength(dtLetter);
        Place(*grid, cells.X(i), cells.Y(i), cells.Width, cells.Height);
    }
    return Save(page.Composer, page.Document, path);
}

// A5 landscape, to stand on a desk: this month large, the next one small above a note field.
bool DeskCalendar(const QString& path)
{
    const TPalette& p = Forest;
    TPage page(PaperA5, 14800, 21000, false, p.Page);
    TKvXDesignCollection& items = page.Items();

    auto* side = AddBox(items, stRectangle, p.Accent, p.Accent, 0);
    Place(*side, 0, 0, 6300, page.Height);
    auto* next = AddMonth(items, p, mtBox, kNextMonth, kThisYear);
    next->SetColorValue(biBackColor, RGBColor(244, 249, 244));
    next->SetColorValue(biBorderColor, RGBColor(244, 249, 244));
    next->SetIntegerValue(biBorderWidth, 20);
    next->SetMonthLength(mtLong);
    next->SetDayLength(dtLetter);
    Place(*next, 700, 800, 4900, 4600);
    AddText(items, QStringLiteral("Notes"), Font("Arial", 14, {fsBold}), RGBColor(226, 240, 230), 700, 6300);
    for (int i = 0; i < 6; ++i)
        AddRule(items, RGBColor(150, 194, 162), 700, 8300 + i * 1000, 4900);

    auto* grid = AddMonth(items, p, mtBox, kThisMonth, kThisYear);
    grid->SetIntegerValue(biBorderWidth, 30);
    grid->SetIntegerValue(biBorderShadow, 80);
    grid->SetIntegerValue(wmMonthGrid, 15);
    grid->SetMonthLength(mtLong);
    grid->SetDayLength(dtShort);
    Place(*grid, 7000, 800, page.Width - 7000 - 800, page.Height - 1600);
    return Save(page.Composer, page.Document, path);
}

// A4 landscape: this week's timetable, today's column framed.
bool SchoolTimetable(const QString& path)
{
    const TPalette& p = Berry;
    TPage page(PaperA4, 21000, 29700, false, p.Page);
    TKvXDesignCollection& items = page.Items();

    AddText(items, QStringLiteral("Timetable"), Font("Arial", 30, {fsBold}), p.Accent, 1000, 800);
    AddText(items, QStringLiteral("Name:"), Font("Arial", 14), p.Muted, 13000, 1100);
    AddRule(items, p.Grid, 15000, 1800, 13700);
    AddText(items, QStringLiteral("Class:"), Font("Arial", 14), p.Muted, 13000, 2300);
    AddRule(items, p.Grid, 15000, 3000, 13700);

    auto* table = AddItem<TKvDSchoolItem>(items);
    ApplyLook(*table, p);
    table->SetDayFont(Font("Arial", 11, {fsBold}));
    table->SetColorValue(biBackColor, clWhite);
    table->SetColorValue(wmSaturdayBackColor, p.Accent);
    table->SetColorValue(wmSaturdayColor, clWhite);
    table->SetColorValue(wmTodayColor, p.Today);
    table->SetColorValue(wmDayShadowColor, RGBColor(96, 20, 56));
    table->SetIntegerValue(wmDayShadow, 15);
    table->SetIntegerValue(scWeek, kThisWeek);
    table->SetIntegerValue(scColumns, 5);
    table->SetIntegerValue(biBorderWidth, 60);
    table->SetIntegerValue(biBorderShadow, 120);
    Place(*table, 1000, 3700, page.Width - 2000, page.Height - 3700 - 1000);
    return Save(page.Composer, page.Document, path);
}

// A4 portrait: the days of this month down the left, a column for each member of the family.
bool FamilyPlanner(const QString& path)
{
    const TPalette& p = Forest;
    TPage page(PaperA4, 21000, 29700, true, p.Page);
    TKvXDesignCollection& items = page.Items();

    AddText(items, QStringLiteral("Family Planner"), Font("Arial", 28, {fsBold}), p.Accent, 1000, 900);
    // The month's name is the heading of a small grid of the month: a grid lays its heading out
    // for each month anew, where a text box would stretch long and short names alike.
    auto* month = AddMonth(items, p, mtBox, kThisMonth, kThisYear);
    ApplyLook(*month, p, 7);
    month->SetIntegerValue(biBorderWidth, 0);
    month->SetColorValue(biBackColor, p.Page);
    month->SetColorValue(wmMonthGridColor, p.Page);
    month->SetMonthLength(mtLong);
    month->SetDayLength(dtLetter);
    Place(*month, page.Width - 1000 - 4200, 700, 4200, 3000);

    const QStringList people{QStringLiteral("Mum"), QStringLiteral("Dad"), QStringLiteral("Emma"),
                             QStringLiteral("Leo"), QStringLiteral("Grandma")};
    const int headTop = 4000, top = 4900, bottom = page.Height - 900, gap = 130;

    auto* days = AddMonth(items, p, mtVertLine, kThisMonth, kThisYear);
    days->SetDayLength(dtShort);
    days->SetIntegerValue(biBorderWidth, 20);
    days->SetIntegerValue(miDaySpace, 1);
    Place(*days, 1000, top, 2600, bottom - top);

    // Each person's column is the same month with its texts in the colour of its cells: the rows
    // and the weekend shading line up with the days on the left, and the cells stay empty to
    // write in. A column of days is as wide as its names need, whatever its box. Today's colour
    // is both a text colour and a frame, and no cell has it, so the columns mark no today: the
    // days on the left do. Holidays write in the colour of their own cells.
    std::vector<TKvDMonthItem*> columns;
    for (int i = 0; i < people.size(); ++i) {
        auto* column = AddMonth(items, p, mtVertLine, kThisMonth, kThisYear);
        column->SetDayLength(dtShort);
        column->SetIntegerValue(biBorderWidth, 20);
        column->SetIntegerValue(miDaySpace, 1);
        column->SetColorValue(wmDayColor, clWhite);
        column->SetColorValue(wmSaturdayColor, p.WeekendBack);
        column->SetColorValue(wmSundayColor, p.SundayBack);
        column->SetColorValue(wmHolidayBackColor, p.SundayBack);
        column->SetColorValue(wmHolidayColor, p.SundayBack);
        column->SetColorValue(wmTodayColor, clNone);
        column->SetColorValue(wmDayShadowColor, clWhite);
        column->SetIntegerValue(wmDayShadow, 0);
        columns.push_back(column);
    }
    // The widths the layout gives, at a resolution fine enough to place the headings by.
    constexpr int Resolution = 2540;
    const int left0 = 1000;
    Place(*days, left0, top, 2600, bottom - top);
    for (TKvDMonthItem* column : columns)
        Place(*column, left0, top, 4000, bottom - top);
    items.Layout(Resolution, Resolution);
    int left = left0 + days->DevWidth + gap;
    for (int i = 0; i < people.size(); ++i) {
        const int width = columns[std::size_t(i)]->DevWidth;
        Place(*columns[std::size_t(i)], left, top, width, bottom - top);
        auto* head = AddBox(items, stRoundRect, p.Accent, p.Accent, 0);
        Place(*head, left, headTop, width, 700);
        auto* name = AddCentredText(items, people[i], Font("Arial", 14, {fsBold}), clWhite, left, width, headTop);
        name->SetIntegerValue(diTop, headTop + (700 - name->Height()) / 2);
        left += width + gap;
    }
    Place(*days, left0, top, days->DevWidth, bottom - top);
    return Save(page.Composer, page.Document, path);
}

// A4 portrait: a field for the birthdays of each month of this year.
bool BirthdayList(const QString& path)
{
    const TPalette& p = Berry;
    TPage page(PaperA4, 21000, 29700, true, p.Page);
    TKvXDesignCollection& items = page.Items();

    auto* title = AddCentredText(items, QStringLiteral("Birthdays"), Font("Times New Roman", 36, {fsBold, fsItalic}),
                                 p.Accent, 1000, page.Width - 2000, 600);
    title->SetColorValue(tiTextShadowColor, RGBColor(232, 200, 216));
    title->SetIntegerValue(tiTextShadow, 50);

    const TMonthCells cells(page, 3, 4, 400);
    for (int i = 0; i < 12; ++i) {
        const int x = cells.X(i), y = cells.Y(i), cellW = cells.Width;
        auto* panel = AddBox(items, stRoundRect, clWhite, p.Grid, 25);
        Place(*panel, x, y, cellW, cells.Height);
        auto* band = AddBox(items, stRoundRect, p.WeekendBack, p.WeekendBack, 0);
        Place(*band, x + 150, y + 150, cellW - 300, 1100);
        // The months are fixed, only their year follows the current one: the names keep their size.
        auto* name = AddMonthText(items, i + 1, kThisYear, Font("Arial", 14, {fsBold}), p.Accent, x + 400, y);
        name->SetIntegerValue(diTop, y + 150 + (1100 - name->Height()) / 2);
        for (int line = 0; line < 5; ++line)
            AddRule(items, p.Grid, x + 400, y + 2200 + line * 850, cellW - 800);
    }
    return Save(page.Composer, page.Document, path);
}

} // namespace

int main(int argc, char** argv)
{
    return RunMaker(argc, argv, "dorrimal_templates",
                    {{"Wall Calendar with Photo.vqt", WallCalendar},
                     {"Year Planner.vqt", YearPlanner},
                     {"Desk Calendar.vqt", DeskCalendar},
                     {"School Timetable.vqt", SchoolTimetable},
                     {"Family Planner.vqt", FamilyPlanner},
                     {"Birthday List.vqt", BirthdayList}});
}
