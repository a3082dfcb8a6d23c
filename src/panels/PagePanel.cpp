/*
 * Provides a docked Qt panel for the page settings of a design document: paper size and
 * orientation, units, margins, guides, grid, background colour and transparency, frame and
 * background picture. The constructor builds six toolbox pages and then calls Refresh, which
 * copies the document, the designer and the collection's background item into the widgets. While
 * Refresh runs, FRefreshing is set, so signal handlers ignore widget changes made by code. User
 * edits are written to FDocument and then to FDesigner or the background item. PageChanged then
 * rebuilds the designer and calls OnModified. Length fields are kept in FLengths with getter and
 * setter closures. Captions are kept in FCaptions and are translated again whenever the registered
 * language callback runs.
 */
#include "panels/PagePanel.h"

#include "designer/PageDesigner.h"
#include "widgetbase/FileDialogs.h"
#include "widgetbase/MessageDialog.h"
#include "widgetbase/ColorButton.h"
#include "widgetbase/ImageSetPicker.h"
#include "widgetbase/RefusedInput.h"
#include "widgetbase/WrapButton.h"

#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "page/KvXDesignBase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Page-level lengths are stored as unsigned 16-bit values.
constexpr int MaxPageLength = 65535;

// Gives the toolbox titles by page index: ApplyLanguage translates entry i into the title of page
// i, so this order must follow the addPage calls in the constructor.
const char* const PageCaptionKeys[] = {"CapSizeAndMargins", "CapGuides", "CapGrid", "CapBackground", "CapFrame",
                                       "CapBackgroundImage"};

// A typed length in Units as a stored 16-bit length of at least Lowest. False, with the reason in
// *Why, for text that is not a number and for a number the document cannot hold, so that the
// caller keeps the value it had.
bool ReadLength(TKvUnits units, const QString& text, int& value, QString* why = nullptr, int lowest = 0)
{
    int typed = 0;
    // TryParseLength reads the text in the given units as the stored integer. On failure, value is
    // never written, so the caller's variable keeps its old content.
    if (!TryParseLength(units, text, typed)) {
        if (why)
            *why = KvNotANumberText(text);
        return false;
    }
    // The bounds apply to the stored integer, not to the typed text. For example, with lowest 1,
    // text that reads as 0 is refused, and the message gives both ends of the range formatted in
    // the current units.
    if (typed < lowest || typed > MaxPageLength) {
        if (why)
            *why = KvOutOfRangeText(FormatLength(units, lowest), FormatLength(units, MaxPageLength));
        return false;
    }
    value = typed;
    return true;
}

// A whole number typed into the transparency field, held within 0 … 255.
bool ReadWhole(const QString& text, int& value)
{
    // Callers ignore value whenever this returns false.
    if (!KvWholeNumber(text, &value))
        return false;
    // Numbers outside the byte range are pulled in rather than refused: "300" reads as 255 and
    // "-4" reads as 0.
    value = std::clamp(value, 0, 255);
    return true;
}

// A unit label starts empty and gets "mm" or "in" only from ReformatLengths. The shared object
// name is the same on every unit label.
QLabel* UnitLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("UnitLabel"));
    return label;
}

} // namespace

// Builds all six pages first, because the list filling and the Refresh call below use widgets that
// the builders create.
TPageToolPanel::TPageToolPanel(TDorrimDesignBase& document, TKvXPageDesigner& designer, QWidget* parent)
    : QWidget(parent), FDocument(document), FDesigner(designer)
{
    setObjectName(QStringLiteral("PageToolPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // One page at a time under stacked titles: all six titles stay readable in the narrow dock,
    // where a row of tabs would have to scroll.
    FTabs = new QToolBox(this);
    FTabs->setObjectName(QStringLiteral("PageTabs"));
    layout->addWidget(FTabs);
    // Each page widget is filled by its builder before the toolbox takes it. The title stays empty
    // until ApplyLanguage sets it from PageCaptionKeys by position.
    auto addPage = [this](const char* name, void (TPageToolPanel::*build)(QWidget*)) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(name));
        (this->*build)(page);
        FTabs->addItem(page, QString());
    };
    addPage("SizeTab", &TPageToolPanel::BuildSizePage);
    addPage("GuidesTab", &TPageToolPanel::BuildGuidesPage);
    addPage("GridTab", &TPageToolPanel::BuildGridPage);
    addPage("BgTab", &TPageToolPanel::BuildBackgroundPage);
    addPage("BorderTab", &TPageToolPanel::BuildFramePage);
    addPage("ImageTab", &TPageToolPanel::BuildImagePage);
    FTabs->setCurrentIndex(0);

    // Filling the lists moves their current rows, which must not reach the document.
    FRefreshing = true;
    // Both guide lists hold the counts 1 … 12, so a list row is always the count minus one. The
    // index handlers add 1, and Refresh subtracts 1 after clamping.
    for (int i = 1; i <= 12; ++i) {
        FColumnsBox->addItem(QString::number(i));
        FRowsBox->addItem(QString::number(i));
    }
    // Paper rows follow PaperTable order one to one. PaperChange relies on this when it indexes
    // the table with the combo's current row.
    for (const TKvPaperSize& paper : PaperTable())
        FPaperBox->addItem(paper.Name);
    FRefreshing = false;

    // The language callback gets back the owner registered here and casts it to the panel. The
    // returned handle is kept so the destructor can unregister it.
    FLanguageHandle = RegisterLanguageCallback([](QObject* owner) { static_cast<TPageToolPanel*>(owner)->ApplyLanguage(); },
                                               this);
    // Loads the current document into every widget, or disables the panel when there is no
    // background item.
    Refresh();
}

