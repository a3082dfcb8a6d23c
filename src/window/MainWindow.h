#pragma once
// The main window: menus, two tool bars, the design tree over the property-panel area on the left,
// the page designer in the middle, the status bar. It owns the calendar document, the settings,
// the holiday database and the project component, turns every command into calls on them and on
// the page designer, keeps the tree and the page's selection in step, names and places new items,
// and keeps every caption in the current language.
#include "session/Settings.h"
#include "session/SystemClipboard.h"
#include "calendar/KvXSkinBaseW1.h"
#include "content/KvXLangList.h"
#include "document/KvMeasures.h"
#include "page/KvXDesignBase.h"
#include "page/KvXDesignClipboard.h"
#include "page/KvXUndo.h"
#include "window/DesignTree.h"

#include <QMainWindow>
#include <QMap>

#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolBar;
class TKvXPageDesigner;
class THolidayForm;
class TKvXProject;
class TKvAutosave;
class TPackImageForm;
class TTemplateForm;
class TKvOutputCommands;
class TPageToolPanel;
class TToolPanel;
class TLanguageInitObject;


class TKvDorrimalForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TKvDorrimalForm(QWidget* parent = nullptr);
    ~TKvDorrimalForm() override;

    // The program's start after the window exists: settings and language, holidays, a blank
    // project at Fit Height, then the start timer that opens StartupFile half a second later.
    void Startup(const QString& startupFile);
    // Opens a handed-over file unless it is the open project (compared without regard to case)
    // or does not exist.
    void OpenHandedOver(const QString& fileName);

    TKvXPageDesigner* CalPage() const { return FCalPage; }
    TDorrimDesignBase& Document() { return FDocument; }
    TDorrimIni& Ini() { return FIni; }
    TWHolidayBase& HolidayBase() { return FHolidayBase; }
    TKvXProject* Prj() const { return FPrj; }
    TKvAutosave* Autosave() const { return FAutosave; }
    // The page as Save would write it, in a document of its own (its preview as last saved).
    std::unique_ptr<TDorrimDesignBase> ProjectSnapshot();
    // Offers the projects a stopped copy left unsaved: recover one, discard, or later.
    void OfferRecovery();
    // Whether the start timer offers them once the start-up file is open (the program's own
    // start; a window made for another purpose does not ask).
    bool OfferRecoveryAtStart = false;
    TKvOutputCommands* Output() const { return FOutput; }
    TKvDesignTree* DesignTree() const { return FDesignTree; }
    TPageToolPanel* PagePanel() const { return FPagePanel; }
    TToolPanel* ToolPanel() const { return FToolPanel; }
    TPackImageForm* PackImageForm() const { return FPackImageForm; }
    TTemplateForm* TemplateForm() const { return FTemplateForm; }
    TKvXLanguageListModel& Languages() { return FLanguages; }
    QAction* Action(const QString& name) const { return FActions.value(name); }
    QMenu* LanguageMenu() const { return FLanguageMenu; }
    TKvXDesignClipboard& Clip() { return FClip; }
    THolidayForm* HolidayForm() const { return FHolidayForm; }
    QString StatusText(int panel) const;
    // The zoom box of the status bar: the zoom shown in percent, typed or chosen from its list.
    QComboBox* ZoomBox() const { return FZoomBox; }
    int Counter(int kind) const { return FCounters[kind]; }
    TKvUnits Units() const { return FUnits; }
    TKvXUndoHistory& History() { return FHistory; }

    // Settings: read at start, written at every close request.
    void LoadSettings();
    void SaveSettings();
    void RebuildDesignTree();
    // Shows on every item node of the design tree whether its item is locked.
    void RefreshLockMarks();

    // The counters that number new items.
    enum TCounter { ctMonths, ctImages, ctRects, ctEllipses, ctTexts, ctLines, ctCount };

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateDock();
    void CreateProject();
    void CreateAutosave();
    void ApplyLanguage();
    void RefreshPaperStatus();
    void RefreshFileStatus();
    void RebuildLanguageMenu();
    // Gives the captions of the menu bar, every menu and the page's menu keyboard mnemonics, none
    // twice among the entries shown together; again whenever captions change.
    void AssignMnemonics();
    // The page's menu on an item (Locked: with Unlock in place of Lock) or on the empty page;
    // "-" is a separator.
    QList<QAction*> PagePopupEntries(bool onItem, bool locked) const;
    // Fills the page's menu as it opens, for what the click was on.
    void FillPagePopup();
    // Shows the panel of the item the page's menu was opened on, as choosing its node does.
    void ShowProperties();
    // Loads the language of that row of the language list; a language that does not load leaves
    // the one in use checked and says so.
    void ChooseLanguage(int index);
    // The file filter of the project dialogs in the current language.
    static QString ProjectFilter(bool withAllFiles);
    // Calendar names that are defaults follow the language just chosen; typed names stay.
    void FollowLanguageNames();

    // Project events.
    void PrjInitProject();
    bool PrjOpenProject(const QString& fileName);
    bool PrjOpenTemplate(const QString& fileName);
    bool PrjSaveProject(const QString& fileName);
    void PrjFormToProject();
    void PrjProjectToForm();
    void ProjectToDesigner();

    // Designer events.
    void CalPageChanged();
    void CalPageSelectedChanged();
    void CalPageSized();

    // Tree.
    // Selects Item on the page (nothing for none) and shows its panel.
    void DesignTreeChange(TKvDesignItem* item);
    void ShowPanel(QWidget* panel);
    // Shows the panel of Item (the page's panel for none) without changing the selection.
    void ShowPanelOf(TKvDesignItem* item);
    void RenameItem(TKvDesignItem* item, const QString& name);

    // Commands.
    // Adds an item of Kind with Look's properties, named by NameKey and the next number of Counter;
    // null when none could be added. A Placed item is put in the middle of the part of the page
    // in view (or at the point SetNextPlace gave) once FinishNewItem knows its size; otherwise it
    // stays where the look is.
    TKvDesignItem* NewItem(const TKvClassInfo& kind, const TKvDesignItem* look, int counter, const char* nameKey,
                           bool placed = true);
    void NewImageFromFile();
    void NewMonth();
    void NewText();
    void NewShape(int shapeType);
    void FinishNewItem(TKvDesignItem* item, const char* stepKey = "TxtStepInsert");
    // Puts a new item in the middle of the page in view, each next one 5 mm further down and
    // right, or centred on At; kept inside the page where it fits.
    void PlaceNewItem(TKvDesignItem* item, const TPoint* at);
    // The next placed item goes to At (a page point) instead of the middle of the view.
    void SetNextPlace(const TPoint& at) { FNextPlace = at; FHasNextPlace = true; }
    QString ChoosePictureFile(const QString& caption);
    void ZOrderCommand(int how);
    void LockCommand(bool lock);
    void ZoomCommand(QAction* action);
    // The zoom box (MainWindowActions.cpp): built once, its list captioned in the current language,
    // its text and the zoom commands' checks following every zoom change.
    void CreateZoomBox();
    void RefreshZoomBoxList();
    void RefreshZoomControls();
    void ZoomBoxChosen(int index);
    void ZoomBoxTyped();
    // Zooms to Percent around the middle of what the page's view shows.
    void ZoomToPercent(int percent);
    // The window's title: the project's file name, a mark while changed, the product.
    void RefreshTitle();
    void ToggleGrid();
    void ToggleGuides();
    void ShowHelp();
    void ShowAbout();
    // New designs and pictures from outside the page (MainWindowContent.cpp).
    void CreateContentWindows();
    void NewFromTemplate();
    void NewFromWallpaper();
    void NewPackImage();
    void LaunchFetchwell();
    bool SiblingInstalledOrSay();
    // Gives a new image item its picture, sized at 150 pixels per inch and scaled down, keeping
    // its proportions, to fit inside the page margins when that is larger.
    void SetNewImagePicture(TKvDesignItem* image, const TKvPicture& picture, bool fromSet, const QString& file);
    // Drops (MainWindowDrop.cpp): pictures become image items where they are dropped, a project or
    // template opens; anything else is refused with its name.
    // Also the paste of a picture from another program (StepKey names the undo step).
    bool InsertPictureAt(const TKvPicture& picture, const QString& file, const TPoint* at,
                         const char* stepKey = "TxtStepInsert");
    TKvDesignItem* FirstSelectedInPaintOrder() const;

    // Clipboard, holidays and calendar options (MainWindowEdit.cpp).
    void CreateEditCommands();
    // Selects what the last paste made, the first as chosen in the design tree.
    void SelectPasted();
    // Enables Cut, Copy, Paste and Multiple Paste by the selection and the clipboards' contents.
    void UpdateEditActions();
    // Reads what the platform clipboard offers now, then updates the commands.
    void ReadClipboardOffer();
    void ClipCopy();
    void ClipCut();
    void ClipPaste();
    void ClipMultiplePaste();
    void ClipCutOrPasted();
    void PastePicture();
    void EditHolidays();
    void CalendarOptions();

    // Undo and redo (MainWindowUndo.cpp): every edit of the page is recorded as a step named by a
    // word key; New, Open and Revert start the history again.
    void CreateUndoCommands();
    TKvXPageParts PageParts();
    void RecordStep(const char* captionKey, bool changesDocument = true, const QString& coalesceKey = QString());
    // The field of Panel being typed into, if any: keystrokes there are one step.
    QString FieldKey(const QWidget* panel) const;
    void ResetHistory();
    void UndoRedo(bool redo);
    void ShowRestored(const QList<TKvDesignItem*>& selected);
    void UpdateUndoActions();

    TDorrimDesignBase FDocument;
    TWHolidayBase FHolidayBase;
    TDorrimIni FIni;
    TKvXLanguageListModel FLanguages;
    TKvXProject* FPrj = nullptr;
    TKvAutosave* FAutosave = nullptr;
    TKvOutputCommands* FOutput = nullptr;
    TKvXPageDesigner* FCalPage = nullptr;
    QScrollArea* FScroll = nullptr;
    TKvDesignTree* FDesignTree = nullptr;
    QWidget* FListPanel = nullptr;
    QSplitter* FDesignSplitter = nullptr;
    QScrollArea* FObjectPanel = nullptr;
    TPageToolPanel* FPagePanel = nullptr;
    TToolPanel* FToolPanel = nullptr;
    TPackImageForm* FPackImageForm = nullptr;
    TTemplateForm* FTemplateForm = nullptr;
    QLabel* FStatusPaper = nullptr;
    QLabel* FStatusFile = nullptr;
    QComboBox* FZoomBox = nullptr;
    QToolBar* FToolBar1 = nullptr;
    QToolBar* FToolBar2 = nullptr;
    QMap<QString, QAction*> FActions;
    QMap<QString, QMenu*> FMenus;
    QMenu* FLanguageMenu = nullptr;
    QMenu* FRecentMenu = nullptr;
    QMenu* FPagePopup = nullptr;
    QActionGroup* FLanguageGroup = nullptr;
    QActionGroup* FZoomGroup = nullptr;
    QTimer* FStartTimer = nullptr;
    QString FStartupFile;
    int FCounters[ctCount] = {};
    // New items in a row cascade from the middle of the view; a new view starts again.
    TKvDesignItem* FPlaceItem = nullptr;
    TPoint FNextPlace;
    bool FHasNextPlace = false;
    int FCascade = 0;
    // Pastes since the last Copy (0) or Cut (-1): each lies a step further from the originals.
    int FPasteRound = 0;
    static constexpr int PasteStep = 500;
    TRect FCascadeView;
    bool FDestroying = false;
    TKvUnits FUnits = muMilimeters;
    TLanguageInitObject* FLanguageCallback = nullptr;
    TKvPicture FPlaceholder;
    TKvXDesignClipboard FClip;
    TKvClipboardOffer FClipboardOffer = coNone; // as last read, see ReadClipboardOffer
    THolidayForm* FHolidayForm = nullptr;
    TKvXUndoHistory FHistory;
    bool FRestoring = false;
};
