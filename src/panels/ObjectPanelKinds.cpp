// The object property panel's sections for pictures, shapes, texts and lines.
#include "panels/ObjectPanel.h"

#include "widgetbase/ColorButton.h"
#include "widgetbase/FileDialogs.h"
#include "widgetbase/ImageSetPicker.h"
#include "calendar/KvXMonthTextItem.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The font sizes offered; any other whole number can be typed.
const int FontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 60, 72, 96};
// Typed sizes and sizes from the font dialog are both clamped to 1..MaxFontSize, in KvChooseFont
// and TextSizeChosen.
constexpr int MaxFontSize = 999;

// Memo lines are separated by CR LF in the document.
QString ToDocumentText(const QString& memo)
{
    // CR LF pairs are first folded to LF so they are not doubled, and then every LF becomes CR LF.
    // For example "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc". Without the first step
    // "a\r\nb" would turn into "a\r\r\nb".
    QString text = memo;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString ToMemoText(const QString& text)
{
    QString memo = text;
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return memo;
}

// A one-line label that shortens its text in the middle with an ellipsis when it is too narrow
// (a picture's file name in the dock).
class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A minimum width of zero lets the dock shrink the label to any width while keeping its normal
    // height. paintEvent then elides the text to whatever width is left.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // This replaces QLabel's own painting. It draws in the window-text colour of the active or
    // disabled palette group, left-aligned and vertically centred, elided in the middle to the
    // contents width. For example a long path name keeps its start and end around an ellipsis.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect box = contentsRect();
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, box.width()));
    }
};

// The font a font dialog starts from: the family that draws the stored name (the dialog lists
// only families that exist, not the names fontconfig substitutes), its size and style.
QFont DialogFont(const TKvFont& font, bool withSize)
{
    // QFontInfo resolves the family that actually draws the stored name, and that family is what
    // the dialog is given. The size is set only with withSize and a positive stored size;
    // otherwise the QFont default size is kept.
    QFont f(QFontInfo(QFont(font.Name)).family());
    if (withSize && font.Size() > 0)
        f.setPointSize(font.Size());
    f.setBold(font.Style.Contains(fsBold));
    f.setItalic(font.Style.Contains(fsItalic));
    f.setUnderline(font.Style.Contains(fsUnderline));
    f.setStrikeOut(font.Style.Contains(fsStrikeOut));
    return f;
}

} // namespace