TPageToolPanel::~TPageToolPanel()
{
    // Drops the language callback so that it no longer refers to this panel once it is destroyed.
    UnregisterLanguageCallback(FLanguageHandle);
}

template <class T>
T* TPageToolPanel::Captioned(T* widget, const char* key)
{
    // Records the widget together with its translation key, so that ApplyLanguage can set its text
    // by widget kind. The widget is returned so the call can wrap a constructor.
    FCaptions.emplace_back(widget, key);
    return widget;
}

TKvDBackgroundItem& TPageToolPanel::Background() const
{
    // Dereferences the collection's background item without a check. Refresh tests for null first
    // and disables the panel; the edit handlers assume the item exists.
    return *FDesigner.Collection().Background();
}

TKvUnits TPageToolPanel::Units() const
{
    // Any unit other than inches is treated as millimetres, both for parsing and for display.
    return FDocument.Units == muInches ? muInches : muMilimeters;
}

// ---- Building ----

QLineEdit* TPageToolPanel::AddLength(QGridLayout* grid, int row, const char* captionKey, const char* name,
                                     std::function<int()> get, std::function<void(int)> set)
{
    // Builds one grid row of caption, edit and unit label, and registers the field in FLengths.
    // ReformatLengths and Refresh then show its getter's value in the current units.
    QWidget* parent = grid->parentWidget();
    auto* label = Captioned(new QLabel(parent), captionKey);
    label->setWordWrap(true);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(80);
    QLabel* unit = UnitLabel(parent);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(unit, row, 2);
    label->setBuddy(edit);
    // The handlers capture the field's index rather than a reference to the element, because
    // FLengths keeps growing as later fields are added.
    FLengths.push_back({edit, unit, std::move(get), std::move(set)});
    const std::size_t index = FLengths.size() - 1;
    // A field without a setter gets no handlers at all. Its text is only displayed, or read by
    // other code such as PaperChange.
    if (FLengths[index].Set) {
        connect(edit, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            if (FRefreshing)
                return;
            const TLengthField& f = FLengths[index];
            // Before anything is written, FTyping is given a restore action for this edit that
            // holds the value stored when the keystroke arrived. RefuseTyped later relies on
            // FTyping.Undo to put it back.
            FTyping.Begin(f.Edit, [set = f.Set, value = f.Get()] { set(value); });
            // Text on its way to a number, or beyond what the document holds, changes nothing
            // yet; leaving the field with it refuses it.
            int value = 0;
            // Each keystroke that yields a valid length different from the stored one is applied
            // at once. For example, typing "1" then "12" writes twice and rebuilds twice, while a
            // partial entry such as "1." writes nothing.
            if (ReadLength(Units(), text, value) && value != f.Get()) {
                f.Set(value);
                PageChanged();
            }
        });
        // Leaving shows the value actually kept, or refuses what the field holds.
        connect(edit, &QLineEdit::editingFinished, this, [this, index] {
            const TLengthField& f = FLengths[index];
            int value = 0;
            QString why;
            // Disabled fields and updates from Refresh are never refused. Only a user leaving an
            // enabled field with unreadable or out-of-range text triggers the undo and the
            // message.
            if (!FRefreshing && f.Edit->isEnabled() && !ReadLength(Units(), f.Edit->text(), value, &why)) {
                RefuseTyped(f.Edit, why);
                return;
            }
            // The entry is over, so the field is reformatted from the getter. For example, "10"
            // read and stored in millimetres comes back in FormatLength's canonical form.
            FTyping.End(f.Edit);
            f.Edit->setText(FormatLength(Units(), f.Get()));
        });
    }
    return edit;
}

QCheckBox* TPageToolPanel::AddCheck(QVBoxLayout* box, const char* captionKey, const char* name, TKvDesignerBoolIndex boolIndex,
                                    bool TDorrimDesignBase::*field)
{
    auto* check = Captioned(new QCheckBox(box->parentWidget()), captionKey);
    check->setObjectName(QLatin1String(name));
    box->addWidget(check);
    // The pair lets Refresh set the box from the document field directly, without knowing the
    // designer index.
    FChecks.emplace_back(check, field);
    connect(check, &QCheckBox::toggled, this, [this, boolIndex, field](bool on) {
        if (FRefreshing)
            return;
        // The document field is written first. SetDesignerBool then updates the designer,
        // rebuilds, and fires the grid or guides visibility callback.
        FDocument.*field = on;
        SetDesignerBool(boolIndex, on);
    });
    return check;
}

