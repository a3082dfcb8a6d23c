// Writes the sample pages of data/samples through the document classes, exactly as the program
// saves a project: items on a working page, copied into the stored document, written as plain
// text. Every calendar item uses relative months or weeks, so the samples always show the
// coming year (or the current week) whenever they are opened.
//
//   dorrimal_samples OUTPUT_FOLDER
#include "MakePages.h"
#include "calendar/KvXSchoolItem.h"
#include "document/KvXShapeItem.h"

namespace {

const TPalette Slate{RGBColor(248, 246, 241), RGBColor(38, 50, 56), RGBColor(120, 134, 140), RGBColor(30, 96, 120),
                     RGBColor(30, 96, 120), RGBColor(226, 236, 240), RGBColor(250, 224, 214), RGBColor(196, 64, 48),
                     RGBColor(230, 110, 20), RGBColor(200, 208, 212), RGBColor(30, 96, 120), RGBColor(190, 190, 186)};

void SetBackground(TKvXDesignCollection& page, TColor color)
{
    page.Background()->SetColorValue(biBackColor, color);
}

// Writes the page as plain text. The preview picture is left out to keep the files small and
// readable; the program makes one at the next save.
bool Save(TKvXPageComposer& composer, TDorrimDesignBase& document, const QString& path)
{
    return WritePage(composer, document, path, false);
}

// A4 portrait: next month large with room to write in each day, the months around it small.
bool WallCalendar(const QString& path)
{
    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    composer.SetPage(21000, 29700, 1000, 1000, 1000, 1000);
    TKvXDesignCollection& page = composer.Collection();
    const TPalette& p = Slate;
    SetBackground(page, p.Page);

    auto* band = AddItem<TKvDShapeItem>(page);
    band->SetShapeType(stRoundRect);
    band->SetBooleanValue(shFilled, true);
    band->SetColorValue(shShapeColor, p.Accent);
    band->SetColorValue(biBorderColor, p.Accent);
    Place(*band, 1000, 1000, 19000, 5200);

    auto* heading = AddMonthText(page, kNextMonth, 0, Font("Arial", 44, {fsBold}), clWhite, 2000, 2000);
    heading->SetColorValue(tiTextShadowColor, RGBColor(14, 60, 78));
    heading->SetIntegerValue(tiTextShadow, 60);
    AddText(page, QStringLiteral("Velmora Dorrimal sample"), Font("Arial", 11), RGBColor(200, 226, 234), 2000, 4700);

    auto* grid = AddMonth(page, p, mtBox, kNextMonth, 0);
    grid->SetIntegerValue(biBorderWidth, 60);
    grid->SetIntegerValue(biBorderShadow, 150);
    grid->SetIntegerValue(wmMonthGrid, 25);
    grid->SetIntegerValue(miDatePos, 1); // small numbers at the top left leave room to write
    grid->SetMonthLength(mtLong);
    grid->SetDayLength(dtShort);
    Place(*grid, 1000, 7000, 19000, 16500);

    // The month before and after, with calculated weekend tints and single-letter names.
    const int smallMonths[] = {kThisMonth, 102};
    for (int i = 0; i < 2; ++i) {
        auto* small = AddMonth(page, p, mtBox, smallMonths[i], 0);
        small->SetColorValue(biBackColor, RGBColor(255, 253, 248));
        small->SetBooleanValue(wmCalculateBackColors, true);
        small->SetIntegerValue(wmDayContrast, -30);
        small->SetIntegerValue(biBorderWidth, 30);
        small->SetMonthLength(mtShort);
        Place(*small, i == 0 ? 1000 : 14000, 24500, 6000, 4200);
    }
    auto* notes = AddText(page, QStringLiteral("Notes"), Font("Arial", 14, {fsItalic}), p.Muted, 7800, 24600);
    notes->SetAlignment(taLeftJustify);
    auto* lines = AddItem<TKvDShapeItem>(page);
    lines->SetColorValue(biBorderColor, p.Grid);
    lines->SetIntegerValue(biBorderWidth, 20);
    Place(*lines, 7800, 25500, 5400, 3200);

    document.Portrait = true;
    document.PaperIdx = 9;
    return Save(composer, document, path);
}

// A4 landscape: the twelve months of next year in all three layouts.
bool YearPlanner(const QString& path)
{
    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    composer.SetPage(29700, 21000, 1000, 1000, 1000, 1000);
    TKvXDesignCollection& page = composer.Collection();
    const TPalette& p = Slate;
    SetBackground(page, p.Page);

    AddText(page, QStringLiteral("Year planner"), Font("Arial", 26, {fsBold}), p.Accent, 1000, 900);

    // January to August: grids of weeks, four to a row.
    for (int i = 0; i < 8; ++i) {
        auto* grid = AddMonth(page, p, mtBox, i + 1, kNextYear);
        grid->SetIntegerValue(biBorderWidth, 30);
        grid->SetIntegerValue(biBorderShadow, 80);
        grid->SetIntegerValue(wmMonthGrid, 10);
        grid->SetMonthLength(i % 2 ? mtShort : mtLong);
        grid->SetDayLength(dtShort);
        Place(*grid, 1000 + (i % 4) * 5400, 2400 + (i / 4) * 5000, 5100, 4600);
    }

    // September and October: one column of days each, with the month named above.
    for (int i = 0; i < 2; ++i) {
        const int left = 23300 + i * 3000;
        AddMonthText(page, 9 + i, kNextYear, Font("Arial", 8, {fsBold}), p.Accent, left, 2400);
        auto* column = AddMonth(page, p, mtVertLine, 9 + i, kNextYear);
        column->SetIntegerValue(miDaySpace, 2);
        column->SetIntegerValue(biBorderWidth, 20);
        column->SetIntegerValue(biBorderShadow, 40);
        column->SetDayLength(dtShort);
        Place(*column, left, 2900, 2600, 15600);
    }

    // November and December: one row of days each, with the month named before it.
    for (int i = 0; i < 2; ++i) {
        const int top = 12400 + i * 3200;
        AddMonthText(page, 11 + i, kNextYear, Font("Arial", 11, {fsBold}), p.Accent, 1000, top + 60);
        auto* row = AddMonth(page, p, mtHorzLine, 11 + i, kNextYear);
        row->SetIntegerValue(biBorderWidth, 20);
        row->SetIntegerValue(biBorderShadow, 40);
        Place(*row, 4600, top, 17900, 2400);
    }

    auto* foot = AddText(page, QStringLiteral("Next year in grids of weeks, columns and rows of days; weekends and holidays shaded."), Font("Arial", 10),
                         p.Muted, 1000, 19300);
    foot->SetAlignment(taLeftJustify);

    document.Portrait = false;
    document.PaperIdx = 9;
    return Save(composer, document, path);
}

// A4 landscape: this week's timetable, today's column framed.
bool SchoolTimetable(const QString& path)
{
    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    composer.SetPage(29700, 21000, 1000, 1000, 1000, 1000);
    TKvXDesignCollection& page = composer.Collection();
    const TPalette& p = Slate;
    SetBackground(page, RGBColor(252, 250, 245));

    AddText(page, QStringLiteral("Timetable"), Font("Arial", 30, {fsBold}), p.Accent, 1000, 900);
    AddMonthText(page, kThisMonth, 0, Font("Arial", 16), p.Muted, 1100, 2500);

    auto* table = AddItem<TKvDSchoolItem>(page);
    ApplyLook(*table, p);
    table->SetDayFont(Font("Arial", 10, {fsBold}));
    table->SetColorValue(biBackColor, clWhite);
    table->SetColorValue(wmSaturdayBackColor, p.Accent);
    table->SetColorValue(wmSaturdayColor, clWhite);
    table->SetColorValue(wmTodayColor, p.Today);
    table->SetColorValue(wmDayShadowColor, RGBColor(14, 60, 78));
    table->SetIntegerValue(wmDayShadow, 15);
    table->SetIntegerValue(scWeek, 0);
    table->SetIntegerValue(scColumns, 5);
    table->SetIntegerValue(biBorderWidth, 60);
    table->SetIntegerValue(biBorderShadow, 120);
    Place(*table, 1000, 3800, 27700, 16000);

    document.Portrait = false;
    document.PaperIdx = 9;
    return Save(composer, document, path);
}

} // namespace

int main(int argc, char** argv)
{
    return RunMaker(argc, argv, "dorrimal_samples",
                    {{"wall-calendar.vqp", WallCalendar},
                     {"year-planner.vqp", YearPlanner},
                     {"school-timetable.vqp", SchoolTimetable}});
}
