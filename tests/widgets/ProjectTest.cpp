// The project life cycle with real dialogs: new, open, open template, save with backups and the
// temporary file, failed saves that keep every file, save as, revert, the save-changes question
// answered each way, the recent-file list and its menu, cancelling, and the messages.
#include "widgetbase/FileDialogs.h"
#include "window/Project.h"

#include "content/KvXLang.h"
#include "page/KvXDesignBase.h"

#include "FileSizeLimit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// One answer to a dialog the code under test shows: a message box answered with the button of
// that caption, or a file dialog that gets a name typed in the folder it shows (or Cancel when the
// name is empty). Typing a whole path would make the dialog walk into each folder on the way.
struct TAnswer {
    // Message answers are matched against a button's caption by exact text. File answers type Text
    // into the dialog's name field. An empty Text on a File answer is what Poll reads as Cancel.
    enum TKind { Message, File } Kind;
    QString Text;
};

// The caption must equal a button's text exactly, apostrophe included (as in "Don't Save"),
// because Poll compares with ==. It must also be in the language currently loaded.
TAnswer Button(const QString& caption)
{
    return {TAnswer::Message, caption};
}

// The name is typed relative to the folder the dialog shows, so tests set InitialDir first. A name
// without extension, such as "calendar", relies on the save dialog's DefaultExt and becomes
// calendar.vqp.
TAnswer TypeFile(const QString& fileName)
{
    return {TAnswer::File, fileName};
}

// The empty name is the marker: Poll clicks the dialog's Cancel button instead of typing.
TAnswer CancelFile()
{
    return {TAnswer::File, QString()};
}

// What a message box showed.
struct TShown {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon;
    QStringList Buttons; // sorted
};

// Answers the modal dialogs, in order, as they come up; records what they showed. A dialog that
// was not expected is closed and recorded as an error, so a test never hangs on it.
class TDialogDriver : public QObject {
public:
    // Polls every 10 ms from a timer owned by the driver, so polling ends when the driver leaves
    // scope. The driver must exist before the call that shows the dialogs. Those dialogs run
    // nested event loops, and this timer fires inside them.
    explicit TDialogDriver(QList<TAnswer> answers) : FAnswers(std::move(answers))
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &TDialogDriver::Poll);
        timer->start(10);
    }

    // True once every answer has been used. An answer left over means a dialog the test expected
    // never came up.
    bool Done() const { return FAnswers.isEmpty(); }
    // Each message box seen, expected or not, in the order shown. Tests read the first entry as
    // the question or warning under test.
    QList<TShown> Messages;
    // One title per file dialog, although a dialog is polled many times while its name is typed
    // and looked up.
    QStringList FileDialogTitles;
    // Unexpected windows and captions no button had. Tests check this is empty to show each dialog
    // got its planned answer.
    QStringList Errors;

private:
    // Clicked once this poll has returned: a dialog that the click opens runs its own event loop,
    // in which this timer must fire again.
    void Click(QAbstractButton* button)
    {
        FAnswered = button->window();
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }

    // Looks at the active modal widget at most once per tick and handles message boxes and file
    // dialogs. Answers are consumed strictly in order. A message box is answered in one tick; a
    // file dialog may take several ticks (type, then wait for the accept button).
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Progress displays are left alone, since the project shows them during work. FAnswered
        // skips the box whose click is still queued; without this, the next tick would record that
        // box again and take the following answer from the list for it.
        if (!modal || !modal->isVisible() || qobject_cast<QProgressDialog*>(modal) || modal == FAnswered)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            TShown shown{box->windowTitle(), box->text(), box->icon(), {}};
            for (QAbstractButton* b : box->buttons())
                shown.Buttons.append(b->text());
            shown.Buttons.sort(); // the order on screen is the desktop style's
            Messages.append(shown);
            // With no answer left, or a file answer at the head, the box is closed rather than
            // left to block the test, and the mismatch is recorded.
            if (FAnswers.isEmpty() || FAnswers.first().Kind != TAnswer::Message) {
                Errors.append(QStringLiteral("unexpected message: ") + box->text());
                box->close();
                return;
            }
            // The answer is removed before the buttons are searched. A caption no button carries
            // therefore still uses up that answer, and is reported as an error.
            const QString answer = FAnswers.takeFirst().Text;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer) {
                    Click(b);
                    return;
                }
            Errors.append(QStringLiteral("no button ") + answer);
            box->close();
            return;
        }
        // A file dialog without a button box cannot be answered here, so it is rejected like an
        // unexpected one.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (FAnswers.isEmpty() || FAnswers.first().Kind != TAnswer::File || !buttons) {
                Errors.append(QStringLiteral("unexpected file dialog"));
                dialog->reject();
                return;
            }
            // Only the first tick for a given dialog records its title. Later ticks that wait for
            // the accept button see the same FTyping dialog.
            if (FTyping != dialog)
                FileDialogTitles.append(dialog->windowTitle());
            // Peeked, not taken. The answer stays at the head until the accept button is clicked,
            // so later ticks still know the name.
            const QString name = FAnswers.first().Text;
            if (name.isEmpty()) {
                FAnswers.removeFirst();
                Click(buttons->button(QDialogButtonBox::Cancel));
                return;
            }
            // The name field is looked up by its object name, "fileNameEdit", within the dialog.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (FTyping != dialog) {
                // Typed as a user types into the focused name field, which is what makes the
                // dialog drop the file it had selected.
                dialog->activateWindow();
                edit->setFocus(Qt::OtherFocusReason);
                // If the dialog has not taken focus yet, nothing is typed and FTyping stays unset,
                // so the next tick tries the whole step again.
                if (!edit->hasFocus())
                    return;
                // Set before typing, so later ticks skip typing and only wait for the accept
                // button to become enabled.
                FTyping = dialog;
                edit->selectAll();
                // selectAll first, so the typed name replaces whatever name the dialog had put in
                // the field.
                QTest::keyClicks(edit, name);
            }
            // The dialog enables its button once it has looked the typed name up.
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isEnabled()) {
                    FAnswers.removeFirst();
                    FTyping = nullptr;
                    Click(b);
                    return;
                }
            // No enabled accept button yet: the answer stays queued and the next tick looks again.
            return;
        }
        // Anything modal that is neither a message box nor a file dialog is closed, so the call
        // under test can return.
        Errors.append(QStringLiteral("unexpected window ") + QString::fromLatin1(modal->metaObject()->className()));
        modal->close();
    }

    QList<TAnswer> FAnswers;
    // QPointer becomes null when the dialog is destroyed, so a finished dialog can never be
    // mistaken for the next one.
    QPointer<QFileDialog> FTyping;  // the file dialog whose name has been typed
    QPointer<QWidget> FAnswered;    // the dialog whose button is about to be clicked
};

// The project with a file system whose N-th rename fails, as a full or failing disk would.
class TTestProject : public TKvXProject {
public:
    using TKvXProject::TKvXProject;
    // The 1-based number of the rename that fails; 0 never matches, since Renames is at least 1
    // when compared. In failedSaveKeepsFileAndBackup, 1, 2 and 3 are the old backup moving aside,
    // the file becoming the backup, and the new file taking the name.
    int FailRename = 0;
    // Counts every rename since the project was built, without being reset between saves.
    int Renames = 0;

protected:
    // Increments before comparing. With FailRename 2, the first rename goes through to the base
    // class, the second returns false without touching the disk, and the third goes through again.
    bool RenameFile(const QString& from, const QString& to) override
    {
        if (++Renames == FailRename)
            return false;
        return TKvXProject::RenameFile(from, to);
    }
};

