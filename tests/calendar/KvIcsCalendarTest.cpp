// Calendar files (.ics) read into holidays and written back.
#include "calendar/KvIcsCalendar.h"

#include <QElapsedTimer>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QByteArray Crlf(const char* text)
{
    QByteArray b(text);
    b.replace("\n", "\r\n");
    return b;
}

QList<QDate> Dates(const QList<TKvIcsHoliday>& holidays)
{
    QList<QDate> out;
    for (const auto& h : holidays)
        out.append(h.Date);
    return out;
}

bool HasProblem(const TKvIcsCalendar& c, TKvIcsProblemKind kind, int line)
{
    for (const auto& p : c.Problems)
        if (p.Kind == kind && p.Line == line)
            return true;
    return false;
}

} // namespace

// A holiday calendar as the big calendar services publish one: a time-zone block with its own
// repeating start dates (which are not holidays), all-day events, folded lines, escapes and
// non-ASCII titles.
TEST(IcsCalendar, ReadsPublishedHolidayCalendar)
{
    const QByteArray file = Crlf(
        "BEGIN:VCALENDAR\n"
        "PRODID:-//Example Corp.//Holidays 1.0//EN\n"
        "VERSION:2.0\n"
        "X-WR-CALNAME:Feiertage in Deutschland\n"
        "BEGIN:VTIMEZONE\n"
        "TZID:Europe/Berlin\n"
        "BEGIN:DAYLIGHT\n"
        "DTSTART:19700329T020000\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
        "END:DAYLIGHT\n"
        "END:VTIMEZONE\n"
        "BEGIN:VEVENT\n"
        "DTSTART;VALUE=DATE:20261003\n"
        "DTEND;VALUE=DATE:20261004\n"
        "SUMMARY:Tag der Deutschen\n"
        "  Einheit\n"
        "UID:20261003_abc@example.com\n"
        "BEGIN:VALARM\n"
        "TRIGGER:-PT15M\n"
        "DTSTART:20000101T000000\n"
        "SUMMARY:alarm text\n"
        "END:VALARM\n"
        "END:VEVENT\n"
        "BEGIN:VEVENT\n"
        "DTSTART;TZID=Europe/Berlin:20261225T000000\n"
        "SUMMARY:1. Weihnachtstag\\, Feiertag\n"
        "RRULE:FREQ=YEARLY\n"
        "END:VEVENT\n"
        "BEGIN:VEVENT\n"
        "DTSTART:20270101T230000Z\n"
        "SUMMARY:Neujahr \xC3\xBC\xC3\x9F\n"
        "END:VEVENT\n"
        "END:VCALENDAR\n");
    const TKvIcsCalendar c = ReadIcsCalendar(file);
    ASSERT_TRUE(c.IsCalendar);
    EXPECT_TRUE(c.Problems.isEmpty());
    ASSERT_EQ(c.Events.size(), 3);
    EXPECT_EQ(c.Events[0].Start, QDate(2026, 10, 3));
    EXPECT_EQ(c.Events[0].Summary, QStringLiteral("Tag der Deutschen Einheit"));
    EXPECT_EQ(c.Events[0].Line, 12);
    EXPECT_EQ(c.Events[1].Summary, QStringLiteral("1. Weihnachtstag, Feiertag"));
    // A date-time counts by the date written, in its own zone.
    EXPECT_EQ(c.Events[2].Start, QDate(2027, 1, 1));
    EXPECT_EQ(c.Events[2].Summary, QString::fromUtf8("Neujahr \xC3\xBC\xC3\x9F"));

    const QList<TKvIcsHoliday> h = IcsHolidays(c, 2026, 2027);
    ASSERT_EQ(h.size(), 3);
    EXPECT_FALSE(h[0].Yearly);
    EXPECT_TRUE(h[1].Yearly);
    EXPECT_EQ(h[1].Date, QDate(2026, 12, 25));
}

