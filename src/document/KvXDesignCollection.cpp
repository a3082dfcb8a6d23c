/*
 * Implements the page's working collection and its helper lists. TKvDesignObjectList holds unowned
 * item pointers and calls OnChange after each change of membership, with BeginUpdate/EndUpdate
 * folding a batch into one call. TKvXDesignCollection keeps the page size and margins in step with
 * its background item, marks pictures dirty when anything that affects drawing changes, and
 * reorders its anchor lists from their OnChange handlers. Layout updates device geometry and
 * applies anchors, and LeftReference/RightReference read the results. TKvDGroupItem adds a GID
 * property and a Members list that RebuildGroups fills.
 */
#include "KvXDesignCollection.h"

#include "KvXBorderItem.h"
#include "KvXCalendarSettings.h"

#include <algorithm>
#include <cmath>

// ---- TKvDesignObjectList ----

void TKvDesignObjectList::Notify()
{
    // While an update is open, the change is only recorded; EndUpdate reports it once.
    if (FUpdating > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

void TKvDesignObjectList::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, and an inner EndUpdate only lowers
    // the count.
    if (FUpdating == 0 || --FUpdating > 0 || !FChangedWhileUpdating)
        return;
    // The flag is cleared before notifying, so the next batch starts with no change recorded.
    FChangedWhileUpdating = false;
    Notify();
}

bool TKvDesignObjectList::Add(TKvDesignItem* item)
{
    if (!item || Contains(item))
        return false;
    FItems.append(item);
    Notify();
    return true;
}

bool TKvDesignObjectList::Insert(int index, TKvDesignItem* item)
{
    if (!item || Contains(item))
        return false;
    // Out-of-range indices are clamped: -3 inserts at the front, and 99 on a list of 5 appends.
    FItems.insert(std::clamp(index, 0, Count()), item);
    Notify();
    return true;
}

bool TKvDesignObjectList::Remove(TKvDesignItem* item)
{
    const int i = IndexOf(item);
    if (i < 0)
        return false;
    FItems.removeAt(i);
    Notify();
    return true;
}

// Returns the item only if it was in the list; the removal notifies as Remove does.
TKvDesignItem* TKvDesignObjectList::Extract(TKvDesignItem* item)
{
    return Remove(item) ? item : nullptr;
}

void TKvDesignObjectList::Delete(int index)
{
    // An out-of-range index is ignored without notifying.
    if (index < 0 || index >= Count())
        return;
    FItems.removeAt(index);
    Notify();
}

void TKvDesignObjectList::Clear()
{
    if (FItems.isEmpty())
        return;
    FItems.clear();
    Notify();
}

void TKvDesignObjectList::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    FItems.move(from, to);
}

void TKvDesignObjectList::Exchange(int a, int b)
{
    if (a < 0 || a >= Count() || b < 0 || b >= Count() || a == b)
        return;
    // Unlike Move, a swap notifies.
    FItems.swapItemsAt(a, b);
    Notify();
}

void TKvDesignDefaultObjectList::Clear()
{
    // This list owns its entries, so clearing deletes them.
    qDeleteAll(FItems);
    FItems.clear();
}

TKvDesignItem* TKvDesignDefaultObjectList::Find(const QString& name) const
{
    // Returns the first item with that display name, or nullptr.
    for (TKvDesignItem* item : FItems)
        if (item->DisplayName() == name)
            return item;
    return nullptr;
}

// ---- TKvDesignCollection ----

TKvDesignCollection::TKvDesignCollection(TKvComponent* owner, const TKvClassInfo& itemClass, TKvItemFactory factory)
    : TKvOwnedCollection(itemClass, std::move(factory)), FOwnerComponent(owner)
{
}

TKvDesignCollection::~TKvDesignCollection()
{
    // The qualified call runs the base collection's Clear.
    TKvOwnedCollection::Clear();
}

// ---- TKvXDesignCollection ----

namespace {

TKvCollectionItem* CreateDesignItem(TKvOwnedCollection* c)
{
    return new TKvDesignItem(c);
}

} // namespace

TKvXDesignCollection::TKvXDesignCollection(TKvComponent* owner)
    : TKvDesignCollection(owner, TKvDesignItem::StaticClassInfo(), CreateDesignItem)
{
    Init();
}

TKvXDesignCollection::TKvXDesignCollection(TKvComponent* owner, const TKvClassInfo& itemClass, TKvItemFactory factory)
    : TKvDesignCollection(owner, itemClass, std::move(factory))
{
    Init();
}