// How THost::Write behaves. wrGood writes all the bytes. wrFailAtOnce fails before a file is
// created. wrWriteHalf leaves a file with the first half of the bytes. wrThrow throws
// std::runtime_error from inside the save handler.
enum TWriter { wrGood, wrFailAtOnce, wrWriteHalf, wrThrow };

// Builds the expected lists from UTF-8 literals, so they compare directly with the project's
// QStringList results.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

// An unreadable or absent file yields "<missing>" rather than empty bytes. A comparison against
// expected content then fails visibly instead of passing by accident.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY and QCOMPARE in a void helper mark the test failed but return only from this helper; the
// caller carries on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file of the given bytes in Dir; its path.
QString Put(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    // The path is returned so tests can compare it with FileName() and RecentFiles().
    const QString path = dir.filePath(QString::fromUtf8(name));
    WriteAll(path, bytes);
    return path;
}

// Every entry of a folder with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    // Hidden and system entries are included, so any leftover temporary file shows up. QMap
    // equality of two snapshots compares names and bytes alike.
    QMap<QString, QByteArray> result;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        result.insert(name, ReadAll(dir.filePath(name)));
    return result;
}

// The main window as the project sees it: a page of bytes, a stored document, the dialogs and the
// recent menu. A readable project file starts with "PAGE:".
struct THost {
    // Parent of the project, the dialogs and the menu, so all of them are destroyed with the host.
    QWidget Window;
    TTestProject* Prj;
    TKvXOpenDialog* OpenDlg;
    TKvXOpenDialog* TemplateDlg;
    TKvXSaveDialog* SaveDlg;
    QMenu* RecentMenu;
    // Page stands for the main window's form; Document stands for what the project hands to the
    // file. Edits go to Page, "fromform" copies Page to Document before a save, and "toform"
    // copies Document back to Page after a load.
    QByteArray Page;
    QByteArray Document;
    // Names of the project's events in the order they fired, e.g. "init", "open", "toform" for a
    // successful open.
    QStringList Log;
    QStringList Status;
    QStringList Progress; // the progress display at each event: "label value", or "hidden"
    TWriter Writer = wrGood;
    // The name the save handler was given. Tests compare it with a temporary name such as prj.tmp,
    // which shows that the project file itself is replaced only afterwards.
    QString WrittenTo;

    // Wires a fresh project to its own dialogs and recent menu. Every handler writes to Log, so
    // each test can assert which steps ran and in what order.
    THost()
    {
        Prj = new TTestProject(&Window);
        OpenDlg = new TKvXOpenDialog(&Window);
        // Filters are "name|pattern" pairs; fileDialogFilters shows how they become Qt name
        // filters.
        OpenDlg->Filter = QStringLiteral("Dorrimal Files (*.vqp)|*.vqp");
        TemplateDlg = new TKvXOpenDialog(&Window);
        TemplateDlg->Filter = QStringLiteral("Templates (*.vqt)|*.vqt");
        SaveDlg = new TKvXSaveDialog(&Window);
        // The default extension is what turns a typed "calendar" into calendar.vqp.
        SaveDlg->DefaultExt = QStringLiteral(".vqp");
        SaveDlg->Filter = QStringLiteral("Dorrimal Files (*.vqp)|*.vqp|All Files (*.*)|*.*");
        RecentMenu = new QMenu(&Window);
        Prj->SetOpenDlg(OpenDlg);
        Prj->SetOpenTemplateDlg(TemplateDlg);
        Prj->SetSaveDlg(SaveDlg);
        Prj->SetRecentMenu(RecentMenu);

        // Clears both Page and Document. The tests expect "init" before every load, and a second
        // "init" after a failed one, which leaves an empty page.
        Prj->OnInitProject = [this](TKvXCustomProject*) {
            Note(QStringLiteral("init"));
            Page.clear();
            Document.clear();
        };
        Prj->OnNewProject = [this](TKvXCustomProject*) { Note(QStringLiteral("new")); };
        // Returning Load's result lets a refused or missing file make Open report failure.
        Prj->OnOpenProject = [this](TKvXCustomProject*, const QString& name) {
            return Load(QStringLiteral("open"), name);
        };
        Prj->OnOpenTemplate = [this](TKvXCustomProject*, const QString& name) {
            return Load(QStringLiteral("template"), name);
        };
        Prj->OnProjectToForm = [this](TKvXCustomProject*) {
            Note(QStringLiteral("toform"));
            Page = Document;
        };
        Prj->OnFormToProject = [this](TKvXCustomProject*) {
            Note(QStringLiteral("fromform"));
            Document = Page;
        };
        // Writes to whatever name the project passes, recording it first, so a failing writer
        // still shows where it was pointed.
        Prj->OnSaveProject = [this](TKvXCustomProject*, const QString& name) {
            Note(QStringLiteral("save"));
            WrittenTo = name;
            return Write(name);
        };
        // An empty FileName is shown as "Untitled", the text the tests expect after New or a
        // failed open.
        Prj->OnStatusFileChanged = [this](TKvXCustomProject* sender) {
            Status.append(sender->FileName().isEmpty() ? QStringLiteral("Untitled") : sender->FileName());
        };
    }

    // Records the progress display as each event fires. For an open this gives "Loading... 0",
    // "Loading... 1", "Loading... 2" for init, open and toform; a display that is not up is
    // recorded as "hidden".
    void Note(const QString& event)
    {
        Log.append(event);
        QProgressDialog* progress = Prj->ProgressDlg();
        Progress.append(progress && progress->isVisible()
                            ? progress->labelText() + QLatin1Char(' ') + QString::number(progress->value())
                            : QStringLiteral("hidden"));
    }

    // The whole file is read into Document even when it is refused. A readable file counts only if
    // it starts with "PAGE:"; "garbage" and "not a page" are refused, and a missing file fails at
    // open.
    bool Load(const QString& event, const QString& name)
    {
        Note(event);
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        Document = file.readAll();
        return Document.startsWith("PAGE:");
    }

    // wrFailAtOnce and wrThrow return before any file is created. wrWriteHalf leaves a truncated
    // file. For example, a 65541-byte document leaves 32770 bytes, and the save still fails.
    bool Write(const QString& name)
    {
        if (Writer == wrFailAtOnce)
            return false;
        if (Writer == wrThrow)
            throw std::runtime_error("writer broke");
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (Writer == wrWriteHalf) {
            file.write(Document.left(Document.size() / 2));
            file.flush();
            return false;
        }
        // True only when every byte was written and flushed. Under the 4 KiB file size limit the
        // write stops short, and this returns false.
        return file.write(Document) == Document.size() && file.flush();
    }

    // The page edited by the user.
    void Edit(const QByteArray& page)
    {
        Page = page;
        Prj->SetModified(true);
    }
};

