// The main window's construction, captions, status bar, design tree and settings. The commands
// are in MainWindowActions.cpp, the project's life-cycle events in MainWindowProject.cpp.
#include "window/MainWindow.h"

#include "window/Autosave.h"

#include "dialogs/AboutDialog.h"
#include "icons/Icons.h"
#include "widgetbase/MessageDialog.h"
#include "widgetbase/Mnemonics.h"
#include "window/OutputCommands.h"
#include "session/PlaceholderPicture.h"
#include "panels/PagePanel.h"
#include "panels/ObjectPanel.h"
#include "designer/DesignerScroll.h"
#include "designer/PageDesigner.h"
#include "window/DeleteQuestion.h"
#include "window/DesignTree.h"
#include "window/Project.h"
#include "document/KvProgramFolder.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "calendar/KvXMonthItem.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Appears after the document name in the title bar and in the help dialog's title, and is handed
// to the about dialog.
const char* const ProductTitle = "Velmora Dorrimal 2.0";

// The rows the design tree shows before it scrolls, in a window of the first size.
const int DesignTreeRows = 10;

// Every command: object name, caption key, hint key ("" the caption's, nullptr none), icon,
// shortcut, and whether it is a check action.
struct TActionDef {
    // The QAction's object name; menus, tool bars, handlers and the page menu find commands by it.
    const char* Name;
    // Kept on the action as the CaptionKey property and translated anew by ApplyLanguage.
    const char* CaptionKey;
    // Same makes the caption key serve as the hint too. nullptr sets no HintKey property;
    // ApplyLanguage then shows the caption as the tooltip and no status tip.
    const char* HintKey;
    // kiIconCount means the command has no icon.
    TKvIconId Icon;
    // An empty sequence sets no shortcut.
    QKeySequence Shortcut;
    bool Checkable;
};

// Only its first character matters: CreateActions tests *HintKey for emptiness, never the pointer.
const char* const Same = "";

// Built anew on each call and read once by CreateActions, which turns each entry into one QAction
// owned by the window.
std::vector<TActionDef> ActionDefs()
{
    return {
        {"actNew", "CapBlank", "CapNewBlankDocument", kiNew, QKeySequence::New, false},
        {"actNewTemplate", "CapUseTemplate", "CapNewFromTemplate", kiUseTemplate, QKeySequence(), false},
        {"actNewWallpaper", "CapUseMurevo", "CapNewFromMurevo", kiUseMurevo, QKeySequence(), false},
        {"actOpen", "CapOpen", Same, kiOpen, QKeySequence::Open, false},
        {"actRevert", "CapRevert", nullptr, kiIconCount, QKeySequence(), false},
        {"actSave", "CapSave", Same, kiSave, QKeySequence::Save, false},
        {"actSaveAs", "CapSaveAs", nullptr, kiSaveAs, QKeySequence(QStringLiteral("Ctrl+Shift+S")), false},
        {"actExportJPG", "CapSaveAsJPG", nullptr, kiExportPicture, QKeySequence(), false},
        {"actExportBMP", "CapSaveAsBMP", nullptr, kiExportPicture, QKeySequence(), false},
        {"actExportPNG", "CapSaveAsPNG", nullptr, kiExportPicture, QKeySequence(), false},
        {"actExportYear", "CapExportYear", nullptr, kiIconCount, QKeySequence(), false},
        {"actPageSetup", "CapPageSetup", nullptr, kiIconCount, QKeySequence(), false},
        {"actPrinterSetup", "CapPrinterSetup", nullptr, kiIconCount, QKeySequence(), false},
        {"actPrint", "CapPrint", Same, kiPrint, QKeySequence::Print, false},
        {"actPrintProof", "CapPrintProof", nullptr, kiPrintPreview, QKeySequence(), false},
        {"actPrintYear", "CapPrintYear", nullptr, kiIconCount, QKeySequence(), false},
        {"actExit", "CapExit", nullptr, kiExit, QKeySequence(QStringLiteral("Ctrl+Q")), false},
        {"actUndo", "CapUndo", nullptr, kiIconCount, QKeySequence::Undo, false},
        {"actRedo", "CapRedo", nullptr, kiIconCount, QKeySequence(QStringLiteral("Ctrl+Shift+Z")), false},
        {"actEditHolidays", "CapHolidays", nullptr, kiHolidays, QKeySequence(), false},
        {"actCalendarOptions", "CapCalendarOptions", nullptr, kiCalendarOptions, QKeySequence(), false},
        {"actLock", "CapLockObject", Same, kiLock, QKeySequence(), false},
        {"actUnLock", "CapUnlockObject", Same, kiUnlock, QKeySequence(), false},
        {"actBringToFront", "CapBringToFront", Same, kiBringToFront, QKeySequence(QStringLiteral("Ctrl+Shift+]")), false},
        {"actZUp", "CapBringForward", Same, kiBringForward, QKeySequence(QStringLiteral("Ctrl+]")), false},
        {"actZDown", "CapSendBackward", Same, kiSendBackward, QKeySequence(QStringLiteral("Ctrl+[")), false},
        {"actSendToBack", "CapSendToBack", Same, kiSendToBack, QKeySequence(QStringLiteral("Ctrl+Shift+[")), false},
        {"actDeleteObject", "CapDeleteActiveObject", Same, kiDelete, QKeySequence(), false},
        {"actCut", "CapCut", nullptr, kiCut, QKeySequence::Cut, false},
        {"actCopy", "CapCopy", nullptr, kiCopy, QKeySequence::Copy, false},
        {"actPaste", "CapPaste", nullptr, kiPaste, QKeySequence::Paste, false},
        {"actMultiplePaste", "CapMultiplePaste", nullptr, kiMultiplePaste, QKeySequence(), false},
        {"actSelectAll", "CapSelectAll", nullptr, kiSelectAll, QKeySequence::SelectAll, false},
        {"actProperties", "CapProperties", nullptr, kiIconCount, QKeySequence(), false},
        {"actNewImage", "CapInsert_Image", "CapInsertImage", kiImageItem, QKeySequence(), false},
        {"actNewPackImage", "CapInsert_ImageFromImageSet", "CapInsertImagefromImageSet", kiImageSetItem, QKeySequence(), false},
        {"actNewMonth", "CapInsert_Month", "CapInsertMonth", kiMonthGridItem, QKeySequence(), false},
        {"actNewText", "CapInsert_Text", "CapInsertText", kiTextItem, QKeySequence(), false},
        {"actNewRect", "CapInsert_Rectangle", "CapInsertRectangle", kiRectangle, QKeySequence(), false},
        {"actNewRoundRect", "CapInsert_RoundedRectangle", "CapInsertRoundedRectangle", kiRoundRectangle, QKeySequence(), false},
        {"actNewEllipse", "CapInsert_Ellipse", "CapInsertEllipse", kiEllipse, QKeySequence(), false},
        {"actZoomWidth", "CapFitWidth", Same, kiFitWidth, QKeySequence(), true},
        {"actZoomHeight", "CapFitHeight", Same, kiFitHeight, QKeySequence(), true},
        {"actZoom100", "CapActualSize", Same, kiActualSize, QKeySequence(QStringLiteral("Ctrl+0")), true},
        {"actZoom200", "CapZoom", Same, kiZoom200, QKeySequence(), true},
        {"actZoomIn", "CapZoomIn", Same, kiZoomIn, QKeySequence::ZoomIn, false},
        {"actZoomOut", "CapZoomOut", Same, kiZoomOut, QKeySequence::ZoomOut, false},
        {"actShowGrid", "CapShowGrid", nullptr, kiShowGrid, QKeySequence(), true},
        {"actShowGuides", "CapShowGuides", nullptr, kiShowGuides, QKeySequence(), true},
        {"actLaunchFetchwell", "CapDownloadNewImagesPrograms", nullptr, kiIconCount, QKeySequence(), false},
        {"actHelp", "CapHelp", nullptr, kiHelp, QKeySequence::HelpContents, false},
        {"actAbout", "CapAbout", nullptr, kiAbout, QKeySequence(), false},
    };
}

