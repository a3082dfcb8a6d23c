/*
 * Implements the base page item: its published properties, their setters, device geometry,
 * anchoring, hit rectangles and painting through two cached pictures. Property access runs through
 * the kvprops helpers and StaticClassInfo's list into the indexed Get/Set methods, and every
 * setter ends in Changed. Changed refreshes the device geometry and hit rectangles before it
 * notifies OnChange. Creating, destroying, anchoring and selecting an item keep the owner
 * collection's ZOrder, FreeItems, HAnchors, VAnchors and Selection lists in step with the item's
 * own fields. Paint rebuilds ItemPicture and BackPicture when they are dirty or depend on the
 * page, then composes them onto the target.
 */
#include "KvXDesignItem.h"

#include "KvClasses.h"
#include "KvMeasures.h"
#include "KvXBorderItem.h"
#include "KvXDesignCollection.h"

#include <cmath>

namespace kvprops {

// Builds a property whose Get and Set cast the object to TKvDesignItem and go through the indexed
// integer accessors, so a write through the property list runs the same invalidation and Changed
// as a direct call.
TKvPropInfo IntegerIndex(const char* name, TKvIntegerIndex index)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkInteger;
    p.Get = [index](const TKvPersistent& o) { return QVariant(static_cast<const TKvDesignItem&>(o).GetIntegerValue(index)); };
    p.Set = [index](TKvPersistent& o, const QVariant& v) { static_cast<TKvDesignItem&>(o).SetIntegerValue(index, v.toInt()); };
    return p;
}

TKvPropInfo ByteIndex(const char* name, TKvByteIndex index)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkByte;
    p.Get = [index](const TKvPersistent& o) { return QVariant(static_cast<const TKvDesignItem&>(o).GetByteValue(index)); };
    // Keeps only the low eight bits: 300 becomes 44 before SetByteValue masks again.
    p.Set = [index](TKvPersistent& o, const QVariant& v) { static_cast<TKvDesignItem&>(o).SetByteValue(index, v.toInt() & 0xFF); };
    return p;
}

TKvPropInfo BooleanIndex(const char* name, TKvBoolIndex index)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkBoolean;
    p.Get = [index](const TKvPersistent& o) { return QVariant(static_cast<const TKvDesignItem&>(o).GetBooleanValue(index)); };
    p.Set = [index](TKvPersistent& o, const QVariant& v) { static_cast<TKvDesignItem&>(o).SetBooleanValue(index, v.toBool()); };
    return p;
}

TKvPropInfo ColorIndex(const char* name, TKvColorIndex index)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkColor;
    // TColor travels through the variant as a 64-bit integer and is rebuilt from it on Set.
    p.Get = [index](const TKvPersistent& o) { return QVariant(qint64(static_cast<const TKvDesignItem&>(o).GetColorValue(index))); };
    p.Set = [index](TKvPersistent& o, const QVariant& v) { static_cast<TKvDesignItem&>(o).SetColorValue(index, TColor(v.toLongLong())); };
    return p;
}

TKvPropInfo StringIndex(const char* name, TKvStringIndex index)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkString;
    p.Get = [index](const TKvPersistent& o) { return QVariant(static_cast<const TKvDesignItem&>(o).GetStringValue(index)); };
    p.Set = [index](TKvPersistent& o, const QVariant& v) { static_cast<TKvDesignItem&>(o).SetStringValue(index, v.toString()); };
    return p;
}

} // namespace kvprops

namespace {

// Wraps a getter and setter taking TKvDesignItem for values that have their own accessors rather
// than an index.
TKvPropInfo Direct(const char* name, TKvPropKind kind, std::function<QVariant(const TKvDesignItem&)> get,
                   std::function<void(TKvDesignItem&, const QVariant&)> set)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.Get = [get](const TKvPersistent& o) { return get(static_cast<const TKvDesignItem&>(o)); };
    p.Set = [set](TKvPersistent& o, const QVariant& v) { set(static_cast<TKvDesignItem&>(o), v); };
    return p;
}

// Under the default rounding mode, std::nearbyint sends halves to the even neighbour: 50.5 gives
// 50 and 51.5 gives 52.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

