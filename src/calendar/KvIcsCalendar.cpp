/*
 * Turns calendar text into holiday dates and writes holidays back as calendar text.
 * ReadIcsCalendar decodes the bytes, unfolds continued lines, splits each into name, parameters
 * and value, and tracks open components on a stack so that only events placed directly in the
 * calendar keep a start date, summary, repeat rule and excluded dates, while problems are
 * collected up to a cap. IcsHolidays then expands each event's rule through ParseRule and a period
 * walk (PeriodStartOf, PeriodsBefore, AddPeriods, PeriodDates) over a bounded year range, with one
 * work budget shared by all events of the calendar. WriteIcsCalendar emits one all-day event per
 * holiday, escaping and folding every line.
 */
#include "KvIcsCalendar.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <set>

namespace {

// Caps both the year span IcsHolidays returns and how far before the end year ExpandIcsRule keeps
// dates.
constexpr int MaxExpandedYears = 200;
// Shortened keeps the first 79 characters and adds one marker character, so a shortened text is
// exactly this long.
constexpr int ProblemTextLength = 80;
// An upper bound on periods walked by one rule, applied even when no budget is passed.
constexpr int MaxPeriods = 1000000;
// Calendars nest a few levels (calendar, event, alarm; time zone, daylight). Components deeper
// than this can hold no holiday: they are counted, not kept, so that closing lines are matched
// against a short list.
constexpr int MaxNesting = 32;
// The work of expanding every rule of one calendar: periods walked and dates taken. Daily
// events over the 200 years expanded at most cost about 150,000; what a file asks beyond the
// budget is not expanded.
constexpr qint64 MaxExpansionWork = 2'000'000;

// For example, a 100-character line comes back as its first 79 characters plus the marker; a text
// of 80 or fewer comes back unchanged.
QString Shortened(const QString& text)
{
    return text.size() > ProblemTextLength ? text.left(ProblemTextLength - 1) + QChar(0x2026) : text;
}

// ---- Content lines ----

struct TContentLine {
    // Number of the first physical line of the unfolded line, used when reporting problems.
    int Line = 0;
    QString Name;   // upper case
    QString Params; // the parameters as written, upper case ("VALUE=DATE;TZID=...")
    QString Value;
    // The whole unfolded line, used as problem text when the line cannot be split or is out of
    // place.
    QString Raw;
};

// The decoder is stateless and the whole input is decoded at once, so a single invalid sequence
// anywhere makes the entire file fall back to Latin-1; the byte-order mark is removed only on the
// UTF-8 path.
QString DecodeText(const QByteArray& bytes)
{
    // Calendars are UTF-8; an old file in a single-byte code page still gives its letters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Physical lines joined where a line continues with a blank or a tab, each with the number of
// its first physical line. One logical line is held at a time, so a file of many short lines
// costs no more than its text.
class TUnfoldedLines {
public:
    // FText is held by reference, so the text must outlive this object; the constructor reads
    // ahead one physical line, which Next hands out and replaces.
    explicit TUnfoldedLines(const QString& text) : FText(text) { FHave = ReadPhysical(FNextNumber, FNext); }

    // Hands out the line read ahead, then keeps appending following physical lines that start with
    // a blank or tab, dropping that one leading character: "SUMMARY:New" followed by " Year" gives
    // "SUMMARY:NewYear". The first line that does not continue becomes the next read-ahead.
    bool Next(int& number, QString& line)
    {
        if (!FHave)
            return false;
        number = FNextNumber;
        line = FNext;
        for (;;) {
            QString physical;
            int n = 0;
            FHave = ReadPhysical(n, physical);
            if (!FHave)
                break;
            // An empty physical line cannot continue anything, so it becomes a logical line of its
            // own, which the reader then skips as blank.
            if (!physical.isEmpty() && (physical[0] == QLatin1Char(' ') || physical[0] == QLatin1Char('\t'))) {
                line += QStringView(physical).mid(1);
                continue;
            }
            FNextNumber = n;
            FNext = physical;
            break;
        }
        return true;
    }

private:
    // Line numbers start at 1. Reading stops only once FPos passes the end, so text ending in a
    // newline yields one more empty line, and empty text yields a single empty line.
    bool ReadPhysical(int& number, QString& line)
    {
        if (FPos > FText.size())
            return false;
        qsizetype end = FText.indexOf(QLatin1Char('\n'), FPos);
        if (end < 0)
            end = FText.size();
        line = FText.mid(FPos, end - FPos);
        // A carriage return before the newline is dropped, so CRLF and LF files read alike.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        number = ++FNumber;
        FPos = end + 1;
        return true;
    }

    const QString& FText;
    qsizetype FPos = 0;
    int FNumber = 0;
    bool FHave = false;
    int FNextNumber = 0;
    QString FNext;
};

// Splits "NAME;PARAM=x;PARAM="a:b":VALUE"; false when there is no value separator.
bool SplitContentLine(const QString& raw, TContentLine& out)
{
    // Quotes toggle a flag so that ';' and ':' inside quoted parameter values are ignored. The
    // first unquoted ';' ends the name and the first unquoted ':' ends the parameters; later
    // colons stay in the value. "DTSTART;VALUE=DATE:20250101" gives name DTSTART, parameters
    // VALUE=DATE, value 20250101.
    bool quoted = false;
    qsizetype nameEnd = -1;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(';') && nameEnd < 0)
            nameEnd = i;
        else if (!quoted && c == QLatin1Char(':')) {
            if (nameEnd < 0)
                nameEnd = i;
            out.Name = raw.left(nameEnd).trimmed().toUpper();
            // With no ';' before the ':' the name ends at the ':' itself, leaving the parameters
            // empty.
            out.Params = nameEnd < i ? raw.mid(nameEnd + 1, i - nameEnd - 1).toUpper() : QString();
            out.Value = raw.mid(i + 1);
            return !out.Name.isEmpty();
        }
    }
    return false;
}

