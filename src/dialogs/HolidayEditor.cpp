/*
 * Runs the holiday dialog: a list of holiday rows with buttons beside it to add, delete and clear
 * rows, import rows from a holiday file or a calendar file, and export them as a calendar file.
 * Edit fills the rows from a database and runs the dialog modally. OK writes the rows back, and
 * Cancel refills them from the unchanged database. Both imports end in ReplaceOrAppend, which
 * decides whether the rows are cleared before new ones are appended. Captions and file filters
 * come from the word list through ApplyLanguage, which is registered as a language callback in the
 * constructor and unregistered in the destructor.
 */
#include "dialogs/HolidayEditor.h"

#include "dialogs/IcsImportDialog.h"
#include "widgetbase/MessageDialog.h"
#include "widgetbase/FileDialogs.h"
#include "dialogs/HolidayList.h"
#include "calendar/KvXCalendar.h"
#include "calendar/KvXSkinBaseW1.h"
#include "content/KvXLang.h"
#include "render/KvPicture.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// Upper bound passed to ReadFileBounded when a calendar file is read for import.
constexpr qint64 MaxCalendarFileBytes = 64 * 1024 * 1024;

// Results of the import question.
constexpr int mrReplace = mrYes;
// The import question reuses the yes and no results, so the message dialog's own codes need no new
// values.
constexpr int mrAppend = mrNo;

} // namespace

// Builds the group box with the list and a column of command buttons, then the OK/Cancel box, the
// two file dialogs and the connections; texts are left to ApplyLanguage.
THolidayForm::THolidayForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HolidayForm"));
    auto* layout = new QVBoxLayout(this);
    FGroup = new QGroupBox;
    auto* groupLayout = new QHBoxLayout(FGroup);
    FList = new TKvIdxWHolidayList;
    // Month grids paint holidays in their own colours, so the per-holiday colours are carried
    // but not offered here.
    FList->SetColorVisible(false);
    groupLayout->addWidget(FList, 1);
    auto* side = new QVBoxLayout;
    auto button = [side](const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, pressing Enter while a command button has focus does not also
        // make it the dialog's default button.
        b->setAutoDefault(false);
        side->addWidget(b);
        return b;
    };
    FAdd = button("AddButton");
    FDelete = button("DeleteButton");
    FDeleteAll = button("DeleteAllButton");
    side->addSpacing(12);
    FImport = button("ImportButton");
    FExport = button("ExportButton");
    side->addStretch(1);
    groupLayout->addLayout(side);
    layout->addWidget(FGroup, 1);
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(FButtons);

    // Both file dialogs belong to the form, so the folder and name chosen in one import or export
    // are still there for the next.
    FOpenDlg = new TKvXOpenDialog(this);
    FOpenDlg->FileName = QStringLiteral("wholiday.dat");
    FSaveDlg = new TKvXSaveDialog(this);
    FSaveDlg->FileName = QStringLiteral("holidays.ics");
    FSaveDlg->DefaultExt = QStringLiteral("ics");

    connect(FAdd, &QPushButton::clicked, this, [this] { AddHoliday(); });
    connect(FDelete, &QPushButton::clicked, this, [this] { DeleteHoliday(); });
    connect(FDeleteAll, &QPushButton::clicked, this, [this] { DeleteAllHolidays(); });
    connect(FImport, &QPushButton::clicked, this, [this] { ImportHolidays(); });
    connect(FExport, &QPushButton::clicked, this, [this] { ExportHolidays(); });
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The returned handle is kept so the destructor can unregister the callback before the widgets
    // it touches are gone.
    FLanguageCallback = RegisterLanguageCallback([this](QObject*) { ApplyLanguage(); }, this);
}

bool THolidayForm::Edit(TWHolidayBase& database)
{
    // The rows are a working copy; the database is only touched again after the modal loop ends.
    FList->FillFromDatabase(database);
    if (exec() == QDialog::Accepted) {
        FList->WriteToDatabase(database);
        return true;
    }
    // Refilling after Cancel discards unconfirmed edits, so the next time the dialog is shown it
    // starts from the database again.
    FList->FillFromDatabase(database);
    return false;
}

THolidayForm::~THolidayForm()
{
    UnregisterLanguageCallback(FLanguageCallback);
}

