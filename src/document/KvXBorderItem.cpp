/*
 * Implements the three frame item kinds. Each kind builds a static property table that links to
 * its parent's table and supplies a factory for new items. Each kind's indexed getters and setters
 * handle only that level's own indices and pass every other index up the chain. Setters of drawn
 * values set PictureDirty and call Changed. Assign copies a level's own properties only when the
 * source is of that kind, then defers to the parent, so every level the source shares is copied.
 * UpdateDeviceGeometry also chains upward first, and each level then adds its own device values.
 */
#include "KvXBorderItem.h"

#include "KvMeasures.h"
#include "KvXDesignCollection.h"

#include <cmath>

namespace {

// std::nearbyint uses the current rounding mode; in the default mode ties go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

// Built once on first use as a function-local static and returned by reference, so every property
// that uses this table shares one instance.
const TKvEnumInfo& BorderStyleInfo()
{
    static const TKvEnumInfo info{"TKvDBorderStyle",
                                  {"bsFlat", "bsLowered", "bsRaised", "bsGradientLowered", "bsGradientFlat",
                                   "bsGradientRaised", "bsBlendLowered", "bsBlendRaised"}};
    return info;
}

const TKvEnumInfo& ImagePositionInfo()
{
    static const TKvEnumInfo info{"TKvDImagePosition",
                                  {"ipBestFit", "ipCenter", "ipStretch", "ipFitWidth", "ipFitHeight", "ipTile", "ipColorOnly"}};
    return info;
}

const TKvEnumInfo& ImageStyleInfo()
{
    // The names follow the declared order of TKvDImageStyle: isFlat, isBlendLowered,
    // isBlendRaised.
    static const TKvEnumInfo info{"TKvDImageStyle", {"isFlat", "isBlendLowered", "isBlendRaised"}};
    return info;
}

// ---- TKvDBorderItem ----

const TKvClassInfo& TKvDBorderItem::StaticClassInfo()
{
    using namespace kvprops;
    // The table links to TKvDesignItem's table as its parent and ends with a factory lambda that
    // creates a new item in the given collection.
    static const TKvClassInfo info{
        "TKvDBorderItem",
        &TKvDesignItem::StaticClassInfo(),
        {
            ColorIndex("BackColor", biBackColor),
            ColorIndex("BorderColor", biBorderColor),
            ColorIndex("BorderToColor", biBorderToColor),
            ColorIndex("BorderShadowColor", biBorderShadowColor),
            ColorIndex("BorderShadowToColor", biBorderShadowToColor),
            IntegerIndex("BorderWidth", biBorderWidth),
            IntegerIndex("BorderShadow", biBorderShadow),
            kvprops::EnumProp("BorderStyle", BorderStyleInfo(), &TKvDBorderItem::BorderStyle, &TKvDBorderItem::SetBorderStyle),
            kvprops::EnumProp("Position", ImagePositionInfo(), &TKvDBorderItem::Position, &TKvDBorderItem::SetPosition),
            [] {
                // WallPack has no value index, so its property is built by hand from lambdas that
                // cast the persistent object back to this class.
                TKvPropInfo p;
                p.Name = "WallPack";
                p.Kind = pkBoolean;
                p.Get = [](const TKvPersistent& o) { return QVariant(static_cast<const TKvDBorderItem&>(o).WallPack()); };
                p.Set = [](TKvPersistent& o, const QVariant& v) { static_cast<TKvDBorderItem&>(o).SetWallPack(v.toBool()); };
                return p;
            }(),
            StringIndex("FileName", biFileName),
            [] {
                // Ref hands out the address of the stored picture, so the picture can be read or
                // written in place rather than copied through a QVariant.
                TKvPropInfo p;
                p.Name = "Picture";
                p.Kind = pkPicture;
                p.Ref = [](TKvPersistent& o) -> void* { return &static_cast<TKvDBorderItem&>(o).PictureRef(); };
                // A picture read from a file goes through SetPicture, so the item reacts to it.
                p.Set = [](TKvPersistent& o, const QVariant& v) {
                    // The QVariant carries a pointer; a null pointer leaves the current picture
                    // untouched.
                    if (auto* picture = static_cast<const TKvPicture*>(v.value<const void*>()))
                        static_cast<TKvDBorderItem&>(o).SetPicture(*picture);
                };
                return p;
            }(),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDBorderItem(c); }};
    return info;
}

TKvDBorderItem::TKvDBorderItem(TKvOwnedCollection* collection) : TKvDesignItem(collection) {}

void TKvDBorderItem::Assign(const TKvDesignItem& source)
{
    // A source of another kind skips this level's properties, and only the levels it shares are
    // copied further up.
    if (dynamic_cast<const TKvDBorderItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDesignItem::Assign(source);
}

void TKvDBorderItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    // Only the frame width and shadow are stored at this level; every other integer index belongs
    // to the base item.
    if (index != biBorderWidth && index != biBorderShadow) {
        TKvDesignItem::SetIntegerValue(index, value);
        return;
    }
    StoreFrameValue(index, value, true);
}

void TKvDBorderItem::StoreFrameValue(TKvIntegerIndex index, int value, bool grow)
{
    // Negative input is clamped to 0. On a page with grow set, width 3 raised to 5 on a 100-wide
    // item gives 2*(5-3)=4, so the item becomes 104 wide and 4 higher. A shadow raised from 0 to 4
    // adds 4 to both sides, because the shadow lies on one side only.
    value = std::max(value, 0);
    int& field = index == biBorderWidth ? FBorderWidth : FBorderShadow;
    const int old = field;
    field = value;
    // On a page the content box keeps its size: the item grows around a wider frame or shadow.
    // Values read from a file already carry the grown size.
    if (grow && Owner() && !OwnerReading() && value != old) {
        const int grow = index == biBorderWidth ? 2 * (value - old) : value - old;
        // The calls are qualified so they reach the base setter directly and do not re-enter this
        // class's override.
        TKvDesignItem::SetIntegerValue(diWidth, Width() + grow);
        TKvDesignItem::SetIntegerValue(diHeight, Height() + grow);
    }
    PictureDirty = true;
    Changed();
}

int TKvDBorderItem::GetIntegerValue(TKvIntegerIndex index) const
{
    if (index == biBorderWidth)
        return FBorderWidth;
    if (index == biBorderShadow)
        return FBorderShadow;
    return TKvDesignItem::GetIntegerValue(index);
}

void TKvDBorderItem::SetStringValue(TKvStringIndex index, const QString& value)
{
    if (index != biFileName) {
        TKvDesignItem::SetStringValue(index, value);
        return;
    }
    FFileName = value;
    Changed();
}

QString TKvDBorderItem::GetStringValue(TKvStringIndex index) const
{
    return index == biFileName ? FFileName : TKvDesignItem::GetStringValue(index);
}

void TKvDBorderItem::SetColorValue(TKvColorIndex index, TColor value)
{
    TColor* field = nullptr;
    // The switch picks the field to write. An index not listed here goes to the base and returns
    // before PictureDirty is set.
    switch (index) {
    case biBackColor: field = &FBackColor; break;
    case biBorderColor: field = &FBorderColor; break;
    case biBorderToColor: field = &FBorderToColor; break;
    case biBorderShadowColor: field = &FBorderShadowColor; break;
    case biBorderShadowToColor: field = &FBorderShadowToColor; break;
    default:
        TKvDesignItem::SetColorValue(index, value);
        return;
    }
    *field = value;
    PictureDirty = true;
    Changed();
}

TColor TKvDBorderItem::GetColorValue(TKvColorIndex index) const
{
    switch (index) {
    case biBackColor: return FBackColor;
    case biBorderColor: return FBorderColor;
    case biBorderToColor: return FBorderToColor;
    case biBorderShadowColor: return FBorderShadowColor;
    case biBorderShadowToColor: return FBorderShadowToColor;
    default: return TKvDesignItem::GetColorValue(index);
    }
}

void TKvDBorderItem::SetBorderStyle(TKvDBorderStyle value)
{
    // Changed is called even when the value is the same; only a real change marks the picture
    // dirty.
    if (value != FBorderStyle) {
        FBorderStyle = value;
        PictureDirty = true;
    }
    Changed();
}

void TKvDBorderItem::SetPosition(TKvDImagePosition value)
{
    if (value != FPosition) {
        FPosition = value;
        PictureDirty = true;
    }
    Changed();
}

void TKvDBorderItem::SetPicture(const TKvPicture& value)
{
    FPicture = value;
    PictureDirty = true;
    Changed();
}

int TKvDBorderItem::GetContentExtent(bool vertical) const
{
    // Width 100, border 3 and shadow 4 give a content width of 100 - 6 - 4 = 90.
    return (vertical ? Height() : Width()) - 2 * FBorderWidth - FBorderShadow;
}

void TKvDBorderItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    TKvDesignItem::UpdateDeviceGeometry(resolution, tileResolution);
    // A frame or shadow that is nonzero never rounds away: it keeps at least one device pixel.
    DevBorderWidth = FBorderWidth > 0 ? std::max(DevicePixels(resolution, FBorderWidth), 1) : 0;
    DevBorderShadow = FBorderShadow > 0 ? std::max(DevicePixels(resolution, FBorderShadow), 1) : 0;
    // A tile resolution of 0 keeps tiles at the picture's own pixel size.
    if (tileResolution == 0) {
        TileWidth = FPicture.Width();
        TileHeight = FPicture.Height();
    } else {
        // Tiles keep their size at the tile resolution: on screen that is the view resolution,
        // in exports and prints 360 dots per inch.
        TileWidth = RoundEven(double(FPicture.Width()) * resolution / tileResolution);
        // For example, a 64-pixel-wide picture at resolution 360 and tile resolution 96 gives a
        // tile 64*360/96 = 240 pixels wide.
        TileHeight = RoundEven(double(FPicture.Height()) * resolution / tileResolution);
    }
}