// Makes a folder read-only for as long as it lives.
class TReadOnlyFolder {
public:
    // Takes away write permission for owner and group. The destructor gives back the owner's read,
    // write and execute permissions, so the temporary folder can be emptied and removed
    // afterwards.
    explicit TReadOnlyFolder(const QString& folder) : FFolder(folder)
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    }
    ~TReadOnlyFolder() { QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    // Whether the permission bits stop this user at all (they do not stop the superuser).
    bool Binding() const
    {
        QFile probe(QDir(FFolder).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.close();
        probe.remove();
        return false;
    }

private:
    QString FFolder;
};

// The message carries the full path, folder included, followed by a newline and the second
// sentence.
QString SaveFailedText(const QString& fileName)
{
    return QStringLiteral("Unable to save ") + fileName + QStringLiteral("\nDisk may be full or write protected!");
}

} // namespace

// Each test builds its own THost and temporary folder, so no project state passes between tests;
// only the loaded language is shared.
class ProjectTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void newAndOpenFireTheirEventsWithProgress();
    void openFailures_data();
    void openFailures();
    void openThroughTheDialog();
    void saveChangesQuestion_data();
    void saveChangesQuestion();
    void saveChangesQuestionSaysWhatComesNext_data();
    void saveChangesQuestionSaysWhatComesNext();
    void saveKeepsTheBackupAndGoesThroughAFreeTempFile_data();
    void saveKeepsTheBackupAndGoesThroughAFreeTempFile();
    void failedSaveKeepsFileAndBackup_data();
    void failedSaveKeepsFileAndBackup();
    void savingABackupAsksForAName();
    void failedSaveAsKeepsTheProjectName();
    void openTemplateLeavesTheProjectUntitled();
    void templateFailures_data();
    void templateFailures();
    void revert_data();
    void revert();
    void revertOfAnUntitledPageDoesNothing();
    void recentList();
    void recentMenuOpensItsEntry();
    void cancellingTheProgressRecovers();
    void operationsDoNotNest();
    void documentRoundTripWithBackup();
    void fileDialogFilters_data();
    void fileDialogFilters();
    void messagesSpeakTheCurrentLanguage();
};

// English is loaded once, so the captions, titles and message texts compared below are the
// built-in ones.
void ProjectTest::initTestCase()
{
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

// Opening fires init, open and toform with the display at 0, 1 and 2. OnWorkingNext reports
// sections 1 and 2, i.e. once per step after the first.
void ProjectTest::newAndOpenFireTheirEventsWithProgress()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    WriteAll(file, "PAGE:one");
    THost host;
    QList<int> sections;
    host.Prj->OnWorkingNext = [&](TKvXCustomProject*, int section) { sections.append(section); };

    // The false argument opens the given name directly, with no dialog. openThroughTheDialog
    // passes true with an empty name to get the Open dialog.
    QVERIFY(host.Prj->Open(file, false));
    QCOMPARE(host.Log, Names({"init", "open", "toform"}));
    // The display is up with its caption while the work runs, one step further at each event.
    QCOMPARE(host.Progress, Names({"Loading... 0", "Loading... 1", "Loading... 2"}));
    QVERIFY(!host.Prj->ProgressDlg()->isVisible());
    QCOMPARE(sections, QList<int>({1, 2}));
    QCOMPARE(host.Page, QByteArray("PAGE:one"));
    QCOMPARE(host.Prj->FileName(), file);
    QCOMPARE(host.Prj->RecentFiles(), QStringList{file});
    QCOMPARE(host.Status, QStringList{file});
    QVERIFY(!host.Prj->Modified());
    QCOMPARE(host.Prj->State(), psNone);

    host.Log.clear();
    host.Progress.clear();
    QVERIFY(host.Prj->New());
    QCOMPARE(host.Log, Names({"init", "new", "toform"}));
    QCOMPARE(host.Progress, Names({"Working... 0", "Working... 1", "Working... 2"}));
    QVERIFY(host.Page.isEmpty());
    QVERIFY(host.Prj->FileName().isEmpty());
    QCOMPARE(host.Status.last(), QStringLiteral("Untitled"));
    QVERIFY(!host.Prj->Modified());
    QCOMPARE(host.Prj->RecentFiles(), QStringList{file}); // New leaves the list alone
}

// A missing file gives "init", "init", "toform": the open handler is never called. A refused or
// throwing loader is called ("open"), and the page is then initialised again.
void ProjectTest::openFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("missing file") << QByteArray() << false << Names({"init", "init", "toform"});
    QTest::newRow("loader refuses") << QByteArray("garbage") << false
                                    << Names({"init", "open", "init", "toform"});
    QTest::newRow("loader throws") << QByteArray("PAGE:x") << true << Names({"init", "open", "init", "toform"});
}

void ProjectTest::openFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, throws);
    QFETCH(QStringList, log);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.vqp"));
    const QString bad = dir.filePath(QStringLiteral("bad.vqp"));
    WriteAll(good, "PAGE:good");
    if (!content.isEmpty())
        WriteAll(bad, content);
    THost host;
    // A good file is opened first, so the test can show that the failure replaces its page but
    // keeps it in the recent list.
    QVERIFY(host.Prj->Open(good, false));
    if (throws)
        host.Prj->OnOpenProject = [&](TKvXCustomProject*, const QString&) -> bool {
            host.Note(QStringLiteral("open"));
            throw std::runtime_error("broken");
        };
    // The bad file is put on the list so the test can check that the failed open takes it off
    // again: only the good file remains.
    host.Prj->AddRecent(bad); // as if opened in an earlier run
    host.Log.clear();

    // The driver must exist before Open, because the warning box blocks inside Open until OK is
    // clicked.
    TDialogDriver driver({Button(QStringLiteral("OK"))});
    QVERIFY(!host.Prj->Open(bad, false));
    QCOMPARE(driver.Messages.size(), 1);
    QCOMPARE(driver.Messages[0].Title, QStringLiteral("Warning"));
    QCOMPARE(driver.Messages[0].Icon, QMessageBox::Warning);
    QCOMPARE(driver.Messages[0].Text, QStringLiteral("Unable to open file ") + bad + QLatin1Char('!'));
    QVERIFY(driver.Errors.isEmpty());
    // The half-loaded page is replaced by an empty untitled one.
    QCOMPARE(host.Log, log);
    QVERIFY(host.Page.isEmpty());
    QVERIFY(host.Prj->FileName().isEmpty());
    QCOMPARE(host.Status.last(), QStringLiteral("Untitled"));
    QCOMPARE(host.Prj->State(), psFailed);
    QVERIFY(!host.Prj->Modified());
    QCOMPARE(host.Prj->RecentFiles(), QStringList{good});
    QVERIFY(!host.Prj->ProgressDlg()->isVisible());
}

