#pragma once
// TToolPanel: the object property panel. It shows the properties of the one item the page
// designer reports as current, in sections that depend on the item's kind (size and position and
// transparency always; frame, images, fill, text, line, and the month's colours, font, month and
// grid), and writes every user edit straight into the item through its setters. Each edit then
// records the item as the last-used look of its kind and repaints the page; the item's change
// notification marks the project modified. Month items also offer commands that copy one group of
// settings to every other month of the page.
//
// The item is held by its index in the page's working collection. Lengths show in the measure
// unit the host reports and are written while typed, as long as the text is a number within the
// field's limits. A field left holding anything else refuses it: the item gets back what it had
// when typing began, the field shows that, and the reason shows at the field. A locked item's
// position and size fields are read-only.
#include "document/KvMeasures.h"
#include "document/KvXDesignItem.h"
#include "render/KvFont.h"
#include "render/KvTypes.h"
#include "widgetbase/RefusedInput.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QToolButton;
class TKvColorButton;
class TKvImageSetPicker;
class TWallPackSponsor;
class TKvSectionBox;
class TKvDesignItem;
class TKvDMonthItem;
class TKvPicture;
class TKvXLastDesignItems;
class TKvXPageDesigner;
class TLanguageInitObject;

class TToolPanel : public QWidget {
    Q_OBJECT
public:
    explicit TToolPanel(TKvXPageDesigner* designer, QWidget* parent = nullptr);
    ~TToolPanel() override;

    // Where edited looks are remembered (none: nothing is remembered).
    TKvXLastDesignItems* LastDesign = nullptr;
    // The current measure unit; millimetres when unset.
    std::function<TKvUnits()> UnitsSource;
    // After every user edit of the item, once the item holds it.
    std::function<void(TKvDesignItem*)> OnEdited;
    // After the user renamed the item in the panel's name field.
    std::function<void(TKvDesignItem*)> OnRenamed;
    // Chooses a picture file for an image item; an empty answer is a cancelled dialog. Unset, the
    // panel asks with a file dialog of its own.
    std::function<QString()> OnBrowsePicture;
    // The sponsor settings pictures from image sets are taken with (none: no sponsor pictures).
    TWallPackSponsor* Sponsor = nullptr;

    // Shows the item at Index of the page's working collection (any other index empties and
    // disables the panel): its sections and every field filled from it.
    void ShowItem(int index);
    // The index shown, or -1.
    int ItemIndex() const { return FIndex; }
    // The item shown, or none (also when it no longer exists).
    TKvDesignItem* Item() const;
    // Fills every field from the item again (a unit change reformats the lengths).
    void Refresh();
    // Fills the position and size fields from the item (moved or resized on the page).
    void RefreshPosition();
    // The panel's caption: the item's display name.
    QString Caption() const;
    void RefreshCaption();
    void ApplyLanguage();
    TKvUnits Units() const;

    // The sections of the kind shown, in order.
    QList<QWidget*> Sections() const;
    TKvSectionBox* ToolBox() const { return FToolBox; }

    // Copies one group of settings from the month shown to every other month of the page.
    void ApplyColorsToAllMonths();
    void ApplyFontToAllMonths();
    void ApplyFrameToAllMonths();
    void ApplyTransparencyToAllMonths();
    void ApplyGridToAllMonths();
    void ApplyNamesToAllMonths();

private:
    // A length field: its edit, the unit label beside it, and how it reads and writes the item.
    struct TLengthField {
        QLineEdit* Edit = nullptr;
        QLabel* Unit = nullptr;
        std::function<int(const TKvDesignItem&)> Get;
        std::function<void(TKvDesignItem&, int)> Set;
        std::function<int(const TKvDesignItem&)> Max;
        std::function<int(const TKvDesignItem&)> Min;
        // Position and size: read-only while the item is locked.
        bool Geometry = false;
    };
    // A colour field: its button and the colour index of the item's colour setter; a second
    // index, when given, takes the same colour (a shadow's end colour).
    struct TColorField {
        TKvColorButton* Button = nullptr;
        QLabel* Label = nullptr;
        TKvColorIndex Index{};
        std::optional<TKvColorIndex> AlsoIndex;
    };
    // A 0..255 field: a track and an edit showing the same number.
    struct TByteField {
        QSlider* Track = nullptr;
        QLineEdit* Edit = nullptr;
        std::function<int(const TKvDesignItem&)> Get;
        std::function<void(TKvDesignItem&, int)> Set;
    };

    // The styles of a font's bold, italic and underline toggles, in their order.
    static constexpr TFontStyle ToggledStyles[3] = {fsBold, fsItalic, fsUnderline};