void TPageToolPanel::BuildSizePage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* paperGroup = Captioned(new QGroupBox(page), "CapPageSize");
    paperGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* paperGrid = new QGridLayout(paperGroup);
    FPaperBox = new QComboBox(paperGroup);
    FPaperBox->setObjectName(QStringLiteral("PaperBox"));
    // Long paper names must not widen the dock.
    FPaperBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FPaperBox->setMinimumContentsLength(8);
    paperGrid->addWidget(FPaperBox, 0, 0, 1, 3);
    // Width and height have no setter, so typing in them changes nothing until PaperChange or
    // ApplyPage reads their text.
    FWidthEdit = AddLength(paperGrid, 1, "CapWidth", "WidthEdit", [this] { return FDocument.Width; }, nullptr);
    FHeightEdit = AddLength(paperGrid, 2, "CapHeight", "HeightEdit", [this] { return FDocument.Height; }, nullptr);
    auto* units = new QHBoxLayout;
    FMmBtn = new QRadioButton(QStringLiteral("mm"), paperGroup);
    FMmBtn->setObjectName(QStringLiteral("mmBtn"));
    FInchesBtn = new QRadioButton(QStringLiteral("in"), paperGroup);
    FInchesBtn->setObjectName(QStringLiteral("inchesBtn"));
    units->addWidget(FMmBtn);
    units->addWidget(FInchesBtn);
    units->addStretch();
    paperGrid->addLayout(units, 3, 0, 1, 2);
    FApplyPageBtn = Captioned(new QPushButton(paperGroup), "CapApply");
    FApplyPageBtn->setObjectName(QStringLiteral("ApplyPageBtn"));
    paperGrid->addWidget(FApplyPageBtn, 4, 0, 1, 3, Qt::AlignRight);
    paperGrid->setColumnStretch(0, 1);
    layout->addWidget(paperGroup);

    auto* orientGroup = Captioned(new QGroupBox(page), "CapOrientation");
    orientGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto* orientBox = new QVBoxLayout(orientGroup);
    FPortraitBtn = Captioned(new QRadioButton(orientGroup), "CapPortrait");
    FPortraitBtn->setObjectName(QStringLiteral("PortraitBtn"));
    FLandscapeBtn = Captioned(new QRadioButton(orientGroup), "CapLandscape");
    FLandscapeBtn->setObjectName(QStringLiteral("LandscapeBtn"));
    orientBox->addWidget(FPortraitBtn);
    orientBox->addWidget(FLandscapeBtn);
    layout->addWidget(orientGroup);

    auto* marginGroup = Captioned(new QGroupBox(page), "CapMargins");
    marginGroup->setObjectName(QStringLiteral("GroupBox4"));
    auto* marginGrid = new QGridLayout(marginGroup);
    struct TMargin {
        const char* Key;
        const char* Name;
        int TDorrimDesignBase::*Field;
        TKvDesignerValueIndex Index;
    };
    // Each margin row pairs a document field with its designer index. The setter writes both, so
    // the document and the designer stay equal.
    const TMargin margins[] = {{"CapLeft", "LeftEdit", &TDorrimDesignBase::LeftMargin, dvLeftMargin},
                               {"CapRight", "RightEdit", &TDorrimDesignBase::RightMargin, dvRightMargin},
                               {"CapTop", "TopEdit", &TDorrimDesignBase::TopMargin, dvTopMargin},
                               {"CapBottom", "BottomEdit", &TDorrimDesignBase::BottomMargin, dvBottomMargin}};
    int row = 0;
    // Builds one length row per margin entry, with the row number taken from the running counter.
    for (const TMargin& m : margins)
        AddLength(marginGrid, row++, m.Key, m.Name, [this, f = m.Field] { return FDocument.*f; },
                  [this, f = m.Field, i = m.Index](int v) {
                      FDocument.*f = v;
                      FDesigner.SetIntegerValue(i, v);
                  });
    marginGrid->setColumnStretch(0, 1);
    layout->addWidget(marginGroup);
    layout->addStretch();

    // Picking a paper writes its code and size to the document and resizes the designer page,
    // unless the change comes from Refresh.
    connect(FPaperBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FRefreshing)
            PaperChange();
    });
    connect(FApplyPageBtn, &QPushButton::clicked, this, &TPageToolPanel::ApplyPage);
    // Only the portrait button is connected. Because both radios share a parent, they are
    // auto-exclusive, so checking landscape also delivers on = false here and stores landscape.
    connect(FPortraitBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (FRefreshing)
            return;
        FDocument.Portrait = on;
        PaperChange();
    });
    // Same pattern as orientation: the millimetre button's toggle covers both directions, with on
    // = false meaning inches.
    connect(FMmBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (!FRefreshing)
            SetUnits(on ? muMilimeters : muInches);
    });
}

void TPageToolPanel::BuildGuidesPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    FColumnsBox = new QComboBox(page);
    FColumnsBox->setObjectName(QStringLiteral("ColumnsBox"));
    FRowsBox = new QComboBox(page);
    FRowsBox->setObjectName(QStringLiteral("RowsBox"));
    auto* columnsLabel = Captioned(new QLabel(page), "CapNumberOfColumns");
    auto* rowsLabel = Captioned(new QLabel(page), "CapNumberOfRows");
    for (QLabel* l : {columnsLabel, rowsLabel})
        l->setWordWrap(true);
    grid->addWidget(columnsLabel, 0, 0);
    grid->addWidget(FColumnsBox, 0, 1);
    grid->addWidget(rowsLabel, 1, 0);
    grid->addWidget(FRowsBox, 1, 1);
    // The spacing setters write the document field and the designer value. AddLength's handler
    // then calls PageChanged.
    AddLength(grid, 2, "CapHorizontalSpacing", "ColumnSpacingEdit", [this] { return FDocument.ColumnSpacing; },
              [this](int v) {
                  FDocument.ColumnSpacing = v;
                  FDesigner.SetIntegerValue(dvColumnSpacing, v);
              });
    AddLength(grid, 3, "CapVerticalSpacing", "RowSpacingEdit", [this] { return FDocument.RowSpacing; },
              [this](int v) {
                  FDocument.RowSpacing = v;
                  FDesigner.SetIntegerValue(dvRowSpacing, v);
              });
    grid->setColumnStretch(0, 1);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(Captioned(new QLabel(page), "CapColor"));
    FGuidesColorBox = new TKvColorButton(page);
    FGuidesColorBox->setObjectName(QStringLiteral("GuidesColorBox"));
    colorRow->addWidget(FGuidesColorBox);
    colorRow->addStretch();
    layout->addLayout(colorRow);
    AddCheck(layout, "TxtDisplayGuides", "ShowGuidesChk", dbShowGuides, &TDorrimDesignBase::ShowGuides);
    AddCheck(layout, "TxtSnapToguides", "SnapToGuidesChk", dbSnapToGuides, &TDorrimDesignBase::SnapToGuides);
    AddCheck(layout, "TxtShowOnTop", "GuidesOverChk", dbGuidesOver, &TDorrimDesignBase::GuidesOver);
    layout->addStretch();

    // A negative index means an empty list and is ignored. Otherwise row 0 stores 1 column and row
    // 11 stores 12 columns.
    connect(FColumnsBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FRefreshing || index < 0)
            return;
        FDocument.Columns = index + 1;
        FDesigner.SetIntegerValue(dvColumns, index + 1);
        PageChanged();
    });
    connect(FRowsBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FRefreshing || index < 0)
            return;
        FDocument.Rows = index + 1;
        FDesigner.SetIntegerValue(dvRows, index + 1);
        PageChanged();
    });
    // Colour buttons report through OnColorChanged rather than a Qt signal. The pick is written to
    // the document and the designer before the rebuild.
    FGuidesColorBox->OnColorChanged = [this](TColor color) {
        FDocument.GuidesColor = color;
        FDesigner.SetGuidesColor(color);
        PageChanged();
    };
}