// Repeat rules of the shapes real holiday files use, expanded over a range of years.
TEST(IcsCalendar, ExpandsRules)
{
    struct Case {
        const char* rule;
        QDate start;
        int from, to;
        QList<QDate> expected;
    } cases[] = {
        // Thanksgiving: the fourth Thursday of November.
        {"FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", QDate(2020, 11, 26), 2025, 2027,
         {QDate(2025, 11, 27), QDate(2026, 11, 26), QDate(2027, 11, 25)}},
        // The last Sunday of March.
        {"FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", QDate(1996, 3, 31), 2026, 2027, {QDate(2026, 3, 29), QDate(2027, 3, 28)}},
        // Every other year, counted from the start.
        {"FREQ=YEARLY;INTERVAL=2", QDate(2021, 5, 1), 2025, 2028, {QDate(2025, 5, 1), QDate(2027, 5, 1)}},
        // A yearly rule that ends.
        {"FREQ=YEARLY;UNTIL=20261231", QDate(2024, 7, 4), 2025, 2030, {QDate(2025, 7, 4), QDate(2026, 7, 4)}},
        {"FREQ=YEARLY;COUNT=2", QDate(2024, 7, 4), 2024, 2030, {QDate(2024, 7, 4), QDate(2025, 7, 4)}},
        // Friday the 13th in 2026.
        {"FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", QDate(2026, 1, 1), 2026, 2026,
         {QDate(2026, 2, 13), QDate(2026, 3, 13), QDate(2026, 11, 13)}},
        // The last working day of each quarter month (BYSETPOS picks from the period's set).
        {"FREQ=MONTHLY;BYMONTH=3,6;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", QDate(2026, 1, 1), 2026, 2026,
         {QDate(2026, 3, 31), QDate(2026, 6, 30)}},
        // A February 29 only comes back in leap years.
        {"FREQ=MONTHLY;INTERVAL=12", QDate(2024, 2, 29), 2024, 2028, {QDate(2024, 2, 29), QDate(2028, 2, 29)}},
        // Weekly on two days for two weeks.
        {"FREQ=WEEKLY;BYDAY=TU,TH;COUNT=4", QDate(2026, 9, 1), 2026, 2026,
         {QDate(2026, 9, 1), QDate(2026, 9, 3), QDate(2026, 9, 8), QDate(2026, 9, 10)}},
        // A daily rule with an end, and the start excluded from nothing else.
        {"FREQ=DAILY;UNTIL=20261227T000000Z", QDate(2026, 12, 24), 2026, 2026,
         {QDate(2026, 12, 24), QDate(2026, 12, 25), QDate(2026, 12, 26), QDate(2026, 12, 27)}},
        // A rule from year 1 still answers for the years asked.
        {"FREQ=DAILY;BYMONTH=1;BYMONTHDAY=1", QDate(1, 1, 1), 2026, 2027, {QDate(2026, 1, 1), QDate(2027, 1, 1)}},
    };
    for (const Case& c : cases) {
        TKvIcsCalendar cal;
        cal.IsCalendar = true;
        cal.Events.append({1, c.start, QStringLiteral("x"), QString::fromLatin1(c.rule), {}});
        QList<TKvIcsProblem> problems;
        EXPECT_EQ(Dates(IcsHolidays(cal, c.from, c.to, &problems)), c.expected) << c.rule;
        EXPECT_TRUE(problems.isEmpty()) << c.rule;
    }
}

TEST(IcsCalendar, PlainYearlyRulesAndExceptions)
{
    for (const char* rule : {"FREQ=YEARLY", "freq=yearly;INTERVAL=1", "WKST=MO;FREQ=YEARLY"})
        EXPECT_TRUE(IsPlainYearlyRule(QString::fromLatin1(rule))) << rule;
    for (const char* rule : {"FREQ=YEARLY;COUNT=3", "FREQ=YEARLY;INTERVAL=2", "FREQ=MONTHLY", ""})
        EXPECT_FALSE(IsPlainYearlyRule(QString::fromLatin1(rule))) << rule;

    const TKvIcsCalendar c = ReadIcsCalendar(Crlf("BEGIN:VCALENDAR\n"
                                                  "BEGIN:VEVENT\n"
                                                  "DTSTART;VALUE=DATE:20250601\n"
                                                  "RRULE:FREQ=YEARLY\n"
                                                  "EXDATE;VALUE=DATE:20260601,20270601\n"
                                                  "SUMMARY:Fair\n"
                                                  "END:VEVENT\n"
                                                  "END:VCALENDAR\n"));
    ASSERT_EQ(c.Events.size(), 1);
    // Exceptions turn a yearly holiday into the single dates that remain.
    EXPECT_EQ(Dates(IcsHolidays(c, 2025, 2028)), (QList<QDate>{QDate(2025, 6, 1), QDate(2028, 6, 1)}));
}

