/*
 * Implements the project component's operations and the frame they share. Each public operation
 * goes through Exclusive, which refuses to start while another runs. A Run method begins with
 * Reset, fires the owner's handlers through FireNotify or FireFileEvent, and advances the progress
 * display between steps. SetState records the first failure or cancellation, after which every
 * later handler and progress step is skipped. The method ends with ShowFailure, Recover and
 * DoStatusFileChanged. A save writes to a temporary file in the project's folder and only then
 * swaps it in. The recent-file list lives in FRecent and is mirrored into the recent menu.
 */
#include "window/Project.h"

#include "session/FileReplace.h"
#include "widgetbase/MessageDialog.h"
#include "widgetbase/FileDialogs.h"
#include "content/KvXLang.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>

namespace {

// An empty name stays empty, so an untitled project stays untitled; a relative name is resolved
// against the current directory.
QString AbsoluteName(const QString& fileName)
{
    if (fileName.isEmpty())
        return fileName;
    const QFileInfo info(fileName);
    return info.isAbsolute() ? fileName : info.absoluteFilePath();
}

} // namespace

TKvXCustomProject::TKvXCustomProject(QObject* parent) : QObject(parent) {}

TKvXCustomProject::~TKvXCustomProject()
{
    // The own progress dialog has the window as its parent and may already be gone; the QPointer
    // then yields null, and deleting null does nothing.
    delete FOwnProgressDlg.data();
}

// ---- operations ----

bool TKvXCustomProject::Exclusive(const std::function<bool()>& operation)
{
    // FRunning is non-zero while an operation runs, for instance when a modal dialog or
    // processEvents dispatches another command; the refusal leaves State() untouched.
    if (FRunning)
        return false;
    // The guard lowers the counter when the operation returns or throws, so a throwing operation
    // does not lock out every later one.
    struct TRunning {
        int& Counter;
        ~TRunning() { --Counter; }
    } running{++FRunning};
    return operation();
}

bool TKvXCustomProject::New()
{
    return Exclusive([this] { return RunNew(); });
}

bool TKvXCustomProject::Open(const QString& fileName, bool askName)
{
    // Capturing by reference is enough because the lambda runs before Open returns.
    return Exclusive([&] { return RunLoad(fileName, askName, false); });
}

bool TKvXCustomProject::OpenRecovered(const QString& recoveryFile, const QString& projectFile)
{
    return Exclusive([&] {
        // askSave keeps its default here, so a modified project is still offered for saving before
        // the recovery file replaces it.
        if (!RunLoad(recoveryFile, false, false))
            return false;
        // The recovery file is no project of the user's: the page goes on under its own name,
        // changed, so that Save puts it in place.
        RemoveRecent(AbsoluteName(recoveryFile));
        // This overwrites the recovery file's name that RunLoad stored in FFileName.
        FFileName = projectFile.isEmpty() ? QString() : AbsoluteName(projectFile);
        // SetModified also raises the change counter, which ChangeModified alone would not.
        SetModified(true);
        DoStatusFileChanged();
        return true;
    });
}

bool TKvXCustomProject::OpenTemplate(const QString& fileName, bool askName)
{
    return Exclusive([&] { return RunLoad(fileName, askName, true); });
}

bool TKvXCustomProject::Save()
{
    return Exclusive([this] { return RunSave(); });
}

bool TKvXCustomProject::SaveAs()
{
    return Exclusive([this] { return RunSaveAs(); });
}

bool TKvXCustomProject::SaveChangesQuery(TKvSaveQuestion when)
{
    return Exclusive([this, when] { return RunSaveChangesQuery(when); });
}

bool TKvXCustomProject::Revert()
{
    return Exclusive([this] { return RunRevert(); });
}