QString Word(const char* key)
{
    // A missing key shows as nothing rather than as English.
    return Translate(QString::fromLatin1(key));
}

} // namespace

// Order matters here. FScroll must exist before CreateActions adds select-all to it, and the
// actions before the menus and tool bars that list them. setCentralWidget(scroll) must run before
// CreateDock takes the scroll box back out.
TKvDorrimalForm::TKvDorrimalForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DorrimalForm"));
    setWindowIcon(KvApplicationIcon());
    setMinimumSize(640, 480);
    // The first size adds the dock's 242-pixel width and 120 pixels of height to 632 by 481;
    // LoadSettings later sets the real size.
    resize(632 + 242, 481 + 120);

    FDocument.SetName(QStringLiteral("DorrimalBase"));
    PrepareHolidayBase(FHolidayBase);
    FIni.SetName(QStringLiteral("ini"));

    // The centre: the page designer in its scroll box.
    auto* scroll = new TKvXDesignerScroll;
    scroll->setObjectName(QStringLiteral("Scroll"));
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setFrameShape(QFrame::NoFrame);
    FScroll = scroll;
    // Made without a parent; setWidget below gives it to the scroll box.
    FCalPage = new TKvXPageDesigner(nullptr, &FDocument);
    FCalPage->setObjectName(QStringLiteral("CalPage"));
    FCalPage->SetIntegerValue(dvLeftMargin, 2000);
    FCalPage->SetIntegerValue(dvTopMargin, 2000);
    FCalPage->SetIntegerValue(dvRightMargin, 1000);
    FCalPage->SetIntegerValue(dvBottomMargin, 1000);
    scroll->setWidget(FCalPage);
    // The scroll box keeps its own pointer to the designer as well as holding it as its widget.
    scroll->Designer = FCalPage;
    setCentralWidget(scroll);
    // Pictures and projects dragged from a file manager or a browser (MainWindowDrop.cpp).
    setAcceptDrops(true);

    // The lambda reads FPrj each time it runs, so it can be made before CreateProject and gives an
    // empty name while there is no project.
    FOutput = new TKvOutputCommands(this, FCalPage, &FDocument, [this] { return FPrj ? FPrj->FileName() : QString(); });
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateDock();

    FStatusPaper = new QLabel;
    FStatusPaper->setMinimumWidth(200);
    FStatusFile = new QLabel;
    statusBar()->addWidget(FStatusPaper);
    // The file label takes the stretch, while the paper label keeps at least 200 pixels at the
    // left.
    statusBar()->addWidget(FStatusFile, 1);
    CreateZoomBox();

    FCalPage->SetOnChanged([this](TKvXPageDesigner*) { CalPageChanged(); });
    FCalPage->OnSelectedChanged = [this](TKvXPageDesigner*) { CalPageSelectedChanged(); };
    FCalPage->OnSized = [this](TKvXPageDesigner*) { CalPageSized(); };
    // After a delete the tree is rebuilt whole, which also recounts the items.
    FCalPage->OnDeleted = [this](TKvXPageDesigner*) { RebuildDesignTree(); };
    // A plain function fits here because the answer needs only the designer it is given.
    FCalPage->OnDeleteQuery = KvAnswerDeleteQuery;
    FCalPage->OnMoved = [this](TKvXPageDesigner*) { FToolPanel->RefreshPosition(); };
    FCalPage->OnZoomChanged = [this](TKvXPageDesigner*) { RefreshZoomControls(); };
    // The page keeps a pointer to FHolidayBase; the destructor clears it.
    FCalPage->Collection().SetHolidayBase(&FHolidayBase);

    CreateProject();
    CreateAutosave();
    CreateContentWindows();
    CreateEditCommands();
    CreateUndoCommands();

    // Single-shot, half a second after construction, so the window is up before a start-up file
    // opens or recovery is offered.
    FStartTimer = new QTimer(this);
    FStartTimer->setSingleShot(true);
    FStartTimer->setInterval(500);
    connect(FStartTimer, &QTimer::timeout, this, [this] {
        FStartTimer->stop();
        // Only a path naming an existing file is opened; anything else is skipped here without a
        // message.
        if (!FStartupFile.isEmpty() && QFileInfo(FStartupFile).isFile())
            FPrj->Open(FStartupFile, false);
        // Recovery is offered after the start-up file, if any, has been opened.
        if (OfferRecoveryAtStart)
            OfferRecovery();
    });

    Action(QStringLiteral("actPaste"))->setEnabled(false);
    Action(QStringLiteral("actMultiplePaste"))->setEnabled(false);
    Action(QStringLiteral("actShowGrid"))->setChecked(FCalPage->GetBooleanValue(dbShowGrid));
    FUnits = muMilimeters;

    MakePlaceholderPicture(FPlaceholder);
    // The returned handle lets the destructor unregister the callback before the window goes.
    FLanguageCallback = RegisterLanguageCallback([this](QObject*) { ApplyLanguage(); }, this);
}