// Damage is reported by line and what can be read is kept; what is not a calendar gives nothing.
TEST(IcsCalendar, ReportsDamageLineByLine)
{
    const TKvIcsCalendar c = ReadIcsCalendar(Crlf("BEGIN:VCALENDAR\n"              // 1
                                                  "VERSION:2.0\n"                  // 2
                                                  "this line has no value\n"       // 3
                                                  "BEGIN:VEVENT\n"                 // 4
                                                  "DTSTART;VALUE=DATE:20261399\n"  // 5
                                                  "SUMMARY:Broken date\n"          // 6
                                                  "END:VEVENT\n"                   // 7
                                                  "BEGIN:VEVENT\n"                 // 8
                                                  "DTSTART;VALUE=DATE:20260704\n"  // 9
                                                  "RRULE:FREQ=HOURLY\n"            // 10
                                                  "SUMMARY:Hourly\n"               // 11
                                                  "END:VEVENT\n"                   // 12
                                                  "BEGIN:VEVENT\n"                 // 13
                                                  "DTSTART;VALUE=DATE:20260101\n"  // 14
                                                  "SUMMARY:Cut off\n"));           // 15
    ASSERT_TRUE(c.IsCalendar);
    EXPECT_TRUE(HasProblem(c, ipMalformedLine, 3));
    EXPECT_TRUE(HasProblem(c, ipBadDate, 5));
    EXPECT_TRUE(HasProblem(c, ipNoStart, 4));
    bool unterminated = false;
    for (const auto& p : c.Problems)
        unterminated = unterminated || p.Kind == ipUnterminated;
    EXPECT_TRUE(unterminated);
    ASSERT_EQ(c.Events.size(), 1);
    QList<TKvIcsProblem> problems;
    const QList<TKvIcsHoliday> h = IcsHolidays(c, 2026, 2026, &problems);
    // A rule that cannot be expanded still gives its start date.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].Date, QDate(2026, 7, 4));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].Kind, ipRuleNotSupported);
    EXPECT_EQ(problems[0].Line, 8);

    for (const char* foreign : {"", "hello world\n", "Velmora Holidays\n", "BEGIN:VCARD\nEND:VCARD\n",
                                "\x89PNG\r\n\x1a\n"}) {
        const TKvIcsCalendar f = ReadIcsCalendar(QByteArray(foreign));
        EXPECT_FALSE(f.IsCalendar) << foreign;
        EXPECT_TRUE(f.Events.isEmpty());
        ASSERT_FALSE(f.Problems.isEmpty());
        EXPECT_EQ(f.Problems[0].Kind, ipNotCalendar);
    }
}

// What is written reads back as the same holidays, with lines folded within 75 bytes and never
// inside a multi-byte letter.
TEST(IcsCalendar, WritesWhatItReads)
{
    const QList<TKvIcsHoliday> holidays{
        {QDate(2026, 12, 24), QStringLiteral("Heiligabend; Büro zu, ab Mittag"), true},
        {QDate(2027, 4, 2), QString(40, QChar(0x00E9)) + QStringLiteral("\\ long"), false},
    };
    const QByteArray bytes = WriteIcsCalendar(holidays, QDateTime(QDate(2026, 12, 11), QTime(10, 0), Qt::UTC));
    for (const QByteArray& line : bytes.split('\n')) {
        EXPECT_LE(line.size(), 76); // 75 bytes and the CR
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.endsWith('\r'));
        }
    }
    EXPECT_TRUE(bytes.contains("DTSTAMP:20261211T100000Z\r\n"));
    const TKvIcsCalendar c = ReadIcsCalendar(bytes);
    EXPECT_TRUE(c.Problems.isEmpty());
    EXPECT_EQ(IcsHolidays(c, 2026, 2027), holidays);
}

