#pragma once
// TKvXFormatSettings: the names every calendar on a page is drawn with (long and short month
// names, long, short and single-letter day names) and the first day of the week, together with the
// locale format block that travels with them, and how the user's locale fills them. A plain
// record copied by value. Day names are indexed by calendar weekday, 1 = Sunday .. 7 = Saturday;
// month names by month, 1 = January.
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

// A fixed array indexed 1..N, as months, weekdays and days of a month are counted.
template <typename T, int N>
struct TKvArray1 {
    std::array<T, N> Items{};

    static constexpr int Low() { return 1; }
    static constexpr int High() { return N; }
    T& operator[](int i) { return Items.at(std::size_t(i - 1)); }
    const T& operator[](int i) const { return Items.at(std::size_t(i - 1)); }
    void Fill(const T& value) { Items.fill(value); }
    friend bool operator==(const TKvArray1&, const TKvArray1&) = default;
};

using TKvMonthNames = TKvArray1<QString, 12>;
using TKvDayNames = TKvArray1<QString, 7>;

struct TKvXFormatSettings {
    // Calendar weekday of the first column, 1 = Sunday .. 7 = Saturday.
    int FirstDay = 1;
    // The locale format block: carried and stored, never read by the calendar.
    std::uint8_t CurrencyFormat = 0;
    std::uint8_t NegCurrFormat = 1;
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DecimalSeparator = QLatin1Char('.');
    std::uint8_t CurrencyDecimals = 2;
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar ListSeparator = QLatin1Char(',');
    QString CurrencyString = QStringLiteral("$");
    QString ShortDateFormat = QStringLiteral("M/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString ShortTimeFormat = QStringLiteral("h:mm AMPM");
    QString LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
    TKvMonthNames ShortMonthNames{{
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec"),
    }};
    TKvMonthNames LongMonthNames{{
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"), QStringLiteral("April"),
        QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December"),
    }};
    TKvDayNames ShortDayNames{{
        QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
    }};
    TKvDayNames LongDayNames{{
        QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
        QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
    }};
    std::uint16_t TwoDigitYearCenturyWindow = 50;
    TKvDayNames UltraShortDayNames{{
        QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
        QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S"),
    }};

    friend bool operator==(const TKvXFormatSettings&, const TKvXFormatSettings&) = default;
};

class QLocale;

// The calendar weekday (1 = Sunday .. 7 = Saturday) of a Qt weekday (1 = Monday .. 7 = Sunday).
// Anything out of range gives Sunday, so a month grid always finds a first column.
int CalendarWeekdayOf(int qtDayOfWeek);

// A single-letter day name: the locale's narrow name when it holds a letter (some locales give
// digits), else the first character of the short name (empty when that is empty).
QString SingleLetterDayName(const QString& narrow, const QString& shortName);

// Fills Settings from the calendar locale (CalendarLocale()): month names long and short, day
// names long, short and single letter, the first day of the week, and the carried-only format
// block from what the locale offers.
void GetLocaleCalendarSettings(TKvXFormatSettings& settings);
// The same from a given locale.
void GetLocaleCalendarSettings(TKvXFormatSettings& settings, const QLocale& locale);

// The locale whose names a calendar gets by default: the user's locale (QLocale::system()) until
// the program chooses the locale of its interface language (SetCalendarLocale), so that a German
// interface draws German months.
QLocale CalendarLocale();
void SetCalendarLocale(const QLocale& locale);

// Whether two sets draw the same calendars: the same first day and the same names. The carried
// format block does not count.
bool SameCalendarNames(const TKvXFormatSettings& a, const TKvXFormatSettings& b);
