// The smooth stretch: every size pair checked against a plain floating-point model of the same
// filter (area average when shrinking, linear between pixel centres when growing), exact
// copies and exact flat colours, clipping, coverage bytes, and equal pixels from every kernel
// and thread count.
#include "render/KvCpu.h"
#include "render/KvGraphics.h"
#include "render/KvParallel.h"
#include "render/KvStretch.h"
#include "KvPixelTestUtil.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Always builds the noise in RGB32 from a seeded generator and only then converts it, so a given
// seed always yields the same colours before any conversion, and each pixel is opaque.
QImage Noise(int w, int h, quint32 seed, QImage::Format format = QImage::Format_RGB32)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
    }
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

// Weights of the source pixels under new pixel I along one axis, in floating point.
std::vector<std::pair<int, double>> ModelWeights(int srcLen, int dstLen, int i)
{
    std::vector<std::pair<int, double>> weights;
    if (dstLen < srcLen) {
        const double left = double(i) * srcLen / dstLen, right = double(i + 1) * srcLen / dstLen;
        // Starts at the source pixel holding the span's left end and stops at the span's right end
        // or the last source pixel, whichever comes first.
        for (int j = int(std::floor(left)); j < srcLen && j < right; ++j) {
            const double overlap = std::min(right, j + 1.0) - std::max(left, double(j));
            if (overlap > 0)
                weights.emplace_back(j, overlap / (right - left));
        }
    } else {
        // Growing or equal size: the new pixel's centre is mapped back to source coordinates and
        // clamped, so the edges repeat the end pixels. For srcLen 2, dstLen 4, I 1, the centre is
        // 0.25, giving 0.75 for pixel 0 and 0.25 for pixel 1. At equal sizes the centre is exactly
        // I, so the result is a copy.
        const double centre = std::clamp((i + 0.5) * srcLen / dstLen - 0.5, 0.0, double(srcLen - 1));
        const int j = int(centre);
        const double f = centre - j;
        weights.emplace_back(j, 1 - f);
        // A clamped centre at the last pixel has f 0, so j + 1 is never added past the end.
        if (f > 0)
            weights.emplace_back(j + 1, f);
    }
    return weights;
}

// Separable model: each source pixel weighs its row weight times its column weight. The sums stay
// in double and are rounded only once per channel, so the model itself has no intermediate
// rounding.
QImage ModelStretch(const QImage& source, int w, int h)
{
    QImage result(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto rows = ModelWeights(source.height(), h, y);
        for (int x = 0; x < w; ++x) {
            const auto columns = ModelWeights(source.width(), w, x);
            double c[3] = {0, 0, 0};
            for (const auto& [sy, wy] : rows)
                for (const auto& [sx, wx] : columns) {
                    const QRgb p = source.pixel(sx, sy);
                    c[0] += wy * wx * qRed(p);
                    c[1] += wy * wx * qGreen(p);
                    c[2] += wy * wx * qBlue(p);
                }
            result.setPixel(x, y, qRgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))));
        }
    }
    return result;
}

// Largest difference on any of the three colour channels; alpha is ignored. b is read at a's
// coordinates, so both pictures must be the same size.
int MaxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

struct TSizes {
    int SrcW, SrcH, W, H;
};

TEST(Stretch, FollowsTheFilterModelWithinOneStep)
{
    const TSizes cases[] = {
        {40, 30, 25, 35},  // shrink across, grow down (the page photograph's case)
        {37, 23, 111, 69}, // grow three times
        {64, 48, 7, 5},    // strong reduction, many source pixels per new one
        {50, 50, 49, 51},  // nearly the same size
        {1, 9, 13, 4},     // a one-pixel column grown
        {12, 1, 3, 6},     // a one-pixel row
        {9, 9, 1, 1},      // everything into one pixel
        {200, 3, 13, 40},  // very different ratios per axis
    };
    for (const TSizes& c : cases) {
        SCOPED_TRACE(testing::Message() << c.SrcW << "x" << c.SrcH << " -> " << c.W << "x" << c.H);
        // The seed mixes source width and target height so the cases get different noise.
        const QImage source = Noise(c.SrcW, c.SrcH, quint32(c.SrcW * 31 + c.H));
        // The engine may differ from the exact model by one step per channel, but by no more.
        EXPECT_LE(MaxDifference(StretchedImage(source, c.W, c.H), ModelStretch(source, c.W, c.H)), 1);
    }
}