// Shows the font dialog for Font; on OK takes the chosen family (keeping the stored name when
// the dialog only answers its substitute), the style and, with WithSize, the size.
bool KvChooseFont(QWidget* parent, TKvFont& font, bool withSize)
{
    // A cancelled dialog returns false and leaves the font exactly as it was.
    QFontDialog dialog(DialogFont(font, withSize), parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    font.Name = KvStoredFontName(font.Name, chosen.family());
    // The size is taken only with withSize and a positive point size; QFont::pointSize is -1 for a
    // pixel-sized font. A chosen 1200 is stored as 999.
    if (withSize && chosen.pointSize() > 0)
        font.SetSize(std::clamp(chosen.pointSize(), 1, MaxFontSize));
    // All four styles are set or cleared explicitly, so a style unchecked in the dialog is removed
    // from the font as well.
    KvSetFontStyle(font, fsBold, chosen.bold());
    KvSetFontStyle(font, fsItalic, chosen.italic());
    KvSetFontStyle(font, fsUnderline, chosen.underline());
    KvSetFontStyle(font, fsStrikeOut, chosen.strikeOut());
    return true;
}

// Adds or removes one style flag and leaves the font's other flags unchanged.
void KvSetFontStyle(TKvFont& font, TFontStyle style, bool on)
{
    if (on)
        font.Style.Include(style);
    else
        font.Style.Exclude(style);
}

// ---- images ----

QWidget* TToolPanel::CreateImagesSection()
{
    QWidget* section = NewSection("ImagesTab", "CapImages");
    // The section's layout is taken to be a QVBoxLayout; every Create…Section here relies on
    // NewSection giving one.
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    // The group, parented to the section, makes the two source radios exclusive.
    auto* source = new QButtonGroup(section);
    FSingleImageBtn = NewRadio("SingleImageBtn", "CapUseIndependentImage");
    FImageSetBtn = NewRadio("ImageSetBtn", "CapUseImageSet");
    source->addButton(FSingleImageBtn);
    source->addButton(FImageSetBtn);
    FBrowseBtn = NewCommand("BrowseBtn", "CapBrowse", &TToolPanel::BrowsePicture);
    FFileNameLabel = new TElidedLabel;
    FFileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    // An Ignored horizontal policy keeps a long file name from widening the dock; TElidedLabel
    // shortens the text to fit.
    FFileNameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* browseRow = new QHBoxLayout;
    browseRow->addWidget(FBrowseBtn);
    browseRow->addStretch(1);
    layout->addWidget(FSingleImageBtn);
    layout->addLayout(browseRow);
    layout->addWidget(FFileNameLabel);
    layout->addWidget(FImageSetBtn);
    // The sets and their thumbnails show only while the picture is to come from a set.
    FSetPicker = new TKvImageSetPicker;
    FSetPicker->setMinimumHeight(220);
    // The picker and its apply button start hidden, and the button starts disabled. The
    // SelectionChanged handler below enables the button only while a thumbnail is selected
    // (Selected() >= 0).
    FSetPicker->setVisible(false);
    FApplySetBtn = NewCommand("ApplyImgBtn", "CapApplySelectedImageNow", &TToolPanel::ApplySetPicture);
    FApplySetBtn->setVisible(false);
    FApplySetBtn->setEnabled(false);
    layout->addWidget(FSetPicker);
    layout->addWidget(FApplySetBtn);
    // Only the single-image radio is connected. Because the group is exclusive, checking the set
    // radio also toggles this one off, so this one handler covers both directions.
    connect(FSingleImageBtn, &QRadioButton::toggled, this, [this](bool on) {
        FBrowseBtn->setEnabled(on);
        FSetPicker->setVisible(!on);
        FApplySetBtn->setVisible(!on);
    });
    // Activating a thumbnail applies it at once, through the same path as the apply button.
    connect(FSetPicker, &TKvImageSetPicker::ThumbnailActivated, this, [this] { ApplySetPicture(); });
    connect(FSetPicker, &TKvImageSetPicker::SelectionChanged, this,
            [this] { FApplySetBtn->setEnabled(FSetPicker->Selected() >= 0); });

    QGroupBox* position = NewGroup("ImagePositionGroup", "CapImagePosition");
    auto* grid = new QGridLayout(position);
    // Button ids are the TKvDImagePosition values, so idToggled hands the handler the position and
    // CheckButton can select by position.
    FImagePosGroup = new QButtonGroup(section);
    const struct {
        const char* Name;
        const char* Key;
        TKvDImagePosition Position;
    } positions[] = {
        {"BestFitImgBtn", "TxtBestFit", ipBestFit},    {"CenterImgBtn", "CapCenter", ipCenter},
        {"StretchImgBtn", "TxtStretch", ipStretch},    {"FitWidthImgBtn", "TxtFitWidth", ipFitWidth},
        {"FitHeightImgBtn", "TxtFitHeight", ipFitHeight}, {"TileImgBtn", "TxtTile", ipTile},
    };
    int row = 0;
    for (const auto& p : positions) {
        QRadioButton* radio = NewRadio(p.Name, p.Key);
        FImagePosGroup->addButton(radio, p.Position);
        grid->addWidget(radio, row++, 0);
    }
    // idToggled fires for the button that turns off as well as the one that turns on. Acting only
    // on "on" makes one choice produce one edit.
    connect(FImagePosGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            Edit([id](TKvDesignItem& item) { static_cast<TKvDBorderItem&>(item).SetPosition(TKvDImagePosition(id)); });
    });
    layout->addWidget(position);

    // Normal draws the picture; Blend embosses it into the page under it.
    QGroupBox* style = NewGroup("ImageStyleGroup", nullptr);
    // The blend choice's two buttons get the ids isFlat and isBlendRaised, so the id can be cast
    // straight to TKvDImageStyle.
    FImageStyleGroup = AddBlendChoice(section, style, "ImageNormalBtn", "ImageBlendBtn", isFlat, isBlendRaised);
    layout->addWidget(style);
    connect(FImageStyleGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        // The lambda reads FImageContrastGroup when it runs, so it sees the group created below.
        // The contrast controls show only for a non-flat style.
        FImageContrastGroup->setVisible(id != isFlat);
        Edit([id](TKvDesignItem& item) { static_cast<TKvDImageItem&>(item).SetImageStyle(TKvDImageStyle(id)); });
    });
    FImageContrastGroup = NewContrastGroup("ImageContrastGroup", "ImageContrast", biContrast);
    layout->addWidget(FImageContrastGroup);
    layout->addStretch(1);
    return section;
}

