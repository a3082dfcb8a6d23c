// Frames of frame items: the corner cuts that mitre frame strips against each other, and
// PaintFrame, which builds the strips and the drop shadow and composes them onto the picture.
#include "KvColors.h"
#include "KvGraphics.h"
#include "KvGraphicsKernels.h"

#include <algorithm>
#include <cstdlib>

using namespace kvkernels;

namespace {

long long Cross(TPoint o, TPoint a, TPoint b)
{
    return (long long)(a.X - o.X) * (b.Y - o.Y) - (long long)(a.Y - o.Y) * (b.X - o.X);
}

void PutKey(TKvBitmap& picture, int x, int y, std::uint32_t key)
{
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return;
    std::uint8_t* p = picture.ScanLine(y) + x * picture.BytesPerPixel();
    p[0] = key & 0xFF;
    p[1] = (key >> 8) & 0xFF;
    p[2] = (key >> 16) & 0xFF;
    if (picture.PixelFormat() == pf32bit)
        p[3] = 0;
}

// A one-pixel pen's line, both ends included.
void KeyLine(TKvBitmap& picture, TPoint a, TPoint b, std::uint32_t key)
{
    const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    int x = a.X, y = a.Y;
    for (;;) {
        PutKey(picture, x, y, key);
        if (x == b.X && y == b.Y)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The colour a solid or gradient strip is painted with: never the default key colour.
TColor PaintColor(TColor color)
{
    return ContentColor(ColorToRGB(color));
}

} // namespace

namespace kvkernels {

void FillKeyTriangle(TKvBitmap& picture, TPoint a, TPoint b, TPoint c, TColor keyColor)
{
    if (picture.Empty())
        return;
    const std::uint32_t key = ColorToPixel(keyColor);
    // Vertices are pixel centres. The interior is every pixel centre inside or on the triangle;
    // the outline is drawn as lines so that a flat (zero-area) triangle still marks its pixels.
    const long long area = Cross(a, b, c);
    if (area != 0) {
        const int left = std::max(std::min({a.X, b.X, c.X}), 0);
        const int right = std::min(std::max({a.X, b.X, c.X}), picture.Width() - 1);
        const int top = std::max(std::min({a.Y, b.Y, c.Y}), 0);
        const int bottom = std::min(std::max({a.Y, b.Y, c.Y}), picture.Height() - 1);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const TPoint p{x, y};
                const long long e0 = Cross(a, b, p), e1 = Cross(b, c, p), e2 = Cross(c, a, p);
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                    PutKey(picture, x, y, key);
            }
        }
    }
    KeyLine(picture, a, b, key);
    KeyLine(picture, b, c, key);
    KeyLine(picture, c, a, key);
}

} // namespace kvkernels

void TKvBitmap::CutTopStripLeft(TColor keyColor)
{
    const int h = Height();
    FillKeyTriangle(*this, {0, 0}, {0, h - 1}, {h - 1, h - 1}, keyColor);
}

void TKvBitmap::CutTopStripRight(TColor keyColor)
{
    const int w = Width(), h = Height();
    FillKeyTriangle(*this, {w - 1, 0}, {w - 1, h}, {w - h - 1, h}, keyColor);
}

void TKvBitmap::CutBottomStripLeft(TColor keyColor)
{
    const int h = Height();
    FillKeyTriangle(*this, {0, 0}, {h - 1, 0}, {0, h - 1}, keyColor);
}

void TKvBitmap::CutBottomStripRight(TColor keyColor)
{
    const int w = Width(), h = Height();
    FillKeyTriangle(*this, {w - h, 0}, {w, 0}, {w, h}, keyColor);
}

void TKvBitmap::CutLeftStripTop(TColor keyColor)
{
    const int w = Width();
    FillKeyTriangle(*this, {1, 0}, {w - 1, 0}, {w - 1, w - 2}, keyColor);
}

void TKvBitmap::CutRightStripTop(TColor keyColor)
{
    const int w = Width();
    FillKeyTriangle(*this, {0, 0}, {w - 2, 0}, {0, w - 2}, keyColor);
}