const TKvClassInfo& TKvDesignItem::StaticClassInfo()
{
    using namespace kvprops;
    // Built once, on the first call. It holds the class name, no parent class info, the published
    // list and a factory that creates a plain item in the given collection.
    static const TKvClassInfo info{
        "TKvDesignItem",
        nullptr,
        {
            Direct("DisplayName", pkString, [](const TKvDesignItem& i) { return QVariant(i.DisplayName()); },
                   [](TKvDesignItem& i, const QVariant& v) { i.SetDisplayName(v.toString()); }),
            Direct("ZIdx", pkInteger, [](const TKvDesignItem& i) { return QVariant(i.ZIdx()); },
                   [](TKvDesignItem& i, const QVariant& v) { i.SetZIdx(v.toInt()); }),
            Direct("Locked", pkBoolean, [](const TKvDesignItem& i) { return QVariant(i.Locked()); },
                   [](TKvDesignItem& i, const QVariant& v) { i.SetLocked(v.toBool()); }),
            BooleanIndex("Visible", dbVisible),
            BooleanIndex("UseDefault", dbUseDefault),
            BooleanIndex("UseBackTransparency", dbUseBackTransparency),
            BooleanIndex("FullPage", dbFullPage),
            IntegerIndex("Width", diWidth),
            IntegerIndex("Height", diHeight),
            IntegerIndex("Left", diLeft),
            IntegerIndex("Top", diTop),
            IntegerIndex("GroupID", diGroupID),
            IntegerIndex("AXIdx", diAXIdx),
            IntegerIndex("AYIdx", diAYIdx),
            IntegerIndex("AlL", diAlL),
            IntegerIndex("AlT", diAlT),
            IntegerIndex("AlR", diAlR),
            IntegerIndex("AlB", diAlB),
            IntegerIndex("AlLTo", diAlLTo),
            IntegerIndex("AlTTo", diAlTTo),
            IntegerIndex("AlRTo", diAlRTo),
            IntegerIndex("AlBTo", diAlBTo),
            IntegerIndex("MinW", diMinW),
            IntegerIndex("MinH", diMinH),
            IntegerIndex("MaxW", diMaxW),
            IntegerIndex("MaxH", diMaxH),
            Direct("ProportionalScale", pkBoolean, [](const TKvDesignItem& i) { return QVariant(i.ProportionalScale()); },
                   [](TKvDesignItem& i, const QVariant& v) { i.SetProportionalScale(v.toBool()); }),
            ColorIndex("TransparentColor", dcTransparentColor),
            ByteIndex("Transparency", dyTransparency),
            ByteIndex("BackTransparency", dyBackTransparency),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDesignItem(c); }};
    return info;
}

TKvDesignItem::TKvDesignItem(TKvOwnedCollection* collection) : TKvCollectionItem(collection)
{
    // Both pictures start as 32-bit. Paint switches BackPicture to 24-bit when the dpo24bit option
    // asks for it.
    ItemPicture.SetPixelFormat(pf32bit);
    ItemPicture.SetUse32Bit(true);
    BackPicture.SetPixelFormat(pf32bit);
    BackPicture.SetUse32Bit(true);
    // The cast succeeds only for a design collection, and only then does the item get an owner and
    // join its lists. Otherwise FOwner stays null, and every owner-dependent method returns early.
    if (auto* owner = dynamic_cast<TKvXDesignCollection*>(collection)) {
        FOwner = owner;
        // New items enter the z-order at their collection index, which is the top.
        owner->ZOrder.Insert(std::min(Index(), owner->ZOrder.Count()), this);
        owner->FreeItems.Add(this);
    }
}

// Unlinks the item from its group and from each owner list it may be in, so none of them keeps a
// pointer to the destroyed item.
TKvDesignItem::~TKvDesignItem()
{
    if (FGroup)
        FGroup->Members.Remove(this);
    if (FOwner) {
        if (FSelected)
            FOwner->Selection.Remove(this);
        FOwner->ZOrder.Remove(this);
        FOwner->HAnchors.Remove(this);
        FOwner->VAnchors.Remove(this);
        FOwner->FreeItems.Remove(this);
    }
}

