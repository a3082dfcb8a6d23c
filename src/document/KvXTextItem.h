#pragma once
// TKvDTextItem: lines of text in one font, stretched to fill the item's box. The text is measured
// once in screen pixels; the box in document units divided by that measurement is the text scale
// (XTScale, YTScale), which stays when the text or font changes and follows the box when it is
// resized. The month-name text item derives from it.
#include "KvXDesignItem.h"

enum TKvDTextStyle { tsFlat, tsBlendLowered, tsBlendRaised };

// Content-level indices of the text item.
inline constexpr TKvColorIndex tiTextColor{100}, tiTextShadowColor{101};
inline constexpr TKvIntegerIndex tiTextShadow{100};
inline constexpr TKvByteIndex tiContrast{100};
inline constexpr TKvBoolIndex tiAutoSize{100};

const TKvEnumInfo& AlignmentInfo();
const TKvEnumInfo& TextStyleInfo();

class TKvDTextItem : public TKvDesignItem {
public:
    explicit TKvDTextItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    void SetByteValue(TKvByteIndex index, int value) override;
    void SetColorValue(TKvColorIndex index, TColor value) override;
    void SetBooleanValue(TKvBoolIndex index, bool value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    int GetByteValue(TKvByteIndex index) const override;
    TColor GetColorValue(TKvColorIndex index) const override;
    bool GetBooleanValue(TKvBoolIndex index) const override;
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    void Scale(float xScale, float yScale) override;

    // The size of the text block in screen pixels (0 x 0 for an empty text).
    TPoint MeasureText() const;
    // Text scale := (box - shadow) / measured size; nothing for an empty measurement.
    void RecomputeTextScale();
    // Fits the box around the text at the given scale, then recomputes the scale.
    void FitToText(float xFactor, float yFactor);

    float XTScale() const { return FXTScale; }
    float YTScale() const { return FYTScale; }
    // Written directly, as when read from a file.
    void SetXTScale(float value) { FXTScale = value; }
    void SetYTScale(float value) { FYTScale = value; }
    const TKvFont& TextFont() const { return FTextFont; }
    TKvFont& TextFontRef() { return FTextFont; }
    void SetTextFont(const TKvFont& value);
    TColor TextColor() const { return FTextColor; }
    TColor TextShadowColor() const { return FTextShadowColor; }
    int TextShadow() const { return FTextShadow; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TKvDTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TKvDTextStyle value);
    int Contrast() const { return FContrast; }
    bool AutoSize() const { return FAutoSize; }
    QString Text() const { return FText; }
    void SetText(const QString& value);

    // Device shadow offset of the last layout.
    int DevTextShadow = 0;

protected:
    // Replaces the text without the change protocol (generated texts at layout time).
    void SetTextDirect(const QString& value) { FText = value; }

private:
    // Growth and rescaling apply to items on a page that is not being read.
    bool FollowsBox() const { return Owner() && !OwnerReading() && !FAssigning; }

    float FXTScale = 1.0f;
    float FYTScale = 1.0f;
    TKvFont FTextFont = DefaultTextFont();
    TColor FTextColor = clBlack;
    TColor FTextShadowColor = clBlack;
    int FTextShadow = 0;
    TAlignment FAlignment = taLeftJustify;
    TKvDTextStyle FTextStyle = tsFlat;
    int FContrast = 0;
    bool FAutoSize = false;
    QString FText;
    bool FFitting = false;
    bool FAssigning = false;

    static TKvFont DefaultTextFont();
};
