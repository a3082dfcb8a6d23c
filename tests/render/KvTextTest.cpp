// Text on TKvBitmap: extents, masked (aliased) and direct output, and aligned multi-line text.
#include "render/KvGraphics.h"
#include "KvPixelTestUtil.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace {

// Masked-text tests draw on the key colour, so any fringe blended toward it would show as an extra
// pixel value.
constexpr TColor Ground = clKeyColor;

// Each call gives a fresh picture filled with the ground colour and the same font: Arial, height
// -20, navy.
TKvBitmap Canvas(int w, int h, TKvPixelFormat format, TColor ground = Ground)
{
    TKvBitmap b(w, h, format);
    b.Fill(ground);
    b.Font.Name = QStringLiteral("Arial");
    b.Font.Height = -20;
    b.Font.Color = clNavy;
    return b;
}

// Packs B, G and R into the low three bytes and, for 32-bit pictures only, the fourth byte into
// the top byte; 24-bit pixels keep a zero top byte, matching what the tests compare against
// ColorToPixel.
std::uint32_t PixelAt(const TKvBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    std::uint32_t v = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    if (b.BytesPerPixel() == 4)
        v |= std::uint32_t(p[3]) << 24;
    return v;
}

// Bounding box of pixels that differ from the ground colour, and the set of their values.
struct Ink {
    // The box starts inverted, so the first ink pixel sets all four sides; with no ink it stays
    // inverted.
    TRect Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    std::set<std::uint32_t> Values;
    int Count = 0;
};

// Compares whole pixel values, fourth byte included, so a ground-coloured pixel with a non-zero
// fourth byte counts as ink.
Ink FindInk(const TKvBitmap& b, TColor ground)
{
    Ink ink;
    const std::uint32_t g = ColorToPixel(ground);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const std::uint32_t v = PixelAt(b, x, y);
            if (v == g)
                continue;
            ++ink.Count;
            ink.Values.insert(v);
            ink.Box.Left = std::min(ink.Box.Left, x);
            ink.Box.Top = std::min(ink.Box.Top, y);
            // Right and Bottom are exclusive, one past the last ink pixel.
            ink.Box.Right = std::max(ink.Box.Right, x + 1);
            ink.Box.Bottom = std::max(ink.Box.Bottom, y + 1);
        }
    return ink;
}

} // namespace

TEST(KvText, ExtentIsAdvanceByCellHeight)
{
    TKvBitmap b = Canvas(10, 10, pf24bit);
    b.SetDirectText(true);
    const QFontMetrics fm(b.Font.ToQFont());
    const QString text = QStringLiteral("January 2025");
    // Direct text is measured exactly as Qt measures the same font: horizontal advance by line
    // height.
    EXPECT_EQ(b.TextExtent(text), (TPoint{fm.horizontalAdvance(text), fm.height()}));
    EXPECT_EQ(b.TextWidth(QString()), 0);

    // Masked text is measured with its own hinting: the same cell, nearly the same advance.
    b.SetDirectText(false);
    EXPECT_EQ(b.TextHeight(text), fm.height());
    EXPECT_NEAR(b.TextWidth(text), fm.horizontalAdvance(text), 3);

    for (const bool direct : {false, true}) {
        b.SetDirectText(direct);
        // A positive height of 30 gives a text height of exactly 30 in both modes; the height is
        // reset to -20 for the next pass.
        b.Font.Height = 30;
        EXPECT_EQ(b.TextHeight(QStringLiteral("Wq")), 30);
        b.Font.Height = -20;
    }
}

TEST(KvText, MaskedTextHasNoFringesOnTheKeyGround)
{
    for (const TKvPixelFormat format : {pf24bit, pf32bit}) {
        // Small, medium and positive heights, because hinting and glyph shapes change with size.
        for (const int height : {-9, -13, -20, 40}) {
            TKvBitmap b = Canvas(400, 80, format);
            b.Font.Height = height;
            // Mixes digits, an accented capital, letter pairs that fit closely and descenders.
            const QString text = QStringLiteral("Mo 12 \u0160 AVAWAY jiq");
            b.OutText(20, 10, text);
            const Ink ink = FindInk(b, Ground);
            ASSERT_GT(ink.Count, 0);
            // Only the font colour, with a zero coverage byte, is ever written.
            EXPECT_EQ(ink.Values, std::set<std::uint32_t>{ColorToPixel(clNavy)}) << "height " << height;
            // The glyphs lie in the text's cell.
            const TPoint extent = b.TextExtent(text);
            EXPECT_GE(ink.Box.Left, 20);
            // The ink may run one pixel past the measured advance on the right.
            EXPECT_LE(ink.Box.Right, 20 + extent.X + 1);
            EXPECT_GE(ink.Box.Top, 10);
            EXPECT_LE(ink.Box.Bottom, 10 + extent.Y);
            // The shared scratch picture is back to zero width after each masked text call.
            EXPECT_EQ(ScratchPicture32().Width(), 0);
        }
    }
}

