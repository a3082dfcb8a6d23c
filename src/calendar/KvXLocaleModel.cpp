/*
 * Backs the calendar options dialog. It copies the locale's month and day names and first weekday
 * out of TKvXFormatSettings into edit rows and an index, lets the dialog read and write cells by
 * row and column, and on Accept builds a new settings record from those edits. Options decide
 * which tabs and columns show. Captions come from Translate when it is set, else from an English
 * table.
 */
#include "KvXLocaleModel.h"

#include "KvXCalendar.h"

#include <cstring>

namespace {

// English texts of the keys the dialog uses, for a model without a word list.
struct TEnglishText {
    const char* Key;
    const char* Text;
};

// Text searches this table with a linear strcmp, case-sensitively, so "capLongMonthNames" is found
// only with the lower-case c that MonthColumns uses. A key missing here gives an empty string.
constexpr TEnglishText EnglishTexts[] = {
    {"CapCalendarOptions", "Calendar Options"},
    {"CapMonthNames", "Month Names"},
    {"capLongMonthNames", "Long Month Names"},
    {"CapShortMonthNames", "Short Month Names"},
    {"CapDayNames", "Day Names"},
    {"CapLongDayNames", "Long Day Names"},
    {"CapShortDayNames", "Short Day Names"},
    {"CapSingleLetter", "Single Letter"},
    {"CapFirstDayOfTheWeek", "First Day of the Week"},
    {"CapRestoreDefaults", "Restore Defaults"},
    {"CapOK", "OK"},
    {"CapCancel", "Cancel"},
    {"CapJanuary", "January"},
    {"CapFebruary", "February"},
    {"CapMarch", "March"},
    {"CapApril", "April"},
    {"CapMay", "May"},
    {"CapJune", "June"},
    {"CapJuly", "July"},
    {"CapAugust", "August"},
    {"CapSeptember", "September"},
    {"CapOctober", "October"},
    {"CapNovember", "November"},
    {"CapDecember", "December"},
    {"CapMonday", "Monday"},
    {"CapTuesday", "Tuesday"},
    {"CapWednesday", "Wednesday"},
    {"CapThursday", "Thursday"},
    {"CapFriday", "Friday"},
    {"CapSaturday", "Saturday"},
    {"CapSunday", "Sunday"},
};

// MonthKeys is indexed by month - 1. DayKeys is indexed by day row, so it starts on Monday, as the
// rows do.
constexpr const char* MonthKeys[12] = {"CapJanuary", "CapFebruary", "CapMarch",     "CapApril",
                                       "CapMay",     "CapJune",     "CapJuly",      "CapAugust",
                                       "CapSeptember", "CapOctober", "CapNovember", "CapDecember"};
constexpr const char* DayKeys[7] = {"CapMonday", "CapTuesday",  "CapWednesday", "CapThursday",
                                    "CapFriday", "CapSaturday", "CapSunday"};

// The field of a cell, const or not as the rows are; nullptr for a row or column the table lacks.
template <typename Rows>
auto MonthField(Rows& rows, int row, TKvXLocaleColumn column) -> decltype(&rows[0].Long)
{
    // Rows is Months, or Months as const, so the result is QString* or const QString* and getter
    // and setter share one bounds check.
    if (row < 0 || row >= 12)
        return nullptr;
    switch (column) {
    case lcLongMonth: return &rows[std::size_t(row)].Long;
    case lcShortMonth: return &rows[std::size_t(row)].Short;
    default: return nullptr;
    }
}

template <typename Rows>
auto DayField(Rows& rows, int row, TKvXLocaleColumn column) -> decltype(&rows[0].Long)
{
    if (row < 0 || row >= 7)
        return nullptr;
    switch (column) {
    case lcLongDay: return &rows[std::size_t(row)].Long;
    case lcShortDay: return &rows[std::size_t(row)].Short;
    case lcLetterDay: return &rows[std::size_t(row)].Letter;
    default: return nullptr;
    }
}

} // namespace

TKvXLocaleModel::TKvXLocaleModel()
{
    GetLocaleCalendarSettings(FormatSettings);
    Load();
}