void TKvDesignItem::SetDisplayName(const QString& value)
{
    FDisplayName = value;
    Changed();
}

// FCopying is checked first so a property copy counts as reading even without an owner.
bool TKvDesignItem::OwnerReading() const
{
    if (FCopying)
        return true;
    if (!FOwner)
        return false;
    TKvComponent* component = FOwner->OwnerComponent();
    return component && component->Reading();
}

void TKvDesignItem::Changed()
{
    // Handles come first so the geometry is current when the OnChange handler runs.
    UpdateHandles();
    if (OnChange)
        OnChange(this);
}

void TKvDesignItem::InvalidateLayout()
{
    if (FOwner)
        FOwner->LayoutDirty = true;
}

// A positive value makes the item an anchor on that axis. It leaves FreeItems and moves to the
// front of HAnchors or VAnchors. Zero or below removes it from the anchor list and returns it to
// FreeItems. An unchanged value does nothing.
void TKvDesignItem::SetAnchorIndex(bool vertical, int value)
{
    int& field = vertical ? FAYIdx : FAXIdx;
    if (value == field)
        return;
    field = value;
    if (!FOwner)
        return;
    TKvDesignObjectList& anchors = vertical ? FOwner->VAnchors : FOwner->HAnchors;
    if (value <= 0) {
        anchors.Remove(this);
        FOwner->FreeItems.Add(this);
    } else {
        FOwner->FreeItems.Remove(this);
        // At the front: the list's reordering then places the newcomer after its anchors.
        anchors.Remove(this);
        anchors.Insert(0, this);
    }
}

// Changing which anchor an edge follows re-queues the item at the front of its axis's anchor list,
// but only if the item is itself an anchor there (identity above zero).
void TKvDesignItem::SetAnchorReference(int& field, int value, bool vertical)
{
    if (field == value)
        return;
    field = value;
    const int identity = vertical ? FAYIdx : FAXIdx;
    if (identity > 0 && FOwner) {
        TKvDesignObjectList& anchors = vertical ? FOwner->VAnchors : FOwner->HAnchors;
        anchors.Remove(this);
        anchors.Insert(0, this);
    }
    InvalidateLayout();
}

void TKvDesignItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    switch (index) {
    case diWidth:
    case diHeight:
        (index == diWidth ? FWidth : FHeight) = std::max(value, 0);
        InvalidateLayout();
        PictureDirty = true;
        break;
    case diLeft:
        FLeft = value;
        InvalidateLayout();
        break;
    case diTop:
        FTop = value;
        InvalidateLayout();
        break;
    case diGroupID:
        // The group is looked up by scanning the collection for the first TKvDGroupItem whose GID
        // matches. If none is found, the ID is kept and FGroup stays null. An ID of 0 just leaves
        // the old group.
        if (value != FGroupID) {
            if (FGroup)
                FGroup->Members.Remove(this);
            FGroupID = value;
            FGroup = nullptr;
            if (value != 0 && Collection()) {
                for (int i = 0; i < Collection()->Count(); ++i) {
                    auto* group = dynamic_cast<TKvDGroupItem*>(Collection()->Item(i));
                    if (group && group->GID() == value) {
                        FGroup = group;
                        break;
                    }
                }
            }
        }
        break;
    case diAXIdx:
        SetAnchorIndex(false, value);
        break;
    case diAYIdx:
        SetAnchorIndex(true, value);
        break;
    case diAlL: FAlL = value; InvalidateLayout(); break;
    case diAlT: FAlT = value; InvalidateLayout(); break;
    case diAlR: FAlR = value; InvalidateLayout(); break;
    case diAlB: FAlB = value; InvalidateLayout(); break;
    case diAlLTo: SetAnchorReference(FAlLTo, value, false); break;
    case diAlRTo: SetAnchorReference(FAlRTo, value, false); break;
    case diAlTTo: SetAnchorReference(FAlTTo, value, true); break;
    case diAlBTo: SetAnchorReference(FAlBTo, value, true); break;
    case diMinW:
    case diMinH:
    case diMaxW:
    case diMaxH: {
        // The size limits invalidate the layout only when the value actually changes.
        int& field = index == diMinW ? FMinW : index == diMinH ? FMinH : index == diMaxW ? FMaxW : FMaxH;
        if (field != value) {
            field = value;
            InvalidateLayout();
        }
        break;
    }
    default:
        break;
    }
    // Reached for every index, including unknown ones and unchanged values, so each call ends in a
    // Changed notification.
    Changed();
}