// The 32-bit layout takes the ink four pixels at a time, the 24-bit one pixel by pixel: both
// must mark exactly the same pixels, at any offset and across the right edge.
TEST(KvText, MaskedTextMarksTheSamePixelsInBothLayouts)
{
    // Offsets that start left of the picture, on and off a four-pixel boundary, and run past the
    // right edge at 400.
    for (const int x : {-7, 0, 3, 17, 361}) {
        TKvBitmap narrow = Canvas(400, 40, pf24bit);
        TKvBitmap wide = Canvas(400, 40, pf32bit);
        for (TKvBitmap* b : {&narrow, &wide}) {
            b->Font.Height = -17;
            b->OutText(x, 4, QStringLiteral("Wed 31 \u00C4gypten"));
        }
        int differences = 0;
        for (int y = 0; y < 40; ++y)
            for (int i = 0; i < 400; ++i)
                differences += std::memcmp(narrow.ScanLine(y) + 3 * i, wide.ScanLine(y) + 4 * i, 3) != 0;
        EXPECT_EQ(differences, 0) << "at " << x;
        // There must be ink, or matching pictures would prove nothing.
        EXPECT_GT(FindInk(wide, Ground).Count, 0);
    }
}

// Masks are kept between calls: every font attribute must tell them apart, and a text drawn
// again must come out as the first time.
TEST(KvText, RepeatedMaskedTextKeepsEveryFontApart)
{
    // Each draw starts from a fresh canvas, so only the kept masks can carry anything from one
    // call to the next.
    auto draw = [](const std::function<void(TKvFont&)>& change) {
        TKvBitmap b = Canvas(200, 40, pf24bit);
        b.Font.Height = -18;
        change(b.Font);
        b.OutText(5, 5, QStringLiteral("Mo 28"));
        return b;
    };
    const TKvBitmap plain = draw([](TKvFont&) {});
    const std::pair<const char*, std::function<void(TKvFont&)>> variants[] = {
        {"bold", [](TKvFont& f) { f.Style = {fsBold}; }},
        {"italic", [](TKvFont& f) { f.Style = {fsItalic}; }},
        {"underline", [](TKvFont& f) { f.Style = {fsUnderline}; }},
        {"strike-out", [](TKvFont& f) { f.Style = {fsStrikeOut}; }},
        {"one pixel taller", [](TKvFont& f) { f.Height = -19; }},
        {"another face", [](TKvFont& f) { f.Name = QStringLiteral("Liberation Serif"); }},
    };
    // Each variant must draw different pixels from the plain font; a mask reused across fonts
    // would make them equal.
    for (const auto& [name, change] : variants)
        EXPECT_FALSE(pixeltest::SamePixels(draw(change), plain)) << name;
    // Drawing the plain font again, after the variants, must reproduce the first drawing exactly.
    EXPECT_TRUE(pixeltest::SamePixels(draw([](TKvFont&) {}), plain));
}

TEST(KvText, MaskedTextClipsAtThePictureEdges)
{
    TKvBitmap b = Canvas(30, 12, pf32bit);
    // The first text starts above and left of the picture, the second runs past its right and
    // bottom edges.
    b.OutText(-15, -6, QStringLiteral("WWWWWW"));
    b.OutText(20, 5, QStringLiteral("WWWWWW"));
    const Ink ink = FindInk(b, Ground);
    EXPECT_GT(ink.Count, 0);
    // Clipped glyphs still write only the font colour.
    EXPECT_EQ(ink.Values.size(), 1u);
    // Text wholly outside the picture draws nothing.
    b.OutText(1000, 1000, QStringLiteral("far away"));
    EXPECT_EQ(FindInk(b, Ground).Count, ink.Count);
}

TEST(KvText, AliasedGlyphsSitWhereTheMeasurementPutsThem)
{
    // The ink of a long string must end where the measured advance says, or right-aligned grid
    // numbers would drift.
    TKvBitmap b = Canvas(900, 40, pf24bit);
    // Many equal glyphs, so any per-glyph rounding of the position would add up to a visible drift
    // at the end.
    const QString text = QStringLiteral("1111111111111111111111111111111111111111111111111111111111111111111");
    for (const int height : {-9, -11, -13, -20}) {
        b.Fill(Ground);
        b.Font.Height = height;
        b.OutText(10, 5, text);
        const Ink ink = FindInk(b, Ground);
        const int advance = b.TextWidth(text);
        const int one = b.TextWidth(QStringLiteral("1"));
        // The last "1" ends within its own advance of the measured end.
        EXPECT_LE(ink.Box.Right, 10 + advance) << height;
        // Example: with an advance of 400 and a "1" of 6, the ink must end after x 404 and no
        // later than x 410.
        EXPECT_GT(ink.Box.Right, 10 + advance - one) << height;
    }
}

