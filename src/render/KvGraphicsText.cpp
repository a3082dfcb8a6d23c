// Text on TKvBitmap: measuring, direct and masked (aliased) output, and aligned multi-line text.
//
// Each kind of text is measured and drawn with one and the same QFont (antialiased text with
// TKvFont::ToQFont, masked text with its bi-level variant), so a measured block is exactly the
// block that is painted. Text is placed by the top of its cell, as the old
// platform did; Qt draws by baseline, hence the ascent added everywhere.
#include "KvColors.h"
#include "KvGraphics.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

QColor ToQColor(TColor color)
{
    color = ColorToRGB(color);
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// One piece of a line between tabs, at its offset from the line's start.
struct TTextRun {
    int X = 0;
    QString Text;
};

struct TTextLine {
    std::vector<TTextRun> Runs;
    int Width = 0;
};

// A laid-out block: lines break only at CR LF, LF or CR; a break at the very end adds no line.
struct TTextBlock {
    std::vector<TTextLine> Lines;
    int Width = 0;
    int LineHeight = 0; // cell height plus external leading
    int CellHeight = 0;
    int Ascent = 0;
};

std::vector<QString> SplitLines(const QString& text)
{
    std::vector<QString> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.push_back(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(text.mid(start));
    return lines;
}

// Tabs jump to the next multiple of eight average character widths from the line's start.
TTextLine LayoutLine(const QString& line, const QFontMetrics& fm, int tabWidth)
{
    TTextLine result;
    int x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
        const QString piece = line.mid(start, tab < 0 ? -1 : tab - start);
        if (!piece.isEmpty()) {
            result.Runs.push_back({x, piece});
            x += fm.horizontalAdvance(piece);
        }
        if (tab < 0)
            break;
        x = (x / tabWidth + 1) * tabWidth;
        start = tab + 1;
    }
    result.Width = x;
    return result;
}

TTextBlock LayoutText(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    TTextBlock block;
    block.CellHeight = fm.height();
    block.Ascent = fm.ascent();
    block.LineHeight = block.CellHeight + std::max(0, fm.leading());
    const int tabWidth = std::max(1, 8 * fm.averageCharWidth());
    for (const QString& line : SplitLines(text)) {
        block.Lines.push_back(LayoutLine(line, fm, tabWidth));
        block.Width = std::max(block.Width, block.Lines.back().Width);
    }
    return block;
}

// Left edge of a line inside a block rectangle; centring divides with truncation.
int LineLeft(const TRect& rect, int lineWidth, TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return rect.Right - lineWidth;
    case taCenter:
        return (rect.Left + rect.Right - lineWidth) / 2;
    case taLeftJustify:
        break;
    }
    return rect.Left;
}

TRect BlockRect(const TRect& rect, const TTextBlock& block)
{
    return TRect(rect.Left, rect.Top, rect.Left + block.Width,
                 rect.Top + int(block.Lines.size()) * block.LineHeight);
}

// Draws the laid-out lines with the painter's pen; BackColor (when given) fills each line's cell
// first, as an opaque text background does.
void PaintBlock(QPainter& painter, const QFont& font, const TTextBlock& block, TAlignment alignment,
                const TRect& rect, const QColor* backColor)
{
    painter.setFont(font);
    int y = rect.Top;
    for (const TTextLine& line : block.Lines) {
        const int x = LineLeft(rect, line.Width, alignment);
        if (backColor && line.Width > 0)
            painter.fillRect(x, y, line.Width, block.CellHeight, *backColor);
        for (const TTextRun& run : line.Runs)
            painter.drawText(QPoint(x + run.X, y + block.Ascent), run.Text);
        y += block.LineHeight;
    }
}

// The area text drawing may touch: glyphs overhang their cell (italics, accents), so the repair
// of the coverage byte covers a margin of one cell height around it.
TRect TextTouchRect(const TRect& cell, int cellHeight)
{
    return TRect(cell.Left - cellHeight, cell.Top - cellHeight, cell.Right + cellHeight,
                 cell.Bottom + cellHeight);
}

// QPainter treats the fourth byte of our 32-bit pixels as alpha and blends it with the glyph
// coverage, so an opaque pixel stored with 0 there would come out of antialiased text with a
// partial coverage byte. Stored as 255 (also opaque) while the text is drawn, it stays 255, and
// TKvPainter turns it back into 0 afterwards.
void MarkOpaqueForPainting(TKvBitmap& picture, const TRect& rect)
{
    if (picture.PixelFormat() != pf32bit)
        return;
    const TRect r = IntersectRectArea(rect, picture.BoundsRect());
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* p = picture.ScanLine(y) + r.Left * 4 + 3;
        for (int x = r.Left; x < r.Right; ++x, p += 4)
            if (*p == 0)
                *p = 255;
    }
}

// A mask of aliased text: black glyphs on white, with a margin of one "0" (Left) on each side so
// that overhanging glyphs (italics) stay inside.
struct TTextMask {
    QImage Mask;
    int Left = 0;
};

