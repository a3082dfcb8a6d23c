// Painting of shapes and lines.
//
// Both are drawn aliased, pixel by pixel from the shape's geometry: item pictures stand on the
// key colour, and an antialiased edge would mix the key into the outline (a pink fringe once the
// key is dropped). A pixel belongs to a figure when its centre lies inside it, so every figure
// covers exactly the pixels of its box that the geometry says, at any resolution.
#include "KvMeasures.h"
#include "KvXShapeItem.h"
#include "render/KvColors.h"

#include <algorithm>
#include <cmath>

namespace {

// A content colour as painted: system colours resolved, never the default key colour.
TColor PaintColor(TColor color)
{
    return ContentColor(ColorToRGB(color));
}

// A figure in continuous pixel coordinates: the box's edges lie between pixels, so the box
// (0, 0, 4, 4) holds the pixel centres 0.5 ... 3.5.
struct TFigure {
    TKvDShapeType Type = stRectangle;
    double L = 0, T = 0, R = 0, B = 0;
    double RX = 0, RY = 0; // corner radii of rounded rectangles

    bool Empty() const { return R - L <= 0 || B - T <= 0; }

    TFigure Inset(double d) const
    {
        TFigure f = *this;
        f.L += d;
        f.T += d;
        f.R -= d;
        f.B -= d;
        f.RX = std::max(RX - d, 0.0);
        f.RY = std::max(RY - d, 0.0);
        return f;
    }

    TFigure Offset(int dx, int dy) const
    {
        TFigure f = *this;
        f.L += dx;
        f.R += dx;
        f.T += dy;
        f.B += dy;
        return f;
    }

    // The pixels [X0, X1) of row Y whose centres lie inside the figure; false when none do.
    bool Span(int y, int& x0, int& x1) const
    {
        if (Empty())
            return false;
        const double py = y + 0.5;
        if (py <= T || py >= B)
            return false;
        double left = L, right = R;
        if (Type == stEllipse) {
            const double cx = (L + R) / 2, cy = (T + B) / 2, rx = (R - L) / 2, ry = (B - T) / 2;
            const double dy = (py - cy) / ry;
            const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
            left = cx - half;
            right = cx + half;
        } else if (Type == stRoundRect && RX > 0 && RY > 0) {
            const double rx = std::min(RX, (R - L) / 2), ry = std::min(RY, (B - T) / 2);
            double dy = 0;
            if (py < T + ry)
                dy = (T + ry - py) / ry;
            else if (py > B - ry)
                dy = (py - (B - ry)) / ry;
            const double inset = rx * (1.0 - std::sqrt(std::max(0.0, 1.0 - dy * dy)));
            left += inset;
            right -= inset;
        }
        // Centres x + 0.5 inside [left, right].
        x0 = int(std::ceil(left - 0.5));
        x1 = int(std::floor(right - 0.5)) + 1;
        return x1 > x0;
    }
};

void FillSpan(TKvBitmap& picture, int y, int x0, int x1, TColor color)
{
    if (x1 > x0)
        picture.FillSolid(TRect(x0, y, x1, y + 1), color);
}

// Paints a figure with an outline of Pen pixels inside its edge (none when 0) in PenColor and,
// when Filled, its inside in BrushColor. Rows are clipped to Clip.
void PaintFigure(TKvBitmap& picture, const TFigure& outer, int pen, TColor penColor, bool filled, TColor brushColor,
                 const TRect& clip)
{
    const TFigure inner = outer.Inset(pen);
    const int top = std::max(clip.Top, int(std::floor(outer.T)));
    const int bottom = std::min(clip.Bottom, int(std::ceil(outer.B)));
    for (int y = top; y < bottom; ++y) {
        int a = 0, b = 0;
        if (!outer.Span(y, a, b))
            continue;
        a = std::max(a, clip.Left);
        b = std::min(b, clip.Right);
        int c = 0, d = 0;
        if (pen > 0 && !inner.Span(y, c, d)) {
            FillSpan(picture, y, a, b, penColor); // a row of the outline's top or bottom band
            continue;
        }
        if (pen == 0) {
            c = a;
            d = b;
        }
        c = std::clamp(c, a, b);
        d = std::clamp(d, c, b);
        if (pen > 0) {
            FillSpan(picture, y, a, c, penColor);
            FillSpan(picture, y, d, b, penColor);
        }
        if (filled)
            FillSpan(picture, y, c, d, brushColor);
    }
}

// Pixels of a pen Width wide along the segment A-B, where centres lie within Width / 2 of the
// segment's line; the caller clips to the line's box, which squares the ends off at its edges.
void PaintBand(TKvBitmap& picture, double ax, double ay, double bx, double by, int width, TColor color,
               const TRect& clip)
{
    const double dx = bx - ax, dy = by - ay;
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        picture.FillSolid(clip, color);
        return;
    }
    const double reach = width / 2.0 * length;
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const double k = dx * (y + 0.5 - ay);
        int x0 = clip.Left, x1 = clip.Right;
        if (dy == 0) {
            if (std::abs(k) > reach)
                continue;
        } else {
            // |k - dy * (px - ax)| <= reach, solved for the centre px = x + 0.5 (dy > 0).
            x0 = std::max(x0, int(std::ceil(ax + (k - reach) / dy - 0.5)));
            x1 = std::min(x1, int(std::floor(ax + (k + reach) / dy - 0.5)) + 1);
        }
        FillSpan(picture, y, x0, x1, color);
    }
}

} // namespace