    // Building.
    void CreateSections();
    QWidget* CreateSizeSection();
    QWidget* CreateTransparencySection();
    QWidget* CreateFrameSection();
    QWidget* CreateImagesSection();
    QWidget* CreateFillSection();
    QWidget* CreateTextSection();
    QWidget* CreateLineSection();
    QWidget* CreateColorsSection();
    QWidget* CreateFontSection();
    QWidget* CreateMonthSection();
    QWidget* CreateGridSection();
    QWidget* NewSection(const char* name, const char* captionKey);
    QLabel* NewLabel(const char* captionKey);
    QGroupBox* NewGroup(const char* name, const char* captionKey);
    QRadioButton* NewRadio(const char* name, const char* captionKey);
    QAbstractButton* NewCommand(const char* name, const char* captionKey, void (TToolPanel::*command)());
    // A length edit with its unit label in a row of Layout's grid.
    TLengthField& AddLength(QWidget* section, QGridLayout* grid, int row, const char* name,
                            const char* captionKey, TKvIntegerIndex index, std::function<int(const TKvDesignItem&)> max,
                            std::function<int(const TKvDesignItem&)> min = nullptr);
    TKvColorButton* AddColor(QGridLayout* grid, int row, const char* name, const char* captionKey, TKvColorIndex index,
                             std::optional<TKvColorIndex> alsoIndex = std::nullopt);
    TByteField& AddByte(QWidget* parent, QBoxLayout* layout, const char* name, std::function<int(const TKvDesignItem&)> get,
                        std::function<void(TKvDesignItem&, int)> set);
    QToolButton* NewToggle(const char* name, const QString& text);
    // The bold, italic and underline toggles of a font (ToggledStyles), named Names, added to Row;
    // Toggled gets the toggle's place and its new state.
    void AddStyleToggles(QHBoxLayout* row, const std::array<const char*, 3>& names, QToolButton* (&buttons)[3],
                         void (TToolPanel::*toggled)(int, bool));
    // The Normal and Blend radios of a picture's or a text's style, in Box; their ids are the
    // style's flat and raised values.
    QButtonGroup* AddBlendChoice(QWidget* section, QGroupBox* box, const char* normalName, const char* blendName,
                                 int flatId, int blendId);
    // The contrast of a blended picture or text: the 0..255 field of the item's byte value Index.
    QGroupBox* NewContrastGroup(const char* name, const char* byteName, TKvByteIndex index);

    // The one place through which every user edit reaches the item: nothing while filling or
    // without an item; afterwards the look is remembered and the page repainted.
    template <typename F>
    void Edit(F&& change);
    void Committed(TKvDesignItem& item);

    // Filling.
    void Fill();
    void FillLengths(const QLineEdit* except = nullptr);
    void FillColors();
    void FillBytes(const QSlider* exceptTrack = nullptr, const QLineEdit* exceptEdit = nullptr);
    void FillImage();
    void FillText();
    void FillMonth();
    void FillDatePos();
    void SelectSections();
    // Checks the button of Id in Group, or none when the group offers no such value.
    static void CheckButton(QButtonGroup* group, int id);
    void ApplyUnitLabels();
    // Captions the word list does not carry: the date position, the month list, the layouts.
    void ApplyMonthLanguage();

    // Handlers.
    void LengthEdited(TLengthField& field, const QString& text);
    void LengthLeft(TLengthField& field);
    // The length typed into Field when it is a number within the field's limits for Item; else
    // false, with the reason in Why.
    bool TypedLength(const TLengthField& field, const TKvDesignItem& item, const QString& text, int& value,
                     QString& why) const;
    // Begins the entry in Field and reads Text: false while it is nothing to apply yet (text on its
    // way to a number, or beyond the field's limits).
    bool TakeTyped(TLengthField& field, const QString& text, int& value);
    void ByteTyped(TByteField& field, const QString& text);
    void ByteLeft(TByteField& field);
    void ByteTracked(TByteField& field, int position);
    void SizeEdited(bool vertical, const QString& text);
    void ShowName(const TKvDesignItem& item);
    void NameEdited();
    void BrowsePicture();
    void ApplySetPicture();
    // Gives the image item the picture chosen from a file, or from an image set (the item then
    // keeps the set's path as its file name), and shows it.
    void TakePicture(bool fromSet, const QString& fileName, const TKvPicture& picture);
    void TextFontClicked();
    void TextSizeChosen(const QString& text);
    void TextStyleToggled(int style, bool on);
    void TextChanged();
    void DayFontClicked();
    void DayStyleToggled(int style, bool on);
    void MonthChoiceChanged();
    void YearTyped(const QString& text);
    void YearLeft();
    // Remembers, when typing into Edit begins, how to give the item back what it has now.
    void BeginTyping(const QLineEdit* edit, std::function<void(TKvDesignItem&)> restore);
    // Refuses what was typed into Edit: the item gets back what it had when typing began, every
    // field shows the item, and Why shows at the field.
    void RefuseTyped(QLineEdit* edit, const QString& why);
    // The text scale stays when the text or the font changes: the box follows the text.
    void RefitText();