// Masks by font and text, per thread: a page draws the same day numbers and names in every month,
// and each is drawn once. Emptied when it grows large.
const TTextMask& CachedTextMask(const QFont& font, const QString& text)
{
    constexpr qint64 MaxPixels = 16 << 20;
    constexpr int MaxEntries = 8192;
    thread_local QHash<QString, TTextMask> cache;
    thread_local qint64 pixels = 0;
    // Every font attribute our fonts set, then the text.
    const QString key = font.family() + QLatin1Char('\n') + QString::number(font.pixelSize()) + QLatin1Char(',') +
                        QString::number(font.weight()) + QLatin1Char(',') + QString::number(int(font.italic())) +
                        QString::number(int(font.underline())) + QString::number(int(font.strikeOut())) + QLatin1Char(',') +
                        QString::number(int(font.styleStrategy())) + QLatin1Char(',') +
                        QString::number(int(font.hintingPreference())) + QLatin1Char('\n') + text;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();

    TTextMask entry;
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text);
    const int textHeight = fm.height();
    entry.Left = fm.horizontalAdvance(QLatin1Char('0'));
    const int maskWidth = textWidth + 2 * entry.Left;
    if (maskWidth > 0 && textHeight > 0) {
        entry.Mask = QImage(maskWidth, textHeight, QImage::Format_RGB32);
        if (!entry.Mask.isNull()) {
            entry.Mask.fill(Qt::white);
            QPainter painter(&entry.Mask);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(entry.Left, fm.ascent()), text);
        }
    }
    const qint64 size = qint64(entry.Mask.width()) * entry.Mask.height();
    if (pixels + size > MaxPixels || cache.size() >= MaxEntries) {
        cache.clear();
        pixels = 0;
    }
    pixels += size;
    return cache.insert(key, entry).value();
}

} // namespace

TPoint TKvBitmap::TextExtent(const QString& text) const
{
    // Measured with the font OutText draws with in this picture's text mode.
    const QFontMetrics fm(FDirectText ? Font.ToQFont() : Font.ToAliasedQFont());
    return TPoint{fm.horizontalAdvance(text), fm.height()};
}

void TKvBitmap::OutText(int x, int y, const QString& text)
{
    if (Empty() || text.isEmpty())
        return;
    if (FDirectText) {
        const QFont font = Font.ToQFont();
        const QFontMetrics fm(font);
        const int textWidth = fm.horizontalAdvance(text);
        const int textHeight = fm.height();
        const TRect touched = TextTouchRect(TRect(x, y, x + textWidth, y + textHeight), textHeight);
        MarkOpaqueForPainting(*this, touched);
        TKvPainter painter(*this, touched);
        if (!Brush.Clear)
            painter.fillRect(x, y, textWidth, textHeight, ToQColor(Brush.Color));
        painter.setFont(font);
        painter.setPen(ToQColor(Font.Color));
        painter.drawText(QPoint(x, y + fm.ascent()), text);
        return;
    }

    // Masked: aliased glyphs drawn into a mask, then the font colour copied through it, so that no
    // pixel of the ground is blended with the text.
    const TTextMask& cached = CachedTextMask(Font.ToAliasedQFont(), text);
    const QImage& mask = cached.Mask;
    if (mask.isNull())
        return;
    const int w0 = cached.Left;
    const int maskWidth = mask.width();
    const int textHeight = mask.height();

    // The font colour's pixel bytes exactly as a fill in this layout writes them.
    TKvBitmap colour(1, 1, FFormat);
    colour.Fill(Font.Color);
    std::uint8_t ink[4] = {0, 0, 0, 0};
    std::memcpy(ink, colour.ScanLine(0), size_t(BytesPerPixel()));

    const int left = x - w0;
    const TRect target = IntersectRectArea(TRect(left, y, left + maskWidth, y + textHeight), BoundsRect());
    const bool wide = FFormat == pf32bit;
    for (int row = target.Top; row < target.Bottom; ++row) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(row - y));
        std::uint8_t* d = ScanLine(row);
        int col = target.Left;
#if defined(__SSE2__)
        if (wide) {
            // Four pixels at a time without branches: a mask pixel whose red is 128 or more (bit
            // 23 set) keeps the ground, the others take the ink.
            std::uint32_t inkPixel;
            std::memcpy(&inkPixel, ink, 4);
            const __m128i inkFour = _mm_set1_epi32(int(inkPixel));
            for (; col + 4 <= target.Right; col += 4) {
                const __m128i maskFour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + (col - left)));
                const __m128i keep = _mm_srai_epi32(_mm_slli_epi32(maskFour, 8), 31);
                __m128i* out = reinterpret_cast<__m128i*>(d + col * 4);
                const __m128i ground = _mm_loadu_si128(out);
                _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(keep, ground), _mm_andnot_si128(keep, inkFour)));
            }
        }
#endif
        for (; col < target.Right; ++col) {
            if (qRed(m[col - left]) >= 128)
                continue;
            if (wide) {
                std::memcpy(d + col * 4, ink, 4);
            } else {
                d[col * 3] = ink[0];
                d[col * 3 + 1] = ink[1];
                d[col * 3 + 2] = ink[2];
            }
        }
    }
}

void DrawAlignedText(TKvBitmap& canvas, const QString& text, TAlignment alignment, bool measureOnly, TRect& rect)
{
    const QFont font = canvas.Font.ToQFont();
    const TTextBlock block = LayoutText(font, text);
    rect = BlockRect(rect, block);
    if (measureOnly || block.Lines.empty() || canvas.Empty())
        return;
    const TRect touched = TextTouchRect(rect, block.CellHeight);
    MarkOpaqueForPainting(canvas, touched);
    TKvPainter painter(canvas, touched);
    painter.setPen(ToQColor(canvas.Font.Color));
    const QColor back = ToQColor(canvas.Brush.Color);
    PaintBlock(painter, font, block, alignment, rect, canvas.Brush.Clear ? nullptr : &back);
}

void DrawAlignedText(QPainter& painter, const QFont& font, const QString& text, TAlignment alignment, TRect& rect)
{
    const TTextBlock block = LayoutText(font, text);
    rect = BlockRect(rect, block);
    if (!block.Lines.empty())
        PaintBlock(painter, font, block, alignment, rect, nullptr);
}