void TPageToolPanel::BuildGridPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Grid sizes follow the same pattern as spacing: the document field and the designer value are
    // written together on each accepted keystroke.
    AddLength(grid, 0, "TxtGridSizeX", "GridXEdit", [this] { return FDocument.GridX; }, [this](int v) {
        FDocument.GridX = v;
        FDesigner.SetIntegerValue(dvGridX, v);
    });
    AddLength(grid, 1, "TxtGridSizeY", "GridYEdit", [this] { return FDocument.GridY; }, [this](int v) {
        FDocument.GridY = v;
        FDesigner.SetIntegerValue(dvGridY, v);
    });
    grid->setColumnStretch(0, 1);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(Captioned(new QLabel(page), "CapColor"));
    FGridColorBox = new TKvColorButton(page);
    FGridColorBox->setObjectName(QStringLiteral("GridColorBox"));
    colorRow->addWidget(FGridColorBox);
    colorRow->addStretch();
    layout->addLayout(colorRow);
    AddCheck(layout, "TxtDisplayGrid", "ShowGridChk", dbShowGrid, &TDorrimDesignBase::ShowGrid);
    AddCheck(layout, "TxtSnapToGrid", "SnapToGridChk", dbSnapToGrid, &TDorrimDesignBase::SnapToGrid);
    AddCheck(layout, "TxtShowOnTop", "GridOverChk", dbGridOver, &TDorrimDesignBase::GridOver);
    layout->addStretch();
    // The grid colour goes to both the document and the designer, as the guides colour does.
    FGridColorBox->OnColorChanged = [this](TColor color) {
        FDocument.GridColor = color;
        FDesigner.SetGridColor(color);
        PageChanged();
    };
}

void TPageToolPanel::BuildBackgroundPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* sizeGroup = Captioned(new QGroupBox(page), "CapSize");
    sizeGroup->setObjectName(QStringLiteral("GroupBox3"));
    auto* sizeBox = new QVBoxLayout(sizeGroup);
    FFullPageBtn = Captioned(new QRadioButton(sizeGroup), "CapFullPage");
    FFullPageBtn->setObjectName(QStringLiteral("FullPageBtn"));
    FMarginsBtn = Captioned(new QRadioButton(sizeGroup), "CapMargins");
    FMarginsBtn->setObjectName(QStringLiteral("MarginsBtn"));
    sizeBox->addWidget(FFullPageBtn);
    sizeBox->addWidget(FMarginsBtn);
    layout->addWidget(sizeGroup);

    auto* colorGroup = Captioned(new QGroupBox(page), "CapBackgroundColor");
    colorGroup->setObjectName(QStringLiteral("GroupBox7"));
    auto* colorBox = new QHBoxLayout(colorGroup);
    FBackColorBox = new TKvColorButton(colorGroup);
    FBackColorBox->setObjectName(QStringLiteral("FRGBPicker"));
    colorBox->addWidget(FBackColorBox);
    colorBox->addStretch();
    layout->addWidget(colorGroup);

    auto* fadeGroup = Captioned(new QGroupBox(page), "CapTransparency");
    fadeGroup->setObjectName(QStringLiteral("TransparencyGroupBox"));
    auto* fadeBox = new QHBoxLayout(fadeGroup);
    FTransparencyTrack = new QSlider(Qt::Horizontal, fadeGroup);
    FTransparencyTrack->setObjectName(QStringLiteral("TransparencyTrack"));
    // The slider covers the full byte range, with a page step of 16 for coarse moves.
    FTransparencyTrack->setRange(0, 255);
    FTransparencyTrack->setPageStep(16);
    FTransparencyEdit = new QLineEdit(fadeGroup);
    FTransparencyEdit->setObjectName(QStringLiteral("TransparencyEdit"));
    FTransparencyEdit->setMaximumWidth(48);
    fadeBox->addWidget(FTransparencyTrack, 1);
    fadeBox->addWidget(FTransparencyEdit);
    layout->addWidget(fadeGroup);
    layout->addStretch();

    // Full page versus margins is stored on the background item only, not on FDocument. The
    // margins radio's toggle reaches this handler as on = false.
    connect(FFullPageBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (FRefreshing)
            return;
        Background().SetBooleanValue(biFullPage, on);
        PageChanged();
    });
    // The background colour lives on the background item, so Refresh reads it back from there.
    FBackColorBox->OnColorChanged = [this](TColor color) {
        Background().SetColorValue(biBackColor, color);
        PageChanged();
    };
    // The panel shows the inverse of the stored transparency: 0 is opaque, 255 invisible.
    connect(FTransparencyTrack, &QSlider::valueChanged, this, [this](int position) {
        if (FRefreshing)
            return;
        // Keeps the edit in step with the slider. The inversion is applied only when writing, so
        // slider 200 stores transparency 55.
        FTransparencyEdit->setText(QString::number(position));
        // Skips the write and the rebuild when the stored byte already matches, for example when
        // the slider is moved back to its previous position.
        if (Background().Transparency() == 255 - position)
            return;
        Background().SetByteValue(dyTransparency, 255 - position);
        PageChanged();
    });
    connect(FTransparencyEdit, &QLineEdit::textEdited, this, &TPageToolPanel::TransparencyEdited);
    // Leaving the edit with unreadable text refuses it. Otherwise the edit shows the kept value
    // again, so "300" typed and clamped is shown as 255.
    connect(FTransparencyEdit, &QLineEdit::editingFinished, this, [this] {
        int position = 0;
        if (!FRefreshing && !ReadWhole(FTransparencyEdit->text(), position)) {
            RefuseTyped(FTransparencyEdit, KvNotANumberText(FTransparencyEdit->text()));
            return;
        }
        FTyping.End(FTransparencyEdit);
        FTransparencyEdit->setText(QString::number(255 - Background().Transparency()));
    });
}