void THolidayForm::ApplyLanguage()
{
    setWindowTitle(KvWord("CapHolidays", "Holidays"));
    // The word list's "&&" is how Qt, too, shows a single ampersand in a caption.
    FGroup->setTitle(KvWord("CapImportantDatesandHolidays", "Important Dates && Holidays"));
    FAdd->setText(KvWord("CapAdd", "Add"));
    FDelete->setText(KvWord("CapDelete", "Delete"));
    FDeleteAll->setText(KvWord("CapDeleteAll", "Delete All"));
    FImport->setText(KvWord("CapImport", "Import"));
    FExport->setText(KvWord("CapExport", "Export"));
    FButtons->button(QDialogButtonBox::Ok)->setText(KvWord("CapOK", "OK"));
    FButtons->button(QDialogButtonBox::Cancel)->setText(KvWord("CapCancel", "Cancel"));
    // Each filter entry is a description followed by its patterns, with entries separated by "|";
    // the calendar entry is shared by the open and save filters.
    const QString calendars = KvWord("FmtCalendarFiles", "Calendar files") + QStringLiteral(" (*.ics)|*.ics;*.ICS|");
    FOpenDlg->Filter = KvWord("FmtHolidayFiles", "Holiday files") + QStringLiteral(" (*.dat)|*.dat;*.DAT|") + calendars +
        KvWord("FmtAllFiles", "All files") + QStringLiteral(" (*.*)|*.*");
    FSaveDlg->Filter = calendars + KvWord("FmtAllFiles", "All files") + QStringLiteral(" (*.*)|*.*");
    // The list's own header captions and recurrence entries follow the same language.
    FList->Relabel();
}

void THolidayForm::AddHoliday()
{
    // A new row starts at today's date, recurring once, with no title, no background colour and
    // text colour 0; making it current scrolls it into view.
    FList->AddRow(Today(), 0, QString(), clNone, 0);
    FList->SetCurrentIndex(FList->Count() - 1);
    // Ready for the title, the field a new holiday needs first.
    FList->Row(FList->Count() - 1)->TitleEdit()->setFocus();
}

void THolidayForm::DeleteHoliday()
{
    const int index = FList->CurrentIndex();
    if (index < 0)
        return;
    if (!KvAskYesNo(this, KvWord("MsgConfirmDeleteHoliday", "Are you sure you want to delete selected holiday?")))
        return;
    FList->DeleteRow(index);
    // Keeps the selection at the same position, or on the new last row: deleting row 2 of 3
    // selects row 1, and deleting the only row gives min(0, -1) = -1, no selection.
    FList->SetCurrentIndex(std::min(index, FList->Count() - 1));
}

void THolidayForm::DeleteAllHolidays()
{
    if (!KvAskYesNo(this, KvWord("MsgConfirmDeleteHolidays", "Are you sure you want to delete all holidays?")))
        return;
    FList->Clear();
}

int THolidayForm::ReplaceOrAppend()
{
    // With no rows there is nothing to lose, so replacing is chosen without asking.
    if (FList->Count() == 0)
        return mrReplace;
    const int how = KvMessageDlg(this, KvWord("MsgHolidayFileAlreadyExists", "Holiday file already exists!"), miQuestion,
                                 {{"CapReplace", mrReplace}, {"CapAppend", mrAppend}, {"CapCancel", mrCancel}}, mrAppend);
    // Any other answer, such as closing the message box, counts as Cancel.
    return how == mrReplace || how == mrAppend ? how : mrCancel;
}

