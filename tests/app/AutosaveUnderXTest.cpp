// Nothing lost when the program is killed: the real program edits a project, writes it aside on its
// autosave timer and is killed with SIGKILL; the next start offers the project, recovers it under
// its own name and saves it. What it saved must equal the same edit saved by a program that was
// not killed.
#include "Desktop.h"
#include "TestFiles.h"
#include "session/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

using testsupport::Ends;
using testsupport::Stop;
using testsupport::TDesktop;

namespace {

const QString kSample = QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp");

// The edit: every item selected and moved two steps to the right.
void Edit(const TDesktop& desk, const QString& window)
{
    desk.ClickPage(window);
    desk.Keys({QStringLiteral("ctrl+a"), QStringLiteral("Right"), QStringLiteral("Right")});
}

QStringList RecoveryFiles(const TDesktop& desk)
{
    return QDir(desk.Home.filePath(QStringLiteral("recovery"))).entryList({QStringLiteral("*.vqp")}, QDir::Files);
}

} // namespace

TEST(AutosaveUnderX, AKilledProgramsChangesAreRecoveredAndSavedInPlace)
{
    TDesktop desk;
    if (!desk.Ok())
        GTEST_SKIP() << "no Xvfb, openbox or xdotool";
    // Written aside every second.
    TDorrimIni ini;
    ini.AutosaveSeconds = 1;
    ASSERT_TRUE(ini.SaveToFile(desk.Home.filePath(QStringLiteral("dorrim.ini")), true));
    const QString reference = desk.Home.filePath(QStringLiteral("reference.vqp"));
    const QString project = desk.Home.filePath(QStringLiteral("killed.vqp"));
    for (const QString& copy : {reference, project}) {
        ASSERT_TRUE(QFile::copy(kSample, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString original = desk.Dump(project);

    // The edit saved by a program that ends normally; nothing is left to recover after it.
    {
        QProcess program;
        desk.Start(program, {reference});
        const QString window = desk.MainWindow();
        ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().constData();
        Edit(desk, window);
        desk.Keys({QStringLiteral("ctrl+s"), QStringLiteral("ctrl+q")});
        const bool ended = Ends(program, 30000);
        Stop(program);
        ASSERT_TRUE(ended);
    }
    const QString edited = desk.Dump(reference);
    ASSERT_NE(edited, original) << "the edit changed nothing";
    EXPECT_TRUE(RecoveryFiles(desk).isEmpty()) << "a normal close left a recovery file";

    // The same edit, then a kill once the timer has written it aside.
    {
        QProcess program;
        desk.Start(program, {project});
        const QString window = desk.MainWindow();
        ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().constData();
        Edit(desk, window);
        QThread::msleep(3000);
        ASSERT_EQ(RecoveryFiles(desk).size(), 1);
        ::kill(pid_t(program.processId()), SIGKILL);
        program.waitForFinished(10000);
    }
    EXPECT_EQ(desk.Dump(project), original) << "the autosave wrote over the project";

    // The next start offers it; Recover is the default answer. The project opens changed under
    // its own name, so Save puts it in place and quitting asks nothing more.
    {
        QProcess program;
        desk.Start(program, {});
        const QString window = desk.MainWindow();
        ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().constData();
        EXPECT_TRUE(desk.Answer(QStringLiteral("^Recover Projects"), QStringLiteral("Return")));
        QThread::msleep(1000);
        desk.Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        desk.Keys({QStringLiteral("ctrl+s"), QStringLiteral("ctrl+q")});
        const bool ended = Ends(program, 30000);
        Stop(program);
        EXPECT_TRUE(ended) << "the program asked something before quitting";
    }
    EXPECT_EQ(desk.Dump(project), edited);
    EXPECT_TRUE(RecoveryFiles(desk).isEmpty()) << "the recovered project's entry outlived its save";
}
