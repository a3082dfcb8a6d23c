#pragma once
// The page's working collection: every item of the page in one collection, with the page
// geometry, the background item, the z-order, the selection, the anchor lists, the picture cache
// switch and the layout pass. The stored document's typed collections are the same class with a
// fixed item class.
#include "KvXDesignItem.h"
#include "KvXCalendarSettings.h"
#include "KvXHolidaySource.h"

#include <QList>
#include <functional>
#include <memory>

class TKvDBackgroundItem;
class TKvDesignObjectList;

using TKvListNotify = std::function<void(TKvDesignObjectList*)>;

// A list of item references that does not own them, with a notification after every insertion,
// removal or extraction. Adding an item already present is refused silently.
class TKvDesignObjectList {
public:
    int Count() const { return int(FItems.size()); }
    TKvDesignItem* Item(int index) const { return FItems[index]; }
    int IndexOf(const TKvDesignItem* item) const { return int(FItems.indexOf(const_cast<TKvDesignItem*>(item))); }
    bool Contains(const TKvDesignItem* item) const { return IndexOf(item) >= 0; }
    const QList<TKvDesignItem*>& Items() const { return FItems; }

    bool Add(TKvDesignItem* item);
    bool Insert(int index, TKvDesignItem* item);
    bool Remove(TKvDesignItem* item);
    TKvDesignItem* Extract(TKvDesignItem* item);
    void Delete(int index);
    void Clear();
    // Moves an entry without notifying (a move changes no membership).
    void Move(int from, int to);
    void Exchange(int a, int b);
    // Between these, changes are notified once, at the outermost EndUpdate, and only if there
    // were any: a handler then sees the list as the whole operation left it.
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();

    TKvListNotify OnChange;

private:
    void Notify();
    QList<TKvDesignItem*> FItems;
    int FUpdating = 0;
    bool FChangedWhileUpdating = false;
};

// The same with ownership of its entries and a lookup by name; nothing in the program fills it.
class TKvDesignDefaultObjectList {
public:
    ~TKvDesignDefaultObjectList() { Clear(); }
    void Add(TKvDesignItem* item) { FItems.append(item); }
    void Clear();
    int Count() const { return int(FItems.size()); }
    TKvDesignItem* Find(const QString& name) const;

private:
    QList<TKvDesignItem*> FItems;
};

// An owned collection of design items that remembers its owner component.
class TKvDesignCollection : public TKvOwnedCollection {
public:
    TKvDesignCollection(TKvComponent* owner, const TKvClassInfo& itemClass, TKvItemFactory factory);
    ~TKvDesignCollection() override;
    TKvComponent* OwnerComponent() const { return FOwnerComponent; }
    TKvDesignItem* DesignItem(int index) const { return static_cast<TKvDesignItem*>(Item(index)); }
    TKvDesignItem* AddItem() { return static_cast<TKvDesignItem*>(Add()); }

private:
    TKvComponent* FOwnerComponent;
};

// Indices of the page setter: a type of their own, so that neither an item's index nor the
// designer's can reach it; the names stay usable without the type's name.
enum class TKvPageValueIndex : int {
    pvResolution = 0, pvTileResolution, pvWidth, pvHeight, pvLeftMargin, pvTopMargin, pvRightMargin, pvBottomMargin,
};
using enum TKvPageValueIndex;

class TKvXDesignCollection : public TKvDesignCollection {
public:
    // A working collection of every kind (items are created through AddItemOf).
    explicit TKvXDesignCollection(TKvComponent* owner = nullptr);
    // A typed collection of one item class.
    TKvXDesignCollection(TKvComponent* owner, const TKvClassInfo& itemClass, TKvItemFactory factory);
    ~TKvXDesignCollection() override;

    // Creates an item of the given class in this collection (the virtual constructor).
    TKvDesignItem* AddItemOf(const TKvClassInfo& itemClass);

    void Reset();
    void ClearItems();
    // Deletes these items together: the selection and the z-order announce their change once,
    // after the last item is gone, so no handler acts on a half-deleted set.
    void DeleteItems(QList<TKvDesignItem*> items);
    void Clear() override { ClearItems(); }
    void SetPageValue(TKvPageValueIndex index, int value);
    int PageValue(TKvPageValueIndex index) const;
    void SetPage(int w, int h, int leftM, int topM, int rightM, int bottomM);
    void ResizePage(int w, int h, int leftM, int topM, int rightM, int bottomM);
    void InvalidateAll();
    bool CachePictures() const { return FCachePictures; }
    void SetCachePictures(bool value);
    float DeviceScale() const { return FDeviceScale; }
    void SetDeviceScale(float scale);
    const TKvItemNotify& ItemsOnChange() const { return FOnChange; }
    void SetItemsOnChange(const TKvItemNotify& handler);
    // Calendar names and first day of the week for the month items of this page.
    const TKvXFormatSettings& CalendarSettings() const { return FCalendarSettings; }
    void SetFormatSettings(const TKvXFormatSettings& settings);
    void SetHolidayBase(TKvHolidaySource* base);
    TKvHolidaySource* HolidayBase() const { return FHolidayBase; }
    // The holidays of a month from the page's database; none without one.
    void IsHoliday(int year, int month, TKvHolidayMonth& result) const;
    void RebuildGroups();
    void RenumberZ();
    void SortByZ();
    void Layout(int resolution, int tileResolution);

    int Resolution() const { return FResolution; }
    int TileResolution() const { return FTileResolution; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    int LeftMargin() const { return FLeftMargin; }
    int TopMargin() const { return FTopMargin; }
    int RightMargin() const { return FRightMargin; }
    int BottomMargin() const { return FBottomMargin; }
    // The largest length an item's size, position or paste offset takes: 1.2 times the page's
    // longer side, so that a mistyped number cannot put an item kilometres off the page.
    int ItemSizeLimit() const;
    TKvDBackgroundItem* Background() const { return FBackground.get(); }

    bool LayoutDirty = false;
    bool UseHolidayColors = false;
    // Read by month items as their answer to UsesPageUnder; never set by the program.
    bool ComposeOverPage = false;

    // Anchor references of ApplyAnchors, in device pixels.
    int LeftReference(int anchor, bool fullPage, bool vertical) const;
    int RightReference(int anchor, bool fullPage, bool vertical) const;

    TKvDesignObjectList Selection;
    TKvDesignObjectList ZOrder;
    TKvDesignObjectList HAnchors;
    TKvDesignObjectList VAnchors;
    TKvDesignObjectList FreeItems;
    TKvDesignDefaultObjectList DefaultObjects;

private:
    void Init();
    void ReorderAnchors(TKvDesignObjectList& list, bool vertical);

    int FResolution = 0;
    int FTileResolution = 0;
    int FPageWidth = 0, FPageHeight = 0;
    int FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
    bool FCachePictures = true;
    std::unique_ptr<TKvDBackgroundItem> FBackground;
    float FDeviceScale = 0.0f;
    TKvItemNotify FOnChange;
    TKvHolidaySource* FHolidayBase = nullptr;
    TKvXFormatSettings FCalendarSettings;
};

// A group: its members are the items of the same collection whose GroupID equals its GID.
class TKvDGroupItem : public TKvDesignItem {
public:
    explicit TKvDGroupItem(TKvOwnedCollection* collection);
    ~TKvDGroupItem() override;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    void Assign(const TKvDesignItem& source) override;

    int GID() const { return FGID; }
    void SetGID(int value) { FGID = value; }
    TKvDesignObjectList Members;

private:
    int FGID = 0;
};
