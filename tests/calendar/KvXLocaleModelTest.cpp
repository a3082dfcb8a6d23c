// The Calendar Options dialog's logic: rows, first-day list, options, defaults and OK.
#include "calendar/KvXCalendar.h"
#include "calendar/KvXLocaleModel.h"

#include <QHash>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Each name encodes its kind and its index, so a cell that reads the wrong array or weekday shows
// the wrong text.
TKvXFormatSettings Distinct()
{
    // Every name different, so a row showing the wrong weekday or month is caught.
    TKvXFormatSettings s;
    for (int m = 1; m <= 12; ++m) {
        s.LongMonthNames[m] = QStringLiteral("LM%1").arg(m);
        s.ShortMonthNames[m] = QStringLiteral("SM%1").arg(m);
    }
    for (int d = 1; d <= 7; ++d) {
        s.LongDayNames[d] = QStringLiteral("LD%1").arg(d);
        s.ShortDayNames[d] = QStringLiteral("SD%1").arg(d);
        s.UltraShortDayNames[d] = QStringLiteral("U%1").arg(d);
    }
    return s;
}

// This keeps only the column ids, so the tests can compare which columns are shown and in what
// order.
std::vector<TKvXLocaleColumn> Columns(const std::vector<TKvXLocaleColumnInfo>& infos)
{
    std::vector<TKvXLocaleColumn> columns;
    for (const auto& i : infos)
        columns.push_back(i.Column);
    return columns;
}

} // namespace

TEST(LocaleModel, RowsShowMonthsAndDaysMondayFirst)
{
    TKvXLocaleModel model;
    model.FormatSettings = Distinct();
    model.Load();
    for (int m = 1; m <= 12; ++m) {
        // Month rows are zero-based, while the name arrays are one-based, so row m - 1 shows name
        // index m.
        EXPECT_EQ(model.Months[std::size_t(m - 1)].Long, QStringLiteral("LM%1").arg(m));
        EXPECT_EQ(model.MonthCell(m - 1, lcShortMonth), QStringLiteral("SM%1").arg(m));
    }
    // Row 0 is Monday (calendar weekday 2), row 6 Sunday (1).
    const int weekdays[7] = {2, 3, 4, 5, 6, 7, 1};
    for (int row = 0; row < 7; ++row) {
        // Rows 0 to 5 map to calendar weekdays 2 to 7, and row 6 maps back to 1.
        EXPECT_EQ(TKvXLocaleModel::DayRowWeekday(row), weekdays[row]);
        EXPECT_EQ(model.DayCell(row, lcLongDay), QStringLiteral("LD%1").arg(weekdays[row]));
        EXPECT_EQ(model.DayCell(row, lcShortDay), QStringLiteral("SD%1").arg(weekdays[row]));
        EXPECT_EQ(model.DayCell(row, lcLetterDay), QStringLiteral("U%1").arg(weekdays[row]));
    }
    // Row labels come from the built-in English words, not from FormatSettings. That is why the
    // Distinct names never appear here.
    EXPECT_EQ(model.MonthRowLabel(1), QStringLiteral("1. January"));
    EXPECT_EQ(model.MonthRowLabel(12), QStringLiteral("12. December"));
    EXPECT_EQ(model.DayRowLabel(0), QStringLiteral("Monday"));
    EXPECT_EQ(model.DayRowLabel(6), QStringLiteral("Sunday"));
    EXPECT_EQ(model.FirstDayList().size(), 7);
    EXPECT_EQ(model.FirstDayList().back(), QStringLiteral("Sunday"));
}

TEST(LocaleModel, FirstDayListMapping)
{
    // The first-day list is ordered Monday to Sunday. Calendar weekday 1 (Sunday) is therefore at
    // index 6, and 7 (Saturday) at index 5. A value outside 1 to 7 has no index, and -1 converts
    // back to 1.
    const struct {
        int FirstDay, Index, Back;
    } cases[] = {
        {1, 6, 1}, {2, 0, 2}, {3, 1, 3}, {7, 5, 7},
        {0, -1, 1}, {8, -1, 1}, {-3, -1, 1}, // no entry: OK reads it as Sunday
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TKvXLocaleModel::FirstDayToIndex(c.FirstDay), c.Index) << c.FirstDay;
        EXPECT_EQ(TKvXLocaleModel::IndexToFirstDay(c.Index), c.Back) << c.FirstDay;
    }

    TKvXLocaleModel model;
    model.FirstDayIndex = 6; // "Sunday"
    EXPECT_EQ(model.Accept().FirstDay, 1);
    model.FirstDayIndex = 0; // "Monday"
    EXPECT_EQ(model.Accept().FirstDay, 2);
}