int TKvXLocaleModel::DayRowWeekday(int row)
{
    // Rows 0..5 are Monday..Saturday, weekdays 2..7 in the settings' numbering. Row 6 is Sunday,
    // weekday 1.
    return row == 6 ? 1 : row + 2;
}

int TKvXLocaleModel::FirstDayToIndex(int firstDay)
{
    // FirstDay 1 gives row 6 and 2..7 give rows 0..5. Any other value, such as 0 or 8, gives -1:
    // no row chosen.
    if (firstDay == 1)
        return 6;
    const int index = firstDay - 2;
    return index >= 0 && index < 6 ? index : -1;
}

int TKvXLocaleModel::IndexToFirstDay(int index)
{
    // An index of -1 or out of range gives 1, the Sunday value.
    if (index == 6 || index < 0 || index > 6)
        return 1;
    return index + 2;
}

void TKvXLocaleModel::Load()
{
    const TKvXFormatSettings& s = FormatSettings;
    for (int m = 1; m <= 12; ++m) {
        Months[std::size_t(m - 1)].Long = s.LongMonthNames[m];
        Months[std::size_t(m - 1)].Short = s.ShortMonthNames[m];
    }
    for (int row = 0; row < 7; ++row) {
        const int d = DayRowWeekday(row);
        Days[std::size_t(row)].Long = s.LongDayNames[d];
        Days[std::size_t(row)].Short = s.ShortDayNames[d];
        Days[std::size_t(row)].Letter = s.UltraShortDayNames[d];
    }
    FirstDayIndex = FirstDayToIndex(s.FirstDay);
}

void TKvXLocaleModel::RestoreDefaults()
{
    // Only the edits change; FormatSettings keeps the set the dialog was opened with until OK.
    const TKvXFormatSettings shown = FormatSettings;
    // Load takes its names from FormatSettings, so the locale is read into it. The shown set is
    // saved first and put back afterwards.
    GetLocaleCalendarSettings(FormatSettings);
    Load();
    FormatSettings = shown;
}

TKvXFormatSettings TKvXLocaleModel::Accept()
{
    // Built in a fresh record: the carried-only fields come back as zero numbers, null
    // characters and empty strings, as the dialog never showed them.
    TKvXFormatSettings s;
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.ThousandSeparator = QChar(0);
    s.DecimalSeparator = QChar(0);
    s.CurrencyDecimals = 0;
    s.DateSeparator = QChar(0);
    s.TimeSeparator = QChar(0);
    s.ListSeparator = QChar(0);
    s.CurrencyString.clear();
    s.ShortDateFormat.clear();
    s.LongDateFormat.clear();
    s.TimeAMString.clear();
    s.TimePMString.clear();
    s.ShortTimeFormat.clear();
    s.LongTimeFormat.clear();
    s.TwoDigitYearCenturyWindow = 0;
    // Only the names and FirstDay come from the edits. FormatSettings then holds the accepted set,
    // which a later RestoreDefaults keeps.
    for (int m = 1; m <= 12; ++m) {
        s.LongMonthNames[m] = Months[std::size_t(m - 1)].Long;
        s.ShortMonthNames[m] = Months[std::size_t(m - 1)].Short;
    }
    for (int row = 0; row < 7; ++row) {
        const int d = DayRowWeekday(row);
        s.LongDayNames[d] = Days[std::size_t(row)].Long;
        s.ShortDayNames[d] = Days[std::size_t(row)].Short;
        s.UltraShortDayNames[d] = Days[std::size_t(row)].Letter;
    }
    s.FirstDay = IndexToFirstDay(FirstDayIndex);
    FormatSettings = s;
    return s;
}

QString TKvXLocaleModel::Text(const char* key) const
{
    const QString k = QLatin1String(key);
    // A set Translate answers every key, even keys missing from EnglishTexts.
    if (Translate)
        return Translate(k);
    for (const TEnglishText& t : EnglishTexts)
        if (std::strcmp(t.Key, key) == 0)
            return QLatin1String(t.Text);
    return QString();
}

