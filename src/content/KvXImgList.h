#pragma once
// Picture lists: the named pictures a skin carries (its sponsor pictures among them).
//
// TKvXImages keeps its pictures as items, each with its graphic class and encoded bytes, which is
// the form the text object format stores ("IData", "RData"). TKvXBmpImages also draws them side
// by side into one strip picture, the form painting takes them from, with a mask strip when the
// list has a transparent colour.
//
// Two binary layouts carry picture lists inside containers: the first (type 13) is a strip bitmap
// with the widths and heights as decimal text, the second (type 22) a list of items with their
// own graphic data. Both readers check every count and length against the data first.
#include "document/KvClasses.h"
#include "render/KvGraphics.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class TKvXImageItem : public TKvCollectionItem {
public:
    explicit TKvXImageItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString DisplayName;
    QString DataClass; // the graphic class of Image, such as "TBitmap"
    QByteArray Image;  // the picture in its graphic's stream format
    QByteArray Rgn;    // region data, kept as it was read
};

class TKvXImageCollection : public TKvCollection {
public:
    TKvXImageCollection();
    TKvXImageItem* Add() { return static_cast<TKvXImageItem*>(TKvCollection::Add()); }
    TKvXImageItem* Items(int index) const { return static_cast<TKvXImageItem*>(Item(index)); }
};

// Ordinals of the pixel formats a list may name (only pf32bit changes how the strip is kept).
enum TKvXImagesPixelFormat { xpfDevice, xpf1bit, xpf4bit, xpf8bit, xpf15bit, xpf16bit, xpf24bit, xpf32bit, xpfCustom };

class TKvXImages : public TKvComponent {
public:
    explicit TKvXImages(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString ListName;
    TColor TransparentColor = clNone;
    int PixelFormat = xpfDevice; // a TKvXImagesPixelFormat ordinal
    TKvXImageCollection& Images() { return FImages; }
    const TKvXImageCollection& Images() const { return FImages; }

    virtual void Clear();

private:
    TKvXImageCollection FImages;
};

class TKvXBmpImages : public TKvXImages {
public:
    explicit TKvXBmpImages(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Clear() override;

    // Redraws the strip (and the mask strip) from the items. An item whose data does not decode
    // takes no room. False, with an empty strip, when the strip would exceed the picture limits.
    bool Rebuild();

    int Count() const { return int(FRects.size()); }
    int ImageWidth(int index) const;
    int ImageHeight(int index) const;
    TRect ImageRect(int index) const;
    const TKvBitmap& Strip() const { return FStrip; }
    // White where the strip holds the transparent colour, black elsewhere; empty without one.
    const TKvBitmap& MaskStrip() const { return FMask; }

    // Picture Index cut from the strip, in the strip's pixel format; false for a bad index or a
    // picture without pixels.
    bool GetImage(int index, TKvBitmap& out) const;

    // The first layout (type 13). Replaces the list; on failure the list is empty.
    bool LoadFromLayout1(const QByteArray& data);
    // The second layout (type 22). Replaces the list; on failure the list is empty.
    bool LoadFromLayout2(const QByteArray& data);

private:
    void BuildMask();

    TKvBitmap FStrip;
    TKvBitmap FMask;
    QVector<TRect> FRects;
};

// The first layout of Pictures (a strip of them side by side, 24 bits, tops aligned).
QByteArray SaveImageListLayout1(const QVector<TKvBitmap>& pictures, TColor transparentColor);

// The picture lists of a skin, in load order.
class TKvXBmpImageList {
public:
    int Count() const { return int(FLists.size()); }
    TKvXBmpImages& Items(int index) const { return *FLists[std::size_t(index)]; }
    TKvXBmpImages& Add();
    void Clear() { FLists.clear(); }

private:
    std::vector<std::unique_ptr<TKvXBmpImages>> FLists;
};
