// The object property panel: construction, the fields every kind shares (name, position and size,
// transparency, frame), filling, captions and the one change path. The kind-specific sections are
// in ObjectPanelKinds.cpp (images, fill, text, line) and ObjectPanelMonth.cpp (the month's sections and the
// apply-to-all-months commands).
#include "panels/ObjectPanel.h"

#include "designer/ItemNames.h"
#include "widgetbase/RefusedInput.h"
#include "widgetbase/WrapButton.h"
#include "widgetbase/ColorButton.h"
#include "widgetbase/SectionBox.h"
#include "designer/PageDesigner.h"
#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Width of the length and number edits: "-1234.56" fits.
constexpr int EditWidth = 72;

} // namespace

// Case is ignored in both comparisons, so a dialog answer that differs only in case keeps the
// stored spelling: for example, stored "Verdana" with chosen "VERDANA" returns "Verdana". An empty
// chosen family also returns the stored name unchanged.
QString KvStoredFontName(const QString& storedName, const QString& chosenFamily)
{
    if (chosenFamily.isEmpty() || chosenFamily.compare(storedName, Qt::CaseInsensitive) == 0)
        return storedName;
    // The dialog lists the families that exist; a stored name drawn by a substitute comes back as
    // the substitute's family and must not replace the name the document keeps.
    if (!storedName.isEmpty() && QFontInfo(QFont(storedName)).family().compare(chosenFamily, Qt::CaseInsensitive) == 0)
        return storedName;
    // Reached when the stored name is empty or resolves to some other family. For example, stored
    // "" with chosen "Times" returns "Times".
    return chosenFamily;
}

QString KvFontCaption(const TKvFont& font, bool withSize)
{
    // For a font named Arial whose Size() is 12, this gives "Arial, 12" with the size and "Arial"
    // without it.
    return withSize ? QStringLiteral("%1, %2").arg(font.Name).arg(font.Size()) : font.Name;
}

