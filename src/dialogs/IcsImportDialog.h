#pragma once
// Shows what a calendar file (.ics) gives before it is imported into the holiday list: the dates
// with their recurrence and title, the years over which repeating events are expanded (chosen
// here, the list following at once) and the lines that could not be read as they stand.
#include "calendar/KvIcsCalendar.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTreeWidget;

class TKvIcsImportDialog : public QDialog {
    Q_OBJECT
public:
    // FromYear starts the expanded years; three years are offered.
    TKvIcsImportDialog(const TKvIcsCalendar& calendar, int fromYear, QWidget* parent = nullptr);

    // The holidays to import for the years now chosen (dates the holiday list can hold only).
    const QList<TKvIcsHoliday>& Holidays() const { return FHolidays; }
    QSpinBox* FromYearBox() const { return FFrom; }
    QSpinBox* ToYearBox() const { return FTo; }

private:
    void Refresh();

    TKvIcsCalendar FCalendar;
    QList<TKvIcsHoliday> FHolidays;
    QLabel* FRangeLabel;
    QSpinBox* FFrom;
    QSpinBox* FTo;
    QTreeWidget* FPreview;
    QLabel* FCount;
    QLabel* FProblemsLabel;
    QListWidget* FProblems;
    QDialogButtonBox* FButtons;
};

// One problem as the user reads it ("Line 12: not a date (20261399)").
QString IcsProblemText(const TKvIcsProblem& problem);
