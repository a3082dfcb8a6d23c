#pragma once
// Small helpers for pixel-level tests of the raster engine: reading and writing single pixels,
// pictures filled from a function, random pictures, and whole-picture comparison.
#include "render/KvGraphics.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace pixeltest {

struct Px {
    int B = 0, G = 0, R = 0, A = 0;
    friend bool operator==(const Px&, const Px&) = default;
};

inline std::string ToString(const Px& p)
{
    return "(B" + std::to_string(p.B) + " G" + std::to_string(p.G) + " R" + std::to_string(p.R) + " A" +
           std::to_string(p.A) + ")";
}

inline Px Get(const TKvBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    return Px{p[0], p[1], p[2], b.PixelFormat() == pf32bit ? p[3] : 0};
}

inline void Set(TKvBitmap& b, int x, int y, Px v)
{
    std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    p[0] = std::uint8_t(v.B);
    p[1] = std::uint8_t(v.G);
    p[2] = std::uint8_t(v.R);
    if (b.PixelFormat() == pf32bit)
        p[3] = std::uint8_t(v.A);
}

// The pixel of a colour value as the engine stores it (A = 0).
inline Px Of(TColor c, int a = 0)
{
    return Px{GetBValue(c), GetGValue(c), GetRValue(c), a};
}

inline TKvBitmap Picture(int w, int h, TKvPixelFormat format, TColor fill = clBlack)
{
    TKvBitmap b(w, h, format);
    b.Fill(fill);
    return b;
}

// Random channels; a share of pixels made white, key-coloured (some with a non-zero fourth byte)
// and partly covering so that every branch of the kernels is reached.
inline TKvBitmap RandomPicture(int w, int h, TKvPixelFormat format, std::mt19937& rng)
{
    TKvBitmap b(w, h, format);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 9);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Px p{byte(rng), byte(rng), byte(rng), byte(rng)};
            switch (kind(rng)) {
            case 0: p = Px{255, 255, 255, p.A}; break;
            case 1: p = Px{255, 0, 255, 0}; break;
            case 2: p = Px{255, 0, 255, p.A}; break;
            case 3: p.A = 0; break;
            case 4: p.A = 255; break;
            default: break;
            }
            Set(b, x, y, p);
        }
    }
    return b;
}

// True when both pictures have the same size, layout and bytes.
inline bool SamePixels(const TKvBitmap& a, const TKvBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
        return false;
    const size_t bytes = size_t(a.Width()) * size_t(a.BytesPerPixel());
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0)
            return false;
    return true;
}

} // namespace pixeltest