int TKvDesignItem::GetIntegerValue(TKvIntegerIndex index) const
{
    switch (index) {
    case diWidth: return FWidth;
    case diHeight: return FHeight;
    case diLeft: return FLeft;
    case diTop: return FTop;
    case diGroupID: return FGroupID;
    case diAXIdx: return FAXIdx;
    case diAYIdx: return FAYIdx;
    case diAlL: return FAlL;
    case diAlT: return FAlT;
    case diAlR: return FAlR;
    case diAlB: return FAlB;
    case diAlLTo: return FAlLTo;
    case diAlTTo: return FAlTTo;
    case diAlRTo: return FAlRTo;
    case diAlBTo: return FAlBTo;
    case diMinW: return FMinW;
    case diMinH: return FMinH;
    case diMaxW: return FMaxW;
    case diMaxH: return FMaxH;
    default: return 0;
    }
}

void TKvDesignItem::SetByteValue(TKvByteIndex index, int value)
{
    // Other byte indices store nothing here but still end in Changed.
    if (index == dyTransparency || index == dyBackTransparency) {
        (index == dyTransparency ? FTransparency : FBackTransparency) = value & 0xFF;
        PictureDirty = true;
    }
    Changed();
}

int TKvDesignItem::GetByteValue(TKvByteIndex index) const
{
    return index == dyTransparency ? FTransparency : index == dyBackTransparency ? FBackTransparency : 0;
}

void TKvDesignItem::SetStringValue(TKvStringIndex, const QString&)
{
    Changed();
}

QString TKvDesignItem::GetStringValue(TKvStringIndex) const
{
    return QString();
}

void TKvDesignItem::SetColorValue(TKvColorIndex index, TColor value)
{
    if (index == dcTransparentColor) {
        FTransparentColor = value;
        PictureDirty = true;
    }
    Changed();
}

TColor TKvDesignItem::GetColorValue(TKvColorIndex index) const
{
    // Unknown colour indices read as clBlack.
    return index == dcTransparentColor ? FTransparentColor : clBlack;
}

void TKvDesignItem::SetBooleanValue(TKvBoolIndex index, bool value)
{
    switch (index) {
    case dbVisible:
        FVisible = value;
        break;
    case dbUseDefault:
        FUseDefault = value;
        PictureDirty = true;
        break;
    case dbUseBackTransparency:
        FUseBackTransparency = value;
        PictureDirty = true;
        break;
    case dbFullPage:
        if (FFullPage != value) {
            FFullPage = value;
            InvalidateLayout();
            PictureDirty = true;
        }
        break;
    default:
        break;
    }
    Changed();
}

bool TKvDesignItem::GetBooleanValue(TKvBoolIndex index) const
{
    switch (index) {
    case dbVisible: return FVisible;
    case dbUseDefault: return FUseDefault;
    case dbUseBackTransparency: return FUseBackTransparency;
    case dbFullPage: return FFullPage;
    default: return false;
    }
}

// The base reports its stored size in the requested direction.
int TKvDesignItem::GetContentExtent(bool vertical) const
{
    return vertical ? FHeight : FWidth;
}

void TKvDesignItem::UpdateDeviceGeometry(int resolution, int)
{
    // Converts a size to device pixels, then applies the maximum and the minimum. Each limit
    // counts only when above 0 and is at least 1 pixel. The minimum goes last and wins a conflict:
    // with size 200, max 150 and min 180 in device pixels, the result is 180.
    auto limited = [resolution](int size, int minSize, int maxSize) {
        int dev = DevicePixels(resolution, size);
        if (maxSize > 0) {
            const int m = std::max(DevicePixels(resolution, maxSize), 1);
            if (m < dev)
                dev = m;
        }
        if (minSize > 0) {
            const int m = std::max(DevicePixels(resolution, minSize), 1);
            if (dev < m)
                dev = m;
        }
        return dev;
    };
    DevWidth = limited(FWidth, FMinW, FMaxW);
    DevHeight = limited(FHeight, FMinH, FMaxH);
    DevLeft = DevicePixels(resolution, FLeft);
    DevTop = DevicePixels(resolution, FTop);
    DevAlL = DevicePixels(resolution, FAlL);
    DevAlT = DevicePixels(resolution, FAlT);
    DevAlR = DevicePixels(resolution, FAlR);
    DevAlB = DevicePixels(resolution, FAlB);
}