// InitialDir makes the file dialog open in the test folder, so a bare file name typed into it
// resolves there.
void ProjectTest::openThroughTheDialog()
{
    QTemporaryDir dir;
    const QString first = Put(dir, "first.vqp", "PAGE:first");
    const QString second = Put(dir, "second.vqp", "PAGE:second");
    THost host;
    host.OpenDlg->InitialDir = dir.path();
    QVERIFY(host.Prj->Open(first, false));
    host.Log.clear();
    {
        TDialogDriver driver({CancelFile()});
        // An empty name with true shows the Open dialog. Cancelling gives psAbandoned, fires no
        // event, and keeps the page and name that were loaded.
        QVERIFY(!host.Prj->Open(QString(), true));
        QVERIFY(driver.Done());
        QCOMPARE(driver.FileDialogTitles, Names({"Open"}));
        QCOMPARE(host.Prj->State(), psAbandoned);
        QVERIFY(host.Log.isEmpty());
        QCOMPARE(host.Page, QByteArray("PAGE:first"));
        QCOMPARE(host.Prj->FileName(), first);
    }
    {
        TDialogDriver driver({TypeFile(QStringLiteral("second.vqp"))});
        QVERIFY(host.Prj->Open(QString(), true));
        QVERIFY(driver.Done());
        QVERIFY(driver.Errors.isEmpty());
        QCOMPARE(host.Page, QByteArray("PAGE:second"));
        QCOMPARE(host.Prj->FileName(), second);
        // Newest first: the file just opened moves ahead of the earlier one.
        QCOMPARE(host.Prj->RecentFiles(), QStringList({second, first}));
    }
}

// Each row edits a named or untitled page and then calls New, which asks whether to save. The
// saved column is the project file's content afterwards, or empty when no file may exist.
void ProjectTest::saveChangesQuestion_data()
{
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<QList<TAnswer>>("answers");
    QTest::addColumn<TWriter>("writer");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<QByteArray>("saved"); // the project file afterwards

    QTest::newRow("yes") << false << QList<TAnswer>{Button(QStringLiteral("Save"))} << wrGood << true
                         << QByteArray("PAGE:edited");
    QTest::newRow("no") << false << QList<TAnswer>{Button(QStringLiteral("Don't Save"))} << wrGood << true
                        << QByteArray("PAGE:old");
    QTest::newRow("cancel") << false << QList<TAnswer>{Button(QStringLiteral("Cancel"))} << wrGood << false
                            << QByteArray("PAGE:old");
    // A failing save brings a second box, the warning answered with OK, and New does not go on.
    QTest::newRow("yes, the save fails")
        << false << QList<TAnswer>{Button(QStringLiteral("Save")), Button(QStringLiteral("OK"))} << wrFailAtOnce
        << false << QByteArray("PAGE:old");
    // TypeFile("named") becomes named.vqp in the save dialog's folder, the file the test reads
    // back.
    QTest::newRow("yes on an untitled page names it")
        << true << QList<TAnswer>{Button(QStringLiteral("Save")), TypeFile(QStringLiteral("named"))} << wrGood << true
        << QByteArray("PAGE:edited");
    QTest::newRow("yes on an untitled page, no name given")
        << true << QList<TAnswer>{Button(QStringLiteral("Save")), CancelFile()} << wrGood << false << QByteArray();
}

void ProjectTest::saveChangesQuestion()
{
    QFETCH(bool, untitled);
    QFETCH(QList<TAnswer>, answers);
    QFETCH(TWriter, writer);
    QFETCH(bool, proceeds);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    // The name matches what the untitled rows type, so the file can be checked either way.
    const QString file = dir.filePath(untitled ? QStringLiteral("named.vqp") : QStringLiteral("calendar.vqp"));
    THost host;
    host.SaveDlg->InitialDir = dir.path();
    if (untitled) {
        QVERIFY(host.Prj->New());
    } else {
        WriteAll(file, "PAGE:old");
        QVERIFY(host.Prj->Open(file, false));
    }
    host.Edit("PAGE:edited");
    host.Writer = writer;
    // The log is cleared so the refusal branch can show that New fired no "init" of its own.
    host.Log.clear();

    TDialogDriver driver(answers);
    // New returns whether it went ahead, i.e. whether the page was replaced by an empty one.
    QCOMPARE(host.Prj->New(), proceeds);
    QVERIFY(driver.Done());
    QVERIFY(driver.Errors.isEmpty());
    const TShown& question = driver.Messages.first();
    QCOMPARE(question.Title, QStringLiteral("Confirm"));
    QCOMPARE(question.Icon, QMessageBox::Question);
    // The file's name without its folder; asked before New, so nothing about closing.
    const QString shownName = untitled ? QStringLiteral("Untitled") : QStringLiteral("calendar.vqp");
    QCOMPARE(question.Text, QStringLiteral("Save changes to project \u201c") + shownName + QStringLiteral("\u201d?"));
    QCOMPARE(question.Buttons, Names({"Cancel", "Don't Save", "Save"}));
    if (saved.isEmpty())
        QVERIFY(!QFile::exists(file));
    else
        QCOMPARE(ReadAll(file), saved);
    if (proceeds) {
        QVERIFY(host.Page.isEmpty());
        QVERIFY(host.Prj->FileName().isEmpty());
        QVERIFY(!host.Prj->Modified());
    } else {
        // Nothing of the page, its name or its modified flag changed.
        QVERIFY(!host.Log.contains(QStringLiteral("init")));
        QCOMPARE(host.Page, QByteArray("PAGE:edited"));
        QCOMPARE(host.Prj->FileName(), untitled ? QString() : file);
        QVERIFY(host.Prj->Modified());
        // Cancel, or cancelling the name dialog, leaves psAbandoned; a save that failed leaves
        // psFailed. The writer column tells these rows apart.
        QCOMPARE(host.Prj->State(), writer == wrGood ? psAbandoned : psFailed);
    }
}

// Only closing adds "before closing"; New, Open and Open Template ask the same question without
// it.
void ProjectTest::saveChangesQuestionSaysWhatComesNext_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("question");
    QTest::newRow("closing") << QStringLiteral("close")
                             << QStringLiteral("Save changes to project \u201cwall.vqp\u201d before closing?");
    QTest::newRow("new") << QStringLiteral("new") << QStringLiteral("Save changes to project \u201cwall.vqp\u201d?");
    QTest::newRow("open") << QStringLiteral("open") << QStringLiteral("Save changes to project \u201cwall.vqp\u201d?");
    QTest::newRow("template") << QStringLiteral("template")
                              << QStringLiteral("Save changes to project \u201cwall.vqp\u201d?");
}

void ProjectTest::saveChangesQuestionSaysWhatComesNext()
{
    QFETCH(QString, operation);
    QFETCH(QString, question);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wall.vqp"));
    WriteAll(file, "PAGE:old");
    THost host;
    QVERIFY(host.Prj->Open(file, false));
    host.Edit("PAGE:edited");

    // Cancel: the question is all that happens.
    TDialogDriver driver({Button(QStringLiteral("Cancel"))});
    bool done = true;
    // "close" calls SaveChangesQuery directly, the same question the window asks before it closes.
    if (operation == QLatin1String("close"))
        done = host.Prj->SaveChangesQuery();
    else if (operation == QLatin1String("new"))
        done = host.Prj->New();
    else if (operation == QLatin1String("open"))
        done = host.Prj->Open(file, false);
    else
        done = host.Prj->OpenTemplate(file, false);
    // Cancel makes every one of these operations return false and leaves the edit in place.
    QVERIFY(!done);
    QVERIFY(driver.Done());
    QCOMPARE(driver.Messages.size(), 1);
    QCOMPARE(driver.Messages.first().Text, question);
    QCOMPARE(host.Page, QByteArray("PAGE:edited"));
    QVERIFY(host.Prj->Modified());
}

