// Calendar names: filling TKvXFormatSettings from the user's locale.
#include "KvXCalendarSettings.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// Whitespace of any kind (Qt uses no-break and narrow no-break spaces) reads as one blank;
// direction marks and other format characters are dropped.
bool IsFormatChar(QChar c)
{
    return c.category() == QChar::Other_Format;
}

// The shape of a formatted currency amount: the symbol as "$", the number as "1", blanks and
// minus signs normalised, so that it can be matched against the platform's pattern tables.
QString CurrencyShape(const QLocale& locale, double value)
{
    QString text = locale.toCurrencyString(value);
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!symbol.isEmpty())
        text.replace(symbol, QStringLiteral("$"));
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    QString shape;
    bool inNumber = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsFormatChar(c))
            continue;
        const bool separator = (!decimal.isEmpty() && text.mid(i, decimal.size()) == decimal) ||
                               (!group.isEmpty() && text.mid(i, group.size()) == group && !group.at(0).isSpace());
        if (c.isDigit() || (inNumber && separator)) {
            if (!inNumber)
                shape += QLatin1Char('1');
            inNumber = true;
            continue;
        }
        inNumber = false;
        if (c.isSpace())
            shape += QLatin1Char(' ');
        else if (c == QLatin1Char('-') || c == QChar(0x2212) || (!minus.isEmpty() && text.mid(i, minus.size()) == minus))
            shape += QLatin1Char('-');
        else
            shape += c;
    }
    return shape.simplified();
}

// The platform's currency format codes, by the shape of $1 and -$1.
std::uint8_t CurrencyFormatOf(const QString& shape)
{
    static const std::array<const char*, 4> patterns{"$1", "1$", "$ 1", "1 $"};
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (shape == QLatin1String(patterns[i]))
            return std::uint8_t(i);
    return 0;
}

std::uint8_t NegCurrFormatOf(const QString& shape)
{
    static const std::array<const char*, 16> patterns{"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                                      "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (shape == QLatin1String(patterns[i]))
            return std::uint8_t(i);
    return 1;
}

// Digits after the decimal point in the locale's own formatting of one currency unit.
std::uint8_t CurrencyDecimalsOf(const QLocale& locale)
{
    const QString text = locale.toCurrencyString(1.0);
    const QString decimal = locale.decimalPoint();
    const qsizetype at = decimal.isEmpty() ? -1 : text.lastIndexOf(decimal);
    if (at < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = at + decimal.size(); i < text.size() && text[i].isDigit(); ++i)
        ++digits;
    return std::uint8_t(digits);
}

QChar FirstChar(const QString& text)
{
    return text.isEmpty() ? QChar(0) : text.at(0);
}

// The first separator of a date or time format: a character outside quotes that is neither a
// field letter nor a blank.
QChar SeparatorOf(const QString& format, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || c.isLetter() || c.isSpace() || IsFormatChar(c))
            continue;
        return c;
    }
    return fallback;
}

// A Qt date or time format in the platform's notation: "AP"/"ap" become "AMPM"/"ampm" and the
// time zone field, which the platform lacks, is dropped with the blank before it.
QString PlatformFormat(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            const bool upper = c == QLatin1Char('A');
            if (i + 1 < format.size() && format[i + 1].toLower() == QLatin1Char('p'))
                ++i;
            out += upper ? QStringLiteral("AMPM") : QStringLiteral("ampm");
            continue;
        }
        if (c == QLatin1Char('t')) {
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t'))
                ++i;
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out += c;
    }
    out.remove(QStringLiteral("()"));
    return out.trimmed();
}

// Qt numbers weekdays 1 = Monday .. 7 = Sunday.
int QtDayOf(int calendarWeekday)
{
    return calendarWeekday == 1 ? 7 : calendarWeekday - 1;
}

// A name as a calendar heading shows it: several locales give lower-case standalone names
// ("август", "leden"), which a title or a column heading starts with a capital. The locale's own
// case mapping is used, so that Turkish "i" becomes the dotted capital.
QString Capitalised(const QString& name, const QLocale& locale)
{
    if (name.isEmpty())
        return name;
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return locale.toUpper(name.left(first)) + name.mid(first);
}

} // namespace

