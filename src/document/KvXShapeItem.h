#pragma once
// Shapes and lines. TKvDShapeItem draws a rectangle, rounded rectangle or ellipse with the frame
// item's outline width, colours and shadow; TKvDLineItem is a line of the working set only (no
// command creates one and the stored document does not keep them).
#include "KvXBorderItem.h"

enum TKvDShapeType { stRectangle, stRoundRect, stEllipse };

// Content-level indices of shapes and lines.
inline constexpr TKvColorIndex shShapeColor{100};
inline constexpr TKvBoolIndex shFilled{100};
inline constexpr TKvColorIndex liLineColor{100}, liLineShadowColor{101};
inline constexpr TKvIntegerIndex liLineWidth{100}, liLineShadow{101};

const TKvEnumInfo& ShapeTypeInfo();

class TKvDShapeItem : public TKvDBorderItem {
public:
    explicit TKvDShapeItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetColorValue(TKvColorIndex index, TColor value) override;
    void SetBooleanValue(TKvBoolIndex index, bool value) override;
    TColor GetColorValue(TKvColorIndex index) const override;
    bool GetBooleanValue(TKvBoolIndex index) const override;
    // A shape has no back layer: outline, fill and shadow are all face.
    void PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;

    TKvDShapeType ShapeType() const { return FShapeType; }
    void SetShapeType(TKvDShapeType value);
    TColor ShapeColor() const { return FShapeColor; }
    bool Filled() const { return FFilled; }

private:
    TKvDShapeType FShapeType = stRectangle;
    TColor FShapeColor = clBlack;
    bool FFilled = false;
};

class TKvDLineItem : public TKvDesignItem {
public:
    explicit TKvDLineItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    void SetColorValue(TKvColorIndex index, TColor value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    TColor GetColorValue(TKvColorIndex index) const override;
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;

    TColor LineColor() const { return FLineColor; }
    TColor LineShadowColor() const { return FLineShadowColor; }
    int LineWidth() const { return FLineWidth; }
    int LineShadow() const { return FLineShadow; }

    // Pen width (at least one pixel) and shadow offset of the last layout.
    int DevLineWidth = 1;
    int DevLineShadow = 0;

private:
    TColor FLineColor = clBlack;
    TColor FLineShadowColor = clBlack;
    int FLineWidth = 0;
    int FLineShadow = 0;
};
