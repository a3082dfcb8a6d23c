// Saving the holiday file when the disk takes only part of it: the save fails and the previous
// file stays as it was, compressed or plain.
#include "calendar/KvXSkinBaseW1.h"

#include "FileSizeLimit.h"
#include "HomeFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

TEST(HolidayFileWrite, AWriteTheDiskCutsShortFailsAndKeepsThePreviousFile)
{
    testsupport::THomeFolder home;
    TWHolidayBase base;
    PrepareHolidayBase(base);
    base.AddHoliday(QStringLiteral("2024/12/25"), schYearly, QStringLiteral("Christmas"));
    ASSERT_TRUE(SaveHolidays(base));
    const QByteArray before = testsupport::FileBytes(HolidayFileName());
    ASSERT_GT(before.size(), 40);

    for (int i = 0; i < 20; ++i)
        base.AddHoliday(QStringLiteral("2024/01/%1").arg(i + 1, 2, 10, QLatin1Char('0')), schOnce,
                        QStringLiteral("Day %1").arg(i));
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        {
            // Room for part of the new file only.
            testsupport::TFileSizeLimit limit(rlim_t(before.size()));
            EXPECT_FALSE(base.SaveToFile(HolidayFileName(), compressed));
        }
        EXPECT_EQ(testsupport::FileBytes(HolidayFileName()), before);
    }
    EXPECT_TRUE(SaveHolidays(base));
    TWHolidayBase back;
    PrepareHolidayBase(back);
    ASSERT_TRUE(LoadHolidays(back));
    EXPECT_EQ(back.Data().Count(), 21);
}
