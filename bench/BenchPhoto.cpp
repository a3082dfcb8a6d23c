/*
 * Builds a deterministic 24-bit picture by summing per-row and per-column sine terms, a diagonal
 * ripple and a xorshift grain, with each channel clamped to 0..255.
 */
#include "BenchPhoto.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Smooth light and colour changes with a fine grain on top, so that JPEG keeps about as many bits
// of it as of a real photograph.
TKvBitmap PhotoBitmap(int w, int h)
{
    // The column terms depend only on x, so they are computed once per column rather than once per
    // pixel.
    const size_t n = size_t(w);
    std::vector<float> colR(n), colG(n), colB(n);
    for (int x = 0; x < w; ++x) {
        const double fx = double(x) / w;
        colR[size_t(x)] = float(60 * std::sin(5.1 * fx) + 25 * std::sin(23.0 * fx + 1.0));
        colG[size_t(x)] = float(50 * std::cos(3.7 * fx + 0.4) + 20 * std::sin(41.0 * fx));
        colB[size_t(x)] = float(70 * fx + 18 * std::cos(31.0 * fx + 2.0));
    }
    TKvBitmap b(w, h, pf24bit);
    // A fixed seed makes every call of the same size yield the same pixels.
    quint32 seed = 0x2545F491u;
    for (int y = 0; y < h; ++y) {
        const double fy = double(y) / h;
        const float rowR = float(100 + 40 * std::cos(4.3 * fy) + 15 * std::sin(37.0 * fy));
        const float rowG = float(110 + 45 * std::sin(2.9 * fy + 0.7));
        const float rowB = float(80 + 30 * std::cos(6.1 * fy + 1.3) + 12 * std::sin(29.0 * fy));
        std::uint8_t* p = b.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            // A xorshift32 step, one per pixel.
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // seed & 15 lies in 0..15, so the grain lies in -8..7; green and red take 0.8 and 0.9
            // of it.
            const float grain = float(int(seed & 15) - 8);
            const float ripple = 10 * std::sin(float(x + y) * 0.013f) * std::cos(float(x - y) * 0.007f);
            // The uint8 cast truncates: 300 gives 255, -4 gives 0, and 12.7 gives 12.
            auto clamp = [](float v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            // Bytes go in blue, green, red order.
            p[0] = clamp(rowB + colB[size_t(x)] + ripple + grain);
            p[1] = clamp(rowG + colG[size_t(x)] + ripple + grain * 0.8f);
            p[2] = clamp(rowR + colR[size_t(x)] + ripple + grain * 0.9f);
        }
    }
    return b;
}