// A backslash takes the next character literally, except that \n or \N becomes a blank; a trailing
// lone backslash is kept. Whitespace is then collapsed, so "A\,B\nC" gives "A,B C".
QString UnescapeText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            if (n == QLatin1Char('n') || n == QLatin1Char('N'))
                out += QLatin1Char(' ');
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out.simplified();
}

// The date of a DATE or DATE-TIME value ("20250101", "20250101T100000", "...Z"): the date as
// written, whatever zone the time is in.
std::optional<QDate> ParseIcsDate(const QString& value)
{
    // Only the first eight characters, read as YYYYMMDD, are used; after a 'T' the time and any
    // zone are not checked. Impossible dates such as "20250229" give none.
    const QString v = value.trimmed();
    if (v.size() < 8)
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (!v[i].isDigit())
            return std::nullopt;
    if (v.size() > 8 && v[8] != QLatin1Char('T') && v[8] != QLatin1Char('t'))
        return std::nullopt;
    const QDate date(v.left(4).toInt(), v.mid(4, 2).toInt(), v.mid(6, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

TKvIcsCalendar ReadIcsCalendar(const QByteArray& bytes)
{
    // Problems are reported but never stop reading, except when the file is not a calendar at all.
    TKvIcsCalendar calendar;
    const QString text = DecodeText(bytes);
    TUnfoldedLines lines(text);
    // A damaged file may hold a problem on every line; the first ones tell what is wrong.
    auto report = [&calendar](int line, TKvIcsProblemKind kind, const QString& what) {
        // Reports beyond MaxIcsProblems are dropped silently; the calendar is still read to its
        // end.
        if (calendar.Problems.size() < MaxIcsProblems)
            calendar.Problems.append({line, kind, what});
    };

    // Names are upper case; VCALENDAR sits at index 0, so an event directly in the calendar is at
    // index 1 and the stack then has size 2.
    QStringList stack; // open components, innermost last
    qint64 tooDeep = 0; // components opened below MaxNesting and not closed yet
    // Holds only an event opened directly in the calendar; deeper VEVENTs never create one.
    std::optional<TKvIcsEvent> event;
    bool eventHasStart = false;
    bool started = false;
    int firstLine = 0, lastLine = 0;
    int number = 0;
    QString raw;
    while (lines.Next(number, raw)) {
        if (firstLine == 0)
            firstLine = number;
        lastLine = number;
        if (raw.trimmed().isEmpty())
            continue;
        TContentLine line;
        line.Line = number;
        line.Raw = raw;
        // Before the calendar starts an unsplittable line ends reading; afterwards it is reported
        // and skipped.
        if (!SplitContentLine(raw, line)) {
            if (!started) {
                report(number, ipNotCalendar, Shortened(raw));
                return calendar;
            }
            report(number, ipMalformedLine, Shortened(raw));
            continue;
        }
        // Upper-cased only for the BEGIN/END comparisons; property handling below reads line.Value
        // as written.
        const QString value = line.Value.trimmed().toUpper();
        if (!started) {
            // The first content line decides: anything but the start of a calendar is not one.
            if (line.Name != QLatin1String("BEGIN") || value != QLatin1String("VCALENDAR")) {
                report(number, ipNotCalendar, Shortened(raw));
                return calendar;
            }
            started = true;
            calendar.IsCalendar = true;
            stack.append(value);
            continue;
        }
        if (stack.isEmpty())
            continue; // after the calendar's end: a second calendar or trailing text is passed over
        if (line.Name == QLatin1String("BEGIN")) {
            // Once the stack is MaxNesting deep, every further BEGIN is only counted; the report
            // is made when tooDeep rises from 0, once per such run.
            if (tooDeep > 0 || stack.size() >= MaxNesting) {
                if (tooDeep++ == 0)
                    report(number, ipMalformedLine, Shortened(raw));
                continue;
            }
            stack.append(value);
            if (value == QLatin1String("VEVENT") && stack.size() == 2) {
                event = TKvIcsEvent{};
                event->Line = number;
                eventHasStart = false;
            }
            continue;
        }
        if (line.Name == QLatin1String("END")) {
            if (tooDeep > 0) {
                --tooDeep;
                continue;
            }
            // An END that closes an outer component ends the ones left open inside it.
            const qsizetype at = stack.lastIndexOf(value);
            if (at < 0) {
                report(number, ipMalformedLine, Shortened(raw));
                continue;
            }
            for (qsizetype i = stack.size() - 1; i > at; --i) {
                report(number, ipUnterminated, stack[i]);
                // An event still open when an outer component closes is dropped, not kept:
                // END:VCALENDAR with an open VEVENT reports it and resets it.
                if (i == 1 && event) {
                    event.reset();
                }
            }
            // Only an event that had a valid DTSTART is kept; one without is reported under its
            // own first line and summary.
            if (at == 1 && value == QLatin1String("VEVENT") && event) {
                if (eventHasStart)
                    calendar.Events.append(*event);
                else
                    report(event->Line, ipNoStart, event->Summary);
                event.reset();
            }
            stack.resize(at);
            continue;
        }
        // Properties of anything but an event directly in the calendar (alarms, time zones,
        // to-dos) are not holidays.
        if (tooDeep > 0 || !event || stack.size() != 2 || stack.last() != QLatin1String("VEVENT"))
            continue;
        // A later DTSTART replaces an earlier one; a bad one is reported and leaves any earlier
        // start in place.
        if (line.Name == QLatin1String("DTSTART")) {
            if (const auto date = ParseIcsDate(line.Value)) {
                event->Start = *date;
                eventHasStart = true;
            } else {
                report(number, ipBadDate, Shortened(line.Value.trimmed()));
            }
        } else if (line.Name == QLatin1String("SUMMARY")) {
            // A later SUMMARY or RRULE replaces the earlier one.
            event->Summary = UnescapeText(line.Value);
        } else if (line.Name == QLatin1String("RRULE")) {
            event->Rule = line.Value.trimmed();
        } else if (line.Name == QLatin1String("EXDATE")) {
            // Dates from several EXDATE lines accumulate; each bad part is reported on its own.
            for (const QString& part : line.Value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (const auto date = ParseIcsDate(part))
                    event->Excluded.append(*date);
                else
                    report(number, ipBadDate, Shortened(part.trimmed()));
            }
        }
    }
    // Components left open at the end are reported innermost first; an event among them is not
    // added.
    if (started && !stack.isEmpty()) {
        for (qsizetype i = stack.size() - 1; i >= 0; --i)
            report(lastLine, ipUnterminated, stack[i]);
    }
    // Reached only when every line was blank, since the first non-blank line either starts the
    // calendar or returns.
    if (!started)
        report(firstLine, ipNotCalendar, QString());
    return calendar;
}

// ---- Repeat rules ----

namespace {

enum TFreq { fqDaily, fqWeekly, fqMonthly, fqYearly };

// For example "-1SU" gives Ordinal -1, Weekday 7: the last Sunday of the period.
struct TByDay {
    int Ordinal = 0; // 0: every such weekday of the period
    int Weekday = 1; // 1 = Monday .. 7 = Sunday
};

struct TRule {
    TFreq Freq = fqYearly;
    int Interval = 1;
    // -1 means the rule has no COUNT; ParseRule only accepts counts of at least 1.
    int Count = -1;
    std::optional<QDate> Until;
    QList<int> Months, MonthDays, YearDays, SetPos;
    QList<TByDay> Days;
    // Used only to find where a weekly period starts.
    int WeekStart = 1;
};

// Returns 0 for any code not in the list, which callers treat as a parse failure.
int WeekdayOf(const QString& code)
{
    static const char* const names[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    for (int i = 0; i < 7; ++i)
        if (code == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

// Rejects zero, magnitudes outside low..high, negatives unless allowed, and empty or non-numeric
// parts. Values are appended as they pass, so a repeated rule part adds to the list; true only if
// something was added.
bool ParseIntList(const QString& value, int low, int high, bool allowNegative, QList<int>& out)
{
    for (const QString& part : value.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n == 0 || std::abs(n) < low || std::abs(n) > high || (n < 0 && !allowNegative))
            return false;
        out.append(n);
    }
    return !out.isEmpty();
}

// Parts are NAME=VALUE, compared in upper case. An unknown name or bad value fails the whole rule,
// with that part in unsupported; a rule with no FREQ fails with the whole text. Scalar parts given
// twice keep the last value.
bool ParseRule(const QString& text, TRule& rule, QString& unsupported)
{
    bool haveFreq = false;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            unsupported = part;
            return false;
        }
        const QString name = part.left(eq).trimmed().toUpper();
        const QString value = part.mid(eq + 1).trimmed().toUpper();
        bool ok = true;
        if (name == QLatin1String("FREQ")) {
            haveFreq = true;
            if (value == QLatin1String("DAILY"))
                rule.Freq = fqDaily;
            else if (value == QLatin1String("WEEKLY"))
                rule.Freq = fqWeekly;
            else if (value == QLatin1String("MONTHLY"))
                rule.Freq = fqMonthly;
            else if (value == QLatin1String("YEARLY"))
                rule.Freq = fqYearly;
            else
                ok = false;
        } else if (name == QLatin1String("INTERVAL")) {
            rule.Interval = value.toInt(&ok);
            // An interval above 10000 is refused.
            ok = ok && rule.Interval >= 1 && rule.Interval <= 10000;
        } else if (name == QLatin1String("COUNT")) {
            rule.Count = value.toInt(&ok);
            ok = ok && rule.Count >= 1;
        } else if (name == QLatin1String("UNTIL")) {
            rule.Until = ParseIcsDate(value);
            ok = rule.Until.has_value();
        } else if (name == QLatin1String("BYMONTH")) {
            ok = ParseIntList(value, 1, 12, false, rule.Months);
        } else if (name == QLatin1String("BYMONTHDAY")) {
            ok = ParseIntList(value, 1, 31, true, rule.MonthDays);
        } else if (name == QLatin1String("BYYEARDAY")) {
            ok = ParseIntList(value, 1, 366, true, rule.YearDays);
        } else if (name == QLatin1String("BYSETPOS")) {
            ok = ParseIntList(value, 1, 366, true, rule.SetPos);
        } else if (name == QLatin1String("BYDAY")) {
            for (const QString& d : value.split(QLatin1Char(','))) {
                const QString t = d.trimmed();
                TByDay day;
                // The last two characters are the weekday and anything before them the ordinal:
                // "+2MO" gives ordinal 2, "MO" ordinal 0, and an empty entry fails because its
                // weekday code is empty.
                day.Weekday = WeekdayOf(t.right(2));
                if (day.Weekday == 0) {
                    ok = false;
                    break;
                }
                if (t.size() > 2) {
                    // toInt resets ok, which stays true on success and so lets the part pass.
                    day.Ordinal = t.left(t.size() - 2).toInt(&ok);
                    if (!ok || day.Ordinal == 0 || std::abs(day.Ordinal) > 53) {
                        ok = false;
                        break;
                    }
                }
                rule.Days.append(day);
            }
        } else if (name == QLatin1String("WKST")) {
            rule.WeekStart = WeekdayOf(value);
            ok = rule.WeekStart != 0;
        } else if (name == QLatin1String("BYHOUR") || name == QLatin1String("BYMINUTE") ||
                   name == QLatin1String("BYSECOND")) {
            // Times of day do not change which days are holidays.
        } else {
            ok = false;
        }
        if (!ok) {
            unsupported = part.trimmed();
            return false;
        }
    }
    if (!haveFreq) {
        unsupported = text;
        return false;
    }
    // Each value counts once: a list that repeats its values is no longer than the distinct ones
    // (twelve months, 62 days of a month, ...), however long the file writes it.
    for (QList<int>* list : {&rule.Months, &rule.MonthDays, &rule.YearDays, &rule.SetPos}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    // BYDAY entries are deduplicated on ordinal and weekday together, so "1MO" and "MO" both stay.
    auto dayKey = [](const TByDay& d) { return std::pair(d.Ordinal, d.Weekday); };
    std::sort(rule.Days.begin(), rule.Days.end(),
              [&](const TByDay& a, const TByDay& b) { return dayKey(a) < dayKey(b); });
    rule.Days.erase(std::unique(rule.Days.begin(), rule.Days.end(),
                                [&](const TByDay& a, const TByDay& b) { return dayKey(a) == dayKey(b); }),
                    rule.Days.end());
    return true;
}

// The Nth (from the end when negative) of the dates in Dates, or none.
std::optional<QDate> Nth(const QList<QDate>& dates, int n)
{
    // Positive n counts from 1, negative from the end: with four Mondays, -1 picks index 3. n of 0
    // gives index size, which is out of range.
    const qsizetype i = n > 0 ? n - 1 : dates.size() + n;
    if (i < 0 || i >= dates.size())
        return std::nullopt;
    return dates[i];
}

// Every date of From..To (inclusive) that falls on Weekday.
QList<QDate> WeekdaysIn(const QDate& from, const QDate& to, int weekday)
{
    QList<QDate> out;
    // Moves forward to the first matching weekday: from a Wednesday (3) to Monday (1) is (1 - 3 +
    // 7) % 7 = 5 days.
    QDate d = from.addDays((weekday - from.dayOfWeek() + 7) % 7);
    for (; d <= to; d = d.addDays(7))
        out.append(d);
    return out;
}

// Dates of By-day entries within From..To, ordinals counted within that span.
void AddByDays(const QList<TByDay>& days, const QDate& from, const QDate& to, std::set<QDate>& out)
{
    for (const TByDay& day : days) {
        const QList<QDate> all = WeekdaysIn(from, to, day.Weekday);
        if (day.Ordinal == 0)
            out.insert(all.begin(), all.end());
        else if (const auto d = Nth(all, day.Ordinal))
            out.insert(*d);
    }
}

// Negative n counts from the month's end: -1 in February 2024 gives 29 + (-1) + 1 = 29. Days
// outside the month, such as 31 in April or -31 in February, give none.
std::optional<QDate> MonthDay(int year, int month, int n)
{
    const int length = QDate(year, month, 1).daysInMonth();
    const int day = n > 0 ? n : length + n + 1;
    if (day < 1 || day > length)
        return std::nullopt;
    return QDate(year, month, day);
}

bool MatchesWeekday(const QList<TByDay>& days, const QDate& d)
{
    // Ordinals are ignored here: only the weekday is compared.
    return std::any_of(days.begin(), days.end(), [&](const TByDay& b) { return b.Weekday == d.dayOfWeek(); });
}

bool MatchesMonthDay(const QList<int>& monthDays, const QDate& d)
{
    return std::any_of(monthDays.begin(), monthDays.end(), [&](int n) {
        const auto m = MonthDay(d.year(), d.month(), n);
        return m && *m == d;
    });
}

// The candidate dates of one period (a year, month, week or day starting at PeriodStart).
QList<QDate> PeriodDates(const TRule& rule, const QDate& periodStart, const QDate& start)
{
    // A set keeps candidates sorted and unique, which the BYSETPOS step relies on.
    std::set<QDate> out;
    const int y = periodStart.year();
    switch (rule.Freq) {
    case fqYearly: {
        // For yearly rules the first present part builds the dates, in this order: year days,
        // weekdays, month days, months, otherwise the start's month and day. A 29 February start
        // yields nothing in years without that date.
        if (!rule.YearDays.isEmpty()) {
            const int length = QDate(y, 1, 1).daysInYear();
            for (int n : rule.YearDays) {
                const int day = n > 0 ? n : length + n + 1;
                if (day >= 1 && day <= length)
                    out.insert(QDate(y, 1, 1).addDays(day - 1));
            }
        } else if (!rule.Days.isEmpty()) {
            if (!rule.Months.isEmpty()) {
                for (int m : rule.Months)
                    AddByDays(rule.Days, QDate(y, m, 1), QDate(y, m, QDate(y, m, 1).daysInMonth()), out);
            } else {
                AddByDays(rule.Days, QDate(y, 1, 1), QDate(y, 12, 31), out);
            }
        } else if (!rule.MonthDays.isEmpty()) {
            const QList<int> months = rule.Months.isEmpty() ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} : rule.Months;
            for (int m : months)
                for (int n : rule.MonthDays)
                    if (const auto d = MonthDay(y, m, n))
                        out.insert(*d);
        } else if (!rule.Months.isEmpty()) {
            for (int m : rule.Months) {
                const QDate d(y, m, start.day());
                if (d.isValid())
                    out.insert(d);
            }
        } else {
            const QDate d(y, start.month(), start.day());
            if (d.isValid())
                out.insert(d);
        }
        break;
    }
    case fqMonthly: {
        const int m = periodStart.month();
        // A month not listed in BYMONTH yields no dates at all.
        if (!rule.Months.isEmpty() && !rule.Months.contains(m))
            break;
        if (!rule.Days.isEmpty())
            AddByDays(rule.Days, periodStart, QDate(y, m, periodStart.daysInMonth()), out);
        else if (!rule.MonthDays.isEmpty()) {
            for (int n : rule.MonthDays)
                if (const auto d = MonthDay(y, m, n))
                    out.insert(*d);
        } else {
            // Without weekdays or month days the start's day is used, so a start on the 31st skips
            // shorter months.
            const QDate d(y, m, start.day());
            if (d.isValid())
                out.insert(d);
        }
        break;
    }
    case fqWeekly:
        for (int i = 0; i < 7; ++i) {
            const QDate d = periodStart.addDays(i);
            // Without BYDAY a weekly period yields the start's weekday only.
            const bool day = rule.Days.isEmpty() ? d.dayOfWeek() == start.dayOfWeek() : MatchesWeekday(rule.Days, d);
            if (day)
                out.insert(d);
        }
        break;
    case fqDaily:
        out.insert(periodStart);
        break;
    }

    // The parts that only narrow a period's dates.
    QList<QDate> dates;
    for (const QDate& d : out) {
        // BYMONTH always narrows, which also covers daily and weekly rules.
        if (!rule.Months.isEmpty() && !rule.Months.contains(d.month()))
            continue;
        // BYMONTHDAY narrows only where it did not build the dates: daily and weekly rules, and
        // periods built from weekdays or year days. FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13 keeps only
        // a Friday the 13th.
        if (!rule.MonthDays.isEmpty() && (rule.Freq == fqDaily || rule.Freq == fqWeekly ||
                                           !rule.Days.isEmpty() || !rule.YearDays.isEmpty()) &&
            !MatchesMonthDay(rule.MonthDays, d))
            continue;
        // BYDAY narrows only daily rules and yearly ones built from year days; elsewhere it built
        // the dates itself.
        if (!rule.Days.isEmpty() && (rule.Freq == fqDaily || !rule.YearDays.isEmpty()) && !MatchesWeekday(rule.Days, d))
            continue;
        dates.append(d);
    }
    if (rule.SetPos.isEmpty())
        return dates;
    // BYSETPOS picks from the narrowed, sorted dates:
    // FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1 gives the last weekday of each month.
    std::set<QDate> chosen;
    for (int n : rule.SetPos)
        if (const auto d = Nth(dates, n))
            chosen.insert(*d);
    return QList<QDate>(chosen.begin(), chosen.end());
}

QDate PeriodStartOf(const TRule& rule, const QDate& d)
{
    switch (rule.Freq) {
    case fqYearly: return QDate(d.year(), 1, 1);
    case fqMonthly: return QDate(d.year(), d.month(), 1);
    // Goes back to the week start: a Wednesday (3) with weeks starting Monday (1) goes back (3 - 1
    // + 7) % 7 = 2 days.
    case fqWeekly: return d.addDays(-((d.dayOfWeek() - rule.WeekStart + 7) % 7));
    case fqDaily: break;
    }
    return d;
}

QDate AddPeriods(const TRule& rule, const QDate& base, qint64 periods)
{
    switch (rule.Freq) {
    // Year and month counts are limited before narrowing to int; weekly and daily steps add days
    // as a 64-bit count.
    case fqYearly: return base.addYears(int(std::min<qint64>(periods, 20000)));
    case fqMonthly: return base.addMonths(int(std::min<qint64>(periods, 240000)));
    case fqWeekly: return base.addDays(7 * periods);
    case fqDaily: break;
    }
    return base.addDays(periods);
}

// Periods from the rule's first period to the one holding D, rounded down to whole intervals.
qint64 PeriodsBefore(const TRule& rule, const QDate& first, const QDate& d)
{
    qint64 n = 0;
    switch (rule.Freq) {
    case fqYearly: n = d.year() - first.year(); break;
    case fqMonthly: n = qint64(d.year() - first.year()) * 12 + (d.month() - first.month()); break;
    case fqWeekly: n = first.daysTo(d) / 7; break;
    case fqDaily: n = first.daysTo(d); break;
    }
    // Lands one whole interval before the one holding d, never before first. Yearly, interval 4,
    // first 2000, d 2025: 25 / 4 = 6, minus 1 is 5, times 4 gives 20 periods, so the walk resumes
    // in 2020.
    return std::max<qint64>(0, n / rule.Interval - 1) * rule.Interval;
}

} // namespace

bool IsPlainYearlyRule(const QString& rule)
{
    // True only for FREQ=YEARLY with nothing but INTERVAL=1 or a WKST part; the text must be
    // written without blanks around '=', so "FREQ = YEARLY" counts as not plain.
    bool yearly = false;
    for (const QString& part : rule.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed().toUpper();
        if (p == QLatin1String("FREQ=YEARLY"))
            yearly = true;
        else if (p != QLatin1String("INTERVAL=1") && !p.startsWith(QLatin1String("WKST=")))
            return false;
    }
    return yearly;
}

bool ExpandIcsRule(const QString& text, const QDate& start, const QDate& last, QList<QDate>& dates, QString* unsupported,
                   qint64* budget)
{
    TRule rule;
    QString bad;
    if (!ParseRule(text, rule, bad)) {
        if (unsupported)
            *unsupported = bad;
        return false;
    }
    // A rule that parses but has an invalid start or end expands to nothing and still counts as
    // expanded.
    if (!start.isValid() || !last.isValid())
        return true;
    // UNTIL only shortens the range; dates after last are never produced.
    const QDate end = rule.Until ? std::min(*rule.Until, last) : last;
    const QDate firstPeriod = PeriodStartOf(rule, start);
    QDate period = firstPeriod;
    // Without a count nothing before the end's neighbourhood matters, so whole intervals are
    // skipped at once instead of walking through centuries of days.
    const QDate rangeStart = QDate(std::max(start.year(), last.year() - MaxExpandedYears), 1, 1);
    // With a COUNT the walk must start at the first period, since every earlier occurrence counts
    // toward it.
    if (rule.Count < 0)
        period = AddPeriods(rule, firstPeriod, PeriodsBefore(rule, firstPeriod, rangeStart));
    int count = 0;
    // Dates already in the caller's list are not added again.
    std::set<QDate> seen(dates.begin(), dates.end());
    // A count that reaches over millennia of days ends with the range anyway; this bounds the
    // walk for rules that start at year 1.
    // Spending the shared budget: once it is gone the rule counts as one that cannot be expanded.
    auto spend = [&]() {
        // Each period and each candidate date costs one unit; with no budget the walk is
        // unlimited. The budget keeps falling once below zero, so every later rule sharing it
        // fails at once.
        if (!budget || --*budget >= 0)
            return true;
        if (unsupported)
            *unsupported = text;
        return false;
    };
    // The walk also ends when AddPeriods gives an invalid date.
    for (int periods = 0; period.isValid() && period <= end && periods < MaxPeriods; ++periods) {
        if (!spend())
            return false;
        for (const QDate& d : PeriodDates(rule, period, start)) {
            if (!spend())
                return false;
            // Candidates before the start or after the end neither count nor get added.
            if (d < start || d > end)
                continue;
            // An occurrence before rangeStart still counts toward COUNT, though it is not added.
            if (rule.Count >= 0 && ++count > rule.Count)
                return true;
            if (d >= rangeStart && seen.insert(d).second)
                dates.append(d);
        }
        period = AddPeriods(rule, period, rule.Interval);
    }
    return true;
}

QList<TKvIcsHoliday> IcsHolidays(const TKvIcsCalendar& calendar, int fromYear, int toYear, QList<TKvIcsProblem>* problems)
{
    // fromYear 2025 and toYear 2500 give toYear min(9999, 2224) = 2224; a toYear below fromYear
    // becomes fromYear.
    fromYear = std::clamp(fromYear, 1, 9999);
    toYear = std::clamp(toYear, fromYear, std::min(9999, fromYear + MaxExpandedYears - 1));
    const QDate first(fromYear, 1, 1), last(toYear, 12, 31);
    QList<TKvIcsHoliday> holidays;
    qint64 budget = MaxExpansionWork;
    for (const TKvIcsEvent& event : calendar.Events) {
        // A single date is kept as it is, even when outside the requested years.
        if (event.Rule.isEmpty()) {
            holidays.append({event.Start, event.Summary, false});
            continue;
        }
        // A plain yearly event is not expanded: it stays one holiday marked yearly. With excluded
        // dates it is expanded so that they can be removed.
        if (IsPlainYearlyRule(event.Rule) && event.Excluded.isEmpty()) {
            holidays.append({event.Start, event.Summary, true});
            continue;
        }
        QList<QDate> dates;
        QString unsupported;
        // A rule that cannot be expanded, or that runs out of budget, is reported and falls back
        // to its start date alone.
        if (!ExpandIcsRule(event.Rule, event.Start, last, dates, &unsupported, &budget)) {
            if (problems)
                problems->append({event.Line, ipRuleNotSupported, Shortened(unsupported)});
            holidays.append({event.Start, event.Summary, false});
            continue;
        }
        std::sort(dates.begin(), dates.end());
        const std::set<QDate> excluded(event.Excluded.begin(), event.Excluded.end());
        // The walk may keep dates from up to MaxExpandedYears before the last year, so those
        // before the first requested year are dropped here; exclusions match by date only.
        for (const QDate& d : dates)
            if (d >= first && !excluded.count(d))
                holidays.append({d, event.Summary, false});
    }
    return holidays;
}

// ---- Writing ----

namespace {

QString EscapeText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Backslash, semicolon and comma get a backslash; a newline becomes "\n", which
        // UnescapeText reads back as a blank; carriage returns are dropped.
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(','))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
            continue;
        }
        if (c == QLatin1Char('\r'))
            continue;
        out += c;
    }
    return out;
}

