// Gaussian blur: the cached, trimmed kernel, the separable passes with repeated edges, and the
// row-wise fast passes against the per-pixel reference.
#include "render/KvGraphics.h"
#include "render/KvGraphicsKernels.h"
#include "KvPixelTestUtil.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pixeltest;

namespace {

TEST(KvGaussianBlur, KernelOfSigmaOnePointTwoHasSevenTaps)
{
    TKvBitmap b = Picture(4, 4, pf24bit, clGray);
    // Blurring builds the kernel and keeps it on the bitmap along with its sigma. KernelWeights
    // points at the centre tap, so w[-3] to w[3] are read.
    b.GaussianBlur(1.2);
    EXPECT_EQ(b.KernelSigma(), 1.2);
    ASSERT_EQ(b.KernelRadius(), 3);
    const float* w = b.KernelWeights();
    const double expected[] = {0.014646, 0.083121, 0.235559, 0.333347, 0.235559, 0.083121, 0.014646};
    double sum = 0;
    for (int i = -3; i <= 3; ++i) {
        EXPECT_NEAR(w[i], expected[i + 3], 2e-6) << i;
        // The kernel is mirrored exactly, not merely to within rounding.
        EXPECT_EQ(w[i], w[-i]);
        sum += w[i];
    }
    // The weights are normalised to sum to 1, which keeps uniform pictures at their level.
    EXPECT_NEAR(sum, 1.0, 1e-6);
}

TEST(KvGaussianBlur, KernelIsTrimmedToCarryAllButAboutHalfALevel)
{
    struct Case {
        double Sigma;
        int Radius;
    };
    // Small spreads keep at least one tap either side; large ones reach about 3 sigma.
    const Case cases[] = {{0.2, 1}, {0.5, 1}, {1.2, 3}, {3.0, 8}, {10.0, 30}, {60.0, 99}};
    for (const Case& c : cases) {
        // 201 floats hold a kernel of radius up to 100 centred at index 100, which is also why
        // weights + 100 is passed in the last test.
        float weights[201];
        const int radius = kvkernels::BuildBlurKernel(c.Sigma, weights);
        // Small sigmas must give the exact radius, while from sigma 3 up it may differ by one.
        EXPECT_NEAR(radius, c.Radius, c.Sigma >= 3 ? 1 : 0) << c.Sigma;
        double sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += weights[100 + i];
        EXPECT_NEAR(sum, 1.0, 1e-5) << c.Sigma;
    }
}

TEST(KvGaussianBlur, KernelIsRebuiltOnlyForANewSigma)
{
    TKvBitmap b = Picture(3, 3, pf24bit, clGray);
    b.GaussianBlur(3.0);
    const int wide = b.KernelRadius();
    // The same sigma keeps the cached kernel, and a new sigma replaces both the sigma and the
    // taps.
    b.GaussianBlur(3.0);
    EXPECT_EQ(b.KernelRadius(), wide);
    b.GaussianBlur(0.5);
    EXPECT_EQ(b.KernelSigma(), 0.5);
    EXPECT_LT(b.KernelRadius(), wide);
}

TEST(KvGaussianBlur, UniformPicturesStayUniformAndEndTwentyFourBit)
{
    for (TColor color : {clWhite, clBlack, RGBColor(137, 1, 254), clKeyColor}) {
        for (double sigma : {0.7, 1.2, 5.0}) {
            TKvBitmap b = Picture(23, 17, pf32bit, color);
            b.GaussianBlur(sigma);
            // Either input layout comes out 24-bit, and the key colour is blurred like any other
            // colour.
            EXPECT_EQ(b.PixelFormat(), pf24bit);
            EXPECT_FALSE(b.Use32Bit());
            EXPECT_TRUE(SamePixels(b, Picture(23, 17, pf24bit, color))) << std::hex << color << " " << sigma;
        }
    }
}

TEST(KvGaussianBlur, EdgePixelsRepeat)
{
    // A lone white pixel at the left end of a row: every tap that reaches past the edge reads it
    // again, so the edge keeps the weights of the centre and one side.
    TKvBitmap b = Picture(10, 1, pf24bit, clBlack);
    b.FillSolid(TRect(0, 0, 1, 1), clWhite);
    b.GaussianBlur(1.2);
    const float* w = b.KernelWeights();
    // At pixel 0 the taps at -1, -2 and -3 read pixel 0 again, so it keeps w[0] + w[-1] + w[-2] +
    // w[-3], which by symmetry equals the sum written here.
    const int edge = int(std::nearbyint(255.0 * (double(w[0]) + w[1] + w[2] + w[3])));
    EXPECT_EQ(Get(b, 0, 0), (Px{edge, edge, edge}));
    // Pixel 1 reaches pixel 0 through offset -1 and, via the repeated edge, through -2 and -3,
    // giving w[1] + w[2] + w[3].
    EXPECT_EQ(Get(b, 1, 0).B, int(std::nearbyint(255.0 * (double(w[1]) + w[2] + w[3]))));
    // Pixel 3 reaches the white pixel only with its outermost tap, and pixel 4 is beyond the
    // radius of 3.
    EXPECT_EQ(Get(b, 3, 0).B, int(std::nearbyint(255.0 * w[3])));
    EXPECT_EQ(Get(b, 4, 0).B, 0);
}

TEST(KvGaussianBlur, ImpulseSpreadsSymmetricallyInTwoPasses)
{
    TKvBitmap b = Picture(9, 9, pf24bit, clBlack);
    b.FillSolid(TRect(4, 4, 5, 5), RGBColor(255, 0, 100));
    b.GaussianBlur(1.2);
    const float* w = b.KernelWeights();
    // The horizontal pass rounds before the vertical pass reads it.
    const int across = int(std::nearbyint(255.0 * w[0]));
    // The centre pixel gets round(255 * w[0]) from the horizontal pass; the vertical pass then
    // multiplies by w[0] and rounds again. Green 0 stays 0.
    EXPECT_EQ(Get(b, 4, 4).R, int(std::nearbyint(across * double(w[0]))));
    EXPECT_EQ(Get(b, 4, 4).G, 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(Get(b, x, y), Get(b, 8 - x, y)) << x << "," << y;
            // The result must be mirrored left to right and across the diagonal, since both passes
            // use the same kernel.
            EXPECT_EQ(Get(b, x, y), Get(b, y, x)) << x << "," << y;
        }
    EXPECT_EQ(Get(b, 0, 4).R, 0);
}

TEST(KvGaussianBlur, NoSpreadOrNoPictureLeavesThePixels)
{
    std::mt19937 rng(7);
    TKvBitmap b = RandomPicture(5, 4, pf24bit, rng);
    const TKvBitmap before = b;
    b.GaussianBlur(0.0);
    b.GaussianBlur(-2.0);
    // Zero, negative and NaN sigmas all leave the picture unchanged.
    b.GaussianBlur(std::nan(""));
    EXPECT_TRUE(SamePixels(b, before));
    TKvBitmap empty;
    empty.GaussianBlur(1.2);
    EXPECT_TRUE(empty.Empty());
}

TEST(KvGaussianBlur, FastPassesMatchTheReference)
{
    std::mt19937 rng(99);
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {13, 9}, {64, 3}, {5, 40}};
    for (double sigma : {0.3, 1.2, 2.5, 8.0, 40.0}) {
        float weights[201];
        const int radius = kvkernels::BuildBlurKernel(sigma, weights);
        for (auto [w, h] : sizes) {
            const TKvBitmap source = RandomPicture(w, h, pf24bit, rng);
            TKvBitmap fast = source, plain = source;
            // Both versions take the centre of the weight array and the radius from
            // BuildBlurKernel. One-pixel sizes and sigma 40 make taps reach far past the edges.
            kvkernels::GaussianBlurPasses(fast, weights + 100, radius);
            kvkernels::GaussianBlurReference(plain, weights + 100, radius);
            EXPECT_TRUE(SamePixels(fast, plain)) << sigma << " " << w << "x" << h;
        }
    }
}

} // namespace
