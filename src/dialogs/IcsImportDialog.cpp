/*
 * Shows a preview of the holidays a parsed calendar will import. Repeating events are expanded
 * over a range of years chosen with two spin boxes, and the lines the reader could not take are
 * listed below the preview. Each change to the range reruns Refresh, which expands the stored copy
 * of the calendar again and rebuilds the preview, the count and the problem list. Holidays returns
 * the filtered result once the dialog is accepted. IcsProblemText turns a reader problem into a
 * line of text in the current language.
 */
#include "dialogs/IcsImportDialog.h"

#include "widgetbase/MessageDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The years the holiday list's date fields can show.
constexpr int FirstListYear = 100;
// These match MinimumDate and MaximumDate of the holiday list, so every date kept in the preview
// can become a row.
constexpr int LastListYear = 9999;

// The year range only matters for an event whose rule is more than a plain yearly repeat, or that
// has excluded dates; when no event needs it, the range controls are disabled.
bool NeedsYears(const TKvIcsCalendar& calendar)
{
    for (const TKvIcsEvent& e : calendar.Events)
        if (!e.Rule.isEmpty() && (!IsPlainYearlyRule(e.Rule) || !e.Excluded.isEmpty()))
            return true;
    return false;
}

} // namespace

QString IcsProblemText(const TKvIcsProblem& problem)
{
    // The malformed-line text is the default, and a file that is not a calendar also uses it.
    const char* key = "TxtIcsMalformedLine";
    const char* fallback = "Line %s: not a calendar line, passed over";
    switch (problem.Kind) {
    case ipNotCalendar:
    case ipMalformedLine: break;
    case ipBadDate:
        key = "TxtIcsBadDate";
        fallback = "Line %s: not a date";
        break;
    case ipNoStart:
        key = "TxtIcsNoStart";
        fallback = "Line %s: an event without a start date, skipped";
        break;
    case ipRuleNotSupported:
        key = "TxtIcsRuleNotSupported";
        fallback = "Line %s: this repeat rule cannot be expanded, only its first date is taken";
        break;
    case ipUnterminated:
        key = "TxtIcsUnterminated";
        fallback = "Line %s: a part of the file is not ended, what it held is dropped";
        break;
    }
    QString text = KvWord(key, fallback, {QString::number(problem.Line)});
    if (!problem.Text.isEmpty())
        text += QStringLiteral(" (") + problem.Text + QLatin1Char(')');
    return text;
}