// One content line, folded so that no physical line is longer than 75 bytes and no UTF-8
// sequence is split.
void AppendLine(QByteArray& out, const QString& line)
{
    // Limits are counted in UTF-8 bytes. 160 ASCII bytes become lines of 75, then a blank plus 74,
    // then a blank plus 11.
    const QByteArray bytes = line.toUtf8();
    qsizetype pos = 0;
    int limit = 75;
    while (bytes.size() - pos > limit) {
        qsizetype cut = pos + limit;
        // Steps back over continuation bytes (10xxxxxx) so that each cut falls before the lead
        // byte of a sequence.
        while (cut > pos && (quint8(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        limit = 74; // the leading blank counts
    }
    out += bytes.mid(pos);
    out += "\r\n";
}

} // namespace

QByteArray WriteIcsCalendar(const QList<TKvIcsHoliday>& holidays, const QDateTime& stamp)
{
    QByteArray out;
    AppendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    AppendLine(out, QStringLiteral("VERSION:2.0"));
    AppendLine(out, QStringLiteral("PRODID:-//Velmora//Dorrimal 2.0//EN"));
    AppendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    // The same UTC stamp is written into every event.
    const QString stampText = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    int n = 0;
    for (const TKvIcsHoliday& h : holidays) {
        // Invalid dates are skipped and do not advance n, so numbers stay consecutive among
        // written events.
        if (!h.Date.isValid())
            continue;
        ++n;
        const QString date = h.Date.toString(QStringLiteral("yyyyMMdd"));
        AppendLine(out, QStringLiteral("BEGIN:VEVENT"));
        // The running number keeps UIDs distinct when two holidays share a date.
        AppendLine(out, QStringLiteral("UID:%1-%2-holiday@dorrimal").arg(date).arg(n));
        AppendLine(out, QStringLiteral("DTSTAMP:") + stampText);
        AppendLine(out, QStringLiteral("DTSTART;VALUE=DATE:") + date);
        // The end is the day after the start, making each event one whole day.
        AppendLine(out, QStringLiteral("DTEND;VALUE=DATE:") + h.Date.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        AppendLine(out, QStringLiteral("SUMMARY:") + EscapeText(h.Title));
        if (h.Yearly)
            AppendLine(out, QStringLiteral("RRULE:FREQ=YEARLY"));
        AppendLine(out, QStringLiteral("TRANSP:TRANSPARENT"));
        AppendLine(out, QStringLiteral("END:VEVENT"));
    }
    AppendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}
