#pragma once
// TKvDesignItem: the base of everything placed on a page. It owns position, size, anchoring, size
// limits, the item-wide opacity, the two cached pictures every item paints through, the nine hit
// rectangles of the designer, and the change protocol: properties change only through the indexed
// setters, which invalidate the picture and the layout as needed and end in Changed.
#include "KvCollection.h"
#include "render/KvGraphics.h"

#include <array>
#include <functional>

class TKvXDesignCollection;
class TKvDGroupItem;
class TKvDesignItem;

using TKvItemNotify = std::function<void(TKvDesignItem*)>;

// The indices of the indexed setters, one type per kind of value. Each class level numbers its
// values from where the level below stops, per kind, so one number names an integer, a colour and
// a Boolean at once; typed, an index cannot reach the setter of another kind and set some other
// property. The types have no enumerators of their own: every level defines its indices beside
// its class as constants of the kind's type, with fixed numbers.
enum class TKvIntegerIndex : int {};
enum class TKvByteIndex : int {};
enum class TKvStringIndex : int {};
enum class TKvColorIndex : int {};
enum class TKvBoolIndex : int {};

// Indices of the base level of the indexed setters.
inline constexpr TKvIntegerIndex diWidth{0}, diHeight{1}, diLeft{2}, diTop{3}, diGroupID{4}, diAXIdx{5}, diAYIdx{6},
    diAlL{7}, diAlT{8}, diAlR{9}, diAlB{10}, diAlLTo{11}, diAlTTo{12}, diAlRTo{13}, diAlBTo{14},
    diMinW{15}, diMinH{16}, diMaxW{17}, diMaxH{18};
inline constexpr TKvBoolIndex dbVisible{0}, dbUseDefault{1}, dbUseBackTransparency{2}, dbFullPage{3};
inline constexpr TKvByteIndex dyTransparency{0}, dyBackTransparency{1};
inline constexpr TKvColorIndex dcTransparentColor{0};

