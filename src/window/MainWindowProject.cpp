// The main window's side of the project life cycle: the project component's events move the page
// between the window and the document; start-up and hand-over open files through it.
#include "window/MainWindow.h"

#include "designer/PageDesigner.h"
#include "dialogs/RecoveryDialog.h"
#include "widgetbase/FileDialogs.h"
#include "widgetbase/MessageDialog.h"
#include "window/Autosave.h"
#include "window/Project.h"
#include "panels/PagePanel.h"
#include "document/KvProgramFolder.h"
#include "calendar/KvXMonthItem.h"
#include "document/KvXBorderItem.h"
#include "page/KvXDesignBase.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Reads File whole into a document of its own, as opening it will; false with the reason, in the
// user's language, when that fails or leaves something out.
bool CheckProjectFile(const QString& file, QString& reason)
{
    // Read into a document separate from the window's own, so checking a file leaves the open
    // project untouched.
    TDorrimDesignBase document;
    document.SetName(QStringLiteral("DorrimalBase"));
    const bool read = document.LoadFromFile(file);
    TKvLoadFailure why = document.LoadFailure();
    // A file that reads with no reported problem can still hold a picture that cannot be decoded;
    // that is reported as a damaged picture rather than accepted.
    if (read && why.Problem == lpNone && document.HasUnreadablePicture())
        why.Problem = lpDamagedPicture;
    // The offset is shown only when it is zero or more; a negative offset means the position is
    // unknown and the message without a byte is used.
    const QString at = QString::number(why.Offset);
    switch (why.Problem) {
    case lpNone:
        // No problem reported yet the read failed: the file is treated as not being a project.
        if (read)
            return true;
        reason = KvWord("MsgNotAProject", "It is not a project or template of this program.");
        return false;
    case lpUnreadable:
        reason = KvWord("MsgFileUnreadable", "The file cannot be read: %s.", {why.SystemReason});
        return false;
    case lpNotThisKind:
        reason = KvWord("MsgNotAProject", "It is not a project or template of this program.");
        return false;
    case lpCutShort:
        reason = why.Offset >= 0 ? KvWord("MsgFileCutShort", "The file is cut short: it ends at byte %s.", {at})
                                 : KvWord("MsgFileCutShortSomewhere", "The file is cut short.");
        return false;
    case lpDamaged:
        reason = why.Offset >= 0 ? KvWord("MsgFileDamagedAt", "The file is damaged at byte %s.", {at})
                                 : KvWord("MsgFileDamaged", "The file is damaged.");
        return false;
    case lpTooLarge:
        reason = KvWord("MsgFileTooLarge", "The file is larger than any project this program can open.");
        return false;
    case lpDamagedPicture:
        reason = KvWord("MsgFileDamagedPicture", "A picture in the file is damaged.");
        return false;
    }
    // Reached only for a problem value not handled above; the read's own result decides, with no
    // reason set.
    return read;
}

} // namespace

QString TKvDorrimalForm::ProjectFilter(bool withAllFiles)
{
    // Filters are name and pattern pairs joined by bars, e.g. "Dorrimal Files|*.vqp|All files|*.*"
    // when all files are offered.
    QString filter = KvWord("FmtProjectFiles", "Dorrimal Files") + QStringLiteral("|*.vqp");
    if (withAllFiles)
        filter += QStringLiteral("|") + KvWord("FmtAllFiles", "All files") + QStringLiteral("|*.*");
    return filter;
}

void TKvDorrimalForm::CreateProject()
{
    FPrj = new TKvXProject(this);
    auto* open = new TKvXOpenDialog(this);
    // The filter names are set again whenever the language changes (ApplyLanguage).
    open->Filter = ProjectFilter(false);
    // The save dialog also offers all files, while the open dialog offers project files only.
    auto* save = new TKvXSaveDialog(this);
    save->DefaultExt = QStringLiteral(".vqp");
    save->Filter = ProjectFilter(true);
    FPrj->SetOpenDlg(open);
    FPrj->SetSaveDlg(save);
    FPrj->SetRecentMenu(FRecentMenu);
    // The project and flag passed in are ignored: every file to be opened is checked by reading it
    // whole first.
    FPrj->OnCheckFile = [](TKvXCustomProject*, const QString& file, bool, QString& reason) {
        return CheckProjectFile(file, reason);
    };
    FPrj->OnInitProject = [this](TKvXCustomProject*) { PrjInitProject(); };
    FPrj->OnNewProject = [this](TKvXCustomProject*) {
        // A blank page starts with the usual grid of its units: 5 mm, or a quarter inch. Opened
        // files keep theirs, a grid of none too.
        const bool inches = FUnits == muInches || FUnits == muHiEnglish || FUnits == muLoEnglish || FUnits == muTwips;
        // The grid is kept in hundredths of a millimetre: 5 mm is 500, and a quarter inch, 6.35
        // mm, is 635.
        FDocument.GridX = FDocument.GridY = inches ? 635 : 500;
    };
    FPrj->OnOpenProject = [this](TKvXCustomProject*, const QString& file) { return PrjOpenProject(file); };
    FPrj->OnOpenTemplate = [this](TKvXCustomProject*, const QString& file) { return PrjOpenTemplate(file); };
    FPrj->OnProjectToForm = [this](TKvXCustomProject*) { PrjProjectToForm(); };
    FPrj->OnFormToProject = [this](TKvXCustomProject*) { PrjFormToProject(); };
    FPrj->OnSaveProject = [this](TKvXCustomProject*, const QString& temp) { return PrjSaveProject(temp); };
    FPrj->OnStatusFileChanged = [this](TKvXCustomProject*) { RefreshFileStatus(); };
    FPrj->OnModifiedChanged = [this](TKvXCustomProject*) {
        // The title is not refreshed while the window is being destroyed.
        if (!FDestroying)
            RefreshTitle();
    };
}

