#pragma once
// The holiday dialog: the list of important dates and holidays with Add, Delete, Delete All and
// Import, closed with OK or Cancel (or Escape). It edits only its own rows; the main window
// writes them into the holiday database and the holiday file after OK, and refills them from the
// database after Cancel.
#include <QDialog>

class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class TKvIdxWHolidayList;
class TKvXOpenDialog;
class TLanguageInitObject;

class THolidayForm : public QDialog {
    Q_OBJECT
public:
    explicit THolidayForm(QWidget* parent = nullptr);
    ~THolidayForm() override;

    TKvIdxWHolidayList* HolidayList() const { return FList; }

    // The commands of the buttons.
    void AddHoliday();
    void DeleteHoliday();
    void DeleteAllHolidays();
    void ImportHolidays();

private:
    void ApplyLanguage();

    TKvIdxWHolidayList* FList;
    QGroupBox* FGroup;
    QPushButton* FAdd;
    QPushButton* FDelete;
    QPushButton* FDeleteAll;
    QPushButton* FImport;
    QDialogButtonBox* FButtons;
    TKvXOpenDialog* FOpenDlg;
    TLanguageInitObject* FLanguageCallback = nullptr;
};
