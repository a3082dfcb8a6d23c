// Hue-saturation-value conversions and gradients for the colour pickers. Hue runs 0..359 degrees,
// saturation and value 0..100 percent. The gradients run from the low end of their scale at the
// first column (or row, when vertical) to the high end at the last.
#include "KvColors.h"
#include "KvGraphics.h"
#include "KvGraphicsKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// The value of line i of n lines on a scale 0..top; a single line takes 0.
int LineValue(int i, int n, int top)
{
    return n <= 1 ? 0 : RoundEven(double(i) * top / (n - 1));
}

template <typename ColorOf>
void FillModelGradient(TKvBitmap& picture, bool vertical, int top, ColorOf colorOf)
{
    if (picture.Empty())
        return;
    const int n = vertical ? picture.Height() : picture.Width();
    std::vector<std::uint32_t> pixels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pixels[size_t(i)] = ColorToPixel(colorOf(LineValue(i, n, top)));
    kvkernels::FillLines(picture, pixels, vertical);
}

} // namespace

void RGBToHSV(TColor color, int& hue, int& saturation, int& value)
{
    color = ColorToRGB(color);
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int delta = mx - mn;
    value = RoundEven(mx * 100.0 / 255);
    saturation = mx == 0 ? 0 : RoundEven(delta * 100.0 / mx);
    if (delta == 0) {
        hue = 0;
        return;
    }
    double h;
    if (mx == r)
        h = 60.0 * (g - b) / delta;
    else if (mx == g)
        h = 120.0 + 60.0 * (b - r) / delta;
    else
        h = 240.0 + 60.0 * (r - g) / delta;
    if (h < 0)
        h += 360;
    hue = RoundEven(h) % 360;
}

TColor HSVToRGB(int hue, int saturation, int value)
{
    hue %= 360;
    if (hue < 0)
        hue += 360;
    const double s = std::clamp(saturation, 0, 100) / 100.0;
    const double v = std::clamp(value, 0, 100) / 100.0;
    const int sector = hue / 60;
    const double f = hue / 60.0 - sector;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return RGBColor(RoundEven(r * 255), RoundEven(g * 255), RoundEven(b * 255));
}

void FillHueGradient(TKvBitmap& picture, bool vertical, int saturation, int value)
{
    FillModelGradient(picture, vertical, 359, [&](int h) { return HSVToRGB(h, saturation, value); });
}

void FillSaturationGradient(TKvBitmap& picture, bool vertical, int hue, int value)
{
    FillModelGradient(picture, vertical, 100, [&](int s) { return HSVToRGB(hue, s, value); });
}

void FillValueGradient(TKvBitmap& picture, bool vertical, int hue, int saturation)
{
    FillModelGradient(picture, vertical, 100, [&](int v) { return HSVToRGB(hue, saturation, v); });
}