class TKvDesignItem : public TKvCollectionItem {
public:
    explicit TKvDesignItem(TKvOwnedCollection* collection);
    ~TKvDesignItem() override;

    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Copies from another item: its own kind's properties first, then the parent's. Each kind
    // copies the properties its class declares through its property list (CopyOwnProperties), so
    // a property added to the list is copied, kept by undo and carried by the clipboard. The base
    // copies its own by hand: the box, the anchors and the group must be set in a fixed order, and
    // a copy is never locked.
    virtual void Assign(const TKvDesignItem& source);
    QString DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& value);

    virtual void SetIntegerValue(TKvIntegerIndex index, int value);
    virtual void SetByteValue(TKvByteIndex index, int value);
    virtual void SetStringValue(TKvStringIndex index, const QString& value);
    virtual void SetColorValue(TKvColorIndex index, TColor value);
    virtual void SetBooleanValue(TKvBoolIndex index, bool value);
    // The stored values behind the indexed setters (0 / false / empty for unknown indices).
    virtual int GetIntegerValue(TKvIntegerIndex index) const;
    virtual int GetByteValue(TKvByteIndex index) const;
    virtual QString GetStringValue(TKvStringIndex index) const;
    virtual TColor GetColorValue(TKvColorIndex index) const;
    virtual bool GetBooleanValue(TKvBoolIndex index) const;

    virtual int GetContentExtent(bool vertical) const;
    virtual void UpdateDeviceGeometry(int resolution, int tileResolution);
    virtual void PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor);
    virtual void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor);
    virtual void AfterAssign() {}
    virtual void DefaultsChanged();
    virtual void Paint(TKvBitmap& target, const TRect& rect, TKvDesignPaintOptions options);
    virtual void Scale(float xScale, float yScale);
    // True for kinds whose whole look is composed over the page under them.
    virtual bool UsesPageUnder() const { return false; }
    virtual TRect GetDeviceRect() const;

    void Changed();
    void InvalidateLayout();
    void UpdateHandles();
    bool HitTest(int x, int y) const;
    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    // Detaches the item from its group (GroupID 0); nothing when it has none.
    void DetachFromGroup();
    void ApplyAnchors();

    // Published values.
    int ZIdx() const { return FZIdx; }
    void SetZIdx(int value) { FZIdx = value; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }
    bool ProportionalScale() const { return FProportionalScale; }
    void SetProportionalScale(bool value) { FProportionalScale = value; }
    bool Visible() const { return FVisible; }
    bool UseDefault() const { return FUseDefault; }
    bool UseBackTransparency() const { return FUseBackTransparency; }
    bool FullPage() const { return FFullPage; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int GroupID() const { return FGroupID; }
    int AXIdx() const { return FAXIdx; }
    int AYIdx() const { return FAYIdx; }
    int AlL() const { return FAlL; }
    int AlT() const { return FAlT; }
    int AlR() const { return FAlR; }
    int AlB() const { return FAlB; }
    int AlLTo() const { return FAlLTo; }
    int AlTTo() const { return FAlTTo; }
    int AlRTo() const { return FAlRTo; }
    int AlBTo() const { return FAlBTo; }
    int MinW() const { return FMinW; }
    int MinH() const { return FMinH; }
    int MaxW() const { return FMaxW; }
    int MaxH() const { return FMaxH; }
    TColor TransparentColor() const { return FTransparentColor; }
    int Transparency() const { return FTransparency; }
    int BackTransparency() const { return FBackTransparency; }

    // Run-time state.
    TKvXDesignCollection* Owner() const { return FOwner; }
    TKvDGroupItem* Group() const { return FGroup; }
    TKvItemNotify OnChange;
    float DeviceScale() const { return FDeviceScale; }
    // Takes a view scale; a different scale recomputes the hit rectangles.
    void SetDeviceScale(float value);
    bool PictureDirty = true;
    bool BlendsWithPage = false;
    int DevLeft = 0, DevTop = 0, DevWidth = 0, DevHeight = 0;
    int DevAlL = 0, DevAlT = 0, DevAlR = 0, DevAlB = 0;
    std::array<TRect, 9> HitRects{};
    TKvBitmap ItemPicture;
    TKvBitmap BackPicture;

protected:
    // True while the owner collection's owner component reads a file, or while CopyOwnProperties
    // copies: then the values set already agree with each other (a frame's width with the box).
    bool OwnerReading() const;
    // Copies from Source (an item of Info's class) the properties Info declares itself.
    void CopyOwnProperties(const TKvClassInfo& info, const TKvDesignItem& source);
    void SetFullPageDirect(bool value) { FFullPage = value; }
    // The key colour of the item's pictures.
    TColor KeyColor() const { return FTransparentColor == clNone ? clKeyColor : FTransparentColor; }

private:
    friend class TKvXDesignCollection;
    friend class TKvDGroupItem;
    void SetAnchorIndex(bool vertical, int value);
    void SetAnchorReference(int& field, int value, bool vertical);

    bool FCopying = false;
    QString FDisplayName;
    int FZIdx = 0;
    bool FLocked = false;
    bool FVisible = true;
    bool FUseDefault = false;
    bool FUseBackTransparency = false;
    bool FFullPage = false;
    int FWidth = 0, FHeight = 0, FLeft = 0, FTop = 0;
    int FGroupID = 0;
    int FAXIdx = -1, FAYIdx = -1;
    int FAlL = 0, FAlT = 0, FAlR = 0, FAlB = 0;
    int FAlLTo = -1, FAlTTo = -1, FAlRTo = -1, FAlBTo = -1;
    int FMinW = 0, FMinH = 0, FMaxW = 0, FMaxH = 0;
    bool FProportionalScale = false;
    TColor FTransparentColor = clNone;
    int FTransparency = 255;
    int FBackTransparency = 255;

    TKvXDesignCollection* FOwner = nullptr;
    bool FSelected = false;
    TKvDGroupItem* FGroup = nullptr;
    float FDeviceScale = 0.0f;
};

// Helpers to declare a design item's published properties once.
namespace kvprops {
TKvPropInfo IntegerIndex(const char* name, TKvIntegerIndex index);
TKvPropInfo ByteIndex(const char* name, TKvByteIndex index);
TKvPropInfo BooleanIndex(const char* name, TKvBoolIndex index);
TKvPropInfo ColorIndex(const char* name, TKvColorIndex index);
TKvPropInfo StringIndex(const char* name, TKvStringIndex index);

// An enumeration read and written through a class's getter and direct setter; values outside
// the enumeration are refused.
template <typename Item, typename Enum>
TKvPropInfo EnumProp(const char* name, const TKvEnumInfo& info, Enum (Item::*get)() const, void (Item::*set)(Enum))
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkEnum;
    p.Enum = &info;
    p.Get = [get](const TKvPersistent& o) { return QVariant(int((static_cast<const Item&>(o).*get)())); };
    p.Set = [set, &info](TKvPersistent& o, const QVariant& v) {
        const int value = v.toInt();
        if (value >= 0 && std::size_t(value) < info.Names.size())
            (static_cast<Item&>(o).*set)(Enum(value));
    };
    return p;
}
} // namespace kvprops