// ---- TKvDShapeItem ----

void TKvDShapeItem::PaintBack(TKvBitmap&, const TRect&, TKvDesignPaintOptions, TColor) {}

void TKvDShapeItem::PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions, TColor)
{
    const int p = DevBorderWidth;
    const int s = DevBorderShadow;
    // The outline lies inside the box less the shadow: an outline of p pixels centred on a path
    // inset by p / 2, the figure's extent from h to h + w (w = W - p - s + 1) in the old terms.
    TFigure figure;
    figure.Type = FShapeType;
    figure.L = rect.Left;
    figure.T = rect.Top;
    figure.R = rect.Right - s;
    figure.B = rect.Bottom - s;
    if (figure.Empty())
        return;
    if (FShapeType == stRoundRect) {
        // Corner ellipses a quarter of the smaller outline extent across, measured on the
        // pen's centre line and widened by half the pen outside it.
        const int w = p > 0 ? rect.Width() - p - s + 1 : rect.Width() - s;
        const int v = p > 0 ? rect.Height() - p - s + 1 : rect.Height() - s;
        const double corner = std::max(std::min(w, v) / 4, 0) / 2.0;
        figure.RX = figure.RY = corner + p / 2.0;
    }
    const TRect clip = IntersectRectArea(rect, picture.BoundsRect());
    if (s > 0) {
        const TColor shadow = PaintColor(BorderShadowColor());
        PaintFigure(picture, figure.Offset(s, s), p, shadow, FFilled, shadow, clip);
    }
    PaintFigure(picture, figure, p, PaintColor(BorderColor()), FFilled, PaintColor(FShapeColor), clip);
}

// ---- TKvDLineItem ----

void TKvDLineItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    TKvDesignItem::UpdateDeviceGeometry(resolution, tileResolution);
    // A width of 0 is the thinnest pen there is: one pixel.
    DevLineWidth = FLineWidth > 0 ? std::max(DevicePixels(resolution, FLineWidth), 1) : 1;
    DevLineShadow = FLineShadow > 0 ? std::max(DevicePixels(resolution, FLineShadow), 1) : 0;
}

void TKvDLineItem::PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions, TColor)
{
    // The line runs from the top-left to the bottom-right corner of the box less the shadow,
    // its pen kept inside the box; the shadow is the same line moved by the shadow offset, so
    // both lie inside the item picture.
    const int s = DevLineShadow;
    const int p = std::max(DevLineWidth, 1);
    const int w = rect.Width() - s, h = rect.Height() - s;
    if (w <= 0 || h <= 0)
        return;
    const double ax = std::min(p / 2.0, w / 2.0), ay = std::min(p / 2.0, h / 2.0);
    const double bx = w - ax, by = h - ay;
    const TRect box(rect.Left, rect.Top, rect.Left + w, rect.Top + h);
    if (s > 0) {
        const TRect shadowBox = IntersectRectArea(OffsetRect(box, s, s), picture.BoundsRect());
        PaintBand(picture, box.Left + s + ax, box.Top + s + ay, box.Left + s + bx, box.Top + s + by, p,
                  PaintColor(FLineShadowColor), shadowBox);
    }
    PaintBand(picture, box.Left + ax, box.Top + ay, box.Left + bx, box.Top + by, p, PaintColor(FLineColor),
              IntersectRectArea(box, picture.BoundsRect()));
}