// FillImage leaves the controls untouched when the selected item is not an image item.
void TToolPanel::FillImage()
{
    const TKvDesignItem* item = Item();
    if (!item->ClassInfo().InheritsFrom(TKvDImageItem::StaticClassInfo()))
        return;
    const auto* image = static_cast<const TKvDImageItem*>(item);
    (image->WallPack() ? FImageSetBtn : FSingleImageBtn)->setChecked(true);
    FBrowseBtn->setEnabled(!image->WallPack());
    FSetPicker->setVisible(image->WallPack());
    FApplySetBtn->setVisible(image->WallPack());
    // A picture from a set shows its set.
    if (image->WallPack())
        for (int i = 0; i < FSetPicker->Sets().size(); ++i)
            if (FSetPicker->Sets()[i].Path == image->FileName() && FSetPicker->SetIndex() != i)
                FSetPicker->SetSetIndex(i);
    // The label shows only the file's name, and the tool tip shows the full stored path. For a set
    // picture that path is the set's path.
    const QString file = image->FileName();
    FFileNameLabel->setText(QFileInfo(file).fileName());
    FFileNameLabel->setToolTip(file);
    CheckButton(FImagePosGroup, image->Position());
    // Every style other than isFlat is shown on the Blend radio.
    CheckButton(FImageStyleGroup, image->ImageStyle() == isFlat ? isFlat : isBlendRaised);
    FImageContrastGroup->setVisible(image->ImageStyle() != isFlat);
}

// BrowsePicture does nothing without a selected image item.
void TToolPanel::BrowsePicture()
{
    if (!Item() || !Item()->ClassInfo().InheritsFrom(TKvDImageItem::StaticClassInfo()))
        return;
    QString file;
    // An OnBrowsePicture hook, when set, replaces the open dialog. An empty answer from either the
    // hook or the dialog ends the call with no edit.
    if (OnBrowsePicture) {
        file = OnBrowsePicture();
    } else {
        TKvXOpenDialog dialog(this);
        dialog.Caption = Translate(QStringLiteral("CapBrowse"));
        dialog.Kind = fkPictures;
        dialog.Filter = KvPictureFilter();
        if (dialog.Execute())
            file = dialog.FileName;
    }
    if (file.isEmpty())
        return;
    // A file that does not load leaves the item with an empty picture, as for the page.
    TKvPicture picture;
    // On a load failure the file name is still stored, while the picture is reset to an empty one.
    if (!picture.LoadFromFile(file))
        picture = TKvPicture();
    TakePicture(false, file, picture);
}

void TToolPanel::ApplySetPicture()
{
    // All four conditions must hold: a selected image item, a current set and a selected
    // thumbnail.
    if (!Item() || !Item()->ClassInfo().InheritsFrom(TKvDImageItem::StaticClassInfo()) || !FSetPicker->CurrentSet() ||
        FSetPicker->Selected() < 0)
        return;
    const TWImageSetChoice choice = FSetPicker->Choice();
    TKvPicture picture;
    ReadImageSetPicture(choice, Sponsor, picture);
    // The set's path, not a picture file, is stored as the file name. FillImage compares it with
    // each set's Path to show the set again.
    TakePicture(true, choice.SetPath, picture);
}

void TToolPanel::TakePicture(bool fromSet, const QString& fileName, const TKvPicture& picture)
{
    // WallPack, file name and picture are changed in one Edit call.
    Edit([&](TKvDesignItem& item) {
        auto& image = static_cast<TKvDImageItem&>(item);
        image.SetWallPack(fromSet);
        image.SetStringValue(biFileName, fileName);
        image.SetPicture(picture);
    });
    // Proportions follow the new picture.
    TakeNaturalSize();
    // FLoading is raised around FillImage so that handlers which test it treat the refill's button
    // changes as the panel's own.
    FLoading = true;
    FillImage();
    FLoading = false;
    // FillLengths runs after FLoading is cleared, so the length fields show the size
    // TakeNaturalSize gave the item.
    FillLengths();
}