// The project writes to the first free one of prj.tmp, prj1.tmp, prj2.tmp and so on. For example,
// with prj.tmp and prj1.tmp taken, it writes to prj2.tmp. The backup column is the .~vqp file's
// content afterwards.
void ProjectTest::saveKeepsTheBackupAndGoesThroughAFreeTempFile_data()
{
    QTest::addColumn<bool>("createBackup");
    QTest::addColumn<QByteArray>("oldFile");   // empty: none
    QTest::addColumn<QByteArray>("oldBackup"); // empty: none
    QTest::addColumn<QStringList>("takenTemps");
    QTest::addColumn<QString>("tempName");
    QTest::addColumn<QByteArray>("backup"); // afterwards; empty: none

    QTest::newRow("first save") << true << QByteArray() << QByteArray() << QStringList() << QStringLiteral("prj.tmp")
                                << QByteArray();
    QTest::newRow("previous version kept") << true << QByteArray("PAGE:v1") << QByteArray() << QStringList()
                                           << QStringLiteral("prj.tmp") << QByteArray("PAGE:v1");
    QTest::newRow("older backup replaced") << true << QByteArray("PAGE:v1") << QByteArray("PAGE:v0") << QStringList()
                                           << QStringLiteral("prj.tmp") << QByteArray("PAGE:v1");
    QTest::newRow("prj.tmp taken") << true << QByteArray("PAGE:v1") << QByteArray("PAGE:v0")
                                   << Names({"prj.tmp"}) << QStringLiteral("prj1.tmp") << QByteArray("PAGE:v1");
    QTest::newRow("prj.tmp and prj1.tmp taken") << true << QByteArray("PAGE:v1") << QByteArray()
                                                << Names({"prj.tmp", "prj1.tmp"}) << QStringLiteral("prj2.tmp")
                                                << QByteArray("PAGE:v1");
    // Without backups, the older backup v0 is left untouched and v1 is simply replaced.
    QTest::newRow("no backups") << false << QByteArray("PAGE:v1") << QByteArray("PAGE:v0") << QStringList()
                                << QStringLiteral("prj.tmp") << QByteArray("PAGE:v0");
}

void ProjectTest::saveKeepsTheBackupAndGoesThroughAFreeTempFile()
{
    QFETCH(bool, createBackup);
    QFETCH(QByteArray, oldFile);
    QFETCH(QByteArray, oldBackup);
    QFETCH(QStringList, takenTemps);
    QFETCH(QString, tempName);
    QFETCH(QByteArray, backup);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    // The backup keeps the name with the extension ".~vqp" in place of ".vqp".
    const QString backupFile = dir.filePath(QStringLiteral("calendar.~vqp"));
    if (!oldFile.isEmpty())
        WriteAll(file, oldFile);
    if (!oldBackup.isEmpty())
        WriteAll(backupFile, oldBackup);
    // These files stand for another program's temporary files; the test checks at the end that
    // they are left byte for byte.
    for (const QString& name : takenTemps)
        WriteAll(dir.filePath(name), "someone else's " + name.toLatin1());

    THost host;
    host.Prj->CreateBackup = createBackup;
    host.SaveDlg->InitialDir = dir.path();
    // With no file yet, the project is untitled, so Save shows the Save As dialog for a name.
    if (oldFile.isEmpty()) {
        TDialogDriver driver({TypeFile(QStringLiteral("calendar"))}); // the default extension is added
        host.Edit("PAGE:v2");
        QVERIFY(host.Prj->Save());
        QVERIFY(driver.Done());
        QVERIFY(driver.Errors.isEmpty());
    } else {
        QVERIFY(host.Prj->Open(file, false));
        host.Edit("PAGE:v2");
        QVERIFY(host.Prj->Save());
    }
    // Only the events from "fromform" on are compared: the page goes to the document just before
    // the save, with nothing in between.
    QCOMPARE(host.Log.mid(host.Log.indexOf(QStringLiteral("fromform"))), Names({"fromform", "save"}));
    // The handler is given the temporary name, never the project file itself. The project moves
    // the temporary file into place afterwards.
    QCOMPARE(host.WrittenTo, dir.filePath(tempName));
    QCOMPARE(host.Prj->FileName(), file);
    QCOMPARE(ReadAll(file), QByteArray("PAGE:v2"));
    QVERIFY(!host.Prj->Modified());
    // Cleared after a successful save, so no temporary name lingers for the next save.
    QVERIFY(host.Prj->TempFileName().isEmpty());
    QCOMPARE(host.Prj->RecentFiles().first(), file);
    QCOMPARE(host.Status.last(), file);

    // Only the project, its backup and the other program's files are in the folder.
    QStringList expected{QStringLiteral("calendar.vqp")};
    if (!backup.isEmpty())
        expected.append(QStringLiteral("calendar.~vqp"));
    expected += takenTemps;
    expected.sort();
    // The folder listing must equal the project, its backup and the foreign files, which shows the
    // temporary file was renamed away.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    if (!backup.isEmpty())
        QCOMPARE(ReadAll(backupFile), backup);
    for (const QString& name : takenTemps)
        QCOMPARE(ReadAll(dir.filePath(name)), "someone else's " + name.toLatin1());
}

// One row for each way a save can fail: the folder, the disk, the writer, or each of the three
// renames in turn.
void ProjectTest::failedSaveKeepsFileAndBackup_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("failRename");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("fileSizeLimit");

    QTest::newRow("read-only folder") << int(wrGood) << 0 << true << false;
    QTest::newRow("the disk fills up part-way") << int(wrGood) << 0 << false << true;
    QTest::newRow("writer reports failure") << int(wrFailAtOnce) << 0 << false << false;
    QTest::newRow("writer writes half and fails") << int(wrWriteHalf) << 0 << false << false;
    QTest::newRow("writer throws") << int(wrThrow) << 0 << false << false;
    QTest::newRow("old backup cannot move aside") << int(wrGood) << 1 << false << false;
    QTest::newRow("file cannot become the backup") << int(wrGood) << 2 << false << false;
    QTest::newRow("new file cannot take the name") << int(wrGood) << 3 << false << false;
}

void ProjectTest::failedSaveKeepsFileAndBackup()
{
    QFETCH(int, writer);
    QFETCH(int, failRename);
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, fileSizeLimit);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    WriteAll(file, "PAGE:v1");
    WriteAll(dir.filePath(QStringLiteral("calendar.~vqp")), "PAGE:v0");
    THost host;
    QVERIFY(host.Prj->Open(file, false));
    // Large enough that a write limited to 4 KiB stops in the middle.
    host.Edit("PAGE:" + QByteArray(64 * 1024, 'x'));
    host.Writer = TWriter(writer);
    host.Prj->FailRename = failRename;
    // Taken before the save. After the failure it must be equal, which shows both files are
    // unchanged and no temporary file is left.
    const QMap<QString, QByteArray> before = Snapshot(dir.path());

    // Every row expects exactly one warning, answered with OK.
    TDialogDriver driver({Button(QStringLiteral("OK"))});
    bool saved = true;
    if (readOnlyFolder) {
        // Scoped to this branch: the permissions come back before the checks and before the
        // recovery save below.
        TReadOnlyFolder readOnly(dir.path());
        // QSKIP returns from the test; the destructor still restores the folder.
        if (!readOnly.Binding())
            QSKIP("Permission bits do not stop this user; the other rows make the writes fail instead");
        saved = host.Prj->Save();
    } else if (fileSizeLimit) {
        // The size limit holds only while this save runs.
        testsupport::TFileSizeLimit limit(4096);
        saved = host.Prj->Save();
    } else {
        saved = host.Prj->Save();
    }
    QVERIFY(!saved);
    QVERIFY(driver.Done());
    QVERIFY(driver.Errors.isEmpty());
    QCOMPARE(driver.Messages[0].Title, QStringLiteral("Warning"));
    QCOMPARE(driver.Messages[0].Icon, QMessageBox::Warning);
    QCOMPARE(driver.Messages[0].Text, SaveFailedText(file));
    // The previous file and its backup are as they were, and no temporary file is left.
    QCOMPARE(Snapshot(dir.path()), before);
    QCOMPARE(host.Prj->State(), psFailed);
    QVERIFY(host.Prj->Modified());
    QCOMPARE(host.Prj->FileName(), file);
    QVERIFY(host.Prj->TempFileName().isEmpty());
    QCOMPARE(host.Page.size(), 5 + 64 * 1024);

    // Once the cause is gone the same project saves.
    host.Writer = wrGood;
    host.Prj->FailRename = 0;
    QVERIFY(host.Prj->Save());
    QCOMPARE(ReadAll(file), host.Page);
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("calendar.~vqp"))), QByteArray("PAGE:v1"));
}