// Every section is built once here, hidden, and later placed in the section box by SelectSections.
// The panel stays disabled until ShowItem finds an item.
TToolPanel::TToolPanel(TKvXPageDesigner* designer, QWidget* parent) : QWidget(parent), FDesigner(designer)
{
    setObjectName(QStringLiteral("ToolPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);

    // The panel's caption is the item's name, and editing it renames the item.
    FNameEdit = new QLineEdit;
    FNameEdit->setObjectName(QStringLiteral("NameEdit"));
    QFont bold = FNameEdit->font();
    bold.setBold(true);
    FNameEdit->setFont(bold);
    // textEdited is emitted only for user typing, not for setText, so ShowName filling the edit
    // never renames the item.
    connect(FNameEdit, &QLineEdit::textEdited, this, [this] { NameEdited(); });
    layout->addWidget(FNameEdit);

    FToolBox = new TKvSectionBox;
    FToolBox->setObjectName(QStringLiteral("ToolBox"));
    // Stretch factor 1 gives the section box all the height the name edit leaves.
    layout->addWidget(FToolBox, 1);

    // The sections exist before the language callback is registered, so any caption pass finds
    // every keyed widget.
    CreateSections();
    setEnabled(false);
    FLanguageCallback = RegisterLanguageCallback([this](QObject*) { ApplyLanguage(); }, this);
}

TToolPanel::~TToolPanel()
{
    // Unregistered here so the language callback cannot reach a panel that is being destroyed.
    UnregisterLanguageCallback(FLanguageCallback);
}

void TToolPanel::CreateSections()
{
    FSizeTab = CreateSizeSection();
    FTransparencyTab = CreateTransparencySection();
    FFrameTab = CreateFrameSection();
    FImagesTab = CreateImagesSection();
    FFillTab = CreateFillSection();
    FTextTab = CreateTextSection();
    FLineTab = CreateLineSection();
    FColorsTab = CreateColorsSection();
    FFontTab = CreateFontSection();
    FMonthTab = CreateMonthSection();
    FGridTab = CreateGridSection();
}

// ---- building blocks ----

QWidget* TToolPanel::NewSection(const char* name, const char* captionKey)
{
    // The section is parented to the panel, so ApplyLanguage's findChildren reaches it even while
    // it is not in the box. Its title key is stored under SectionKey rather than CaptionKey, so
    // the caption loop leaves it alone, and SelectSections and ApplyLanguage read it for the box
    // titles.
    auto* section = new QWidget(this);
    section->hide();
    section->setObjectName(QString::fromLatin1(name));
    section->setProperty("SectionKey", QString::fromLatin1(captionKey));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    return section;
}

QLabel* TToolPanel::NewLabel(const char* captionKey)
{
    // The label starts without text and without a parent. Adding it to a layout gives it a parent,
    // and ApplyLanguage later sets its text from CaptionKey.
    auto* label = new QLabel;
    label->setProperty("CaptionKey", QString::fromLatin1(captionKey));
    label->setWordWrap(true);
    return label;
}

QGroupBox* TToolPanel::NewGroup(const char* name, const char* captionKey)
{
    auto* group = new QGroupBox;
    group->setObjectName(QString::fromLatin1(name));
    // With a null key no property is set, so ApplyLanguage leaves the title empty. The month
    // background group uses this and carries its caption in a wrapping label instead.
    if (captionKey)
        group->setProperty("CaptionKey", QString::fromLatin1(captionKey));
    return group;
}

QRadioButton* TToolPanel::NewRadio(const char* name, const char* captionKey)
{
    auto* radio = new QRadioButton;
    radio->setObjectName(QString::fromLatin1(name));
    radio->setProperty("CaptionKey", QString::fromLatin1(captionKey));
    return radio;
}

QAbstractButton* TToolPanel::NewCommand(const char* name, const char* captionKey, void (TToolPanel::*command)())
{
    auto* button = new TKvWrapButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("CaptionKey", QString::fromLatin1(captionKey));
    // The member pointer is captured by value, so each button calls its own command on this panel.
    // The wrap button's caption is set through SetCaption by ApplyLanguage, not through setText.
    connect(button, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
    return button;
}

QToolButton* TToolPanel::NewToggle(const char* name, const QString& text)
{
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setCheckable(true);
    button->setMinimumWidth(26);
    return button;
}

TToolPanel::TLengthField& TToolPanel::AddLength(QWidget* section, QGridLayout* grid, int row, const char* name,
                                                const char* captionKey, TKvIntegerIndex index,
                                                std::function<int(const TKvDesignItem&)> max,
                                                std::function<int(const TKvDesignItem&)> min)
{
    // The field lives on the heap and is owned by FLengths, so the pointer f captured by the
    // lambdas below stays valid when later fields make the vector grow, because only the
    // unique_ptr moves. Without a min function the lower limit is 0.
    auto field = std::make_unique<TLengthField>();
    field->Edit = new QLineEdit(section);
    field->Edit->setObjectName(QString::fromLatin1(name));
    field->Edit->setFixedWidth(EditWidth);
    field->Edit->setAlignment(Qt::AlignRight);
    field->Unit = new QLabel(section);
    field->Unit->setObjectName(QString::fromLatin1(name) + QStringLiteral("Unit"));
    // Reading and writing go through the item's integer value at Index, so one code path serves
    // position, size, frame width and shadow distance.
    field->Get = [index](const TKvDesignItem& item) { return item.GetIntegerValue(index); };
    field->Set = [index](TKvDesignItem& item, int value) { item.SetIntegerValue(index, value); };
    field->Max = std::move(max);
    field->Min = min ? std::move(min) : [](const TKvDesignItem&) { return 0; };
    grid->addWidget(NewLabel(captionKey), row, 0);
    grid->addWidget(field->Edit, row, 1);
    grid->addWidget(field->Unit, row, 2);
    TLengthField* f = field.get();
    connect(f->Edit, &QLineEdit::textEdited, this, [this, f](const QString& text) { LengthEdited(*f, text); });
    // Leaving the edit shows the value actually kept, or refuses what it holds.
    connect(f->Edit, &QLineEdit::editingFinished, this, [this, f] { LengthLeft(*f); });
    FLengths.push_back(std::move(field));
    // The reference is returned so callers such as the size section can keep particular fields,
    // for instance to rewire their edit signal.
    return *f;
}

TKvColorButton* TToolPanel::AddColor(QGridLayout* grid, int row, const char* name, const char* captionKey,
                                     TKvColorIndex index, std::optional<TKvColorIndex> alsoIndex)
{
    // The colour button goes in column 0 and its label in column 1. The label is the button's
    // buddy, so the label's shortcut focuses the button.
    auto* button = new TKvColorButton;
    button->setObjectName(QString::fromLatin1(name));
    QLabel* label = NewLabel(captionKey);
    label->setBuddy(button);
    grid->addWidget(button, row, 0, Qt::AlignTop);
    grid->addWidget(label, row, 1);
    // The label is recorded so that ApplyLanguage can copy its translated text into the button's
    // DialogCaption. FillColors reads only Index.
    FColors.push_back({button, label, index, alsoIndex});
    button->OnColorChanged = [this, index, alsoIndex](TColor color) {
        // Edit drops the change while FLoading is set or no item is shown. When the second index
        // is given, it receives the same colour in the same commit.
        Edit([&](TKvDesignItem& item) {
            item.SetColorValue(index, color);
            if (alsoIndex)
                item.SetColorValue(*alsoIndex, color);
        });
    };
    return button;
}

TToolPanel::TByteField& TToolPanel::AddByte(QWidget* parent, QBoxLayout* layout, const char* name,
                                            std::function<int(const TKvDesignItem&)> get,
                                            std::function<void(TKvDesignItem&, int)> set)
{
    // Heap ownership by FBytes keeps the captured pointer f valid, the same as for length fields.
    // The slider covers 0..255 and moves by 16 per page step.
    auto field = std::make_unique<TByteField>();
    auto* row = new QHBoxLayout;
    field->Track = new QSlider(Qt::Horizontal, parent);
    field->Track->setObjectName(QString::fromLatin1(name) + QStringLiteral("Track"));
    field->Track->setRange(0, 255);
    field->Track->setPageStep(16);
    field->Edit = new QLineEdit(parent);
    field->Edit->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
    field->Edit->setFixedWidth(44);
    field->Edit->setAlignment(Qt::AlignRight);
    field->Get = std::move(get);
    field->Set = std::move(set);
    row->addWidget(field->Track, 1);
    row->addWidget(field->Edit);
    layout->addLayout(row);
    TByteField* f = field.get();
    // Three paths share one field: dragging the slider writes immediately, typing writes each
    // whole number, and leaving the edit refuses text that is not a whole number.
    connect(f->Track, &QSlider::valueChanged, this, [this, f](int position) { ByteTracked(*f, position); });
    connect(f->Edit, &QLineEdit::textEdited, this, [this, f](const QString& text) { ByteTyped(*f, text); });
    connect(f->Edit, &QLineEdit::editingFinished, this, [this, f] { ByteLeft(*f); });
    FBytes.push_back(std::move(field));
    return *f;
}

void TToolPanel::AddStyleToggles(QHBoxLayout* row, const std::array<const char*, 3>& names,
                                 QToolButton* (&buttons)[3], void (TToolPanel::*toggled)(int, bool))
{
    const char* const letters[3] = {"B", "I", "U"};
    for (int s = 0; s < 3; ++s) {
        buttons[s] = NewToggle(names[s], QString::fromLatin1(letters[s]));
        QFont f = buttons[s]->font();
        f.setBold(s == 0);
        f.setItalic(s == 1);
        f.setUnderline(s == 2);
        buttons[s]->setFont(f);
        connect(buttons[s], &QToolButton::toggled, this, [this, s, toggled](bool on) { (this->*toggled)(s, on); });
        row->addWidget(buttons[s]);
    }
}

QButtonGroup* TToolPanel::AddBlendChoice(QWidget* section, QGroupBox* box, const char* normalName,
                                         const char* blendName, int flatId, int blendId)
{
    auto* row = new QHBoxLayout(box);
    // The group is parented to the section because it is not a widget. The ids are the style
    // values, so checkedId yields the item's style directly, and CheckButton shows it.
    auto* group = new QButtonGroup(section);
    QRadioButton* normal = NewRadio(normalName, "TxtStyle_Normal");
    QRadioButton* blend = NewRadio(blendName, "TxtStyle_Blend");
    group->addButton(normal, flatId);
    group->addButton(blend, blendId);
    row->addWidget(normal);
    row->addWidget(blend);
    return group;
}

QGroupBox* TToolPanel::NewContrastGroup(const char* name, const char* byteName, TKvByteIndex index)
{
    // The byte field reads and writes the item's byte value at Index directly, with no inversion.
    QGroupBox* group = NewGroup(name, "CapBlendContrast");
    auto* layout = new QVBoxLayout(group);
    AddByte(group, layout, byteName, [index](const TKvDesignItem& item) { return item.GetByteValue(index); },
            [index](TKvDesignItem& item, int v) { item.SetByteValue(index, v); });
    return group;
}

// ---- sections every kind or every frame item has ----

QWidget* TToolPanel::CreateSizeSection()
{
    // Left and top accept -limit..limit, while width and height accept 0..limit. For example, with
    // a limit of 5000, left takes -5000..5000 and width 0..5000.
    QWidget* section = NewSection("SizeTab", "CapSizeAndPosition");
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    auto limit = [this](const TKvDesignItem&) { return SizeLimit(); };
    auto negativeLimit = [this](const TKvDesignItem&) { return -SizeLimit(); };
    AddLength(section, grid, 0, "LeftEdit", "CapLeft", diLeft, limit, negativeLimit);
    AddLength(section, grid, 1, "TopEdit", "CapTop", diTop, limit, negativeLimit);
    FWidthField = &AddLength(section, grid, 2, "WidthEdit", "CapWidth", diWidth, limit);
    FHeightField = &AddLength(section, grid, 3, "HeightEdit", "CapHeight", diHeight, limit);
    // The four fields just added are the last four in FLengths. Marking them as Geometry makes
    // FillLengths set them read-only for a locked item.
    for (std::size_t i = FLengths.size() - 4; i < FLengths.size(); ++i)
        FLengths[i]->Geometry = true;
    // Width and height keep the proportions when asked to.
    for (TLengthField* f : {FWidthField, FHeightField}) {
        // This removes the LengthEdited connection that AddLength made, but leaves editingFinished
        // wired to LengthLeft. Width and height typing therefore goes through SizeEdited, which
        // can also adjust the other side.
        disconnect(f->Edit, &QLineEdit::textEdited, this, nullptr);
        const bool vertical = f == FHeightField;
        connect(f->Edit, &QLineEdit::textEdited, this, [this, vertical](const QString& text) { SizeEdited(vertical, text); });
    }
    static_cast<QVBoxLayout*>(section->layout())->addLayout(grid);
    FProportionalChk = new QCheckBox;
    FProportionalChk->setObjectName(QStringLiteral("ProportionalChk"));
    FProportionalChk->setProperty("CaptionKey", QStringLiteral("CapConstrainProportions"));
    // Edit ignores the toggle while FLoading is set, so the setChecked in Fill does not write back
    // into the item.
    connect(FProportionalChk, &QCheckBox::toggled, this, [this](bool on) {
        Edit([on](TKvDesignItem& item) {
            item.SetProportionalScale(on);
            item.Changed();
        });
    });
    section->layout()->addWidget(FProportionalChk);
    static_cast<QVBoxLayout*>(section->layout())->addStretch(1);
    return section;
}

QWidget* TToolPanel::CreateTransparencySection()
{
    QWidget* section = NewSection("TransparencyTab", "CapTransparency");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    // The panel shows opacity inverted: 0 is opaque, 255 invisible.
    AddByte(section, layout, "Transparency", [](const TKvDesignItem& item) { return 255 - item.Transparency(); },
            [](TKvDesignItem& item, int v) { item.SetByteValue(dyTransparency, 255 - v); });
    // The caption is long in every language; it wraps above the track instead of titling the box.
    FMonthBackGroup = NewGroup("MonthBackGroup", nullptr);
    auto* groupLayout = new QVBoxLayout(FMonthBackGroup);
    groupLayout->addWidget(NewLabel("CapMonthBackgroundTransparency"));
    AddByte(FMonthBackGroup, groupLayout, "BackTransparency",
            [](const TKvDesignItem& item) { return 255 - item.BackTransparency(); },
            [](TKvDesignItem& item, int v) {
                item.SetByteValue(dyBackTransparency, 255 - v);
                // The use flag follows the stored value: slider 0 stores 255 and clears the flag,
                // while slider 10 stores 245 and sets it.
                item.SetBooleanValue(dbUseBackTransparency, 255 - v < 255);
            });
    layout->addWidget(FMonthBackGroup);
    FApplyTransparencyBtn = NewCommand("ApplyTransparencyBtn", "CapApplyToallMonths", &TToolPanel::ApplyTransparencyToAllMonths);
    layout->addWidget(FApplyTransparencyBtn);
    layout->addStretch(1);
    return section;
}

QWidget* TToolPanel::CreateFrameSection()
{
    QWidget* section = NewSection("FrameTab", "CapFrame");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    QGroupBox* colors = NewGroup("FrameColorsGroup", "CapFrameColors");
    auto* colorGrid = new QGridLayout(colors);
    colorGrid->setColumnStretch(1, 1);
    AddColor(colorGrid, 0, "BorderColBtn", "CapFrame", biBorderColor);
    AddColor(colorGrid, 1, "BorderShadowColBtn", "CapShadow", biBorderShadowColor, biBorderShadowToColor);
    layout->addWidget(colors);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    auto half = [this](const TKvDesignItem&) { return SizeLimit() / 2; };
    AddLength(section, grid, 0, "BorderWidthEdit", "CapWidth", biBorderWidth, half);
    AddLength(section, grid, 1, "BorderShadowEdit", "CapDistance", biBorderShadow, half);
    layout->addLayout(grid);
    FApplyFrameBtn = NewCommand("ApplyFrameBtn", "CapApplyToallMonths", &TToolPanel::ApplyFrameToAllMonths);
    layout->addWidget(FApplyFrameBtn);
    layout->addStretch(1);
    return section;
}

// ---- the item shown ----

TKvDesignItem* TToolPanel::Item() const
{
    // The index is checked against the collection on every call, so an item removed after ShowItem
    // yields null instead of a stale pointer.
    TKvXDesignCollection& page = FDesigner->Collection();
    return FIndex >= 0 && FIndex < page.Count() ? page.DesignItem(FIndex) : nullptr;
}

TKvDMonthItem* TToolPanel::Month() const
{
    TKvDesignItem* item = Item();
    // The class-info check comes before the static_cast, so a non-month item gives null rather
    // than a wrong cast.
    return item && item->ClassInfo().InheritsFrom(TKvDMonthItem::StaticClassInfo()) ? static_cast<TKvDMonthItem*>(item)
                                                                                      : nullptr;
}

TKvUnits TToolPanel::Units() const
{
    // Without a UnitsSource the panel formats and parses every length in millimetres.
    return UnitsSource ? UnitsSource() : muMilimeters;
}

int TToolPanel::SizeLimit() const
{
    // The limit is read from the page each time, so a change of page size moves every field's
    // limits without refilling.
    return FDesigner->Collection().ItemSizeLimit();
}

void TToolPanel::TakeNaturalSize()
{
    if (const TKvDesignItem* item = Item()) {
        // GetContentExtent(false) is taken as the width and (true) as the height. SizeEdited
        // scales by these values, not by the item's current size.
        FNaturalWidth = item->GetContentExtent(false);
        FNaturalHeight = item->GetContentExtent(true);
    }
}

QString TToolPanel::Caption() const
{
    return FNameEdit->text();
}

void TToolPanel::ShowItem(int index)
{
    // The panel is disabled first and any entry begun on the previous item is ended before FIndex
    // changes.
    setEnabled(false);
    FTyping.End();
    FIndex = index;
    TKvDesignItem* item = Item();
    if (!item) {
        FIndex = -1;
        // FLoading is set so that nothing clearing the name reaches an item, and the panel stays
        // disabled with FIndex -1.
        FLoading = true;
        FNameEdit->clear();
        FNameEdit->setPlaceholderText(QString());
        FLoading = false;
        return;
    }
    setEnabled(true);
    // Unit labels, then sections, then natural size come before Fill, because SizeEdited and
    // FillLengths depend on them once the fields are filled.
    ApplyUnitLabels();
    SelectSections();
    TakeNaturalSize();
    try {
        Fill();
    } catch (...) {
        // A damaged item leaves the panel unusable rather than half filled.
        FLoading = false;
        setEnabled(false);
    }
}

void TToolPanel::Refresh()
{
    if (!Item())
        return;
    ApplyUnitLabels();
    Fill();
}

void TToolPanel::RefreshPosition()
{
    // Only the length fields are refilled, which also reapplies the read-only state of a locked
    // item.
    FillLengths();
}

void TToolPanel::RefreshCaption()
{
    if (TKvDesignItem* item = Item()) {
        // FLoading is held while the name is set, so nothing the name edit reports is written
        // back.
        FLoading = true;
        ShowName(*item);
        FLoading = false;
    }
}

QList<QWidget*> TToolPanel::Sections() const
{
    // Returned as a copy in the order SelectSections chose.
    return QList<QWidget*>(FShownSections.begin(), FShownSections.end());
}

void TToolPanel::SelectSections()
{
    // This requires an item, because it is reached only from ShowItem after its null check. One
    // item may match several kinds.
    const TKvDesignItem* item = Item();
    const TKvClassInfo& info = item->ClassInfo();
    const bool month = info.InheritsFrom(TKvDMonthItem::StaticClassInfo());
    const bool frame = info.InheritsFrom(TKvDBorderItem::StaticClassInfo());
    const bool image = info.InheritsFrom(TKvDImageItem::StaticClassInfo());
    // The order is size, text, images, fill, line, the four month sections, frame, then
    // transparency. For example, a frame item that is also an image shows size, images, frame and
    // transparency.
    std::vector<QWidget*> wanted{FSizeTab};
    if (info.InheritsFrom(TKvDTextItem::StaticClassInfo()))
        wanted.push_back(FTextTab);
    if (image)
        wanted.push_back(FImagesTab);
    if (info.InheritsFrom(TKvDShapeItem::StaticClassInfo()))
        wanted.push_back(FFillTab);
    if (info.InheritsFrom(TKvDLineItem::StaticClassInfo()))
        wanted.push_back(FLineTab);
    if (month)
        wanted.insert(wanted.end(), {FMonthTab, FColorsTab, FFontTab, FGridTab});
    if (frame)
        wanted.push_back(FFrameTab);
    wanted.push_back(FTransparencyTab);

    // These visibilities are set before the early return, so they follow every item even when the
    // section list is unchanged.
    FApplyFrameBtn->setVisible(month);
    FMonthBackGroup->setVisible(month);
    FApplyTransparencyBtn->setVisible(month);
    FProportionalChk->setVisible(image);
    // The comparison is of the same pointers in the same order, so an identical list leaves the
    // box, and the section open in it, untouched.
    if (wanted == FShownSections)
        return;
    // The section open before stays open when the new kind has it too.
    QStringList titles;
    for (QWidget* section : wanted)
        titles << Translate(section->property("SectionKey").toString());
    FToolBox->SetSections(QList<QWidget*>(wanted.begin(), wanted.end()), titles);
    FShownSections = wanted;
}

void TToolPanel::ApplyUnitLabels()
{
    // Every unit other than inches is labelled "mm".
    const QString unit = Units() == muInches ? QStringLiteral("in") : QStringLiteral("mm");
    for (const auto& f : FLengths)
        f->Unit->setText(unit);
}

void TToolPanel::Fill()
{
    const TKvDesignItem* item = Item();
    if (!item)
        return;
    // While FLoading is set, every handler reached by the setters below returns without writing to
    // the item.
    FLoading = true;
    FTyping.End();
    ShowName(*item);
    FProportionalChk->setChecked(item->ProportionalScale());
    FillLengths();
    FillColors();
    FillBytes();
    FillImage();
    FillText();
    FillMonth();
    // Only shape items fill this checkbox, which is checked when the shape is not filled.
    if (item->ClassInfo().InheritsFrom(TKvDShapeItem::StaticClassInfo()))
        FTransparentChk->setChecked(!static_cast<const TKvDShapeItem*>(item)->Filled());
    FLoading = false;
}

void TToolPanel::FillLengths(const QLineEdit* except)
{
    const TKvDesignItem* item = Item();
    if (!item)
        return;
    // The previous FLoading value is restored rather than cleared, because this runs both inside
    // Fill, where it is already set, and from handlers, where it is not.
    const bool loading = FLoading;
    FLoading = true;
    const TKvUnits units = Units();
    for (const auto& f : FLengths) {
        // The edit being typed into keeps the user's own text, while the other fields show what
        // the item now holds.
        if (f->Edit != except)
            f->Edit->setText(FormatLength(units, f->Get(*item)));
        // The page refuses to move or size a locked item; so do its fields.
        if (f->Geometry)
            f->Edit->setReadOnly(item->Locked());
    }
    FLoading = loading;
}

void TToolPanel::FillColors()
{
    const TKvDesignItem* item = Item();
    for (const TColorField& f : FColors)
        f.Button->SetColor(item->GetColorValue(f.Index));
}

void TToolPanel::FillBytes(const QSlider* exceptTrack, const QLineEdit* exceptEdit)
{
    const TKvDesignItem* item = Item();
    if (!item)
        return;
    const bool loading = FLoading;
    FLoading = true;
    for (const auto& f : FBytes) {
        const int v = f->Get(*item);
        if (f->Track != exceptTrack)
            f->Track->setValue(v);
        if (f->Edit != exceptEdit)
            f->Edit->setText(QString::number(v));
    }
    FLoading = loading;
}

void TToolPanel::CheckButton(QButtonGroup* group, int id)
{
    // No button shows a value the group does not offer.
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is turned
    // off while all buttons are cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// ---- the change path ----

void TToolPanel::Committed(TKvDesignItem& item)
{
    // The look is remembered first, then the page is rebuilt, then OnEdited is called, so the host
    // sees the item only after it is repainted.
    if (LastDesign)
        LastDesign->Remember(item);
    FDesigner->Rebuild();
    if (OnEdited)
        OnEdited(&item);
}

void TToolPanel::ShowName(const TKvDesignItem& item)
{
    // An item without a name shows its kind greyed, as the design tree shows it.
    FNameEdit->setText(item.DisplayName());
    // The placeholder text appears only while the edit is empty.
    FNameEdit->setPlaceholderText(KvItemKindName(&item));
}

void TToolPanel::NameEdited()
{
    // Edit writes the name only when not loading and an item exists, and OnRenamed is gated by the
    // same two conditions.
    Edit([this](TKvDesignItem& item) { item.SetDisplayName(FNameEdit->text()); });
    if (!FLoading && OnRenamed && Item())
        OnRenamed(Item());
}

void TToolPanel::BeginTyping(const QLineEdit* edit, std::function<void(TKvDesignItem&)> restore)
{
    // Nothing is begun while filling, so setText during Fill never starts an entry.
    if (!FLoading)
        FTyping.Begin(edit, [this, restore = std::move(restore)] { Edit(restore); });
}

void TToolPanel::RefuseTyped(QLineEdit* edit, const QString& why)
{
    // The item is put back first, then every field is filled from it, and only then is the reason
    // shown at the edit.
    FTyping.Undo(edit);
    Fill();
    KvRefuseTyped(edit, edit->text(), why);
}

namespace {

// The item's position and size and one more value, to put back as they were: a frame, a shadow
// or a proportional size changes the others.
std::function<void(TKvDesignItem&)> GeometryRestore(const TKvDesignItem& item, std::function<void(TKvDesignItem&, int)> set,
                                                    int value)
{
    // The current position and size are captured now. The restore writes the value first and the
    // geometry last, so a frame width that grew the item is put back and the old bounds then win.
    // For example, frame 10 is restored and then width, height, left and top are reset.
    const int left = item.Left(), top = item.Top(), width = item.Width(), height = item.Height();
    return [set = std::move(set), value, left, top, width, height](TKvDesignItem& i) {
        set(i, value);
        i.SetIntegerValue(diLeft, left);
        i.SetIntegerValue(diTop, top);
        i.SetIntegerValue(diWidth, width);
        i.SetIntegerValue(diHeight, height);
    };
}

} // namespace

bool TToolPanel::TypedLength(const TLengthField& field, const TKvDesignItem& item, const QString& text, int& value,
                             QString& why) const
{
    // Parsing uses the current unit, so the same text means a different length in inches than in
    // millimetres.
    int typed = 0;
    if (!TryParseLength(Units(), text, typed)) {
        why = KvNotANumberText(text);
        return false;
    }
    const int lowest = field.Min(item);
    // If Max falls below Min, the range collapses to Min alone. For example, with a limit of 5000,
    // left refuses -6000 with the range -5000..5000.
    const int highest = std::max(lowest, field.Max(item));
    if (typed < lowest || typed > highest) {
        why = KvOutOfRangeText(FormatLength(Units(), lowest), FormatLength(Units(), highest));
        return false;
    }
    value = typed;
    return true;
}

bool TToolPanel::TakeTyped(TLengthField& field, const QString& text, int& value)
{
    // The restore is recorded before the text is parsed, so even a first keystroke that is not yet
    // a number marks the entry. It captures the value from before this keystroke's change.
    TKvDesignItem* item = Item();
    if (FLoading || !item)
        return false;
    BeginTyping(field.Edit, GeometryRestore(*item, field.Set, field.Get(*item)));
    QString why;
    return TypedLength(field, *item, text, value, why);
}

void TToolPanel::LengthEdited(TLengthField& field, const QString& text)
{
    // Text on its way to a number ("-", "1e") or beyond the limits changes nothing yet; leaving
    // the field with it refuses it.
    int value = 0;
    if (!TakeTyped(field, text, value))
        return;
    // Edit is reached only for a valid, in-range number, so partial text such as "-" leaves the
    // item as it was.
    Edit([&](TKvDesignItem& i) { field.Set(i, value); });
    // A frame or shadow grows the item; the other fields show it at once.
    FillLengths(field.Edit);
}

void TToolPanel::LengthLeft(TLengthField& field)
{
    const TKvDesignItem* item = Item();
    int value = 0;
    QString why;
    // Read-only geometry fields of a locked item, and text set while loading, are not checked.
    if (item && !FLoading && !field.Edit->isReadOnly() && !TypedLength(field, *item, field.Edit->text(), value, why)) {
        RefuseTyped(field.Edit, why);
        return;
    }
    FTyping.End(field.Edit);
    // After a valid entry, every length shows the value actually kept, formatted in the current
    // unit.
    FillLengths();
}

void TToolPanel::SizeEdited(bool vertical, const QString& text)
{
    // Both size fields share this handler, and vertical selects which side was typed.
    TLengthField& field = vertical ? *FHeightField : *FWidthField;
    int value = 0;
    if (!TakeTyped(field, text, value))
        return;
    Edit([&](TKvDesignItem& item) {
        item.SetIntegerValue(vertical ? diHeight : diWidth, value);
        const int naturalThis = vertical ? FNaturalHeight : FNaturalWidth;
        const int naturalOther = vertical ? FNaturalWidth : FNaturalHeight;
        // Scaling applies only when the checkbox is visible, which happens for image items, and
        // the item asks for it. A natural size of 0 skips it, so there is no division by zero. For
        // example, with natural 400×300 and a typed width of 200, the height becomes
        // nearbyint(300×200/400) = 150.
        if (FProportionalChk->isVisible() && item.ProportionalScale() && naturalThis > 0) {
            const double other = std::nearbyint(double(naturalOther) * value / naturalThis);
            item.SetIntegerValue(vertical ? diWidth : diHeight, int(std::clamp(other, 0.0, double(INT32_MAX))));
        }
    });
    // The typed edit is spared, so the other side and the position show the result at once.
    FillLengths(field.Edit);
}

void TToolPanel::ByteTyped(TByteField& field, const QString& text)
{
    TKvDesignItem* item = Item();
    if (FLoading || !item)
        return;
    // The restore captures the field's value from before this keystroke's change.
    BeginTyping(field.Edit, [set = field.Set, value = field.Get(*item)](TKvDesignItem& i) { set(i, value); });
    // Text that is not a whole number changes nothing; leaving the field with it refuses it.
    int typed = 0;
    if (!KvWholeNumber(text, &typed))
        return;
    // Out-of-range numbers are clamped rather than refused: "300" stores 255 and "-5" stores 0.
    const int kept = std::clamp(typed, 0, 255);
    Edit([&](TKvDesignItem& i) { field.Set(i, kept); });
    // Every track and every other edit is refilled, so the slider follows the typed number.
    FillBytes(nullptr, field.Edit);
}

void TToolPanel::ByteLeft(TByteField& field)
{
    // Whole numbers pass here even when out of range. The FillBytes below then replaces "300" with
    // the kept "255".
    if (!KvWholeNumber(field.Edit->text()) && Item() && !FLoading) {
        RefuseTyped(field.Edit, KvNotANumberText(field.Edit->text()));
        return;
    }
    FTyping.End(field.Edit);
    FillBytes();
}

void TToolPanel::ByteTracked(TByteField& field, int position)
{
    // The setValue in FillBytes emits valueChanged, and FLoading makes that signal a no-op.
    if (FLoading)
        return;
    Edit([&](TKvDesignItem& item) { field.Set(item, position); });
    // The dragged slider is spared, so its position is not reset while it moves.
    FillBytes(field.Track, nullptr);
}

// ---- captions ----

void TToolPanel::ApplyLanguage()
{
    // Every child with a CaptionKey is recaptioned by its type. The wrap button is tested before
    // the generic button branch, so it gets SetCaption instead of setText.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant key = w->property("CaptionKey");
        if (!key.isValid())
            continue;
        const QString text = Translate(key.toString());
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
        else if (auto* wrap = dynamic_cast<TKvWrapButton*>(w))
            wrap->SetCaption(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            group->setTitle(text);
    }
    // This runs after the labels are translated, so the colour dialogs take the new captions.
    for (const TColorField& f : FColors)
        f.Button->DialogCaption = f.Label->text();
    // Box titles are matched to sections by position and come from each section's SectionKey.
    for (int i = 0; i < FToolBox->count(); ++i)
        FToolBox->setItemText(i, Translate(FToolBox->widget(i)->property("SectionKey").toString()));
    // Month captions that the caption keys do not cover are set last.
    ApplyMonthLanguage();
}
