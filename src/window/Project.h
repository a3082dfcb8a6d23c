#pragma once
// The project component: the life cycle of the one open document – new, open, open from a
// template, save, save as, revert, and the question whether to save changes before any of them or
// before closing. It knows nothing about calendars: its owner moves data between the window and the
// document and reads and writes the file in the component's events. The component owns everything
// that does not depend on the document's content: the modified flag, the file name, the recent-file
// list and its menu, the backup and the temporary file of a save, the progress display, the failure
// messages and the recovery to an empty page after a failed load.
#include "widgetbase/FileDialogs.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TKvXCustomProject;

// The outcome of the running operation: declined by the user before work began (abandoned) or
// stopped by the user during the work (cancelled).
enum TKvProjectState { psNone, psFailed, psAbandoned, psCancelled };
// Which operation runs.
// What the save-changes question is asked before: the question names it.
enum TKvSaveQuestion { sqBeforeClosing, sqBeforeReplacing };
enum TKvProjectBusy { pbNone, pbNew, pbOpen, pbOpenTemplate, pbSave };

using TKvProjectNotify = std::function<void(TKvXCustomProject* sender)>;
// Reads or writes FileName; answers whether that succeeded.
using TKvProjectFileEvent = std::function<bool(TKvXCustomProject* sender, const QString& fileName)>;
// Reads FileName whole, as a project (or a template), without touching the open project; false
// with Reason (a translated sentence) when it cannot be opened.
using TKvProjectCheckEvent =
    std::function<bool(TKvXCustomProject* sender, const QString& fileName, bool fromTemplate, QString& reason)>;
using TKvWorkingStartEvent = std::function<void(TKvXCustomProject* sender, int section, QString& caption, int count)>;
using TKvWorkingEvent = std::function<void(TKvXCustomProject* sender, int section)>;

class TKvXCustomProject : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRecent = 10;
    // Progress steps of every operation.
    static constexpr int ProgressSteps = 3;

    // A widget parent is the window that messages and the progress display belong to.
    explicit TKvXCustomProject(QObject* parent = nullptr);
    ~TKvXCustomProject() override;

    // Operations. Each answers whether it did what was asked; the reason of a False is State().
    // An operation asked for while another runs (from a modal dialog's event loop) is refused.
    bool New();
    // AskName shows OpenDlg; otherwise FileName is opened.
    bool Open(const QString& fileName, bool askName);
    // Opens a recovery file as the project ProjectFile (empty: untitled), modified.
    bool OpenRecovered(const QString& recoveryFile, const QString& projectFile);
    // The page is filled from a template and stays untitled.
    bool OpenTemplate(const QString& fileName, bool askName);
    bool Save();
    bool SaveAs();
    // Reopens the project file after a warning; True without a file name.
    bool Revert();
    // Asks whether to save a modified project: False when the user cancelled or the save failed.
    // When tells whether the window is closing or another project is about to take the page.
    bool SaveChangesQuery(TKvSaveQuestion when = sqBeforeClosing);

    // The recent-file list, most recent first, at most MaxRecent names; names are compared
    // without regard to case.
    void AddRecent(const QString& fileName);
    void RemoveRecent(const QString& fileName);
    // Takes the first MaxRecent names of Files, the first on top.
    void LoadRecent(const QStringList& files);
    const QStringList& RecentFiles() const { return FRecent; }

    bool Modified() const { return FModified; }
    void SetModified(bool value)
    {
        ChangeModified(value);
        if (value)
            ++FChanges;
    }
    // Counts the changes the window reported; what was written aside is compared with it.
    quint64 Changes() const { return FChanges; }
    // The project file; empty for an untitled project.
    QString FileName() const { return FFileName; }
    QString TemplateFileName() const { return FTemplateFileName; }
    // The file the document is written to during a save, in the project file's folder.
    QString TempFileName() const { return FTempFileName; }
    TKvProjectState State() const { return FState; }
    TKvProjectBusy Busy() const { return FBusy; }
    // A message a handler leaves for the end of the operation; shown in place of the standard one.
    QString ErrorText() const { return FErrorText; }
    void SetErrorText(const QString& value) { FErrorText = value; }
    // Replace the standard texts of the save-changes question and the revert warning when set.
    QString SaveChangesText;
    QString RevertText;

    // After a failed or cancelled operation, leave an empty untitled page.
    bool AutoErrorHandling = true;
    // Keep the previous project file as the backup ("calendar.vqp" → "calendar.~vqp").
    bool CreateBackup = true;
    // Read by the save handler: project files are written compressed.
    bool Compressed = true;
    // Suppress the component's own failure messages (a handler's error text still shows).
    bool CustomMessagesOnly = false;
    // Whether the progress display offers cancelling during that operation.
    bool CanCancelNew = false;
    bool CanCancelOpen = false;
    bool CanCancelOpenTemplate = false;
    bool CanCancelSave = false;

    // Collaborators; each reference becomes empty when its object is destroyed.
    QMenu* RecentMenu() const { return FRecentMenu; }
    void SetRecentMenu(QMenu* menu);
    TKvXOpenDialog* OpenDlg() const { return FOpenDlg; }
    void SetOpenDlg(TKvXOpenDialog* dialog) { FOpenDlg = dialog; }
    TKvXOpenDialog* OpenTemplateDlg() const { return FOpenTemplateDlg; }
    void SetOpenTemplateDlg(TKvXOpenDialog* dialog) { FOpenTemplateDlg = dialog; }
    TKvXSaveDialog* SaveDlg() const { return FSaveDlg; }
    void SetSaveDlg(TKvXSaveDialog* dialog) { FSaveDlg = dialog; }
    // The progress display; without one the component shows a dialog of its own.
    QProgressDialog* ProgressDlg() const { return FProgressDlg; }
    void SetProgressDlg(QProgressDialog* dialog);

    // Events, fired in this order by an open: CheckFile, InitProject, OpenProject, ProjectToForm.
    // A file CheckFile refuses is not opened: the open project stays as it was.
    TKvProjectCheckEvent OnCheckFile;
    TKvProjectNotify OnInitProject;      // before a new or opened project is filled: clear everything
    TKvProjectNotify OnNewProject;       // a blank project
    TKvProjectFileEvent OnOpenProject;   // load the document from the project file
    TKvProjectFileEvent OnOpenTemplate;  // load the document from the template file
    TKvProjectNotify OnProjectToForm;    // after loading: show the document
    TKvProjectNotify OnFormToProject;    // before saving: take the page into the document
    TKvProjectFileEvent OnSaveProject;   // write the document to the temporary file
    TKvProjectNotify OnStatusFileChanged; // the file name changed; failures are ignored
    TKvProjectNotify OnModifiedChanged;   // Modified turned on or off (the window's title marks it)
    // Mirrors of the progress display.
    TKvWorkingStartEvent OnWorkingStart;
    TKvWorkingEvent OnWorkingNext;
    TKvWorkingEvent OnWorkingStepIt;
    TKvWorkingEvent OnWorkingStop;
    TKvWorkingEvent OnWorkingCancel;

    // After a failed or cancelled operation (with AutoErrorHandling): an empty page again.
    virtual void Recover();
    // Stops the running operation at its next step, unless it is already cancelled.
    void CancelWorking();

