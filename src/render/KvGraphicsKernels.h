#pragma once
// Internals shared by the raster engine's kernel files: the clipping of a placed source, the blur
// kernel builder, and plain per-pixel versions of the optimised kernels. The plain versions follow
// the formulas pixel by pixel with no templates or row tricks; tests hold the fast paths to them.
#include "KvGraphics.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace kvkernels {

// Where a source placed at (X, Y) lands in a destination, after clipping both.
struct TPlacement {
    int DestX = 0;
    int DestY = 0;
    int SourceX = 0;
    int SourceY = 0;
    int Width = 0;
    int Height = 0;
};

// A negative destination position moves the source rectangle forward instead; both spans are cut
// to their pictures. False when nothing remains.
bool ClipPlacement(int destW, int destH, int x, int y, int sourceW, int sourceH, TPlacement& out);

inline std::uint32_t LoadPixel32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StorePixel32(std::uint8_t* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Paints line i (column i of a horizontal fill, row i of a vertical one) with pixels[i]
// (B,G,R,0 as ColorToPixel gives it). A horizontal fill builds one row and copies it down.
void FillLines(TKvBitmap& picture, const std::vector<std::uint32_t>& pixels, bool vertical);

// Fills the triangle (outline included, as a one-pixel pen draws it) with the key colour.
void FillKeyTriangle(TKvBitmap& picture, TPoint a, TPoint b, TPoint c, TColor keyColor);

// Builds the normalised Gaussian weights (index -100..100 at weights[0..200]) and returns the
// trimmed radius.
int BuildBlurKernel(double sigma, float* weights);

// Plain references of the optimised kernels.
void DrawKeyedReference(TKvBitmap& dest, int x, int y, TColor keyColor, const TKvBitmap& source, int opacity);
void AlphaDrawReference(TKvBitmap& dest, int x, int y, TColor keyColor, const TKvBitmap& source, int opacity);
// Blurs a 24-bit picture with the given kernel (weights indexed -radius..radius around weights[0]).
void GaussianBlurReference(TKvBitmap& picture, const float* weights, int radius);
// The fast blur with the same kernel, for comparison with the reference.
void GaussianBlurPasses(TKvBitmap& picture, const float* weights, int radius);

} // namespace kvkernels