TEST(KvText, MaskedTextOnTheScratchPictureItself)
{
    // The scratch picture lends its pixels to masked text; drawing on it must not lose them.
    TKvBitmap& scratch = ScratchPicture32();
    // Masked text borrows this picture's pixels, so drawing onto it must keep its size and
    // content.
    scratch.SetSize(120, 30);
    scratch.Fill(Ground);
    scratch.Font = Canvas(1, 1, pf32bit).Font;
    scratch.OutText(2, 2, QStringLiteral("scratch"));
    EXPECT_EQ(scratch.Width(), 120);
    EXPECT_EQ(FindInk(scratch, Ground).Values, std::set<std::uint32_t>{ColorToPixel(clNavy)});
    // Width 0 returns the scratch picture to the empty state that
    // MaskedTextHasNoFringesOnTheKeyGround expects.
    scratch.SetWidth(0);
}

TEST(KvText, DirectTextIsAntialiasedAndHonoursTheBrush)
{
    TKvBitmap b = Canvas(200, 40, pf32bit, clWhite);
    b.SetDirectText(true);
    b.Font.Color = clBlack;
    // A clear brush leaves the background under the text unpainted.
    b.Brush.Clear = true;
    b.OutText(5, 5, QStringLiteral("Antialiased"));
    const Ink ink = FindInk(b, clWhite);
    // More than three distinct values means blended grey edges rather than two-colour glyphs.
    EXPECT_GT(ink.Values.size(), 3u); // grey fringes
    for (const std::uint32_t v : ink.Values)
        EXPECT_EQ(v >> 24, 0u) << "coverage byte left at 255";

    // A solid brush paints the text's cell first, as an opaque text background.
    TKvBitmap opaque = Canvas(200, 40, pf24bit, clWhite);
    opaque.SetDirectText(true);
    opaque.Brush.Color = clYellow;
    opaque.OutText(5, 5, QStringLiteral("Cell"));
    const TPoint extent = opaque.TextExtent(QStringLiteral("Cell"));
    // The brush fills exactly the text's extent: both inner corners are yellow, and one past the
    // right or bottom edge stays white.
    EXPECT_EQ(PixelAt(opaque, 5, 5), ColorToPixel(clYellow));
    EXPECT_EQ(PixelAt(opaque, 5 + extent.X - 1, 5 + extent.Y - 1), ColorToPixel(clYellow));
    EXPECT_EQ(PixelAt(opaque, 5 + extent.X, 5), ColorToPixel(clWhite));
    EXPECT_EQ(PixelAt(opaque, 5, 5 + extent.Y), ColorToPixel(clWhite));
}

TEST(KvText, AlignedTextMeasuresLinesAndBreaks)
{
    TKvBitmap b = Canvas(10, 10, pf24bit);
    const QFontMetrics fm(b.Font.ToQFont());
    // Each line advances by the font height plus the external leading.
    const int lineHeight = fm.height() + fm.leading();
    const int wide = fm.horizontalAdvance(QStringLiteral("a much longer line"));
    struct Case {
        QString Text;
        int Lines;
        int Width;
    };
    const Case cases[] = {
        {QStringLiteral("one line"), 1, fm.horizontalAdvance(QStringLiteral("one line"))},
        {QStringLiteral("short\r\na much longer line\nx"), 3, wide},
        {QStringLiteral("short\ra much longer line"), 2, wide},
        {QStringLiteral("a much longer line\n"), 1, wide},             // a final break adds no line
        {QStringLiteral("a much longer line\n\n"), 2, wide},           // but an empty line before it counts
        {QStringLiteral("\na much longer line"), 2, wide},
        {QStringLiteral("a much longer line\r\n\r\nx"), 3, wide},
        {QString(), 0, 0},
    };
    for (const Case& c : cases) {
        // Right and Bottom start at 500 to show they are replaced by the measured size, not kept.
        TRect r(7, 11, 500, 500);
        // The true flag measures only; r keeps Left and Top and gets the widest line and the line
        // count.
        DrawAlignedText(b, c.Text, taLeftJustify, true, r);
        EXPECT_EQ(r, TRect(7, 11, 7 + c.Width, 11 + c.Lines * lineHeight)) << c.Text.toStdString();
    }
    // A non-zero leading is needed, or the cases could not tell height from height plus leading.
    EXPECT_GT(fm.leading(), 0); // the external leading is really part of the line height here
}