void TKvDorrimalForm::CreateAutosave()
{
    // The autosave reaches the project only through these functions: whether it is modified, its
    // count of changes, a snapshot of the page, and a recovery entry.
    TKvAutosave::TSource source;
    source.Modified = [this] { return FPrj->Modified(); };
    source.Changes = [this] { return FPrj->Changes(); };
    source.Snapshot = [this] { return ProjectSnapshot(); };
    source.Describe = [this] {
        TKvRecoveryInfo info;
        info.ProjectFile = FPrj->FileName();
        // An untitled project's entry is titled Untitled; otherwise the file name without its
        // folder.
        info.Title = FPrj->FileName().isEmpty() ? KvWord("CapUntitled", "Untitled") : QFileInfo(FPrj->FileName()).fileName();
        info.Saved = QDateTime::currentDateTime();
        return info;
    };
    FAutosave = new TKvAutosave(std::move(source), this);
    connect(FAutosave, &TKvAutosave::Written, this, [this](bool ok) {
        // A failed write is only reported on the status bar, for 15000 ms, naming the recovery
        // folder; nothing is shown for a success.
        if (!ok && !FDestroying)
            statusBar()->showMessage(KvWord("MsgAutosaveFailed", "The changes could not be written aside for recovery in %s.",
                                            {QDir::toNativeSeparators(RecoveryFolder())}),
                                     15000);
    });
}

std::unique_ptr<TDorrimDesignBase> TKvDorrimalForm::ProjectSnapshot()
{
    // As a save takes the page (PrjFormToProject), without drawing a new preview.
    return DocumentSnapshot(FDocument, FUnits, FCalPage->Collection());
}

void TKvDorrimalForm::OfferRecovery()
{
    QList<TKvOrphan> orphans = FindOrphans();
    // The dialog is shown again after each discard, with the discarded entries removed, until none
    // are left, it is cancelled, or one is recovered.
    while (!orphans.isEmpty()) {
        TRecoveryForm form(this, orphans);
        if (form.exec() != QDialog::Accepted)
            return; // later: the files stay for the next start
        const QList<int> chosen = form.Chosen();
        if (form.Choice() == TRecoveryForm::rcDiscard) {
            // Answering No to the confirmation shows the same list again.
            if (!KvAskYesNo(this,
                            KvWord("MsgDiscardRecovery",
                                   "Discard the unsaved changes of the chosen projects? They cannot be recovered afterwards."),
                            mrNo))
                continue;
            // Taken from the last chosen index to the first, so with the chosen indices in rising
            // order each takeAt leaves the ones still to be used pointing at the same entries.
            for (int i = chosen.size() - 1; i >= 0; --i)
                DiscardOrphan(orphans.takeAt(chosen[i]));
            continue;
        }
        // Only the first chosen entry is recovered; the rest stay as they were.
        const TKvOrphan orphan = orphans.at(chosen.first());
        // The autosave takes over the recovery files only when the recovered document opened.
        if (FPrj->OpenRecovered(orphan.DocumentFile, orphan.Info.ProjectFile))
            FAutosave->Adopt(orphan);
        return;
    }
}

void TKvDorrimalForm::Startup(const QString& startupFile)
{
    // Settings come first; the holiday base is loaded before the page is given it.
    LoadSettings();
    // The holiday file: any error leaves the database empty.
    LoadHolidays(FHolidayBase);
    FCalPage->Collection().SetHolidayBase(&FHolidayBase);
    // Stored as an absolute path at once, resolved against the current folder as it is at start.
    FStartupFile = startupFile.isEmpty() ? QString() : QFileInfo(startupFile).absoluteFilePath();
    FPrj->New();
    Action(QStringLiteral("actZoomHeight"))->trigger();
    FStartTimer->start();
}