// ---- shapes ----

QWidget* TToolPanel::CreateFillSection()
{
    QWidget* section = NewSection("FillTab", "CapFill");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    AddColor(grid, 0, "FillColorBtn", "CapFillColor", shShapeColor);
    layout->addLayout(grid);
    // The check box gets no text here; its caption key is stored as the CaptionKey property.
    FTransparentChk = new QCheckBox;
    FTransparentChk->setObjectName(QStringLiteral("TransparentChk"));
    FTransparentChk->setProperty("CaptionKey", QStringLiteral("CapTransparent"));
    // The check box is the inverse of shFilled: checked stores shFilled false, and unchecked
    // stores true.
    connect(FTransparentChk, &QCheckBox::toggled, this,
            [this](bool on) { Edit([on](TKvDesignItem& item) { item.SetBooleanValue(shFilled, !on); }); });
    layout->addWidget(FTransparentChk);
    layout->addStretch(1);
    return section;
}

// ---- lines ----

QWidget* TToolPanel::CreateLineSection()
{
    QWidget* section = NewSection("LineTab", "CapLine");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    QGroupBox* colors = NewGroup("LineColorsGroup", "CapLineColors");
    auto* colorGrid = new QGridLayout(colors);
    colorGrid->setColumnStretch(1, 1);
    AddColor(colorGrid, 0, "LineColorBtn", "CapLine", liLineColor);
    AddColor(colorGrid, 1, "LineShadowColBtn", "CapShadow", liLineShadowColor);
    layout->addWidget(colors);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    // Both the line width and the shadow distance are limited to half of SizeLimit(); the item
    // argument is ignored.
    auto half = [this](const TKvDesignItem&) { return SizeLimit() / 2; };
    AddLength(section, grid, 0, "LineWidthEdit", "CapWidth", liLineWidth, half);
    AddLength(section, grid, 1, "LineShadowEdit", "CapDistance", liLineShadow, half);
    layout->addLayout(grid);
    layout->addStretch(1);
    return section;
}

// ---- texts ----

