/*
 * Keeps one shared start-up date in a function-local static reached through State(). ThisDate,
 * ThisYear and ThisMonth read it, SetThisDate fixes it, and TKvStartDateScope replaces it for its
 * lifetime and restores all three fields in its destructor. The Decode functions resolve stored
 * relative years, months and weeks against that date.
 */
#include "KvXCalendar.h"

#include <algorithm>

namespace {

struct StartDate {
    QDate date = QDate::currentDate();
    bool fixed = false;
    bool noToday = false;
};

StartDate& State()
{
    static StartDate state;
    return state;
}

} // namespace

QDate ThisDate()
{
    return State().date;
}

int ThisYear()
{
    return State().date.year();
}

int ThisMonth()
{
    return State().date.month();
}

void SetThisDate(const QDate& date)
{
    if (!date.isValid())
        return;
    State().date = date;
    State().fixed = true;
}

QDate Today()
{
    // noToday is checked before fixed, so a scope with today's marks off hides today even after
    // SetThisDate.
    if (State().noToday)
        return QDate();
    return State().fixed ? State().date : QDate::currentDate();
}

TKvStartDateScope::TKvStartDateScope(const QDate& date, bool todayMarks)
    : FDate(State().date), FFixed(State().fixed), FNoToday(State().noToday)
{
    if (date.isValid()) {
        State().date = date;
        State().fixed = true;
    }
    if (!todayMarks)
        State().noToday = true;
}

TKvStartDateScope::~TKvStartDateScope()
{
    State().date = FDate;
    State().fixed = FFixed;
    State().noToday = FNoToday;
}

int DecodeYear(int year)
{
    if (year > 200)
        return year;
    if (year == 0)
        return ThisYear();
    if (year < 0)
        return year + ThisYear() + 100;
    return year + ThisYear() - 100;
}

void DecodeMonthYear(int month, int year, int& m, int& y)
{
    m = ThisMonth();
    y = ThisYear();
    if (month == 0)
        return;
    if (month >= 1 && month <= 12) {
        m = month;
        y = DecodeYear(year);
        return;
    }
    // Offsets are formed in 64 bits: a damaged file may hold any 32-bit value.
    const long long k = month > 100 ? (long long)month - 100 : (long long)month + 100;
    const long long n = k + ThisMonth();
    long long yy = ThisYear(), mm = n;
    // With this month 12 and a stored 113: k = 13 and n = 25, so yy is this year + 2 and mm is 1.
    // A remainder of 0 means December of the year before.
    if (n > 12) {
        yy = ThisYear() + n / 12;
        mm = n % 12;
        if (mm == 0) {
            mm = 12;
            yy -= 1;
        }
    } else if (n < 1) {
        yy = ThisYear() + n / 12 - 1; // division and remainder truncate toward zero
        mm = n % 12 + 12;
    }
    m = int(mm);
    y = int(std::clamp(yy, -9999LL, 9999LL));
}

QDate WeekStart(const QDate& date)
{
    if (!date.isValid())
        return date;
    return date.addDays(1 - date.dayOfWeek()); // Qt's dayOfWeek is ISO: Monday 1 .. Sunday 7
}

QDate DecodeWeek(int week)
{
    const QDate b = WeekStart(ThisDate());
    if (week >= 1 && week <= 53)
        return b.addDays(qint64(week - b.weekNumber()) * 7);
    if (week > 100)
        return b.addDays(qint64(week - 100) * 7);
    if (week < 0)
        return b.addDays((qint64(week) + 100) * 7);
    return b;
}
