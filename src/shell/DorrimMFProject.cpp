// The main window's side of the project life cycle: the project component's events move the page
// between the window and the document; start-up and hand-over open files through it.
#include "DorrimMF.h"

#include "KvXDesignCtrl.h"
#include "KvXProject.h"
#include "calendar/KvXMonthItem.h"
#include "document/KvXBorderItem.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

// Assigns a handler to each event of the project component. Each lambda captures this, so the
// project component, created with this window as its parent, must not call them after the window
// is gone. OnNewProject does nothing. This must run before Startup, which calls FPrj->New()
// without checking FPrj.
void TKvDorrimalForm::CreateProject()
{
    FPrj = new TKvXProject(this);
    FPrj->SetRecentMenu(FRecentMenu);
    FPrj->OnInitProject = [this](TKvXProject*) { PrjInitProject(); };
    FPrj->OnNewProject = [](TKvXProject*) {};
    FPrj->OnOpenProject = [this](TKvXProject*) { return PrjOpenProject(); };
    FPrj->OnOpenTemplate = [this](TKvXProject*) { PrjOpenTemplate(); };
    FPrj->OnProjectToForm = [this](TKvXProject*) { PrjProjectToForm(); };
    FPrj->OnFormToProject = [this](TKvXProject*) { PrjFormToProject(); };
    // Saving writes the document to the project's TempFileName, not to FileName.
    FPrj->OnSaveProject = [this](TKvXProject* prj) { return PrjSaveProject(prj->TempFileName()); };
    FPrj->OnStatusFileChanged = [this](TKvXProject*) { RefreshFileStatus(); };
}

// Settings and holidays load first, and the page gets the holiday database before the new project
// is created. The start-up file is only remembered in FStartupFile, and FStartTimer is started
// last.
void TKvDorrimalForm::Startup(const QString& startupFile)
{
    LoadSettings();
    // The holiday file: any error leaves the database empty.
    LoadHolidays(FHolidayBase);
    FCalPage->Collection().SetHolidayBase(&FHolidayBase);
    // The path is made absolute now, against the current working directory at start-up. An empty
    // name is kept empty on purpose.
    FStartupFile = startupFile.isEmpty() ? QString() : QFileInfo(startupFile).absoluteFilePath();
    FPrj->New();
    Action(QStringLiteral("actZoomHeight"))->trigger();
    FStartTimer->start();
}

// Ignores an empty name or one that is not an existing regular file. It also ignores the file
// already open, compared as absolute paths without regard to case: with /tmp/A.x open, /tmp/a.x is
// ignored. The FileName().isEmpty() test stops a match while the project has no file.
void TKvDorrimalForm::OpenHandedOver(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    if (QString::compare(QFileInfo(fileName).absoluteFilePath(), QFileInfo(FPrj->FileName()).absoluteFilePath(),
                         Qt::CaseInsensitive) == 0 &&
        !FPrj->FileName().isEmpty())
        return;
    FPrj->Open(fileName, false);
}

// Puts the window back to an empty page: the tree, the document, the page's items, the counters,
// the margins and the tile resolution.
void TKvDorrimalForm::PrjInitProject()
{
    if (isVisible())
        FCalPage->setFocus();
    // FTreeGuard is saved and restored, not just cleared, so a caller that already set it keeps it
    // set after this returns.
    const bool guard = FTreeGuard;
    FTreeGuard = true;
    FDesignTree->clear();
    // QTreeWidget::clear deletes every item, so the stored group nodes would otherwise point at
    // deleted items.
    for (auto& node : FGroupNodes)
        node = nullptr;
    FTreeGuard = guard;
    FDocument.Clear();
    DesignTreeChange(nullptr);
    TKvXDesignCollection& page = FCalPage->Collection();
    page.Reset();
    for (int& c : FCounters)
        c = 0;
    // Sets every value number from dvLeftMargin to dvBottomMargin, inclusive, to 0. BeginUpdate
    // and EndUpdate wrap the loop, so the page updates once instead of once per margin.
    FCalPage->BeginUpdate();
    for (int i = dvLeftMargin; i <= dvBottomMargin; ++i)
        FCalPage->SetIntegerValue(i, 0);
    FCalPage->EndUpdate();
    page.SetPageValue(pvTileResolution, 360);
}

bool TKvDorrimalForm::PrjOpenProject()
{
    return FDocument.LoadFromFile(FPrj->FileName());
}