QWidget* TToolPanel::CreateTextSection()
{
    QWidget* section = NewSection("TextTab", "CapText");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    FTextMemo = new QPlainTextEdit;
    FTextMemo->setObjectName(QStringLiteral("TextMemo"));
    // With tabChangesFocus, Tab moves to the next control instead of putting a tab into the text.
    FTextMemo->setFixedHeight(72);
    FTextMemo->setTabChangesFocus(true);
    // Every change to the memo goes to TextChanged, which writes the whole text to the item.
    connect(FTextMemo, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    layout->addWidget(FTextMemo);

    QGroupBox* fontGroup = NewGroup("TextFontGroup", "CapTextFont");
    auto* fontLayout = new QVBoxLayout(fontGroup);
    FTextFontBtn = new QToolButton;
    FTextFontBtn->setObjectName(QStringLiteral("TextFontBtn"));
    FTextFontBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FTextFontBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(FTextFontBtn, &QToolButton::clicked, this, [this] { TextFontClicked(); });
    fontLayout->addWidget(FTextFontBtn);
    auto* styleRow = new QHBoxLayout;
    FTextSizeBox = new QComboBox;
    FTextSizeBox->setObjectName(QStringLiteral("TextSizeBox"));
    FTextSizeBox->setEditable(true);
    // NoInsert keeps typed sizes out of the list, while the box stays editable for any whole
    // number.
    FTextSizeBox->setInsertPolicy(QComboBox::NoInsert);
    FTextSizeBox->setFixedWidth(64);
    for (int size : FontSizes)
        FTextSizeBox->addItem(QString::number(size));
    // textActivated covers picking from the list, and editingFinished covers typing then Enter or
    // leaving the box. Both can fire for one value; TextSizeChosen skips the edit when the size is
    // already stored.
    connect(FTextSizeBox, &QComboBox::textActivated, this, [this](const QString& text) { TextSizeChosen(text); });
    connect(FTextSizeBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { TextSizeChosen(FTextSizeBox->lineEdit()->text()); });
    styleRow->addWidget(FTextSizeBox);
    styleRow->addStretch(1);
    // The three toggles report indexes 0..2 into ToggledStyles to TextStyleToggled.
    AddStyleToggles(styleRow, {"TextBoldBtn", "TextItalicBtn", "TextUnderlineBtn"}, FTextStyleBtns,
                    &TToolPanel::TextStyleToggled);
    fontLayout->addLayout(styleRow);
    layout->addWidget(fontGroup);

    auto* alignRow = new QHBoxLayout;
    FAlignGroup = new QButtonGroup(section);
    const struct {
        const char* Name;
        const char* Key;
        TAlignment Alignment;
    } aligns[] = {{"AlignLeftBtn", "CapLeft", taLeftJustify},
                  {"AlignCenterBtn", "CapCenter", taCenter},
                  {"AlignRightBtn", "CapRight", taRightJustify}};
    for (const auto& a : aligns) {
        // Each alignment button is created without text; its caption key goes into the CaptionKey
        // property.
        QToolButton* button = NewToggle(a.Name, QString());
        button->setProperty("CaptionKey", QString::fromLatin1(a.Key));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Button ids are the TAlignment values, which the handler casts back.
        FAlignGroup->addButton(button, a.Alignment);
        alignRow->addWidget(button);
    }
    connect(FAlignGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            Edit([id](TKvDesignItem& item) { static_cast<TKvDTextItem&>(item).SetAlignment(TAlignment(id)); });
    });
    layout->addLayout(alignRow);

    QGroupBox* styleGroup = NewGroup("TextStyleGroup", "CapTextStyle");
    FTextStyleGroup = AddBlendChoice(section, styleGroup, "TextNormalBtn", "TextBlendBtn", tsFlat, tsBlendRaised);
    connect(FTextStyleGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        // The flat style shows the colour and shadow controls, and the blended style shows the
        // contrast controls instead.
        FTextColorGroup->setVisible(id == tsFlat);
        FTextContrastGroup->setVisible(id != tsFlat);
        Edit([id](TKvDesignItem& item) { static_cast<TKvDTextItem&>(item).SetTextStyle(TKvDTextStyle(id)); });
    });
    layout->addWidget(styleGroup);

    FTextColorGroup = NewGroup("TextColorGroup", "CapTextColors");
    auto* colorLayout = new QVBoxLayout(FTextColorGroup);
    auto* colorGrid = new QGridLayout;
    colorGrid->setColumnStretch(1, 1);
    AddColor(colorGrid, 0, "TextColorBtn", "CapTextColor", tiTextColor);
    AddColor(colorGrid, 1, "TextShadowColBtn", "CapShadow", tiTextShadowColor);
    colorLayout->addLayout(colorGrid);
    auto* shadowGrid = new QGridLayout;
    shadowGrid->setColumnStretch(0, 1);
    // The text shadow distance may go up to the full SizeLimit(), where the line section uses
    // half.
    AddLength(FTextColorGroup, shadowGrid, 0, "TextShadowEdit", "CapDistance", tiTextShadow,
              [this](const TKvDesignItem&) { return SizeLimit(); });
    colorLayout->addLayout(shadowGrid);
    layout->addWidget(FTextColorGroup);

    FTextContrastGroup = NewContrastGroup("TextContrastGroup", "TextContrast", tiContrast);
    layout->addWidget(FTextContrastGroup);
    layout->addStretch(1);
    return section;
}

void TToolPanel::FillText()
{
    const TKvDesignItem* item = Item();
    // FillText leaves the controls untouched when the item is not a text item.
    if (!item->ClassInfo().InheritsFrom(TKvDTextItem::StaticClassInfo()))
        return;
    const auto* text = static_cast<const TKvDTextItem*>(item);
    // A month text writes its own text at every layout.
    const bool generated = item->ClassInfo().InheritsFrom(TKvDMonthTextItem::StaticClassInfo());
    // A read-only memo also stops TextChanged from writing anything back.
    FTextMemo->setReadOnly(generated);
    // The memo is compared in document form and replaced only when it differs. While the user
    // types, the memo already matches, so setPlainText does not reset the cursor or fire
    // textChanged again. For example memo "a\nb" matches stored "a\r\nb".
    if (ToDocumentText(FTextMemo->toPlainText()) != text->Text())
        FTextMemo->setPlainText(ToMemoText(text->Text()));
    FTextFontBtn->setText(KvFontCaption(text->TextFont(), false));
    FTextFontBtn->setToolTip(FTextFontBtn->text());
    // The box shows the stored size even when that size is not one of FontSizes.
    FTextSizeBox->setEditText(QString::number(text->TextFont().Size()));
    // s runs over the three toggles, in the order of ToggledStyles.
    for (int s = 0; s < 3; ++s)
        FTextStyleBtns[s]->setChecked(text->TextFont().Style.Contains(ToggledStyles[s]));
    CheckButton(FAlignGroup, text->Alignment());
    const bool flat = text->TextStyle() == tsFlat;
    // Every text style other than tsFlat is shown on the Blend button.
    CheckButton(FTextStyleGroup, flat ? tsFlat : tsBlendRaised);
    FTextColorGroup->setVisible(flat);
    FTextContrastGroup->setVisible(!flat);
}