void TKvXDesignCollection::Init()
{
    // The background is not an item of the collection; it knows its page only through FOwner.
    FBackground = std::make_unique<TKvDBackgroundItem>(nullptr);
    FBackground->FOwner = this;
    // A page shows the names of the computer it is opened on until the settings replace them.
    GetLocaleCalendarSettings(FCalendarSettings);
    // Each change to an anchor list may move its first entry behind the anchors it names; Move
    // does not notify, so this handler does not run again.
    HAnchors.OnChange = [this](TKvDesignObjectList*) { ReorderAnchors(HAnchors, false); };
    VAnchors.OnChange = [this](TKvDesignObjectList*) { ReorderAnchors(VAnchors, true); };
}

TKvXDesignCollection::~TKvXDesignCollection()
{
    // Handlers are dropped first, so clearing the lists below calls neither the anchor reordering
    // nor outside handlers on a collection being destroyed.
    Selection.OnChange = nullptr;
    ZOrder.OnChange = nullptr;
    HAnchors.OnChange = nullptr;
    VAnchors.OnChange = nullptr;
    FreeItems.OnChange = nullptr;
    ClearItems();
}

TKvDesignItem* TKvXDesignCollection::AddItemOf(const TKvClassInfo& itemClass)
{
    // The cast assumes the class's factory creates a TKvDesignItem.
    if (!itemClass.CreateItem)
        return nullptr;
    return static_cast<TKvDesignItem*>(itemClass.CreateItem(this));
}

void TKvXDesignCollection::Reset()
{
    ClearItems();
    FBackground = std::make_unique<TKvDBackgroundItem>(nullptr);
    FBackground->FOwner = this;
    // The fresh background takes the collection's device scale and change handler, which it would
    // otherwise lack.
    FBackground->SetDeviceScale(FDeviceScale);
    FBackground->OnChange = FOnChange;
    for (TKvPageValueIndex margin : {pvLeftMargin, pvTopMargin, pvRightMargin, pvBottomMargin})
        SetPageValue(margin, 0);
    // The new background must carry the page size too.
    SetPage(FPageWidth, FPageHeight, FLeftMargin, FTopMargin, FRightMargin, FBottomMargin);
    UseHolidayColors = false;
}

void TKvXDesignCollection::ClearItems()
{
    // The reference lists are emptied before the collection's own items are cleared, so no list
    // still refers to them.
    HAnchors.Clear();
    VAnchors.Clear();
    FreeItems.Clear();
    ZOrder.Clear();
    TKvOwnedCollection::Clear();
}

void TKvXDesignCollection::DeleteItems(QList<TKvDesignItem*> items) // a copy: the selection shrinks meanwhile
{
    // Batching means each list notifies at most once, after the last deletion.
    Selection.BeginUpdate();
    ZOrder.BeginUpdate();
    for (TKvDesignItem* item : items) {
        // Looked up each time: deleting shifts the indices of the items after it.
        const int index = IndexOf(item);
        if (index >= 0)
            Delete(index);
    }
    ZOrder.EndUpdate();
    Selection.EndUpdate();
}

int TKvXDesignCollection::ItemSizeLimit() const
{
    // Example: a 2000 by 3000 page gives 1.2 * 3000 = 3600.
    return int(std::nearbyint(1.2 * std::max(FPageWidth, FPageHeight)));
}

int TKvXDesignCollection::PageValue(TKvPageValueIndex index) const
{
    switch (index) {
    case pvResolution: return FResolution;
    case pvTileResolution: return FTileResolution;
    case pvWidth: return FPageWidth;
    case pvHeight: return FPageHeight;
    case pvLeftMargin: return FLeftMargin;
    case pvTopMargin: return FTopMargin;
    case pvRightMargin: return FRightMargin;
    case pvBottomMargin: return FBottomMargin;
    default: return 0;
    }
}