TEST(LocaleModel, OkBuildsAFreshRecordFromTheEditsAsTyped)
{
    TKvXLocaleModel model;
    model.FormatSettings = Distinct();
    model.FormatSettings.FirstDay = 4;
    model.Load();
    // Row 2 is March, so this edit lands in LongMonthNames[3]. The spaces are kept, because OK
    // stores cells exactly as typed.
    model.SetMonthCell(2, lcLongMonth, QStringLiteral("  März "));
    // Day row 6 is Sunday, which is calendar weekday 1 and hence UltraShortDayNames[1]. Row 0
    // below is Monday, or index 2.
    model.SetDayCell(6, lcLetterDay, QStringLiteral("Sun")); // a "letter" may hold any text
    model.SetDayCell(0, lcShortDay, QString());

    const TKvXFormatSettings s = model.Accept();
    // Accept also stores the record it returns into FormatSettings.
    EXPECT_EQ(model.FormatSettings, s);
    EXPECT_EQ(s.FirstDay, 4);
    EXPECT_EQ(s.LongMonthNames[3], QStringLiteral("  März "));
    EXPECT_EQ(s.UltraShortDayNames[1], QStringLiteral("Sun"));
    EXPECT_EQ(s.ShortDayNames[2], QString());
    EXPECT_EQ(s.LongDayNames[7], QStringLiteral("LD7"));
    // The carried-only block was never shown, so it comes back cleared.
    EXPECT_EQ(s.CurrencyFormat, 0);
    EXPECT_EQ(s.NegCurrFormat, 0);
    EXPECT_EQ(s.ThousandSeparator, QChar(0));
    EXPECT_EQ(s.DecimalSeparator, QChar(0));
    EXPECT_EQ(s.ListSeparator, QChar(0));
    EXPECT_TRUE(s.CurrencyString.isEmpty());
    EXPECT_TRUE(s.LongTimeFormat.isEmpty());
    EXPECT_EQ(s.TwoDigitYearCenturyWindow, 0);
}

TEST(LocaleModel, RestoreDefaultsReloadsTheLocale)
{
    TKvXFormatSettings locale;
    GetLocaleCalendarSettings(locale);

    TKvXLocaleModel model;
    model.FormatSettings = Distinct();
    model.FormatSettings.FirstDay = 4;
    model.Load();
    // RestoreDefaults refills the rows and the first-day choice from the system locale.
    model.RestoreDefaults();
    EXPECT_EQ(model.Months[0].Long, locale.LongMonthNames[1]);
    EXPECT_EQ(model.Days[6].Short, locale.ShortDayNames[1]);
    EXPECT_EQ(model.FirstDayIndex, TKvXLocaleModel::FirstDayToIndex(locale.FirstDay));
    // Only OK changes the set.
    EXPECT_EQ(model.FormatSettings.LongMonthNames[1], QStringLiteral("LM1"));
    // Only Accept turns the restored rows into a record.
    const TKvXFormatSettings s = model.Accept();
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(s.ShortMonthNames[m], locale.ShortMonthNames[m]);
    EXPECT_EQ(s.FirstDay, locale.FirstDay);
}

TEST(LocaleModel, OptionsHideColumnsTabsAndTheFirstDayGroup)
{
    const struct {
        TKvXLocaleDialogOptions Options;
        std::vector<TKvXLocaleColumn> MonthColumns, DayColumns;
        bool MonthTab, DayTab, FirstDay;
    } cases[] = {
        {AllLocaleDialogOptions, {lcLongMonth, lcShortMonth}, {lcLongDay, lcShortDay, lcLetterDay}, true, true, true},
        {{optShortMonth, optLetterDay}, {lcShortMonth}, {lcLetterDay}, true, true, false},
        {{optLongMonth, optShortDay, optWeekDay}, {lcLongMonth}, {lcShortDay}, true, true, true},
        {{optWeekDay}, {}, {}, false, true, true}, // the day tab stays for the first-day group
        {{optLongMonth}, {lcLongMonth}, {}, true, false, false},
        {{}, {}, {}, false, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        TKvXLocaleModel model;
        model.Options = c.Options;
        EXPECT_EQ(Columns(model.MonthColumns()), c.MonthColumns) << i;
        EXPECT_EQ(Columns(model.DayColumns()), c.DayColumns) << i;
        EXPECT_EQ(model.MonthTabVisible(), c.MonthTab) << i;
        EXPECT_EQ(model.DayTabVisible(), c.DayTab) << i;
        EXPECT_EQ(model.FirstDayVisible(), c.FirstDay) << i;
    }
}

TEST(LocaleModel, CaptionsComeFromTheWordListAndOverrides)
{
    TKvXLocaleModel model;
    EXPECT_EQ(model.Caption(), QStringLiteral("Calendar Options"));
    EXPECT_EQ(model.MonthColumns()[0].Caption, QStringLiteral("Long Month Names"));
    EXPECT_EQ(model.DayColumns()[2].Caption, QStringLiteral("Single Letter"));

    const QHash<QString, QString> german{
        {QStringLiteral("CapCalendarOptions"), QStringLiteral("Kalenderoptionen")},
        {QStringLiteral("CapMarch"), QStringLiteral("März")},
        {QStringLiteral("CapSunday"), QStringLiteral("Sonntag")},
        {QStringLiteral("CapShortDayNames"), QStringLiteral("Kurze Tagesnamen")},
    };
    // Each lookup goes through Translate with a Cap key, and the number prefix of a month label
    // stays in front of the translated name.
    model.Translate = [&](const QString& key) { return german.value(key); };
    EXPECT_EQ(model.Caption(), QStringLiteral("Kalenderoptionen"));
    EXPECT_EQ(model.MonthRowLabel(3), QStringLiteral("3. März"));
    EXPECT_EQ(model.FirstDayList()[6], QStringLiteral("Sonntag"));
    EXPECT_EQ(model.DayColumns()[1].Caption, QStringLiteral("Kurze Tagesnamen"));

    // Overrides replace headings of the columns the options leave, after the options.
    model.Options = {optShortMonth, optLongDay};
    model.ShortMonthNames = QStringLiteral("Abbr.");
    model.LongMonthNames = QStringLiteral("unused");
    model.LongDayNames = QStringLiteral("Days");
    ASSERT_EQ(model.MonthColumns().size(), 1u);
    EXPECT_EQ(model.MonthColumns()[0].Caption, QStringLiteral("Abbr."));
    ASSERT_EQ(model.DayColumns().size(), 1u);
    EXPECT_EQ(model.DayColumns()[0].Caption, QStringLiteral("Days"));
}