QString TKvXLocaleModel::Caption() const { return Text("CapCalendarOptions"); }
QString TKvXLocaleModel::MonthTabCaption() const { return Text("CapMonthNames"); }
QString TKvXLocaleModel::DayTabCaption() const { return Text("CapDayNames"); }
QString TKvXLocaleModel::FirstDayCaption() const { return Text("CapFirstDayOfTheWeek"); }
QString TKvXLocaleModel::RestoreDefaultsCaption() const { return Text("CapRestoreDefaults"); }
QString TKvXLocaleModel::OKCaption() const { return Text("CapOK"); }
QString TKvXLocaleModel::CancelCaption() const { return Text("CapCancel"); }

QString TKvXLocaleModel::MonthRowLabel(int month) const
{
    if (month < 1 || month > 12)
        return QString();
    // Month 3 gives "3. March" with the English texts.
    return QString::number(month) + QStringLiteral(". ") + Text(MonthKeys[month - 1]);
}

QString TKvXLocaleModel::DayRowLabel(int row) const
{
    return row >= 0 && row < 7 ? Text(DayKeys[row]) : QString();
}

QStringList TKvXLocaleModel::FirstDayList() const
{
    QStringList list;
    // The list follows the day rows, so its index matches FirstDayIndex and item 6 is Sunday.
    for (int row = 0; row < 7; ++row)
        list << DayRowLabel(row);
    return list;
}

bool TKvXLocaleModel::MonthTabVisible() const
{
    return Options.Contains(optLongMonth) || Options.Contains(optShortMonth);
}

bool TKvXLocaleModel::DayTabVisible() const
{
    // optWeekDay alone shows the day tab for the first-day choice, even with no name column.
    return Options.Contains(optLongDay) || Options.Contains(optShortDay) || Options.Contains(optLetterDay) ||
           Options.Contains(optWeekDay);
}

bool TKvXLocaleModel::FirstDayVisible() const
{
    return Options.Contains(optWeekDay);
}

std::vector<TKvXLocaleColumnInfo> TKvXLocaleModel::MonthColumns() const
{
    // Hidden columns leave no gap: the ones to their right close up.
    std::vector<TKvXLocaleColumnInfo> columns;
    // The first shown column comes first: with optLongMonth off, the short names are column 0. A
    // non-empty LongMonthNames replaces the caption text.
    if (Options.Contains(optLongMonth))
        columns.push_back({lcLongMonth, LongMonthNames.isEmpty() ? Text("capLongMonthNames") : LongMonthNames});
    if (Options.Contains(optShortMonth))
        columns.push_back({lcShortMonth, ShortMonthNames.isEmpty() ? Text("CapShortMonthNames") : ShortMonthNames});
    return columns;
}

std::vector<TKvXLocaleColumnInfo> TKvXLocaleModel::DayColumns() const
{
    std::vector<TKvXLocaleColumnInfo> columns;
    if (Options.Contains(optLongDay))
        columns.push_back({lcLongDay, LongDayNames.isEmpty() ? Text("CapLongDayNames") : LongDayNames});
    if (Options.Contains(optShortDay))
        columns.push_back({lcShortDay, ShortDayNames.isEmpty() ? Text("CapShortDayNames") : ShortDayNames});
    if (Options.Contains(optLetterDay))
        columns.push_back({lcLetterDay, Text("CapSingleLetter")});
    return columns;
}

QString TKvXLocaleModel::MonthCell(int row, TKvXLocaleColumn column) const
{
    // A row out of range or a column of the day table gives an empty string. SetMonthCell drops
    // such writes.
    const QString* field = MonthField(Months, row, column);
    return field ? *field : QString();
}

void TKvXLocaleModel::SetMonthCell(int row, TKvXLocaleColumn column, const QString& text)
{
    if (QString* field = MonthField(Months, row, column))
        *field = text;
}

QString TKvXLocaleModel::DayCell(int row, TKvXLocaleColumn column) const
{
    const QString* field = DayField(Days, row, column);
    return field ? *field : QString();
}

void TKvXLocaleModel::SetDayCell(int row, TKvXLocaleColumn column, const QString& text)
{
    if (QString* field = DayField(Days, row, column))
        *field = text;
}