void THolidayForm::ImportHolidays()
{
    // Every import proposes the usual holiday file, in the folder the last one came from.
    FOpenDlg->FileName = QStringLiteral("wholiday.dat");
    if (!FOpenDlg->Execute())
        return;
    const QString fileName = FOpenDlg->FileName;
    // The next import starts in this file's folder.
    FOpenDlg->InitialDir = QFileInfo(fileName).absolutePath();
    // A calendar file is known by its first line, whatever its name. Only regular files are
    // looked into: a pipe would keep the window waiting for a writer.
    QFile file(fileName);
    if (QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly)) {
        // Peek reads without consuming, and 64 bytes are enough for a byte order mark and the
        // first line.
        const QByteArray head = file.peek(64).trimmed();
        file.close();
        // A UTF-8 byte order mark before the first line is stepped over before the test.
        const bool bom = head.startsWith("\xEF\xBB\xBF");
        // The test ignores case, so a file of any name that starts with "begin:vcalendar" is also
        // read as a calendar; a name ending in .ics is read as one even if its first line differs.
        if (head.mid(bom ? 3 : 0).trimmed().toUpper().startsWith("BEGIN:VCALENDAR") ||
            fileName.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive)) {
            // Calendar files are text of a few hundred kilobytes at most; a huge one is no
            // calendar, and reads as nothing.
            QByteArray bytes;
            ReadFileBounded(fileName, MaxCalendarFileBytes, bytes);
            // ImportCalendar reports a file that does not parse as a calendar, including one read
            // as empty.
            ImportCalendar(fileName, bytes);
            return;
        }
    }
    TWHolidayBase imported;
    // The file is loaded into a separate base, so a failed load leaves the rows untouched.
    PrepareHolidayBase(imported, QStringLiteral("HBase"));
    const bool loaded = imported.LoadFromFile(fileName);
    // A format error is checked before the plain load result, so a file that exists but is
    // malformed gets the format message rather than the unreadable one.
    if (imported.LoadError()) {
        KvMessageDlg(this, KvWord("MsgInvalidFileFormat", "Invalid file format %s!", {fileName}), miWarning,
                     {{"CapOK", mrOk}}, mrOk);
        return;
    }
    if (!loaded) {
        // Not there, or not readable: nothing about the rows changes.
        KvMessageDlg(this, KvWord("MsgUnableImportFile", "Unable to import file %s", {fileName}), miWarning,
                     {{"CapOK", mrOk}}, mrOk);
        return;
    }
    // Asked once there is something to import: a file that cannot be read leaves nothing to decide.
    const int how = ReplaceOrAppend();
    if (how == mrCancel)
        return;
    if (how == mrReplace)
        FList->Clear();
    // In both cases the imported records end up after any rows that are kept.
    FList->AppendFromDatabase(imported);
}

void THolidayForm::ImportCalendar(const QString& fileName, const QByteArray& bytes)
{
    // The calendar is parsed once here; the preview dialog only expands its events for the chosen
    // years.
    const TKvIcsCalendar calendar = ReadIcsCalendar(bytes);
    if (!calendar.IsCalendar) {
        KvMessageDlg(this, KvWord("MsgInvalidFileFormat", "Invalid file format %s!", {fileName}), miWarning,
                     {{"CapOK", mrOk}}, mrOk);
        return;
    }
    // The preview's year range starts at the current year.
    TKvIcsImportDialog preview(calendar, Today().year(), this);
    if (preview.exec() != QDialog::Accepted)
        return;
    const int how = ReplaceOrAppend();
    if (how == mrCancel)
        return;
    if (how == mrReplace)
        FList->Clear();
    // Calendar dates come in with no colours, the same as a row added by hand.
    for (const TKvIcsHoliday& h : preview.Holidays())
        FList->AddRow(h.Date, h.Yearly ? 1 : 0, h.Title, clNone, 0);
}

void THolidayForm::ExportHolidays()
{
    // Each export starts in the project folder, and only the last file's name is kept from the
    // previous export.
    FSaveDlg->InitialDir = ProjectFolder;
    FSaveDlg->FileName = QFileInfo(FSaveDlg->FileName).fileName();
    if (!FSaveDlg->Execute())
        return;
    QList<TKvIcsHoliday> holidays;
    for (int i = 0; i < FList->Count(); ++i) {
        const TKvIdxHolidayPanel* row = FList->Row(i);
        // Recurrence 1 (every year) becomes a yearly event and 0 a single date.
        holidays.append({row->Date(), row->Title(), row->Recurrence() != 0});
    }
    // Written whole or not at all: a failed write leaves an earlier file as it was.
    if (!WriteFileSafely(FSaveDlg->FileName, WriteIcsCalendar(holidays, QDateTime::currentDateTimeUtc())))
        KvMessageDlg(this, KvWord("MsgUnableSave", "Unable to save %s", {FSaveDlg->FileName}), miWarning,
                     {{"CapOK", mrOk}}, mrOk);
}