void TKvDBorderItem::Scale(float xScale, float yScale)
{
    // A zero factor would collapse the item, so the call is ignored.
    if (xScale == 0.0f || yScale == 0.0f)
        return;
    // Frame and shadow both scale by xScale only, so they stay uniform around the item. For
    // example, 3 * 1.5 = 4.5 rounds to 4.
    FBorderWidth = RoundEven(double(FBorderWidth * xScale));
    FBorderShadow = RoundEven(double(FBorderShadow * xScale));
    TKvDesignItem::Scale(xScale, yScale);
}

// ---- TKvDImageItem ----

const TKvClassInfo& TKvDImageItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDImageItem",
        &TKvDBorderItem::StaticClassInfo(),
        {
            ByteIndex("Contrast", biContrast),
            kvprops::EnumProp("ImageStyle", ImageStyleInfo(), &TKvDImageItem::ImageStyle, &TKvDImageItem::SetImageStyle),
            BooleanIndex("AutoSize", biAutoSize),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDImageItem(c); }};
    return info;
}

TKvDImageItem::TKvDImageItem(TKvOwnedCollection* collection) : TKvDBorderItem(collection)
{
    // A placed picture stretches to its box by default, where a plain frame item shows colour
    // only.
    FPosition = ipStretch;
}

