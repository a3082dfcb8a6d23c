#pragma once
// The page property panel: the page set-up of the calendar document (paper, size, orientation,
// units, margins), the column and row guides, the grid, and the page background (size mode,
// colour, transparency, frame, picture). Every edit is written at once into the document or the
// background item of the designer's working collection and pushed to the page designer, which
// rebuilds the page. Numbers are taken while typed as long as they are numbers the document
// holds; a field left holding anything else refuses it, puts back what the entry changed and
// says why at the field. The panel owns its controls only; the document and the designer belong to
// the main window, which is told about changes through the On… callbacks.
#include "designer/PageDesigner.h"
#include "document/KvMeasures.h"
#include "render/KvTypes.h"
#include "widgetbase/RefusedInput.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolBox;
class TDorrimDesignBase;
class TKvDBackgroundItem;
class TKvXPageDesigner;
class TLanguageInitObject;
class TKvColorButton;
class TKvImageSetPicker;
class TWallPackSponsor;

class TPageToolPanel : public QWidget {
    Q_OBJECT
public:
    TPageToolPanel(TDorrimDesignBase& document, TKvXPageDesigner& designer, QWidget* parent = nullptr);
    ~TPageToolPanel() override;

    // Fills every control from the document and the background item. A failure while filling
    // disables the panel.
    void Refresh();
    // Sets every caption from the current language (registered as the panel's language callback).
    void ApplyLanguage();
    // Opens the first page ("Size & Margins"), as every page shown anew (new, opened, reverted)
    // starts there.
    void ShowFirstPage();
    // The measure unit lengths are shown in (the document's).
    TKvUnits Units() const;

    // A page value changed: the project is modified.
    std::function<void()> OnModified;
    // The paper, its size or the orientation changed (the designer has scaled the items): the
    // host re-selects the tree node and refreshes its paper status. Also raised by Apply alone.
    std::function<void()> OnPaperChanged;
    // The user chose another measure unit (already stored in the document).
    std::function<void(TKvUnits)> OnUnitsChanged;
    // "Display grid" and "Display guides" were ticked or unticked.
    std::function<void(bool)> OnShowGridChanged;
    std::function<void(bool)> OnShowGuidesChanged;
    // Asks for a picture file; answers false when cancelled. Unset: the panel's own open dialog.
    // The window sets it to its own picture dialog, so both choose pictures alike.
    std::function<bool(QString& fileName)> OnChoosePicture;
    // The sponsor settings pictures from image sets are taken with (none: no sponsor pictures).
    TWallPackSponsor* Sponsor = nullptr;

private:
    // One length edit bound to a stored 16-bit length.
    struct TLengthField {
        QLineEdit* Edit;
        QLabel* UnitLabel;
        std::function<int()> Get;
        std::function<void(int)> Set; // null for the paper size edits, which Apply reads
    };

    void BuildSizePage(QWidget* page);
    void BuildGuidesPage(QWidget* page);
    void BuildGridPage(QWidget* page);
    void BuildBackgroundPage(QWidget* page);
    void BuildFramePage(QWidget* page);
    void BuildImagePage(QWidget* page);
    QLineEdit* AddLength(class QGridLayout* grid, int row, const char* captionKey, const char* name,
                         std::function<int()> get, std::function<void(int)> set);
    QCheckBox* AddCheck(class QVBoxLayout* box, const char* captionKey, const char* name, TKvDesignerBoolIndex boolIndex,
                        bool TDorrimDesignBase::*field);
    template <class T>
    T* Captioned(T* widget, const char* key);

    TKvDBackgroundItem& Background() const;
    void ReformatLengths();
    void PaperChange();
    void ApplyPage();
    void SetUnits(TKvUnits units);
    void SetDesignerBool(TKvDesignerBoolIndex index, bool value);
    void TransparencyEdited(const QString& text);
    void ChoosePicture();
    void ApplySetPicture();
    void ShowPictureSource(bool fromSet);
    void PageChanged();
    // Refuses what was typed into Edit: the page gets back what it had when typing began, the
    // panel shows the page, and Why shows at the field.
    void RefuseTyped(QLineEdit* edit, const QString& why);

    TDorrimDesignBase& FDocument;
    TKvXPageDesigner& FDesigner;
    TLanguageInitObject* FLanguageHandle = nullptr;
    bool FRefreshing = false;
    // The field being typed into and how to put back what it changed.
    TKvTypedEntry FTyping;

    QToolBox* FTabs = nullptr;
    std::vector<std::pair<QObject*, const char*>> FCaptions;
    std::vector<TLengthField> FLengths;

    QComboBox* FPaperBox = nullptr;
    QLineEdit* FWidthEdit = nullptr;
    QLineEdit* FHeightEdit = nullptr;
    QRadioButton* FMmBtn = nullptr;
    QRadioButton* FInchesBtn = nullptr;
    QPushButton* FApplyPageBtn = nullptr;
    QRadioButton* FPortraitBtn = nullptr;
    QRadioButton* FLandscapeBtn = nullptr;
    QComboBox* FColumnsBox = nullptr;
    QComboBox* FRowsBox = nullptr;
    TKvColorButton* FGuidesColorBox = nullptr;
    TKvColorButton* FGridColorBox = nullptr;
    std::vector<std::pair<QCheckBox*, bool TDorrimDesignBase::*>> FChecks;
    QRadioButton* FFullPageBtn = nullptr;
    QRadioButton* FMarginsBtn = nullptr;
    TKvColorButton* FBackColorBox = nullptr;
    QSlider* FTransparencyTrack = nullptr;
    QLineEdit* FTransparencyEdit = nullptr;
    QLineEdit* FBorderWidthEdit = nullptr;
    QLineEdit* FBorderShadowEdit = nullptr;
    TKvColorButton* FBorderColBox = nullptr;
    TKvColorButton* FBorderShadowColBox = nullptr;
    QPushButton* FBrowseBtn = nullptr;
    QLabel* FFileLabel = nullptr;
    QRadioButton* FSingleImageBtn = nullptr;
    QRadioButton* FImageSetBtn = nullptr;
    QGroupBox* FSetGroup = nullptr;
    TKvImageSetPicker* FSetPicker = nullptr;
    QPushButton* FApplyImgBtn = nullptr;
    QButtonGroup* FPositionGroup = nullptr;
};
