// Pixel kernels of the raster engine over an A4 page at 150 DPI (1240 x 1754), the size of a
// page picture in the designer at a typical zoom.
#include "render/KvColors.h"
#include "render/KvGraphics.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kPageW = 1240;
constexpr int kPageH = 1754;

// Photograph-like noise with a key-coloured quarter (transparent item corners) and, for 32-bit
// pictures, a band of partial coverage such as antialiased text leaves.
TKvBitmap ItemPicture(TKvPixelFormat format)
{
    TKvBitmap b(kPageW, kPageH, format);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> byte(0, 255);
    const int bpp = b.BytesPerPixel();
    for (int y = 0; y < kPageH; ++y) {
        std::uint8_t* p = b.ScanLine(y);
        for (int x = 0; x < kPageW; ++x, p += bpp) {
            p[0] = std::uint8_t(byte(rng));
            p[1] = std::uint8_t(byte(rng));
            p[2] = std::uint8_t(byte(rng));
            if (bpp == 4)
                p[3] = (y % 64) < 8 ? std::uint8_t(1 + byte(rng) % 254) : 0;
        }
    }
    b.FillSolid(TRect(0, 0, kPageW / 2, kPageH / 2), clKeyColor);
    return b;
}

TKvBitmap Page(TKvPixelFormat format)
{
    TKvBitmap b(kPageW, kPageH, format);
    b.Fill(RGBColor(240, 230, 220));
    return b;
}

void SetPixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kPageW * kPageH);
}

void BM_DrawKeyed(benchmark::State& state)
{
    const TKvPixelFormat format = state.range(0) == 32 ? pf32bit : pf24bit;
    const int opacity = int(state.range(1));
    const TKvBitmap source = ItemPicture(format);
    TKvBitmap page = Page(format);
    for (auto _ : state) {
        DrawKeyed(page, 0, 0, clKeyColor, source, opacity);
        benchmark::DoNotOptimize(page.ScanLine(0));
    }
    SetPixels(state);
}
BENCHMARK(BM_DrawKeyed)->ArgNames({"bits", "opacity"})->Args({24, 255})->Args({24, 128})->Args({32, 255})->Args({32, 128})->Unit(benchmark::kMillisecond);

void BM_AlphaDraw(benchmark::State& state)
{
    const int opacity = int(state.range(0));
    const TKvBitmap source = ItemPicture(pf32bit);
    TKvBitmap page = Page(pf32bit);
    for (auto _ : state) {
        page.AlphaDraw(0, 0, clKeyColor, source, opacity);
        benchmark::DoNotOptimize(page.ScanLine(0));
    }
    SetPixels(state);
}
BENCHMARK(BM_AlphaDraw)->ArgName("opacity")->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_GaussianBlur(benchmark::State& state)
{
    const TKvBitmap original = ItemPicture(pf24bit);
    for (auto _ : state) {
        state.PauseTiming();
        TKvBitmap b = original;
        b.ScanLine(0); // detach outside the timing
        state.ResumeTiming();
        b.GaussianBlur(1.2);
        benchmark::DoNotOptimize(b.ScanLine(0));
    }
    SetPixels(state);
}
BENCHMARK(BM_GaussianBlur)->Unit(benchmark::kMillisecond);

} // namespace