// Handles each keystroke in the transparency edit: registers a restore action, then moves the
// slider and the stored byte to the typed position.
void TPageToolPanel::TransparencyEdited(const QString& text)
{
    if (FRefreshing)
        return;
    // The restore action holds the stored transparency from before this keystroke. RefuseTyped
    // replays it through FTyping.Undo.
    FTyping.Begin(FTransparencyEdit, [this, value = Background().Transparency()] {
        Background().SetByteValue(dyTransparency, value);
    });
    // Text that is not a whole number changes nothing; leaving the edit with it refuses it.
    int position = 0;
    if (!ReadWhole(text, position))
        return;
    // The slider is moved with FRefreshing set, so its own valueChanged handler does not write the
    // byte a second time or overwrite the text being typed.
    FRefreshing = true;
    FTransparencyTrack->setValue(position);
    FRefreshing = false;
    // For example, typing 200 against a stored 55 changes nothing, while typing 100 stores 155 and
    // rebuilds.
    if (Background().Transparency() == 255 - position)
        return;
    Background().SetByteValue(dyTransparency, 255 - position);
    PageChanged();
}

void TPageToolPanel::BuildFramePage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Frame width and shadow distance are background item values in stored length units. Their
    // edits behave like the other length fields.
    FBorderWidthEdit = AddLength(grid, 0, "CapWidth", "BorderWidthEdit",
                                 [this] { return Background().BorderWidth(); },
                                 [this](int v) { Background().SetIntegerValue(biBorderWidth, v); });
    FBorderShadowEdit = AddLength(grid, 1, "CapDistance", "BorderShadowEdit",
                                  [this] { return Background().BorderShadow(); },
                                  [this](int v) { Background().SetIntegerValue(biBorderShadow, v); });
    grid->setColumnStretch(0, 1);
    auto* colorGroup = Captioned(new QGroupBox(page), "CapFrameColors");
    colorGroup->setObjectName(QStringLiteral("GroupBox8"));
    auto* colorGrid = new QGridLayout(colorGroup);
    FBorderColBox = new TKvColorButton(colorGroup);
    FBorderColBox->setObjectName(QStringLiteral("BorderColBox"));
    FBorderShadowColBox = new TKvColorButton(colorGroup);
    FBorderShadowColBox->setObjectName(QStringLiteral("BorderShadowColBox"));
    colorGrid->addWidget(Captioned(new QLabel(colorGroup), "CapFrame"), 0, 0);
    colorGrid->addWidget(FBorderColBox, 0, 1);
    colorGrid->addWidget(Captioned(new QLabel(colorGroup), "CapShadow"), 1, 0);
    colorGrid->addWidget(FBorderShadowColBox, 1, 1);
    colorGrid->setColumnStretch(0, 1);
    layout->addWidget(colorGroup);
    layout->addStretch();
    FBorderColBox->OnColorChanged = [this](TColor color) {
        Background().SetColorValue(biBorderColor, color);
        PageChanged();
    };
    // The shadow is drawn in one colour: both ends of its gradient take the pick.
    FBorderShadowColBox->OnColorChanged = [this](TColor color) {
        Background().SetColorValue(biBorderShadowColor, color);
        Background().SetColorValue(biBorderShadowToColor, color);
        PageChanged();
    };
}

