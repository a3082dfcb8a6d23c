// The holiday file reader and the holiday query over what it read.
#include "FuzzMain.h"
#include "calendar/KvXSkinBaseW1.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWHolidayBase base;
    PrepareHolidayBase(base);
    if (base.LoadFromStream(buffer)) {
        TKvHolidayMonth month;
        for (int m : {1, 2, 12})
            base.IsHoliday(2024, m, month);
    }
    return 0;
}
