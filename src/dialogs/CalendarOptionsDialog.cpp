#include "dialogs/CalendarOptionsDialog.h"

#include "content/KvXLang.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TKvXLocaleDlg::TKvXLocaleDlg(TKvXLocaleModel& model, QWidget* parent) : QDialog(parent), FModel(model)
{
    setObjectName(QStringLiteral("KvXLocaleDlg"));
    auto* layout = new QVBoxLayout(this);
    FTabs = new QTabWidget;
    FTabs->setObjectName(QStringLiteral("Tabs"));
    layout->addWidget(FTabs);

    // Hidden columns are left out, so the ones to their right close up.
    if (FModel.MonthTabVisible()) {
        FMonthTab = new QWidget;
        auto* grid = new QGridLayout(FMonthTab);
        const auto columns = FModel.MonthColumns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto* heading = new QLabel;
            FMonthHeadings.push_back(heading);
            grid->addWidget(heading, 0, int(c) + 1);
        }
        for (int row = 0; row < 12; ++row) {
            auto* label = new QLabel;
            FMonthLabels.push_back(label);
            grid->addWidget(label, row + 1, 0);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                auto* edit = new QLineEdit;
                edit->setObjectName(QStringLiteral("Month%1_%2").arg(row + 1).arg(int(columns[c].Column)));
                grid->addWidget(edit, row + 1, int(c) + 1);
                FMonthCells.push_back({row, columns[c].Column, edit});
            }
        }
        grid->setRowStretch(13, 1);
        FTabs->addTab(FMonthTab, QString());
    }
    if (FModel.DayTabVisible()) {
        FDayTab = new QWidget;
        auto* dayLayout = new QVBoxLayout(FDayTab);
        auto* grid = new QGridLayout;
        const auto columns = FModel.DayColumns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto* heading = new QLabel;
            FDayHeadings.push_back(heading);
            grid->addWidget(heading, 0, int(c) + 1);
        }
        for (int row = 0; row < 7; ++row) {
            auto* label = new QLabel;
            FDayLabels.push_back(label);
            grid->addWidget(label, row + 1, 0);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                auto* edit = new QLineEdit;
                edit->setObjectName(QStringLiteral("Day%1_%2").arg(row + 1).arg(int(columns[c].Column)));
                grid->addWidget(edit, row + 1, int(c) + 1);
                FDayCells.push_back({row, columns[c].Column, edit});
            }
        }
        dayLayout->addLayout(grid);
        if (FModel.FirstDayVisible()) {
            FFirstDayGroup = new QGroupBox;
            auto* groupLayout = new QHBoxLayout(FFirstDayGroup);
            FFirstDay = new QComboBox;
            FFirstDay->setObjectName(QStringLiteral("FirstDayBox"));
            FFirstDay->addItems(QStringList(7, QString()));
            groupLayout->addWidget(FFirstDay);
            groupLayout->addStretch(1);
            dayLayout->addWidget(FFirstDayGroup);
        }
        dayLayout->addStretch(1);
        FTabs->addTab(FDayTab, QString());
    }

    auto* buttons = new QHBoxLayout;
    FRestore = new QPushButton;
    FRestore->setObjectName(QStringLiteral("RestoreDefaultsButton"));
    FRestore->setAutoDefault(false);
    FOK = new QPushButton;
    FOK->setObjectName(QStringLiteral("OKButton"));
    FOK->setDefault(true);
    FCancel = new QPushButton;
    FCancel->setObjectName(QStringLiteral("CancelButton"));
    FCancel->setAutoDefault(false);
    buttons->addWidget(FRestore);
    buttons->addStretch(1);
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);

    connect(FRestore, &QPushButton::clicked, this, [this] {
        FModel.RestoreDefaults();
        LoadEdits();
    });
    connect(FOK, &QPushButton::clicked, this, [this] {
        StoreEdits();
        accept();
    });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    FLanguageCallback = RegisterLanguageCallback([this](QObject*) { ApplyLanguage(); }, this);
    LoadEdits();
}

