/*
 * Tests how templates are listed from a folder. Only templates in the folder itself that load and
 * are of the right document type are listed, each with a square thumbnail that keeps the preview's
 * aspect. The chooser fills only once unless told to fill again, and enables OK only when it holds
 * entries. The templates folder is looked up under the home folder named by an environment
 * variable. SaveTemplate and MakeTemplates build a folder of good, broken, foreign and nested
 * files, and Steps records the progress calls.
 */
#include "KvImageSetFixtures.h"
#include "content/KvXTemplates.h"
#include "page/KvXDesignBase.h"
#include "render/KvPicture.h"
#include "page/KvXPageComposer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// The preview is optional, so a template can be saved with an empty picture.
void SaveTemplate(const QString& path, const TKvBitmap* preview, int paperIdx = 9)
{
    TDorrimDesignBase doc;
    doc.PaperIdx = paperIdx;
    if (preview)
        doc.Picture.AssignBitmap(*preview);
    ASSERT_TRUE(doc.SaveToFile(path, true));
}

// A Templates folder with two good templates (one without a preview), a broken one, a document of
// another type, a foreign file and a template in a subfolder.
void MakeTemplates(const QString& folder)
{
    // mkpath creates the Templates folder and its subfolder in one call.
    QDir().mkpath(folder + QStringLiteral("/deeper"));
    const TKvBitmap wide = Solid(400, 100, clNavy);
    SaveTemplate(folder + QStringLiteral("/Year Planner.vqt"), &wide);
    SaveTemplate(folder + QStringLiteral("/Blank.vqt"), nullptr);
    SaveTemplate(folder + QStringLiteral("/deeper/Hidden.vqt"), &wide);
    // Broken, Truncated and Holidays all end in .vqt but must not be listed. Together with the two
    // good templates they make the five files counted as steps.
    WriteFile(folder + QStringLiteral("/Broken.vqt"), QByteArray("\x78\x9C garbage that does not inflate"));
    WriteFile(folder + QStringLiteral("/Truncated.vqt"), ReadFile(folder + QStringLiteral("/Year Planner.vqt")).left(40));
    WriteFile(folder + QStringLiteral("/Holidays.vqt"),
              "object HolidayBase: TWHolidayBase\r\n  DocType = 'Velmora Holidays'\r\n  DocVer = 1\r\nend\r\n");
    WriteFile(folder + QStringLiteral("/readme.txt"), "not a template");
}

// Count starts at -1, so a fill that never calls SetSteps shows up in the check.
struct Steps : TKvProgress {
    int Count = -1, Done = 0;
    void SetSteps(int count) override { Count = count; }
    void Step() override { ++Done; }
};

} // namespace

TEST(TemplateList, ListsLoadableTemplatesWithPreviewThumbnails)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Templates"));
    MakeTemplates(folder);
    TKvIdxTemplateList list;
    ConfigureTemplateList(list);
    Steps steps;
    // Of the five .vqt files in the folder itself only two load, and the file in the subfolder is
    // not counted at all.
    EXPECT_EQ(FillTemplates(list, folder, &steps), 2);
    EXPECT_EQ(steps.Count, 5); // every "*.vqt" of the folder itself
    EXPECT_EQ(steps.Done, 5);
    ASSERT_EQ(list.Count(), 2);

    const TKvIdxTemplateData* blank = list.Template(0);
    EXPECT_EQ(blank->Title, QStringLiteral("Blank"));
    EXPECT_EQ(blank->TemplateData, QDir(folder).absoluteFilePath(QStringLiteral("Blank.vqt")));
    EXPECT_EQ(blank->TemplateID, 0);
    // A template with no preview is listed with width 0 and no thumbnail title.
    EXPECT_EQ(blank->Width, 0); // an empty preview is still listed
    EXPECT_TRUE(blank->ThnTitle.isEmpty());

    const TKvIdxTemplateData* planner = list.Template(1);
    EXPECT_EQ(planner->Title, QStringLiteral("Year Planner"));
    EXPECT_EQ(planner->Width, 400);
    const TKvBitmap& thn = planner->ThnBitmap();
    // The 400 by 100 preview scales to 136 by 34. It is placed from row (136 - 34) / 2 = 51
    // through row 84 on a white background.
    ASSERT_EQ(thn.Width(), 136);
    ASSERT_EQ(thn.Height(), 136);
    // 400 x 100 kept in aspect: 136 x 34, centred vertically.
    EXPECT_EQ(PixelAt(thn, 68, 50), clWhite);
    EXPECT_EQ(PixelAt(thn, 68, 51), clNavy);
    EXPECT_EQ(PixelAt(thn, 0, 84), clNavy);
    EXPECT_EQ(PixelAt(thn, 68, 85), clWhite);
}

TEST(TemplateList, ChooserFillsOnceAndEnablesOkOnlyWithTemplates)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Templates"));
    QDir().mkpath(folder);
    TKvXTemplateChooser chooser;
    EXPECT_EQ(chooser.TemplateList().ThnWidth, 136);
    EXPECT_EQ(chooser.TemplateList().PanelWidth, 194);
    EXPECT_TRUE(chooser.TemplateList().PanelsOptions.Contains(tpoKeepAspectRatio));
    EXPECT_TRUE(chooser.NeedsFill());
    chooser.FillIfNeeded(nullptr, folder);
    EXPECT_FALSE(chooser.NeedsFill());
    EXPECT_FALSE(chooser.OkEnabled());

    // Templates added later show only when the list is filled again.
    MakeTemplates(folder);
    // The list was already filled, so this call does nothing and the new templates stay unseen.
    chooser.FillIfNeeded(nullptr, folder);
    EXPECT_FALSE(chooser.OkEnabled());
    chooser.Fill(nullptr, folder);
    ASSERT_TRUE(chooser.OkEnabled());
    EXPECT_EQ(chooser.ChosenFile(1), QDir(folder).absoluteFilePath(QStringLiteral("Year Planner.vqt")));
    // An index past the end or below zero gives an empty path.
    EXPECT_TRUE(chooser.ChosenFile(5).isEmpty());
    EXPECT_TRUE(chooser.ChosenFile(-1).isEmpty());
}

TEST(TemplateList, TemplatesFolderIsFoundAmongTheDataFolders)
{
    // The variable is saved first and restored at the end, so the home folder set here does not
    // reach other tests.
    const QByteArray saved = qgetenv("DORRIMAL_HOME");
    QTemporaryDir home;
    qputenv("DORRIMAL_HOME", home.path().toLocal8Bit());
    // No Templates folder exists yet under the new home, so the lookup is empty.
    EXPECT_TRUE(TemplatesFolder().isEmpty());
    TKvXTemplateChooser chooser;
    chooser.FillIfNeeded();
    EXPECT_FALSE(chooser.OkEnabled()); // a missing folder: nothing to choose

    MakeTemplates(home.filePath(QStringLiteral("Templates")));
    // Once the folder exists it is returned with a trailing slash.
    EXPECT_EQ(TemplatesFolder(), home.filePath(QStringLiteral("Templates/")));
    chooser.Fill();
    EXPECT_EQ(chooser.TemplateList().Count(), 2);
    // A variable that was not set before is unset again rather than set to an empty value.
    if (saved.isNull())
        qunsetenv("DORRIMAL_HOME");
    else
        qputenv("DORRIMAL_HOME", saved);
}