bool TKvXCustomProject::RunRevert()
{
    // An untitled project has no file to reopen, so there is nothing to do and the answer is true.
    if (FFileName.isEmpty())
        return true;
    const QString text = RevertText.isEmpty()
                             ? KvWord("MsgRevertWarning", "All changes to the current document will be lost!")
                             : RevertText;
    // Declining the warning leaves the project untouched and still answers true.
    if (KvMessageDlg(Window(), text, miInformation, {{"CapOK", mrOk}, {"CapCancel", mrCancel}}, mrOk) != mrOk)
        return true;
    // askSave is false because the warning already accepted the loss of the changes.
    return RunLoad(FFileName, false, false, false);
}

bool TKvXCustomProject::RunSaveChangesQuery(TKvSaveQuestion when)
{
    // An unchanged project needs no question.
    if (!FModified)
        return true;
    // The file's name says which project is meant; its folder is in the title bar's way.
    const QString name = FFileName.isEmpty() ? KvWord("CapUntitled", "Untitled") : QFileInfo(FFileName).fileName();
    QString pattern = SaveChangesText;
    if (pattern.isEmpty())
        pattern = when == sqBeforeClosing
            ? KvWord("MsgSaveChangesBeforeClosing", "Save changes to project \u201c%s\u201d before closing?")
            : KvWord("MsgSaveChangesQuestion", "Save changes to project \u201c%s\u201d?");
    switch (KvAskSaveChanges(Window(), KvWord("CapConfirm", "Confirm"), FillWord(pattern, {name}))) {
    case mrCancel:
        SetState(psAbandoned);
        return false;
    case mrNo:
        // Clearing the flag lets the coming load or close proceed; FChangesDiscarded lets RunLoad
        // set the flag again if the new file is then refused.
        ChangeModified(false);
        FChangesDiscarded = true;
        return true;
    case mrYes:
        // For an untitled project RunSave goes through the Save As dialog; cancelling there has
        // already set psAbandoned, so the SetState below changes nothing.
        if (RunSave())
            return true;
        SetState(psAbandoned);
        return false;
    default:
        // Any other answer from the dialog counts as going on.
        return true;
    }
}

bool TKvXCustomProject::RunNew()
{
    // Reset comes first so that the outcome of an earlier operation does not keep this one's
    // handlers from firing.
    Reset();
    if (!RunSaveChangesQuery(sqBeforeReplacing))
        return false;
    // Progress runs 0 → 1 (Next) → 2 (Next) → 3 (Step), which equals ProgressSteps.
    FBusy = pbNew;
    FFileName.clear();
    ChangeModified(false);
    ProgressStart(KvWord("CapWorking", "Working"), CanCancelNew);
    DoInitProject();
    ProgressNext();
    DoNewProject();
    ProgressNext();
    DoProjectToForm();
    ProgressStep();
    // The result is taken before Recover, which refills the page but restores FState afterwards.
    const bool result = FState == psNone;
    ProgressStop();
    // With an empty standard text, only a handler's error text can be shown.
    ShowFailure(FState == psFailed, QString());
    Recover();
    // Cleared again because Recover refills the page, and that fires change events.
    ChangeModified(false);
    FBusy = pbNone;
    DoStatusFileChanged();
    return result;
}