// If the template fails to load, the images are left as they are. After a load, each image with
// zero width or height gets FPlaceholder, but only when FPlaceholder is not empty. The cast takes
// every entry of Images to be a TKvDImageItem.
void TKvDorrimalForm::PrjOpenTemplate()
{
    if (!FDocument.LoadFromFile(FPrj->TemplateFileName()))
        return;
    for (int i = 0; i < FDocument.Images.Count(); ++i) {
        auto* image = static_cast<TKvDImageItem*>(FDocument.Images.DesignItem(i));
        if (image->Picture().Width() == 0 || image->Picture().Height() == 0)
            if (!FPlaceholder.Empty())
                image->SetPicture(FPlaceholder);
    }
}

bool TKvDorrimalForm::PrjSaveProject(const QString& fileName)
{
    return FDocument.SaveToFile(fileName, true);
}

void TKvDorrimalForm::PrjFormToProject()
{
    // Units and page contents go into the document before the preview is drawn from the same page.
    FDocument.Units = FUnits;
    FDocument.SaveFromCollection(FCalPage->Collection());
    // The 136 x 136 preview stored with the document, drawn without grid and guides.
    FCalPage->Composer().MakePreview(FDocument.Picture);
}

// Copies the document's page setup into the designer inside one BeginUpdate/EndUpdate pair, then
// syncs the grid and guides actions. When Portrait is false, width and height are swapped: Width
// 210 and Height 297 give a page 297 wide and 210 high.
void TKvDorrimalForm::ProjectToDesigner()
{
    FCalPage->BeginUpdate();
    FUnits = FDocument.Units;
    RefreshPaperStatus();
    const int w = FDocument.Portrait ? FDocument.Width : FDocument.Height;
    const int h = FDocument.Portrait ? FDocument.Height : FDocument.Width;
    FCalPage->SetIntegerValue(dvPageWidth, w);
    FCalPage->SetIntegerValue(dvPageHeight, h);
    FCalPage->SetIntegerValue(dvLeftMargin, FDocument.LeftMargin);
    FCalPage->SetIntegerValue(dvRightMargin, FDocument.RightMargin);
    FCalPage->SetIntegerValue(dvTopMargin, FDocument.TopMargin);
    FCalPage->SetIntegerValue(dvBottomMargin, FDocument.BottomMargin);
    FCalPage->SetIntegerValue(dvGridX, FDocument.GridX);
    FCalPage->SetIntegerValue(dvGridY, FDocument.GridY);
    FCalPage->SetGridColor(FDocument.GridColor);
    FCalPage->SetBooleanValue(dbShowGrid, FDocument.ShowGrid);
    FCalPage->SetBooleanValue(dbSnapToGrid, FDocument.SnapToGrid);
    FCalPage->SetBooleanValue(dbGridOver, FDocument.GridOver);
    FCalPage->SetIntegerValue(dvColumns, FDocument.Columns);
    FCalPage->SetIntegerValue(dvColumnSpacing, FDocument.ColumnSpacing);
    FCalPage->SetIntegerValue(dvRows, FDocument.Rows);
    FCalPage->SetIntegerValue(dvRowSpacing, FDocument.RowSpacing);
    FCalPage->SetGuidesColor(FDocument.GuidesColor);
    FCalPage->SetBooleanValue(dbShowGuides, FDocument.ShowGuides);
    FCalPage->SetBooleanValue(dbSnapToGuides, FDocument.SnapToGuides);
    FCalPage->SetBooleanValue(dbGuidesOver, FDocument.GuidesOver);
    FCalPage->EndUpdate();
    Action(QStringLiteral("actShowGrid"))->setChecked(FDocument.ShowGrid);
    Action(QStringLiteral("actShowGuides"))->setChecked(FDocument.ShowGuides);
}

// Order matters. The page size and grid are set before the items are loaded. Groups are rebuilt
// before the design tree that lists them, and scale and zoom are updated before the page is
// rebuilt. Finally the page-setup node is selected.
void TKvDorrimalForm::PrjProjectToForm()
{
    ProjectToDesigner();
    TKvXDesignCollection& page = FCalPage->Collection();
    FDocument.LoadToCollection(page);
    // Passes the collection's current change handler back to it after LoadToCollection has filled
    // it.
    page.SetItemsOnChange(page.ItemsOnChange());
    page.RebuildGroups();
    RebuildDesignTree();
    page.SortByZ();
    FCalPage->UpdateScale();
    FCalPage->UpdateZoom();
    FCalPage->Rebuild();
    FDesignTree->setCurrentItem(GroupNode(tgPageSetup));
}
