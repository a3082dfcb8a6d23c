#pragma once
// Frame items and their kinds: TKvDBorderItem gives an item a background colour or picture, a
// frame and a shadow; TKvDImageItem is a placed picture with relief styles; TKvDBackgroundItem is
// the page background, which also keeps the page size and margins of its collection.
#include "KvXDesignItem.h"
#include "render/KvPicture.h"

enum TKvDImageStyle { isFlat, isBlendLowered, isBlendRaised };

// Indices of the frame level (colours, integers and strings) and the content level.
inline constexpr TKvColorIndex biBackColor{50}, biBorderColor{51}, biBorderToColor{52}, biBorderShadowColor{53},
    biBorderShadowToColor{54};
inline constexpr TKvIntegerIndex biBorderWidth{50}, biBorderShadow{51};
inline constexpr TKvStringIndex biFileName{50};
inline constexpr TKvByteIndex biContrast{100};
inline constexpr TKvBoolIndex biAutoSize{100};
// The background's own, above the picture's content level.
inline constexpr TKvBoolIndex biFullPage{150};
inline constexpr TKvIntegerIndex biLeftMargin{150}, biTopMargin{151}, biRightMargin{152}, biBottomMargin{153};

const TKvEnumInfo& BorderStyleInfo();
const TKvEnumInfo& ImagePositionInfo();
const TKvEnumInfo& ImageStyleInfo();

class TKvDBorderItem : public TKvDesignItem {
public:
    explicit TKvDBorderItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    void SetStringValue(TKvStringIndex index, const QString& value) override;
    void SetColorValue(TKvColorIndex index, TColor value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    QString GetStringValue(TKvStringIndex index) const override;
    TColor GetColorValue(TKvColorIndex index) const override;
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
    void StoreFrameValue(TKvIntegerIndex index, int value, bool grow);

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
    void SetByteValue(TKvByteIndex index, int value) override;
    void SetBooleanValue(TKvBoolIndex index, bool value) override;
    int GetByteValue(TKvByteIndex index) const override;
    bool GetBooleanValue(TKvBoolIndex index) const override;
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
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    void SetBooleanValue(TKvBoolIndex index, bool value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    bool GetBooleanValue(TKvBoolIndex index) const override;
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
