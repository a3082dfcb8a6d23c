// Gaussian blur: a cached, trimmed kernel and two separable passes over a 24-bit picture.
//
// Sums are formed in double precision from single-precision weights and byte values, tap by tap
// in the same order in the fast row-wise passes and in the per-pixel reference, so the two agree
// to the bit; the products are exact in double, so rounding (ties to even) sees the true value.
#include "KvGraphics.h"
#include "KvGraphicsKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kvkernels;

namespace {

constexpr int kMaxRadius = 100;

std::uint8_t RoundToByte(double v)
{
    return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

// Rounds ties-to-even and clamps a row of sums into bytes. Adding and removing 1.5 * 2^52 rounds
// in the current (nearest-even) mode without a library call, so the loop vectorises.
void StoreRow(const double* acc, std::uint8_t* out, int count)
{
    constexpr double kMagic = 6755399441055744.0;
    for (int k = 0; k < count; ++k) {
        const double r = (acc[k] + kMagic) - kMagic;
        out[k] = std::uint8_t(std::min(std::max(r, 0.0), 255.0));
    }
}

} // namespace

namespace kvkernels {

int BuildBlurKernel(double sigma, float* weights)
{
    double sum = 0;
    for (int i = -kMaxRadius; i <= kMaxRadius; ++i) {
        const double t = i / sigma;
        weights[i + kMaxRadius] = float(std::exp(-t * t / 2));
        sum += weights[i + kMaxRadius];
    }
    for (int i = 0; i <= 2 * kMaxRadius; ++i)
        weights[i] = float(weights[i] / sum);
    // Trim the tails while they carry less than 1/510 of the weight (half a level of 255).
    int radius = kMaxRadius;
    double removed = 0;
    while (removed < 1.0 / 510 && radius > 1) {
        removed += 2.0 * weights[radius + kMaxRadius];
        --radius;
    }
    sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += weights[i + kMaxRadius];
    for (int i = -radius; i <= radius; ++i)
        weights[i + kMaxRadius] = float(weights[i + kMaxRadius] / sum);
    return radius;
}

void GaussianBlurReference(TKvBitmap& picture, const float* weights, int radius)
{
    const int w = picture.Width(), h = picture.Height();
    std::vector<std::uint8_t> line(size_t(std::max(w, h)) * 3);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += double(weights[i]) * row[std::clamp(x - i, 0, w - 1) * 3 + c];
                line[size_t(x) * 3 + c] = RoundToByte(sum);
            }
        }
        std::copy(line.begin(), line.begin() + size_t(w) * 3, row);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += double(weights[i]) * picture.ScanLine(std::clamp(y - i, 0, h - 1))[x * 3 + c];
                line[size_t(y) * 3 + c] = RoundToByte(sum);
            }
        }
        for (int y = 0; y < h; ++y)
            std::copy_n(&line[size_t(y) * 3], 3, picture.ScanLine(y) + x * 3);
    }
}

void GaussianBlurPasses(TKvBitmap& picture, const float* weights, int radius)
{
    const int w = picture.Width(), h = picture.Height();
    const int n = w * 3;
    std::vector<double> acc(static_cast<size_t>(n));
    // Horizontal pass into a packed copy: each row is padded with repeated edge pixels, and every
    // tap adds a shifted copy of the whole row.
    std::vector<double> padded(size_t(w + 2 * radius) * 3);
    std::vector<std::uint8_t> across(size_t(n) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = -radius; x < w + radius; ++x) {
            const std::uint8_t* p = row + std::clamp(x, 0, w - 1) * 3;
            double* q = &padded[size_t(x + radius) * 3];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }
        std::fill(acc.begin(), acc.end(), 0.0);
        // out[x] = sum of weight[i] * in[x - i]; in[x - i] sits at padded[x + radius - i].
        for (int i = -radius; i <= radius; ++i) {
            const double wi = weights[i];
            const double* src = &padded[size_t(radius - i) * 3];
            double* a = acc.data();
            for (int k = 0; k < n; ++k)
                a[k] += wi * src[k];
        }
        StoreRow(acc.data(), &across[size_t(y) * size_t(n)], n);
    }
    // Vertical pass, row by row: each output row sums whole rows of the horizontal result.
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0);
        for (int i = -radius; i <= radius; ++i) {
            const double wi = weights[i];
            const std::uint8_t* src = &across[size_t(std::clamp(y - i, 0, h - 1)) * size_t(n)];
            double* a = acc.data();
            for (int k = 0; k < n; ++k)
                a[k] += wi * src[k];
        }
        StoreRow(acc.data(), picture.ScanLine(y), n);
    }
}

} // namespace kvkernels

void TKvBitmap::BuildKernel(double sigma)
{
    FKernelSigma = sigma;
    FKernelRadius = std::uint8_t(BuildBlurKernel(sigma, FKernelWeights));
}

void TKvBitmap::GaussianBlur(double sigma)
{
    if (Empty())
        return;
    SetPixelFormat(pf24bit);
    FUse32Bit = false;
    // No spread (or a nonsense one) blurs nothing; the kernel would divide by zero.
    if (!(sigma > 0) || !std::isfinite(sigma))
        return;
    if (sigma != FKernelSigma)
        BuildKernel(sigma);
    GaussianBlurPasses(*this, KernelWeights(), FKernelRadius);
}