TKvDorrimalForm::~TKvDorrimalForm()
{
    // Hiding moves the focus out of a panel field, whose handler commits what was typed through
    // this window; do it while the window is whole, not later in the base class's destructor.
    hide();
    // Set after hide, so the commits that hiding triggers still mark the project modified; later
    // reports reach handlers that check FDestroying and return.
    FDestroying = true;
    // The window goes without a crash: its project needs no recovering.
    FAutosave->Close();
    // The hidden panels have no parent while another shows.
    if (FObjectPanel->widget() != FPagePanel)
        delete FPagePanel;
    if (FObjectPanel->widget() != FToolPanel)
        delete FToolPanel;
    UnregisterLanguageCallback(FLanguageCallback);
    // FHolidayBase is a member that dies with the window, so the page must stop pointing at it.
    FCalPage->Collection().SetHolidayBase(nullptr);
}

void TKvDorrimalForm::CreateActions()
{
    // Each entry becomes one action owned by the window and stored in FActions under its object
    // name.
    for (const TActionDef& def : ActionDefs()) {
        auto* action = new QAction(this);
        const QString name = QString::fromLatin1(def.Name);
        action->setObjectName(name);
        action->setProperty("CaptionKey", QString::fromLatin1(def.CaptionKey));
        // Same, being empty, resolves to the caption key; nullptr leaves the property unset.
        if (def.HintKey)
            action->setProperty("HintKey", QString::fromLatin1(*def.HintKey ? def.HintKey : def.CaptionKey));
        if (def.Icon != kiIconCount)
            action->setIcon(KvIcon(def.Icon));
        if (!def.Shortcut.isEmpty())
            action->setShortcut(def.Shortcut);
        // In the table only the four fixed zooms and the grid and guides commands are checkable.
        action->setCheckable(def.Checkable);
        FActions.insert(name, action);
    }
    // Shown in the menu only: the page and the tree act on the Delete key release themselves.
    Action(QStringLiteral("actDeleteObject"))->setShortcut(QKeySequence::Delete);
    Action(QStringLiteral("actDeleteObject"))->setShortcutContext(Qt::WidgetShortcut);
    // Ctrl+A selects every item wherever the page view has the focus, the scroll area around the
    // page included; in the panels' and the tree's fields it stays their own select-all.
    QAction* selectAll = Action(QStringLiteral("actSelectAll"));
    selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FScroll->addAction(selectAll);

    // Exclusive by default, so checking one of the four fixed zooms unchecks the others; zoom in
    // and zoom out stay outside the group.
    FZoomGroup = new QActionGroup(this);
    for (const char* name : {"actZoomWidth", "actZoomHeight", "actZoom100", "actZoom200"})
        FZoomGroup->addAction(Action(QString::fromLatin1(name)));

    // A generic lambda, so every handler keeps its own closure type when it is connected to
    // triggered.
    auto on = [this](const char* name, auto handler) {
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("actNew", [this] { FPrj->New(); });
    on("actOpen", [this] { FPrj->Open(QString(), true); });
    on("actNewTemplate", [this] { NewFromTemplate(); });
    on("actNewWallpaper", [this] { NewFromWallpaper(); });
    on("actNewPackImage", [this] { NewPackImage(); });
    on("actLaunchFetchwell", [this] { LaunchFetchwell(); });
    on("actRevert", [this] { FPrj->Revert(); });
    on("actSave", [this] { FPrj->Save(); });
    on("actSaveAs", [this] { FPrj->SaveAs(); });
    on("actExit", [this] { close(); });
    // Not quiet: the tree reports the page set-up node as null, and DesignTreeChange then shows
    // the page panel.
    on("actPageSetup", [this] { FDesignTree->setCurrentItem(FDesignTree->GroupNode(tgPageSetup)); });
    on("actSelectAll", [this] {
        // Ignored while the page is moving or resizing items.
        if (!FCalPage->Moving() && !FCalPage->Resizing())
            FCalPage->SelectAll();
    });
    on("actProperties", [this] { ShowProperties(); });
    on("actExportJPG", [this] { FOutput->ExportPicture(pfmJpeg); });
    on("actExportBMP", [this] { FOutput->ExportPicture(pfmBmp); });
    on("actExportPNG", [this] { FOutput->ExportPicture(pfmPng); });
    // Work that may end the program (a printer driver, a long year) writes the changes aside first.
    on("actExportYear", [this] { FAutosave->WriteNow(); FOutput->ExportYear(); });
    on("actPrinterSetup", [this] { FOutput->PrinterSetup(); });
    on("actPrint", [this] { FAutosave->WriteNow(); FOutput->Print(false); });
    on("actPrintProof", [this] { FAutosave->WriteNow(); FOutput->Print(true); });
    on("actPrintYear", [this] { FAutosave->WriteNow(); FOutput->PrintYear(); });
    on("actLock", [this] { LockCommand(true); });
    on("actUnLock", [this] { LockCommand(false); });
    // 2 and -2 go to the front or the back, and 1 and -1 move one step, as the bound commands say.
    on("actBringToFront", [this] { ZOrderCommand(2); });
    on("actZUp", [this] { ZOrderCommand(1); });
    on("actZDown", [this] { ZOrderCommand(-1); });
    on("actSendToBack", [this] { ZOrderCommand(-2); });
    // The same call the tree makes on its Delete key.
    on("actDeleteObject", [this] { FCalPage->DeleteSelection(); });
    on("actNewImage", [this] { NewImageFromFile(); });
    on("actNewMonth", [this] { NewMonth(); });
    on("actNewText", [this] { NewText(); });
    on("actNewRect", [this] { NewShape(stRectangle); });
    on("actNewRoundRect", [this] { NewShape(stRoundRect); });
    on("actNewEllipse", [this] { NewShape(stEllipse); });
    on("actShowGrid", [this] { ToggleGrid(); });
    on("actShowGuides", [this] { ToggleGuides(); });
    on("actHelp", [this] { ShowHelp(); });
    on("actAbout", [this] { ShowAbout(); });
    on("actZoomIn", [this] {
        // Each press moves the zoom size by 25, then switches to the custom zoom so no fit or
        // fixed zoom stays chosen.
        FCalPage->SetZoomSize(FCalPage->ZoomSize() + 25);
        FCalPage->SetZoom(zoCustom);
    });
    on("actZoomOut", [this] {
        FCalPage->SetZoomSize(FCalPage->ZoomSize() - 25);
        FCalPage->SetZoom(zoCustom);
    });
    // Each fixed zoom passes its own action to ZoomCommand.
    for (QAction* a : FZoomGroup->actions())
        connect(a, &QAction::triggered, this, [this, a] { ZoomCommand(a); });
}

void TKvDorrimalForm::CreateMenus()
{
    // Each menu starts untitled and is kept under its caption key. ApplyLanguage titles it and
    // AssignMnemonics walks FMenus, so the keys must differ.
    auto menu = [this](QMenu* parent, const char* key) {
        QMenu* m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
        m->menuAction()->setProperty("CaptionKey", QString::fromLatin1(key));
        FMenus.insert(QString::fromLatin1(key), m);
        return m;
    };
    // A name starting with '-' adds a separator; any other name adds the action of that name.
    auto add = [this](QMenu* m, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (*n == '-')
                m->addSeparator();
            else
                m->addAction(Action(QString::fromLatin1(n)));
        }
    };
    QMenu* file = menu(nullptr, "CapFile");
    QMenu* newDoc = menu(file, "CapNewDocument");
    add(newDoc, {"actNew", "actNewTemplate", "actNewWallpaper"});
    add(file, {"actOpen"});
    FRecentMenu = menu(file, "CapOpenRecent");
    FRecentMenu->setEnabled(false);
    add(file, {"actRevert", "-", "actSave", "actSaveAs"});
    QMenu* exportMenu = menu(file, "CapExport");
    add(exportMenu, {"actExportJPG", "actExportBMP", "actExportPNG", "-", "actExportYear"});
    add(file, {"-", "actPageSetup", "actPrinterSetup", "-", "actPrint", "actPrintProof", "actPrintYear", "-", "actExit"});

    QMenu* edit = menu(nullptr, "CapEdit");
    add(edit, {"actUndo", "actRedo", "-", "actEditHolidays", "actCalendarOptions", "-", "actLock", "actUnLock", "-", "actBringToFront", "actZUp",
               "actZDown", "actSendToBack", "-", "actDeleteObject", "-", "actCut", "actCopy", "actPaste",
               "actMultiplePaste"});
    QMenu* insert = menu(nullptr, "CapInsert");
    add(insert, {"actNewImage", "actNewPackImage", "actNewMonth", "actNewText", "actNewRect", "actNewRoundRect",
                 "actNewEllipse"});
    QMenu* view = menu(nullptr, "CapView");
    add(view, {"actZoomWidth", "actZoomHeight", "actZoom100", "actZoom200", "actZoomIn", "actZoomOut", "-",
               "actShowGrid", "actShowGuides"});
    // A command placed straight on the menu bar, not a menu; ApplyLanguage captions it like any
    // other action.
    menuBar()->addAction(Action(QStringLiteral("actLaunchFetchwell")));
    QMenu* help = menu(nullptr, "CapHelp");
    add(help, {"actHelp", "-", "actAbout", "-"});
    FLanguageMenu = menu(help, "CapLanguage");
    // RebuildLanguageMenu fills the language menu and this group, with one checkable action per
    // model row.
    FLanguageGroup = new QActionGroup(this);

    // The page's menu: what it offers depends on where it opens, so it is filled as it opens.
    FPagePopup = new QMenu(this);
    FPagePopup->setObjectName(QStringLiteral("PagePopup"));
    FCalPage->SetPopupMenu(FPagePopup);
    connect(FPagePopup, &QMenu::aboutToShow, this, [this] { FillPagePopup(); });
    // Every reset of the language list rebuilds its menu entries.
    connect(&FLanguages, &QAbstractItemModel::modelReset, this, [this] { RebuildLanguageMenu(); });
    // When the model's current language moves, its entry is checked and the calendar names may
    // follow the new language.
    connect(&FLanguages, &TKvXLanguageListModel::CurrentIndexChanged, this, [this](int index) {
        const QList<QAction*> items = FLanguageGroup->actions();
        if (index >= 0 && index < items.size())
            items[index]->setChecked(true);
        FollowLanguageNames();
    });
}

