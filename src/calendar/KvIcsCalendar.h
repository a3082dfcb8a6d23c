#pragma once
// Holidays from and to calendar files (iCalendar, .ics): the events of a calendar are read with
// their start date, title and repeat rule; rules are expanded into dates over a range of years;
// a list of holidays is written back as a calendar any calendar program can import.
//
// Only what a holiday list needs is taken: the date of DTSTART (a date-time counts by the date
// written, in whatever zone it is written), SUMMARY, RRULE and EXDATE. Everything a file holds
// beyond that (times, alarms, time-zone definitions, other components) is passed over.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

enum TKvIcsProblemKind {
    ipNotCalendar,      // the file does not start a calendar: nothing is read
    ipMalformedLine,    // a line without a property value
    ipBadDate,          // a start date or exception date that is no date
    ipNoStart,          // an event without a start date: skipped
    ipRuleNotSupported, // a repeat rule (or a part of it) this reader cannot expand: start date only
    ipUnterminated,     // a component that is never ended: what it held is dropped
};

struct TKvIcsProblem {
    int Line = 0; // 1-based line of the file (of the first physical line of a folded line)
    TKvIcsProblemKind Kind = ipMalformedLine;
    QString Text; // the line or value concerned, shortened
};

struct TKvIcsEvent {
    int Line = 0; // line of its BEGIN:VEVENT
    QDate Start;
    QString Summary;
    QString Rule;          // RRULE value, empty when the event does not repeat
    QList<QDate> Excluded; // EXDATE dates
};

struct TKvIcsCalendar {
    bool IsCalendar = false;
    QList<TKvIcsEvent> Events;
    QList<TKvIcsProblem> Problems;
};

// A holiday as the holiday list keeps it: a date, its title and whether it repeats every year.
struct TKvIcsHoliday {
    QDate Date;
    QString Title;
    bool Yearly = false;

    bool operator==(const TKvIcsHoliday&) const = default;
};

// At most this many problems are kept; a file damaged on every line reports its first ones.
constexpr int MaxIcsProblems = 1000;

TKvIcsCalendar ReadIcsCalendar(const QByteArray& bytes);

// True for a rule that means "every year on the start date" and nothing more.
bool IsPlainYearlyRule(const QString& rule);

// The holidays the events make. An event without a rule is its start date; a plain yearly rule
// is one every-year holiday; any other rule is expanded into single dates within the years
// FromYear..ToYear (at most 200 years are expanded). Rules that cannot be expanded give the start
// date and a problem in Problems (when given). The expansion of all rules together has a fixed
// budget of work, far beyond what holidays need; rules met after it is spent are treated as
// rules that cannot be expanded.
QList<TKvIcsHoliday> IcsHolidays(const TKvIcsCalendar& calendar, int fromYear, int toYear,
                                 QList<TKvIcsProblem>* problems = nullptr);

// Dates of one rule from Start up to and including Last (COUNT counts from Start). False, with
// Unsupported naming the part, when the rule holds something the expansion does not handle.
// Budget, when given, is lowered by one for each period walked and each date considered; when it
// runs out the expansion stops and answers false with Unsupported the whole rule.
bool ExpandIcsRule(const QString& rule, const QDate& start, const QDate& last, QList<QDate>& dates,
                   QString* unsupported = nullptr, qint64* budget = nullptr);

// A calendar with one all-day event per holiday (yearly ones repeat every year). Stamp is the
// creation time written into every event; lines end in CR LF and are folded at 75 bytes.
QByteArray WriteIcsCalendar(const QList<TKvIcsHoliday>& holidays, const QDateTime& stamp);
