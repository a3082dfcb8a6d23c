// Composition and fills of the raster engine: keyed and alpha drawing, blended fills, gradients,
// colour helpers, saturating add and subtract for relief, and coverage drawing of vector text.
//
// Every kernel picks its pixel layout (and, where it matters, its opacity case) once per call
// through a template and then runs row by row on scan lines.
#include "KvColors.h"
#include "KvGraphics.h"
#include "KvGraphicsKernels.h"
#include "KvCpu.h"
#include "KvParallel.h"
#include "KvPixelMath.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>

using namespace kvkernels;

namespace {

int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

int ClampWeight(int v)
{
    return std::clamp(v, 0, 255);
}

// A source that shares pixels with the destination, or has another layout, is read from a copy.
const TKvBitmap& SourceIn(const TKvBitmap& dest, const TKvBitmap& source, TKvPixelFormat format, TKvBitmap& holder)
{
    if (&dest != &source && source.PixelFormat() == format)
        return source;
    holder.Assign(source);
    holder.SetPixelFormat(format);
    return holder;
}

// Formula 1 with the white-preserving rule on the three colour bytes of two B,G,R,x pixels at
// once; the fourth byte of the result is 0. Each channel's a * s + (255 - a) * d stays below 2^16,
// so blue and red share one 32-bit product without carrying into each other. A channel that is
// 255 in both inputs comes out of the formula as 254 and is bumped back to 255. Free of branches
// so that row loops vectorise.
inline std::uint32_t BlendPixel32(std::uint32_t sp, std::uint32_t dp, std::uint32_t a)
{
    const std::uint32_t ia = 255 - a;
    const std::uint32_t rb = (((sp & 0x00FF00FFu) * a + (dp & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
    const std::uint32_t g = (((sp & 0x0000FF00u) * a + (dp & 0x0000FF00u) * ia) >> 8) & 0x0000FF00u;
    const std::uint32_t both = sp & dp;
    const std::uint32_t white = std::uint32_t((both & 0xFFu) == 0xFFu) | std::uint32_t((both & 0xFF00u) == 0xFF00u) << 8 |
                                std::uint32_t((both & 0xFF0000u) == 0xFF0000u) << 16;
    return (rb | g) + white;
}

// --- DrawKeyed ---------------------------------------------------------------------------------

// d' = s for every non-key pixel (all bytes).
template <int Bpp>
void KeyedCopyRow(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key)
{
    if constexpr (Bpp == 4) {
        for (int x = 0; x < count; ++x) {
            const std::uint32_t sp = LoadPixel32(s + 4 * x);
            const std::uint32_t dp = LoadPixel32(d + 4 * x);
            StorePixel32(d + 4 * x, sp == key ? dp : sp);
        }
    } else {
        const std::uint8_t kb = key & 0xFF, kg = (key >> 8) & 0xFF, kr = (key >> 16) & 0xFF;
        for (int x = 0; x < count; ++x, s += 3, d += 3) {
            if (s[0] == kb && s[1] == kg && s[2] == kr)
                continue;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

// d' = (a * s + (255 - a) * d) >> 8 per colour channel of every non-key pixel, white kept white;
// the destination's fourth byte is left alone.
template <int Bpp>
void KeyedBlendRow(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key, int a)
{
    if constexpr (Bpp == 4) {
        for (int x = 0; x < count; ++x) {
            const std::uint32_t sp = LoadPixel32(s + 4 * x);
            const std::uint32_t dp = LoadPixel32(d + 4 * x);
            const std::uint32_t blended = BlendPixel32(sp, dp, std::uint32_t(a)) | (dp & 0xFF000000u);
            StorePixel32(d + 4 * x, sp == key ? dp : blended);
        }
        return;
    }
    const std::uint8_t kb = key & 0xFF, kg = (key >> 8) & 0xFF, kr = (key >> 16) & 0xFF;
    for (int x = 0; x < count; ++x, s += 3, d += 3) {
        if (s[0] == kb && s[1] == kg && s[2] == kr)
            continue;
        d[0] = BlendWhite(s[0], d[0], a);
        d[1] = BlendWhite(s[1], d[1], a);
        d[2] = BlendWhite(s[2], d[2], a);
    }
}

template <int Bpp>
void DrawKeyedRows(TKvBitmap& dest, const TKvBitmap& source, const TPlacement& p, std::uint32_t key, int opacity)
{
    for (int row = 0; row < p.Height; ++row) {
        std::uint8_t* d = dest.ScanLine(p.DestY + row) + p.DestX * Bpp;
        const std::uint8_t* s = source.ScanLine(p.SourceY + row) + p.SourceX * Bpp;
        if (opacity == 255)
            KeyedCopyRow<Bpp>(d, s, p.Width, key);
        else
            KeyedBlendRow<Bpp>(d, s, p.Width, key, opacity);
    }
}

// --- AlphaDraw ---------------------------------------------------------------------------------

#if defined(KV_X86_KERNELS)
// Full opacity onto a 24-bit row, eight pixels at a time while all eight are opaque and not the
// key (the usual inside of an item picture): their B,G,R bytes are copied as they are. Returns
// the pixels done before the first group that needs the pixel-by-pixel rules.
__attribute__((target("avx2"))) int CopyOpaqueRun24Avx2(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key)
{
    const __m256i k = _mm256_set1_epi32(int(key));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i drop = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                          10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        const __m256i a = _mm256_srli_epi32(px, 24);
        const __m256i opaque = _mm256_or_si256(_mm256_cmpeq_epi32(a, zero), _mm256_cmpeq_epi32(a, full));
        const __m256i keyed = _mm256_cmpeq_epi32(px, k);
        if (_mm256_movemask_epi8(_mm256_andnot_si256(keyed, opaque)) != -1)
            break;
        const __m256i packed = _mm256_shuffle_epi8(px, drop);
        // Twelve bytes from each half; the first store's last four bytes are written again by
        // the second, nothing past the eight pixels is touched.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x), _mm256_castsi256_si128(packed));
        const __m128i high = _mm256_extracti128_si256(packed, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 3 * x + 12), high);
        const std::uint32_t last = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(high, 8)));
        std::memcpy(d + 3 * x + 20, &last, 4);
    }
    return x;
}
#endif

// Full opacity: a pixel with coverage A (1..254) blends with weight A, other pixels are copied;
// the result is opaque (A = 0). Partial opacity: weight Opacity, scaled by A when A is partial;
// the destination keeps its A.
template <int DestBpp, bool Full>
void AlphaRow(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key, int opacity)
{
    if constexpr (DestBpp == 4) {
        for (int x = 0; x < count; ++x) {
            const std::uint32_t sp = LoadPixel32(s + 4 * x);
            const std::uint32_t dp = LoadPixel32(d + 4 * x);
            const std::uint32_t alpha = sp >> 24;
            const bool partial = alpha - 1 < 254; // 1..254
            std::uint32_t out;
            if constexpr (Full) {
                out = partial ? BlendPixel32(sp, dp, alpha) : (sp & 0x00FFFFFFu);
            } else {
                const std::uint32_t a = partial ? (std::uint32_t(opacity) * alpha) >> 8 : std::uint32_t(opacity);
                out = BlendPixel32(sp, dp, a) | (dp & 0xFF000000u);
            }
            StorePixel32(d + 4 * x, sp == key ? dp : out);
        }
        return;
    }
#if defined(KV_X86_KERNELS)
    const bool groups = Full && DestBpp == 3 && CpuHasAvx2();
#endif
    for (int x = 0; x < count; ++x, s += 4, d += DestBpp) {
#if defined(KV_X86_KERNELS)
        if constexpr (Full && DestBpp == 3) {
            // At every eighth pixel, try a group of plain copies first.
            if ((x & 7) == 0 && groups) {
                const int done = CopyOpaqueRun24Avx2(d, s, count - x, key);
                x += done;
                s += 4 * done;
                d += 3 * done;
                if (x >= count)
                    break;
            }
        }
#endif
        const std::uint32_t sp = LoadPixel32(s);
        if (sp == key)
            continue;
        const int alpha = s[3];
        const bool partial = alpha != 0 && alpha != 255;
        if constexpr (Full) {
            if (partial) {
                d[0] = BlendWhite(s[0], d[0], alpha);
                d[1] = BlendWhite(s[1], d[1], alpha);
                d[2] = BlendWhite(s[2], d[2], alpha);
            } else {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
            if constexpr (DestBpp == 4)
                d[3] = 0;
        } else {
            const int a = partial ? (opacity * alpha) >> 8 : opacity;
            d[0] = BlendWhite(s[0], d[0], a);
            d[1] = BlendWhite(s[1], d[1], a);
            d[2] = BlendWhite(s[2], d[2], a);
        }
    }
}

template <int DestBpp>
void AlphaDrawRows(TKvBitmap& dest, const TKvBitmap& source, const TPlacement& p, std::uint32_t key, int opacity)
{
    // Rows are independent: large pictures are composed on several threads (with row addresses
    // taken here, as asking the images for rows on several threads is not safe).
    std::uint8_t* const destTop = dest.ScanLine(p.DestY) + p.DestX * DestBpp;
    const std::uint8_t* const sourceTop = source.ScanLine(p.SourceY) + p.SourceX * 4;
    const qsizetype destStride = dest.BytesPerLine(), sourceStride = source.BytesPerLine();
    ParallelBands(p.Height, std::max(32, kParallelPixels / std::max(p.Width, 1)), [&](int from, int to) {
        for (int row = from; row < to; ++row) {
            std::uint8_t* d = destTop + row * destStride;
            const std::uint8_t* s = sourceTop + row * sourceStride;
            if (opacity == 255)
                AlphaRow<DestBpp, true>(d, s, p.Width, key, opacity);
            else
                AlphaRow<DestBpp, false>(d, s, p.Width, key, opacity);
        }
    });
}

// --- Fills -------------------------------------------------------------------------------------

template <int Bpp>
void FillBlendRows(TKvBitmap& picture, const TRect& r, int alpha, TColor color)
{
    const std::uint8_t cb = GetBValue(color), cg = GetGValue(color), cr = GetRValue(color);
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* d = picture.ScanLine(y) + r.Left * Bpp;
        for (int x = r.Left; x < r.Right; ++x, d += Bpp) {
            d[0] = BlendKeepWhite(cb, d[0], alpha);
            d[1] = BlendKeepWhite(cg, d[1], alpha);
            d[2] = BlendKeepWhite(cr, d[2], alpha);
        }
    }
}

template <int Bpp>
void FillLinesImpl(TKvBitmap& picture, const std::vector<std::uint32_t>& pixels, bool vertical)
{
    const int w = picture.Width(), h = picture.Height();
    if (vertical) {
        for (int y = 0; y < h; ++y) {
            const std::uint32_t px = pixels[size_t(y)];
            std::uint8_t* d = picture.ScanLine(y);
            if constexpr (Bpp == 4) {
                for (int x = 0; x < w; ++x)
                    StorePixel32(d + 4 * x, px);
            } else {
                for (int x = 0; x < w; ++x, d += 3) {
                    d[0] = px & 0xFF;
                    d[1] = (px >> 8) & 0xFF;
                    d[2] = (px >> 16) & 0xFF;
                }
            }
        }
        return;
    }
    std::uint8_t* first = picture.ScanLine(0);
    for (int x = 0; x < w; ++x) {
        const std::uint32_t px = pixels[size_t(x)];
        if constexpr (Bpp == 4) {
            StorePixel32(first + 4 * x, px);
        } else {
            first[3 * x] = px & 0xFF;
            first[3 * x + 1] = (px >> 8) & 0xFF;
            first[3 * x + 2] = (px >> 16) & 0xFF;
        }
    }
    const size_t bytes = size_t(w) * Bpp;
    for (int y = 1; y < h; ++y)
        std::memcpy(picture.ScanLine(y), picture.ScanLine(0), bytes);
}

// --- Relief ------------------------------------------------------------------------------------

template <int Bpp>
void ReliefMaskRows(TKvBitmap& picture, int level)
{
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* d = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, d += Bpp) {
            const int red = d[2];
            const std::uint8_t v = red > level ? std::uint8_t(red - level) : std::uint8_t(0);
            d[0] = d[1] = d[2] = v;
        }
    }
}

// Saturating add (Add = true) or subtract of Source placed at (X, Y); the fourth byte of each
// touched 32-bit pixel becomes 0.
template <int Bpp, bool Add>
void CombineRows(TKvBitmap& dest, const TKvBitmap& source, int x0, int y0)
{
    const int left = std::max(x0, 0);
    const int right = int(std::min<long long>(x0 + (long long)source.Width(), dest.Width()));
    const int top = std::max(y0, 0);
    const int bottom = int(std::min<long long>(y0 + (long long)source.Height(), dest.Height()));
    if (left >= right || top >= bottom)
        return;
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* d = dest.ScanLine(y) + left * Bpp;
        const std::uint8_t* s = source.ScanLine(y - y0) + (left - x0) * Bpp;
        for (int x = left; x < right; ++x, d += Bpp, s += Bpp) {
            for (int c = 0; c < 3; ++c) {
                if constexpr (Add)
                    d[c] = std::uint8_t(std::min(d[c] + s[c], 255));
                else
                    d[c] = s[c] < d[c] ? std::uint8_t(d[c] - s[c]) : std::uint8_t(0);
            }
            if constexpr (Bpp == 4)
                d[3] = 0;
        }
    }
}

