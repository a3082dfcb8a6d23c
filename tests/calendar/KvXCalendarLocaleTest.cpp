// Calendar names from the locale and their stored form.
#include "calendar/KvXCalendar.h"
#include "document/KvClasses.h"
#include "document/KvXDesignCollection.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Each call builds a fresh record, so a test never sees names left over from another locale. The
// locale is built from its name and handed to GetLocaleCalendarSettings, which fills every field
// of the record.
TKvXFormatSettings FromLocale(const char* name)
{
    TKvXFormatSettings s;
    GetLocaleCalendarSettings(s, QLocale(QString::fromLatin1(name)));
    return s;
}

} // namespace

// Qt numbers weekdays from Monday = 1 to Sunday = 7, while calendar weekdays run from Sunday = 1
// to Saturday = 7. For example, Qt::Friday (5) becomes 6 and Qt::Sunday (7) wraps to 1. Every
// value outside Qt's 1 to 7 range gives 1.
TEST(LocaleSettings, FirstDayMapsQtWeekdaysToCalendarWeekdays)
{
    const struct {
        int Qt, Calendar;
    } cases[] = {
        {Qt::Monday, 2}, {Qt::Tuesday, 3}, {Qt::Friday, 6}, {Qt::Saturday, 7}, {Qt::Sunday, 1},
        {0, 1}, {8, 1}, {-5, 1}, // out of range: Sunday, so a month grid still finds its first column
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarWeekdayOf(c.Qt), c.Calendar) << c.Qt;

    // The locale's first day of the week comes out in calendar numbering. For example, the
    // Saturday of ar_EG ends up as 7, not as Qt's 6.
    EXPECT_EQ(FromLocale("en_US").FirstDay, 1); // Sunday
    EXPECT_EQ(FromLocale("de_DE").FirstDay, 2); // Monday
    EXPECT_EQ(FromLocale("ar_EG").FirstDay, 7); // Saturday
}

// Month arrays are indexed 1 to 12 and day arrays by calendar weekday 1 to 7, so index 1 of a day
// array is Sunday and index 0 is never read.
TEST(LocaleSettings, NamesComeFromTheLocaleByCalendarWeekday)
{
    const TKvXFormatSettings us = FromLocale("en_US");
    EXPECT_EQ(us.LongMonthNames[1], QStringLiteral("January"));
    EXPECT_EQ(us.ShortMonthNames[12], QStringLiteral("Dec"));
    EXPECT_EQ(us.LongDayNames[1], QStringLiteral("Sunday"));
    EXPECT_EQ(us.LongDayNames[2], QStringLiteral("Monday"));
    EXPECT_EQ(us.ShortDayNames[7], QStringLiteral("Sat"));
    // In calendar numbering, index 4 is Wednesday, which is why the single letter is "W".
    EXPECT_EQ(us.UltraShortDayNames[1], QStringLiteral("S"));
    EXPECT_EQ(us.UltraShortDayNames[4], QStringLiteral("W"));

    const TKvXFormatSettings de = FromLocale("de_DE");
    EXPECT_EQ(de.LongMonthNames[3], QStringLiteral("März"));
    EXPECT_EQ(de.LongDayNames[1], QStringLiteral("Sonntag"));
    // Index 2 is Monday in calendar numbering, so the German short name "Mo" belongs there.
    EXPECT_EQ(de.ShortDayNames[2], QStringLiteral("Mo"));
    EXPECT_EQ(de.UltraShortDayNames[4], QStringLiteral("M"));

    // A calendar heading names the month on its own: the nominative, not the genitive form.
    EXPECT_EQ(FromLocale("ru_RU").LongMonthNames[1], QStringLiteral("Январь"));

    // Every single-letter name of en_US is non-empty; SingleLetterDayName falls back to the short
    // name when the narrow form is unusable.
    for (int d = 1; d <= 7; ++d)
        EXPECT_FALSE(us.UltraShortDayNames[d].isEmpty()) << d;
}