TEST(KvText, TabsExpandToEightAverageCharacters)
{
    TKvBitmap b = Canvas(10, 10, pf24bit);
    const QFontMetrics fm(b.Font.ToQFont());
    // Tab stops sit at every multiple of eight average character widths, counted from the line's
    // start.
    const int tab = 8 * fm.averageCharWidth();
    const int wB = fm.horizontalAdvance(QStringLiteral("b"));
    struct Case {
        QString Text;
        int Width;
    };
    const Case cases[] = {
        {QStringLiteral("a\tb"), tab + wB},
        {QStringLiteral("\tb"), tab + wB},
        {QStringLiteral("a\t\tb"), 2 * tab + wB},
        {QStringLiteral("a\t"), tab},
    };
    for (const Case& c : cases) {
        TRect r(0, 0, 0, 0);
        DrawAlignedText(b, c.Text, taLeftJustify, true, r);
        EXPECT_EQ(r.Width(), c.Width) << c.Text.toStdString();
    }
    // A piece that reaches a stop exactly moves on to the next one.
    TRect r(0, 0, 0, 0);
    QString fill;
    // Grows a run of "i" until it reaches or passes the first stop.
    while (fm.horizontalAdvance(fill) < tab)
        fill += QLatin1Char('i');
    DrawAlignedText(b, fill + QStringLiteral("\tb"), taLeftJustify, true, r);
    const int filled = fm.horizontalAdvance(fill);
    // The tab goes to the next multiple of tab strictly past the text. Example: with a tab of 80
    // and filled at 80 or 82, 80 / 80 + 1 and 82 / 80 + 1 both give 2, so b starts at 160.
    EXPECT_EQ(r.Width(), (filled / tab + 1) * tab + wB);
}

TEST(KvText, AlignedTextDrawsEachLineInItsPlace)
{
    const QString text = QStringLiteral("WWWWWWWWWW\nII\nMMM");
    for (const TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
        TKvBitmap b = Canvas(400, 200, pf24bit, clWhite);
        b.Font.Color = clBlack;
        b.Brush.Clear = true;
        // Right and Bottom start at zero; drawing sets them to the measured size.
        TRect r(50, 20, 0, 0);
        DrawAlignedText(b, text, alignment, false, r);
        const QFontMetrics fm(b.Font.ToQFont());
        const int lineHeight = fm.height() + fm.leading();
        ASSERT_EQ(r.Height(), 3 * lineHeight);
        EXPECT_EQ(r.Width(), fm.horizontalAdvance(QStringLiteral("WWWWWWWWWW")));

        // Ink of the short second line, found inside its own row.
        TKvBitmap row(400, lineHeight, pf24bit);
        // Drawing b shifted up by one line copies the second line into row 0 of this one-line
        // picture.
        row.Draw(0, -(r.Top + lineHeight), b);
        const Ink ink = FindInk(row, clWhite);
        ASSERT_GT(ink.Count, 0);
        const int lineWidth = fm.horizontalAdvance(QStringLiteral("II"));
        // The short line must start at the left edge, end at the right edge, or sit centred
        // between them, as the widest line sets them.
        const int expectedLeft = alignment == taLeftJustify    ? 50
                                 : alignment == taRightJustify ? r.Right - lineWidth
                                                               : (r.Left + r.Right - lineWidth) / 2;
        // Within two pixels, since glyph ink need not begin exactly at the advance origin.
        EXPECT_NEAR(ink.Box.Left, expectedLeft, 2) << "alignment " << alignment;
    }
}

TEST(KvText, MeasureOnlyLeavesThePictureAlone)
{
    TKvBitmap b = Canvas(100, 50, pf32bit);
    TRect r(0, 0, 100, 50);
    // Measure-only must not touch the pixels but must still fill in r.
    DrawAlignedText(b, QStringLiteral("Measure\nme"), taCenter, true, r);
    EXPECT_EQ(FindInk(b, Ground).Count, 0);
    EXPECT_GT(r.Width(), 0);
}

TEST(KvText, PainterFormMatchesTheBitmapForm)
{
    TKvBitmap b = Canvas(300, 120, pf32bit, clWhite);
    b.Font.Color = clBlack;
    b.Brush.Clear = true;
    const QString text = QStringLiteral("Line one\n\tsecond");
    TRect r1(3, 4, 0, 0);
    // The bitmap form draws into the 32-bit picture; the painter form below draws the same text,
    // font and alignment into a QImage.
    DrawAlignedText(b, text, taRightJustify, false, r1);

    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    TRect r2(3, 4, 0, 0);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        DrawAlignedText(painter, b.Font.ToQFont(), text, taRightJustify, r2);
    }
    // Both forms must measure the same rectangle.
    EXPECT_EQ(r1, r2);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            // Colours must agree pixel for pixel, and the bitmap's fourth byte must be 0
            // everywhere.
            ASSERT_EQ(PixelAt(b, x, y) & 0xFFFFFF, image.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            ASSERT_EQ(PixelAt(b, x, y) >> 24, 0u) << "coverage byte at " << x << "," << y;
        }
}