// A file that opens components without end and closes ones never opened: every closing line used
// to be looked up through all the open ones, so reading took minutes. The calendar's own events
// still read, and the problems kept stay few.
TEST(IcsCalendar, DeepNestingReadsQuickly)
{
    QByteArray file("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260101\r\nSUMMARY:New Year\r\n"
                    "END:VEVENT\r\n");
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        file += "BEGIN:X\r\n";
    for (int i = 0; i < n; ++i)
        file += "END:Y\r\n";
    file += "END:VCALENDAR\r\n";
    QElapsedTimer clock;
    clock.start();
    const TKvIcsCalendar c = ReadIcsCalendar(file);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_TRUE(c.IsCalendar);
    ASSERT_EQ(c.Events.size(), 1);
    EXPECT_EQ(c.Events[0].Summary, QStringLiteral("New Year"));
    EXPECT_LE(c.Problems.size(), MaxIcsProblems);
    EXPECT_FALSE(c.Problems.isEmpty());
}

// A rule that names the same month days again and again, and an event excluding a long list of
// dates: each date used to be checked against every value written, which took minutes. A value
// written twice means what it means once.
TEST(IcsCalendar, RepeatedRuleValuesAndManyExceptionsExpandQuickly)
{
    QByteArray days;
    for (int i = 0; i < 20000; ++i)
        for (int d = 1; d <= 31; ++d)
            days += QByteArray::number(d) + ',';
    days.chop(1);
    QByteArray exdates;
    QDate d(1900, 1, 1);
    for (int i = 0; i < 30000; ++i, d = d.addDays(2))
        exdates += (i ? "," : "") + d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray file = "BEGIN:VCALENDAR\r\n"
                            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260101\r\nRRULE:FREQ=DAILY;BYMONTHDAY=" +
                            days + "\r\nSUMMARY:Every day\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19000101\r\nRRULE:FREQ=DAILY\r\nEXDATE:" +
                            exdates + "\r\nSUMMARY:Odd days\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    QElapsedTimer clock;
    clock.start();
    const TKvIcsCalendar c = ReadIcsCalendar(file);
    ASSERT_EQ(c.Events.size(), 2);
    QList<TKvIcsProblem> problems;
    const QList<TKvIcsHoliday> h = IcsHolidays(c, 1900, 2099, &problems);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(problems.isEmpty());
    int everyDay = 0, oddDays = 0;
    for (const TKvIcsHoliday& x : h)
        (x.Title == QStringLiteral("Every day") ? everyDay : oddDays)++;
    EXPECT_EQ(everyDay, QDate(2026, 1, 1).daysTo(QDate(2099, 12, 31)) + 1);
    // The 30,000 excluded dates are every other day from 1900 on; the rest of the 200 years stays.
    EXPECT_EQ(oddDays, QDate(1900, 1, 1).daysTo(QDate(2099, 12, 31)) + 1 - 30000);
    EXPECT_FALSE(Dates(h).contains(QDate(1900, 1, 1)));
    EXPECT_TRUE(Dates(h).contains(QDate(1900, 1, 2)));
}

// Thousands of daily rules counted from year 1: each walked some 740,000 days, so the file took
// hours. The work of one expansion is bounded; rules past it give their start date and say so.
TEST(IcsCalendar, ExpansionWorkIsBounded)
{
    QByteArray file("BEGIN:VCALENDAR\r\n");
    const int events = 2000;
    for (int i = 0; i < events; ++i)
        file += "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:00010101\r\nRRULE:FREQ=DAILY;COUNT=900000\r\nSUMMARY:E" +
            QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    file += "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260501\r\nSUMMARY:Once\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const TKvIcsCalendar c = ReadIcsCalendar(file);
    ASSERT_EQ(c.Events.size(), events + 1);
    QElapsedTimer clock;
    clock.start();
    QList<TKvIcsProblem> problems;
    const QList<TKvIcsHoliday> h = IcsHolidays(c, 2026, 2026, &problems);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(problems.isEmpty());
    for (const TKvIcsProblem& p : problems)
        EXPECT_EQ(p.Kind, ipRuleNotSupported);
    // Every event is still there: expanded, or its start date.
    QSet<QString> titles;
    for (const TKvIcsHoliday& x : h)
        titles.insert(x.Title);
    EXPECT_EQ(titles.size(), events + 1);
    EXPECT_TRUE(Dates(h).contains(QDate(2026, 5, 1)));
}
