// Recovery entries: one per project of a running copy, never shared; what a stopped copy left is
// found, what a running copy holds is not; a kill in the middle of a write leaves the previous
// document whole.
#include "session/Recovery.h"

#include "document/KvXShapeItem.h"
#include "page/KvXDesignBase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#ifndef KV_RECOVERY_HELPER
#error "KV_RECOVERY_HELPER must name the helper program"
#endif

namespace {

// DORRIMAL_HOME points into a folder of its own for as long as it lives.
struct THome {
    QTemporaryDir Dir;
    QByteArray Old = qgetenv("DORRIMAL_HOME");
    THome() { qputenv("DORRIMAL_HOME", Dir.path().toLocal8Bit()); }
    ~THome() { qputenv("DORRIMAL_HOME", Old); }
};

bool WriteText(const QString& file, const QByteArray& text)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

} // namespace

TEST(Recovery, EntriesOfOneCopyNeverShareFilesAndGoWhenRemoved)
{
    THome home;
    EXPECT_EQ(RecoveryFolder(), home.Dir.filePath(QStringLiteral("recovery")) + QLatin1Char('/'));
    TKvRecoveryEntry first, second;
    EXPECT_NE(first.DocumentFile(), second.DocumentFile());
    EXPECT_FALSE(first.Written());
    auto writer = [](const QByteArray& text) {
        return [text](const QString& file) { return WriteText(file, text); };
    };
    TKvRecoveryInfo info{QStringLiteral("/home/a/calendar.vqp"), QStringLiteral("calendar.vqp"),
                         QDateTime::currentDateTime()};
    ASSERT_TRUE(first.Write(writer("one"), info));
    ASSERT_TRUE(second.Write(writer("two"), {}));
    ASSERT_TRUE(first.Write(writer("three"), info));
    QFile document(first.DocumentFile());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_EQ(document.readAll(), QByteArray("three"));
    TKvRecoveryInfo read;
    ASSERT_TRUE(ReadRecoveryInfo(first.InfoFile(), read));
    EXPECT_EQ(read.ProjectFile, info.ProjectFile);
    EXPECT_EQ(read.Title, info.Title);
    EXPECT_EQ(read.Saved.toMSecsSinceEpoch(), info.Saved.toMSecsSinceEpoch());

    // Both are held by this running copy: neither is left over.
    EXPECT_TRUE(FindOrphans().isEmpty());
    // A writer that fails keeps what was written before.
    EXPECT_FALSE(first.Write([](const QString&) { return false; }, info));
    EXPECT_TRUE(QFile::exists(first.DocumentFile()));

    first.Remove();
    second.Remove();
    EXPECT_EQ(QDir(RecoveryFolder()).entryList(QDir::Files), QStringList());
}

TEST(Recovery, LeftOversAreFoundNewestFirstAndDiscarded)
{
    THome home;
    const QString folder = RecoveryFolder();
    // What copies that were killed leave: a document and its info, no lock (or a stale one), and a
    // document whose info never got written.
    ASSERT_TRUE(WriteText(folder + QStringLiteral("100-1-0.vqp"), "old"));
    ASSERT_TRUE(WriteText(folder + QStringLiteral("100-1-0.info"),
                          "File=/home/a/old.vqp\nTitle=old.vqp\nSaved=2026-01-01T10:00:00.000Z\n"));
    ASSERT_TRUE(WriteText(folder + QStringLiteral("200-1-0.vqp"), "new"));
    ASSERT_TRUE(WriteText(folder + QStringLiteral("200-1-0.info"),
                          "File=\nTitle=Untitled\nSaved=2026-06-01T10:00:00.000Z\n"));
    ASSERT_TRUE(WriteText(folder + QStringLiteral("300-1-0.vqp"), "no info"));
    // One a running copy holds.
    TKvRecoveryEntry running;
    ASSERT_TRUE(running.Write([](const QString& file) { return WriteText(file, "running"); }, {}));

    QList<TKvOrphan> orphans = FindOrphans();
    ASSERT_EQ(orphans.size(), 3);
    // The one without info is dated by its file, which is newer than both.
    EXPECT_EQ(orphans[0].Id, QStringLiteral("300-1-0"));
    EXPECT_EQ(orphans[1].Id, QStringLiteral("200-1-0"));
    EXPECT_TRUE(orphans[1].Info.ProjectFile.isEmpty());
    EXPECT_EQ(orphans[2].Info.ProjectFile, QStringLiteral("/home/a/old.vqp"));
    // While this copy holds them, another search does not offer them again.
    EXPECT_TRUE(FindOrphans().isEmpty());

    DiscardOrphan(orphans[2]);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("100-1-0.vqp")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("100-1-0.info")));
    // The recovered one goes on in its entry: the next write replaces the left-over document.
    auto adopted = TKvRecoveryEntry::Adopt(orphans[1]);
    EXPECT_TRUE(adopted->Written());
    ASSERT_TRUE(adopted->Write([](const QString& file) { return WriteText(file, "newer"); }, {}));
    EXPECT_EQ(adopted->DocumentFile(), folder + QStringLiteral("200-1-0.vqp"));
    orphans.clear(); // the third stays for a later start
    EXPECT_EQ(FindOrphans().size(), 1);
    running.Remove();
    adopted->Remove();
}

// A copy killed at any moment of a write leaves the previous document or the new one, whole.
TEST(Recovery, AKillInTheMiddleOfAWriteLeavesAWholeDocument)
{
    THome home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DORRIMAL_HOME"), home.Dir.path());
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess helper;
        helper.setProcessEnvironment(env);
        helper.start(QStringLiteral(KV_RECOVERY_HELPER));
        ASSERT_TRUE(helper.waitForReadyRead(30000));
        const QString document = QString::fromLocal8Bit(helper.readLine()).trimmed();
        // Some writes done, the next one somewhere on its way.
        QThread::msleep(200 + QRandomGenerator::global()->bounded(600));
        ::kill(pid_t(helper.processId()), SIGKILL);
        helper.waitForFinished(10000);
        if (!QFile::exists(document))
            continue; // killed before its first write ended
        TDorrimDesignBase read;
        ASSERT_TRUE(read.LoadFromFile(document)) << document.toStdString();
        ASSERT_EQ(read.Shapes.Count(), 4000);
        const int left = read.Shapes.DesignItem(0)->Left();
        EXPECT_TRUE(left == 1000 || left == 2000) << left;
        for (int i = 1; i < read.Shapes.Count(); ++i)
            ASSERT_EQ(read.Shapes.DesignItem(i)->Left(), left) << "two versions mixed";
    }
}