template <bool Add>
void Combine(TKvBitmap& dest, int x, int y, const TKvBitmap& source)
{
    if (dest.Empty() || source.Empty())
        return;
    TKvBitmap holder;
    const TKvBitmap& src = SourceIn(dest, source, dest.PixelFormat(), holder);
    if (dest.PixelFormat() == pf32bit)
        CombineRows<4, Add>(dest, src, x, y);
    else
        CombineRows<3, Add>(dest, src, x, y);
}

// --- Coverage ----------------------------------------------------------------------------------

// Composes the rendered scratch (black on white) onto Dest as the coverage of colour pixel c.
// 32-bit destinations keep the coverage in A; 24-bit ones are opaque and simply blend.
template <int Bpp>
void CoverageRows(TKvBitmap& dest, const TKvBitmap& scratch, const TPlacement& p, std::uint32_t c)
{
    const std::uint32_t background = ColorToPixel(clKeyColor);
    const std::uint8_t cb = c & 0xFF, cg = (c >> 8) & 0xFF, cr = (c >> 16) & 0xFF;
    for (int row = 0; row < p.Height; ++row) {
        std::uint8_t* d = dest.ScanLine(p.DestY + row) + p.DestX * Bpp;
        const std::uint8_t* s = scratch.ScanLine(p.SourceY + row) + p.SourceX * 4;
        for (int x = 0; x < p.Width; ++x, d += Bpp, s += 4) {
            // QPainter's fourth byte carries nothing here; only the colour decides.
            const std::uint32_t sp = LoadPixel32(s) & 0x00FFFFFF;
            if (sp == 0x00FFFFFF)
                continue;
            if (sp == 0) {
                d[0] = cb;
                d[1] = cg;
                d[2] = cr;
                if constexpr (Bpp == 4)
                    d[3] = 0;
                continue;
            }
            // Coverage of a grey pixel is its darkness; 255 - blue exactly when the three agree.
            const int k = 255 - RoundEven((s[0] + s[1] + s[2]) / 3.0);
            // A pixel that rounds to no coverage is paper: writing the colour with A = 0 there
            // would paint an opaque dot.
            if (k == 0)
                continue;
            int w;
            if constexpr (Bpp == 4) {
                if (LoadPixel32(d) == background) {
                    d[0] = cb;
                    d[1] = cg;
                    d[2] = cr;
                    d[3] = std::uint8_t(k);
                    continue;
                }
                const int coverage = d[3] == 0 ? 255 : d[3];
                int newA = d[3];
                if (coverage == 255) {
                    w = k;
                    newA = 255;
                } else if (coverage == k) {
                    w = 127;
                } else if (coverage > k) {
                    w = RoundEven(k * 127.0 / coverage);
                } else {
                    w = 255 - RoundEven(coverage * 127.0 / k);
                    newA = k;
                }
                d[3] = std::uint8_t(newA);
            } else {
                w = k;
            }
            d[0] = BlendWhite(cb, d[0], w);
            d[1] = BlendWhite(cg, d[1], w);
            d[2] = BlendWhite(cr, d[2], w);
        }
    }
}

} // namespace