bool TKvXCustomProject::RunLoad(QString fileName, bool askName, bool fromTemplate, bool askSave)
{
    Reset();
    // Only a No answered by this load's own question may restore the modified flag below.
    FChangesDiscarded = false;
    if (askSave && !RunSaveChangesQuery(sqBeforeReplacing))
        return false;
    TKvXOpenDialog* dialog = fromTemplate ? FOpenTemplateDlg : FOpenDlg;
    if (askName && dialog) {
        // When askName is set but no dialog exists, the given fileName is opened as it stands.
        if (!dialog->Execute()) {
            SetState(psAbandoned);
            return false;
        }
        fileName = dialog->FileName;
    }
    const QString name = AbsoluteName(fileName);
    const QString unable = fromTemplate ? KvWord("MsgUnableOpenTemplate", "Unable to open template %s", {name})
                                        : KvWord("MsgUnableOpenFile", "Unable to open file %s!", {name});
    // The new file is read whole before anything of the open project is given up: a file that
    // cannot be opened leaves the page, its name and its changes as they were.
    QString reason;
    // Without an OnCheckFile handler there is no check. A refusal returns before Recover and
    // before any handler runs, so the page stays untouched; SetState's ProgressStop does nothing
    // because no progress is shown yet.
    if (OnCheckFile && !OnCheckFile(this, name, fromTemplate, reason)) {
        if (FChangesDiscarded)
            ChangeModified(true);
        FChangesDiscarded = false;
        if (!fromTemplate)
            RemoveRecent(name);
        SetState(psFailed);
        KvShowWarning(Window(), KvWord("CapWarning", "Warning"),
                      reason.isEmpty() ? unable : unable + QLatin1Char('\n') + reason);
        DoStatusFileChanged();
        return false;
    }
    FChangesDiscarded = false;
    // A project made from a template is untitled; cleared only now, so that answering Yes to the
    // question above still saved the previous project under its own name.
    if (fromTemplate)
        FFileName.clear();
    // A reference to whichever name this load fills, so that it can be cleared at the end if the
    // load fails.
    QString& loaded = fromTemplate ? FTemplateFileName : FFileName;
    loaded = name;
    FBusy = fromTemplate ? pbOpenTemplate : pbOpen;
    ProgressStart(KvWord("CapLoading", "Loading"), fromTemplate ? CanCancelOpenTemplate : CanCancelOpen);
    DoInitProject();
    ProgressNext();
    // A missing file fails before the handler. Once the state is failed, DoProjectToForm and the
    // progress steps below skip their work.
    if (!QFileInfo(name).isFile())
        SetState(psFailed);
    else if (!(fromTemplate ? DoOpenTemplate() : DoOpenProject()))
        SetState(psFailed);
    else if (!fromTemplate)
        AddRecent(name);
    // Filling the page fires the window's change events; none of them is the user's change.
    ChangeModified(false);
    ProgressNext();
    DoProjectToForm();
    ProgressStep();
    const bool result = FState == psNone;
    ChangeModified(false);
    FBusy = pbNone;
    ProgressStop();
    // A failed project file leaves the recent list; a cancelled one stays on it.
    if (FState == psFailed && !fromTemplate)
        RemoveRecent(name);
    // After a failure or cancellation the name is cleared, so the empty page that Recover leaves
    // is untitled.
    if (FState == psFailed || FState == psCancelled)
        loaded.clear();
    ShowFailure(FState == psFailed, unable);
    Recover();
    DoStatusFileChanged();
    return result;
}

bool TKvXCustomProject::RunSave()
{
    Reset();
    // A backup opened directly is never overwritten by a plain Save.
    if (FFileName.isEmpty() || KvIsBackupFileName(FFileName))
        return RunSaveAs();
    FBusy = pbSave;
    ProgressStart(KvWord("CapSaving", "Saving"), CanCancelSave);
    DoFormToProject();
    ProgressNext();
    if (FState == psNone) {
        // The temporary file sits in the project's own folder because RenameFile only moves a file
        // within its folder.
        const QString folder = QFileInfo(FFileName).absolutePath();
        // An empty name means no free temporary name was found, and the save fails with its own
        // error text.
        FTempFileName = KvFreeTempName(folder);
        if (FTempFileName.isEmpty()) {
            FErrorText = QLatin1String("Error Too Many Files In Dir ") + QDir::toNativeSeparators(folder);
            SetState(psFailed);
        } else if (!DoSaveProject() || !KvCompleteOnDisk(FTempFileName)) {
            // The previous file and its backup have not been touched yet.
            SetState(psFailed);
        }
    }
    ProgressNext();
    // The project file is replaced only after the temporary file has been written completely.
    if (FState == psNone && !ReplaceProjectFile())
        SetState(psFailed);
    ProgressStep();
    // The modified flag is cleared only when every step succeeded.
    if (FState == psNone)
        ChangeModified(false);
    ProgressStep();
    const bool result = FState == psNone;

    // Whatever is still left under the temporary name is removed, whether the save succeeded or
    // not.
    if (!FTempFileName.isEmpty() && KvPathTaken(FTempFileName))
        QFile::remove(FTempFileName);
    FTempFileName.clear();
    FBusy = pbNone;
    ProgressStop();
    // The project file stays on the recent list whenever it exists, even after a failed save.
    if (QFileInfo(FFileName).isFile())
        AddRecent(FFileName);
    ShowFailure(FState == psFailed,
                KvWord("MsgUnableSave", "Unable to save %s", {FFileName}) + QLatin1String("\r\n") +
                    KvWord("MsgDiskFull", "Disk may be full or write protected!"));
    DoStatusFileChanged();
    return result;
}