// Every month and weekday is checked, not only the sample row, so one lower-case name anywhere in
// a locale fails the test.
TEST(LocaleSettings, NamesFromTheLocaleStartWithACapital)
{
    // Russian and Czech give lower-case standalone names; a title and a column heading start
    // with a capital in every locale, and names already capitalised stay as they are.
    const struct {
        const char* Locale;
        int Month;
        const char *Long, *Short;
        int Day;
        const char *LongDay, *ShortDay;
    } cases[] = {
        {"ru_RU", 8, "Август", "Авг.", 2, "Понедельник", "Пн"},
        {"cs_CZ", 1, "Leden", "Led", 4, "Středa", "St"},
        {"de_DE", 3, "März", "Mär", 5, "Donnerstag", "Do"},
        {"en_US", 5, "May", "May", 1, "Sunday", "Sun"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure inside the loop with the locale being checked.
        SCOPED_TRACE(c.Locale);
        const TKvXFormatSettings s = FromLocale(c.Locale);
        EXPECT_EQ(s.LongMonthNames[c.Month], QString::fromUtf8(c.Long));
        EXPECT_EQ(s.ShortMonthNames[c.Month], QString::fromUtf8(c.Short));
        EXPECT_EQ(s.LongDayNames[c.Day], QString::fromUtf8(c.LongDay));
        EXPECT_EQ(s.ShortDayNames[c.Day], QString::fromUtf8(c.ShortDay));
        // at(0) needs at least one character, so these checks also rely on no locale name coming
        // back empty.
        for (int m = 1; m <= 12; ++m)
            EXPECT_TRUE(s.LongMonthNames[m].at(0).isUpper() && s.ShortMonthNames[m].at(0).isUpper()) << m;
        for (int d = 1; d <= 7; ++d)
            EXPECT_TRUE(s.LongDayNames[d].at(0).isUpper() && s.ShortDayNames[d].at(0).isUpper() &&
                        s.UltraShortDayNames[d].at(0).isUpper())
                << d;
    }
    // Names the user typed are no locale's: the stored form keeps them as they are.
    TKvXFormatSettingsObject typed;
    // The lower-case name is set directly on the stored object, without going through the locale.
    typed.FormatSettings.LongMonthNames[1] = QStringLiteral("janvier");
    TKvXFormatSettingsObject back;
    // The text round trip must not apply the capitalising rule, which holds only for names read
    // from a QLocale.
    ASSERT_TRUE(ReadObjectText(ObjectToText(typed, QStringLiteral("Names")), back));
    EXPECT_EQ(back.FormatSettings.LongMonthNames[1], QStringLiteral("janvier"));
}

// The narrow name is used only when it is a letter. Otherwise the first character of the short
// name is taken. For example, "2" with "Mon" gives "M", and an empty short name leaves nothing to
// take.
TEST(LocaleSettings, SingleLetterFallsBackToTheShortName)
{
    const struct {
        const char *Narrow, *Short, *Letter;
    } cases[] = {
        {"M", "Mon", "M"},
        {"2", "Mon", "M"}, // digits are no letters
        {"", "Mon", "M"},
        {"2", "", ""},     // an empty short name gives an empty letter
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleLetterDayName(QString::fromUtf8(c.Narrow), QString::fromUtf8(c.Short)),
                  QString::fromUtf8(c.Letter))
            << c.Narrow << "/" << c.Short;
}

// Currency, separators and time formats are filled from the same locale as the names, although the
// calendar never displays them.
TEST(LocaleSettings, CarriedBlockFollowsTheLocale)
{
    const TKvXFormatSettings us = FromLocale("en_US");
    EXPECT_EQ(us.CurrencyString, QStringLiteral("$"));
    EXPECT_EQ(us.CurrencyFormat, 0);  // $1
    EXPECT_EQ(us.NegCurrFormat, 0);   // ($1)
    EXPECT_EQ(us.CurrencyDecimals, 2);
    EXPECT_EQ(us.ThousandSeparator, QLatin1Char(','));
    EXPECT_EQ(us.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(us.ListSeparator, QLatin1Char(','));
    EXPECT_EQ(us.DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(us.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(us.ShortDateFormat, QStringLiteral("M/d/yy"));
    // The expected time formats use an AMPM token for the day half, so the stored form is not Qt's
    // own format string.
    EXPECT_EQ(us.ShortTimeFormat, QStringLiteral("h:mm AMPM"));
    EXPECT_EQ(us.LongTimeFormat, QStringLiteral("h:mm:ss AMPM"));
    EXPECT_EQ(us.TimeAMString, QStringLiteral("AM"));
    EXPECT_EQ(us.TwoDigitYearCenturyWindow, 50);

    const TKvXFormatSettings de = FromLocale("de_DE");
    EXPECT_EQ(de.CurrencyString, QStringLiteral("€"));
    EXPECT_EQ(de.CurrencyFormat, 3); // 1 $
    EXPECT_EQ(de.NegCurrFormat, 8);  // -1 $
    EXPECT_EQ(de.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(de.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(de.ListSeparator, QLatin1Char(';'));
    EXPECT_EQ(de.DateSeparator, QLatin1Char('.'));

    // The yen has no minor unit, so ja_JP gives zero currency decimals.
    EXPECT_EQ(FromLocale("ja_JP").CurrencyDecimals, 0);
}

TEST(LocaleSettings, SystemLocaleFillsNewPageCollections)
{
    TKvXFormatSettings system, given;
    // With no locale argument, the function reads the system locale. The next call checks that
    // this matches passing QLocale::system() explicitly.
    GetLocaleCalendarSettings(system);
    GetLocaleCalendarSettings(given, QLocale::system());
    EXPECT_EQ(system, given);
    EXPECT_GE(system.FirstDay, 1);
    EXPECT_LE(system.FirstDay, 7);

    // A newly constructed page collection starts with the system locale's settings.
    TKvXDesignCollection page;
    EXPECT_EQ(page.CalendarSettings(), system);
}

TEST(CalendarSettingsObject, PublishesEveryFieldInOrder)
{
    // The 17 scalar fields come first, in this exact order.
    QStringList expected{QStringLiteral("FirstDay"),        QStringLiteral("CurrencyFormat"),
                         QStringLiteral("NegCurrFormat"),   QStringLiteral("ThousandSeparator"),
                         QStringLiteral("DecimalSeparator"), QStringLiteral("CurrencyDecimals"),
                         QStringLiteral("DateSeparator"),   QStringLiteral("TimeSeparator"),
                         QStringLiteral("ListSeparator"),   QStringLiteral("CurrencyString"),
                         QStringLiteral("ShortDateFormat"), QStringLiteral("LongDateFormat"),
                         QStringLiteral("TimeAMString"),    QStringLiteral("TimePMString"),
                         QStringLiteral("ShortTimeFormat"), QStringLiteral("LongTimeFormat"),
                         QStringLiteral("TwoDigitYearCenturyWindow")};
    const struct {
        const char* Base;
        int Count;
    } arrays[] = {{"ShortMonthNames", 12}, {"LongMonthNames", 12}, {"ShortDayNames", 7}, {"LongDayNames", 7},
                  {"UltraShortDayNames", 7}};
    // Each name array follows as numbered, one-based properties: ShortMonthNames1 to 12 and so on.
    // That adds 12 + 12 + 7 + 7 + 7 = 45 entries, for 62 properties in all.
    for (const auto& a : arrays)
        for (int i = 1; i <= a.Count; ++i)
            expected << QString::fromLatin1(a.Base) + QString::number(i);

    QStringList names;
    for (const TKvPropInfo& p : TKvXFormatSettingsObject::StaticClassInfo().Properties()) {
        names << QString::fromLatin1(p.Name);
        // No property has a default and every one is stored, so the text form writes each field
        // even when it holds an empty or zero value.
        EXPECT_FALSE(p.HasDefault) << p.Name;
        EXPECT_TRUE(p.Stored) << p.Name;
    }
    EXPECT_EQ(names, expected);

    const TKvClassInfo& info = TKvXFormatSettingsObject::StaticClassInfo();
    // The property kind sets the range a read accepts. pkByte holds 0 to 255 and pkWord holds 0 to
    // 65535, which the wrong-shape test relies on.
    EXPECT_EQ(info.Find(QStringLiteral("FirstDay"))->Kind, pkInteger);
    EXPECT_EQ(info.Find(QStringLiteral("CurrencyFormat"))->Kind, pkByte);
    EXPECT_EQ(info.Find(QStringLiteral("TwoDigitYearCenturyWindow"))->Kind, pkWord);
    EXPECT_EQ(info.Find(QStringLiteral("LongDayNames7"))->Kind, pkString);
}

// Each change pushes a field to an edge of its type. These are a null character, a quote
// character, both ends of the byte and word ranges, an empty string, an embedded line break, and
// characters beyond a single-byte code page.
TEST(CalendarSettingsObject, TextRoundTripKeepsEveryField)
{
    TKvXFormatSettingsObject object;
    TKvXFormatSettings& s = object.FormatSettings;
    GetLocaleCalendarSettings(s, QLocale(QStringLiteral("ru_RU")));
    s.FirstDay = 5;
    s.ThousandSeparator = QChar(0);    // a null character, as OK of the options dialog leaves it
    s.ListSeparator = QLatin1Char('\''); // an apostrophe must survive quoting
    s.CurrencyDecimals = 255;
    s.TwoDigitYearCenturyWindow = 65535;
    s.LongMonthNames[5] = QStringLiteral("It's May");
    s.ShortDayNames[3] = QString();
    s.UltraShortDayNames[3] = QStringLiteral("Di\r\nx");
    s.LongDayNames[7] = QString::fromUtf8("\xe2\x82\xac \xf0\x9f\x93\x85"); // beyond the code page

    const QByteArray text = ObjectToText(object, QStringLiteral("Names"));
    // The written lines use a two-space indent and CR LF endings. A null character is written as
    // #0, and an empty string as two quotes.
    EXPECT_NE(text.indexOf("  ThousandSeparator = #0\r\n"), -1) << text.constData();
    EXPECT_NE(text.indexOf("  FirstDay = 5\r\n"), -1);
    EXPECT_NE(text.indexOf("  ShortDayNames3 = ''\r\n"), -1);

    TKvXFormatSettingsObject back;
    ASSERT_TRUE(ReadObjectText(text, back));
    // Comparing whole records catches any field that changed in the round trip, including the 45
    // names.
    EXPECT_EQ(back.FormatSettings, s);
}

TEST(CalendarSettingsObject, ValuesOfTheWrongShapeAreSkipped)
{
    TKvXFormatSettingsObject object;
    const TKvXFormatSettings before = object.FormatSettings;
    // Each bad value is skipped on its own, and so is the unknown property. The read still
    // succeeds, and the later LongMonthNames2 line is applied.
    const QByteArray text = "object X: TKvXFormatSettingsObject\r\n"
                            "  FirstDay = 3\r\n"
                            "  ThousandSeparator = 'ab'\r\n" // two characters are no character
                            "  DecimalSeparator = ''\r\n"
                            "  CurrencyDecimals = 256\r\n" // past a byte
                            "  TwoDigitYearCenturyWindow = -1\r\n"
                            "  Unknown = 7\r\n"
                            "  LongMonthNames2 = 'Feber'\r\n"
                            "end\r\n";
    ASSERT_TRUE(ReadObjectText(text, object));
    // Only the two well-formed values differ from the record's starting state. The field that had
    // a two-character value, the empty one and the out-of-range ones keep what they held.
    TKvXFormatSettings expected = before;
    expected.FirstDay = 3;
    expected.LongMonthNames[2] = QStringLiteral("Feber");
    EXPECT_EQ(object.FormatSettings, expected);
}
