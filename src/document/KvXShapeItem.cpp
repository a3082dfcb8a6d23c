/*
 * Describes shape and line items to the property system and routes their indexed values. Each
 * class info names the parent class info, lists the item's own properties and gives a factory that
 * creates the item in a collection. Setters and getters handle only their own indices and pass
 * every other index to the base class. Each own change marks the picture dirty and then calls
 * Changed.
 */
#include "KvXShapeItem.h"

const TKvEnumInfo& ShapeTypeInfo()
{
    // The names follow the declaration order of TKvDShapeType, so stEllipse is at position 2.
    static const TKvEnumInfo info{"TKvDShapeType", {"stRectangle", "stRoundRect", "stEllipse"}};
    return info;
}

// ---- TKvDShapeItem ----

const TKvClassInfo& TKvDShapeItem::StaticClassInfo()
{
    using namespace kvprops;
    // Built once, on the first call. The parent pointer to the border item's info lets a shape
    // also expose the outline properties.
    static const TKvClassInfo info{
        "TKvDShapeItem",
        &TKvDBorderItem::StaticClassInfo(),
        {
            kvprops::EnumProp("ShapeType", ShapeTypeInfo(), &TKvDShapeItem::ShapeType, &TKvDShapeItem::SetShapeType),
            ColorIndex("ShapeColor", shShapeColor),
            BooleanIndex("Filled", shFilled),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDShapeItem(c); }};
    return info;
}

TKvDShapeItem::TKvDShapeItem(TKvOwnedCollection* collection) : TKvDBorderItem(collection) {}

void TKvDShapeItem::Assign(const TKvDesignItem& source)
{
    // Own properties are copied only from another shape. Any other source still reaches the base,
    // which copies what the two items share.
    if (dynamic_cast<const TKvDShapeItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDBorderItem::Assign(source);
}

void TKvDShapeItem::SetShapeType(TKvDShapeType value)
{
    FShapeType = value;
    PictureDirty = true;
    Changed();
}

void TKvDShapeItem::SetColorValue(TKvColorIndex index, TColor value)
{
    // Any other index goes to the base and returns at once, so this method adds no dirty mark or
    // Changed call of its own.
    if (index != shShapeColor) {
        TKvDBorderItem::SetColorValue(index, value);
        return;
    }
    FShapeColor = value;
    PictureDirty = true;
    Changed();
}

TColor TKvDShapeItem::GetColorValue(TKvColorIndex index) const
{
    return index == shShapeColor ? FShapeColor : TKvDBorderItem::GetColorValue(index);
}

void TKvDShapeItem::SetBooleanValue(TKvBoolIndex index, bool value)
{
    if (index != shFilled) {
        TKvDBorderItem::SetBooleanValue(index, value);
        return;
    }
    FFilled = value;
    PictureDirty = true;
    Changed();
}

bool TKvDShapeItem::GetBooleanValue(TKvBoolIndex index) const
{
    return index == shFilled ? FFilled : TKvDBorderItem::GetBooleanValue(index);
}

// ---- TKvDLineItem ----

const TKvClassInfo& TKvDLineItem::StaticClassInfo()
{
    using namespace kvprops;
    // The parent is the plain design item, so a line has none of the border item's outline
    // properties.
    static const TKvClassInfo info{
        "TKvDLineItem",
        &TKvDesignItem::StaticClassInfo(),
        {
            ColorIndex("LineColor", liLineColor),
            ColorIndex("LineShadowColor", liLineShadowColor),
            IntegerIndex("LineWidth", liLineWidth),
            IntegerIndex("LineShadow", liLineShadow),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDLineItem(c); }};
    return info;
}

TKvDLineItem::TKvDLineItem(TKvOwnedCollection* collection) : TKvDesignItem(collection) {}

void TKvDLineItem::Assign(const TKvDesignItem& source)
{
    if (dynamic_cast<const TKvDLineItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDesignItem::Assign(source);
}

void TKvDLineItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    // Own indices break out of the switch to the shared dirty mark and Changed call. The default
    // returns, so a base index gets neither from here.
    switch (index) {
    case liLineWidth: FLineWidth = value; break;
    case liLineShadow: FLineShadow = value; break;
    default:
        TKvDesignItem::SetIntegerValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

int TKvDLineItem::GetIntegerValue(TKvIntegerIndex index) const
{
    switch (index) {
    case liLineWidth: return FLineWidth;
    case liLineShadow: return FLineShadow;
    default: return TKvDesignItem::GetIntegerValue(index);
    }
}

void TKvDLineItem::SetColorValue(TKvColorIndex index, TColor value)
{
    switch (index) {
    case liLineColor: FLineColor = value; break;
    case liLineShadowColor: FLineShadowColor = value; break;
    default:
        TKvDesignItem::SetColorValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

TColor TKvDLineItem::GetColorValue(TKvColorIndex index) const
{
    switch (index) {
    case liLineColor: return FLineColor;
    case liLineShadowColor: return FLineShadowColor;
    default: return TKvDesignItem::GetColorValue(index);
    }
}