// --- Internals shared with the other kernel files -----------------------------------------------

namespace kvkernels {

bool ClipPlacement(int destW, int destH, int x, int y, int sourceW, int sourceH, TPlacement& out)
{
    long long dx = x, dy = y, sx = 0, sy = 0;
    if (dx < 0) {
        sx = -dx;
        dx = 0;
    }
    if (dy < 0) {
        sy = -dy;
        dy = 0;
    }
    const long long w = std::min<long long>(sourceW - sx, destW - dx);
    const long long h = std::min<long long>(sourceH - sy, destH - dy);
    if (w <= 0 || h <= 0)
        return false;
    out = TPlacement{int(dx), int(dy), int(sx), int(sy), int(w), int(h)};
    return true;
}

void FillLines(TKvBitmap& picture, const std::vector<std::uint32_t>& pixels, bool vertical)
{
    if (picture.Empty())
        return;
    if (picture.PixelFormat() == pf32bit)
        FillLinesImpl<4>(picture, pixels, vertical);
    else
        FillLinesImpl<3>(picture, pixels, vertical);
}

void DrawKeyedReference(TKvBitmap& dest, int x, int y, TColor keyColor, const TKvBitmap& source, int opacity)
{
    opacity = ClampWeight(opacity);
    TPlacement p;
    if (opacity == 0 || dest.Empty() || source.Empty() ||
        !ClipPlacement(dest.Width(), dest.Height(), x, y, source.Width(), source.Height(), p))
        return;
    TKvBitmap holder;
    const TKvBitmap& src = SourceIn(dest, source, dest.PixelFormat(), holder);
    const int bpp = dest.BytesPerPixel();
    const std::uint32_t key = ColorToPixel(keyColor);
    const std::uint8_t keyBytes[4] = {std::uint8_t(key), std::uint8_t(key >> 8), std::uint8_t(key >> 16), 0};
    for (int row = 0; row < p.Height; ++row) {
        for (int col = 0; col < p.Width; ++col) {
            std::uint8_t* d = dest.ScanLine(p.DestY + row) + (p.DestX + col) * bpp;
            const std::uint8_t* s = src.ScanLine(p.SourceY + row) + (p.SourceX + col) * bpp;
            if (std::memcmp(s, keyBytes, size_t(bpp)) == 0)
                continue;
            for (int c = 0; c < bpp; ++c) {
                if (opacity == 255)
                    d[c] = s[c];
                else if (c < 3)
                    d[c] = (s[c] == 255 && d[c] == 255) ? 255 : std::uint8_t((opacity * s[c] + (255 - opacity) * d[c]) >> 8);
            }
        }
    }
}

void AlphaDrawReference(TKvBitmap& dest, int x, int y, TColor keyColor, const TKvBitmap& source, int opacity)
{
    opacity = ClampWeight(opacity);
    TPlacement p;
    if (opacity == 0 || dest.Empty() || source.Empty() ||
        !ClipPlacement(dest.Width(), dest.Height(), x, y, source.Width(), source.Height(), p))
        return;
    TKvBitmap holder;
    const TKvBitmap& src = SourceIn(dest, source, pf32bit, holder);
    const int bpp = dest.BytesPerPixel();
    const std::uint32_t key = ColorToPixel(keyColor);
    for (int row = 0; row < p.Height; ++row) {
        for (int col = 0; col < p.Width; ++col) {
            std::uint8_t* d = dest.ScanLine(p.DestY + row) + (p.DestX + col) * bpp;
            const std::uint8_t* s = src.ScanLine(p.SourceY + row) + (p.SourceX + col) * 4;
            const std::uint32_t sp = std::uint32_t(s[0]) | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]) << 16 |
                                     std::uint32_t(s[3]) << 24;
            if (sp == key)
                continue;
            const int alpha = s[3];
            const bool opaqueSource = alpha == 0 || alpha == 255;
            int a;
            if (opacity == 255)
                a = opaqueSource ? 255 : alpha;
            else
                a = opaqueSource ? opacity : (opacity * alpha) >> 8;
            for (int c = 0; c < 3; ++c) {
                if (opacity == 255 && opaqueSource)
                    d[c] = s[c];
                else
                    d[c] = (s[c] == 255 && d[c] == 255) ? 255 : std::uint8_t((a * s[c] + (255 - a) * d[c]) >> 8);
            }
            if (opacity == 255 && bpp == 4)
                d[3] = 0;
        }
    }
}

} // namespace kvkernels

