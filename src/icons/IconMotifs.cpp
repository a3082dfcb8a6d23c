#include "icons/IconCanvas.h"

namespace kvicon {

namespace {

// Digits and signs as small pixel patterns, in two designs: 3 x 5 for the smallest lenses and
// 4 x 7 where there is room. Drawn in whole-pixel blocks they stay sharp and need no font.
struct TGlyph {
    char Ch;
    int Width;
    const char* Rows[7];
};

constexpr TGlyph SmallGlyphs[] = {
    {'1', 2, {".#", "##", ".#", ".#", ".#"}},
    {'2', 3, {"###", "..#", "###", "#..", "###"}},
    {':', 1, {".", "#", ".", "#", "."}},
    {'x', 3, {"...", "#.#", ".#.", "#.#", "..."}},
};
constexpr TGlyph LargeGlyphs[] = {
    {'1', 3, {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'2', 4, {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"}},
    {':', 1, {".", ".", "#", ".", ".", "#", "."}},
    {'x', 5, {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
};

const TGlyph* FindGlyph(const TGlyph* set, int count, QChar ch)
{
    for (int k = 0; k < count; ++k)
        if (QLatin1Char(set[k].Ch) == ch)
            return &set[k];
    return nullptr;
}

} // namespace

// ---- Shared motifs ----------------------------------------------------------------------------

// A sheet of paper with a dog-ear at the top right.
void Page(TCanvas& c, double x0, double y0, double x1, double y1, double fold, bool lines)
{
    c.Shape(c.Poly({{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}}), Paper);
    c.Shape(c.Poly({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}), Sheet);
    if (lines)
        c.TextLines(x0 + 2, y0 + fold + 1.5, x1 - 2, y1 - 1.5);
}

// A landscape photograph: sky, two hills and a sun.
void Picture(TCanvas& c, double x0, double y0, double x1, double y1)
{
    const QPainterPath frame = c.Rect(x0, y0, x1, y1);
    c.Shape(frame, AccentLight);
    const double W = x1 - x0, H = y1 - y0;
    QPainterPath hills = c.Poly({{x0, y1}, {x0 + 0.36 * W, y0 + 0.38 * H}, {x0 + 0.62 * W, y0 + 0.72 * H},
                                 {x0 + 0.76 * W, y0 + 0.56 * H}, {x1, y0 + 0.86 * H}, {x1, y1}},
                                false);
    c.Fill(hills.intersected(frame), Accent);
    const double r = std::max(0.9, 0.13 * H);
    c.Fill(c.Circle(x0 + 0.74 * W, y0 + 0.3 * H, r), Paper);
    c.Shape(frame, Qt::transparent);
}

// A calendar sheet with two rings and a coloured header. Returns the body below the header.
QRectF Calendar(TCanvas& c, double x0, double y0, double x1, double y1, double header)
{
    const QPainterPath body = c.Rect(x0, y0, x1, y1, 1);
    c.Shape(body, Paper);
    c.Shape(body.intersected(c.Rect(x0 - 1, y0 - 1, x1 + 1, y0 + header)), Accent);
    const double ringWidth = std::max(3.0, std::round(1.8 * c.u));
    const double ringTop = c.P(y0 - 1.4), ringBottom = c.P(y0 + 0.45 * header + 1);
    for (double fx : {0.27, 0.73}) {
        const double cx = c.P(x0 + fx * (x1 - x0));
        QPainterPath ring;
        ring.addRoundedRect(QRectF(cx - std::floor(ringWidth / 2), ringTop, ringWidth, ringBottom - ringTop),
                            ringWidth / 2, ringWidth / 2);
        c.Shape(ring, Paper);
    }
    return QRectF(QPointF(c.P(x0), c.P(y0 + header)), QPointF(c.P(x1), c.P(y1)));
}

// Evenly spread cells in an area, on whole pixels.
QList<QRectF> Cells(const QRectF& area, int cols, int rows, double gap)
{
    QList<QRectF> cells;
    const double cw = (area.width() - gap * (cols - 1)) / cols;
    const double ch = (area.height() - gap * (rows - 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            const double x0 = std::round(area.left() + k * (cw + gap));
            const double y0 = std::round(area.top() + r * (ch + gap));
            const double x1 = std::round(area.left() + k * (cw + gap) + cw);
            const double y1 = std::round(area.top() + r * (ch + gap) + ch);
            cells << QRectF(QPointF(x0, y0), QPointF(x1, y1));
        }
    return cells;
}

// A straight arrow from one point to another (units), with a head at the end or at both ends.
QPainterPath ArrowPath(const TCanvas& c, QPointF from, QPointF to, double shaft, double headWidth,
                       double headLength, bool bothEnds)
{
    const QLineF line(from, to);
    const double len = line.length();
    const double s = shaft / 2, h = headWidth / 2, l = headLength;
    const QPolygonF local = bothEnds ? QPolygonF({{0, 0}, {l, -h}, {l, -s}, {len - l, -s}, {len - l, -h}, {len, 0},
                                                  {len - l, h}, {len - l, s}, {l, s}, {l, h}})
                                     : QPolygonF({{0, -s}, {len - l, -s}, {len - l, -h}, {len, 0}, {len - l, h},
                                                  {len - l, s}, {0, s}});
    QTransform t;
    t.translate(from.x(), from.y());
    t.rotate(-line.angle());
    // Snapped after turning, so shafts along an axis keep sharp sides.
    QPolygonF polygon;
    for (const QPointF& q : t.map(local))
        polygon << QPointF(c.P(q.x()), c.P(q.y()));
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// A magnifying glass; returns the lens interior (pixels) for what it shows. Over another picture
// it clears a margin around itself first.
QRectF Magnifier(TCanvas& c, double cx, double cy, double r, double handleEnd, bool knockout)
{
    const double d = r * std::numbers::sqrt2 / 2;
    QPainterPath line;
    line.moveTo(c.Pt(cx + d * 0.9, cy + d * 0.9));
    line.lineTo(c.Pt(handleEnd, handleEnd));
    const QPainterPath handle = TCanvas::Thick(line, std::max(3.0, std::round(2.6 * c.u)), Qt::RoundCap);
    const QPainterPath lens = c.Circle(cx, cy, r);
    if (knockout)
        c.Knockout(lens.united(handle));
    c.Fill(handle, Steel);
    const int ring = std::max(c.w, int(std::lround(1.1 * c.u)));
    c.Shape(lens, AccentLight, ring);
    const double inner = r * c.u - ring;
    return QRectF(c.Pt(cx, cy) - QPointF(inner, inner), QSizeF(2 * inner, 2 * inner));
}

// A bar of whole pixels centred on a point.
QRectF CentredBar(QPointF centre, double width, double height)
{
    const double x0 = std::round(centre.x() - width / 2);
    const double y0 = std::round(centre.y() - height / 2);
    return QRectF(x0, y0, std::round(width), std::round(height));
}



// Writes a short text centred in a box with the biggest design and block size that fit.
void PixelText(TCanvas& c, const QString& text, const QRectF& box, const QColor& colour)
{
    struct TFont {
        const TGlyph* Set;
        int Count;
        int Height;
    };
    const TFont fonts[2] = {{LargeGlyphs, int(std::size(LargeGlyphs)), 7}, {SmallGlyphs, int(std::size(SmallGlyphs)), 5}};
    auto textWidth = [&](const TFont& font) {
        int width = -1;
        for (QChar ch : text)
            if (const TGlyph* g = FindGlyph(font.Set, font.Count, ch))
                width += g->Width + 1;
        return width;
    };
    // The largest block size first; at one size the taller design wins. The small design at single
    // pixels is drawn whatever the room, as the last resort.
    for (int block = 6; block >= 1; --block)
        for (const TFont& font : fonts) {
            const int width = textWidth(font) * block, height = font.Height * block;
            if ((width > box.width() || height > box.height()) && !(block == 1 && &font == &fonts[1]))
                continue;
            double x = std::round(box.center().x() - width / 2.0);
            const double y = std::round(box.center().y() - height / 2.0);
            for (QChar ch : text) {
                const TGlyph* g = FindGlyph(font.Set, font.Count, ch);
                if (!g)
                    continue;
                for (int r = 0; r < font.Height; ++r)
                    for (int k = 0; k < g->Width; ++k)
                        if (g->Rows[r][k] == '#')
                            c.Bar(QRectF(x + k * block, y + r * block, block, block), colour);
                x += (g->Width + 1) * block;
            }
            return;
        }
}

// A floppy disk in a box.
void Floppy(TCanvas& c, double x0, double y0, double x1, double y1)
{
    const double W = x1 - x0, H = y1 - y0;
    const double cut = 0.15 * W;
    c.Shape(c.Poly({{x0, y0}, {x1 - cut, y0}, {x1, y0 + cut}, {x1, y1}, {x0, y1}}), Accent);
    const double sx0 = x0 + 0.22 * W, sx1 = x1 - 0.26 * W, sy1 = y0 + 0.36 * H;
    c.Shape(c.Rect(sx0, y0, sx1, sy1), Sheet);
    c.Bar(c.R(sx1 - 0.3 * (sx1 - sx0), y0 + 0.1 * H, sx1 - 0.12 * (sx1 - sx0), sy1 - 0.08 * H), Ink);
    const double ly0 = y0 + 0.52 * H;
    c.Shape(c.Rect(x0 + 0.14 * W, ly0, x1 - 0.14 * W, y1), Paper);
    c.TextLines(x0 + 0.26 * W, ly0 + 0.16 * H, x1 - 0.26 * W, y1 - 0.12 * H);
}

// A pencil lying from its tip at the bottom left up to the right.
void Pencil(TCanvas& c, QPointF tip, double length, double width)
{
    const double h = width / 2, cone = 1.4 * width;
    QPainterPath body, point, lead;
    body.addPolygon(QPolygonF({{cone, -h}, {length, -h}, {length, h}, {cone, h}}));
    body.closeSubpath();
    point.addPolygon(QPolygonF({{0, 0}, {cone, -h}, {cone, h}}));
    point.closeSubpath();
    lead.addPolygon(QPolygonF({{0, 0}, {0.4 * cone, -0.4 * h}, {0.4 * cone, 0.4 * h}}));
    lead.closeSubpath();
    QTransform t;
    t.scale(c.u, c.u);
    t.translate(tip.x(), tip.y());
    t.rotate(-45);
    QPainterPath all = t.map(body).united(t.map(point));
    c.Knockout(all);
    c.Shape(t.map(point), Paper);
    c.Shape(t.map(body), Sheet);
    c.Fill(t.map(lead), Ink);
}

} // namespace kvicon
