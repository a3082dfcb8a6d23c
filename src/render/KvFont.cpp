#include "KvFont.h"

#include <cmath>

namespace {

// a * b / c rounded to nearest, as the platform's MulDiv.
int MulDiv(int a, int b, int c)
{
    return int(std::lround(double(a) * b / c));
}

} // namespace

int TKvFont::Size() const
{
    return -MulDiv(Height, 72, ScreenPixelsPerInch);
}

void TKvFont::SetSize(int points)
{
    Height = -MulDiv(points, ScreenPixelsPerInch, 72);
}

QFont TKvFont::ToQFont(double scale) const
{
    QFont font(Name);
    font.setPixelSize(std::max(1, int(std::lround(std::abs(Height) * scale))));
    font.setBold(Style.Contains(fsBold));
    font.setItalic(Style.Contains(fsItalic));
    font.setUnderline(Style.Contains(fsUnderline));
    font.setStrikeOut(Style.Contains(fsStrikeOut));
    return font;
}