void TPageToolPanel::BuildImagePage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    FSingleImageBtn = Captioned(new QRadioButton(page), "CapUseIndependentImage");
    FSingleImageBtn->setObjectName(QStringLiteral("SingleImageBtn"));
    FImageSetBtn = Captioned(new QRadioButton(page), "CapUseImageSet");
    FImageSetBtn->setObjectName(QStringLiteral("ImageSetBtn"));
    layout->addWidget(FSingleImageBtn);
    auto* browseRow = new QHBoxLayout;
    FBrowseBtn = Captioned(new QPushButton(page), "CapBrowse");
    FBrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    browseRow->addWidget(FBrowseBtn);
    browseRow->addStretch();
    layout->addLayout(browseRow);
    FFileLabel = new QLabel(page);
    FFileLabel->setObjectName(QStringLiteral("FileLabel"));
    FFileLabel->setWordWrap(true);
    FFileLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(FFileLabel);
    layout->addWidget(FImageSetBtn);
    FSetGroup = Captioned(new QGroupBox(page), "CapSelectImageSet");
    FSetGroup->setObjectName(QStringLiteral("GroupBox9"));
    auto* setBox = new QVBoxLayout(FSetGroup);
    FSetPicker = new TKvImageSetPicker(FSetGroup);
    FSetPicker->setMinimumHeight(220);
    setBox->addWidget(FSetPicker);
    FApplyImgBtn = Captioned(new TKvWrapButton(FSetGroup), "CapApplySelectedImageNow");
    FApplyImgBtn->setObjectName(QStringLiteral("ApplyImgBtn"));
    FApplyImgBtn->setEnabled(false);
    setBox->addWidget(FApplyImgBtn);
    layout->addWidget(FSetGroup);
    FSetGroup->setVisible(false);
    FSingleImageBtn->setChecked(true);

    auto* positionGroup = Captioned(new QGroupBox(page), "CapImagePosition");
    positionGroup->setObjectName(QStringLiteral("GroupBox11"));
    auto* positionBox = new QVBoxLayout(positionGroup);
    FPositionGroup = new QButtonGroup(this);
    struct TPositionChoice {
        const char* Key;
        const char* Name;
        TKvDImagePosition Position;
    };
    // The centre position is not offered for the page.
    const TPositionChoice choices[] = {{"TxtBestFit", "BestFitImgBtn", ipBestFit},
                                       {"TxtStretch", "StretchImgBtn", ipStretch},
                                       {"TxtTile", "TileImgBtn", ipTile},
                                       {"TxtFitWidth", "FitWidthImgBtn", ipFitWidth},
                                       {"TxtFitHeight", "FitHeightImgBtn", ipFitHeight},
                                       {"TxtHideBackgroundImage", "ColorImgBtn", ipColorOnly}};
    // Each radio's button-group id is the position's integer value. idToggled and Refresh convert
    // between the id and TKvDImagePosition with plain casts.
    for (const TPositionChoice& c : choices) {
        auto* radio = Captioned(new QRadioButton(positionGroup), c.Key);
        radio->setObjectName(QLatin1String(c.Name));
        positionBox->addWidget(radio);
        FPositionGroup->addButton(radio, int(c.Position));
    }
    layout->addWidget(positionGroup);
    layout->addStretch();

    // Only the newly checked button acts. A position equal to the stored one is ignored, so no
    // rebuild follows.
    connect(FPositionGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (FRefreshing || !on || Background().Position() == TKvDImagePosition(id))
            return;
        Background().SetPosition(TKvDImagePosition(id));
        PageChanged();
    });
    connect(FBrowseBtn, &QPushButton::clicked, this, &TPageToolPanel::ChoosePicture);
    // Has no FRefreshing guard: it only swaps which picture-source controls are visible. Refresh
    // also calls ShowPictureSource directly.
    connect(FSingleImageBtn, &QRadioButton::toggled, this, [this](bool on) { ShowPictureSource(!on); });
    connect(FApplyImgBtn, &QPushButton::clicked, this, &TPageToolPanel::ApplySetPicture);
    connect(FSetPicker, &TKvImageSetPicker::ThumbnailActivated, this, &TPageToolPanel::ApplySetPicture);
    // The apply button is enabled only while the picker has a selected thumbnail. It starts
    // disabled because nothing is selected yet.
    connect(FSetPicker, &TKvImageSetPicker::SelectionChanged, this,
            [this] { FApplyImgBtn->setEnabled(FSetPicker->Selected() >= 0); });
}

// ---- Filling ----

void TPageToolPanel::ApplyLanguage()
{
    // Stops at six titles, the number of entries in PageCaptionKeys, even if the toolbox held more
    // pages.
    for (int i = 0; i < FTabs->count() && i < 6; ++i)
        FTabs->setItemText(i, Translate(QLatin1String(PageCaptionKeys[i])));
    for (const auto& [object, key] : FCaptions) {
        const QString text = Translate(QLatin1String(key));
        // Group boxes take a title, and wrap buttons are tested before the generic button branch
        // so that they take SetCaption rather than setText. The remaining kinds take setText.
        if (auto* group = qobject_cast<QGroupBox*>(object))
            group->setTitle(text);
        else if (auto* wrap = qobject_cast<TKvWrapButton*>(object))
            wrap->SetCaption(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(object))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(object))
            label->setText(text);
    }
    const auto& table = PaperTable();
    for (int i = 0; i < int(table.size()) && i < FPaperBox->count(); ++i) {
        QString name = table[std::size_t(i)].Name;
        // Only the user-defined paper row is translated. It keeps its table name when the
        // translation comes back empty, and all other rows show PaperTable names.
        if (table[std::size_t(i)].Code == PaperUserDefined) {
            const QString word = Translate(QStringLiteral("CapUserDefined"));
            if (!word.isEmpty())
                name = word;
        }
        FPaperBox->setItemText(i, name);
    }
    const QString caption = Translate(QStringLiteral("CapColor"));
    // The same translated caption serves as the dialog title for all five colour buttons.
    for (TKvColorButton* b : {FGuidesColorBox, FGridColorBox, FBackColorBox, FBorderColBox, FBorderShadowColBox})
        b->DialogCaption = caption;
    // The window title is set as well, for hosts that show the panel in its own frame.
    setWindowTitle(Translate(QStringLiteral("CapPageSetup")));
}

void TPageToolPanel::ShowFirstPage()
{
    // Returns the toolbox to the size and margins page.
    FTabs->setCurrentIndex(0);
}

void TPageToolPanel::ReformatLengths()
{
    // Rewrites every length field from its getter in the current units and labels the unit.
    // SetUnits reaches this through Refresh after a unit switch.
    const QString unit = Units() == muInches ? QStringLiteral("in") : QStringLiteral("mm");
    for (const TLengthField& f : FLengths) {
        f.Edit->setText(FormatLength(Units(), f.Get()));
        f.UnitLabel->setText(unit);
    }
}