void TKvDorrimalForm::FollowLanguageNames()
{
    // Copied before the call changes the settings in place, so the history can swap the old names
    // for the new ones.
    const TKvXFormatSettings before = FIni.CalendarFormat.FormatSettings;
    // False means nothing changed, so the page is not rebuilt.
    if (!FLanguages.FollowCalendarNames(FIni.CalendarFormat.FormatSettings))
        return;
    FHistory.ReplaceNames(before, FIni.CalendarFormat.FormatSettings);
    TKvXDesignCollection& page = FCalPage->Collection();
    page.SetFormatSettings(FIni.CalendarFormat.FormatSettings);
    // Flagged before Rebuild, which runs with the new format settings.
    page.LayoutDirty = true;
    FCalPage->Rebuild();
    // The item panel is refreshed only when it shows an item.
    if (FToolPanel->Item())
        FToolPanel->Refresh();
}

void TKvDorrimalForm::RebuildLanguageMenu()
{
    // Each old action is taken out of the group before it is deleted; then the menu's own entries
    // are cleared.
    for (QAction* a : FLanguageGroup->actions()) {
        FLanguageGroup->removeAction(a);
        delete a;
    }
    FLanguageMenu->clear();
    for (int i = 0; i < FLanguages.rowCount(); ++i) {
        QAction* a = FLanguageMenu->addAction(FLanguages.data(FLanguages.index(i)).toString());
        a->setCheckable(true);
        // The entry for the model's current index starts checked.
        a->setChecked(i == FLanguages.CurrentIndex());
        FLanguageGroup->addAction(a);
        // i, captured by value, is the model row that ChooseLanguage selects.
        connect(a, &QAction::triggered, this, [this, i] { ChooseLanguage(i); });
    }
    // New entries need letters that do not clash with the other menus'.
    AssignMnemonics();
}