bool TKvXCustomProject::ReplaceProjectFile()
{
    // An empty backup name stands for no backup. Passing RenameFile lets a subclass's override
    // carry out the renames.
    return KvReplaceFile(FTempFileName, FFileName, CreateBackup ? KvBackupFileName(FFileName) : QString(),
                         [this](const QString& from, const QString& to) { return RenameFile(from, to); });
}

bool TKvXCustomProject::RunSaveAs()
{
    Reset();
    // Without a save dialog the answer is false while State() stays none.
    if (!FSaveDlg)
        return false;
    FSaveDlg->FileName = FFileName;
    if (!FSaveDlg->Execute()) {
        SetState(psAbandoned);
        return false;
    }
    const QString previous = FFileName;
    FFileName = AbsoluteName(FSaveDlg->FileName);
    // If the chosen name is itself a backup name, RunSave sends it back here and the dialog opens
    // again.
    if (RunSave())
        return true;
    // Nothing was written under the new name: the project keeps the name of the file it is.
    FFileName = previous;
    DoStatusFileChanged();
    return false;
}

void TKvXCustomProject::Recover()
{
    // An abandoned operation left the page alone, so it needs no recovery.
    if (!AutoErrorHandling || (FState != psFailed && FState != psCancelled))
        return;
    const TKvProjectState state = FState;
    // FireNotify only runs handlers while the state is none, so the state is lowered for the
    // recovery.
    FState = psNone;
    DoInitProject();
    FState = psNone; // a failing handler must not keep the page from being shown
    DoProjectToForm();
    // The outcome is put back so that State() still reports why the operation answered false.
    FState = state;
}

void TKvXCustomProject::CancelWorking()
{
    // SetState ignores this after another outcome, so a failed operation never turns into a
    // cancelled one.
    if (FState != psCancelled)
        SetState(psCancelled);
}

void TKvXCustomProject::Reset()
{
    FErrorText.clear();
    FState = psNone;
}

void TKvXCustomProject::SetState(TKvProjectState value)
{
    // The first outcome of an operation is the one it reports.
    if (FState != psNone || value == psNone)
        return;
    FState = value;
    // A cancellation ends the display through ProgressCancelled (OnWorkingCancel); any other
    // outcome ends it through ProgressStop (OnWorkingStop).
    if (value == psCancelled)
        ProgressCancelled();
    else
        ProgressStop();
}

QWidget* TKvXCustomProject::Window() const
{
    // The parent is null when it is not a widget; messages and the own progress dialog then have
    // no owner window.
    return qobject_cast<QWidget*>(parent());
}

void TKvXCustomProject::ShowFailure(bool failed, const QString& standardText)
{
    const QString caption = KvWord("CapWarning", "Warning");
    // A handler's error text is shown even with CustomMessagesOnly, and even when the operation
    // did not fail.
    if (!FErrorText.isEmpty())
        KvShowWarning(Window(), caption, FErrorText);
    else if (failed && !CustomMessagesOnly && !standardText.isEmpty())
        KvShowWarning(Window(), caption, standardText);
}

bool TKvXCustomProject::RenameFile(const QString& from, const QString& to)
{
    return KvRenameFile(from, to);
}

// ---- events ----

void TKvXCustomProject::FireNotify(const TKvProjectNotify& handler)
{
    // Once an outcome is set, the remaining handlers of the chain are skipped.
    if (FState != psNone || !handler)
        return;
    try {
        handler(this);
    } catch (...) {
        SetState(psFailed);
    }
}

