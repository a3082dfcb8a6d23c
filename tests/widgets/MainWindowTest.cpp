// The main window with real widgets and events: start-up, new items with their names, counters and
// places, the page panel on every new page and its picture dialog, the design tree in step with the
// page, z-order, lock, zoom, grid, renaming, deleting, language switching and the settings round trip.
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"
#include "panels/PagePanel.h"
#include "panels/ObjectPanel.h"

#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QWheelEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBox>
#include <QTreeWidget>
#include <QtTest>

#include <cstdlib>

#include <memory>
#include <optional>

using namespace kvtest;
using testsupport::WriteBytes;

namespace {

TKvDesignItem* Item(TKvDorrimalForm& f, int i)
{
    // The index goes straight to the page collection's DesignItem.
    return f.CalPage()->Collection().DesignItem(i);
}

// The title buttons of a tool box's pages, first to last: what a user clicks to open a page.
QList<QAbstractButton*> PageTitles(QToolBox* pages)
{
    // QToolBox gives each page a title button with this object name.
    QList<QAbstractButton*> titles;
    // A button is kept only when its text is the title of the next page still to be matched. The
    // list is therefore in page order, with at most one button per page. Callers compare its size
    // with count() to notice a page whose button was not found.
    for (QAbstractButton* b : pages->findChildren<QAbstractButton*>(QStringLiteral("qt_toolbox_toolboxbutton")))
        if (titles.size() < pages->count() && b->text() == pages->itemText(int(titles.size())))
            titles << b;
    return titles;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startupGivesABlankProjectAtFitHeight();
    void insertedItemsAreNumberedPerKindAndSelected();
    void aResizedItemIsTheLookOfTheNextOfItsKind();
    void anImageFromAFileTakesItsSizeAt150Dpi();
    void aPictureThatDoesNotLoadKeepsTheLastLooksPlace();
    void thePagePanelStartsAtItsFirstPageForEveryNewPage();
    void theBackgroundPictureIsChosenAsInsertedPicturesAre();
    void anOpenedProjectRecountsTheItems();
    void unnamedItemsShowTheirKindInTheTreeAndThePanel();
    void saveAndReopenKeepsThePage();
    void replacingAModifiedPageAsksFirst();
    void zOrderActsOnTheFirstSelectedInPaintOrder();
    void lockAndUnlockTheFirstSelected();
    void panelRefusalsShowInTheStatusBar();
    void zoomActionsCheckOneAnother();
    void theZoomBoxZoomsToWhatIsTypedOrChosen_data();
    void theZoomBoxZoomsToWhatIsTypedOrChosen();
    void theZoomBoxFollowsEveryZoom();
    void theTitleNamesTheFileAndMarksChanges();
    void theDesignTreeShowsMoreThanFiveRows();
    void gridAndGuidesToggle();
    void treeAndPageSelectionFollowEachOther();
    void renamingInTheTreeNamesTheItem();
    void deleteInTheTreeDeletesOnThePage();
    void languageSwitchRecaptionsEverything();
    void aLanguageThatFailsToLoadLeavesTheOneInUseChecked();
    void settingsRoundTrip();
    void screenshots();

private:
    std::optional<testsupport::THomeFolder> FHome;
};

void MainWindowTest::init()
{
    // Every test starts from an empty private home folder holding the German language file.
    FHome.emplace();
    QVERIFY(FHome->AddGermanLanguage());
    // Each window starts from the built-in English language.
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void MainWindowTest::startupGivesABlankProjectAtFitHeight()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // A blank project shows only the Page Setup node.
    QCOMPARE(NodeTexts(f->DesignTree()), QStringList{QStringLiteral("Page Setup")});
    QCOMPARE(f->CalPage()->Zoom(), zoHeight);
    QVERIFY(f->Action(QStringLiteral("actZoomHeight"))->isChecked());
    // Status field 0 shows the paper, and field 1 the file name or "Untitled".
    QCOMPARE(f->StatusText(0), QStringLiteral("Paper: A4 210 x 297 mm"));
    QCOMPARE(f->StatusText(1), QStringLiteral("Untitled"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Untitled \u2014 Velmora Dorrimal 2.0"));
    // The first window takes four fifths of the screen, centred (the platform's frame round it aside).
    const QRect screen = f->screen()->availableGeometry();
    // The window is four fifths of the available area in each direction, raised to the minimum
    // size where that is larger. For example, a 1920 x 1040 area gives 1536 x 832.
    QCOMPARE(f->size(), QSize(screen.width() * 4 / 5, screen.height() * 4 / 5).expandedTo(f->minimumSize()));
    // The frame's centre must lie within 8 pixels, in Manhattan distance, of the screen's centre.
    // On failure the message prints both rectangles.
    QVERIFY2((f->frameGeometry().center() - screen.center()).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5,%6 %7x%8").arg(f->frameGeometry().x()).arg(f->frameGeometry().y())
                            .arg(f->frameGeometry().width()).arg(f->frameGeometry().height()).arg(screen.x())
                            .arg(screen.y()).arg(screen.width()).arg(screen.height())));
    // Nothing has been copied yet, so Paste is disabled.
    QVERIFY(!f->Action(QStringLiteral("actPaste"))->isEnabled());
    // The page fills the height of its scroll box.
    QVERIFY(f->CalPage()->height() > 300);
    QVERIFY(!f->Prj()->Modified());
    // A blank page has a grid to move by (5 mm), shown in the page panel and used by the page.
    QCOMPARE(f->Document().GridX, 500);
    QCOMPARE(f->Document().GridY, 500);
    QCOMPARE(f->CalPage()->GetIntegerValue(dvGridX), 500);
}

void MainWindowTest::insertedItemsAreNumberedPerKindAndSelected()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // Two rectangles, then a round rectangle that is numbered Rectangle 3. Numbering therefore
    // counts the kind of item, not the shape.
    for (const char* a : {"actNewRect", "actNewRect", "actNewRoundRect", "actNewEllipse", "actNewMonth", "actNewText"})
        f->Action(QString::fromLatin1(a))->trigger();
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Count(), 6);
    QCOMPARE(Item(*f, 2)->DisplayName(), QStringLiteral("Rectangle 3"));
    // The third item is named Rectangle 3, yet its shape is the rounded one.
    QCOMPARE(static_cast<TKvDShapeItem*>(Item(*f, 2))->ShapeType(), stRoundRect);
    QCOMPARE(Item(*f, 3)->DisplayName(), QStringLiteral("Ellipse 1"));
    QCOMPARE(Item(*f, 4)->DisplayName(), QStringLiteral("Month 1"));
    QCOMPARE(Item(*f, 5)->DisplayName(), QStringLiteral("Text 1"));
    QCOMPARE(static_cast<TKvDTextItem*>(Item(*f, 5))->Text(), QStringLiteral("Text"));
    // New items come in the middle of the page in view, each next one 5 mm further down and right,
    // inside the page.
    const TRect view = f->CalPage()->VisiblePageRect();
    // Every new item lies wholly on the page.
    for (int i = 0; i < 6; ++i) {
        const TKvDesignItem* item = Item(*f, i);
        QVERIFY(item->Width() > 0);
        QVERIFY(item->Left() >= 0 && item->Left() + item->Width() <= f->CalPage()->PageWidth());
        QVERIFY(item->Top() >= 0 && item->Top() + item->Height() <= f->CalPage()->PageHeight());
    }
    for (int i = 0; i < 4; ++i) { // the shapes, small enough to lie unclamped
        const TKvDesignItem* item = Item(*f, i);
        // The centre of item i must be the view's centre moved i × 500 right and down, within 1
        // for rounding. For example, the fourth shape sits 1500 from the centre in both
        // directions.
        QVERIFY(std::abs(item->Left() + item->Width() / 2 - ((view.Left + view.Right) / 2 + i * 500)) <= 1);
        QVERIFY(std::abs(item->Top() + item->Height() / 2 - ((view.Top + view.Bottom) / 2 + i * 500)) <= 1);
    }
    // The newest is selected on the page and in the tree; group nodes appear as kinds first occur.
    QCOMPARE(page.Selection.Count(), 1);
    QCOMPARE(page.Selection.Item(0), Item(*f, 5));
    QCOMPARE(f->DesignTree()->currentItem()->text(0), QStringLiteral("Text 1"));
    // Each group node comes as its kind first occurs. Child nodes appear indented by two spaces in
    // the expected texts.
    QCOMPARE(NodeTexts(f->DesignTree()),
             (QStringList{QStringLiteral("Page Setup"), QStringLiteral("Shapes"), QStringLiteral("  Rectangle 1"),
                          QStringLiteral("  Rectangle 2"), QStringLiteral("  Rectangle 3"),
                          QStringLiteral("  Ellipse 1"), QStringLiteral("Months"), QStringLiteral("  Month 1"),
                          QStringLiteral("Texts"), QStringLiteral("  Text 1")}));
    // Inserting items marks the project modified.
    QVERIFY(f->Prj()->Modified());
}

