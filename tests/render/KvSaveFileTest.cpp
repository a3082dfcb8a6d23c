// Saves that the disk cuts short: the file writers of pictures and bytes fail and leave the file
// that was there before as it was, also when everything they wrote was still buffered (a file far
// smaller than the write buffer), where only the final flush meets the full disk.
#include "KvPictureFixtures.h"
#include "render/KvBmpCodec.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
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

// Writes a small file, then saves again through Save with room for part of it only.
void ExpectShortSaveKeepsFile(const std::function<bool(const QString&)>& save)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept"));
    const QByteArray before(64, 'k');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(before), before.size());
    }
    {
        TFileSizeLimit limit(rlim_t(before.size() * 2));
        EXPECT_FALSE(save(path));
    }
    EXPECT_EQ(Bytes(path), before);
    // With room again the same save succeeds.
    EXPECT_TRUE(save(path));
    EXPECT_GT(Bytes(path).size(), before.size() * 2);
}

} // namespace

TEST(SaveFile, BytesCutShortKeepThePreviousFile)
{
    ExpectShortSaveKeepsFile([](const QString& path) { return WriteFileSafely(path, QByteArray(1000, 'b')); });
}

TEST(SaveFile, BmpCutShortKeepsThePreviousFile)
{
    const TKvBitmap bitmap = fixtures::GradientBitmap(20, 10, pf24bit);
    ExpectShortSaveKeepsFile([&](const QString& path) { return BmpSaveToFile(bitmap, path); });
}

TEST(SaveFile, JpegCutShortKeepsThePreviousFile)
{
    const TKvBitmap bitmap = fixtures::GradientBitmap(40, 30, pf24bit);
    ExpectShortSaveKeepsFile([&](const QString& path) { return JpegSaveToFile(bitmap, 90, path); });
}

TEST(SaveFile, CommitWritesWhatIsBuffered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("whole"));
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(300, 'w')), 300);
    EXPECT_TRUE(CommitSaveFile(file));
    EXPECT_EQ(Bytes(path), QByteArray(300, 'w'));
}