QList<QAction*> TKvDorrimalForm::PagePopupEntries(bool onItem, bool locked) const
{
    // '-' marks a separator, and 'lock' marks a slot filled with Lock or Unlock. Both forms come
    // from here, so FillPagePopup and AssignMnemonics see the same entries.
    static const char* const itemEntries[] = {"actCut", "actCopy", "actPaste", "actMultiplePaste", "actDeleteObject",
                                              "-", "lock", "-", "actBringToFront", "actZUp", "actZDown",
                                              "actSendToBack", "-", "actProperties"};
    // The form shown on an empty spot of the page.
    static const char* const pageEntries[] = {"actPaste", "actMultiplePaste", "-", "actSelectAll", "-",
                                              "actPageSetup"};
    QList<QAction*> entries;
    auto append = [&](const char* name) {
        // Separators come out as null entries, which callers turn back into separators.
        if (*name == '-')
            entries.append(nullptr);
        else if (QLatin1String(name) == QLatin1String("lock"))
            entries.append(Action(locked ? QStringLiteral("actUnLock") : QStringLiteral("actLock")));
        else
            entries.append(Action(QString::fromLatin1(name)));
    };
    if (onItem)
        for (const char* name : itemEntries)
            append(name);
    else
        for (const char* name : pageEntries)
            append(name);
    return entries;
}

void TKvDorrimalForm::FillPagePopup()
{
    // The right click has selected what it was on (or nothing on the empty page); the Menu key
    // opens it on the selection.
    FPagePopup->clear();
    // The item form opens when any item is selected, and the first item in paint order decides
    // Lock or Unlock; for example, a locked first item offers Unlock.
    const TKvDesignItem* first = FirstSelectedInPaintOrder();
    for (QAction* entry : PagePopupEntries(first != nullptr, first && first->Locked())) {
        if (entry)
            FPagePopup->addAction(entry);
        else
            FPagePopup->addSeparator();
    }
}

void TKvDorrimalForm::ShowProperties()
{
    // The item the page menu was opened on comes before the selection; with neither, the page
    // set-up node is used.
    TKvDesignItem* item = FCalPage->ContextItem();
    if (!item)
        item = FirstSelectedInPaintOrder();
    QTreeWidgetItem* node = item ? FDesignTree->NodeOf(item) : FDesignTree->GroupNode(tgPageSetup);
    // An item of a kind the tree does not show has no node, so nothing is shown.
    if (!node)
        return;
    // Choosing the node the tree already shows changes nothing there; the panel is shown anyway.
    if (FDesignTree->currentItem() == node)
        DesignTreeChange(item);
    else
        FDesignTree->setCurrentItem(node);
}

void TKvDorrimalForm::AssignMnemonics()
{
    // Nothing to do before CreateMenus has filled FMenus.
    if (FMenus.isEmpty())
        return;
    // The menu bar first: its titles get the first choice of letters. Both of the page menu's
    // forms count whole, with Lock and Unlock in the same place.
    QList<QList<QAction*>> groups{menuBar()->actions()};
    for (QMenu* m : FMenus)
        groups.append(m->actions());
    // Built with Lock in the slot; Unlock is appended so both captions get letters.
    QList<QAction*> onItem = PagePopupEntries(true, false);
    onItem.append(Action(QStringLiteral("actUnLock")));
    groups.append(onItem);
    // The empty-page form is a group of its own.
    groups.append(PagePopupEntries(false, false));
    KvAssignMnemonics(groups);
}

void TKvDorrimalForm::ChooseLanguage(int index)
{
    // True means the language changed. Otherwise the chosen entry is unchecked again and a warning
    // names the file.
    if (FLanguages.SelectLanguage(index))
        return;
    // The exclusive group has checked the language chosen; the one in use stays the checked one.
    const QList<QAction*> items = FLanguageGroup->actions();
    const int current = FLanguages.CurrentIndex();
    if (current >= 0 && current < items.size())
        items[current]->setChecked(true);
    // The language file that failed to open, put where the message has %s.
    const QString file = FLanguages.data(FLanguages.index(index), TKvXLanguageListModel::FileNameRole).toString();
    KvShowWarning(this, QString(),
                  KvWord("MsgUnableOpenFile", "Unable to open file %s!", {file}));
}

void TKvDorrimalForm::CreateToolBars()
{
    // The main bar at the top holds new, open, save, print and the four fixed zooms.
    FToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar1->setIconSize(QSize(24, 24));
    for (const char* n : {"actNew", "actNewTemplate", "actNewWallpaper", "-", "actOpen", "actSave", "-", "actPrint", "-",
                          "actZoomWidth", "actZoomHeight", "actZoom100", "actZoom200"}) {
        if (*n == '-')
            FToolBar1->addSeparator();
        else
            FToolBar1->addAction(Action(QString::fromLatin1(n)));
    }
    // The second bar sits at the left edge with the insert commands, lock and unlock, the z-order
    // commands and delete.
    FToolBar2 = new QToolBar(QStringLiteral("ToolBar2"), this);
    FToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    FToolBar2->setIconSize(QSize(24, 24));
    addToolBar(Qt::LeftToolBarArea, FToolBar2);
    for (const char* n : {"actNewImage", "actNewPackImage", "actNewMonth", "actNewText", "actNewRect", "actNewRoundRect",
                          "actNewEllipse", "-", "actLock", "actUnLock", "-", "actBringToFront", "actZUp", "actZDown",
                          "actSendToBack", "-", "actDeleteObject"}) {
        if (*n == '-')
            FToolBar2->addSeparator();
        else
            FToolBar2->addAction(Action(QString::fromLatin1(n)));
    }
}