// Copies document, designer and background state into all widgets with FRefreshing set, so no
// handler writes anything back.
void TPageToolPanel::Refresh()
{
    // Without a background item there is nothing the panel could edit safely.
    if (!FDesigner.Collection().Background()) {
        setEnabled(false);
        return;
    }
    FRefreshing = true;
    // Ends every pending typing entry before the fields are overwritten, so the displayed values
    // are the kept ones.
    FTyping.End();
    try {
        const TKvDBackgroundItem& bg = Background();
        (Units() == muInches ? FInchesBtn : FMmBtn)->setChecked(true);
        // PaperRow maps the stored paper code to its row in the list.
        const int row = PaperRow(FDocument.PaperIdx);
        FPaperBox->setCurrentIndex(row);
        const bool userDefined = FDocument.PaperIdx == PaperUserDefined;
        // Width, height and Apply are usable only for the user-defined paper. Preset sizes come
        // from PaperTable.
        FWidthEdit->setEnabled(userDefined);
        FHeightEdit->setEnabled(userDefined);
        FApplyPageBtn->setEnabled(userDefined);
        (FDocument.Portrait ? FPortraitBtn : FLandscapeBtn)->setChecked(true);
        ReformatLengths();
        // Out-of-list counts are clamped for display only. For example, 15 columns selects row 11,
        // showing 12, and the document keeps 15 until the user picks a row.
        FColumnsBox->setCurrentIndex(std::clamp(FDocument.Columns, 1, 12) - 1);
        FRowsBox->setCurrentIndex(std::clamp(FDocument.Rows, 1, 12) - 1);
        FGuidesColorBox->SetColor(FDocument.GuidesColor);
        FGridColorBox->SetColor(FDocument.GridColor);
        for (const auto& [check, field] : FChecks)
            check->setChecked(FDocument.*field);
        (bg.FullPage() ? FFullPageBtn : FMarginsBtn)->setChecked(true);
        FBackColorBox->SetColor(bg.BackColor());
        FTransparencyTrack->setValue(255 - bg.Transparency());
        FTransparencyEdit->setText(QString::number(255 - bg.Transparency()));
        FBorderColBox->SetColor(bg.BorderColor());
        FBorderShadowColBox->SetColor(bg.BorderShadowColor());
        // Anything else than the offered positions (the centre) shows as Stretch.
        QAbstractButton* position = FPositionGroup->button(int(bg.Position()));
        (position ? position : FPositionGroup->button(int(ipStretch)))->setChecked(true);
        // An image-set picture shows no file name, and the label is hidden by ShowPictureSource
        // anyway.
        FFileLabel->setText(bg.WallPack() ? QString() : QFileInfo(bg.FileName()).fileName());
        (bg.WallPack() ? FImageSetBtn : FSingleImageBtn)->setChecked(true);
        // Sets the control visibility explicitly, because FSingleImageBtn's toggle may not fire
        // when its checked state does not change.
        ShowPictureSource(bg.WallPack());
        setEnabled(true);
    } catch (...) {
        // Any exception while filling leaves the panel disabled. FRefreshing is reset after the
        // handler in both outcomes.
        setEnabled(false);
    }
    FRefreshing = false;
}

// ---- Changes ----

void TPageToolPanel::RefuseTyped(QLineEdit* edit, const QString& why)
{
    // What the entry changed on its way goes back; the field shows what is kept.
    if (FTyping.Undo(edit))
        PageChanged();
    // The order matters: the undo restores the stored value, Refresh shows it in every field, and
    // only then is the refusal reported on the edit.
    Refresh();
    KvRefuseTyped(edit, edit->text(), why);
}

void TPageToolPanel::PageChanged()
{
    // Every accepted change rebuilds the designer before the host is told the document is
    // modified.
    FDesigner.Rebuild();
    if (OnModified)
        OnModified();
}

void TPageToolPanel::SetDesignerBool(TKvDesignerBoolIndex index, bool value)
{
    // After the rebuild, the grid and guides flags are also forwarded to the host's callbacks, so
    // controls outside the panel can follow.
    FDesigner.SetBooleanValue(index, value);
    PageChanged();
    if (index == dbShowGrid && OnShowGridChanged)
        OnShowGridChanged(value);
    if (index == dbShowGuides && OnShowGuidesChanged)
        OnShowGuidesChanged(value);
}