bool TKvXCustomProject::FireFileEvent(const TKvProjectFileEvent& handler, const QString& fileName)
{
    // A missing handler answers false, so a load or save without one fails.
    if (FState != psNone || !handler)
        return false;
    try {
        return handler(this, fileName);
    } catch (...) {
        SetState(psFailed);
        return false;
    }
}

void TKvXCustomProject::DoProjectToForm()
{
    FireNotify(OnProjectToForm);
}

void TKvXCustomProject::DoFormToProject()
{
    FireNotify(OnFormToProject);
}

void TKvXCustomProject::DoInitProject()
{
    FireNotify(OnInitProject);
}

void TKvXCustomProject::DoNewProject()
{
    FireNotify(OnNewProject);
}

bool TKvXCustomProject::DoOpenProject()
{
    return FireFileEvent(OnOpenProject, FFileName);
}

bool TKvXCustomProject::DoOpenTemplate()
{
    return FireFileEvent(OnOpenTemplate, FTemplateFileName);
}

bool TKvXCustomProject::DoSaveProject()
{
    return FireFileEvent(OnSaveProject, FTempFileName);
}

void TKvXCustomProject::DoStatusFileChanged()
{
    // This fires regardless of the state, after failures too, and any exception it throws is
    // swallowed.
    if (!OnStatusFileChanged)
        return;
    try {
        OnStatusFileChanged(this);
    } catch (...) {
    }
}

// ---- recent files ----

void TKvXCustomProject::AddRecent(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    // "C:/A.vqp" and "c:/a.vqp" make one entry; the newest spelling goes on top.
    FRecent.removeIf([&](const QString& entry) { return entry.compare(fileName, Qt::CaseInsensitive) == 0; });
    FRecent.prepend(fileName);
    // The list is trimmed to MaxRecent (10) entries, dropping the oldest.
    while (FRecent.size() > MaxRecent)
        FRecent.removeLast();
    if (FRecentMenuFollows)
        RebuildRecentMenu();
}

void TKvXCustomProject::RemoveRecent(const QString& fileName)
{
    for (qsizetype i = 0; i < FRecent.size(); ++i)
        if (FRecent[i].compare(fileName, Qt::CaseInsensitive) == 0) {
            FRecent.removeAt(i);
            break;
        }
    if (FRecentMenuFollows)
        RebuildRecentMenu();
}

void TKvXCustomProject::LoadRecent(const QStringList& files)
{
    FRecentMenuFollows = false;
    // Walking backwards makes the first name end on top: for a, b, c the calls add c, then b, then
    // a, giving a, b, c. The menu is rebuilt only once, at the end.
    for (qsizetype i = qMin(files.size(), qsizetype(MaxRecent)) - 1; i >= 0; --i)
        AddRecent(files[i]);
    FRecentMenuFollows = true;
    RebuildRecentMenu();
}

void TKvXCustomProject::SetRecentMenu(QMenu* menu)
{
    FRecentMenu = menu;
    RebuildRecentMenu();
}

void TKvXCustomProject::RebuildRecentMenu()
{
    if (!FRecentMenu)
        return;
    // The entry being clicked may be the one that rebuilds the menu: delete the old entries only
    // once the click has been handled.
    for (QAction* action : FRecentMenu->actions()) {
        FRecentMenu->removeAction(action);
        // Only the actions the menu owns are deleted; any others are just taken out of it.
        if (action->parent() == FRecentMenu)
            action->deleteLater();
    }
    for (qsizetype i = 0; i < FRecent.size(); ++i) {
        const QString file = FRecent[i];
        QString shown = file;
        // Doubled ampersands keep a file name from forming mnemonics, while the prefix &0 … &9
        // gives each entry its key.
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = FRecentMenu->addAction(QLatin1Char('&') + QString::number(i) + QLatin1Char(' ') + shown);
        // The name is captured by value because opening reorders FRecent.
        connect(action, &QAction::triggered, this, [this, file] { Open(file, false); });
    }
    FRecentMenu->setEnabled(!FRecent.isEmpty());
}

// ---- progress ----