void TKvBitmap::CutLeftStripBottom(TColor keyColor)
{
    const int w = Width(), h = Height();
    FillKeyTriangle(*this, {w, h - w}, {w, h}, {0, h}, keyColor);
}

void TKvBitmap::CutRightStripBottom(TColor keyColor)
{
    const int w = Width(), h = Height();
    FillKeyTriangle(*this, {0, h - w + 1}, {w - 1, h}, {0, h}, keyColor);
}

namespace {

// Builds and places the strips of one frame. Strips share the picture's pixel layout so that they
// compose with DrawKeyed; cut corners are key-coloured and mitre each strip against its neighbours.
class TFramePainter {
public:
    TFramePainter(TKvBitmap& picture, const TRect& rect, TColor keyColor)
        : FPicture(picture), FL(rect.Left), FT(rect.Top), FW(rect.Width()), FH(rect.Height()), FKey(keyColor)
    {
    }

    void Shadow(int s, TColor color, TColor toColor)
    {
        color = PaintColor(color);
        toColor = PaintColor(toColor);
        if (color == toColor) {
            if (2 * s > FW || 2 * s > FH) {
                Fill(TRect(s, s, FW, FH), color);
            } else {
                Fill(TRect(s, FH - s, FW, FH), color);
                Fill(TRect(FW - s, s, FW, FH), color);
            }
            return;
        }
        TKvBitmap right = Strip(s, FH - s);
        right.GradientFill(color, toColor, false);
        FPicture.Draw(FL + FW - s, FT + s, right);
        TKvBitmap bottom = Strip(FW - s, s);
        bottom.GradientFill(color, toColor, true);
        bottom.CutBottomStripRight(FKey);
        DrawKeyed(FPicture, FL + s, FT + FH - s, FKey, bottom, 255);
    }

    void Frame(const TKvFrameData& f, int b, int s)
    {
        const TColor c1 = PaintColor(f.BorderColor), c2 = PaintColor(f.BorderToColor);
        const TColor back = PaintColor(f.BackColor);
        FB = b;
        FS = s;
        switch (f.BorderStyle) {
        case bsFlat:
            Fill(TRect(0, 0, FW - s, b), c1);
            Fill(TRect(0, 0, b, FH - s), c1);
            Fill(TRect(0, FH - b - s, FW - s, FH - s), c1);
            Fill(TRect(FW - b - s, 0, FW - s, FH - s), c1);
            break;
        case bsLowered:
            Bevel(c1, c2);
            break;
        case bsRaised:
            Bevel(c2, c1);
            break;
        case bsGradientLowered:
            GradientBevel(c1, c2, c1, c2);
            break;
        case bsGradientRaised:
            GradientBevel(c2, c1, c2, c1);
            break;
        case bsGradientFlat:
            GradientBevel(c1, c2, c2, c1);
            break;
        case bsBlendLowered:
            Blend(clBlack, back, clWhite);
            break;
        case bsBlendRaised:
            Blend(clWhite, back, clBlack);
            break;
        }
    }

private:
    enum TSide { sdTop, sdLeft, sdBottom, sdRight };

    TKvBitmap Strip(int w, int h) const { return TKvBitmap(w, h, FPicture.PixelFormat()); }

    void Fill(const TRect& r, TColor color) { FPicture.FillSolid(OffsetRect(r, FL, FT), color); }

    // A strip of the frame: top and bottom span the width without the shadow, left and right the
    // height without it.
    TKvBitmap SideStrip(TSide side) const
    {
        return side == sdTop || side == sdBottom ? Strip(FW - FS, FB) : Strip(FB, FH - FS);
    }

    TPoint SidePos(TSide side) const
    {
        switch (side) {
        case sdBottom:
            return {FL, FT + FH - FB - FS};
        case sdRight:
            return {FL + FW - FB - FS, FT};
        default:
            return {FL, FT};
        }
    }

    void DrawOpaque(TSide side, const TKvBitmap& strip)
    {
        const TPoint p = SidePos(side);
        FPicture.Draw(p.X, p.Y, strip);
    }

    void DrawKeyedStrip(TSide side, const TKvBitmap& strip, int opacity)
    {
        const TPoint p = SidePos(side);
        DrawKeyed(FPicture, p.X, p.Y, FKey, strip, opacity);
    }