void MainWindowTest::aResizedItemIsTheLookOfTheNextOfItsKind()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    TKvDesignItem* first = Item(*f, 0);
    const int width = first->Width();
    // Drag the bottom-right handle of the selected ellipse.
    const TRect& h = first->HitRects[4];
    // The press is 3 pixels inside the handle's top-left corner.
    const QPoint from(h.Left + 3, h.Top + 3);
    TKvXPageDesigner* d = f->CalPage();
    QTest::mousePress(d, Qt::LeftButton, {}, from);
    // A move of 30 by 20 pixels with the button held drags the handle. Only growth is checked, not
    // an exact size.
    QTest::mouseMove(d, from + QPoint(30, 20));
    QTest::mouseRelease(d, Qt::LeftButton, {}, from + QPoint(30, 20));
    QVERIFY(first->Width() > width);
    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    // The next ellipse copies the resized one's width and height.
    QCOMPARE(Item(*f, 1)->Width(), first->Width());
    QCOMPARE(Item(*f, 1)->Height(), first->Height());
    // Other kinds keep their own looks.
    f->Action(QStringLiteral("actNewRect"))->trigger();
    // width is the first ellipse's size before the drag. This check therefore also expects a new
    // rectangle and a new ellipse to start equally wide.
    QCOMPARE(Item(*f, 2)->Width(), width);
}