// Reads DevAlL..DevAlB and DevWidth/DevHeight, so UpdateDeviceGeometry must have run first. An
// edge counts as anchored when its reference is 0 or more (the default is -1).
void TKvDesignItem::ApplyAnchors()
{
    if (!FOwner)
        return;
    const bool hasLeft = FAlLTo >= 0, hasRight = FAlRTo >= 0;
    if (hasLeft || hasRight) {
        const int x1 = FOwner->LeftReference(FAlLTo, FFullPage, false);
        const int x2 = FOwner->RightReference(FAlRTo, FFullPage, false);
        // With both edges anchored, the item is stretched between them. For example, x1 = 100,
        // DevAlL = 10, x2 = 500 and DevAlR = 20 give DevLeft 110 and DevWidth 370. Nothing here
        // applies the size limits to that width.
        if (hasLeft && hasRight) {
            DevLeft = x1 + DevAlL;
            DevWidth = x2 - DevAlR - DevLeft;
        } else if (hasLeft) {
            DevLeft = x1 + DevAlL;
        } else {
            // With only the right edge anchored, the width is kept and the item is moved: x2 =
            // 500, DevAlR = 20 and DevWidth = 50 give DevLeft 430.
            DevLeft = x2 - DevAlR - DevWidth;
        }
    }
    const bool hasTop = FAlTTo >= 0, hasBottom = FAlBTo >= 0;
    if (hasTop || hasBottom) {
        // The vertical axis uses the same owner lookups with the vertical flag set, the top acting
        // as the left and the bottom as the right.
        const int y1 = FOwner->LeftReference(FAlTTo, FFullPage, true);
        const int y2 = FOwner->RightReference(FAlBTo, FFullPage, true);
        if (hasTop && hasBottom) {
            DevTop = y1 + DevAlT;
            DevHeight = y2 - DevAlB - DevTop;
        } else if (hasTop) {
            DevTop = y1 + DevAlT;
        } else {
            DevTop = y2 - DevAlB - DevHeight;
        }
    }
}

TRect TKvDesignItem::GetDeviceRect() const
{
    return TRect(DevLeft, DevTop, DevLeft + DevWidth, DevTop + DevHeight);
}

void TKvDesignItem::UpdateHandles()
{
    // Until a device scale is set (it starts at 0), neither geometry nor handles are computed.
    if (FDeviceScale == 0.0f)
        return;
    if (FOwner)
        UpdateDeviceGeometry(FOwner->Resolution(), FOwner->TileResolution());
    const TRect r = GetDeviceRect();
    const int mx = r.Left + (r.Right - r.Left) / 2;
    const int my = r.Top + (r.Bottom - r.Top) / 2;
    // Each handle spans x-3 to x+4. For a box (10,20,110,70) the midpoints are mx 60 and my 45,
    // and the top-left handle is (7,17,14,24).
    auto square = [](int x, int y) { return TRect(x - 3, y - 3, x + 4, y + 4); };
    // The first rectangle is the box grown by one at the right and bottom. It is followed by four
    // corner handles and four edge-midpoint handles.
    HitRects = {TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1),
                square(r.Left, r.Top), square(r.Right, r.Top), square(r.Left, r.Bottom), square(r.Right, r.Bottom),
                square(r.Left, my), square(mx, r.Top), square(r.Right, my), square(mx, r.Bottom)};
}

bool TKvDesignItem::HitTest(int x, int y) const
{
    // A point inside any of the nine rectangles hits, so the handles extend the hit area just past
    // the box.
    for (const TRect& r : HitRects)
        if (PtInRect(r, TPoint{x, y}))
            return true;
    return false;
}