void TKvDorrimalForm::CreateDock()
{
    auto* dock = new QWidget;
    dock->setObjectName(QStringLiteral("LeftDock"));
    // The fixed 242 pixels match the width added to the window's first size.
    dock->setFixedWidth(242);
    auto* layout = new QVBoxLayout(dock);
    layout->setContentsMargins(0, 0, 0, 0);
    FDesignSplitter = new QSplitter(Qt::Vertical);
    FDesignSplitter->setObjectName(QStringLiteral("DesignSplitter"));
    FDesignSplitter->setHandleWidth(5);
    FDesignTree = new TKvDesignTree;
    FDesignTree->OnCurrentChanged = [this](TKvDesignItem* item) { DesignTreeChange(item); };
    FDesignTree->OnRenamed = [this](TKvDesignItem* item, const QString& name) { RenameItem(item, name); };
    // The tree's Delete key does what the page's Delete key does.
    FDesignTree->OnDeleteKey = [this] { FCalPage->DeleteSelection(); };
    // FListPanel and FDesignTree are the same widget.
    FListPanel = FDesignTree;
    FObjectPanel = new QScrollArea;
    FObjectPanel->setObjectName(QStringLiteral("ObjectPanel"));
    FObjectPanel->setWidgetResizable(true);
    // Keeps at least 60 pixels for the panel however far the splitter is dragged.
    FObjectPanel->setMinimumHeight(60);
    FDesignSplitter->addWidget(FDesignTree);
    FDesignSplitter->addWidget(FObjectPanel);

    // The document gets the units before TPageToolPanel is made from it.
    FDocument.Units = FUnits;
    FPagePanel = new TPageToolPanel(FDocument, *FCalPage);
    FPagePanel->OnModified = [this] { CalPageChanged(); };
    FPagePanel->OnPaperChanged = [this] { RefreshPaperStatus(); };
    FPagePanel->OnUnitsChanged = [this](TKvUnits units) {
        // The item panel reads FUnits through UnitsSource, so it is refreshed if it shows an item.
        FUnits = units;
        if (FToolPanel && FToolPanel->Item())
            FToolPanel->Refresh();
    };
    // setChecked does not emit triggered, so the menu marks follow the panel without running
    // ToggleGrid or ToggleGuides again.
    FPagePanel->OnShowGridChanged = [this](bool on) { Action(QStringLiteral("actShowGrid"))->setChecked(on); };
    FPagePanel->OnShowGuidesChanged = [this](bool on) { Action(QStringLiteral("actShowGuides"))->setChecked(on); };
    // The background picture is chosen as every picture is: same file types, same last folder.
    FPagePanel->OnChoosePicture = [this](QString& fileName) {
        // An empty name, as when the choice is cancelled, returns false.
        fileName = ChoosePictureFile(Translate(QStringLiteral("CapBrowse")));
        return !fileName.isEmpty();
    };
    FToolPanel = new TToolPanel(FCalPage);
    FToolPanel->LastDesign = &FIni.LastDesign;
    // Read at each call, so later unit changes reach the panel.
    FToolPanel->UnitsSource = [this] { return FUnits; };
    FToolPanel->OnBrowsePicture = [this] { return ChoosePictureFile(Translate(QStringLiteral("CapBrowse"))); };
    FToolPanel->OnRenamed = [this](TKvDesignItem* item) { FDesignTree->RefreshName(item); };
    // Hidden until ShowPanel puts it in the scroll area.
    FToolPanel->hide();
    // The panels fit the dock's width and scroll only up and down: a scroll bar that came and
    // went with the height would change the width wrapped captions need.
    FObjectPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FObjectPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page panel shows first, as it does when no item is chosen.
    ShowPanel(FPagePanel);
    // Only the panel grows when the splitter gets taller.
    FDesignSplitter->setStretchFactor(1, 1);
    // The tree shows ten rows before it scrolls: a page with a few months, pictures and texts is
    // seen whole. The panel below takes what the window has left.
    const int rowHeight = std::max(FDesignTree->iconSize().isValid() ? FDesignTree->iconSize().height() : 16,
                                   FDesignTree->fontMetrics().height()) + 6;
    // The 400 is only a starting share; setSizes spreads any difference from the splitter's real
    // height by proportion.
    FDesignSplitter->setSizes({DesignTreeRows * rowHeight + 2 * FDesignTree->frameWidth(), 400});
    layout->addWidget(FDesignSplitter);

    // The dock sits between the item tool bar and the page.
    auto* centre = new QWidget;
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(dock);
    // takeCentralWidget returns the scroll box set in the constructor, which becomes the
    // stretching right side of the new centre widget.
    row->addWidget(takeCentralWidget(), 1);
    setCentralWidget(centre);
}

void TKvDorrimalForm::RefreshTitle()
{
    // The desktop's way: the document, a mark while it has unsaved changes, then the program.
    const QString file = FPrj ? FPrj->FileName() : QString();
    // Only the file name is shown, without its folder; a file named year with unsaved changes
    // shows as year*.
    QString title = file.isEmpty() ? Word("CapUntitled") : QFileInfo(file).fileName();
    if (FPrj && FPrj->Modified())
        title += QLatin1Char('*');
    // An em dash separates the document from the program.
    setWindowTitle(title + QStringLiteral(" \u2014 ") + QString::fromLatin1(ProductTitle));
}

void TKvDorrimalForm::ApplyLanguage()
{
    // Runs through the language callback; every caption is rebuilt from the keys stored on the
    // actions and menus.
    RefreshTitle();
    for (QAction* action : FActions) {
        QString caption = Word(action->property("CaptionKey").toString().toLatin1().constData());
        // The fixed zoom keeps its percentage after the translated caption.
        if (action->objectName() == QLatin1String("actZoom200"))
            caption += QStringLiteral(" 200%");
        action->setText(caption);
        const QVariant hint = action->property("HintKey");
        const QString hintText = hint.isValid() ? Word(hint.toString().toLatin1().constData()) : QString();
        // The tooltip falls back to the caption, and the status tip stays empty when there is no
        // hint.
        action->setToolTip(hintText.isEmpty() ? caption : hintText);
        action->setStatusTip(hintText);
    }
    for (QMenu* m : FMenus)
        m->setTitle(Word(m->menuAction()->property("CaptionKey").toString().toLatin1().constData()));
    FDesignTree->ApplyLanguage();
    SetUserDefinedPaperName(Word("CapUserDefined"));
    if (FPrj && FPrj->OpenDlg())
        FPrj->OpenDlg()->Filter = ProjectFilter(false);
    if (FPrj && FPrj->SaveDlg())
        FPrj->SaveDlg()->Filter = ProjectFilter(true);
    RefreshPaperStatus();
    RefreshFileStatus();
    UpdateUndoActions();
    RefreshZoomBoxList();
    // Runs last, once every caption is final.
    AssignMnemonics();
}