void TKvDImageItem::Assign(const TKvDesignItem& source)
{
    if (dynamic_cast<const TKvDImageItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDBorderItem::Assign(source);
}

void TKvDImageItem::SetByteValue(TKvByteIndex index, int value)
{
    if (index != biContrast) {
        TKvDBorderItem::SetByteValue(index, value);
        return;
    }
    // Only the low byte is kept: 300 becomes 44 and -1 becomes 255.
    FContrast = value & 0xFF;
    PictureDirty = true;
    Changed();
}

int TKvDImageItem::GetByteValue(TKvByteIndex index) const
{
    return index == biContrast ? FContrast : TKvDBorderItem::GetByteValue(index);
}

void TKvDImageItem::SetBooleanValue(TKvBoolIndex index, bool value)
{
    if (index != biAutoSize) {
        TKvDBorderItem::SetBooleanValue(index, value);
        return;
    }
    FAutoSize = value;
    // Turning AutoSize off keeps the current size; turning it on resizes at once.
    if (value)
        ApplyAutoSize();
    Changed();
}

bool TKvDImageItem::GetBooleanValue(TKvBoolIndex index) const
{
    return index == biAutoSize ? FAutoSize : TKvDBorderItem::GetBooleanValue(index);
}

void TKvDImageItem::ApplyAutoSize()
{
    // A picture kept without a known size (no decoder reads it) leaves the item as it is.
    if (FPicture.Empty() || FPicture.Width() <= 0 || FPicture.Height() <= 0)
        return;
    // Picture pixels are taken as document units, frame and shadow added around them.
    const int extra = 2 * BorderWidth() + BorderShadow();
    // A 200×150 picture with border 2 and shadow 3 gives extra = 7, so the item becomes 207×157.
    // The qualified base setter skips the border item's override.
    TKvDesignItem::SetIntegerValue(diWidth, FPicture.Width() + extra);
    TKvDesignItem::SetIntegerValue(diHeight, FPicture.Height() + extra);
    InvalidateLayout();
    PictureDirty = true;
}

void TKvDImageItem::SetImageStyle(TKvDImageStyle value)
{
    FImageStyle = value;
    // BlendsWithPage is true only for the two blend styles that press into the page.
    BlendsWithPage = value == isBlendLowered || value == isBlendRaised;
    PictureDirty = true;
    Changed();
}

void TKvDImageItem::SetPicture(const TKvPicture& value)
{
    TKvDBorderItem::SetPicture(value);
    // The base SetPicture has already called Changed; the resize needs a second notice.
    if (FAutoSize) {
        ApplyAutoSize();
        Changed();
    }
}

int TKvDImageItem::GetContentExtent(bool vertical) const
{
    // The content of a placed picture is the picture itself, not the box inside the frame.
    return vertical ? FPicture.Height() : FPicture.Width();
}

void TKvDImageItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    TKvDBorderItem::UpdateDeviceGeometry(resolution, tileResolution);
    // The depth is reset on each layout, so switching to isFlat drops the extra size added below.
    DevReliefDepth = 0;
    if (FImageStyle == isBlendLowered || FImageStyle == isBlendRaised) {
        // A relief of 0.2 mm, at least one pixel: below about 64 DPI 0.2 mm rounds to none, and
        // the mask subtracted and added at one place would leave the page as it was.
        DevReliefDepth = std::max(1, DevicePixels(resolution, 20));
        // The device box grows by the relief depth so the mask copy offset by that depth still
        // fits inside the item.
        DevWidth += DevReliefDepth;
        DevHeight += DevReliefDepth;
    }
}