void TKvDesignItem::SetSelected(bool value)
{
    // The early return keeps the item from being added to or removed from Selection twice.
    if (value == FSelected)
        return;
    FSelected = value;
    if (!FOwner)
        return;
    if (value)
        FOwner->Selection.Add(this);
    else
        FOwner->Selection.Remove(this);
}

void TKvDesignItem::DetachFromGroup()
{
    if (!FGroup)
        return;
    FGroup->Members.Remove(this);
    // The ID is cleared with the link, so the item won't be matched to that group again by
    // GroupID.
    FGroupID = 0;
    FGroup = nullptr;
    Changed();
}

void TKvDesignItem::SetDeviceScale(float value)
{
    if (FDeviceScale == value)
        return;
    FDeviceScale = value;
    UpdateHandles();
}

void TKvDesignItem::DefaultsChanged()
{
    // Only items that draw with the defaults repaint when the defaults change.
    if (FUseDefault) {
        PictureDirty = true;
        Changed();
    }
}

// The base draws nothing; each kind overrides the back and the face.
void TKvDesignItem::PaintBack(TKvBitmap&, const TRect&, TKvDesignPaintOptions, TColor) {}

void TKvDesignItem::PaintFace(TKvBitmap&, const TRect&, TKvDesignPaintOptions, TColor) {}

namespace {

// Copies the target's area under an item into a picture of the item's size.
void CopyArea(TKvBitmap& into, const TKvBitmap& target, int x, int y)
{
    // The target shifted so that (x, y) lands at the origin; parts off the page keep the key.
    into.Draw(-x, -y, target);
}

} // namespace

void TKvDesignItem::Paint(TKvBitmap& target, const TRect& rect, TKvDesignPaintOptions options)
{
    if (!FOwner)
        return;
    // Rect is the page in the target's coordinates: the whole target, or a band of the page
    // whose rows start above the target's first row. The item's own picture never depends on it.
    const int w = DevWidth, h = DevHeight, x = DevLeft + rect.Left, y = DevTop + rect.Top;
    // The 24-bit option switches only BackPicture. Otherwise both pictures are set back to 32-bit,
    // undoing an earlier 24-bit paint.
    const bool as24 = options.Contains(dpo24bit);
    if (as24) {
        BackPicture.SetPixelFormat(pf24bit);
        BackPicture.SetUse32Bit(false);
    } else {
        ItemPicture.SetPixelFormat(pf32bit);
        ItemPicture.SetUse32Bit(true);
        BackPicture.SetPixelFormat(pf32bit);
        BackPicture.SetUse32Bit(true);
    }
    const TColor key = KeyColor();
    const bool pageUnder = UsesPageUnder();

    // A picture that shows the page has to be rebuilt on each paint, because the page under it may
    // have changed. Others are rebuilt only when dirty.
    if (PictureDirty || BlendsWithPage || pageUnder) {
        PictureDirty = false;
        ItemPicture.Reset(w, h, key);
        if (BlendsWithPage || pageUnder)
            CopyArea(ItemPicture, target, x, y);
        // With back transparency, the back goes into its own picture so it can be drawn at its own
        // opacity. Otherwise the back is painted into ItemPicture together with the face.
        if (FUseBackTransparency) {
            BackPicture.Reset(w, h, key);
            if (BlendsWithPage)
                BackPicture.Draw(0, 0, ItemPicture);
            PaintBack(BackPicture, BackPicture.BoundsRect(), options, key);
        } else {
            BackPicture.SetSize(0, 0);
            PaintBack(ItemPicture, ItemPicture.BoundsRect(), options, key);
        }
        // A kind composed over the page gets its face later, after the back is already on the
        // target.
        if (!pageUnder)
            PaintFace(ItemPicture, ItemPicture.BoundsRect(), options, key);
    }

    // The back is drawn before the face so the face lands on top of it.
    if (FUseBackTransparency)
        DrawKeyed(target, x, y, key, BackPicture, FBackTransparency);

    if (pageUnder) {
        // The page area is copied again so the face is composed over the back just drawn. The
        // result is drawn without the item-wide opacity.
        if (FUseBackTransparency)
            CopyArea(ItemPicture, target, x, y);
        PaintFace(ItemPicture, ItemPicture.BoundsRect(), options, key);
        target.Draw(x, y, ItemPicture);
    } else {
        // A 24-bit page takes the item straight through AlphaDraw's 24-bit rows: the same pixels
        // as composing over a 32-bit copy of the page area and copying that back, without the
        // copies.
        target.AlphaDraw(x, y, key, ItemPicture, FTransparency);
    }

    // Without caching, both pictures are freed and marked dirty, so the next Paint rebuilds them
    // from scratch.
    if (!FOwner->CachePictures()) {
        ItemPicture.SetSize(0, 0);
        BackPicture.SetSize(0, 0);
        PictureDirty = true;
    }
}