void TKvXDesignCollection::SetPageValue(TKvPageValueIndex index, int value)
{
    switch (index) {
    case pvResolution:
    case pvTileResolution: {
        int& field = index == pvResolution ? FResolution : FTileResolution;
        // Only the low 16 bits are kept: 70000 is stored as 4464.
        value &= 0xFFFF; // held as 16-bit values
        if (field != value) {
            field = value;
            LayoutDirty = true;
            InvalidateAll();
        }
        break;
    }
    case pvWidth:
    case pvHeight:
    case pvLeftMargin:
    case pvTopMargin:
    case pvRightMargin:
    case pvBottomMargin: {
        if (PageValue(index) == value)
            break;
        int v[6] = {FPageWidth, FPageHeight, FLeftMargin, FTopMargin, FRightMargin, FBottomMargin};
        // The enum order matches the array: pvLeftMargin (4) minus pvWidth (2) gives v[2], the
        // left margin.
        v[int(index) - int(pvWidth)] = value;
        SetPage(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    default:
        break;
    }
}

void TKvXDesignCollection::SetPage(int w, int h, int leftM, int topM, int rightM, int bottomM)
{
    FPageWidth = w;
    FPageHeight = h;
    FLeftMargin = leftM;
    FTopMargin = topM;
    FRightMargin = rightM;
    FBottomMargin = bottomM;
    // The background is updated along with the fields, so both hold the same page size and
    // margins.
    FBackground->SetIntegerValue(diWidth, w);
    FBackground->SetIntegerValue(diHeight, h);
    FBackground->SetMarginsDirect(leftM, topM, rightM, bottomM);
    LayoutDirty = true;
    InvalidateAll();
}

void TKvXDesignCollection::ResizePage(int w, int h, int leftM, int topM, int rightM, int bottomM)
{
    float xScale = 1.0f, yScale = 1.0f;
    // With no previous size, the factors stay 1 and items keep their geometry.
    if (FPageWidth != 0 && FPageHeight != 0) {
        // Example: a width change from 1000 to 1500 scales every item by 1.5 horizontally.
        xScale = float(w) / float(FPageWidth);
        yScale = float(h) / float(FPageHeight);
    }
    for (int i = 0; i < Count(); ++i)
        DesignItem(i)->Scale(xScale, yScale);
    SetPage(w, h, leftM, topM, rightM, bottomM);
}

void TKvXDesignCollection::InvalidateAll()
{
    FBackground->PictureDirty = true;
    for (TKvDesignItem* item : ZOrder.Items())
        item->PictureDirty = true;
}

void TKvXDesignCollection::SetCachePictures(bool value)
{
    if (FCachePictures == value)
        return;
    FCachePictures = value;
    // Only switching caching on invalidates, so that older pictures are redrawn before they are
    // reused.
    if (value)
        InvalidateAll();
}

void TKvXDesignCollection::SetDeviceScale(float scale)
{
    FDeviceScale = scale;
    FBackground->SetDeviceScale(scale);
    for (int i = 0; i < Count(); ++i)
        DesignItem(i)->SetDeviceScale(scale);
}

void TKvXDesignCollection::SetItemsOnChange(const TKvItemNotify& handler)
{
    FOnChange = handler;
    FBackground->OnChange = handler;
    for (int i = 0; i < Count(); ++i)
        DesignItem(i)->OnChange = handler;
}

void TKvXDesignCollection::SetFormatSettings(const TKvXFormatSettings& settings)
{
    FCalendarSettings = settings;
    InvalidateAll();
}

void TKvXDesignCollection::SetHolidayBase(TKvHolidaySource* base)
{
    FHolidayBase = base;
    InvalidateAll();
}

void TKvXDesignCollection::IsHoliday(int year, int month, TKvHolidayMonth& result) const
{
    // Cleared first, so without a holiday source the result is empty.
    result.Clear();
    if (FHolidayBase)
        FHolidayBase->IsHoliday(year, month, result);
}

void TKvXDesignCollection::RebuildGroups()
{
    for (int i = 0; i < Count(); ++i) {
        auto* group = dynamic_cast<TKvDGroupItem*>(DesignItem(i));
        if (!group)
            continue;
        // Every group's member list is rebuilt from scratch; a group with no owner or collection
        // stays empty.
        group->Members.Clear();
        if (!group->Owner() || !group->Collection())
            continue;
        TKvOwnedCollection* c = group->Collection();
        for (int j = 0; j < c->Count(); ++j) {
            auto* item = static_cast<TKvDesignItem*>(c->Item(j));
            // Membership is by number only: each item whose GroupID equals this GID joins and gets
            // a pointer back to the group.
            if (item->GroupID() == group->GID()) {
                group->Members.Add(item);
                item->FGroup = group;
            }
        }
    }
}

void TKvXDesignCollection::RenumberZ()
{
    // Afterwards each item's ZIdx equals its position in ZOrder.
    for (int i = 0; i < ZOrder.Count(); ++i)
        ZOrder.Item(i)->SetZIdx(i);
}

void TKvXDesignCollection::SortByZ()
{
    const int n = ZOrder.Count();
    bool changed = false;
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (ZOrder.Item(j)->ZIdx() < ZOrder.Item(i)->ZIdx()) {
                // These two moves swap positions i and j: the j entry goes to i, pushing the old i
                // entry to i + 1, which then moves to j.
                ZOrder.Move(j, i);
                ZOrder.Move(i + 1, j);
                changed = true;
            }
        }
    }
    // Move does not notify, so a single notification is sent here, and only if something moved.
    if (changed && ZOrder.OnChange)
        ZOrder.OnChange(&ZOrder);
}

