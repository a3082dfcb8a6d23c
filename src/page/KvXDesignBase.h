#pragma once
// The stored form of a page: page set-up, grid and guide settings, the background and one typed
// collection per item kind, as project and template files hold it; its conversion to and from
// the working collection; the paper table; and the last-used look of each item kind.
#include "document/KvClasses.h"
#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"
#include "document/KvXDesignCollection.h"
#include "page/KvXPageComposer.h"

#include <array>
#include <memory>

class TKvDMonthItem;
class TKvDMonthTextItem;
class TKvDTextItem;
class TKvDShapeItem;
class TKvDLineItem;
class TKvDSchoolItem;

// A typed collection: a working collection of one item class whose page fields nothing reads.
class TKvXTypedCollection : public TKvXDesignCollection {
public:
    TKvXTypedCollection(TKvComponent* owner, const TKvClassInfo& itemClass);
};

class TKvXCustomDesignBase : public TKvXIni {
public:
    explicit TKvXCustomDesignBase(TKvComponent* owner = nullptr);
    ~TKvXCustomDesignBase() override;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Clear() override;
    virtual void AddItem(const TKvDesignItem& item);
    virtual void SaveFromCollection(TKvXDesignCollection& coll);
    virtual void LoadToCollection(TKvXDesignCollection& coll);
    // Puts the page into Composer ready to render: its items, their groups and paint order, and
    // the page size.
    void LoadToComposer(TKvXPageComposer& composer);

    int DPI = 0;
    int Width = 0;  // portrait page width, document units (16-bit)
    int Height = 0; // portrait page height
    int LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    TKvPicture Picture; // 136 x 136 preview
    TKvDBackgroundItem& Background() { return *FBackground; }
    const TKvDBackgroundItem& Background() const { return *FBackground; }

    TKvXTypedCollection Groups, Images, Months, MonthTexts, Texts, Shapes, Lines, Schools;
    // Every typed collection, in the order the page takes their items.
    std::array<TKvXTypedCollection*, 8> Collections()
    {
        return {&Groups, &Images, &Months, &MonthTexts, &Texts, &Shapes, &Lines, &Schools};
    }
    // Whether the background or an item holds a picture whose bytes do not read
    // (TKvPicture::Unreadable): a reader that must not open such a document asks after loading.
    bool HasUnreadablePicture();

protected:
    // The page is stored in portrait orientation; a landscape document shows it exchanged.
    virtual bool IsPortrait() const { return true; }

private:
    std::unique_ptr<TKvDBackgroundItem> FBackground;
};

// The document type of project and template files.
extern const char* const ProjectDocType;

class TDorrimDesignBase : public TKvXCustomDesignBase {
public:
    explicit TDorrimDesignBase(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Clear() override;
    int CheckDocType(const QString& docType, int docVer) override;
    bool SaveToStream(QIODevice& stream, bool compressed) override;

    TKvUnits Units = muMilimeters;
    int PaperIdx = 9;
    int GridX = 0, GridY = 0;
    TColor GridColor = clSilver;
    bool ShowGrid = false;
    bool SnapToGrid = false;
    bool GridOver = false;
    int Columns = 1, Rows = 1;
    int ColumnSpacing = 0, RowSpacing = 0;
    TColor GuidesColor = clAqua;
    bool ShowGuides = false;
    bool SnapToGuides = false;
    bool GuidesOver = true;
    bool Portrait = true;

protected:
    bool IsPortrait() const override { return Portrait; }
};

// The page as a save would write it, in a document of its own: Document's own settings (its
// preview as last drawn), Units, and the items of Page, which share their pictures' bytes with the
// page. Cheap enough for the main thread; the copy may then be written on another thread.
std::unique_ptr<TDorrimDesignBase> DocumentSnapshot(const TDorrimDesignBase& document, TKvUnits units,
                                                    TKvXDesignCollection& page);

// The paper table: printer paper codes with names and sizes; the last row is the user's own size.
struct TKvPaperSize {
    int Code;
    QString Name;
    int Width;
    int Height;
};
constexpr int PaperUserDefined = 100;
const std::array<TKvPaperSize, 13>& PaperTable();
// The row a paper code shows: its own, or the last (user-defined) one for unknown codes.
int PaperRow(int code);
// Start-up replaces the last row's name with the language's caption.
void SetUserDefinedPaperName(const QString& name);

// The look the next new item of each kind starts from.
class TKvXLastDesignItems : public TKvPersistent {
public:
    TKvXLastDesignItems();
    ~TKvXLastDesignItems() override;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    virtual void SetDefaults();
    // Takes the look of an item the user just edited.
    virtual void Remember(const TKvDesignItem& item);

    TKvDMonthItem& LMonth() { return *FMonth; }
    TKvDImageItem& LImage() { return *FImage; }
    TKvDMonthTextItem& LMonthText() { return *FMonthText; }
    TKvDTextItem& LText() { return *FText; }
    TKvDShapeItem& LShapeRect() { return *FShapeRect; }
    TKvDShapeItem& LShapeRoundRect() { return *FShapeRoundRect; }
    TKvDShapeItem& LShapeEllipse() { return *FShapeEllipse; }
    TKvDLineItem& LLine() { return *FLine; }
    TKvDSchoolItem& LSchool() { return *FSchool; }

private:
    std::unique_ptr<TKvDMonthItem> FMonth;
    std::unique_ptr<TKvDImageItem> FImage;
    std::unique_ptr<TKvDMonthTextItem> FMonthText;
    std::unique_ptr<TKvDTextItem> FText;
    std::unique_ptr<TKvDShapeItem> FShapeRect, FShapeRoundRect, FShapeEllipse;
    std::unique_ptr<TKvDLineItem> FLine;
    std::unique_ptr<TKvDSchoolItem> FSchool;
};

// Resets an item's identity on the page so that it can serve as a look: not selected, no group,
// no z-position, unlocked, visible, no anchoring and no size limits.
void NeutraliseItem(TKvDesignItem& item);