void TKvDesignItem::Scale(float xScale, float yScale)
{
    // A zero factor is ignored, so an item is never collapsed to nothing.
    if (xScale == 0.0f || yScale == 0.0f)
        return;
    // Position, size and margins are scaled and rounded. The size limits and anchor references are
    // left as they are.
    FWidth = RoundEven(double(FWidth * xScale));
    FLeft = RoundEven(double(FLeft * xScale));
    FAlL = RoundEven(double(FAlL * xScale));
    FAlR = RoundEven(double(FAlR * xScale));
    FHeight = RoundEven(double(FHeight * yScale));
    FTop = RoundEven(double(FTop * yScale));
    FAlT = RoundEven(double(FAlT * yScale));
    FAlB = RoundEven(double(FAlB * yScale));
    InvalidateLayout();
    PictureDirty = true;
    Changed();
}

void TKvDesignItem::CopyOwnProperties(const TKvClassInfo& info, const TKvDesignItem& source)
{
    // The previous flag is restored rather than cleared, so a nested copy does not end an outer
    // one. While the flag is set, OwnerReading reports true.
    const bool copying = FCopying;
    FCopying = true;
    AssignOwnPublished(info, *this, source);
    FCopying = copying;
}

void TKvDesignItem::Assign(const TKvDesignItem& source)
{
    FDisplayName = source.FDisplayName;
    // Leaves its current group before taking the source's ID. The new ID is stored without looking
    // the group up.
    if (FGroup)
        FGroup->Members.Remove(this);
    FGroupID = source.FGroupID;
    FGroup = nullptr;
    FZIdx = source.FZIdx;
    // Anchor identities and references go through the setters so the owner's anchor and free lists
    // follow. The margins and limits below are plain copies.
    SetIntegerValue(diAXIdx, source.FAXIdx);
    SetIntegerValue(diAYIdx, source.FAYIdx);
    SetIntegerValue(diAlLTo, source.FAlLTo);
    SetIntegerValue(diAlTTo, source.FAlTTo);
    SetIntegerValue(diAlRTo, source.FAlRTo);
    SetIntegerValue(diAlBTo, source.FAlBTo);
    FAlL = source.FAlL;
    FAlT = source.FAlT;
    FAlR = source.FAlR;
    FAlB = source.FAlB;
    FMinW = source.FMinW;
    FMinH = source.FMinH;
    FMaxW = source.FMaxW;
    FMaxH = source.FMaxH;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FLeft = source.FLeft;
    FTop = source.FTop;
    FProportionalScale = source.FProportionalScale;
    // Selection goes through SetSelected to keep the owner's Selection list in step. Locked is
    // never copied.
    SetSelected(source.FSelected);
    FFullPage = source.FFullPage;
    FVisible = source.FVisible;
    FUseDefault = source.FUseDefault;
    FUseBackTransparency = source.FUseBackTransparency;
    FTransparentColor = source.FTransparentColor;
    FTransparency = source.FTransparency;
    FBackTransparency = source.FBackTransparency;
    BlendsWithPage = source.BlendsWithPage;
    // The copy takes its owner's current scale and change handler and marks the owner's layout
    // dirty.
    if (FOwner) {
        SetDeviceScale(FOwner->DeviceScale());
        OnChange = FOwner->ItemsOnChange();
        FOwner->LayoutDirty = true;
    }
    PictureDirty = true;
    Changed();
    // Runs after Changed, so a kind's hook sees the fully copied base state.
    AfterAssign();
}
