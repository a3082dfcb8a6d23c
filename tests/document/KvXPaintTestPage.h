#pragma once
// A small page for painting tests: a working collection in a page composer, rendered as export
// does (24-bit, picture caching off), and helpers to read and search the rendered pixels.
#include "document/KvXBorderItem.h"
#include "render/KvPicture.h"
#include "page/KvXPageComposer.h"

#include <cstdlib>
#include <functional>
#include <ostream>

namespace painttest {

inline TColor PixelAt(const TKvBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    return RGBColor(p[2], p[1], p[0]);
}

// Colours equal in every channel within Tolerance (smoothing and >> 8 rounding).
inline bool Near(TColor a, TColor b, int tolerance = 3)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

struct TColorText {
    TColor Color;
};
inline std::ostream& operator<<(std::ostream& os, TColorText c)
{
    return os << "rgb(" << int(GetRValue(c.Color)) << "," << int(GetGValue(c.Color)) << "," << int(GetBValue(c.Color))
              << ")";
}

// The smallest rectangle holding every pixel of Area that satisfies Test; empty when none does.
inline TRect FindBounds(const TKvBitmap& b, const TRect& area, const std::function<bool(TColor)>& test)
{
    TRect r(area.Right, area.Bottom, area.Left, area.Top);
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (test(PixelAt(b, x, y))) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.Right > r.Left ? r : TRect();
}

inline int CountPixels(const TKvBitmap& b, const TRect& area, const std::function<bool(TColor)>& test)
{
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            n += test(PixelAt(b, x, y)) ? 1 : 0;
    return n;
}

// A picture of W x H pixels in one colour, with the top-left pixel in Marker (when given).
inline TKvPicture SolidPicture(int w, int h, TColor color, TColor marker = clNone)
{
    TKvBitmap bitmap(w, h, pf24bit);
    bitmap.Fill(color);
    if (marker != clNone)
        bitmap.FillSolid(TRect(0, 0, 1, 1), marker);
    TKvPicture picture;
    picture.AssignBitmap(bitmap);
    return picture;
}

// A white page of W x H document units; at 254 DPI one pixel is 0.1 mm (10 units).
struct TPaintPage {
    TKvXPageComposer Composer;
    TKvXDesignCollection& Coll = Composer.Collection();

    explicit TPaintPage(int width = 2000, int height = 1500) { Composer.SetPage(width, height, 0, 0, 0, 0); }

    template <typename T>
    T* Add()
    {
        return static_cast<T*>(Coll.AddItemOf(T::StaticClassInfo()));
    }

    // Places an item after its frame and shadow are set, so that the box is exactly this one.
    static void Place(TKvDesignItem* item, int left, int top, int width, int height)
    {
        item->SetIntegerValue(diLeft, left);
        item->SetIntegerValue(diTop, top);
        item->SetIntegerValue(diWidth, width);
        item->SetIntegerValue(diHeight, height);
    }

    TKvBitmap Render(int dpi = 254, int tileDpi = 254, TKvDesignPaintOptions options = {dpo24bit})
    {
        TKvBitmap picture;
        Composer.RenderToPicture(picture, dpi, nullptr, tileDpi, options);
        return picture;
    }
};

} // namespace painttest
