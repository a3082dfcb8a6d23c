#include "KvXTextItem.h"

#include "KvMeasures.h"
#include "render/KvColors.h"

#include <cmath>

namespace {

int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// The font text is measured and drawn with: the item's font with its size set again from its
// points, as a canvas taking the font did. Measurement and drawing share it, so the text scale
// (box / measurement) maps the drawn block exactly onto the box.
TKvFont TextEngineFont(const TKvFont& font)
{
    TKvFont f = font;
    f.SetSize(font.Size());
    return f;
}

// A content colour as painted: system colours resolved, never the default key colour.
TColor PaintColor(TColor color)
{
    return ContentColor(ColorToRGB(color));
}

TKvPropInfo ScaleProp(const char* name, float (TKvDTextItem::*get)() const, void (TKvDTextItem::*set)(float))
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkSingle;
    p.Get = [get](const TKvPersistent& o) { return QVariant((static_cast<const TKvDTextItem&>(o).*get)()); };
    p.Set = [set](TKvPersistent& o, const QVariant& v) { (static_cast<TKvDTextItem&>(o).*set)(v.toFloat()); };
    return p;
}

} // namespace

const TKvEnumInfo& AlignmentInfo()
{
    static const TKvEnumInfo info{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
    return info;
}

const TKvEnumInfo& TextStyleInfo()
{
    static const TKvEnumInfo info{"TKvDTextStyle", {"tsFlat", "tsBlendLowered", "tsBlendRaised"}};
    return info;
}

const TKvClassInfo& TKvDTextItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDTextItem",
        &TKvDesignItem::StaticClassInfo(),
        {
            ScaleProp("XTScale", &TKvDTextItem::XTScale, &TKvDTextItem::SetXTScale),
            ScaleProp("YTScale", &TKvDTextItem::YTScale, &TKvDTextItem::SetYTScale),
            [] {
                TKvPropInfo p;
                p.Name = "TextFont";
                p.Kind = pkFont;
                p.Ref = [](TKvPersistent& o) -> void* { return &static_cast<TKvDTextItem&>(o).TextFontRef(); };
                // A whole font handed over goes through the setter, so the item repaints.
                p.Set = [](TKvPersistent& o, const QVariant& v) {
                    if (auto* font = static_cast<const TKvFont*>(v.value<const void*>()))
                        static_cast<TKvDTextItem&>(o).SetTextFont(*font);
                };
                return p;
            }(),
            ColorIndex("TextColor", tiTextColor),
            ColorIndex("TextShadowColor", tiTextShadowColor),
            IntegerIndex("TextShadow", tiTextShadow),
            kvprops::EnumProp("Alignment", AlignmentInfo(), &TKvDTextItem::Alignment, &TKvDTextItem::SetAlignment),
            kvprops::EnumProp("TextStyle", TextStyleInfo(), &TKvDTextItem::TextStyle, &TKvDTextItem::SetTextStyle),
            ByteIndex("Contrast", tiContrast),
            BooleanIndex("AutoSize", tiAutoSize),
            [] {
                TKvPropInfo p;
                p.Name = "Text";
                p.Kind = pkString;
                p.Get = [](const TKvPersistent& o) { return QVariant(static_cast<const TKvDTextItem&>(o).Text()); };
                p.Set = [](TKvPersistent& o, const QVariant& v) { static_cast<TKvDTextItem&>(o).SetText(v.toString()); };
                return p;
            }(),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDTextItem(c); }};
    return info;
}

TKvFont TKvDTextItem::DefaultTextFont()
{
    TKvFont font;
    font.Name = QStringLiteral("Arial");
    font.SetSize(9);
    return font;
}

TKvDTextItem::TKvDTextItem(TKvOwnedCollection* collection) : TKvDesignItem(collection) {}

