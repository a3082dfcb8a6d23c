// Rectangle utilities and the rectangle mapping the page designer uses between page and screen.
#include "KvGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, ties to even (the default rounding mode of the FPU).
int RoundEven(double v)
{
    // Rounding follows the current floating-point mode, which by default gives 2.5 → 2 and 3.5 →
    // 4.
    return int(std::nearbyint(v));
}

} // namespace

int RectWidth(const TRect& r)
{
    return std::max(r.Right - r.Left, 0);
}

int RectHeight(const TRect& r)
{
    return std::max(r.Bottom - r.Top, 0);
}

// Unlike IntersectRectArea, rectangles that only touch still meet: (0,0,10,10) and (10,0,20,10)
// give (10,0,10,10) and true.
bool IntersectRectMeet(TRect& out, const TRect& a, const TRect& b)
{
    const TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom));
    if (r.Left > r.Right || r.Top > r.Bottom) {
        out = TRect();
        return false;
    }
    out = r;
    return true;
}

TRect IntersectRectArea(const TRect& a, const TRect& b)
{
    const TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom));
    if (r.Left >= r.Right || r.Top >= r.Bottom)
        return TRect();
    return r;
}

TRect OffsetRect(const TRect& r, int dx, int dy)
{
    return TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

bool IsRectEmpty(const TRect& r)
{
    // An inverted rectangle counts as empty as well.
    return r.Right - r.Left < 1 || r.Bottom - r.Top < 1;
}

bool PtInRect(const TRect& r, const TPoint& p)
{
    // Half-open: a point on the Right or Bottom edge is outside.
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

TRect HandleRect(const TPoint& point, int rx, int ry)
{
    // The +1 centres a handle of 2r+1 pixels on Point: (5,5) with rx = 2 gives Left 3 and Right 8.
    return TRect(point.X - rx, point.Y - ry, point.X + rx + 1, point.Y + ry + 1);
}

TRect MapRect(const TRect& from, const TRect& to, const TRect& r)
{
    // Equal frames return R unchanged, even when R is inverted.
    if (from == to)
        return r;
    // Widths are clamped at 0: an inverted frame has no width and would otherwise mirror R.
    if (RectWidth(from) == 0 || RectHeight(from) == 0)
        return TRect();
    const double fx = double(RectWidth(to)) / RectWidth(from);
    const double fy = double(RectHeight(to)) / RectHeight(from);
    TRect m;
    m.Left = to.Left + RoundEven(fx * (r.Left - from.Left));
    m.Top = to.Top + RoundEven(fy * (r.Top - from.Top));
    // Right and Bottom come from the scaled width and height, not the scaled far edge: with fx =
    // 0.5, Left 1 and width 3 give Left 0 and Right 2.
    m.Right = m.Left + RoundEven(fx * RectWidth(r));
    m.Bottom = m.Top + RoundEven(fy * RectHeight(r));
    return m;
}

// R is clipped to Frame's right and bottom edges in place, then mapped into Source.
TRect MapClippedRect(const TRect& source, const TRect& frame, TRect& r)
{
    if (r.Left >= frame.Right || r.Top >= frame.Bottom)
        return TRect();
    r.Right = std::min(r.Right, frame.Right);
    r.Bottom = std::min(r.Bottom, frame.Bottom);
    TRect mapped = MapRect(frame, source, r);
    if (IsRectEmpty(mapped) || RectWidth(source) == 0 || RectHeight(source) == 0)
        return mapped;
    if (mapped.Left < 0) {
        mapped.Left = 0;
        // Moves R.Left to the frame position where source x = 0 lands, so R keeps matching the
        // clamped Left.
        r.Left = frame.Left - RoundEven(double(source.Left) * RectWidth(frame) / RectWidth(source));
    }
    if (mapped.Top < 0) {
        mapped.Top = 0;
        r.Top = frame.Top - RoundEven(double(source.Top) * RectHeight(frame) / RectHeight(source));
    }
    return mapped;
}