// --- Public operations --------------------------------------------------------------------------

std::uint32_t ColorToPixel(TColor color)
{
    const TColor c = ColorToRGB(color);
    return std::uint32_t(GetBValue(c)) | (std::uint32_t(GetGValue(c)) << 8) | (std::uint32_t(GetRValue(c)) << 16);
}

TColor MixColors(TColor c1, TColor c2, int weight)
{
    c1 = ColorToRGB(c1);
    c2 = ColorToRGB(c2);
    weight = ClampWeight(weight);
    return RGBColor(BlendWhite(GetRValue(c2), GetRValue(c1), weight), BlendWhite(GetGValue(c2), GetGValue(c1), weight),
                    BlendWhite(GetBValue(c2), GetBValue(c1), weight));
}

TColor ShiftColor(TColor color, int delta)
{
    color = ColorToRGB(color);
    return RGBColor(ClampByte(GetRValue(color) + delta), ClampByte(GetGValue(color) + delta),
                    ClampByte(GetBValue(color) + delta));
}

void DrawKeyed(TKvBitmap& dest, int x, int y, TColor keyColor, const TKvBitmap& source, int opacity)
{
    opacity = ClampWeight(opacity);
    TPlacement p;
    if (opacity == 0 || dest.Empty() || source.Empty() ||
        !ClipPlacement(dest.Width(), dest.Height(), x, y, source.Width(), source.Height(), p))
        return;
    TKvBitmap holder;
    const TKvBitmap& src = SourceIn(dest, source, dest.PixelFormat(), holder);
    const std::uint32_t key = ColorToPixel(keyColor);
    if (dest.PixelFormat() == pf32bit)
        DrawKeyedRows<4>(dest, src, p, key, opacity);
    else
        DrawKeyedRows<3>(dest, src, p, key, opacity);
}