int CalendarWeekdayOf(int qtDayOfWeek)
{
    // Monday (1) is calendar weekday 2; Sunday (7) wraps round to 1.
    const int day = qtDayOfWeek + 1;
    return day > 7 || day < 1 ? 1 : day;
}

QString SingleLetterDayName(const QString& narrow, const QString& shortName)
{
    // Some locales (and Qt versions) give digits as narrow names; a letter is what a
    // single-letter heading wants.
    const bool letters = std::any_of(narrow.begin(), narrow.end(), [](QChar c) { return c.isLetter(); });
    return letters ? narrow : shortName.left(1);
}

namespace {

// Unset until the program chooses; the user's locale is read at each use then, as before.
std::optional<QLocale>& ChosenCalendarLocale()
{
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

QLocale CalendarLocale()
{
    return ChosenCalendarLocale().value_or(QLocale::system());
}

void SetCalendarLocale(const QLocale& locale)
{
    ChosenCalendarLocale() = locale;
}

bool SameCalendarNames(const TKvXFormatSettings& a, const TKvXFormatSettings& b)
{
    return a.FirstDay == b.FirstDay && a.LongMonthNames == b.LongMonthNames && a.ShortMonthNames == b.ShortMonthNames
           && a.LongDayNames == b.LongDayNames && a.ShortDayNames == b.ShortDayNames
           && a.UltraShortDayNames == b.UltraShortDayNames;
}

void GetLocaleCalendarSettings(TKvXFormatSettings& settings)
{
    GetLocaleCalendarSettings(settings, CalendarLocale());
}

void GetLocaleCalendarSettings(TKvXFormatSettings& settings, const QLocale& locale)
{
    TKvXFormatSettings s;
    s.FirstDay = CalendarWeekdayOf(int(locale.firstDayOfWeek()));

    // Standalone forms: a calendar heading names the month on its own ("январь", not "января"),
    // and starts it with a capital. Names the user types later are kept as typed.
    for (int m = 1; m <= 12; ++m) {
        s.LongMonthNames[m] = Capitalised(locale.standaloneMonthName(m, QLocale::LongFormat), locale);
        s.ShortMonthNames[m] = Capitalised(locale.standaloneMonthName(m, QLocale::ShortFormat), locale);
    }
    for (int d = 1; d <= 7; ++d) {
        const int qtDay = QtDayOf(d);
        s.LongDayNames[d] = Capitalised(locale.standaloneDayName(qtDay, QLocale::LongFormat), locale);
        s.ShortDayNames[d] = Capitalised(locale.standaloneDayName(qtDay, QLocale::ShortFormat), locale);
        s.UltraShortDayNames[d] = Capitalised(
            SingleLetterDayName(locale.standaloneDayName(qtDay, QLocale::NarrowFormat), s.ShortDayNames[d]), locale);
    }

    s.CurrencyFormat = CurrencyFormatOf(CurrencyShape(locale, 1.0));
    s.NegCurrFormat = NegCurrFormatOf(CurrencyShape(locale, -1.0));
    s.ThousandSeparator = FirstChar(locale.groupSeparator());
    s.DecimalSeparator = FirstChar(locale.decimalPoint());
    s.CurrencyDecimals = CurrencyDecimalsOf(locale);
    s.DateSeparator = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    s.TimeSeparator = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    // Qt has no list separator; the platform's rule is a semicolon where the comma is the
    // decimal point.
    s.ListSeparator = s.DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    s.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
    s.ShortDateFormat = PlatformFormat(locale.dateFormat(QLocale::ShortFormat));
    s.LongDateFormat = PlatformFormat(locale.dateFormat(QLocale::LongFormat));
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    s.ShortTimeFormat = PlatformFormat(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = PlatformFormat(locale.timeFormat(QLocale::LongFormat));
    s.TwoDigitYearCenturyWindow = 50; // the platform's fixed default; no locale carries one
    settings = s;
}