void TKvDorrimalForm::OpenHandedOver(const QString& fileName)
{
    // Empty names, and names that are missing or not plain files, are ignored.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // The file already open is not opened again; paths compare without regard to case, and an
    // untitled project never matches.
    if (QString::compare(QFileInfo(fileName).absoluteFilePath(), QFileInfo(FPrj->FileName()).absoluteFilePath(),
                         Qt::CaseInsensitive) == 0 &&
        !FPrj->FileName().isEmpty())
        return;
    FPrj->Open(fileName, false);
}

void TKvDorrimalForm::PrjInitProject()
{
    // Focus is moved to the page only once the window is shown.
    if (isVisible())
        FCalPage->setFocus();
    FDesignTree->Empty();
    FDocument.Clear();
    DesignTreeChange(nullptr);
    TKvXDesignCollection& page = FCalPage->Collection();
    page.Reset();
    for (int& c : FCounters)
        c = 0;
    // The four margins are set between BeginUpdate and EndUpdate, so the page takes them together.
    FCalPage->BeginUpdate();
    for (TKvDesignerValueIndex margin : {dvLeftMargin, dvTopMargin, dvRightMargin, dvBottomMargin})
        FCalPage->SetIntegerValue(margin, 0);
    FCalPage->EndUpdate();
    page.SetPageValue(pvTileResolution, 360);
}

bool TKvDorrimalForm::PrjOpenProject(const QString& fileName)
{
    return FDocument.LoadFromFile(fileName);
}

bool TKvDorrimalForm::PrjOpenTemplate(const QString& fileName)
{
    if (!FDocument.LoadFromFile(fileName))
        return false;
    // In a template, any image with zero width or height gets the placeholder picture, if one is
    // loaded.
    for (int i = 0; i < FDocument.Images.Count(); ++i) {
        auto* image = static_cast<TKvDImageItem*>(FDocument.Images.DesignItem(i));
        if (image->Picture().Width() == 0 || image->Picture().Height() == 0)
            if (!FPlaceholder.Empty())
                image->SetPicture(FPlaceholder);
    }
    return true;
}

bool TKvDorrimalForm::PrjSaveProject(const QString& fileName)
{
    const bool saved = FDocument.SaveToFile(fileName, true);
    // A page too large to be read again is refused before anything is written; say why.
    if (!saved && !FDocument.SaveRefusal().isEmpty())
        FPrj->SetErrorText(FDocument.SaveRefusal());
    return saved;
}

void TKvDorrimalForm::PrjFormToProject()
{
    // The units go into the document before the items are taken from the page.
    FDocument.Units = FUnits;
    FDocument.SaveFromCollection(FCalPage->Collection());
    // The 136 x 136 preview stored with the document, drawn without grid and guides.
    FCalPage->Composer().MakePreview(FDocument.Picture);
}

void TKvDorrimalForm::ProjectToDesigner()
{
    FCalPage->BeginUpdate();
    FUnits = FDocument.Units;
    RefreshPaperStatus();
    // A landscape page swaps the stored sides: Width 100 and Height 200 with Portrait false give
    // the designer 200 by 100.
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
    // All designer values above are applied in one update; the grid and guides actions are then
    // checked to match.
    FCalPage->EndUpdate();
    Action(QStringLiteral("actShowGrid"))->setChecked(FDocument.ShowGrid);
    Action(QStringLiteral("actShowGuides"))->setChecked(FDocument.ShowGuides);
}

void TKvDorrimalForm::PrjProjectToForm()
{
    // Designer settings and units are applied before the items are loaded, so the items meet the
    // page size and units they belong to.
    ProjectToDesigner();
    TKvXDesignCollection& page = FCalPage->Collection();
    FDocument.LoadToCollection(page);
    // The page's change handler is set anew after loading, so it reaches the items just loaded.
    page.SetItemsOnChange(page.ItemsOnChange());
    page.RebuildGroups();
    RebuildDesignTree();
    page.SortByZ();
    FCalPage->UpdateScale();
    FCalPage->UpdateZoom();
    FCalPage->Rebuild();
    // The page setup node is chosen in the tree, showing its panel rather than any item's.
    FDesignTree->setCurrentItem(FDesignTree->GroupNode(tgPageSetup));
    FPagePanel->Refresh();
    FPagePanel->ShowFirstPage();
    // Every page shown anew (new, opened, reverted) starts a history of its own, and a recovery
    // entry of its own.
    ResetHistory();
    FAutosave->ProjectReplaced();
}