void TKvBitmap::AlphaDraw(int x, int y, TColor keyColor, const TKvBitmap& source, int opacity)
{
    opacity = ClampWeight(opacity);
    TPlacement p;
    if (opacity == 0 || Empty() || source.Empty() || !ClipPlacement(Width(), Height(), x, y, source.Width(), source.Height(), p))
        return;
    // The source's fourth byte is its coverage, so it is always read as 32-bit.
    TKvBitmap holder;
    const TKvBitmap& src = SourceIn(*this, source, pf32bit, holder);
    const std::uint32_t key = ColorToPixel(keyColor);
    if (FFormat == pf32bit)
        AlphaDrawRows<4>(*this, src, p, key, opacity);
    else
        AlphaDrawRows<3>(*this, src, p, key, opacity);
}

void TKvBitmap::FillBlendRect(const TRect& rect, int alpha, TColor color)
{
    alpha = ClampWeight(alpha);
    const TRect r = IntersectRectArea(rect, BoundsRect());
    if (alpha == 0 || IsRectEmpty(r))
        return;
    color = ColorToRGB(color);
    if (FFormat == pf32bit)
        FillBlendRows<4>(*this, r, alpha, color);
    else
        FillBlendRows<3>(*this, r, alpha, color);
}

void TKvBitmap::GradientFill(TColor fromColor, TColor toColor, bool vertical)
{
    if (Empty())
        return;
    fromColor = ColorToRGB(fromColor);
    toColor = ColorToRGB(toColor);
    if (fromColor == toColor) {
        Fill(fromColor);
        return;
    }
    const int n = vertical ? Height() : Width();
    if (n == 1) {
        // A gradient across a single line has no step; leaving the line unpainted would show
        // whatever the picture held (a new strip is black), so it takes the gradient's middle
        // colour, the weight of the middle line of any longer gradient.
        Fill(MixColors(fromColor, toColor, 128));
        return;
    }
    // The step is a single-precision value; each weight rounds its product ties-to-even.
    const float step = 255.0f / float(n - 1);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int w = std::min(RoundEven(double(i) * double(step)), 255);
        pixels[size_t(i)] = ColorToPixel(MixColors(fromColor, toColor, w));
    }
    FillLines(*this, pixels, vertical);
}

