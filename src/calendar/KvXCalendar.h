#pragma once
// Calendar settings and dates: the calendar names taken from the user's locale and their stored
// form, the start-up date against which relative months, years and weeks resolve (today's marks
// use the live date instead), and the decoding of the Month, Year and Week values that calendar
// items store.
#include "document/KvPersistent.h"
#include "document/KvXCalendarSettings.h"

#include <QDate>

// ---- Calendar names ----

// Holds one TKvXFormatSettings so that the text object format can store it: every field is a
// published property (arrays as Name1 .. NameN); none has a default, so all are always written.
class TKvXFormatSettingsObject : public TKvPersistent {
public:
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TKvXFormatSettings FormatSettings;
};

// ---- Dates ----

// The start-up date, read once; SetThisDate replaces it (and today) for the whole run.
QDate ThisDate();
int ThisYear();
int ThisMonth();
void SetThisDate(const QDate& date);
// Today: the live date, or the date given by SetThisDate; invalid while a TKvStartDateScope
// has today's marks off.
QDate Today();

// Moves the start-up date for as long as it lives and puts the previous one back afterwards: a
// page rendered once per month of a series resolves its relative months against each month in
// turn. With TodayMarks off no day counts as today meanwhile, since a page made for a later month
// must not mark the day it happened to be printed on.
class TKvStartDateScope {
public:
    TKvStartDateScope(const QDate& date, bool todayMarks);
    ~TKvStartDateScope();
    TKvStartDateScope(const TKvStartDateScope&) = delete;
    TKvStartDateScope& operator=(const TKvStartDateScope&) = delete;

private:
    QDate FDate;
    bool FFixed;
    bool FNoToday;
};

// A stored year: > 200 absolute; 0 this year; 1..200 relative to this year (100 = this year);
// negative relative with -101 the previous year.
int DecodeYear(int year);
// A stored month and year: 0 this month; 1..12 that month of DecodeYear(Year); any other value a
// month relative to this month (101 next, -101 previous), Year then ignored.
void DecodeMonthYear(int month, int year, int& m, int& y);
// The Monday of Date's ISO week (an invalid date stays invalid).
QDate WeekStart(const QDate& date);
// A stored week: 1..53 that ISO week of this year; > 100 weeks ahead; < 0 weeks back (-101 the
// previous week); anything else this week. The result is a Monday.
QDate DecodeWeek(int week);
