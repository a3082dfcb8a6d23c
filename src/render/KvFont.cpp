// TKvFont: the stored font and its mapping onto a pixel-sized QFont.
//
// A stored Height follows the old platform's convention: positive values give the character cell
// (ascent + descent), negative values the em height (the cell without internal leading). Qt sizes
// fonts by em only, so a cell height is reached by searching the pixel size whose metrics give
// it; the cell heights of each face are cached because every lookup builds a font engine.
// The search probes with the very font the caller then measures and draws with (antialiased or
// bi-level), so the engines it builds are the ones used afterwards, not a second set.
#include "KvFont.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// a * b / c rounded to nearest with halves away from zero, as the platform's MulDiv, which the
// point size conversions were always made with.
int MulDiv(int a, int b, int c)
{
    return int(std::lround(double(a) * b / c));
}

int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// Qt builds font engines for pixel sizes far beyond any page; larger requests are cut here so a
// corrupt height cannot ask for an absurd engine.
constexpr int MaxPixelSize = 16384;

// Fonts whose metrics must agree with their drawing everywhere: the same family, pixel size and
// hinting for measuring and for painting. Antialiased text keeps design advances through vertical
// hinting only; bi-level text is fully hinted and measured with its own font.
QFont BaseFont(const TKvFont& f, bool aliased)
{
    QFont font(f.Name);
    if (aliased) {
        // Bi-level and fully hinted so that small sizes stay evenly spaced and crisp.
        font.setStyleStrategy(QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferFullHinting);
    } else {
        font.setHintingPreference(QFont::PreferVerticalHinting);
    }
    font.setBold(f.Style.Contains(fsBold));
    font.setItalic(f.Style.Contains(fsItalic));
    font.setUnderline(f.Style.Contains(fsUnderline));
    font.setStrikeOut(f.Style.Contains(fsStrikeOut));
    return font;
}

// Cell heights (QFontMetrics::height, which is ascent + descent) by pixel size, per face.
class TCellHeightCache {
public:
    int CellHeight(const QFont& base, int pixelSize)
    {
        const QString key = FaceKey(base);
        QHash<int, int>& heights = FHeights[key];
        const auto it = heights.constFind(pixelSize);
        if (it != heights.constEnd())
            return it.value();
        QFont font(base);
        font.setPixelSize(pixelSize);
        const int h = QFontMetrics(font).height();
        heights.insert(pixelSize, h);
        return h;
    }

    // The pixel size whose cell height is the largest one not above Target (the smallest size
    // when even that is too tall). Cell heights grow with the pixel size but some heights are
    // skipped; the largest fitting size keeps the result monotonic in Target and never taller.
    int PixelSizeForCell(const QFont& base, int target)
    {
        const QString key = FaceKey(base) + QLatin1Char('#') + QString::number(target);
        const auto it = FSizes.constFind(key);
        if (it != FSizes.constEnd())
            return it.value();
        // Start from the face's own cell-to-em ratio, then walk to the exact size. The ratio
        // only chooses where the walk starts, so every rendering of a face shares it.
        const double ratio = CellRatio(base);
        int size = std::clamp(int(target / std::max(ratio, 0.01)), 1, MaxPixelSize);
        while (size > 1 && CellHeight(base, size) > target)
            --size;
        while (size < MaxPixelSize && CellHeight(base, size + 1) <= target)
            ++size;
        FSizes.insert(key, size);
        return size;
    }

private:
    double CellRatio(const QFont& base)
    {
        const QString key = StyleKey(base);
        const auto it = FRatios.constFind(key);
        if (it != FRatios.constEnd())
            return it.value();
        constexpr int reference = 256;
        const double ratio = double(CellHeight(base, reference)) / reference;
        FRatios.insert(key, ratio);
        return ratio;
    }

    static QString StyleKey(const QFont& font)
    {
        return font.family() + QLatin1Char('|') + QString::number(font.bold() ? 1 : 0) +
               QString::number(font.italic() ? 1 : 0);
    }

    // Heights are kept per rendering as well: each rendering has engines of its own.
    static QString FaceKey(const QFont& font)
    {
        return StyleKey(font) + QString::number(int(font.styleStrategy())) + QLatin1Char('|') +
               QString::number(int(font.hintingPreference()));
    }

    QHash<QString, QHash<int, int>> FHeights;
    QHash<QString, int> FSizes;
    QHash<QString, double> FRatios;
};

TCellHeightCache& CellCache()
{
    static TCellHeightCache cache;
    return cache;
}

QFont SizedFont(const TKvFont& f, double scale, bool aliased)
{
    QFont font = BaseFont(f, aliased);
    // A zero height asks for the default size, as the platform did.
    const int height = f.Height != 0 ? f.Height : TKvFont().Height;
    if (!(scale > 0.0))
        scale = 1.0;
    const double wanted = std::min(std::abs(double(height)) * scale, double(MaxPixelSize));
    const int target = std::max(1, RoundEven(wanted));
    if (height < 0)
        font.setPixelSize(target);
    else
        font.setPixelSize(CellCache().PixelSizeForCell(font, target));
    return font;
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
    return SizedFont(*this, scale, false);
}

QFont TKvFont::ToAliasedQFont(double scale) const
{
    return SizedFont(*this, scale, true);
}