TEST(Stretch, CopiesExactlyAtTheSameSizeAndKeepsFlatColoursExact)
{
    // Four-byte, both three-byte orders and an indexed source all go through the same path.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888, QImage::Format_RGB888, QImage::Format_Indexed8}) {
        SCOPED_TRACE(int(format));
        const QImage source = Noise(17, 11, 5, format);
        const QImage copy = StretchedImage(source, 17, 11);
        ASSERT_EQ(copy.size(), source.size());
        // The comparison is against the converted source, so colours changed by Noise's format
        // conversion do not count as differences.
        EXPECT_EQ(MaxDifference(copy, source.convertToFormat(QImage::Format_RGB32)), 0);
    }
    QImage flat(23, 19, QImage::Format_RGB32);
    flat.fill(qRgb(201, 7, 255));
    // Shrinking, growing, mixed per axis and nearly equal sizes; a flat source must stay exactly
    // flat in all of them, with no rounding drift.
    for (const QSize size : {QSize(1, 1), QSize(5, 40), QSize(100, 3), QSize(22, 20), QSize(230, 190)}) {
        const QImage result = StretchedImage(flat, size.width(), size.height());
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x)
                ASSERT_EQ(result.pixel(x, y), qRgb(201, 7, 255)) << size.width() << "x" << size.height() << " at " << x << "," << y;
    }
    // A null source or a zero target width gives a null image rather than a picture.
    EXPECT_TRUE(StretchedImage(QImage(), 5, 5).isNull());
    EXPECT_TRUE(StretchedImage(flat, 0, 5).isNull());
}

TEST(Stretch, WritesOnlyTheVisiblePartOfTheRectangle)
{
    const QImage source = Noise(30, 20, 9);
    // The rectangle below is 45 by 28, so this is the full stretch that its visible part is cut
    // from.
    const QImage whole = StretchedImage(source, 45, 28);
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(int(format));
        TKvBitmap canvas(40, 30, format);
        canvas.Fill(clSilver);
        // A fourth byte of 77 shows whether the stretch writes that byte and where.
        if (format == pf32bit) {
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x)
                    canvas.ScanLine(y)[4 * x + 3] = 77;
        }
        // The rectangle starts 10 pixels left of the canvas and ends 3 rows below it.
        const TRect rect(-10, 5, 35, 33); // off the left and the bottom edge
        StretchOpaque(canvas, rect, source);
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const std::uint8_t* p = canvas.ScanLine(y) + x * canvas.BytesPerPixel();
                const bool inside = x < 35 && y >= 5;
                // Canvas pixel (x, y) is pixel (x + 10, y - 5) of the whole stretch; outside the
                // rectangle the silver fill (192) must survive.
                const QRgb expected = inside ? whole.pixel(x + 10, y - 5) : qRgb(192, 192, 192);
                ASSERT_EQ(qRgb(p[2], p[1], p[0]), expected) << x << "," << y;
                if (format == pf32bit) {
                    // Inside the rectangle the fourth byte is set to 0; outside it keeps 77.
                    ASSERT_EQ(p[3], inside ? 0 : 77) << x << "," << y;
                }
            }
    }
}

TEST(Stretch, EveryKernelAndThreadCountGivesTheSamePixels)
{
    // Large enough to be split into bands; both target depths, a 3-byte source as well.
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        for (QImage::Format sourceFormat : {QImage::Format_RGB32, QImage::Format_BGR888}) {
            SCOPED_TRACE(testing::Message() << int(format) << " from " << int(sourceFormat));
            const QImage source = Noise(701, 403, 3, sourceFormat);
            // A 437 by 1203 target inside a 450 by 1210 canvas, offset by 3 and 2, so the bands do
            // not start at the canvas edge.
            const TRect rect(3, 2, 3 + 437, 2 + 1203);
            // Sets the two globals for one render and puts back the defaults (wide kernels on, no
            // thread limit) before returning, so other tests see the defaults.
            auto render = [&](bool wide, int threads) {
                WideKernels = wide;
                ParallelThreadLimit = threads;
                TKvBitmap canvas(450, 1210, format);
                canvas.Fill(clWhite);
                StretchOpaque(canvas, rect, source);
                WideKernels = true;
                ParallelThreadLimit = 0;
                return canvas;
            };
            // The plain kernel on one thread is the reference that every other combination must
            // match byte for byte.
            const TKvBitmap reference = render(false, 1);
            EXPECT_TRUE(pixeltest::SamePixels(render(true, 1), reference));
            EXPECT_TRUE(pixeltest::SamePixels(render(true, 4), reference));
            EXPECT_TRUE(pixeltest::SamePixels(render(false, 3), reference));
        }
    }
}

TEST(Parallel, BandsCoverEveryRowOnceAndPassOnFailures)
{
    for (int count : {1, 7, 100, 1001}) {
        std::vector<int> seen(size_t(count), 0);
        ParallelThreadLimit = 4;
        // The callback receives half-open ranges [from, to); every index must be visited exactly
        // once, whatever the count.
        ParallelBands(count, 10, [&](int from, int to) {
            for (int i = from; i < to; ++i)
                ++seen[size_t(i)];
        });
        ParallelThreadLimit = 0;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), count) << count;
    }
    ParallelThreadLimit = 4;
    // The band starting at 0 succeeds while every later band throws; the exception must reach the
    // caller of ParallelBands.
    EXPECT_THROW(ParallelBands(1000, 10,
                               [](int from, int) {
                                   if (from > 0)
                                       throw std::bad_alloc();
                               }),
                 std::bad_alloc);
    ParallelThreadLimit = 0;
}

} // namespace