void TPageToolPanel::PaperChange()
{
    // A row of −1, meaning no current item, changes nothing.
    const int row = FPaperBox->currentIndex();
    if (row < 0)
        return;
    const TKvPaperSize& paper = PaperTable()[std::size_t(row)];
    int width = paper.Width;
    int height = paper.Height;
    // For the user-defined paper, the size edits are read with a lower bound of 1. A failed or
    // zero reading falls back to the document's current width or height.
    if (paper.Code == PaperUserDefined) {
        // A size edit that does not read as a length above 0 keeps the size the page has.
        if (!ReadLength(Units(), FWidthEdit->text(), width, nullptr, 1))
            width = FDocument.Width;
        if (!ReadLength(Units(), FHeightEdit->text(), height, nullptr, 1))
            height = FDocument.Height;
    }
    FDocument.PaperIdx = paper.Code;
    // A size of zero in either direction leaves the stored size as it was, while the paper code is
    // still updated.
    if (width > 0 && height > 0) {
        FDocument.Width = width;
        FDocument.Height = height;
    }
    FWidthEdit->setText(FormatLength(Units(), FDocument.Width));
    FHeightEdit->setText(FormatLength(Units(), FDocument.Height));
    const bool userDefined = paper.Code == PaperUserDefined;
    FWidthEdit->setEnabled(userDefined);
    FHeightEdit->setEnabled(userDefined);
    FApplyPageBtn->setEnabled(userDefined);
    // The document stores the portrait size, and landscape swaps the sides. For example, Width 210
    // and Height 297 give a designer page of 297 by 210.
    const int w = FDocument.Portrait ? FDocument.Width : FDocument.Height;
    const int h = FDocument.Portrait ? FDocument.Height : FDocument.Width;
    if (w != FDesigner.PageWidth() || h != FDesigner.PageHeight()) {
        // A page whose designer width or height is still zero is sized directly, then scaled,
        // zoomed and rebuilt, instead of going through SetPageSize.
        if (FDesigner.PageWidth() == 0 || FDesigner.PageHeight() == 0) {
            // An empty page has no items to scale: it only takes the size.
            FDesigner.SetIntegerValue(dvPageWidth, w);
            FDesigner.SetIntegerValue(dvPageHeight, h);
            FDesigner.UpdateScale();
            FDesigner.UpdateZoom();
            FDesigner.Rebuild();
        } else {
            FDesigner.SetPageSize(w, h, true);
        }
    }
    // OnModified and OnPaperChanged fire even when the designer size did not change, for example
    // when only the paper code changed.
    if (OnModified)
        OnModified();
    if (OnPaperChanged)
        OnPaperChanged();
}

void TPageToolPanel::ApplyPage()
{
    // Reads both sizes with a lower bound of 1, width first. Only the first failing field is
    // refused and reported.
    int width = 0, height = 0;
    QString why;
    QLineEdit* refused = nullptr;
    if (!ReadLength(Units(), FWidthEdit->text(), width, &why, 1))
        refused = FWidthEdit;
    else if (!ReadLength(Units(), FHeightEdit->text(), height, &why, 1))
        refused = FHeightEdit;
    // When both read, PaperChange reads the edits again and applies them as the user-defined size.
    if (!refused) {
        PaperChange();
        return;
    }
    // Nothing changes; the edits show the size kept, and the refused one says why.
    FWidthEdit->setText(FormatLength(Units(), FDocument.Width));
    FHeightEdit->setText(FormatLength(Units(), FDocument.Height));
    KvRefuseTyped(refused, refused->text(), why);
    if (OnPaperChanged)
        OnPaperChanged();
}

// Choosing the unit already stored does nothing. Otherwise the document switches units and every
// length is shown again.
void TPageToolPanel::SetUnits(TKvUnits units)
{
    if (FDocument.Units == units)
        return;
    FDocument.Units = units;
    // Refresh reformats every length field in the new units through ReformatLengths. The stored
    // integers themselves are not changed.
    Refresh();
    if (OnUnitsChanged)
        OnUnitsChanged(units);
    if (OnModified)
        OnModified();
}

void TPageToolPanel::ChoosePicture()
{
    QString fileName;
    // A host-supplied OnChoosePicture replaces the built-in open dialog. Cancelling either way
    // leaves the background untouched.
    if (OnChoosePicture) {
        if (!OnChoosePicture(fileName))
            return;
    } else {
        TKvXOpenDialog dialog(this);
        dialog.Kind = fkPictures;
        dialog.Filter = KvPictureFilter();
        if (!dialog.Execute())
            return;
        fileName = dialog.FileName;
    }
    TKvDBackgroundItem& bg = Background();
    bg.SetWallPack(false);
    bg.SetStringValue(biFileName, fileName);
    TKvPicture picture;
    // A file that fails to load still becomes the background file name, with an empty picture.
    if (!picture.LoadFromFile(fileName))
        picture = TKvPicture();
    // A picture chosen while the background hides its picture would not show: it is stretched.
    if (bg.Position() == ipColorOnly && !picture.Empty()) {
        bg.SetPosition(ipStretch);
        FRefreshing = true;
        // The radio is updated under FRefreshing, so idToggled does not set the position a second
        // time or rebuild early.
        FPositionGroup->button(int(ipStretch))->setChecked(true);
        FRefreshing = false;
    }
    bg.SetPicture(picture);
    // The label shows only the file name, without its folder.
    FFileLabel->setText(QFileInfo(fileName).fileName());
    PageChanged();
}

void TPageToolPanel::ShowPictureSource(bool fromSet)
{
    // A single picture uses Browse and the file label. An image set uses the picker group instead.
    FBrowseBtn->setEnabled(!fromSet);
    FFileLabel->setVisible(!fromSet);
    FSetGroup->setVisible(fromSet);
}

void TPageToolPanel::ApplySetPicture()
{
    // Needs both a current set and a selected thumbnail. A double click on a thumbnail reaches
    // this through ThumbnailActivated as well.
    if (!FSetPicker->CurrentSet() || FSetPicker->Selected() < 0)
        return;
    const TWImageSetChoice choice = FSetPicker->Choice();
    TKvPicture picture;
    ReadImageSetPicture(choice, Sponsor, picture);
    TKvDBackgroundItem& bg = Background();
    // Proportional scaling is turned off before the set picture is applied. As with a single file,
    // a hidden-picture position is switched to stretch.
    bg.SetProportionalScale(false);
    if (bg.Position() == ipColorOnly) {
        bg.SetPosition(ipStretch);
        FRefreshing = true;
        FPositionGroup->button(int(ipStretch))->setChecked(true);
        FRefreshing = false;
    }
    // The background records the set path, not a picture file, as its file name, with the
    // wall-pack flag set.
    bg.SetWallPack(true);
    bg.SetStringValue(biFileName, choice.SetPath);
    bg.SetPicture(picture);
    PageChanged();
}