void TKvDTextItem::Assign(const TKvDesignItem& source)
{
    if (dynamic_cast<const TKvDTextItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    // The base sets the anchor values through SetIntegerValue before it copies the box; a
    // rescale then would measure the copied text against the old box and lose the copied scale.
    FAssigning = true;
    TKvDesignItem::Assign(source);
    FAssigning = false;
}

TPoint TKvDTextItem::MeasureText() const
{
    TKvBitmap scratch(10, 10, pf24bit);
    scratch.Font = TextEngineFont(FTextFont);
    TRect rect(0, 0, 10, 10);
    DrawAlignedText(scratch, FText, FAlignment, true, rect);
    return TPoint{rect.Width(), rect.Height()};
}

void TKvDTextItem::RecomputeTextScale()
{
    const TPoint size = MeasureText();
    if (size.X == 0 || size.Y == 0)
        return;
    FXTScale = float(Width() - FTextShadow) / float(size.X);
    FYTScale = float(Height() - FTextShadow) / float(size.Y);
}

void TKvDTextItem::FitToText(float xFactor, float yFactor)
{
    const TPoint size = MeasureText();
    if (size.X == 0 || size.Y == 0)
        return;
    TKvDesignItem::SetIntegerValue(diWidth, RoundEven(double(float(size.X) * xFactor) + FTextShadow));
    TKvDesignItem::SetIntegerValue(diHeight, RoundEven(double(float(size.Y) * yFactor) + FTextShadow));
    RecomputeTextScale();
}

void TKvDTextItem::SetIntegerValue(TKvIntegerIndex index, int value)
{
    if (index != tiTextShadow) {
        TKvDesignItem::SetIntegerValue(index, value);
        if (FollowsBox()) {
            // Resizing the box stretches the text: the scale follows the new size. Listeners
            // were told before the scale moved, so they hear once more when it did.
            const float x = FXTScale, y = FYTScale;
            RecomputeTextScale();
            if (x != FXTScale || y != FYTScale)
                Changed();
        }
        return;
    }
    value = std::max(value, 0);
    const int old = FTextShadow;
    FTextShadow = value;
    // On a page the text keeps its size: the box grows by the shadow offset. Values read from a
    // file already carry the grown size.
    if (FollowsBox()) {
        TKvDesignItem::SetIntegerValue(diWidth, Width() + value - old);
        TKvDesignItem::SetIntegerValue(diHeight, Height() + value - old);
        RecomputeTextScale();
    }
    PictureDirty = true;
    Changed();
}

int TKvDTextItem::GetIntegerValue(TKvIntegerIndex index) const
{
    return index == tiTextShadow ? FTextShadow : TKvDesignItem::GetIntegerValue(index);
}

void TKvDTextItem::SetByteValue(TKvByteIndex index, int value)
{
    if (index != tiContrast) {
        TKvDesignItem::SetByteValue(index, value);
        return;
    }
    FContrast = value & 0xFF;
    PictureDirty = true;
    Changed();
}

int TKvDTextItem::GetByteValue(TKvByteIndex index) const
{
    return index == tiContrast ? FContrast : TKvDesignItem::GetByteValue(index);
}

void TKvDTextItem::SetColorValue(TKvColorIndex index, TColor value)
{
    switch (index) {
    case tiTextColor: FTextColor = value; break;
    case tiTextShadowColor: FTextShadowColor = value; break;
    default:
        TKvDesignItem::SetColorValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

TColor TKvDTextItem::GetColorValue(TKvColorIndex index) const
{
    switch (index) {
    case tiTextColor: return FTextColor;
    case tiTextShadowColor: return FTextShadowColor;
    default: return TKvDesignItem::GetColorValue(index);
    }
}

void TKvDTextItem::SetBooleanValue(TKvBoolIndex index, bool value)
{
    if (index != tiAutoSize) {
        TKvDesignItem::SetBooleanValue(index, value);
        return;
    }
    FAutoSize = value;
    if (value) {
        // The box is fitted at one document unit per measured pixel at the next layout at 0.
        FXTScale = 1.0f;
        FYTScale = 1.0f;
        InvalidateLayout();
        PictureDirty = true;
    }
    Changed();
}

bool TKvDTextItem::GetBooleanValue(TKvBoolIndex index) const
{
    return index == tiAutoSize ? FAutoSize : TKvDesignItem::GetBooleanValue(index);
}

void TKvDTextItem::SetTextFont(const TKvFont& value)
{
    FTextFont = value;
    PictureDirty = true;
    Changed();
}

void TKvDTextItem::SetAlignment(TAlignment value)
{
    if (value != FAlignment) {
        FAlignment = value;
        PictureDirty = true;
    }
    Changed();
}

void TKvDTextItem::SetText(const QString& value)
{
    if (value != FText) {
        FText = value;
        PictureDirty = true;
    }
    Changed();
}

void TKvDTextItem::SetTextStyle(TKvDTextStyle value)
{
    if (value != FTextStyle) {
        FTextStyle = value;
        BlendsWithPage = value == tsBlendLowered || value == tsBlendRaised;
        PictureDirty = true;
    }
    Changed();
}

void TKvDTextItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    // Fitting changes the size, whose notification may lay the item out again (handles at a
    // view resolution of 0): fit once, not recursively.
    if (FAutoSize && resolution == 0 && !FFitting) {
        FFitting = true;
        FitToText(1.0f, 1.0f);
        FFitting = false;
    }
    TKvDesignItem::UpdateDeviceGeometry(resolution, tileResolution);
    DevTextShadow = FTextShadow > 0 ? std::max(DevicePixels(resolution, FTextShadow), 1) : 0;
}

void TKvDTextItem::Scale(float xScale, float yScale)
{
    if (xScale == 0.0f || yScale == 0.0f)
        return;
    // The font follows the width; set before the base scaling, whose Changed then reports both.
    FTextFont.Height = RoundEven(double(float(FTextFont.Height) * xScale));
    TKvDesignItem::Scale(xScale, yScale);
}

void TKvDTextItem::PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions, TColor)
{
    const TPoint size = MeasureText();
    if (size.X <= 0 || size.Y <= 0)
        return;
    // The text as a vector drawing of its measured size, played stretched over the box, so that
    // glyphs are rendered at the size they take on the page, not enlarged from screen pixels.
    // Blend styles record it in red, the channel the relief mask reads.
    const bool blend = FTextStyle != tsFlat;
    const QFont font = TextEngineFont(FTextFont).ToQFont();
    const QColor ink = blend ? QColor(255, 0, 0) : QColor(0, 0, 0);
    TKvDrawing drawing;
    drawing.Width = size.X;
    drawing.Height = size.Y;
    drawing.Draw = [font, ink, size, text = FText, alignment = FAlignment](QPainter& painter) {
        painter.setPen(ink);
        TRect block(0, 0, size.X, size.Y);
        DrawAlignedText(painter, font, text, alignment, block);
    };

    if (!blend) {
        const int s = DevTextShadow;
        if (s > 0)
            DrawCoverage(picture, TRect(rect.Left + s, rect.Top + s, rect.Right, rect.Bottom),
                         PaintColor(FTextShadowColor), drawing);
        DrawCoverage(picture, TRect(rect.Left, rect.Top, rect.Right - s, rect.Bottom - s), PaintColor(FTextColor),
                     drawing);
        return;
    }

    // Embossed: the blurred text becomes a relief mask pressed one pixel deep into the page
    // under the item, which the item picture holds at this point.
    const int w = rect.Width() - 1, h = rect.Height() - 1;
    if (w <= 0 || h <= 0)
        return;
    TKvBitmap mask(w, h, pf24bit);
    mask.Fill(clBlack);
    {
        TKvPainter painter(mask);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(double(w) / size.X, double(h) / size.Y);
        drawing.Draw(painter);
    }
    mask.GaussianBlur(1.2);
    mask.MakeReliefMask(ReliefLevel(FContrast));
    mask.SetPixelFormat(pf32bit);
    mask.SetUse32Bit(true);
    if (FTextStyle == tsBlendLowered) {
        picture.SubtractPicture(rect.Left, rect.Top, mask);
        picture.AddPicture(rect.Left + 1, rect.Top + 1, mask);
    } else {
        picture.SubtractPicture(rect.Left + 1, rect.Top + 1, mask);
        picture.AddPicture(rect.Left, rect.Top, mask);
    }
}