void MainWindowTest::anImageFromAFileTakesItsSizeAt150Dpi()
{
    // The test writes a 300 x 150 PNG into the home folder to insert.
    const QString file = FHome->File(QStringLiteral("photo.png"));
    QImage photo(300, 150, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    QVERIFY(photo.save(file));
    auto f = StartedWindow();
    QVERIFY(f);
    // Cancelling the picture dialog creates nothing.
    AnswerFileDialog(QString());
    f->Action(QStringLiteral("actNewImage"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 0);
    AnswerFileDialog(file);
    f->Action(QStringLiteral("actNewImage"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    auto* image = static_cast<TKvDImageItem*>(Item(*f, 0));
    QCOMPARE(image->DisplayName(), QStringLiteral("Image 1"));
    // 300 pixels at 150 per inch is 2 inches, which is 50.8 mm or 5080 page units. The 150-pixel
    // height gives 2540 the same way.
    QCOMPARE(image->Width(), 5080); // 300 pixels at 150 per inch
    QCOMPARE(image->Height(), 2540);
    // A picture taken from a file keeps its proportions when it is scaled.
    QVERIFY(image->ProportionalScale());
    QCOMPARE(image->FileName(), file);
    // The item holds the picture itself, 300 pixels wide.
    QCOMPARE(image->Picture().Width(), 300);
}

void MainWindowTest::aPictureThatDoesNotLoadKeepsTheLastLooksPlace()
{
    const QString broken = FHome->File(QStringLiteral("broken.png"));
    // Text bytes under a .png name: the file exists but does not decode as an image.
    QVERIFY(WriteBytes(broken, "not a picture"));
    const QString photo = FHome->File(QStringLiteral("photo.png"));
    QImage pixels(300, 150, QImage::Format_RGB32);
    pixels.fill(QColor(30, 120, 200));
    QVERIFY(pixels.save(photo));
    auto f = StartedWindow();
    QVERIFY(f);
    // This is the remembered look for image items, set to a known place and size.
    TKvDesignItem& look = f->Ini().LastDesign.LImage();
    look.SetIntegerValue(diLeft, 3000);
    look.SetIntegerValue(diTop, 4200);
    look.SetIntegerValue(diWidth, 6000);
    look.SetIntegerValue(diHeight, 2000);

    // Nothing to size or place it by: the item is the last look, place and size alike.
    AnswerFileDialog(broken);
    f->Action(QStringLiteral("actNewImage"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    auto* image = static_cast<TKvDImageItem*>(Item(*f, 0));
    // The picture that fails gives an item at exactly the look's rectangle.
    QCOMPARE(QRect(image->Left(), image->Top(), image->Width(), image->Height()), QRect(3000, 4200, 6000, 2000));
    // Nothing was decoded, so the picture is empty.
    QCOMPARE(image->Picture().Width(), 0);

    // A picture that loads takes its size from its pixels, in the middle of the page in view.
    AnswerFileDialog(photo);
    f->Action(QStringLiteral("actNewImage"))->trigger();
    image = static_cast<TKvDImageItem*>(Item(*f, 1));
    QCOMPARE(QSize(image->Width(), image->Height()), QSize(5080, 2540));
    const TRect view = f->CalPage()->VisiblePageRect();
    // Half of 5080 by 2540 is 2540 by 1270, so this compares the item's centre with the view's
    // centre.
    QCOMPARE(QPoint(image->Left() + 2540, image->Top() + 1270),
             QPoint((view.Left + view.Right) / 2, (view.Top + view.Bottom) / 2));
}

void MainWindowTest::thePagePanelStartsAtItsFirstPageForEveryNewPage()
{
    auto f = StartedWindow();
    QVERIFY(f);
    const QString file = FHome->File(QStringLiteral("page.vqp"));
    // The project is saved first so Open and Revert have a file to work on.
    AnswerFileDialog(file);
    QVERIFY(f->Prj()->SaveAs());
    auto* pages = f->PagePanel()->findChild<QToolBox*>(QStringLiteral("PageTabs"));
    const QList<QAbstractButton*> titles = PageTitles(pages);
    // Every page of the tool box must have had its title button found.
    QCOMPARE(titles.size(), pages->count());
    for (const char* command : {"actNew", "actOpen", "actRevert"}) {
        // Clicking the last page's title opens that page, so each command is seen to bring back
        // the first page.
        QTest::mouseClick(titles.last(), Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), pages->count() - 1);
        // The names are compared through QByteArray because == on two const char* compares
        // pointers, not text. Open needs an answer for its file dialog, and Revert an OK for its
        // question.
        if (command == QByteArray("actOpen"))
            AnswerFileDialog(file);
        if (command == QByteArray("actRevert"))
            AnswerNextMessage(QStringLiteral("OK"));
        f->Action(QString::fromLatin1(command))->trigger();
        // The panel returns to its first page through the event loop, hence the retrying check.
        QTRY_COMPARE(pages->currentIndex(), 0);
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("SizeTab"));
        // New leaves no file name, while Open and Revert leave the saved one.
        QCOMPARE(f->Prj()->FileName(), command == QByteArray("actNew") ? QString() : file);
    }
}

void MainWindowTest::theBackgroundPictureIsChosenAsInsertedPicturesAre()
{
    const QString photos = FHome->File(QStringLiteral("photos"));
    const QString backgrounds = FHome->File(QStringLiteral("backgrounds"));
    QImage pixels(60, 40, QImage::Format_RGB32);
    pixels.fill(QColor(200, 120, 30));
    // The two pictures sit in separate folders, so the check can tell which folder each dialog
    // opened in.
    QVERIFY(QDir().mkpath(photos) && QDir().mkpath(backgrounds));
    QVERIFY(pixels.save(photos + QStringLiteral("/a.png")));
    QVERIFY(pixels.save(backgrounds + QStringLiteral("/b.png")));
    auto f = StartedWindow();
    QVERIFY(f);

    // Insert Image from one folder.
    QStringList insertFilters;
    // The callback records the dialog's filters, then types the full path into the name field and
    // presses Return to accept it.
    WhenModal<QFileDialog>([&insertFilters, photos](QFileDialog* dialog) {
        insertFilters = dialog->nameFilters();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(photos + QStringLiteral("/a.png"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    f->Action(QStringLiteral("actNewImage"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);

    // Browse of the page's background picture: the same file types, opened in the same folder.
    QTreeWidget* tree = f->DesignTree();
    // Clicking the Page Setup node, the tree's first top-level item, brings up the page panel.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QTRY_VERIFY(f->PagePanel()->isVisible());
    auto* pages = f->PagePanel()->findChild<QToolBox*>(QStringLiteral("PageTabs"));
    // The panel's last page is opened before Browse is pressed.
    QTest::mouseClick(PageTitles(pages).last(), Qt::LeftButton);
    QStringList browseFilters;
    QString browseFolder;
    WhenModal<QFileDialog>([&browseFilters, &browseFolder, backgrounds](QFileDialog* dialog) {
        browseFilters = dialog->nameFilters();
        browseFolder = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(backgrounds + QStringLiteral("/b.png"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(f->PagePanel()->findChild<QPushButton*>(QStringLiteral("BrowseBtn")), Qt::LeftButton);
    // Browse offers the same filters as Insert Image. It opens in the photos folder that the
    // inserted picture came from.
    QCOMPARE(browseFilters, insertFilters);
    QCOMPARE(browseFolder, photos);
    QCOMPARE(f->CalPage()->Collection().Background()->FileName(), backgrounds + QStringLiteral("/b.png"));

    // The next picture is looked for where the background came from.
    QString insertFolder;
    // This time the dialog is only rejected, once the folder it opened in has been recorded.
    WhenModal<QFileDialog>([&insertFolder](QFileDialog* dialog) {
        insertFolder = dialog->directory().absolutePath();
        dialog->reject();
    });
    f->Action(QStringLiteral("actNewImage"))->trigger();
    // After b.png was chosen, the next Insert Image opens in the backgrounds folder, so the two
    // dialogs share one remembered folder.
    QCOMPARE(insertFolder, backgrounds);
}

void MainWindowTest::unnamedItemsShowTheirKindInTheTreeAndThePanel()
{
    const QString file = FHome->File(QStringLiteral("unnamed.vqp"));
    {
        // The document is built and saved directly, with one month that has a size but no display
        // name.
        TDorrimDesignBase doc;
        TKvDesignItem* m = doc.Months.AddItem();
        m->SetIntegerValue(diWidth, 5000);
        m->SetIntegerValue(diHeight, 4000);
        QVERIFY(doc.SaveToFile(file, true));
    }
    auto f = StartedWindow();
    QVERIFY(f);
    QVERIFY(f->Prj()->Open(file, false));
    // Top-level item 0 is Page Setup, so item 1 is the group of the only item kind present. Its
    // first child is the month.
    QTreeWidgetItem* node = f->DesignTree()->topLevelItem(1)->child(0);
    // Without a name, the node shows the item's kind.
    QCOMPARE(node->text(0), QStringLiteral("Month"));
    f->DesignTree()->setCurrentItem(node);
    auto* name = f->findChild<QLineEdit*>(QStringLiteral("NameEdit"));
    QVERIFY(name && name->isVisible());
    // The name field stays empty and shows the kind only as its placeholder, so viewing an unnamed
    // item does not give it a name.
    QCOMPARE(name->text(), QString());
    QCOMPARE(name->placeholderText(), QStringLiteral("Month"));
    // Named in the field, the item shows its name in both.
    TypeInto(name, QStringLiteral("Plan"));
    // Typing into the field renames the tree node as well.
    QCOMPARE(node->text(0), QStringLiteral("Plan"));
}

void MainWindowTest::anOpenedProjectRecountsTheItems()
{
    const QString file = FHome->File(QStringLiteral("four months.vqp"));
    {
        TDorrimDesignBase doc;
        for (int i = 0; i < 4; ++i) {
            TKvDesignItem* m = doc.Months.AddItem();
            m->SetIntegerValue(diWidth, 5000);
            m->SetIntegerValue(diHeight, 4000);
            // The months are named Month 1 to Month 4, as the window itself would have numbered
            // them.
            m->SetDisplayName(QStringLiteral("Month %1").arg(i + 1));
        }
        QVERIFY(doc.SaveToFile(file, true));
    }
    auto f = StartedWindow();
    QVERIFY(f);
    QVERIFY(f->Prj()->Open(file, false));
    // Opening recounts the months to 4, so the next month is numbered 5.
    QCOMPARE(f->Counter(TKvDorrimalForm::ctMonths), 4);
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    QCOMPARE(Item(*f, 4)->DisplayName(), QStringLiteral("Month 5"));
    // Status field 1 shows the path of the opened file.
    QCOMPARE(f->StatusText(1), file);
}

void MainWindowTest::saveAndReopenKeepsThePage()
{
    const QString file = FHome->File(QStringLiteral("calendar.vqp"));
    {
        auto f = StartedWindow();
        QVERIFY(f);
        f->Action(QStringLiteral("actNewMonth"))->trigger();
        f->Action(QStringLiteral("actNewEllipse"))->trigger();
        // Untitled: Save asks for a name.
        AnswerFileDialog(file);
        f->Action(QStringLiteral("actSave"))->trigger();
        QVERIFY(QFile::exists(file));
        QVERIFY(!f->Prj()->Modified());
        QCOMPARE(f->StatusText(1), file);
        // Saved again: the previous version is the backup.
        f->Action(QStringLiteral("actNewRect"))->trigger();
        f->Action(QStringLiteral("actSave"))->trigger();
        // The backup keeps the base name and takes ~vqp as its extension.
        QVERIFY(QFile::exists(FHome->File(QStringLiteral("calendar.~vqp"))));
        f->close();
    }
    // The file is passed to StartedWindow so the new window opens it at start.
    auto g = StartedWindow(file);
    QVERIFY(g);
    QTRY_COMPARE(g->Prj()->FileName(), file); // the start timer opens it
    QCOMPARE(g->CalPage()->Collection().Count(), 3);
    QCOMPARE(NodeTexts(g->DesignTree()).size(), 6); // page set-up, two groups, three items
    QVERIFY(!g->Prj()->Modified());
    // The recent list holds it.
    QCOMPARE(g->Prj()->RecentFiles().value(0), file);
}

void MainWindowTest::replacingAModifiedPageAsksFirst()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    QVERIFY(f->Prj()->Modified());
    // Answering Cancel to the question from New keeps the page and its modified state.
    AnswerNextMessage(QStringLiteral("Cancel"));
    f->Action(QStringLiteral("actNew"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    QVERIFY(f->Prj()->Modified());
    // Closing asks too; Cancel keeps the window.
    AnswerNextMessage(QStringLiteral("Cancel"));
    // close() returns false when the close is refused.
    QVERIFY(!f->close());
    QVERIFY(f->isVisible());
    // Don't Save drops the changes, so New goes ahead.
    AnswerNextMessage(QStringLiteral("Don't Save"));
    f->Action(QStringLiteral("actNew"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 0);
    QCOMPARE(NodeTexts(f->DesignTree()), QStringList{QStringLiteral("Page Setup")});
    QVERIFY(!f->Prj()->Modified());
    // Not modified: no question at all.
    QVERIFY(f->close());
}

void MainWindowTest::zOrderActsOnTheFirstSelectedInPaintOrder()
{
    auto f = StartedWindow();
    QVERIFY(f);
    for (int i = 0; i < 3; ++i)
        f->Action(QStringLiteral("actNewRect"))->trigger();
    TKvXDesignCollection& page = f->CalPage()->Collection();
    TKvDesignItem* a = Item(*f, 0);
    TKvDesignItem* c = Item(*f, 2);
    // A and C are selected and B is not. A comes first in paint order.
    a->SetSelected(true);
    c->SetSelected(true);
    f->Action(QStringLiteral("actZUp"))->trigger(); // only A, the first in paint order, moves
    // Moving up one step takes A past B.
    QCOMPARE(page.ZOrder.IndexOf(a), 1);
    QCOMPARE(page.ZOrder.IndexOf(c), 2);
    f->Action(QStringLiteral("actBringToFront"))->trigger();
    // Bring to Front puts A on top, at index 2 of three.
    QCOMPARE(page.ZOrder.IndexOf(a), 2);
    f->Action(QStringLiteral("actSendToBack"))->trigger(); // now C comes first in paint order
    QCOMPARE(page.ZOrder.IndexOf(c), 0);
    // The item's own z index agrees with its place in the list.
    QCOMPARE(c->ZIdx(), 0);
    // At the back already: nothing moves, the page is still rendered and changed.
    int changed = 0;
    // The page's change handler is replaced by a counter, so every notification from here on adds
    // one.
    f->CalPage()->SetOnChanged([&](TKvXPageDesigner*) { ++changed; });
    f->Action(QStringLiteral("actZDown"))->trigger();
    QCOMPARE(page.ZOrder.IndexOf(c), 0);
    QCOMPARE(changed, 1);
}

void MainWindowTest::lockAndUnlockTheFirstSelected()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    TKvDesignItem* item = Item(*f, 1); // the ellipse, selected as the newest
    // Top-level item 1 is the Shapes group. row picks one of its two children, the rectangle or
    // the ellipse.
    auto node = [&f](int row) { return f->DesignTree()->topLevelItem(1)->child(row); };
    auto* left = f->ToolPanel()->findChild<QLineEdit*>(QStringLiteral("LeftEdit"));
    // An unlocked node has no icon, and the position fields accept typing.
    QVERIFY(node(0)->icon(0).isNull());
    QVERIFY(!left->isReadOnly());
    f->Action(QStringLiteral("actLock"))->trigger();
    QVERIFY(item->Locked());
    // The tree marks the locked item, not the other; its name stays its name.
    QTreeWidgetItem* locked = node(0)->text(0) == item->DisplayName() ? node(0) : node(1);
    QTreeWidgetItem* free = locked == node(0) ? node(1) : node(0);
    QVERIFY(!locked->icon(0).isNull());
    QVERIFY(free->icon(0).isNull());
    QCOMPARE(locked->text(0), item->DisplayName());
    // Its position and size fields take no keys.
    for (const char* name : {"LeftEdit", "TopEdit", "WidthEdit", "HeightEdit"})
        QVERIFY2(f->ToolPanel()->findChild<QLineEdit*>(QString::fromLatin1(name))->isReadOnly(), name);
    // Undo gives the unlocked item back, unmarked.
    f->Action(QStringLiteral("actUndo"))->trigger();
    QVERIFY(!Item(*f, 1)->Locked());
    QVERIFY(node(0)->icon(0).isNull() && node(1)->icon(0).isNull());
    f->Action(QStringLiteral("actRedo"))->trigger();
    // The item is fetched again from the collection after Redo rather than reusing the earlier
    // pointer.
    item = Item(*f, 1);
    QVERIFY(item->Locked());
    QTreeWidgetItem* again = nullptr;
    // After Redo the node is looked up by name again.
    for (int row = 0; row < 2; ++row)
        if (node(row)->text(0) == item->DisplayName())
            again = node(row);
    QVERIFY(again && !again->icon(0).isNull());
    f->Action(QStringLiteral("actUnLock"))->trigger();
    QVERIFY(!item->Locked());
    // Unlock clears the icon on that same node.
    QVERIFY(again->icon(0).isNull());
}

// A number field of the object panel that refuses what was typed says why in the status bar.
void MainWindowTest::panelRefusalsShowInTheStatusBar()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // The window is made active so the line edit can take the focus.
    QApplication::setActiveWindow(f.get());
    f->Action(QStringLiteral("actNewRect"))->trigger();
    TKvDesignItem* item = Item(*f, 0);
    const int before = item->Left();
    auto* left = f->ToolPanel()->findChild<QLineEdit*>(QStringLiteral("LeftEdit"));
    left->setFocus();
    // Ctrl+A selects the field's text, so the typing replaces it.
    QTest::keyClick(left, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(left, QStringLiteral("abc"));
    QTest::keyClick(left, Qt::Key_Return);
    QCOMPARE(item->Left(), before);
    // The field shows the kept value again, in units of 1/100 with two decimals. For example, a
    // Left of 5250 shows as 52.50.
    QCOMPARE(left->text(), QString::number(before / 100.0, 'f', 2));
    QCOMPARE(f->statusBar()->currentMessage(), QStringLiteral("\"abc\" is not a number; the value is kept."));
}

void MainWindowTest::zoomActionsCheckOneAnother()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // Each case gives an action and the zoom kind and zoom size it leaves behind.
    struct Case {
        const char* action;
        TKvZoomType zoom;
        int size;
    };
    // Fit Width after 200 keeps the size at 200, and Fit Height after 100 keeps it at 100: a
    // fitted zoom leaves the stored size alone.
    for (const Case& c : {Case{"actZoom200", zoCustom, 200}, Case{"actZoomWidth", zoWidth, 200},
                          Case{"actZoom100", zoCustom, 100}, Case{"actZoomHeight", zoHeight, 100}}) {
        f->Action(QString::fromLatin1(c.action))->trigger();
        QCOMPARE(f->CalPage()->Zoom(), c.zoom);
        QCOMPARE(f->CalPage()->ZoomSize(), c.size);
        // Only the action just triggered may be checked. qstrcmp compares the texts.
        for (const char* other : {"actZoomWidth", "actZoomHeight", "actZoom100", "actZoom200"})
            QCOMPARE(f->Action(QString::fromLatin1(other))->isChecked(), qstrcmp(other, c.action) == 0);
    }
    f->Action(QStringLiteral("actZoomIn"))->trigger(); // from a fit, zooming starts at the last size
    // The last case left Fit Height with size 100, so Zoom In gives 125 and switches to a custom
    // zoom.
    QCOMPARE(f->CalPage()->ZoomSize(), 125);
    QCOMPARE(f->CalPage()->Zoom(), zoCustom);
}

void MainWindowTest::theZoomBoxZoomsToWhatIsTypedOrChosen_data()
{
    QTest::addColumn<QString>("typed"); // empty: the list entry Row is chosen with the mouse
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("zoom"); // TKvZoomType
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("status");
    QTest::newRow("a number") << "150" << -1 << int(zoCustom) << 150 << QString();
    QTest::newRow("with a percent sign") << "150 %" << -1 << int(zoCustom) << 150 << QString();
    QTest::newRow("sign without a space") << " 75% " << -1 << int(zoCustom) << 75 << QString();
    // Values beyond the limits are clamped: 5000 becomes 500 and 1 becomes 10.
    QTest::newRow("above the maximum") << "5000" << -1 << int(zoCustom) << 500 << QString();
    QTest::newRow("below the minimum") << "1" << -1 << int(zoCustom) << 10 << QString();
    // Text that is not a number leaves the zoom as it was, Fit Height at 100, and says so in the
    // status bar.
    QTest::newRow("not a number") << "big" << -1 << int(zoHeight) << 100
                                  << QStringLiteral("\"big\" is not a number; the value is kept.");
    // Text typed to match an entry's caption, case aside, chooses that entry.
    QTest::newRow("an entry typed") << "fit width" << -1 << int(zoWidth) << 100 << QString();
    QTest::newRow("Fit Width") << QString() << 0 << int(zoWidth) << 100 << QString();
    QTest::newRow("Fit Height") << QString() << 1 << int(zoHeight) << 100 << QString();
    // Rows 2 and 5 of the list are 50 % and 400 %.
    QTest::newRow("50 %") << QString() << 2 << int(zoCustom) << 50 << QString();
    QTest::newRow("400 %") << QString() << 5 << int(zoCustom) << 400 << QString();
}

void MainWindowTest::theZoomBoxZoomsToWhatIsTypedOrChosen()
{
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(int, zoom);
    QFETCH(int, size);
    QFETCH(QString, status);
    auto f = ActiveWindow();
    QVERIFY(f);
    QComboBox* box = f->ZoomBox();
    QVERIFY(box->isVisible());
    // The box has six entries before anything is chosen and, as checked below, after.
    QCOMPARE(box->count(), 6);
    QCOMPARE(box->itemText(0), QStringLiteral("Fit Width"));
    QCOMPARE(box->itemText(1), QStringLiteral("Fit Height"));
    QCOMPARE(box->itemText(3), QStringLiteral("100 %"));
    if (typed.isEmpty()) {
        // The list is opened, and its row is clicked at its on-screen rectangle.
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    } else {
        // TypeInto puts the text into the box's line edit, and Return commits it.
        TypeInto(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    QCOMPARE(int(f->CalPage()->Zoom()), zoom);
    QCOMPARE(f->CalPage()->ZoomSize(), size);
    // The box shows the zoom on screen, a fitted one as well; nothing typed is added to its list.
    QCOMPARE(box->currentText(), QString::number(f->CalPage()->ShownZoom()) + QStringLiteral(" %"));
    QCOMPARE(box->count(), 6);
    // Every accepted row leaves the status bar empty.
    QCOMPARE(f->statusBar()->currentMessage(), status);
}

void MainWindowTest::theZoomBoxFollowsEveryZoom()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    QComboBox* box = f->ZoomBox();
    TKvXPageDesigner* page = f->CalPage();
    auto shown = [&] { return QString::number(page->ShownZoom()) + QStringLiteral(" %"); };
    QCOMPARE(box->currentText(), shown());
    // Fit Height in a window this size is less than true size.
    QVERIFY(page->ShownZoom() < 100);

    f->Action(QStringLiteral("actZoom200"))->trigger();
    QCOMPARE(box->currentText(), QStringLiteral("200 %"));
    // Zoom Out from 200 steps down to 175.
    QTest::keySequence(f.get(), QKeySequence::ZoomOut);
    QCOMPARE(box->currentText(), QStringLiteral("175 %"));
    // Ctrl+0 returns to 100 % and checks the 100 % action.
    QTest::keySequence(f.get(), QKeySequence(QStringLiteral("Ctrl+0")));
    QCOMPARE(box->currentText(), QStringLiteral("100 %"));
    QVERIFY(f->Action(QStringLiteral("actZoom100"))->isChecked());

    // The wheel with Ctrl over the page.
    const QPoint at = page->rect().center();
    // The wheel event has an angle delta of 120 upward with Ctrl held and goes straight to the
    // page. From 100 it must give 120.
    QWheelEvent wheel(at, page->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
    QCOMPARE(page->ZoomSize(), 120);
    QCOMPARE(box->currentText(), QStringLiteral("120 %"));
    // 120 matches none of the preset actions, so none of the four zoom actions stays checked.
    for (const char* action : {"actZoomWidth", "actZoomHeight", "actZoom100", "actZoom200"})
        QVERIFY(!f->Action(QString::fromLatin1(action))->isChecked());

    // A fitted zoom follows the window's size.
    f->Action(QStringLiteral("actZoomWidth"))->trigger();
    const QString before = box->currentText();
    // The window becomes 150 pixels wider. The fitted zoom changes through the event loop, hence
    // the retrying check.
    f->resize(f->width() + 150, f->height());
    QTRY_VERIFY(box->currentText() != before);
    QCOMPARE(box->currentText(), shown());

    // The zoom commands are in the View menu with their names, in every language.
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actZoomIn"))), QStringLiteral("Zoom In"));
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actZoomOut"))), QStringLiteral("Zoom Out"));
    // init gave the home folder only the German file, so the second action of the language menu is
    // German.
    f->LanguageMenu()->actions().at(1)->trigger(); // German
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actZoomIn"))), QStringLiteral("Vergrößern"));
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actZoomOut"))), QStringLiteral("Verkleinern"));
    QCOMPARE(box->itemText(0), QStringLiteral("An Breite anpassen"));
    // The box's list is recaptioned and the box still shows the zoom in effect.
    QCOMPARE(box->currentText(), shown());
}

void MainWindowTest::theTitleNamesTheFileAndMarksChanges()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // Every title ends with this suffix after the file's name.
    const QString product = QStringLiteral(" \u2014 Velmora Dorrimal 2.0");
    QCOMPARE(f->windowTitle(), QStringLiteral("Untitled") + product);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    // A * after the name marks unsaved changes.
    QCOMPARE(f->windowTitle(), QStringLiteral("Untitled*") + product);

    const QString file = FHome->File(QStringLiteral("wall.vqp"));
    AnswerFileDialog(file);
    f->Action(QStringLiteral("actSave"))->trigger();
    // The check waits until the save has set the project's file name.
    QTRY_COMPARE(f->Prj()->FileName(), file);
    QCOMPARE(f->windowTitle(), QStringLiteral("wall.vqp") + product);
    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    QCOMPARE(f->windowTitle(), QStringLiteral("wall.vqp*") + product);
    f->Action(QStringLiteral("actSave"))->trigger();
    // Saving again clears the mark.
    QCOMPARE(f->windowTitle(), QStringLiteral("wall.vqp") + product);

    // Reopened, then a new page: untitled in the language in use.
    f.reset();
    auto g = StartedWindow(file);
    QVERIFY(g);
    QTRY_COMPARE(g->windowTitle(), QStringLiteral("wall.vqp") + product);
    g->LanguageMenu()->actions().at(1)->trigger(); // German
    g->Action(QStringLiteral("actNew"))->trigger();
    // New clears the file name.
    QTRY_VERIFY(g->Prj()->FileName().isEmpty());
    g->Action(QStringLiteral("actNewRect"))->trigger();
    // The untitled name follows the language in use.
    QCOMPARE(g->windowTitle(), QStringLiteral("Unbenannt*") + product);
}

void MainWindowTest::theDesignTreeShowsMoreThanFiveRows()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // Eight items make eleven nodes: Page Setup, the Shapes group with four rectangles, and the
    // Texts group with four texts.
    for (int i = 0; i < 4; ++i) {
        f->Action(QStringLiteral("actNewRect"))->trigger();
        f->Action(QStringLiteral("actNewText"))->trigger();
    }
    QTreeWidget* tree = f->DesignTree();
    tree->expandAll();
    int whole = 0;
    // Only rows whose whole rectangle lies inside the viewport are counted; rows cut off at the
    // edge do not count.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (tree->viewport()->rect().contains(tree->visualItemRect(*it)))
            ++whole;
    QVERIFY2(whole > 5, qPrintable(QStringLiteral("%1 rows shown whole").arg(whole)));
}

void MainWindowTest::gridAndGuidesToggle()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actShowGrid"))->trigger();
    // The document's flag, the page's value and the action's check all change together.
    QVERIFY(f->Document().ShowGrid);
    QVERIFY(f->CalPage()->GetBooleanValue(dbShowGrid));
    QVERIFY(f->Action(QStringLiteral("actShowGrid"))->isChecked());
    f->Action(QStringLiteral("actShowGrid"))->trigger();
    QVERIFY(!f->CalPage()->GetBooleanValue(dbShowGrid));
    // Guides are switched on from off.
    f->Action(QStringLiteral("actShowGuides"))->trigger();
    QVERIFY(f->CalPage()->GetBooleanValue(dbShowGuides));
}

void MainWindowTest::treeAndPageSelectionFollowEachOther()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    TKvDesignItem* rect = Item(*f, 0);
    // The rectangle in the corner, the month away from it.
    rect->SetIntegerValue(diLeft, 500);
    rect->SetIntegerValue(diTop, 500);
    Item(*f, 1)->SetIntegerValue(diLeft, 10000);
    Item(*f, 1)->SetIntegerValue(diTop, 15000);
    TKvXPageDesigner* d = f->CalPage();
    // The page is rebuilt after the values were set directly and before Centre is used for the
    // clicks.
    d->Rebuild();
    // A click on the rectangle selects its node.
    QTest::mouseClick(d, Qt::LeftButton, {}, Centre(rect));
    QVERIFY(rect->Selected());
    QCOMPARE(f->DesignTree()->currentItem()->text(0), QStringLiteral("Rectangle 1"));
    QVERIFY(!f->PagePanel()->isVisible()); // an item's node shows the object panel instead
    QVERIFY(f->ToolPanel()->isVisible());
    QCOMPARE(f->ToolPanel()->Item(), rect);
    // Choosing the page set-up node clears the page's selection.
    f->DesignTree()->setCurrentItem(f->DesignTree()->topLevelItem(0));
    QCOMPARE(d->Collection().Selection.Count(), 0);
    // Clicking empty page selects the page set-up node.
    QTest::mouseClick(d, Qt::LeftButton, {}, Centre(rect)); // select again
    // The click lands 4 pixels in from the bottom-right corner, away from both items.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() - 4, d->height() - 4));
    QCOMPARE(f->DesignTree()->currentItem(), f->DesignTree()->topLevelItem(0));
    QVERIFY(f->PagePanel()->isVisible());
    QVERIFY(!f->ToolPanel()->isVisible());
}

void MainWindowTest::renamingInTheTreeNamesTheItem()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewText"))->trigger();
    // The modified flag is cleared so the rename can be seen to set it.
    f->Prj()->SetModified(false);
    QTreeWidgetItem* node = f->DesignTree()->currentItem();
    QVERIFY(node->flags() & Qt::ItemIsEditable);
    f->DesignTree()->editItem(node);
    // Editing opens a QLineEdit as a child of the tree.
    auto* editor = f->DesignTree()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // All the text is selected so the typed name replaces the old one.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Heading"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits on its next turn of the event loop.
    QTRY_COMPARE(Item(*f, 0)->DisplayName(), QStringLiteral("Heading"));
    QVERIFY(f->Prj()->Modified());
    // Group nodes carry no item and cannot be renamed.
    QVERIFY(!(f->DesignTree()->topLevelItem(0)->flags() & Qt::ItemIsEditable));
}

void MainWindowTest::deleteInTheTreeDeletesOnThePage()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    f->Action(QStringLiteral("actNewRect"))->trigger();
    // With the tree focused, Delete acts on its current node, the newest rectangle.
    f->DesignTree()->setFocus();
    // This is the Yes answer to the question about deleting.
    AnswerNextMessage(QStringLiteral("Yes"));
    QTest::keyClick(f->DesignTree(), Qt::Key_Delete);
    QTRY_COMPARE(f->CalPage()->Collection().Count(), 1);
    // Rectangle 2 was the one deleted.
    QCOMPARE(Item(*f, 0)->DisplayName(), QStringLiteral("Rectangle 1"));
    // The tree is rebuilt without the deleted item.
    QCOMPARE(NodeTexts(f->DesignTree()),
             (QStringList{QStringLiteral("Page Setup"), QStringLiteral("Shapes"), QStringLiteral("  Rectangle 1")}));
}

void MainWindowTest::languageSwitchRecaptionsEverything()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    QMenu* languages = f->LanguageMenu();
    QStringList names;
    for (QAction* a : languages->actions())
        names << ShownCaption(a);
    // Only two languages are listed, because init added just the German file.
    QCOMPARE(names, (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
    QVERIFY(languages->actions().at(0)->isChecked());
    languages->actions().at(1)->trigger();
    QVERIFY(languages->actions().at(1)->isChecked());
    QCOMPARE(ShownCaption(f->menuBar()->actions().at(0)), QStringLiteral("Datei"));
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actNewMonth"))), QStringLiteral("Monat"));
    // The group node is recaptioned as well.
    QCOMPARE(f->DesignTree()->topLevelItem(1)->text(0), QStringLiteral("Monate"));
    // Status field 0 keeps its content with a German label.
    QVERIFY(f->StatusText(0).startsWith(QStringLiteral("Papier: ")));
    QCOMPARE(f->StatusText(1), QStringLiteral("Unbenannt"));
    // Items keep the names they were given.
    QCOMPARE(Item(*f, 0)->DisplayName(), QStringLiteral("Month 1"));
    // The language is switched back to English.
    languages->actions().at(0)->trigger();
    QCOMPARE(ShownCaption(f->menuBar()->actions().at(0)), QStringLiteral("File"));
}

void MainWindowTest::aLanguageThatFailsToLoadLeavesTheOneInUseChecked()
{
    auto f = StartedWindow();
    QVERIFY(f);
    QMenu* languages = f->LanguageMenu();
    QCOMPARE(ShownCaption(languages->actions().at(1)), QStringLiteral("Deutsch"));
    // The file goes after the menu listed it.
    QVERIFY(QFile::remove(FHome->File(QStringLiteral("deutschvq.lg"))));
    QString text;
    // The message's text is captured so the check can see that it names the missing file.
    AnswerNextMessage(QStringLiteral("OK"), &text);
    languages->actions().at(1)->trigger();
    QVERIFY(text.contains(QStringLiteral("deutschvq.lg")));
    QVERIFY(languages->actions().at(0)->isChecked());
    QVERIFY(!languages->actions().at(1)->isChecked());
    QCOMPARE(ShownCaption(f->menuBar()->actions().at(0)), QStringLiteral("File"));
    // Index 0, English, is still the language in use.
    QCOMPARE(f->Languages().CurrentIndex(), 0);
}

void MainWindowTest::settingsRoundTrip()
{
    {
        auto f = StartedWindow();
        QVERIFY(f);
        f->LanguageMenu()->actions().at(1)->trigger(); // German
        f->resize(700, 500); // inside the offscreen screen
        // Closing the window writes the settings file checked below.
        f->close();
    }
    QVERIFY(QFile::exists(FHome->File(QStringLiteral("dorrim.ini"))));
    auto g = StartedWindow();
    QVERIFY(g);
    QCOMPARE(g->Ini().LangID, 7);
    QVERIFY(g->LanguageMenu()->actions().at(1)->isChecked());
    QCOMPARE(ShownCaption(g->menuBar()->actions().at(0)), QStringLiteral("Datei"));
    // The window's size comes back as it was saved.
    QCOMPARE(g->size(), QSize(700, 500));
    // A settings file that does not read leaves the defaults.
    g.reset();
    QFile bad(FHome->File(QStringLiteral("dorrim.ini")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a settings file");
    bad.close();
    // The built-in English is loaded again, because the previous window left German in use.
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
    auto h = StartedWindow();
    QVERIFY(h);
    // The default language is back, so the unreadable file was passed over.
    QVERIFY(h->LanguageMenu()->actions().at(0)->isChecked());
    QCOMPARE(ShownCaption(h->menuBar()->actions().at(0)), QStringLiteral("File"));
}

void MainWindowTest::screenshots()
{
    // DORRIMAL_SCREENSHOTS=folder writes the window in both languages for a look.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    // The sample from the source tree is opened at start. This part runs even without the
    // variable, so the sample is always checked to open.
    auto f = StartedWindow(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"));
    QVERIFY(f);
    f->resize(1100, 800);
    QTRY_VERIFY(!f->Prj()->FileName().isEmpty());
    // Without a folder, no pictures are written.
    if (folder.isEmpty())
        return;
    // The largest item selected, as a user about to edit it sees the page.
    TKvXDesignCollection& page = f->CalPage()->Collection();
    TKvDesignItem* largest = nullptr;
    // The area is computed in 64 bits so width times height cannot overflow int.
    for (int i = 0; i < page.Count(); ++i)
        if (!largest || qint64(page.DesignItem(i)->Width()) * page.DesignItem(i)->Height() >
                            qint64(largest->Width()) * largest->Height())
            largest = page.DesignItem(i);
    QVERIFY(largest);
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(largest) + QPoint(0, 40));
    // grab renders the window into a pixmap, which is saved as PNG.
    f->grab().save(folder + QStringLiteral("/window-en.png"));
    // The second action of the language menu gives the second picture.
    f->LanguageMenu()->actions().at(1)->trigger();
    f->grab().save(folder + QStringLiteral("/window-de.png"));
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