void TToolPanel::RefitText()
{
    // RefitText resizes a text item to its text at the item's current scales, and does nothing for
    // other items or with no selection.
    if (TKvDesignItem* item = Item(); item && item->ClassInfo().InheritsFrom(TKvDTextItem::StaticClassInfo())) {
        auto* text = static_cast<TKvDTextItem*>(item);
        text->FitToText(text->XTScale(), text->YTScale());
    }
}

void TToolPanel::TextChanged()
{
    // Changes made while the panel is filling, and changes in a read-only month-text memo, are
    // ignored.
    if (FLoading || FTextMemo->isReadOnly())
        return;
    // The memo's LF line breaks are stored as CR LF.
    const QString value = ToDocumentText(FTextMemo->toPlainText());
    Edit([&](TKvDesignItem& item) {
        static_cast<TKvDTextItem&>(item).SetText(value);
        // The refit runs inside the same edit as the text change.
        RefitText();
    });
    // FillLengths refreshes the length fields after the refit may have changed the size.
    FillLengths();
}

void TToolPanel::TextFontClicked()
{
    TKvDesignItem* item = Item();
    if (!item || FLoading)
        return;
    TKvFont font = static_cast<TKvDTextItem*>(item)->TextFont();
    // The dialog offers the size too; on cancel nothing is edited.
    if (!KvChooseFont(this, font, true))
        return;
    Edit([&](TKvDesignItem& i) {
        static_cast<TKvDTextItem&>(i).SetTextFont(font);
        RefitText();
    });
    // The refill runs under FLoading, so the size box and style toggles it updates do not re-enter
    // TextSizeChosen or TextStyleToggled.
    FLoading = true;
    FillText();
    FLoading = false;
    FillLengths();
}

void TToolPanel::TextSizeChosen(const QString& text)
{
    // Text that is not a whole number reads as 12 points.
    bool ok = false;
    const int typed = text.trimmed().toInt(&ok);
    // Examples: "abc" gives 12, "0" gives 1, " 14 " gives 14 and "1500" gives 999.
    const int size = ok ? std::clamp(typed, 1, MaxFontSize) : 12;
    TKvDesignItem* item = Item();
    // FLoading is tested here, after parsing; the size box is rewritten under FLoading further
    // down.
    if (FLoading || !item)
        return;
    // The edit is skipped when the size is already stored, so the paired textActivated and
    // editingFinished signals make at most one edit.
    if (static_cast<TKvDTextItem*>(item)->TextFont().Size() != size) {
        Edit([size, this](TKvDesignItem& i) {
            auto& t = static_cast<TKvDTextItem&>(i);
            TKvFont font = t.TextFont();
            font.SetSize(size);
            t.SetTextFont(font);
            RefitText();
        });
    }
    FLoading = true;
    // The box is rewritten with the stored size, so text like "abc" is shown as "12" afterwards.
    FTextSizeBox->setEditText(QString::number(static_cast<TKvDTextItem*>(item)->TextFont().Size()));
    FLoading = false;
    FillLengths();
}

void TToolPanel::TextStyleToggled(int style, bool on)
{
    // This returns during fills, so FillText's setChecked calls on the toggles cause no edit.
    if (FLoading)
        return;
    Edit([style, on, this](TKvDesignItem& item) {
        auto& t = static_cast<TKvDTextItem&>(item);
        TKvFont font = t.TextFont();
        // style is an index into ToggledStyles, and only that one flag of the text font changes.
        KvSetFontStyle(font, ToggledStyles[style], on);
        t.SetTextFont(font);
        RefitText();
    });
    FillLengths();
}
