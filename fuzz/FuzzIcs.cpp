// The calendar file reader, the expansion of its repeat rules and the writer over what it read.
#include "FuzzMain.h"
#include "calendar/KvIcsCalendar.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TKvIcsCalendar calendar = ReadIcsCalendar(FuzzBytes(data, size));
    if (calendar.IsCalendar) {
        QList<TKvIcsProblem> problems;
        const QList<TKvIcsHoliday> holidays = IcsHolidays(calendar, 2020, 2030, &problems);
        WriteIcsCalendar(holidays, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    }
    return 0;
}
