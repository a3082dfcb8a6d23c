#include "KvXCalendar.h"

namespace {

struct StartDate {
    QDate date = QDate::currentDate();
    bool fixed = false;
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
    return State().fixed ? State().date : QDate::currentDate();
}
