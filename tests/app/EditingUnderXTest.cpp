// The real program on a private X display with a window manager, driven with xdotool as a person
// drives it: deleting a whole page of items, a click that changes nothing, and a file that cannot
// be opened arriving from a second start. What the program saved is read back with --dump.
#include "Desktop.h"
#include "TestFiles.h"
#include "document/KvXShapeItem.h"
#include "page/KvXDesignBase.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::Ends;
using testsupport::ItemCount;
using testsupport::Stop;
using testsupport::TDesktop;

TEST(EditingUnderX, AFailedOpenKeepsThePageAndSelectAllDeletesEveryItem)
{
    TDesktop desk;
    if (!desk.Ok())
        GTEST_SKIP() << "no Xvfb, openbox or xdotool";
    const QString project = desk.Home.filePath(QStringLiteral("wall.vqp"));
    const QString broken = desk.Home.filePath(QStringLiteral("broken.vqp"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"), project));
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = testsupport::FileBytes(project);
    ASSERT_TRUE(testsupport::WriteBytes(broken, bytes.left(bytes.size() / 2)));
    ASSERT_EQ(ItemCount(desk.Dump(project)), 8);

    QProcess program;
    desk.Start(program, {project});
    const QString window = desk.MainWindow();
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().constData();

    // A second start hands over the broken file: the running copy says why it cannot open it.
    QProcess second;
    desk.Start(second, {broken});
    EXPECT_TRUE(desk.Answer(QStringLiteral("^Warning"), QStringLiteral("Return")));
    EXPECT_TRUE(Ends(second, 30000));

    // The page is still the project: select all, delete, yes, save, quit without a question.
    desk.Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    desk.ClickPage(window);
    desk.Keys({QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
    EXPECT_TRUE(desk.Answer(QStringLiteral("^Velmora Dorrimal$"), QStringLiteral("Return")));
    desk.Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    desk.Keys({QStringLiteral("ctrl+s"), QStringLiteral("ctrl+q")});
    const bool ended = Ends(program, 30000);
    Stop(program);
    Stop(second);
    EXPECT_TRUE(ended) << "the program asked something before quitting";
    EXPECT_EQ(ItemCount(desk.Dump(project)), 0);
}

TEST(EditingUnderX, AClickThatMovesNothingLeavesTheProjectUnchanged)
{
    TDesktop desk;
    if (!desk.Ok())
        GTEST_SKIP() << "no Xvfb, openbox or xdotool";
    // One rectangle over most of the page, on whole centimetres, so that no grid moves it.
    const QString project = desk.Home.filePath(QStringLiteral("frame.vqp"));
    {
        TKvXDesignCollection page;
        page.SetPage(21000, 29700, 0, 0, 0, 0);
        auto* shape = static_cast<TKvDShapeItem*>(page.AddItemOf(TKvDShapeItem::StaticClassInfo()));
        for (auto [index, value] : {std::pair{diLeft, 1000}, {diTop, 1000}, {diWidth, 19000}, {diHeight, 27000}})
            shape->SetIntegerValue(index, value);
        TDorrimDesignBase document;
        document.SetName(QStringLiteral("DorrimalBase"));
        document.SaveFromCollection(page);
        ASSERT_TRUE(document.SaveToFile(project, true));
    }
    const QString before = desk.Dump(project);

    QProcess program;
    desk.Start(program, {project});
    const QString window = desk.MainWindow();
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().constData();
    desk.ClickPage(window);
    desk.ClickPage(window);
    desk.Keys({QStringLiteral("ctrl+q")});
    const bool ended = Ends(program, 20000);
    Stop(program);
    EXPECT_TRUE(ended) << "the program asked to save an unchanged project";
    EXPECT_EQ(desk.Dump(project), before);
}
