#pragma once
// The Calendar Options dialog: month names long and short, day names long, short and single
// letter, and the first day of the week, with Restore Defaults (the user's locale). The component
// keeps the set and the options between uses; the form is made for each Execute.
#include "calendar/KvXLocaleModel.h"

#include <QDialog>
#include <array>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TLanguageInitObject;

class TKvXLocaleDlg : public QDialog {
    Q_OBJECT
public:
    // Shows and edits Model's rows; the model lives longer than the form.
    explicit TKvXLocaleDlg(TKvXLocaleModel& model, QWidget* parent = nullptr);
    ~TKvXLocaleDlg() override;

    // The edit of a cell, null for a column the options hide.
    QLineEdit* MonthEdit(int row, TKvXLocaleColumn column) const;
    QLineEdit* DayEdit(int row, TKvXLocaleColumn column) const;
    QComboBox* FirstDayBox() const { return FFirstDay; }
    QTabWidget* Tabs() const { return FTabs; }
    QPushButton* RestoreDefaultsButton() const { return FRestore; }

    // Model to edits, edits to model.
    void LoadEdits();
    void StoreEdits();

private:
    void ApplyLanguage();

    struct TCell {
        int Row;
        TKvXLocaleColumn Column;
        QLineEdit* Edit;
    };
    TKvXLocaleModel& FModel;
    QTabWidget* FTabs;
    QWidget* FMonthTab = nullptr;
    QWidget* FDayTab = nullptr;
    QGroupBox* FFirstDayGroup = nullptr;
    QComboBox* FFirstDay = nullptr;
    QPushButton* FRestore;
    QPushButton* FOK;
    QPushButton* FCancel;
    std::vector<TCell> FMonthCells, FDayCells;
    std::vector<QLabel*> FMonthHeadings, FDayHeadings, FMonthLabels, FDayLabels;
    TLanguageInitObject* FLanguageCallback = nullptr;
};

class TKvXLocaleDialog {
public:
    // Starts from the user's locale with every option.
    TKvXLocaleDialog();

    // The set shown and, after OK, the edited set.
    TKvXFormatSettings FormatSettings;
    TKvXLocaleDialogOptions Options = AllLocaleDialogOptions;
    QString LongMonthNames, ShortMonthNames, LongDayNames, ShortDayNames;

    // Shows the form modally; true after OK, with FormatSettings holding the edited set.
    bool Execute(QWidget* parent);
};