void TKvBitmap::MakeReliefMask(int level)
{
    if (Empty())
        return;
    if (FFormat == pf32bit)
        ReliefMaskRows<4>(*this, level);
    else
        ReliefMaskRows<3>(*this, level);
}

void TKvBitmap::AddPicture(int x, int y, const TKvBitmap& source)
{
    Combine<true>(*this, x, y, source);
}

void TKvBitmap::SubtractPicture(int x, int y, const TKvBitmap& source)
{
    Combine<false>(*this, x, y, source);
}

void ApplyRelief(TKvBitmap& dest, const TKvBitmap& mask, int depth, bool lowered)
{
    // The mask darkens on one side and lights up the other, offset by the depth.
    if (lowered) {
        dest.SubtractPicture(0, 0, mask);
        dest.AddPicture(depth, depth, mask);
    } else {
        dest.SubtractPicture(depth, depth, mask);
        dest.AddPicture(0, 0, mask);
    }
}

int ReliefLevel(int contrast)
{
    return std::clamp(255 - std::min(50 + contrast, 255), 0, 255);
}

void DrawCoverage(TKvBitmap& dest, const TRect& rect, TColor color, const TKvDrawing& drawing)
{
    TKvBitmap& scratch = ScratchPicture32();
    const int w = rect.Width(), h = rect.Height();
    TPlacement p;
    if (!dest.Empty() && !drawing.Empty() && w > 0 && h > 0 &&
        ClipPlacement(dest.Width(), dest.Height(), rect.Left, rect.Top, w, h, p)) {
        scratch.SetPixelFormat(pf32bit);
        scratch.SetUse32Bit(true);
        scratch.SetSize(w, h);
        scratch.Fill(clWhite);
        {
            TKvPainter painter(scratch);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                   QPainter::SmoothPixmapTransform);
            painter.scale(double(w) / drawing.Width, double(h) / drawing.Height);
            drawing.Draw(painter);
        }
        const std::uint32_t c = ColorToPixel(color);
        if (dest.PixelFormat() == pf32bit)
            CoverageRows<4>(dest, scratch, p, c);
        else
            CoverageRows<3>(dest, scratch, p, c);
    }
    scratch.SetWidth(0);
}
