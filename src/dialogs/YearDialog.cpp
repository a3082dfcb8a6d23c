/*
 * Edits a TKvMonthSeries through three controls: a month combo box whose index 0 to 11 stands for
 * January to December, a year spin box and a page count spin box. Series builds the first day of
 * the chosen month from them, and SetSeries sets them back. For any series whose first date is
 * valid, one undoes the other apart from the day of the month. The proof check box exists only
 * when asked for.
 */
#include "dialogs/YearDialog.h"

#include "widgetbase/MessageDialog.h"
#include "calendar/KvXCalendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TYearForm::TYearForm(QWidget* parent, bool withProof) : QDialog(parent)
{
    setObjectName(QStringLiteral("YearForm"));
    setWindowTitle(KvWord("CapYear", "Year"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;

    auto* monthRow = new QHBoxLayout;
    FMonthBox = new QComboBox;
    FMonthBox->setObjectName(QStringLiteral("MonthBox"));
    // Pairs of word-list key and default text in month order, so the combo index plus one is the
    // month number.
    static const char* const months[12][2] = {
        {"CapJanuary", "January"}, {"CapFebruary", "February"}, {"CapMarch", "March"},
        {"CapApril", "April"},     {"CapMay", "May"},           {"CapJune", "June"},
        {"CapJuly", "July"},       {"CapAugust", "August"},     {"CapSeptember", "September"},
        {"CapOctober", "October"}, {"CapNovember", "November"}, {"CapDecember", "December"}};
    for (const auto& m : months)
        FMonthBox->addItem(KvWord(m[0], m[1]));
    FYearEdit = new QSpinBox;
    FYearEdit->setObjectName(QStringLiteral("YearEdit"));
    // Every year the box offers gives a valid QDate in Series.
    FYearEdit->setRange(1, 9999);
    monthRow->addWidget(FMonthBox, 1);
    monthRow->addWidget(FYearEdit);
    form->addRow(KvWord("TxtFirstMonth", "First month"), monthRow);

    FCountEdit = new QSpinBox;
    FCountEdit->setObjectName(QStringLiteral("CountEdit"));
    // The page count is bounded by TKvMonthSeries::MaxCount, so Series never answers more pages
    // than a series takes.
    FCountEdit->setRange(1, TKvMonthSeries::MaxCount);
    form->addRow(KvWord("TxtNumberOfPages", "Number of pages"), FCountEdit);
    layout->addLayout(form);

    if (withProof) {
        FProofCheck = new QCheckBox(KvWord("CapPrintProof", "Print Proof"));
        FProofCheck->setObjectName(QStringLiteral("ProofCheck"));
        layout->addWidget(FProofCheck);
    }

    auto* buttons = new QDialogButtonBox;
    FOKBtn = buttons->addButton(KvWord("CapOK", "OK"), QDialogButtonBox::AcceptRole);
    FOKBtn->setObjectName(QStringLiteral("OKBtn"));
    FOKBtn->setDefault(true);
    QPushButton* cancel = buttons->addButton(KvWord("CapCancel", "Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Starts from the default series for Today, falling back to ThisDate when Today is not a valid
    // date.
    SetSeries(DefaultMonthSeries(Today().isValid() ? Today() : ThisDate()));
}

TKvMonthSeries TYearForm::Series() const
{
    TKvMonthSeries series;
    // March 2027 in the boxes gives First = 1 March 2027: index 2 plus one.
    series.First = QDate(FYearEdit->value(), FMonthBox->currentIndex() + 1, 1);
    series.Count = FCountEdit->value();
    return series;
}

void TYearForm::SetSeries(const TKvMonthSeries& series)
{
    // The day of First is not shown; a series starting on 15 June shows June and comes back from
    // Series as 1 June.
    FMonthBox->setCurrentIndex(series.First.month() - 1);
    FYearEdit->setValue(series.First.year());
    FCountEdit->setValue(series.Count);
}

bool TYearForm::Proof() const
{
    // Without the proof check box the pointer is null, and the answer is false.
    return FProofCheck && FProofCheck->isChecked();
}