// A file opened under its backup name is not saved over. Save asks for a new name instead, and
// cancelling that leaves psAbandoned with the page still modified.
void ProjectTest::savingABackupAsksForAName()
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("calendar.~vqp"));
    const QString renamed = dir.filePath(QStringLiteral("restored.vqp"));
    WriteAll(backup, "PAGE:v0");
    THost host;
    QVERIFY(host.Prj->Open(backup, false));
    host.Edit("PAGE:v1");
    {
        TDialogDriver driver({CancelFile()});
        QVERIFY(!host.Prj->Save());
        QVERIFY(driver.Done());
        QCOMPARE(driver.FileDialogTitles, Names({"Save As"}));
        QCOMPARE(host.Prj->FileName(), backup);
        QVERIFY(host.Prj->Modified());
        QCOMPARE(host.Prj->State(), psAbandoned);
    }
    {
        TDialogDriver driver({TypeFile(QStringLiteral("restored.vqp"))}); // in the folder of the file
        QVERIFY(host.Prj->Save());
        QVERIFY(driver.Done());
        QVERIFY(driver.Errors.isEmpty());
    }
    // The project now carries the new name, and the backup file keeps its v0 content.
    QCOMPARE(host.Prj->FileName(), renamed);
    QCOMPARE(ReadAll(renamed), QByteArray("PAGE:v1"));
    QCOMPARE(ReadAll(backup), QByteArray("PAGE:v0"));
    QCOMPARE(host.Prj->RecentFiles().first(), renamed);
}

// The writer fails before creating a file, so other.vqp never appears. The name, the status line,
// the recent list and the modified flag all stay with calendar.vqp.
void ProjectTest::failedSaveAsKeepsTheProjectName()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    const QString other = dir.filePath(QStringLiteral("other.vqp"));
    WriteAll(file, "PAGE:v1");
    THost host;
    QVERIFY(host.Prj->Open(file, false));
    host.Edit("PAGE:v2");
    host.Writer = wrFailAtOnce;
    TDialogDriver driver({TypeFile(QStringLiteral("other.vqp")), Button(QStringLiteral("OK"))});
    QVERIFY(!host.Prj->SaveAs());
    QVERIFY(driver.Done());
    QVERIFY(driver.Errors.isEmpty());
    QCOMPARE(driver.Messages[0].Text, SaveFailedText(other));
    // The project is still the file it was loaded from, not a file that was never written.
    QVERIFY(!QFile::exists(other));
    QCOMPARE(host.Prj->FileName(), file);
    QCOMPARE(host.Status.last(), file);
    QVERIFY(host.Prj->Modified());
    QCOMPARE(host.Prj->RecentFiles(), QStringList{file});
}

// A template loads its content, but the project stays untitled. Only TemplateFileName keeps the
// template's path, and the recent list is not touched.
void ProjectTest::openTemplateLeavesTheProjectUntitled()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    const QString templ = dir.filePath(QStringLiteral("Summer.vqt"));
    const QString named = dir.filePath(QStringLiteral("from template.vqp"));
    WriteAll(file, "PAGE:project");
    WriteAll(templ, "PAGE:template");
    THost host;
    host.TemplateDlg->InitialDir = dir.path();
    host.SaveDlg->InitialDir = dir.path();
    QVERIFY(host.Prj->Open(file, false));
    host.Log.clear();
    {
        TDialogDriver driver({TypeFile(QStringLiteral("Summer.vqt"))});
        // An empty name with true shows the template dialog, which opens in TemplateDlg's
        // InitialDir.
        QVERIFY(host.Prj->OpenTemplate(QString(), true));
        QVERIFY(driver.Done());
        QVERIFY(driver.Errors.isEmpty());
    }
    QCOMPARE(host.Log, Names({"init", "template", "toform"}));
    QCOMPARE(host.Page, QByteArray("PAGE:template"));
    QVERIFY(host.Prj->FileName().isEmpty());
    QCOMPARE(host.Prj->TemplateFileName(), templ);
    QCOMPARE(host.Status.last(), QStringLiteral("Untitled"));
    QCOMPARE(host.Prj->RecentFiles(), QStringList{file});
    QVERIFY(!host.Prj->Modified());

    // The next save asks for a name and leaves the template as it was.
    TDialogDriver driver({TypeFile(QStringLiteral("from template.vqp"))});
    // The page is untitled, so Save asks for a name; the template file is left as it was.
    QVERIFY(host.Prj->Save());
    QVERIFY(driver.Done());
    QCOMPARE(host.Prj->FileName(), named);
    QCOMPARE(ReadAll(named), QByteArray("PAGE:template"));
    QCOMPARE(ReadAll(templ), QByteArray("PAGE:template"));
}

void ProjectTest::templateFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::newRow("missing template") << QByteArray();
    QTest::newRow("unreadable template") << QByteArray("not a page");
}

// Both a missing and an unreadable template end in one warning and an empty, untitled page, and
// leave the recent list alone.
void ProjectTest::templateFailures()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    const QString templ = dir.filePath(QStringLiteral("broken.vqt"));
    WriteAll(file, "PAGE:project");
    if (!content.isEmpty())
        WriteAll(templ, content);
    THost host;
    QVERIFY(host.Prj->Open(file, false));
    TDialogDriver driver({Button(QStringLiteral("OK"))});
    QVERIFY(!host.Prj->OpenTemplate(templ, false));
    QVERIFY(driver.Done());
    // Unlike the file-open warning, this text has no closing '!'.
    QCOMPARE(driver.Messages[0].Text, QStringLiteral("Unable to open template ") + templ);
    QCOMPARE(driver.Messages[0].Title, QStringLiteral("Warning"));
    QVERIFY(host.Page.isEmpty());
    QVERIFY(host.Prj->FileName().isEmpty());
    QVERIFY(host.Prj->TemplateFileName().isEmpty());
    QCOMPARE(host.Prj->RecentFiles(), QStringList{file});
    QCOMPARE(host.Prj->State(), psFailed);
}