QString TKvDorrimalForm::StatusText(int panel) const
{
    // 0 gives the paper label, and any other number gives the file label.
    return panel == 0 ? FStatusPaper->text() : FStatusFile->text();
}

void TKvDorrimalForm::RefreshPaperStatus()
{
    const auto& table = PaperTable();
    // PaperRow maps the document's paper index to a row of PaperTable, which must be in range
    // because the table is indexed without a check.
    FStatusPaper->setText(Word("CapPaper") + QStringLiteral(": ") + table[std::size_t(PaperRow(FDocument.PaperIdx))].Name);
}

void TKvDorrimalForm::RefreshFileStatus()
{
    const QString name = FPrj ? FPrj->FileName() : QString();
    FStatusFile->setText(name.isEmpty() ? Word("CapUntitled") : name);
    RefreshTitle();
    RefreshPaperStatus();
    // Saved, reverted or newly opened: nothing of it needs recovering.
    if (FAutosave)
        FAutosave->Settle();
}

// ---- design tree ----

void TKvDorrimalForm::RefreshLockMarks()
{
    // The background item is passed so its node gets no lock mark.
    FDesignTree->RefreshLockMarks(FCalPage->Collection().Background());
}

void TKvDorrimalForm::RebuildDesignTree()
{
    TKvXDesignCollection& page = FCalPage->Collection();
    // The tree is rebuilt first; then the counters are reset and counted again from the page.
    FDesignTree->Rebuild(page);
    for (int& c : FCounters)
        c = 0;
    for (int i = 0; i < page.Count(); ++i) {
        TKvDesignItem* item = page.DesignItem(i);
        switch (KvTreeGroupOf(item)) {
        case tgImages:
            ++FCounters[ctImages];
            // Every image item's OnChange is set again so that it marks the project modified.
            item->OnChange = [this](TKvDesignItem*) { CalPageChanged(); };
            break;
        case tgMonths: ++FCounters[ctMonths]; break;
        case tgTexts: ++FCounters[ctTexts]; break;
        case tgLines: ++FCounters[ctLines]; break;
        case tgShapes:
            // Ellipses are counted apart, and every other shape type counts as a rectangle.
            ++FCounters[static_cast<TKvDShapeItem*>(item)->ShapeType() == stEllipse ? ctEllipses : ctRects];
            break;
        // Groups and kinds the tree does not show are not counted.
        default: break;
        }
    }
}

void TKvDorrimalForm::DesignTreeChange(TKvDesignItem* item)
{
    // No selection changes are made once the destructor has begun.
    if (FDestroying)
        return;
    // The page's selection follows the tree; the page's report of it must not move the tree back.
    FDesignTree->Quietly([&] {
        TKvXDesignCollection& page = FCalPage->Collection();
        const QList<TKvDesignItem*> selected = page.Selection.Items();
        // A local copy is walked, so deselecting cannot disturb the loop.
        for (TKvDesignItem* other : selected)
            other->SetSelected(false);
        // Null, for the page set-up node or a group node, leaves nothing selected.
        if (item)
            item->SetSelected(true);
        ShowPanelOf(item);
    });
}

void TKvDorrimalForm::ShowPanelOf(TKvDesignItem* item)
{
    if (item) {
        const TKvTreeGroup group = KvTreeGroupOf(item);
        // These kinds have an item panel; a group or any other kind shows no panel at all.
        if (group == tgImages || group == tgMonths || group == tgTexts || group == tgShapes || group == tgLines) {
            // The panel finds the item by its index on the page.
            FToolPanel->ShowItem(item->Index());
            ShowPanel(FToolPanel);
        } else {
            FToolPanel->ShowItem(-1);
            ShowPanel(nullptr);
        }
        // With an item the page is rebuilt; with none it is only repainted.
        FCalPage->Rebuild();
    } else {
        FToolPanel->ShowItem(-1);
        ShowPanel(FPagePanel);
        FPagePanel->Refresh();
        FCalPage->update();
    }
}

void TKvDorrimalForm::ShowPanel(QWidget* panel)
{
    // The panels live as long as the window; the host only shows one at a time.
    if (FObjectPanel->widget() == panel)
        return;
    // takeWidget hands the old panel back without a parent, so it lives on hidden until the
    // destructor deletes it.
    if (QWidget* old = FObjectPanel->takeWidget())
        old->hide();
    // Null leaves the area empty.
    if (panel) {
        FObjectPanel->setWidget(panel);
        panel->show();
    }
}

void TKvDorrimalForm::RenameItem(TKvDesignItem* item, const QString& name)
{
    // The background keeps its name.
    if (item == FCalPage->Collection().Background())
        return;
    item->SetDisplayName(name);
    if (FToolPanel->Item() == item)
        FToolPanel->RefreshCaption();
    if (FPrj)
        FPrj->SetModified(true);
    // A history step is recorded under the rename caption key.
    RecordStep("CapRename");
}

void TKvDorrimalForm::CalPageSelectedChanged()
{
    // Quiet means DesignTreeChange is changing the selection from the tree, and the tree must not
    // be moved back.
    if (FDesignTree->IsQuiet() || FDestroying)
        return;
    // Selecting the node runs the tree's change handler, which shows the node's panel.
    const TKvXDesignCollection& page = FCalPage->Collection();
    if (page.Selection.Count() == 0) {
        // No selection makes the page set-up node current, which shows the page panel.
        FDesignTree->setCurrentItem(FDesignTree->GroupNode(tgPageSetup));
        return;
    }
    // The first selected item's node becomes current; if that item has no node, the tree stays as
    // it is.
    if (QTreeWidgetItem* node = FDesignTree->NodeOf(page.Selection.Item(0)))
        FDesignTree->setCurrentItem(node);
}

