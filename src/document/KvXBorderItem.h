#pragma once
// Frame items and their kinds: TKvDBorderItem gives an item a background colour or picture, a
// frame and a shadow; TKvDImageItem is a placed picture with relief styles; TKvDBackgroundItem is
// the page background, which also keeps the page size and margins of its collection.
#include "KvXDesignItem.h"
#include "render/KvPicture.h"

enum TKvDImageStyle { isFlat, isBlendLowered, isBlendRaised };

// Indices of the frame level (colours, integers and strings) and the content level.
enum TKvBorderIndex {
    biBackColor = 50, biBorderColor = 51, biBorderToColor = 52, biBorderShadowColor = 53, biBorderShadowToColor = 54,
    biBorderWidth = 50, biBorderShadow = 51, biFileName = 50,
    biContrast = 100, biAutoSize = 100,
    biFullPage = 150, biLeftMargin = 150, biTopMargin = 151, biRightMargin = 152, biBottomMargin = 153,
};

const TKvEnumInfo& BorderStyleInfo();
const TKvEnumInfo& ImagePositionInfo();
const TKvEnumInfo& ImageStyleInfo();

class TKvDBorderItem : public TKvDesignItem {
public:
    explicit TKvDBorderItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(int index, int value) override;
    void SetStringValue(int index, const QString& value) override;
    void SetColorValue(int index, TColor value) override;
    int GetIntegerValue(int index) const override;
    QString GetStringValue(int index) const override;
    TColor GetColorValue(int index) const override;
    int GetContentExtent(bool vertical) const override;
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    void Scale(float xScale, float yScale) override;
    void PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    virtual void SetPicture(const TKvPicture& value);

    // The back colour or picture in the content box of Rect (the frame and shadow left out).
    void PaintContent(TKvBitmap& picture, const TRect& rect);
    // The frame and shadow over Rect.
    void PaintItemFrame(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor);

    TColor BackColor() const { return FBackColor; }
    TColor BorderColor() const { return FBorderColor; }
    TColor BorderToColor() const { return FBorderToColor; }
    TColor BorderShadowColor() const { return FBorderShadowColor; }
    TColor BorderShadowToColor() const { return FBorderShadowToColor; }
    int BorderWidth() const { return FBorderWidth; }
    int BorderShadow() const { return FBorderShadow; }
    TKvDBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TKvDBorderStyle value);
    TKvDImagePosition Position() const { return FPosition; }
    void SetPosition(TKvDImagePosition value);
    bool WallPack() const { return FWallPack; }
    void SetWallPack(bool value) { FWallPack = value; }
    QString FileName() const { return FFileName; }
    const TKvPicture& Picture() const { return FPicture; }
    TKvPicture& PictureRef() { return FPicture; }

    // Device values of the last layout.
    int DevBorderWidth = 0;
    int DevBorderShadow = 0;
    int TileWidth = 0;
    int TileHeight = 0;

protected:
    // Clamps and stores BorderWidth or BorderShadow; Grow keeps the content box on a page.
    void StoreFrameValue(int index, int value, bool grow);

    TKvPicture FPicture;
    TKvDImagePosition FPosition = ipColorOnly;

private:
    TColor FBackColor = clWhite;
    TColor FBorderColor = clBlack;
    TColor FBorderToColor = clBlack;
    TColor FBorderShadowColor = clBlack;
    TColor FBorderShadowToColor = clBlack;
    int FBorderWidth = 0;
    int FBorderShadow = 0;
    TKvDBorderStyle FBorderStyle = bsFlat;
    bool FWallPack = false;
    QString FFileName;
};

class TKvDImageItem : public TKvDBorderItem {
public:
    explicit TKvDImageItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetByteValue(int index, int value) override;
    void SetBooleanValue(int index, bool value) override;
    int GetByteValue(int index) const override;
    bool GetBooleanValue(int index) const override;
    int GetContentExtent(bool vertical) const override;
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    void PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    void SetPicture(const TKvPicture& value) override;

    int Contrast() const { return FContrast; }
    TKvDImageStyle ImageStyle() const { return FImageStyle; }
    void SetImageStyle(TKvDImageStyle value);
    bool AutoSize() const { return FAutoSize; }

    // Relief depth in pixels of the last layout (0 for isFlat).
    int DevReliefDepth = 0;

private:
    void ApplyAutoSize();

    int FContrast = 0;
    TKvDImageStyle FImageStyle = isFlat;
    bool FAutoSize = false;
};

class TKvDBackgroundItem : public TKvDImageItem {
public:
    explicit TKvDBackgroundItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(int index, int value) override;
    void SetBooleanValue(int index, bool value) override;
    int GetIntegerValue(int index) const override;
    bool GetBooleanValue(int index) const override;
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    TRect GetDeviceRect() const override;
    // The page background paints straight onto the page, not through the item pictures.
    void Paint(TKvBitmap& target, const TRect& rect, TKvDesignPaintOptions options) override;
    void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    // True when painting with these options writes every pixel of Page opaquely, whatever lay
    // there before (after layout): the page need not be made white first.
    bool CoversPage(const TRect& page, TKvDesignPaintOptions options) const;

    int LeftMargin() const { return FLeftMargin; }
    int TopMargin() const { return FTopMargin; }
    int RightMargin() const { return FRightMargin; }
    int BottomMargin() const { return FBottomMargin; }
    // The working collection keeps its margins here without the change protocol.
    void SetMarginsDirect(int left, int top, int right, int bottom);

    int DevLeftMargin = 0, DevTopMargin = 0, DevRightMargin = 0, DevBottomMargin = 0;

private:
    int FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
};
