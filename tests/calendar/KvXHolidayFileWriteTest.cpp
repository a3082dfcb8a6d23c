// Saving the holiday file when the disk takes only part of it: the save fails and the previous
// file stays as it was, compressed or plain.
#include "calendar/KvXSkinBaseW1.h"

#include "TestHome.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Lowers the largest file this process may write; writes beyond it fail as on a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(HolidayFileWrite, AWriteTheDiskCutsShortFailsAndKeepsThePreviousFile)
{
    testsupport::THomeFolder home;
    TWHolidayBase base;
    PrepareHolidayBase(base);
    base.AddHoliday(QStringLiteral("2024/12/25"), schYearly, QStringLiteral("Christmas"));
    ASSERT_TRUE(SaveHolidays(base));
    const QByteArray before = Bytes(HolidayFileName());
    ASSERT_GT(before.size(), 40);

    for (int i = 0; i < 20; ++i)
        base.AddHoliday(QStringLiteral("2024/01/%1").arg(i + 1, 2, 10, QLatin1Char('0')), schOnce,
                        QStringLiteral("Day %1").arg(i));
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        {
            // Room for part of the new file only.
            TFileSizeLimit limit(rlim_t(before.size()));
            EXPECT_FALSE(base.SaveToFile(HolidayFileName(), compressed));
        }
        EXPECT_EQ(Bytes(HolidayFileName()), before);
    }
    EXPECT_TRUE(SaveHolidays(base));
    TWHolidayBase back;
    PrepareHolidayBase(back);
    ASSERT_TRUE(LoadHolidays(back));
    EXPECT_EQ(back.Data().Count(), 21);
}