void TKvDorrimalForm::CalPageChanged()
{
    // Nothing is marked without a project or during destruction.
    if (FPrj && !FDestroying)
        FPrj->SetModified(true);
}

void TKvDorrimalForm::CalPageSized()
{
    // The sizes shown in the panel change with the item.
    FToolPanel->RefreshPosition();
    // The item the panel shows is the one whose look the next item of its kind takes.
    const TKvXDesignCollection& page = FCalPage->Collection();
    // Falls back to the first selected item when the panel shows none; with neither, nothing is
    // remembered.
    if (TKvDesignItem* item = FToolPanel->Item())
        FIni.LastDesign.Remember(*item);
    else if (page.Selection.Count() > 0)
        FIni.LastDesign.Remember(*page.Selection.Item(0));
}

// ---- settings ----

void TKvDorrimalForm::LoadSettings()
{
    LoadSettingsFile(FIni);
    // The language list is set up from the stored id, and then its menu is built.
    FLanguages.Setup(FIni.LangID);
    RebuildLanguageMenu();
    // Names the settings hold from another language's defaults take this language's.
    FLanguages.FollowCalendarNames(FIni.CalendarFormat.FormatSettings);
    FPrj->LoadRecent(FIni.RecentFiles);
    // The stored seconds start or stop the autosave timer.
    FAutosave->SetInterval(FIni.AutosaveSeconds);
    FCalPage->Collection().SetFormatSettings(FIni.CalendarFormat.FormatSettings);
    // The export options come back as they were saved.
    FOutput->ApplyState(FIni.ExportFormState);
    // The window keeps its size, never its place: it opens centred on the screen.
    auto stored = [this](const char* name) {
        const TKvStoredProperty* p = FIni.MainFormState.FindProperty(QString::fromLatin1(name));
        return p ? p->Value() : QVariant();
    };
    // Without a screen, an area of 1280 by 800 is assumed.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    // Without a stored size the window takes four fifths of the screen, as desktop programs open.
    QSize size = QSize(screen.width() * 4 / 5, screen.height() * 4 / 5).expandedTo(minimumSize()).boundedTo(screen.size());
    // A stored width or height above zero wins, clipped to the screen.
    if (stored("Width").toInt() > 0)
        size.setWidth(std::min(stored("Width").toInt(), screen.width()));
    if (stored("Height").toInt() > 0)
        size.setHeight(std::min(stored("Height").toInt(), screen.height()));
    resize(size);
    // Centred: a 1536-wide window on a 1920-wide area starting at 0 is placed at x 192, and a
    // window as wide as the screen starts at its edge.
    move(screen.left() + std::max(0, (screen.width() - size.width()) / 2),
         screen.top() + std::max(0, (screen.height() - size.height()) / 2));
    // Only the exact text wsMaximized maximises the window.
    if (stored("WindowState").toString() == QLatin1String("wsMaximized"))
        setWindowState(windowState() | Qt::WindowMaximized);
    const int listHeight = stored("ListPanel:Height").toInt();
    // A stored tree height under 40 is ignored; otherwise the panel gets the rest of the height,
    // at least 60.
    if (listHeight >= 40)
        FDesignSplitter->setSizes({listHeight, std::max(60, FDesignSplitter->height() - listHeight)});
}

void TKvDorrimalForm::SaveSettings()
{
    // The normal size is kept while maximised, so a restored window gets it back.
    auto define = [this](const char* name, int order, const QVariant& value) {
        FIni.MainFormState.Define(QString::fromLatin1(name), order)->SetValue(value);
    };
    // While maximised the width and height are not written, so the last normal size stays stored.
    const bool maximized = isMaximized();
    if (!maximized) {
        define("Width", 1, width());
        define("Height", 1, height());
    }
    define("WindowState", 3, maximized ? QStringLiteral("wsMaximized") : QStringLiteral("wsNormal"));
    // value(0) gives 0 when there are no sizes, which LoadSettings ignores as being under 40.
    define("ListPanel:Height", 10, FDesignSplitter->sizes().value(0));
    FOutput->SaveState(FIni.ExportFormState);
    FIni.RecentFiles = FPrj->RecentFiles();
    bool ok = false;
    const QString langID = Translate(QStringLiteral("LangID"));
    // A LangID starting with '$' is read as hexadecimal after it, and as decimal otherwise; for
    // example, $1A gives 26.
    const int id = langID.startsWith(QLatin1Char('$')) ? langID.mid(1).toInt(&ok, 16) : langID.toInt(&ok);
    // -1 when the text is not a number.
    FIni.LangID = ok ? id : -1;
    SaveSettingsFile(FIni);
}

void TKvDorrimalForm::closeEvent(QCloseEvent* event)
{
    // Asked first; the settings are saved whether or not the close goes ahead.
    const bool may = FPrj->SaveChangesQuery();
    SaveSettings();
    if (may) {
        // Only an accepted close drops the recovery entry; the destructor closes autosave again.
        FAutosave->Close();
        event->accept();
    }
    else
        event->ignore();
}

// ---- help and about ----

void TKvDorrimalForm::ShowHelp()
{
    auto* dialog = new QDialog(this);
    // Not modal and deleted on close, so the main window keeps working while help is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Word("CapHelp") + QStringLiteral(" - ") + QString::fromLatin1(ProductTitle));
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser;
    browser->setOpenExternalLinks(true);
    // The help page is HTML held in the current language under help, read as UTF-8.
    const QByteArray& help = CurrentLanguage().BinItem(QStringLiteral("help"));
    browser->setHtml(QString::fromUtf8(help));
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(KvCaption("CapClose", "Close"));
    // The Close button has the reject role, so rejected closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(720, 560);
    dialog->show();
}

void TKvDorrimalForm::ShowAbout()
{
    // Modal and on the stack, so it is gone when exec returns.
    TKvAboutDialog dialog(QString::fromLatin1(ProductTitle), this);
    dialog.exec();
}
