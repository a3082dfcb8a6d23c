// Pictures from image sets in both property panels, in the main window with real widgets: the
// object panel gives an image item a set's picture, the page panel the background; a picture of
// a pack that cannot be read becomes the neutral square.
#include "window/MainWindow.h"
#include "widgetbase/ImageSetPicker.h"
#include "widgetbase/SectionBox.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"
#include "panels/PagePanel.h"
#include "panels/ObjectPanel.h"

#include "content/KvXImageSets.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "render/KvBmpCodec.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBox>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

using namespace kvtest;
using testsupport::WriteBytes;

namespace {

// Builds a one-colour 24-bit bitmap and encodes it as BMP into the pack picture's data, so the
// tests can later tell which picture was applied by its width and height alone.
TWPackPicture Bmp(int w, int h, TColor color)
{
    TKvBitmap b(w, h, pf24bit);
    b.Fill(color);
    TWPackPicture p{TKvPicture::BitmapClass, {}};
    BmpEncode(b, p.Data);
    return p;
}

// Clicks 6 pixels in from the left edge and half-way down, rather than at the widget's centre,
// where QTest::mouseClick would click by default.
void ClickRadio(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

class ImageSetPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theObjectPanelGivesAnImageASetsPicture();
    void thePagePanelGivesTheBackgroundASetsPicture();
    void screenshots();

private:
    std::unique_ptr<TKvDorrimalForm> Window();
    QString Home(const QString& name) const { return FHome->File(name); }
    // Emplaced in init and reset in cleanup, so each test gets a fresh home folder; Home() may
    // only be called between the two.
    std::optional<testsupport::THomeFolder> FHome;
    // The path of the pack that init writes, which the tests compare with the FileName of the item
    // that took a picture from the set.
    QString FPack;
};

void ImageSetPanelsTest::init()
{
    FHome.emplace();
    QVERIFY(FHome->AddGermanLanguage());
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
    // A pack beside the program: a red picture, one that is no picture, a blue one.
    TWPackContent content;
    content.Title = QStringLiteral("Colours");
    // Index 0 is red at 300x200, index 1 holds bytes that are no bitmap, and index 2 is blue at
    // 120x160; the tests expect three thumbnails even though one of the pictures cannot be read.
    content.Pictures = {Bmp(300, 200, RGBColor(200, 20, 20)), TWPackPicture{TKvPicture::BitmapClass, "broken"},
                        Bmp(120, 160, RGBColor(20, 40, 200))};
    FPack = Home(QStringLiteral("colours.mvp"));
    QVERIFY(WriteBytes(FPack, BuildPack(content)));
}

void ImageSetPanelsTest::cleanup()
{
    FHome.reset();
}

// Returns nullptr when the window is never exposed, so each caller's QVERIFY(f) stops the test
// instead of driving a window that is not on screen.
std::unique_ptr<TKvDorrimalForm> ImageSetPanelsTest::Window()
{
    auto f = std::make_unique<TKvDorrimalForm>();
    f->Startup(QString());
    f->resize(1000, 900);
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get()))
        return nullptr;
    return f;
}

void ImageSetPanelsTest::theObjectPanelGivesAnImageASetsPicture()
{
    // A page with one image item from a file.
    const QString project = Home(QStringLiteral("page.vqp"));
    {
        TDorrimDesignBase doc;
        // The cast relies on AddItem of Images returning an image item; the document is saved and
        // destroyed within this scope, before the window opens the file.
        auto* image = static_cast<TKvDImageItem*>(doc.Images.AddItem());
        image->SetDisplayName(QStringLiteral("Image 1"));
        image->SetIntegerValue(diWidth, 6000);
        image->SetIntegerValue(diHeight, 4000);
        QVERIFY(doc.SaveToFile(project, true));
    }
    auto f = Window();
    QVERIFY(f);
    QVERIFY(f->Prj()->Open(project, false));
    QTreeWidget* tree = f->DesignTree();
    // Selects the first child of the second top-level entry, which is the one image item, so the
    // tool panel shows that item's properties.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    TToolPanel* panel = f->ToolPanel();
    QVERIFY(panel->isVisible());
    panel->ToolBox()->setCurrentIndex(panel->ToolBox()->indexOf(panel->findChild<QWidget*>(QStringLiteral("ImagesTab"))));
    auto* picker = panel->findChild<TKvImageSetPicker*>();
    auto* setBtn = panel->findChild<QRadioButton*>(QStringLiteral("ImageSetBtn"));
    auto* apply = panel->findChild<QAbstractButton*>(QStringLiteral("ApplyImgBtn"));
    QVERIFY(picker && setBtn && apply);
    QVERIFY(!picker->isVisible());
    ClickRadio(setBtn);
    QVERIFY(picker->isVisible());
    // While the set button is checked, Browse stays disabled, and it comes back once
    // SingleImageBtn is clicked further down.
    QVERIFY(!panel->findChild<QAbstractButton*>(QStringLiteral("BrowseBtn"))->isEnabled());
    // QTRY polls until its timeout, since the thumbnails need not all be listed at the moment the
    // picker becomes visible.
    QTRY_COMPARE(picker->ThumbnailView()->count(), 3);
    QTRY_VERIFY(apply->isEnabled());
    // Clearing the flag here lets the Modified check below prove that the double-click alone
    // changed the project.
    f->Prj()->SetModified(false);
    // A double-click on row 2 applies the blue 120x160 picture at once, without pressing Apply.
    DoubleClickRow(picker->ThumbnailView(), 2);
    auto* image = static_cast<TKvDImageItem*>(f->CalPage()->Collection().DesignItem(0));
    QVERIFY(image->WallPack());
    QCOMPARE(image->FileName(), FPack);
    QCOMPARE(QSize(image->Picture().Width(), image->Picture().Height()), QSize(120, 160));
    QVERIFY(f->Prj()->Modified());
    // The broken picture, applied with the button, becomes the neutral square.
    picker->Select(1);
    QTest::mouseClick(apply, Qt::LeftButton);
    // The unreadable entry at index 1 gives a 100x100 picture.
    QCOMPARE(QSize(image->Picture().Width(), image->Picture().Height()), QSize(100, 100));
    // Back to a single picture: the set disappears and Browse returns.
    ClickRadio(panel->findChild<QRadioButton*>(QStringLiteral("SingleImageBtn")));
    QVERIFY(!picker->isVisible());
    QVERIFY(panel->findChild<QAbstractButton*>(QStringLiteral("BrowseBtn"))->isEnabled());
}