TKvIcsImportDialog::TKvIcsImportDialog(const TKvIcsCalendar& calendar, int fromYear, QWidget* parent)
    : QDialog(parent), FCalendar(calendar)
{
    setObjectName(QStringLiteral("IcsImportDialog"));
    setWindowTitle(KvWord("CapImportCalendarFile", "Import Calendar File"));
    auto* layout = new QVBoxLayout(this);

    FRangeLabel = new QLabel(KvWord("TxtRepeatsExpanded", "Repeating events are entered as single dates for these years:"));
    FRangeLabel->setWordWrap(true);
    layout->addWidget(FRangeLabel);
    auto* range = new QHBoxLayout;
    FFrom = new QSpinBox;
    FFrom->setObjectName(QStringLiteral("FromYearBox"));
    FTo = new QSpinBox;
    FTo->setObjectName(QStringLiteral("ToYearBox"));
    for (QSpinBox* box : {FFrom, FTo}) {
        box->setRange(FirstListYear, LastListYear);
        box->setGroupSeparatorShown(false);
        // A year is taken when it is complete: "2" on the way to "2026" must not pull the other
        // end of the range along.
        box->setKeyboardTracking(false);
    }
    FFrom->setValue(std::clamp(fromYear, FirstListYear, LastListYear));
    // The range starts at the given year and spans three years, so 2025 gives 2025 to 2027; both
    // ends are clamped, so 9999 gives 9999 to 9999.
    FTo->setValue(std::clamp(fromYear + 2, FirstListYear, LastListYear));
    range->addWidget(new QLabel(KvWord("CapFromYear", "From year")));
    range->addWidget(FFrom);
    range->addSpacing(12);
    range->addWidget(new QLabel(KvWord("CapToYear", "To year")));
    range->addWidget(FTo);
    range->addStretch(1);
    layout->addLayout(range);
    const bool needsYears = NeedsYears(calendar);
    FRangeLabel->setEnabled(needsYears);
    FFrom->setEnabled(needsYears);
    FTo->setEnabled(needsYears);

    FPreview = new QTreeWidget;
    FPreview->setObjectName(QStringLiteral("IcsPreview"));
    FPreview->setRootIsDecorated(false);
    FPreview->setHeaderLabels({KvWord("CapDate", "Date"), KvWord("CapRecurrence", "Recurrence"), KvWord("CapTitle", "Title")});
    FPreview->header()->setStretchLastSection(true);
    layout->addWidget(FPreview, 1);
    FCount = new QLabel;
    FCount->setObjectName(QStringLiteral("IcsCount"));
    layout->addWidget(FCount);

    FProblemsLabel = new QLabel(KvWord("TxtIcsProblems", "Lines that could not be read as they stand:"));
    layout->addWidget(FProblemsLabel);
    FProblems = new QListWidget;
    FProblems->setObjectName(QStringLiteral("IcsProblems"));
    FProblems->setMaximumHeight(110);
    layout->addWidget(FProblems);

    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    FButtons->button(QDialogButtonBox::Ok)->setText(KvWord("CapImport", "Import"));
    FButtons->button(QDialogButtonBox::Cancel)->setText(KvWord("CapCancel", "Cancel"));
    layout->addWidget(FButtons);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The range never runs backwards: moving one end past the other takes the other along.
    connect(FFrom, &QSpinBox::valueChanged, this, [this](int v) {
        if (FTo->value() < v)
            FTo->setValue(v);
        Refresh();
    });
    connect(FTo, &QSpinBox::valueChanged, this, [this](int v) {
        if (FFrom->value() > v)
            FFrom->setValue(v);
        Refresh();
    });
    resize(560, 460);
    Refresh();
}

void TKvIcsImportDialog::Refresh()
{
    // Starts from the problems found while parsing; IcsHolidays can add the ones that come up
    // while expanding.
    QList<TKvIcsProblem> problems = FCalendar.Problems;
    const QList<TKvIcsHoliday> all = IcsHolidays(FCalendar, FFrom->value(), FTo->value(), &problems);
    FHolidays.clear();
    // Dates that are invalid or fall outside the list's years are dropped here, so the count and
    // the import match what the list can hold.
    for (const TKvIcsHoliday& h : all)
        if (h.Date.isValid() && h.Date.year() >= FirstListYear && h.Date.year() <= LastListYear)
            FHolidays.append(h);

    FPreview->clear();
    const QLocale locale;
    for (const TKvIcsHoliday& h : FHolidays)
        FPreview->addTopLevelItem(new QTreeWidgetItem(
            {locale.toString(h.Date, QLocale::ShortFormat),
             h.Yearly ? KvWord("TxtEveryYear", "Every year") : KvWord("TxtOnce", "Once"), h.Title}));
    FPreview->resizeColumnToContents(0);
    FPreview->resizeColumnToContents(1);
    FCount->setText(KvWord("TxtHolidaysToImport", "%s dates will be imported.", {QString::number(FHolidays.size())}));
    FProblems->clear();
    for (const TKvIcsProblem& p : problems)
        FProblems->addItem(IcsProblemText(p));
    // The problem list and its label take space only when there is something to report.
    FProblemsLabel->setVisible(!problems.isEmpty());
    FProblems->setVisible(!problems.isEmpty());
    // Import stays disabled while the range yields no dates, so accepting always delivers at least
    // one holiday.
    FButtons->button(QDialogButtonBox::Ok)->setEnabled(!FHolidays.isEmpty());
}