void TKvXDesignCollection::Layout(int resolution, int tileResolution)
{
    // The background goes first, because anchor references read its device size and margins.
    FBackground->UpdateDeviceGeometry(resolution, tileResolution);
    if (LayoutDirty) {
        // On a dirty layout, only items in the anchor and free lists are laid out, in list order,
        // so each anchor is placed before the items that refer to it.
        for (TKvDesignObjectList* list : {&HAnchors, &VAnchors, &FreeItems}) {
            for (TKvDesignItem* item : list->Items()) {
                item->UpdateDeviceGeometry(resolution, tileResolution);
                item->ApplyAnchors();
            }
        }
    } else {
        // Otherwise every item gets new device geometry, and anchors are not reapplied.
        for (int i = 0; i < Count(); ++i)
            DesignItem(i)->UpdateDeviceGeometry(resolution, tileResolution);
    }
    LayoutDirty = false;
}

int TKvXDesignCollection::LeftReference(int anchor, bool fullPage, bool vertical) const
{
    // A negative anchor means the page edge; 0 means the margin unless fullPage is set; any other
    // value names an anchor item.
    if (anchor < 0)
        return 0;
    if (anchor == 0)
        return fullPage ? 0 : (vertical ? FBackground->DevTopMargin : FBackground->DevLeftMargin);
    const TKvDesignObjectList& anchors = vertical ? VAnchors : HAnchors;
    for (TKvDesignItem* item : anchors.Items()) {
        if ((vertical ? item->AYIdx() : item->AXIdx()) == anchor)
            return vertical ? item->DevTop + item->DevHeight : item->DevLeft + item->DevWidth;
    }
    return 0;
}

int TKvXDesignCollection::RightReference(int anchor, bool fullPage, bool vertical) const
{
    const int page = vertical ? FBackground->DevHeight : FBackground->DevWidth;
    if (anchor < 0)
        return page;
    // This mirrors LeftReference from the opposite side: the page's far edge, its margin, or the
    // near edge of the named anchor. An anchor that is not found gives the page edge.
    if (anchor == 0)
        return fullPage ? page : page - (vertical ? FBackground->DevBottomMargin : FBackground->DevRightMargin);
    const TKvDesignObjectList& anchors = vertical ? VAnchors : HAnchors;
    for (TKvDesignItem* item : anchors.Items()) {
        if ((vertical ? item->AYIdx() : item->AXIdx()) == anchor)
            return vertical ? item->DevTop : item->DevLeft;
    }
    return page;
}

void TKvXDesignCollection::ReorderAnchors(TKvDesignObjectList& list, bool vertical)
{
    if (list.Count() == 0)
        return;
    // Only the entry at the front is placed; the anchors it names are its top/bottom or left/right
    // targets.
    TKvDesignItem* first = list.Item(0);
    const int a = vertical ? first->AlTTo() : first->AlLTo();
    const int b = vertical ? first->AlBTo() : first->AlRTo();
    if (a < 1 && b < 1)
        return;
    int posA = 0, posB = 0; // positions of the named anchors, 0 when absent
    // The search starts after the entry itself and stops once both named anchors are found; an
    // anchor that is never found keeps position 0.
    for (int i = 1; i < list.Count() && (posA == 0 || posB == 0); ++i) {
        const int identity = vertical ? list.Item(i)->AYIdx() : list.Item(i)->AXIdx();
        if (posA == 0 && a >= 1 && identity == a)
            posA = i;
        if (posB == 0 && b >= 1 && identity == b)
            posB = i;
    }
    // Once the first entry is taken out the later anchor sits one place earlier, so moving to its
    // old position puts the newcomer right after it.
    const int target = std::max(posA, posB);
    if (target > 0)
        list.Move(0, target);
}

// ---- TKvDGroupItem ----

const TKvClassInfo& TKvDGroupItem::StaticClassInfo()
{
    static const TKvClassInfo info{
        "TKvDGroupItem",
        &TKvDesignItem::StaticClassInfo(),
        {[] {
            // GID is the single property this class adds, read and written as an integer.
            TKvPropInfo p;
            p.Name = "GID";
            p.Kind = pkInteger;
            p.Get = [](const TKvPersistent& o) { return QVariant(static_cast<const TKvDGroupItem&>(o).GID()); };
            p.Set = [](TKvPersistent& o, const QVariant& v) { static_cast<TKvDGroupItem&>(o).SetGID(v.toInt()); };
            return p;
        }()},
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDGroupItem(c); }};
    return info;
}

TKvDGroupItem::TKvDGroupItem(TKvOwnedCollection* collection) : TKvDesignItem(collection) {}

TKvDGroupItem::~TKvDGroupItem()
{
    for (TKvDesignItem* member : Members.Items()) {
        // Members are released, so they do not keep a GroupID or a pointer to a group that no
        // longer exists.
        member->FGroupID = 0;
        member->FGroup = nullptr;
    }
    Members.OnChange = nullptr;
}

void TKvDGroupItem::Assign(const TKvDesignItem& source)
{
    // GID is copied only from another group; the base properties are always assigned.
    if (dynamic_cast<const TKvDGroupItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDesignItem::Assign(source);
}