// ---- TKvDBackgroundItem ----

const TKvClassInfo& TKvDBackgroundItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDBackgroundItem",
        &TKvDImageItem::StaticClassInfo(),
        {
            BooleanIndex("FullPage", biFullPage),
            IntegerIndex("LeftMargin", biLeftMargin),
            IntegerIndex("TopMargin", biTopMargin),
            IntegerIndex("RightMargin", biRightMargin),
            IntegerIndex("BottomMargin", biBottomMargin),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDBackgroundItem(c); }};
    return info;
}

TKvDBackgroundItem::TKvDBackgroundItem(TKvOwnedCollection* collection) : TKvDImageItem(collection)
{
    // A new background covers the whole page in plain colour.
    SetFullPageDirect(true);
    FPosition = ipColorOnly;
}

void TKvDBackgroundItem::Assign(const TKvDesignItem& source)
{
    if (dynamic_cast<const TKvDBackgroundItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDImageItem::Assign(source);
}

void TKvDBackgroundItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    switch (index) {
    case biBorderWidth:
    case biBorderShadow:
        // The page background keeps the page size whatever its frame.
        StoreFrameValue(index, value, false);
        return;
    // Margins are stored as given, without clamping, and then fall through to the dirty mark,
    // layout invalidation and Changed below.
    case biLeftMargin: FLeftMargin = value; break;
    case biTopMargin: FTopMargin = value; break;
    case biRightMargin: FRightMargin = value; break;
    case biBottomMargin: FBottomMargin = value; break;
    default:
        TKvDImageItem::SetIntegerValue(index, value);
        return;
    }
    PictureDirty = true;
    InvalidateLayout();
    Changed();
}

int TKvDBackgroundItem::GetIntegerValue(TKvIntegerIndex index) const
{
    switch (index) {
    case biLeftMargin: return FLeftMargin;
    case biTopMargin: return FTopMargin;
    case biRightMargin: return FRightMargin;
    case biBottomMargin: return FBottomMargin;
    default: return TKvDImageItem::GetIntegerValue(index);
    }
}

void TKvDBackgroundItem::SetBooleanValue(TKvBoolIndex index, bool value)
{
    if (index != biFullPage) {
        TKvDImageItem::SetBooleanValue(index, value);
        return;
    }
    // Besides Changed, the layout is invalidated, because FullPage decides which rectangle
    // GetDeviceRect returns.
    SetFullPageDirect(value);
    InvalidateLayout();
    PictureDirty = true;
    Changed();
}

bool TKvDBackgroundItem::GetBooleanValue(TKvBoolIndex index) const
{
    return index == biFullPage ? FullPage() : TKvDImageItem::GetBooleanValue(index);
}

// The values are stored without PictureDirty, layout invalidation or Changed.
void TKvDBackgroundItem::SetMarginsDirect(int left, int top, int right, int bottom)
{
    FLeftMargin = left;
    FTopMargin = top;
    FRightMargin = right;
    FBottomMargin = bottom;
}

void TKvDBackgroundItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    TKvDImageItem::UpdateDeviceGeometry(resolution, tileResolution);
    // The margins are converted with the same resolution as the item size, so GetDeviceRect can
    // subtract them from DevWidth and DevHeight.
    DevLeftMargin = DevicePixels(resolution, FLeftMargin);
    DevTopMargin = DevicePixels(resolution, FTopMargin);
    DevRightMargin = DevicePixels(resolution, FRightMargin);
    DevBottomMargin = DevicePixels(resolution, FBottomMargin);
}

TRect TKvDBackgroundItem::GetDeviceRect() const
{
    if (FullPage())
        return TRect(0, 0, DevWidth, DevHeight);
    // With DevWidth 1000, a left margin of 50 and a right margin of 30, the rectangle runs from 50
    // to 970.
    return TRect(DevLeftMargin, DevTopMargin, DevWidth - DevRightMargin, DevHeight - DevBottomMargin);
}