void TKvXCustomProject::SetProgressDlg(QProgressDialog* dialog)
{
    // The old display's Cancel must no longer reach this component.
    if (FProgressDlg)
        disconnect(FProgressDlg, nullptr, this, nullptr);
    FProgressDlg = dialog;
    if (dialog)
        connect(dialog, &QProgressDialog::canceled, this, [this] {
            // Cancel is ignored unless an operation that offers cancelling is running.
            if (FCanCancel && FBusy != pbNone)
                CancelWorking();
        });
}

void TKvXCustomProject::ProgressStart(const QString& caption, bool canCancel)
{
    FSection = 0;
    FCanCancel = canCancel;
    QString text = caption + QLatin1String("...");
    if (OnWorkingStart)
        OnWorkingStart(this, FSection, text, ProgressSteps);
    if (!FProgressDlg) {
        if (!FOwnProgressDlg) {
            // Created once and reused; the window's parenthood ties its lifetime to the window.
            FOwnProgressDlg = new QProgressDialog(Window());
            FOwnProgressDlg->reset(); // no showing by itself after the first value
            FOwnProgressDlg->hide();
        }
        SetProgressDlg(FOwnProgressDlg);
    }
    QProgressDialog* dialog = FProgressDlg;
    // With these off, reaching the maximum of 3 neither resets nor hides the display before
    // ProgressStop.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setWindowTitle(KvApplicationTitle());
    dialog->setLabelText(text);
    if (canCancel)
        dialog->setCancelButtonText(KvWord("CapCancel", "Cancel"));
    else
        dialog->setCancelButton(nullptr);
    // Only a display that offers cancelling takes the user's input during the work.
    dialog->setWindowModality(canCancel ? Qt::ApplicationModal : Qt::NonModal);
    dialog->setRange(0, ProgressSteps);
    dialog->setValue(0);
    dialog->show();
    FProgressShown = true;
    // Advancing by zero steps paints the initial state.
    ProgressAdvance(0);
}

void TKvXCustomProject::ProgressNext()
{
    // After a failure or cancellation the display stops advancing.
    if (FState != psNone)
        return;
    ++FSection;
    if (OnWorkingNext)
        OnWorkingNext(this, FSection);
    ProgressAdvance(1);
}

void TKvXCustomProject::ProgressStep()
{
    if (FState != psNone)
        return;
    if (OnWorkingStepIt)
        OnWorkingStepIt(this, FSection);
    ProgressAdvance(1);
}

void TKvXCustomProject::ProgressAdvance(int steps)
{
    QProgressDialog* dialog = FProgressDlg;
    if (!FProgressShown || !dialog)
        return;
    // Clamped so that extra steps never push past ProgressSteps.
    dialog->setValue(qMin(dialog->value() + steps, dialog->maximum()));
    // Lets the display paint (and its Cancel button be clicked when offered). Input to the
    // window and hand-overs from other processes wait; operations asked for meanwhile are refused.
    const QEventLoop::ProcessEventsFlags paintOnly =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    // A cancellable operation lets all input through, so other commands can arrive meanwhile;
    // Exclusive refuses them.
    QCoreApplication::processEvents(FCanCancel ? QEventLoop::AllEvents : paintOnly);
}

void TKvXCustomProject::ProgressStop()
{
    if (!FProgressShown)
        return;
    // Cleared first so that repeated stops do nothing and OnWorkingStop fires once per display.
    FProgressShown = false;
    if (FProgressDlg) {
        // Also stops the display's own timer, which would show it again after the work.
        FProgressDlg->reset();
        FProgressDlg->hide();
    }
    if (OnWorkingStop)
        OnWorkingStop(this, FSection);
}

void TKvXCustomProject::ProgressCancelled()
{
    // OnWorkingCancel fires even if no progress is shown, and no OnWorkingStop follows, because
    // the display is marked as not shown.
    if (OnWorkingCancel)
        OnWorkingCancel(this, FSection);
    FProgressShown = false;
    if (FProgressDlg) {
        FProgressDlg->reset();
        FProgressDlg->hide();
    }
}