    // Month helpers.
    TKvDMonthItem* Month() const;
    // Every other month of the page.
    std::vector<TKvDMonthItem*> OtherMonths() const;
    // Copies settings from the month shown to every other month of the page, which repaint; the
    // month shown is then committed as an edit.
    void CopyToOtherMonths(const std::function<void(TKvDMonthItem& to, const TKvDMonthItem& from)>& copy);
    QString DatePosCaption(int pos) const;
    // The largest length a size takes: 1.2 times the page's longer side.
    int SizeLimit() const;
    // Takes the item's natural width and height, which proportional sizing keeps.
    void TakeNaturalSize();

    TKvXPageDesigner* FDesigner;
    int FIndex = -1;
    // The item's natural width and height, taken when it became current or took a new picture.
    int FNaturalWidth = 0, FNaturalHeight = 0;
    bool FLoading = false;
    TLanguageInitObject* FLanguageCallback = nullptr;
    // The field being typed into and how to put the item back as it was before.
    TKvTypedEntry FTyping;
    // The year the month's "Specify" year stands for: the stored one while the year field is not
    // typed into (a relative year the panel has no radio for stays as it is), else the typed one.
    int FSpecifiedYear = 0;

    QLineEdit* FNameEdit = nullptr;
    TKvSectionBox* FToolBox = nullptr;
    std::vector<QWidget*> FShownSections;
    std::vector<std::unique_ptr<TLengthField>> FLengths;
    std::vector<TColorField> FColors;
    std::vector<std::unique_ptr<TByteField>> FBytes;

    // Sections.
    QWidget* FSizeTab = nullptr;
    QWidget* FTransparencyTab = nullptr;
    QWidget* FFrameTab = nullptr;
    QWidget* FImagesTab = nullptr;
    QWidget* FFillTab = nullptr;
    QWidget* FTextTab = nullptr;
    QWidget* FLineTab = nullptr;
    QWidget* FColorsTab = nullptr;
    QWidget* FFontTab = nullptr;
    QWidget* FMonthTab = nullptr;
    QWidget* FGridTab = nullptr;

    // Size and position, transparency, frame.
    QCheckBox* FProportionalChk = nullptr;
    QGroupBox* FMonthBackGroup = nullptr;
    QAbstractButton* FApplyTransparencyBtn = nullptr;
    QAbstractButton* FApplyFrameBtn = nullptr;
    TLengthField* FWidthField = nullptr;
    TLengthField* FHeightField = nullptr;

    // Images.
    QRadioButton* FSingleImageBtn = nullptr;
    QRadioButton* FImageSetBtn = nullptr;
    QAbstractButton* FBrowseBtn = nullptr;
    QLabel* FFileNameLabel = nullptr;
    TKvImageSetPicker* FSetPicker = nullptr;
    QAbstractButton* FApplySetBtn = nullptr;
    QButtonGroup* FImagePosGroup = nullptr;
    QButtonGroup* FImageStyleGroup = nullptr;
    QGroupBox* FImageContrastGroup = nullptr;

    // Fill.
    QCheckBox* FTransparentChk = nullptr;

    // Text.
    QPlainTextEdit* FTextMemo = nullptr;
    QToolButton* FTextFontBtn = nullptr;
    QComboBox* FTextSizeBox = nullptr;
    QToolButton* FTextStyleBtns[3] = {};
    QButtonGroup* FAlignGroup = nullptr;
    QButtonGroup* FTextStyleGroup = nullptr;
    QGroupBox* FTextColorGroup = nullptr;
    QGroupBox* FTextContrastGroup = nullptr;

    // Month.
    QToolButton* FDayFontBtn = nullptr;
    QToolButton* FDayStyleBtns[3] = {};
    QButtonGroup* FDatePosGroup = nullptr;
    QLabel* FDatePosLabel = nullptr;
    QButtonGroup* FMonthTypeGroup = nullptr;
    QButtonGroup* FMonthGroup = nullptr;
    QButtonGroup* FYearGroup = nullptr;
    QComboBox* FMonthList = nullptr;
    QGroupBox* FYearBox = nullptr;
    QLineEdit* FYearEdit = nullptr;
    QButtonGroup* FMonthLengthGroup = nullptr;
    QButtonGroup* FDayLengthGroup = nullptr;
    QComboBox* FWeekNumbersList = nullptr;
};

// The family a document's font name shows as: the stored name when the family a font dialog
// answers is the one that name resolves to (so "Arial" stays "Arial" where Liberation Sans draws
// it), else the dialog's family.
QString KvStoredFontName(const QString& storedName, const QString& chosenFamily);
// The caption of a font button: the stored name and, for a text font, its size in points.
QString KvFontCaption(const TKvFont& font, bool withSize);

template <typename F>
void TToolPanel::Edit(F&& change)
{
    if (FLoading)
        return;
    TKvDesignItem* item = Item();
    if (!item)
        return;
    change(*item);
    Committed(*item);
}

// Shows the font dialog for Font; on OK takes the chosen family (the stored name stays when the
// dialog answers only its substitute), bold, italic, underline and strike-out, and with WithSize
// the size in points.
bool KvChooseFont(QWidget* parent, TKvFont& font, bool withSize);
// Includes Style in Font's styles when On, else excludes it.
void KvSetFontStyle(TKvFont& font, TFontStyle style, bool on);