TKvXLocaleDlg::~TKvXLocaleDlg()
{
    UnregisterLanguageCallback(FLanguageCallback);
}

void TKvXLocaleDlg::ApplyLanguage()
{
    setWindowTitle(FModel.Caption());
    if (FMonthTab)
        FTabs->setTabText(FTabs->indexOf(FMonthTab), FModel.MonthTabCaption());
    if (FDayTab)
        FTabs->setTabText(FTabs->indexOf(FDayTab), FModel.DayTabCaption());
    const auto monthColumns = FModel.MonthColumns();
    for (std::size_t c = 0; c < FMonthHeadings.size() && c < monthColumns.size(); ++c)
        FMonthHeadings[c]->setText(monthColumns[c].Caption);
    const auto dayColumns = FModel.DayColumns();
    for (std::size_t c = 0; c < FDayHeadings.size() && c < dayColumns.size(); ++c)
        FDayHeadings[c]->setText(dayColumns[c].Caption);
    for (std::size_t row = 0; row < FMonthLabels.size(); ++row)
        FMonthLabels[row]->setText(FModel.MonthRowLabel(int(row) + 1));
    for (std::size_t row = 0; row < FDayLabels.size(); ++row)
        FDayLabels[row]->setText(FModel.DayRowLabel(int(row)));
    if (FFirstDayGroup) {
        FFirstDayGroup->setTitle(FModel.FirstDayCaption());
        const QStringList days = FModel.FirstDayList();
        for (int i = 0; i < days.size() && i < FFirstDay->count(); ++i)
            FFirstDay->setItemText(i, days[i]);
    }
    FRestore->setText(FModel.RestoreDefaultsCaption());
    FOK->setText(FModel.OKCaption());
    FCancel->setText(FModel.CancelCaption());
}

QLineEdit* TKvXLocaleDlg::MonthEdit(int row, TKvXLocaleColumn column) const
{
    for (const TCell& cell : FMonthCells)
        if (cell.Row == row && cell.Column == column)
            return cell.Edit;
    return nullptr;
}

QLineEdit* TKvXLocaleDlg::DayEdit(int row, TKvXLocaleColumn column) const
{
    for (const TCell& cell : FDayCells)
        if (cell.Row == row && cell.Column == column)
            return cell.Edit;
    return nullptr;
}

void TKvXLocaleDlg::LoadEdits()
{
    for (const TCell& cell : FMonthCells)
        cell.Edit->setText(FModel.MonthCell(cell.Row, cell.Column));
    for (const TCell& cell : FDayCells)
        cell.Edit->setText(FModel.DayCell(cell.Row, cell.Column));
    if (FFirstDay)
        FFirstDay->setCurrentIndex(FModel.FirstDayIndex);
}

void TKvXLocaleDlg::StoreEdits()
{
    // As typed: no trimming, no length check.
    for (const TCell& cell : FMonthCells)
        FModel.SetMonthCell(cell.Row, cell.Column, cell.Edit->text());
    for (const TCell& cell : FDayCells)
        FModel.SetDayCell(cell.Row, cell.Column, cell.Edit->text());
    if (FFirstDay)
        FModel.FirstDayIndex = FFirstDay->currentIndex();
}

TKvXLocaleDialog::TKvXLocaleDialog()
{
    GetLocaleCalendarSettings(FormatSettings);
}

bool TKvXLocaleDialog::Execute(QWidget* parent)
{
    TKvXLocaleModel model;
    model.Translate = [](const QString& key) { return Translate(key); };
    model.FormatSettings = FormatSettings;
    model.Options = Options;
    model.LongMonthNames = LongMonthNames;
    model.ShortMonthNames = ShortMonthNames;
    model.LongDayNames = LongDayNames;
    model.ShortDayNames = ShortDayNames;
    model.Load();
    TKvXLocaleDlg form(model, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    FormatSettings = model.Accept();
    return true;
}