protected:
    // Each fires the event of its name only while the state is none; a handler that throws fails
    // the operation. Those answering a value answer whether the handler ran and succeeded.
    virtual void DoProjectToForm();
    virtual void DoFormToProject();
    virtual void DoInitProject();
    virtual void DoNewProject();
    virtual bool DoOpenProject();
    virtual bool DoOpenTemplate();
    virtual bool DoSaveProject();
    virtual void DoStatusFileChanged();
    // Moves a file within its folder, replacing To. The save touches existing files only through
    // here and QFile::remove of its own temporary files.
    virtual bool RenameFile(const QString& from, const QString& to);

    void SetState(TKvProjectState value);

private:
    // Runs Operation unless another one runs.
    bool Exclusive(const std::function<bool()>& operation);
    bool RunNew();
    // Open and Open Template: the same frame, different names, events and messages.
    bool RunLoad(QString fileName, bool askName, bool fromTemplate, bool askSave = true);
    bool RunRevert();
    bool RunSave();
    bool RunSaveAs();
    bool RunSaveChangesQuery(TKvSaveQuestion when);
    bool FireFileEvent(const TKvProjectFileEvent& handler, const QString& fileName);
    void FireNotify(const TKvProjectNotify& handler);
    // Puts the written temporary file in the project file's place (with the backup when asked),
    // or leaves every existing file as it was.
    bool ReplaceProjectFile();
    void Reset();
    QWidget* Window() const;
    void ShowFailure(bool failed, const QString& standardText);
    void RebuildRecentMenu();

    void ProgressStart(const QString& caption, bool canCancel);
    void ProgressNext();
    void ProgressStep();
    void ProgressStop();
    void ProgressAdvance(int steps);
    void ProgressCancelled();

    QStringList FRecent;
    bool FRecentMenuFollows = true;
    bool FModified = false;
    // Every change of FModified goes through here, so that OnModifiedChanged hears of it.
    void ChangeModified(bool value)
    {
        if (value == FModified)
            return;
        FModified = value;
        if (OnModifiedChanged)
            OnModifiedChanged(this);
    }
    quint64 FChanges = 0;
    // Set when the last save question was answered No: the changes were given up on.
    bool FChangesDiscarded = false;
    QString FFileName;
    QString FTemplateFileName;
    QString FTempFileName;
    QString FErrorText;
    TKvProjectState FState = psNone;
    TKvProjectBusy FBusy = pbNone;
    int FRunning = 0;
    int FSection = 0;
    bool FCanCancel = false;
    bool FProgressShown = false;

    QPointer<QMenu> FRecentMenu;
    QPointer<TKvXOpenDialog> FOpenDlg;
    QPointer<TKvXOpenDialog> FOpenTemplateDlg;
    QPointer<TKvXSaveDialog> FSaveDlg;
    QPointer<QProgressDialog> FProgressDlg;
    QPointer<QProgressDialog> FOwnProgressDlg;
};

// The component as the main window holds it.
class TKvXProject : public TKvXCustomProject {
    Q_OBJECT
public:
    using TKvXCustomProject::TKvXCustomProject;
};