// OK brings back the saved page and clears the modified flag; Cancel keeps the edit and the flag.
void ProjectTest::revert_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("modified");
    QTest::newRow("OK") << QStringLiteral("OK") << QByteArray("PAGE:saved") << false;
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << QByteArray("PAGE:edited") << true;
}

void ProjectTest::revert()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, page);
    QFETCH(bool, modified);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    WriteAll(file, "PAGE:saved");
    THost host;
    QVERIFY(host.Prj->Open(file, false));
    host.Edit("PAGE:edited");
    // Reverting reopens without asking to save: only the warning comes up.
    TDialogDriver driver({Button(answer)});
    // Revert returns true for either answer. The answer shows only in the page and the modified
    // flag.
    QVERIFY(host.Prj->Revert());
    QVERIFY(driver.Done());
    QVERIFY(driver.Errors.isEmpty());
    QCOMPARE(driver.Messages.size(), 1);
    QCOMPARE(driver.Messages[0].Text, QStringLiteral("All changes to the current document will be lost!"));
    QCOMPARE(driver.Messages[0].Icon, QMessageBox::Information);
    QCOMPARE(driver.Messages[0].Buttons, Names({"Cancel", "OK"}));
    QCOMPARE(host.Page, page);
    QCOMPARE(host.Prj->Modified(), modified);
    QCOMPARE(host.Prj->FileName(), file);
}

// With no file to go back to, Revert asks nothing and fires no event, and the edit stays. A driver
// with no answers would record any box that came up.
void ProjectTest::revertOfAnUntitledPageDoesNothing()
{
    THost host;
    host.Edit("PAGE:edited");
    TDialogDriver driver({});
    QVERIFY(host.Prj->Revert());
    QVERIFY(driver.Messages.isEmpty());
    QVERIFY(host.Log.isEmpty());
    QCOMPARE(host.Page, QByteArray("PAGE:edited"));
    QVERIFY(host.Prj->Modified());
}

void ProjectTest::recentList()
{
    THost host;
    // The paths need not exist: AddRecent takes names as given.
    const QString a = QStringLiteral("/data/calendar.vqp");
    QCOMPARE(host.RecentMenu->actions().size(), 0);
    QVERIFY(!host.RecentMenu->menuAction()->isEnabled());

    host.Prj->AddRecent(a);
    host.Prj->AddRecent(QStringLiteral("/data/b.vqp"));
    host.Prj->AddRecent(a); // the same file again moves to the top, once
    QCOMPARE(host.Prj->RecentFiles(), QStringList({a, QStringLiteral("/data/b.vqp")}));
    // The new spelling replaces the old entry and moves it to the top.
    host.Prj->AddRecent(QStringLiteral("/DATA/CALENDAR.VQP")); // names differing in case are one file
    QCOMPARE(host.Prj->RecentFiles(), Names({"/DATA/CALENDAR.VQP", "/data/b.vqp"}));
    // An empty name is ignored; the count stays at 2.
    host.Prj->AddRecent(QString());
    QCOMPARE(host.Prj->RecentFiles().size(), 2);
    // Removal matches names case-insensitively, as adding does.
    host.Prj->RemoveRecent(QStringLiteral("/Data/B.vqp"));
    QCOMPARE(host.Prj->RecentFiles(), Names({"/DATA/CALENDAR.VQP"}));

    // Eleven files: the oldest drops off.
    QStringList eleven;
    // prepend keeps eleven in the list's order, newest first. After the loop it runs f10 down to
    // f0, and mid(0, 10) drops f0.
    for (int i = 0; i < 11; ++i) {
        eleven.prepend(QStringLiteral("/data/f%1.vqp").arg(i));
        host.Prj->AddRecent(eleven.first());
    }
    QCOMPARE(host.Prj->RecentFiles(), eleven.mid(0, 10));

    // A stored list keeps its order, first on top, ten at most.
    THost other;
    QStringList stored = eleven;
    // A duplicate placed past the tenth entry; it must not reappear or push another entry out.
    stored.append(QStringLiteral("/data/f3.vqp")); // never reached: past the tenth
    other.Prj->LoadRecent(stored);
    QCOMPARE(other.Prj->RecentFiles(), eleven.mid(0, 10));

    // The menu: numbered entries, an ampersand shown as itself, enabled while it has entries.
    host.Prj->LoadRecent({QStringLiteral("/data/Tom & Jerry.vqp")});
    const QList<QAction*> actions = host.RecentMenu->actions();
    QCOMPARE(actions.size(), 10);
    // "&0" gives entry 0 its digit as the shortcut; the ampersand in the name is doubled, so the
    // menu shows it as itself.
    QCOMPARE(actions[0]->text(), QStringLiteral("&0 /data/Tom && Jerry.vqp"));
    QCOMPARE(actions[1]->text(), QStringLiteral("&1 /data/f10.vqp"));
    QCOMPARE(actions[9]->text(), QStringLiteral("&9 /data/f2.vqp"));
    QVERIFY(host.RecentMenu->menuAction()->isEnabled());
    const QStringList all = host.Prj->RecentFiles();
    // Removal by the upper-case names still clears every entry, which leaves the menu disabled.
    for (const QString& name : all)
        host.Prj->RemoveRecent(name.toUpper());
    QVERIFY(host.RecentMenu->actions().isEmpty());
    QVERIFY(!host.RecentMenu->menuAction()->isEnabled());

    // A menu destroyed with its window is let go of; the list goes on without it.
    delete host.RecentMenu;
    QVERIFY(!host.Prj->RecentMenu());
    host.Prj->AddRecent(a);
    QCOMPARE(host.Prj->RecentFiles(), QStringList{a});
}

void ProjectTest::recentMenuOpensItsEntry()
{
    QTemporaryDir dir;
    const QString first = Put(dir, "first.vqp", "PAGE:first");
    const QString second = Put(dir, "second.vqp", "PAGE:second");
    THost host;
    host.Prj->LoadRecent({second, first});
    // The window is shown so the menu can pop up at a real screen position over it.
    host.Window.resize(400, 300);
    host.Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.Window));

    // Clicking the second entry opens it and moves it to the top.
    host.RecentMenu->popup(host.Window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(host.RecentMenu));
    QAction* entry = host.RecentMenu->actions().at(1);
    QTest::mouseClick(host.RecentMenu, Qt::LeftButton, {}, host.RecentMenu->actionGeometry(entry).center());
    // Polled, because the click's effect may arrive only when the event loop runs.
    QTRY_COMPARE(host.Prj->FileName(), first);
    QCOMPARE(host.Page, QByteArray("PAGE:first"));
    QCOMPARE(host.Prj->RecentFiles(), QStringList({first, second}));
    QCOMPARE(host.RecentMenu->actions().at(0)->text(), QStringLiteral("&0 ") + first);

    // A recent file that has gone is reported and leaves the list.
    QFile::remove(second);
    TDialogDriver driver({Button(QStringLiteral("OK"))});
    host.RecentMenu->popup(host.Window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(host.RecentMenu));
    entry = host.RecentMenu->actions().at(1);
    QTest::mouseClick(host.RecentMenu, Qt::LeftButton, {}, host.RecentMenu->actionGeometry(entry).center());
    // The warning comes up inside the click's handling; waiting for the driver to finish lets the
    // driver answer it first.
    QTRY_VERIFY(driver.Done());
    QCOMPARE(driver.Messages[0].Text, QStringLiteral("Unable to open file ") + second + QLatin1Char('!'));
    QTRY_COMPARE(host.Prj->RecentFiles(), QStringList{first});
}

