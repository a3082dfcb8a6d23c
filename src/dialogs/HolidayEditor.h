#pragma once
// The holiday dialog: the list of important dates and holidays with Add, Delete, Delete All,
// Import (holiday files and calendar files) and Export (as a calendar file), closed with OK or
// Cancel (or Escape). It edits its own rows, filled from the holiday database when it opens and
// written back after OK; saving the holiday file is the window's business.
#include <QDialog>

class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class TKvIdxWHolidayList;
class TKvXOpenDialog;
class TKvXSaveDialog;
class TLanguageInitObject;
class TWHolidayBase;

class THolidayForm : public QDialog {
    Q_OBJECT
public:
    explicit THolidayForm(QWidget* parent = nullptr);
    ~THolidayForm() override;

    // Shows Database's dates for editing. After OK Database holds the edited rows (true); after
    // Cancel it is unchanged and the rows show it again (false).
    bool Edit(TWHolidayBase& database);

    TKvIdxWHolidayList* HolidayList() const { return FList; }

    // The folder of the open project, where the calendar file export starts (empty: untitled).
    QString ProjectFolder;

    // The commands of the buttons.
    void AddHoliday();
    void DeleteHoliday();
    void DeleteAllHolidays();
    void ImportHolidays();
    // The rows as a calendar file (.ics) any calendar program can read.
    void ExportHolidays();

private:
    void ApplyLanguage();
    // A calendar file chosen for import: its dates shown first, then added (or replacing).
    void ImportCalendar(const QString& fileName, const QByteArray& bytes);
    // Whether imported dates replace the rows or are appended to them (mrReplace, mrAppend or
    // mrCancel); asked only when there are rows.
    int ReplaceOrAppend();

    TKvIdxWHolidayList* FList;
    QGroupBox* FGroup;
    QPushButton* FAdd;
    QPushButton* FDelete;
    QPushButton* FDeleteAll;
    QPushButton* FImport;
    QPushButton* FExport;
    QDialogButtonBox* FButtons;
    TKvXOpenDialog* FOpenDlg;
    TKvXSaveDialog* FSaveDlg;
    TLanguageInitObject* FLanguageCallback = nullptr;
};