    // Solid bevel: top and left in the outer colour, bottom and right in the other, mitred.
    void Bevel(TColor topLeft, TColor bottomRight)
    {
        Fill(TRect(0, 0, FW - FS, FB), topLeft);
        Fill(TRect(0, 0, FB, FH - FS), topLeft);
        TKvBitmap bottom = SideStrip(sdBottom);
        bottom.Fill(bottomRight);
        bottom.CutBottomStripLeft(FKey);
        DrawKeyedStrip(sdBottom, bottom, 255);
        TKvBitmap right = SideStrip(sdRight);
        right.Fill(bottomRight);
        right.CutRightStripTop(FKey);
        right.CutRightStripBottom(FKey);
        DrawKeyedStrip(sdRight, right, 255);
    }

    // Gradient bevels: top and bottom opaque, the side strips mitred over them. The colours run
    // from the first to the second of each pair, outer edge to inner edge for top and left.
    void GradientBevel(TColor topFrom, TColor topTo, TColor bottomFrom, TColor bottomTo)
    {
        TKvBitmap top = SideStrip(sdTop);
        top.GradientFill(topFrom, topTo, true);
        DrawOpaque(sdTop, top);
        TKvBitmap bottom = SideStrip(sdBottom);
        bottom.GradientFill(bottomFrom, bottomTo, true);
        DrawOpaque(sdBottom, bottom);
        TKvBitmap left = SideStrip(sdLeft);
        left.GradientFill(topFrom, topTo, false);
        left.CutLeftStripTop(FKey);
        left.CutLeftStripBottom(FKey);
        DrawKeyedStrip(sdLeft, left, 255);
        TKvBitmap right = SideStrip(sdRight);
        right.GradientFill(bottomFrom, bottomTo, false);
        right.CutRightStripTop(FKey);
        right.CutRightStripBottom(FKey);
        DrawKeyedStrip(sdRight, right, 255);
    }

    // Half-transparent relief: every strip is cut at both ends, so the four strips cover each
    // frame pixel exactly once and the page beneath shows through evenly.
    void Blend(TColor outerTopLeft, TColor back, TColor outerBottomRight)
    {
        TKvBitmap top = SideStrip(sdTop);
        top.GradientFill(outerTopLeft, back, true);
        top.CutTopStripLeft(FKey);
        top.CutTopStripRight(FKey);
        DrawKeyedStrip(sdTop, top, 127);
        TKvBitmap left = SideStrip(sdLeft);
        left.GradientFill(outerTopLeft, back, false);
        left.CutLeftStripTop(FKey);
        left.CutLeftStripBottom(FKey);
        DrawKeyedStrip(sdLeft, left, 127);
        TKvBitmap bottom = SideStrip(sdBottom);
        bottom.GradientFill(back, outerBottomRight, true);
        bottom.CutBottomStripLeft(FKey);
        bottom.CutBottomStripRight(FKey);
        DrawKeyedStrip(sdBottom, bottom, 127);
        TKvBitmap right = SideStrip(sdRight);
        right.GradientFill(back, outerBottomRight, false);
        right.CutRightStripTop(FKey);
        right.CutRightStripBottom(FKey);
        DrawKeyedStrip(sdRight, right, 127);
    }

    TKvBitmap& FPicture;
    int FL, FT, FW, FH;
    TColor FKey;
    int FB = 0;
    int FS = 0;
};

} // namespace

void PaintFrame(TKvBitmap& picture, const TRect& rect, const TKvFrameData& frame, TKvDesignPaintOptions flags,
                TColor keyColor)
{
    // Strips take the picture's own layout, whatever the paint options say about the page.
    Q_UNUSED(flags);
    if (picture.Empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TFramePainter painter(picture, rect, keyColor);
    const int b = std::max(frame.BorderWidth, 0);
    const int s = std::max(frame.ShadowSize, 0);
    if (s > 0)
        painter.Shadow(s, frame.BorderShadowColor, frame.BorderShadowToColor);
    if (b > 0)
        painter.Frame(frame, b, s);
}