// The click reaches Cancel during the load. Loading still finishes ("open"), then the project
// cancels the work, initialises an empty page, and shows no message.
void ProjectTest::cancellingTheProgressRecovers()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    WriteAll(file, "PAGE:big");
    THost host;
    // With this set, the progress display offers a Cancel button.
    host.Prj->CanCancelOpen = true;
    bool cancelButtonShown = false;
    // The user clicks Cancel while the file loads.
    host.Prj->OnOpenProject = [&](TKvXCustomProject* sender, const QString& name) {
        QProgressDialog* progress = sender->ProgressDlg();
        auto* cancel = progress->findChild<QPushButton*>();
        cancelButtonShown = cancel && cancel->isVisible() && cancel->text() == QStringLiteral("Cancel");
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
        return host.Load(QStringLiteral("open"), name);
    };
    TDialogDriver driver({});
    QVERIFY(!host.Prj->Open(file, false));
    QVERIFY(cancelButtonShown);
    QCOMPARE(host.Prj->State(), psCancelled);
    // No message for a cancel; the page is empty and untitled; the file stays a recent one.
    QVERIFY(driver.Messages.isEmpty());
    QCOMPARE(host.Log, Names({"init", "open", "init", "toform"}));
    QVERIFY(host.Page.isEmpty());
    QVERIFY(host.Prj->FileName().isEmpty());
    QVERIFY(!host.Prj->ProgressDlg()->isVisible());

    // Without cancelling offered, closing the display does not stop the work.
    host.Prj->CanCancelOpen = false;
    // Starts true so the check below proves that the handler ran and found no visible button.
    cancelButtonShown = true;
    host.Prj->OnOpenProject = [&](TKvXCustomProject* sender, const QString& name) {
        auto* cancel = sender->ProgressDlg()->findChild<QPushButton*>();
        cancelButtonShown = cancel && cancel->isVisible();
        // Closing the display when no cancelling is offered does not stop the work: Open succeeds
        // and the page is loaded.
        sender->ProgressDlg()->close();
        return host.Load(QStringLiteral("open"), name);
    };
    QVERIFY(host.Prj->Open(file, false));
    QVERIFY(!cancelButtonShown);
    QCOMPARE(host.Page, QByteArray("PAGE:big"));
}

// While an Open runs, every nested call returns false. || stops at the first true, so nested is
// false only if all four refused. The log shows that none of them fired an event.
void ProjectTest::operationsDoNotNest()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    WriteAll(file, "PAGE:one");
    THost host;
    bool nested = true;
    host.Prj->OnOpenProject = [&](TKvXCustomProject* sender, const QString& name) {
        // A hand-over or menu command arriving while the file loads.
        nested = sender->New() || sender->Open(name, false) || sender->Save() || sender->Revert();
        return host.Load(QStringLiteral("open"), name);
    };
    QVERIFY(host.Prj->Open(file, false));
    QVERIFY(!nested);
    QCOMPARE(host.Log, Names({"init", "open", "toform"}));
    QCOMPARE(host.Page, QByteArray("PAGE:one"));
}

void ProjectTest::documentRoundTripWithBackup()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendar.vqp"));
    TDorrimDesignBase document;
    THost host;
    // The main window's handlers, reduced to the document.
    host.Prj->OnInitProject = [&](TKvXCustomProject*) { document.Clear(); };
    // The document itself serves as the form, so no copying between form and project is needed.
    host.Prj->OnProjectToForm = nullptr;
    host.Prj->OnFormToProject = nullptr;
    host.Prj->OnOpenProject = [&](TKvXCustomProject*, const QString& name) { return document.LoadFromFile(name); };
    host.Prj->OnSaveProject = [&](TKvXCustomProject* sender, const QString& name) {
        // sender->Compressed is passed through; the test below finds no plain "DocType" in the
        // file.
        return document.SaveToFile(name, sender->Compressed);
    };
    host.SaveDlg->InitialDir = dir.path();
    QVERIFY(host.Prj->New());
    document.Width = 14800;
    document.Height = 21000;
    host.Prj->SetModified(true);
    {
        TDialogDriver driver({TypeFile(QStringLiteral("calendar"))});
        QVERIFY(host.Prj->Save());
        QVERIFY(driver.Done());
    }
    document.Width = 21000;
    document.Height = 29700;
    host.Prj->SetModified(true);
    // The second save finds the first version on disk and keeps it as calendar.~vqp; reading that
    // backup gives back the first Width.
    QVERIFY(host.Prj->Save());

    QVERIFY(host.Prj->Open(file, false));
    QCOMPARE(document.Width, 21000);
    QCOMPARE(document.Height, 29700);
    // The file is written compressed: no plain document header in it.
    QVERIFY(!ReadAll(file).contains("DocType"));
    TDorrimDesignBase previous;
    QVERIFY(previous.LoadFromFile(dir.filePath(QStringLiteral("calendar.~vqp"))));
    QCOMPARE(previous.Width, 14800);
    // Only the project and its backup remain; no temporary file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), Names({"calendar.vqp", "calendar.~vqp"}));
}

// Pairs are "name|patterns". "*.*" becomes "*", ';' between patterns becomes a space, a name
// without patterns gets them in parentheses, an unpaired tail is dropped, and an empty filter
// gives no filters.
void ProjectTest::fileDialogFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("project files") << QStringLiteral("Dorrimal Files (*.vqp)|*.vqp|All Files (*.*)|*.*")
                                   << Names({"Dorrimal Files (*.vqp)", "All Files (*)"});
    QTest::newRow("name without patterns") << QStringLiteral("Templates|*.vqt") << Names({"Templates (*.vqt)"});
    QTest::newRow("several patterns") << QStringLiteral("Pictures (*.bmp;*.jpg)|*.bmp;*.jpg")
                                      << Names({"Pictures (*.bmp *.jpg)"});
    QTest::newRow("odd pair count ignores the tail") << QStringLiteral("A|*.a|B") << Names({"A (*.a)"});
    QTest::newRow("empty") << QStringLiteral("") << QStringList();
}

void ProjectTest::fileDialogFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(TKvXFileDialog::QtNameFilters(filter), expected);
}

// The German language file from the build folder changes every caption and the quote marks. The
// built-in language is loaded again at the end.
void ProjectTest::messagesSpeakTheCurrentLanguage()
{
    QVERIFY(LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kalender.vqp"));
    WriteAll(file, "PAGE:alt");
    THost host;
    QVERIFY(host.Prj->Open(file, false));
    host.Edit("PAGE:neu");
    TDialogDriver driver({Button(QStringLiteral("Abbrechen"))});
    QVERIFY(!host.Prj->New());
    QVERIFY(driver.Done());
    QCOMPARE(driver.Messages[0].Title, QStringLiteral("Bestätigen"));
    QCOMPARE(driver.Messages[0].Text, QStringLiteral("Änderungen am Projekt \u201ekalender.vqp\u201c speichern?"));
    QCOMPARE(driver.Messages[0].Buttons, Names({"Abbrechen", "Nicht speichern", "Speichern"}));
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

// Creates the application the widgets need and runs each private slot in declaration order.
QTEST_MAIN(ProjectTest)
#include "ProjectTest.moc"
