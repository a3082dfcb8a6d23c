#include "dialogs/ExportDialog.h"

#include "widgetbase/MessageDialog.h"
#include "content/KvXLang.h"
#include "document/KvClasses.h"
#include "document/KvMeasures.h"
#include "page/KvXPageExport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int CustomIndex = 3;
constexpr int MinCustomDpi = 30;
constexpr int MaxCustomDpi = 4800;

// Track positions of the quality entries Low, Medium, High and Maximum.
constexpr int QualityPositions[4] = {2, 4, 7, 10};

int QualityIndexOf(int position)
{
    if (position <= 3)
        return 0;
    if (position <= 5)
        return 1;
    if (position <= 7)
        return 2;
    return 3;
}

} // namespace

TExportForm::TExportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setMinimumWidth(260);
    GroupBox2 = new QGroupBox;
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* resolution = new QVBoxLayout(GroupBox2);
    DPIBox = new QComboBox;
    DPIBox->setObjectName(QStringLiteral("DPIBox"));
    DPIBox->addItems({QString(), QStringLiteral("150 DPI"), QStringLiteral("300 DPI"), QString()});
    resolution->addWidget(DPIBox);
    auto* customRow = new QHBoxLayout;
    DPIEdit = new QLineEdit(QStringLiteral("360"));
    DPIEdit->setObjectName(QStringLiteral("DPIEdit"));
    DPIEdit->setMaxLength(4);
    DPIEdit->setFixedWidth(DPIEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    Label1 = new QLabel(QStringLiteral("DPI"));
    Label1->setObjectName(QStringLiteral("Label1"));
    customRow->addWidget(DPIEdit);
    customRow->addWidget(Label1);
    customRow->addStretch(1);
    resolution->addLayout(customRow);
    whLabel = new QLabel(KvWord("TxtPictureSize", "%sx%s pixels", {QStringLiteral("0"), QStringLiteral("0")}));
    whLabel->setObjectName(QStringLiteral("whLabel"));
    // Keeps its line while it is empty, so the dialog does not jump.
    whLabel->setMinimumHeight(whLabel->sizeHint().height());
    resolution->addWidget(whLabel);
    layout->addWidget(GroupBox2);

    JpegGroupBox = new QGroupBox;
    JpegGroupBox->setObjectName(QStringLiteral("JpegGroupBox"));
    auto* quality = new QVBoxLayout(JpegGroupBox);
    QualityBox = new QComboBox;
    QualityBox->setObjectName(QStringLiteral("QualityBox"));
    QualityBox->addItems({QString(), QString(), QString(), QString()});
    quality->addWidget(QualityBox);
    auto* trackRow = new QHBoxLayout;
    QualityTrack = new QSlider(Qt::Horizontal);
    QualityTrack->setObjectName(QStringLiteral("QualityTrack"));
    QualityTrack->setRange(1, 10);
    QualityTrack->setPageStep(1);
    QualityTrack->setTickPosition(QSlider::TicksBelow);
    QualityTrack->setTickInterval(1);
    QualityTrack->setValue(10);
    QualityEdit = new QLineEdit(QStringLiteral("10"));
    QualityEdit->setObjectName(QStringLiteral("QualityEdit"));
    QualityEdit->setMaxLength(2);
    QualityEdit->setFixedWidth(QualityEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    trackRow->addWidget(QualityTrack, 1);
    trackRow->addWidget(QualityEdit);
    quality->addLayout(trackRow);
    layout->addWidget(JpegGroupBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton;
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton;
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    connect(DPIBox, &QComboBox::currentIndexChanged, this, [this] {
        FTold = false;
        UpdateResolution();
        TellRefusedLater();
    });
    // Every keystroke updates the picture size; whether the value can be used is told when the
    // typing ends (Return, leaving the field, pressing Export), not at a number half typed.
    connect(DPIEdit, &QLineEdit::textChanged, this, [this] {
        FTold = false;
        UpdateResolution();
    });
    connect(DPIEdit, &QLineEdit::textEdited, this, [this] {
        FEditing = true;
        OKBtn->setEnabled(true);
    });
    connect(DPIEdit, &QLineEdit::editingFinished, this, [this] {
        FEditing = false;
        OKBtn->setEnabled(!Refused());
        TellRefusedLater();
    });
    connect(QualityBox, &QComboBox::activated, this, [this](int index) { QualityBoxChosen(index); });
    connect(QualityTrack, &QSlider::valueChanged, this, [this](int position) { QualityTrackMoved(position); });
    connect(QualityEdit, &QLineEdit::textEdited, this, [this](const QString& text) { QualityEdited(text); });
    // Leaving the quality edit shows the step it stands for.
    connect(QualityEdit, &QLineEdit::editingFinished, this,
            [this] { QualityEdit->setText(QString::number(QualityTrack->value())); });

    ApplyLanguage();
    FLanguageCallback = RegisterLanguageCallback([this](QObject*) { ApplyLanguage(); }, this);
}

TExportForm::~TExportForm()
{
    UnregisterLanguageCallback(FLanguageCallback);
}

int TExportForm::Quality() const
{
    return QualityTrack->value() * 10;
}

int TExportForm::PictureWidth() const
{
    return DevicePixels(FResolution, PageWidth);
}

int TExportForm::PictureHeight() const
{
    return DevicePixels(FResolution, PageHeight);
}

void TExportForm::ApplyLanguage()
{
    const QString exportCaption = KvWord("CapExport", "Export");
    setWindowTitle(exportCaption);
    GroupBox2->setTitle(KvWord("CapImageResolution", "Image Resolution"));
    DPIBox->setItemText(0, KvWord("TxtScreen72DPI", "Screen (72 DPI)"));
    DPIBox->setItemText(CustomIndex, KvWord("CapCustom_Resolution", "Custom"));
    JpegGroupBox->setTitle(KvWord("CapJPGQuality", "JPG Quality"));
    const char* const qualityKeys[4][2] = {{"TxtLow", "Low"}, {"TxtMedium", "Medium"}, {"TxtHigh", "High"},
                                           {"TxtMaximum", "Maximum"}};
    for (int i = 0; i < 4; ++i)
        QualityBox->setItemText(i, KvWord(qualityKeys[i][0], qualityKeys[i][1]));
    OKBtn->setText(exportCaption);
    CancelBtn->setText(KvWord("CapCancel", "Cancel"));
    DPIBox->setCurrentIndex(2);
    // Maximum for real: the track is what the export reads, the list and the edit follow it.
    QualityBoxChosen(3);
    UpdateResolution();
}

void TExportForm::UpdateResolution()
{
    const int index = DPIBox->currentIndex();
    const bool custom = index == CustomIndex;
    DPIEdit->setVisible(custom);
    Label1->setVisible(custom);
    if (custom) {
        bool ok = false;
        const int typed = DPIEdit->text().trimmed().toInt(&ok);
        FResolution = ok ? std::clamp(typed, MinCustomDpi, MaxCustomDpi) : 0;
    } else {
        static const int fixed[3] = {72, 150, 300};
        FResolution = fixed[std::clamp(index, 0, 2)];
    }
    whLabel->setText(FResolution > 0 ? KvWord("TxtPictureSize", "%sx%s pixels",
                                                    {QString::number(PictureWidth()), QString::number(PictureHeight())})
                                     : QString());
    // While the field is being typed into, Export stays available: pressing it ends the typing,
    // which tells what is wrong.
    OKBtn->setEnabled(!Refused() || FEditing);
}

bool TExportForm::Refused() const
{
    return FResolution <= 0 || PictureWidth() > MaxExportSide || PictureHeight() > MaxExportSide;
}

void TExportForm::TellRefusedLater()
{
    if (Refused() && !FTold)
        QTimer::singleShot(0, this, [this] { TellRefused(); });
}

void TExportForm::TellRefused()
{
    // Told only while the dialog is up, and once per value that lands in the refused range.
    if (!Refused() || FTold || !isVisible())
        return;
    FTold = true;
    OKBtn->setEnabled(false);
    if (FResolution <= 0)
        KvMessageDlg(this, KvWord("MsgInvalidResolution", "Invalid resolution!\r\nEnter a number from 30 to 4800 DPI."),
                     miWarning, {{"CapOK", mrOk}}, mrOk);
    else
        KvMessageDlg(this,
                     KvWord("MsgImageTooLarge",
                            "Unable to export images larger than 32767x32767 pixels!\r\nUse lower image resolution."),
                     miInformation, {{"CapOK", mrOk}}, mrOk);
    if (DPIBox->currentIndex() == CustomIndex && isVisible()) {
        DPIEdit->setFocus();
        DPIEdit->selectAll();
    }
}

void TExportForm::Confirm()
{
    if (Refused()) {
        OKBtn->setEnabled(false);
        TellRefusedLater();
        return;
    }
    accept();
}

void TExportForm::QualityBoxChosen(int index)
{
    if (index < 0 || index > 3)
        return;
    QualityTrack->setValue(QualityPositions[index]);
    QualityEdit->setText(QString::number(QualityTrack->value()));
}

void TExportForm::QualityTrackMoved(int position)
{
    if (!FTyping)
        QualityEdit->setText(QString::number(position));
    QualityBox->setCurrentIndex(QualityIndexOf(position));
}

void TExportForm::QualityEdited(const QString& text)
{
    bool ok = false;
    const int typed = text.trimmed().toInt(&ok);
    FTyping = true;
    QualityTrack->setValue(std::clamp(ok ? typed : 1, 1, 10));
    // The box follows the track even when the track did not move.
    QualityBox->setCurrentIndex(QualityIndexOf(QualityTrack->value()));
    FTyping = false;
}

void TExportForm::showEvent(QShowEvent* event)
{
    JpegGroupBox->setVisible(IsJpeg);
    // The size is worked out again for this page; a refused value is told once the dialog is up.
    FTold = false;
    FEditing = false;
    UpdateResolution();
    QualityTrackMoved(QualityTrack->value());
    QDialog::showEvent(event);
    TellRefusedLater();
}

void TExportForm::SaveState(TKvStoredProperties& state) const
{
    state.Define(QStringLiteral("DPIBox:ItemIndex"), 10)->SetValue(DPIBox->currentIndex());
    state.Define(QStringLiteral("DPIEdit:Text"), 11)->SetValue(DPIEdit->text());
    state.Define(QStringLiteral("QualityTrack:Position"), 13)->SetValue(QualityTrack->value());
}

void TExportForm::ApplyState(const TKvStoredProperties& state)
{
    auto value = [&state](const char* name) {
        const TKvStoredProperty* p = state.FindProperty(QString::fromLatin1(name));
        return p ? p->Value() : QVariant();
    };
    bool ok = false;
    const int index = value("DPIBox:ItemIndex").toInt(&ok);
    if (ok && index >= 0 && index < DPIBox->count())
        DPIBox->setCurrentIndex(index);
    const QVariant text = value("DPIEdit:Text");
    if (text.isValid())
        DPIEdit->setText(text.toString().left(4));
    const int position = value("QualityTrack:Position").toInt(&ok);
    if (ok)
        QualityTrack->setValue(std::clamp(position, 1, 10));
    UpdateResolution();
}
