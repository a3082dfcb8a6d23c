// The real program started twice: the second start hands its file to the running copy, which
// opens it, and ends; a close request then closes the first copy like Exit, which writes the
// settings with the handed-over file at the top of the recent list. Also started with Qt's own
// options, the open switch in capitals and two files.
#include "session/Settings.h"
#include "session/SingleInstance.h"

#include "WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifndef DORRIMAL_PROGRAM
#error "DORRIMAL_PROGRAM must name the program"
#endif

using testsupport::WaitFor;

namespace {

const QString kTitle = QStringLiteral("Velmora Dorrimal");

// Private folders for one run: runtime (lock and socket) and home (settings), shared by every
// process of the test and by this one.
struct TRun {
    QTemporaryDir runtime, home;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray oldHome = qgetenv("DORRIMAL_HOME");
    TRun()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("DORRIMAL_HOME", home.path().toLocal8Bit());
    }
    ~TRun()
    {
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("DORRIMAL_HOME", oldHome);
    }
    void Start(QProcess& p, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DORRIMAL_PROGRAM), args);
    }
};

} // namespace

TEST(WindowStart, SecondStartHandsItsFileToTheRunningCopy)
{
    TRun run;
    // A project whose path holds blanks.
    const QString project = run.home.filePath(QStringLiteral("my page.vqp"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"), project));

    QProcess first;
    run.Start(first, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([] { return QFile::exists(KvUtilWindowSocket(kTitle)); }, 20000))
        << "the first copy never listened";

    QProcess second;
    run.Start(second, {project});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy keeps running";

    // The running copy closes like Exit: the unmodified project closes without a question and
    // the settings are written.
    EXPECT_TRUE(SendCloseRequest(kTitle));
    ASSERT_TRUE(first.waitForFinished(30000)) << first.readAllStandardError().constData();
    EXPECT_EQ(first.exitCode(), 0);

    TDorrimIni ini;
    ASSERT_TRUE(LoadSettingsFile(ini)) << "the settings were written on closing";
    ASSERT_FALSE(ini.RecentFiles.isEmpty());
    EXPECT_EQ(ini.RecentFiles.first(), project) << "the handed-over file was opened";

    // The lock went with the first copy: the next start is a first copy again.
    QProcess third;
    run.Start(third, {});
    ASSERT_TRUE(third.waitForStarted(10000));
    // The old socket file may still lie there until the new copy replaces it: ask until heard.
    EXPECT_TRUE(WaitFor([] { return SendCloseRequest(kTitle); }, 30000));
    EXPECT_TRUE(third.waitForFinished(30000));
}

// Started as a desktop or a user may start it: Qt's own options, the open switch in capitals and
// a second file. The window opens the first file and takes the options; the second file is named
// as not opened.
TEST(WindowStart, TakesQtOptionsAnyCaseSwitchAndTheFirstOfTwoFiles)
{
    TRun run;
    const QString project = run.home.filePath(QStringLiteral("first page.vqp"));
    const QString second = run.home.filePath(QStringLiteral("second.vqp"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"), project));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/year-planner.vqp"), second));

    QProcess window;
    run.Start(window, {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"),
                       QStringLiteral("Fusion"), QStringLiteral("-reverse"), QStringLiteral("/OPEN:") + project,
                       second});
    ASSERT_TRUE(window.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([] { return QFile::exists(KvUtilWindowSocket(kTitle)); }, 30000))
        << "the window never started: " << window.readAllStandardError().constData();
    // The window opens its start-up file half a second after it shows; closing earlier would
    // close the blank page. Nothing outside tells when the file is open, so give it time.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(WaitFor([] { return SendCloseRequest(kTitle); }, 30000));
    ASSERT_TRUE(window.waitForFinished(30000));
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(window.readAllStandardError()).contains(second));

    TDorrimIni ini;
    ASSERT_TRUE(LoadSettingsFile(ini));
    ASSERT_FALSE(ini.RecentFiles.isEmpty());
    EXPECT_EQ(ini.RecentFiles.first(), project);
    EXPECT_FALSE(ini.RecentFiles.contains(second));
}

// Qt's options before a command that answers at once, and before a headless command, which
// keeps refusing them.
TEST(WindowStart, QtOptionsBeforeCommands)
{
    TRun run;
    const struct {
        const char* Line; // arguments separated by blanks
        int Exit;
        const char* Printed;
    } cases[] = {
        {"-platform offscreen --version", 0, "Velmora Dorrimal 2.0"},
        {"--style=Fusion --help", 0, "Usage:"},
        {"--export out.png -style Fusion page.vqp", 2, "unknown option -style"},
    };
    for (const auto& c : cases) {
        QProcess p;
        run.Start(p, QString::fromLatin1(c.Line).split(QLatin1Char(' ')));
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), c.Exit) << c.Line;
        const QString printed = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_TRUE(printed.contains(QString::fromLatin1(c.Printed))) << printed.toStdString();
    }
}