void ImageSetPanelsTest::thePagePanelGivesTheBackgroundASetsPicture()
{
    auto f = Window();
    QVERIFY(f);
    TPageToolPanel* panel = f->PagePanel();
    auto* tabs = panel->findChild<QToolBox*>(QStringLiteral("PageTabs"));
    tabs->setCurrentIndex(5);
    // The background hides its picture: applying one shows it stretched.
    ClickRadio(panel->findChild<QRadioButton*>(QStringLiteral("ColorImgBtn")));
    TKvDBackgroundItem& bg = *f->CalPage()->Collection().Background();
    QCOMPARE(bg.Position(), ipColorOnly);
    auto* picker = panel->findChild<TKvImageSetPicker*>();
    QVERIFY(!picker->isVisible());
    ClickRadio(panel->findChild<QRadioButton*>(QStringLiteral("ImageSetBtn")));
    QVERIFY(picker->isVisible());
    QTRY_COMPARE(picker->ThumbnailView()->count(), 3);
    auto* apply = panel->findChild<QPushButton*>(QStringLiteral("ApplyImgBtn"));
    QTRY_VERIFY(apply->isEnabled());
    // No row was chosen, yet the result is 300x200, the first picture of the pack.
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(bg.WallPack());
    QCOMPARE(bg.FileName(), FPack);
    QCOMPARE(bg.Position(), ipStretch);
    QVERIFY(panel->findChild<QRadioButton*>(QStringLiteral("StretchImgBtn"))->isChecked());
    QVERIFY(!bg.ProportionalScale());
    QCOMPARE(QSize(bg.Picture().Width(), bg.Picture().Height()), QSize(300, 200));
    QVERIFY(f->Prj()->Modified());
    // Refreshing shows where the background's picture came from.
    panel->Refresh();
    QVERIFY(panel->findChild<QRadioButton*>(QStringLiteral("ImageSetBtn"))->isChecked());
    QVERIFY(!panel->findChild<QPushButton*>(QStringLiteral("BrowseBtn"))->isEnabled());
}

void ImageSetPanelsTest::screenshots()
{
    // DORRIMAL_SCREENSHOTS=folder writes the window with the page panel's image sets.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    auto f = Window();
    QVERIFY(f);
    TPageToolPanel* panel = f->PagePanel();
    panel->findChild<QToolBox*>(QStringLiteral("PageTabs"))->setCurrentIndex(5);
    ClickRadio(panel->findChild<QRadioButton*>(QStringLiteral("ImageSetBtn")));
    auto* picker = panel->findChild<TKvImageSetPicker*>();
    QTRY_COMPARE(picker->ThumbnailView()->count(), 3);
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("ApplyImgBtn")), Qt::LeftButton);
    // Without DORRIMAL_SCREENSHOTS the steps above still run as a check, but nothing is written.
    if (folder.isEmpty())
        return;
    f->grab().save(folder + QStringLiteral("/page-panel-imageset-en.png"));
    // Triggers the second entry of the language menu and grabs the window again, saving it under
    // the "-de" name.
    f->LanguageMenu()->actions().at(1)->trigger();
    f->grab().save(folder + QStringLiteral("/page-panel-imageset-de.png"));
}

QTEST_MAIN(ImageSetPanelsTest)
#include "ImageSetPanelsTest.moc"
