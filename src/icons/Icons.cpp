#include "icons/Icons.h"
#include "icons/IconSvg.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QPixmapCache>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// One palette for every picture: a dark outline around objects (sheets, boxes, devices) that keeps
// them apart on light tool bars, light fills that carry them on dark ones, and a single blue accent.
// Marks and symbols (arrows, brackets, letters) are solid colour without an outline: at small sizes
// an outline would eat a thin mark, and the accent and the steel grey read on either tool bar.
const QColor Ink = QColor::fromRgb(0x262b33);
const QColor Paper = QColor::fromRgb(0xfdfdfe);
const QColor Sheet = QColor::fromRgb(0xd2d8df);
const QColor Detail = QColor::fromRgb(0x8a949f);
const QColor Steel = QColor::fromRgb(0x6c7784);
const QColor Accent = QColor::fromRgb(0x2a7ddb);
const QColor AccentLight = QColor::fromRgb(0xa9cdf3);

// Drawing at one pixel size. Pictures are laid out on a grid of 16 units; straight edges snap to
// whole pixels at every size so the outlines stay sharp, and outlines are drawn inside their shape
// so a shape's pixels end where its coordinates say.
class TCanvas {
public:
    TCanvas(QImage& image, int size, int outline)
        : Image(image), S(size), u(size / 16.0), w(outline), p(&image)
    {
        p.setRenderHint(QPainter::Antialiasing);
    }

    QImage& Image;
    const int S;
    const double u;
    const int w;
    QPainter p;
    TKvSvgRecorder* Svg = nullptr; // set to keep an SVG copy of the drawing

    // A unit coordinate on the pixel grid.
    double P(double v) const { return std::round(v * u); }
    // A detail thickness in whole pixels, never below one.
    double T(double units) const { return std::max(1.0, std::round(units * u)); }
    QPointF Pt(double x, double y) const { return QPointF(x * u, y * u); }

    QRectF R(double x0, double y0, double x1, double y1) const
    {
        return QRectF(QPointF(P(x0), P(y0)), QPointF(P(x1), P(y1)));
    }
    QPainterPath Rect(double x0, double y0, double x1, double y1, double radius = 0) const
    {
        QPainterPath path;
        if (radius > 0)
            path.addRoundedRect(R(x0, y0, x1, y1), radius * u, radius * u);
        else
            path.addRect(R(x0, y0, x1, y1));
        return path;
    }
    QPainterPath Poly(std::initializer_list<QPointF> points, bool snap = true) const
    {
        QPolygonF polygon;
        for (const QPointF& q : points)
            polygon << (snap ? QPointF(P(q.x()), P(q.y())) : Pt(q.x(), q.y()));
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        return path;
    }
    QPainterPath Circle(double cx, double cy, double r) const
    {
        QPainterPath path;
        path.addEllipse(Pt(cx, cy), r * u, r * u);
        return path;
    }
    // The outline of a thick line along a path, as a shape.
    static QPainterPath Thick(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::FlatCap,
                              Qt::PenJoinStyle join = Qt::MiterJoin)
    {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(cap);
        stroker.setJoinStyle(join);
        return stroker.createStroke(path).simplified();
    }

    // A filled shape with its outline inside the shape.
    void Shape(const QPainterPath& path, const QColor& fill, int edgeWidth = -1, const QColor& edge = Ink)
    {
        const int ew = edgeWidth < 0 ? w : edgeWidth;
        if (Svg)
            Svg->Shape(path, fill, ew, edge);
        QImage layer(Image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.fillPath(path, fill);
        if (ew > 0)
            lp.strokePath(path, QPen(edge, 2.0 * ew, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // Keep only what lies in the shape; a composition mode acts only where its source paints,
        // so the mask covers the whole layer.
        QImage mask(Image.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.fillPath(path, Qt::black);
        mp.end();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
        lp.end();
        p.drawImage(0, 0, layer);
    }
    void Fill(const QPainterPath& path, const QColor& colour)
    {
        if (Svg)
            Svg->Fill(path, colour);
        p.fillPath(path, colour);
    }
    void Bar(const QRectF& rect, const QColor& colour)
    {
        if (Svg)
            Svg->Bar(rect, colour);
        p.fillRect(rect, colour);
    }
    // Clears a margin around a shape about to be drawn over others, so the two read apart.
    void Knockout(const QPainterPath& path, double gap = -1)
    {
        const double g = gap < 0 ? std::max(1.0, std::round(0.9 * u)) : gap;
        if (Svg)
            Svg->Unsupported();
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.strokePath(path, QPen(Qt::black, 2 * g, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(path, Qt::black);
        p.restore();
    }
    // Grey lines of text in a box, each a little shorter than the box at random-looking lengths.
    void TextLines(double x0, double y0, double x1, double y1, const QColor& colour = Detail)
    {
        const double t = T(1);
        const double step = std::max(t + 1, std::round(2 * u));
        const double left = P(x0), right = P(x1);
        const double cut[] = {0, 0.25, 0.1, 0.4, 0.15};
        int k = 0;
        for (double y = P(y0); y + t <= P(y1) + 0.01; y += step, ++k) {
            const double r = right - std::round((right - left) * cut[k % 5]);
            Bar(QRectF(left, y, r - left, t), colour);
        }
    }
};

int OutlineWidth(int size)
{
    return size < 40 ? 1 : std::max(1, int(std::lround(size / 24.0)));
}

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
                       double headLength, bool bothEnds = false)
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
QRectF Magnifier(TCanvas& c, double cx, double cy, double r, double handleEnd, bool knockout = false)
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

// ---- The pictures -----------------------------------------------------------------------------

void DrawNew(TCanvas& c)
{
    Page(c, 2, 1, 12, 15, 4, false);
    const QPainterPath badge = c.Circle(11.5, 11.5, 4.2);
    c.Knockout(badge);
    c.Shape(badge, Accent);
    const QPointF m = c.Pt(11.5, 11.5);
    const double t = c.T(1.4), len = std::round(4.6 * c.u);
    c.Bar(CentredBar(m, len, t), Paper);
    c.Bar(CentredBar(m, t, len), Paper);
}

void DrawUseTemplate(TCanvas& c)
{
    Page(c, 2, 1, 14, 15, 4, false);
    c.Shape(c.Rect(4, 3, 9.5, 8), AccentLight);
    const QRectF area = c.R(4, 9.5, 12, 13);
    const int cols = c.S < 22 ? 3 : 4;
    for (const QRectF& cell : Cells(area, cols, 2, c.T(1)))
        c.Bar(cell, Detail);
}

void DrawUseMurevo(TCanvas& c)
{
    c.Shape(c.Rect(6, 11.5, 10, 14.5), Sheet);
    c.Shape(c.Rect(3.5, 14, 12.5, 15.5, 0.5), Sheet);
    c.Shape(c.Rect(0.5, 1.5, 15.5, 12, 1), Sheet);
    Picture(c, 2, 3, 14, 10.5);
}

void DrawOpen(TCanvas& c)
{
    c.Shape(c.Poly({{1, 2.5}, {5.5, 2.5}, {7, 4}, {14, 4}, {14, 14}, {1, 14}}), Accent);
    c.Shape(c.Rect(3, 5.5, 12, 12), Paper);
    c.Shape(c.Poly({{3.5, 7.5}, {15.5, 7.5}, {13.5, 14}, {1, 14}}, false), AccentLight);
}

void DrawSave(TCanvas& c) { Floppy(c, 1, 1, 15, 15); }

void DrawSaveAs(TCanvas& c)
{
    Floppy(c, 0.5, 0.5, 12.5, 12.5);
    Pencil(c, QPointF(7.5, 15.3), 10, 2.8);
}

void DrawPrint(TCanvas& c)
{
    c.Shape(c.Rect(4, 1, 12, 6), Paper);
    c.Shape(c.Rect(1, 5, 15, 12.5, 1), Sheet);
    c.Bar(c.R(3, 9.5, 13, 10.5), Ink);
    c.Fill(c.Circle(12.5, 7.1, 0.85), Accent);
    c.Shape(c.Rect(4, 9.5, 12, 15), Paper);
    c.Bar(c.R(5.5, 11, 10.5, 12), Accent);
    c.Bar(c.R(5.5, 13, 9, 14), Detail);
}

void DrawPrintPreview(TCanvas& c)
{
    Page(c, 1.5, 1, 11.5, 15, 3.5, true);
    Magnifier(c, 10, 10, 3.8, 14.8, true);
}

void DrawFitWidth(TCanvas& c)
{
    Page(c, 3, 1, 13, 15, 3.5, false);
    const QPainterPath arrow = ArrowPath(c, QPointF(0.5, 8.5), QPointF(15.5, 8.5), 2, 6, 4, true);
    c.Knockout(arrow);
    c.Fill(arrow, Accent);
}

void DrawFitHeight(TCanvas& c)
{
    Page(c, 1, 3.5, 15, 12.5, 3.5, false);
    const QPainterPath arrow = ArrowPath(c, QPointF(7.5, 0.5), QPointF(7.5, 15.5), 2, 6, 4, true);
    c.Knockout(arrow);
    c.Fill(arrow, Accent);
}

void DrawFitPage(TCanvas& c)
{
    Page(c, 4.5, 3.5, 11.5, 12.5, 2.5, false);
    const double a = 4.5, t = 1.8;
    auto corner = [&](double x, double y, double sx, double sy) {
        return c.Poly({{x, y}, {x + sx * a, y}, {x + sx * a, y + sy * t}, {x + sx * t, y + sy * t},
                       {x + sx * t, y + sy * a}, {x, y + sy * a}});
    };
    c.Fill(corner(0.5, 0.5, 1, 1), Accent);
    c.Fill(corner(15.5, 0.5, -1, 1), Accent);
    c.Fill(corner(0.5, 15.5, 1, -1), Accent);
    c.Fill(corner(15.5, 15.5, -1, -1), Accent);
}

void DrawZoomSign(TCanvas& c, bool plus)
{
    const QRectF lens = Magnifier(c, 6.5, 6.5, 5.7, 15);
    const double t = std::max(2.0, std::round(1.5 * c.u)), len = std::round(lens.width() * 0.72);
    // Centre on a whole or half pixel so the bars stay crisp at any thickness.
    QPointF m = lens.center();
    m = QPointF(std::round(m.x() - t / 2) + t / 2, std::round(m.y() - t / 2) + t / 2);
    c.Bar(CentredBar(m, len, t), Ink);
    if (plus)
        c.Bar(CentredBar(m, t, len), Ink);
}

void DrawZoomText(TCanvas& c, const QString& text)
{
    const QRectF lens = Magnifier(c, 6.5, 6.5, 5.7, 15);
    // Text stays inside the round lens: a box of about three quarters of its width.
    const QRectF box(lens.center() - QPointF(lens.width() * 0.39, lens.height() * 0.3),
                     QSizeF(lens.width() * 0.78, lens.height() * 0.6));
    PixelText(c, text, box, Ink);
}

void DrawExportPicture(TCanvas& c)
{
    Picture(c, 0.5, 1, 12.5, 11);
    const QPainterPath arrow = ArrowPath(c, QPointF(6, 12.5), QPointF(15.7, 12.5), 2.4, 6.2, 3.8);
    c.Knockout(arrow);
    c.Fill(arrow, Accent);
}

// A blade from its point to where it meets its finger ring, widest at the pivot.
QPainterPath Blade(const TCanvas& c, QPointF tip, QPointF base)
{
    const QPointF d = (base - tip) / QLineF(tip, base).length();
    const QPointF n(-d.y(), d.x());
    const QPointF pivot = tip + (base - tip) * 0.58;
    QPolygonF polygon({tip + n * 0.35, pivot + n * 1.45, base + n * 1.1, base - n * 1.1, pivot - n * 1.45, tip - n * 0.35});
    QPainterPath path;
    path.addPolygon(QTransform::fromScale(c.u, c.u).map(polygon));
    path.closeSubpath();
    return path;
}

void DrawCut(TCanvas& c)
{
    // Blades first, crossing at the pivot; the finger rings last.
    c.Fill(Blade(c, QPointF(4.6, 0.4), QPointF(10.6, 10.6)), Steel);
    const QPainterPath second = Blade(c, QPointF(11.4, 0.4), QPointF(5.4, 10.6));
    c.Knockout(second, std::max(1.0, std::round(0.5 * c.u)));
    c.Fill(second, Steel);
    c.Fill(c.Circle(8, 6.3, 0.7), Paper);
    for (double cx : {4.4, 11.6}) {
        QPainterPath ring = c.Circle(cx, 12.6, 3.1);
        ring.addEllipse(c.Pt(cx, 12.6), 1.45 * c.u, 1.45 * c.u);
        ring.setFillRule(Qt::OddEvenFill);
        c.Fill(ring, Accent);
    }
}

void DrawCopy(TCanvas& c)
{
    c.Shape(c.Rect(1, 1, 10.5, 11.5), Sheet);
    const QPainterPath front = c.Rect(5.5, 4.5, 15, 15);
    c.Knockout(front);
    c.Shape(front, Paper);
    c.TextLines(7.5, 7, 13, 13.5);
}

void Clipboard(TCanvas& c, double x0, double y0, double x1, double y1)
{
    c.Shape(c.Rect(x0, y0 + 1.5, x1, y1, 1), Accent);
    const double mid = (x0 + x1) / 2;
    c.Shape(c.Rect(mid - 2.5, y0, mid + 2.5, y0 + 3.5, 0.8), Sheet);
}

void DrawPaste(TCanvas& c)
{
    Clipboard(c, 1, 1, 12, 15);
    const QPainterPath page = c.Rect(6, 6, 15, 15.5);
    c.Knockout(page);
    c.Shape(page, Paper);
    c.TextLines(7.5, 8, 13.5, 14);
}

void DrawMultiplePaste(TCanvas& c)
{
    Clipboard(c, 0.5, 1, 10, 15);
    for (double d : {0.0, 2.5, 5.0}) {
        const QPainterPath page = c.Rect(5 + d, 4 + d, 10.5 + d, 10.5 + d);
        c.Knockout(page, std::max(1.0, std::round(0.6 * c.u)));
        c.Shape(page, Paper);
    }
    c.TextLines(11.5, 11.5, 14, 14);
}

void DrawDelete(TCanvas& c)
{
    c.Shape(c.Rect(5.5, 0.5, 10.5, 3.5, 0.8), Sheet);
    c.Shape(c.Poly({{3, 4}, {13, 4}, {12, 15.5}, {4, 15.5}}), Paper);
    const double t = c.T(1);
    for (double x : {6.0, 8.0, 10.0})
        c.Bar(QRectF(c.P(x) - std::floor(t / 2), c.P(7), t, c.P(13.5) - c.P(7)), Detail);
    c.Shape(c.Rect(1.5, 2.5, 14.5, 5, 0.5), Accent);
}

void DrawSelectAll(TCanvas& c)
{
    const QRectF frame = c.R(0.5, 0.5, 15.5, 15.5).adjusted(c.w / 2.0, c.w / 2.0, -c.w / 2.0, -c.w / 2.0);
    c.p.setBrush(Qt::NoBrush);
    c.p.setRenderHint(QPainter::Antialiasing, false);
    c.p.setPen(QPen(Paper, c.w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    c.p.drawRect(frame);
    QPen dash(Ink, c.w, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    const double d = std::max(2.0, std::round(c.S / 10.0)) / c.w;
    dash.setDashPattern({d, d});
    c.p.setPen(dash);
    c.p.drawRect(frame);
    c.p.setRenderHint(QPainter::Antialiasing, true);
    c.Shape(c.Rect(3.5, 3.5, 12.5, 12.5), Accent);
}

// The bent arrow of Undo; Redo mirrors it.
void DrawUndo(TCanvas& c, bool mirrored)
{
    QPainterPath line;
    line.moveTo(c.Pt(5, 5));
    line.lineTo(c.Pt(9.5, 5));
    line.arcTo(QRectF(c.Pt(5.5, 5), c.Pt(13.5, 13)), 90, -180);
    line.lineTo(c.Pt(4, 13));
    QPainterPath arrow = TCanvas::Thick(line, 2.6 * c.u);
    QPainterPath head;
    head.addPolygon(QPolygonF({c.Pt(0.6, 5), c.Pt(5.4, 0.4), c.Pt(5.4, 9.6)}));
    head.closeSubpath();
    arrow = arrow.united(head).simplified();
    if (mirrored)
        arrow = QTransform(-1, 0, 0, 1, c.S, 0).map(arrow);
    c.Fill(arrow, Accent);
}

void DrawImageItem(TCanvas& c) { Picture(c, 0.5, 2, 15.5, 14); }

void DrawImageSetItem(TCanvas& c)
{
    c.Shape(c.Rect(5, 0.5, 15.5, 9), Sheet);
    const QPainterPath middle = c.Rect(3, 3, 13.5, 11.5);
    c.Knockout(middle, std::max(1.0, std::round(0.5 * c.u)));
    c.Shape(middle, Sheet);
    const QPainterPath front = c.Rect(0.5, 5.5, 11.5, 15);
    c.Knockout(front, std::max(1.0, std::round(0.5 * c.u)));
    Picture(c, 0.5, 5.5, 11.5, 15);
}

void DrawMonthGridItem(TCanvas& c)
{
    const QPainterPath table = c.Rect(0.5, 1.5, 15.5, 14.5);
    c.Shape(table, Paper);
    c.Shape(table.intersected(c.Rect(0, 0, 16, 5)), Accent);
    const int cols = c.S < 22 ? 4 : (c.S < 40 ? 5 : 7);
    const int rows = c.S < 22 ? 3 : (c.S < 40 ? 4 : 5);
    const QRectF body = QRectF(QPointF(c.P(0.5) + c.w, c.P(5)), QPointF(c.P(15.5) - c.w, c.P(14.5) - c.w));
    const double line = c.w;
    // Grid lines between cells; one cell marked as the day.
    const QList<QRectF> cells = Cells(body.adjusted(0, line, 0, 0), cols, rows, line);
    c.Bar(body, Detail);
    for (int k = 0; k < cells.size(); ++k)
        c.Bar(cells[k], k == cols + 2 ? Accent : Paper);
}

QPainterPath TPath(const TCanvas& c, double x0, double y0, double x1, double y1)
{
    const double W = x1 - x0, H = y1 - y0;
    const double bar = 0.24 * H, stem = 0.27 * W;
    const double mid = (x0 + x1) / 2;
    return c.Poly({{x0, y0}, {x1, y0}, {x1, y0 + bar}, {mid + stem / 2, y0 + bar}, {mid + stem / 2, y1},
                   {mid - stem / 2, y1}, {mid - stem / 2, y0 + bar}, {x0, y0 + bar}});
}

void DrawTextItem(TCanvas& c)
{
    c.Fill(TPath(c, 1.5, 1, 14.5, 15), Accent);
}

// The month's name is text on a calendar sheet.
void DrawMonthNameItem(TCanvas& c)
{
    Calendar(c, 1, 2, 15, 15.5, 4.5);
    c.Fill(TPath(c, 4, 8, 12, 14.5), Accent);
}

void DrawRectangle(TCanvas& c) { c.Shape(c.Rect(1, 3, 15, 13), Accent); }
void DrawRoundRectangle(TCanvas& c) { c.Shape(c.Rect(1, 3, 15, 13, 3.4), Accent); }
void DrawEllipse(TCanvas& c)
{
    QPainterPath path;
    path.addEllipse(c.R(0.5, 2.5, 15.5, 13.5));
    c.Shape(path, Accent);
}

void DrawLock(TCanvas& c, bool locked)
{
    // The open lock lifts its shackle out of the body and leaves the left leg free.
    const double lift = locked ? 0 : 1.5;
    const QRectF arc(c.Pt(5, 2.4 - lift), c.Pt(11, 8.4 - lift));
    QPainterPath shackle;
    shackle.moveTo(c.Pt(11, 8));
    shackle.lineTo(c.Pt(11, 5.4 - lift));
    shackle.arcTo(arc, 0, 180);
    shackle.lineTo(c.Pt(5, locked ? 8 : 5));
    c.Fill(TCanvas::Thick(shackle, std::max(2.0, std::round(2 * c.u))), Steel);
    c.Shape(c.Rect(2.5, 7.5, 13.5, 15.5, 1), Accent);
    c.Fill(c.Circle(8, 10.6, 1.2), Paper);
    c.Bar(CentredBar(c.Pt(8, 12.4), c.T(1), std::round(2.6 * c.u)), Paper);
}

// Layers seen from the side at an angle; the coloured one is the selected object.
QPainterPath Layer(const TCanvas& c, double cy, double halfHeight)
{
    return c.Poly({{0.5, cy}, {5.5, cy - halfHeight}, {10.5, cy}, {5.5, cy + halfHeight}}, false);
}

// One step up or down shows two layers; all the way shows three and a stop bar at the arrow.
void DrawOrder(TCanvas& c, bool up, bool all)
{
    const QList<double> levels = all ? QList<double>{12.2, 8, 3.8} : QList<double>{11, 5};
    const double halfHeight = all ? 3.1 : 3.6;
    const int selected = up ? int(levels.size()) - 1 : 0;
    // Drawn bottom up, each layer over the one below it.
    for (int k = 0; k < levels.size(); ++k) {
        const QPainterPath layer = Layer(c, levels[k], halfHeight);
        c.Knockout(layer, std::max(1.0, std::round(0.5 * c.u)));
        c.Shape(layer, k == selected ? Accent : Paper);
    }
    const double x = 13.6;
    c.Fill(up ? ArrowPath(c, QPointF(x, 15.5), QPointF(x, all ? 4.3 : 0.5), 2, 5, 4)
              : ArrowPath(c, QPointF(x, 0.5), QPointF(x, all ? 11.7 : 15.5), 2, 5, 4),
           Accent);
    if (all)
        c.Fill(up ? c.Rect(11, 0.5, 16, 2.5) : c.Rect(11, 13.5, 16, 15.5), Accent);
}

void DrawShowGrid(TCanvas& c)
{
    const QPainterPath sheet = c.Rect(0.5, 0.5, 15.5, 15.5);
    c.Shape(sheet, Paper);
    const int n = c.S < 22 ? 3 : (c.S < 40 ? 4 : 5);
    const double t = c.w;
    const double a = c.P(0.5) + c.w, b = c.P(15.5) - c.w;
    const double step = (b - a + t) / n;
    for (int k = 1; k < n; ++k) {
        const double pos = std::round(a + k * step - t);
        c.Bar(QRectF(pos, a, t, b - a), Accent);
        c.Bar(QRectF(a, pos, b - a, t), Accent);
    }
}

void DrawShowGuides(TCanvas& c)
{
    c.Shape(c.Rect(2, 2, 14, 14), Paper);
    const double t = c.T(1.1);
    const double gx = c.P(10), gy = c.P(6);
    c.Bar(QRectF(0, gy, c.S, t), Accent);
    c.Bar(QRectF(gx, 0, t, c.S), Accent);
    // The markers on the rulers where the guides were pulled from.
    const double m = std::max(2.0, std::round(1.6 * c.u));
    QPainterPath top, left;
    top.addPolygon(QPolygonF({{gx + t / 2 - m, 0}, {gx + t / 2 + m, 0}, {gx + t / 2, m}}));
    left.addPolygon(QPolygonF({{0, gy + t / 2 - m}, {0, gy + t / 2 + m}, {m, gy + t / 2}}));
    c.Fill(top, Accent);
    c.Fill(left, Accent);
}

QPainterPath StarPath(QPointF centre, double outer, double inner)
{
    QPolygonF polygon;
    for (int k = 0; k < 10; ++k) {
        const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const double r = k % 2 ? inner : outer;
        polygon << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

void DrawHolidays(TCanvas& c)
{
    Calendar(c, 1, 2, 15, 15.5, 4.5);
    c.Fill(StarPath(c.Pt(8, 11), 4.4 * c.u, 1.9 * c.u), Accent);
}

QPainterPath GearPath(QPointF centre, double outer, double inner, double hole, int teeth)
{
    QPolygonF polygon;
    const double step = 2 * std::numbers::pi / teeth;
    for (int k = 0; k < teeth; ++k) {
        const double a = k * step;
        const double spread[4] = {-0.5, -0.28, 0.28, 0.5};
        const double radius[4] = {inner, outer, outer, inner};
        for (int j = 0; j < 4; ++j) {
            const double b = a + spread[j] * step * 0.9;
            polygon << centre + QPointF(radius[j] * std::cos(b), radius[j] * std::sin(b));
        }
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    path.addEllipse(centre, hole, hole);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void DrawCalendarOptions(TCanvas& c)
{
    const QRectF body = Calendar(c, 0.5, 2, 13.5, 14.5, 4.5);
    for (const QRectF& cell : Cells(body.adjusted(c.P(1.5), c.P(1.5), -c.P(1.5), -c.P(1.5)), 3, 2, c.T(1)))
        c.Bar(cell, Detail);
    const QPainterPath gear = GearPath(c.Pt(11.5, 11.5), 4.4 * c.u, 3.2 * c.u, 1.4 * c.u, 8);
    c.Knockout(gear);
    c.Shape(gear, Sheet);
}

void DrawLanguages(TCanvas& c)
{
    const QPainterPath globe = c.Circle(8, 8, 7.3);
    c.Shape(globe, Accent);
    c.p.save();
    c.p.setClipPath(globe);
    const QPen pen(Paper, c.T(1));
    c.p.setPen(pen);
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(c.Pt(8, 8), 3.2 * c.u, 7.3 * c.u);
    const double t = c.T(1);
    c.p.setRenderHint(QPainter::Antialiasing, false);
    c.p.drawLine(QPointF(c.P(8) - t / 2, 0), QPointF(c.P(8) - t / 2, c.S));
    c.Bar(QRectF(0, c.P(8) - std::floor(t / 2), c.S, t), Paper);
    c.Bar(QRectF(0, c.P(4.4), c.S, t), Paper);
    c.Bar(QRectF(0, c.P(11.6) - t, c.S, t), Paper);
    c.p.restore();
    c.Shape(globe, Qt::transparent);
}

void DrawHelp(TCanvas& c)
{
    c.Shape(c.Circle(8, 8, 7.4), Accent);
    const double stroke = std::max(2.0, std::round(1.8 * c.u));
    QPainterPath mark;
    const QRectF arc(c.Pt(5.4, 3.2), c.Pt(10.6, 8.4));
    mark.arcMoveTo(arc, 160);
    mark.arcTo(arc, 160, -250);
    mark.lineTo(c.Pt(8, 8.8));
    mark.lineTo(c.Pt(8, 9.9));
    c.p.strokePath(mark, QPen(Paper, stroke, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    c.Bar(CentredBar(c.Pt(8, 12.3), stroke, stroke), Paper);
}

void DrawAbout(TCanvas& c)
{
    c.Shape(c.Circle(8, 8, 7.4), Accent);
    const double stroke = std::max(2.0, std::round(1.8 * c.u));
    const double x = std::round(8 * c.u - stroke / 2);
    c.Bar(QRectF(x, c.P(4), stroke, stroke), Paper);
    c.Bar(QRectF(x, c.P(6.8), stroke, c.P(12.5) - c.P(6.8)), Paper);
}

void DrawExit(TCanvas& c)
{
    c.Shape(c.Rect(1.5, 1, 10.5, 15), Sheet);
    c.Shape(c.Poly({{1.5, 1}, {6.5, 2.5}, {6.5, 14.5}, {1.5, 15}}), Paper);
    c.Fill(c.Circle(5.3, 8.5, 0.7), Ink);
    const QPainterPath arrow = ArrowPath(c, QPointF(7.5, 8), QPointF(15.7, 8), 2.4, 6.4, 3.8);
    c.Knockout(arrow);
    c.Fill(arrow, Accent);
}

void DrawApplication(TCanvas& c)
{
    const bool large = c.S >= 48;
    if (large) {
        // The pad of sheets beneath the current month.
        c.Shape(c.Rect(1.6, 3, 14.4, 15.6, 1.2), Sheet);
    }
    const QRectF body = Calendar(c, 1, 2, 15, large ? 14.8 : 15.5, 4.5);
    if (c.S >= 32)
        c.Bar(c.R(6.3, 3.7, 9.7, 4.6), Paper); // the month's name between the rings
    // The days: as many as stay at least two pixels each, one of them marked.
    const int cols = c.S < 32 ? 4 : (c.S < 48 ? 5 : 7);
    const int rows = c.S < 32 ? 3 : (c.S < 48 ? 4 : 5);
    const double margin = std::max(1.0, std::round(0.9 * c.u));
    const double gap = std::max(1.0, std::round(0.45 * c.u));
    const QRectF area = body.adjusted(c.w + margin, margin, -(c.w + margin), -(c.w + margin));
    const QList<QRectF> cells = Cells(area, cols, rows, gap);
    for (int k = 0; k < cells.size(); ++k)
        c.Bar(cells[k], k == cols + cols / 2 + 1 ? Accent : Sheet);
}

// The page of a wall calendar as the program's files show it: a title, a picture and a month
// grid on a sheet with a dog-ear. A project shows them filled in; a template shows the places
// they take (as the Use Template command does).
void DrawFile(TCanvas& c, bool filled)
{
    Page(c, 2, 0.5, 14, 15.5, 4, false);
    c.Bar(c.R(3.5, 2.5, 9, 3.5), filled ? Accent : Detail); // the title
    if (filled)
        Picture(c, 3.5, 5, 12.5, 9.5);
    else
        c.Shape(c.Rect(3.5, 5, 12.5, 9.5), AccentLight);
    // The month: a header row over the days, as many as stay at least two pixels each.
    const int cols = c.S < 32 ? 4 : (c.S < 48 ? 5 : 7);
    const int rows = c.S < 32 ? 2 : (c.S < 48 ? 3 : 4);
    const double gap = std::max(1.0, std::round(0.3 * c.u));
    const QRectF header = c.R(3.5, 10.5, 12.5, 11.5);
    c.Bar(header, filled ? Accent : Detail);
    const QRectF days(QPointF(header.left(), header.bottom() + gap), QPointF(header.right(), c.P(14)));
    const QList<QRectF> cells = Cells(days, cols, rows, gap);
    for (int k = 0; k < cells.size(); ++k)
        c.Bar(cells[k], filled && k == cols + cols / 2 ? Accent : (filled ? Sheet : Detail));
}

void Draw(TCanvas& c, TKvIconId id)
{
    switch (id) {
    case kiNew: DrawNew(c); break;
    case kiUseTemplate: DrawUseTemplate(c); break;
    case kiUseMurevo: DrawUseMurevo(c); break;
    case kiOpen: DrawOpen(c); break;
    case kiSave: DrawSave(c); break;
    case kiSaveAs: DrawSaveAs(c); break;
    case kiPrint: DrawPrint(c); break;
    case kiPrintPreview: DrawPrintPreview(c); break;
    case kiFitWidth: DrawFitWidth(c); break;
    case kiFitHeight: DrawFitHeight(c); break;
    case kiActualSize: DrawZoomText(c, QStringLiteral("1:1")); break;
    case kiZoom200: DrawZoomText(c, QStringLiteral("2x")); break;
    case kiZoomIn: DrawZoomSign(c, true); break;
    case kiZoomOut: DrawZoomSign(c, false); break;
    case kiFitPage: DrawFitPage(c); break;
    case kiExportPicture: DrawExportPicture(c); break;
    case kiCut: DrawCut(c); break;
    case kiCopy: DrawCopy(c); break;
    case kiPaste: DrawPaste(c); break;
    case kiMultiplePaste: DrawMultiplePaste(c); break;
    case kiDelete: DrawDelete(c); break;
    case kiSelectAll: DrawSelectAll(c); break;
    case kiUndo: DrawUndo(c, false); break;
    case kiRedo: DrawUndo(c, true); break;
    case kiImageItem: DrawImageItem(c); break;
    case kiImageSetItem: DrawImageSetItem(c); break;
    case kiMonthGridItem: DrawMonthGridItem(c); break;
    case kiTextItem: DrawTextItem(c); break;
    case kiMonthNameItem: DrawMonthNameItem(c); break;
    case kiRectangle: DrawRectangle(c); break;
    case kiRoundRectangle: DrawRoundRectangle(c); break;
    case kiEllipse: DrawEllipse(c); break;
    case kiLock: DrawLock(c, true); break;
    case kiUnlock: DrawLock(c, false); break;
    case kiBringToFront: DrawOrder(c, true, true); break;
    case kiBringForward: DrawOrder(c, true, false); break;
    case kiSendBackward: DrawOrder(c, false, false); break;
    case kiSendToBack: DrawOrder(c, false, true); break;
    case kiShowGrid: DrawShowGrid(c); break;
    case kiShowGuides: DrawShowGuides(c); break;
    case kiHolidays: DrawHolidays(c); break;
    case kiCalendarOptions: DrawCalendarOptions(c); break;
    case kiLanguages: DrawLanguages(c); break;
    case kiHelp: DrawHelp(c); break;
    case kiAbout: DrawAbout(c); break;
    case kiExit: DrawExit(c); break;
    case kiIconCount: break;
    }
}

struct TIconInfo {
    const char16_t* Key;
    const char16_t* ThemeName;
};

// Theme names from the freedesktop naming specification where it has one; the zoom-fit and
// object-* names are the widespread extensions that the common themes carry.
constexpr TIconInfo Infos[kiIconCount] = {
    {u"new", u"document-new"},
    {u"use-template", u""},
    {u"use-murevo", u""},
    {u"open", u"document-open"},
    {u"save", u"document-save"},
    {u"save-as", u"document-save-as"},
    {u"print", u"document-print"},
    {u"print-preview", u"document-print-preview"},
    {u"fit-width", u"zoom-fit-width"},
    {u"fit-height", u"zoom-fit-height"},
    {u"actual-size", u"zoom-original"},
    {u"zoom-200", u""},
    {u"zoom-in", u"zoom-in"},
    {u"zoom-out", u"zoom-out"},
    {u"fit-page", u"zoom-fit-best"},
    {u"export-picture", u"document-export"},
    {u"cut", u"edit-cut"},
    {u"copy", u"edit-copy"},
    {u"paste", u"edit-paste"},
    {u"multiple-paste", u""},
    {u"delete", u"edit-delete"},
    {u"select-all", u"edit-select-all"},
    {u"undo", u"edit-undo"},
    {u"redo", u"edit-redo"},
    {u"image-item", u""},
    {u"image-set-item", u""},
    {u"month-grid-item", u""},
    {u"text-item", u""},
    {u"month-name-item", u""},
    {u"rectangle", u""},
    {u"round-rectangle", u""},
    {u"ellipse", u""},
    {u"lock", u"object-locked"},
    {u"unlock", u"object-unlocked"},
    {u"bring-to-front", u"object-order-front"},
    {u"bring-forward", u"object-order-raise"},
    {u"send-backward", u"object-order-lower"},
    {u"send-to-back", u"object-order-back"},
    {u"show-grid", u""},
    {u"show-guides", u""},
    {u"holidays", u""},
    {u"calendar-options", u""},
    {u"languages", u""},
    {u"help", u"help-contents"},
    {u"about", u"help-about"},
    {u"exit", u"application-exit"},
};

bool ValidId(TKvIconId id) { return id >= 0 && id < kiIconCount; }

// The greyed picture of a disabled command, as the style makes it for any other icon.
QPixmap DisabledPixmap(const QPixmap& pixmap)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QApplication::palette();
        return app->style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(image);
}

// Draws a picture at whatever size is asked, so tool bars, menus and high-density screens each get
// sharp pixels instead of a scaled copy.
class TKvIconEngine : public QIconEngine {
public:
    TKvIconEngine(int id, QList<int> sizes) : Id(id), Sizes(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        const int pixels = int(std::lround(side * scale));
        const QPixmap pm = scaledPixmap(QSize(pixels, pixels), mode, state, scale);
        const QRect target((rect.width() - side) / 2 + rect.x(), (rect.height() - side) / 2 + rect.y(), side, side);
        painter->drawPixmap(target, pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // The size is in device pixels already; the scale only marks the picture for the screen.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        const bool disabled = mode == QIcon::Disabled;
        const QString cacheKey = QStringLiteral("kvicon-%1-%2-%3").arg(Id).arg(side).arg(disabled);
        QPixmap pm;
        if (!QPixmapCache::find(cacheKey, &pm)) {
            pm = Id < 0 ? KvDrawApplicationIcon(side) : KvDrawIcon(TKvIconId(Id), side);
            if (disabled)
                pm = DisabledPixmap(pm);
            QPixmapCache::insert(cacheKey, pm);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int s : Sizes)
            sizes << QSize(s, s);
        return sizes;
    }
    QString key() const override { return QStringLiteral("KvIcon"); }
    QIconEngine* clone() const override { return new TKvIconEngine(Id, Sizes); }

private:
    int Id; // an icon id, or -1 for the application icon
    QList<int> Sizes;
};

QImage NewImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QList<int> KvIconSizes() { return {16, 22, 24, 32, 48, 64}; }
QList<int> KvApplicationIconSizes() { return {16, 22, 24, 32, 48, 64, 128, 256}; }

QPixmap KvDrawIcon(TKvIconId id, int size)
{
    if (!ValidId(id) || size <= 0)
        return QPixmap();
    QImage image = NewImage(size);
    {
        TCanvas canvas(image, size, OutlineWidth(size));
        Draw(canvas, id);
    }
    return QPixmap::fromImage(image);
}

QPixmap KvDrawApplicationIcon(int size)
{
    if (size <= 0)
        return QPixmap();
    return QPixmap::fromImage(KvDrawDesktopIcon(kdApplication, size));
}

namespace {

void DrawDesktopIcon(TKvDesktopIcon icon, QImage& image, int size, TKvSvgRecorder* svg)
{
    // Desktop pictures are shown large: their outlines grow with them.
    TCanvas canvas(image, size, std::max(1, int(std::lround(size / 40.0))));
    canvas.Svg = svg;
    switch (icon) {
    case kdApplication: DrawApplication(canvas); break;
    case kdProjectFile: DrawFile(canvas, true); break;
    case kdTemplateFile: DrawFile(canvas, false); break;
    }
}

} // namespace

QImage KvDrawDesktopIcon(TKvDesktopIcon icon, int size)
{
    if (size <= 0)
        return QImage();
    QImage image = NewImage(size);
    DrawDesktopIcon(icon, image, size, nullptr);
    return image;
}

QByteArray KvDesktopIconSvg(TKvDesktopIcon icon, int size)
{
    if (size <= 0)
        return QByteArray();
    QImage image = NewImage(size);
    TKvSvgRecorder svg;
    DrawDesktopIcon(icon, image, size, &svg);
    return svg.Document(size);
}

QString KvDesktopIconName(TKvDesktopIcon icon)
{
    switch (icon) {
    case kdApplication: return QStringLiteral(DORRIMAL_DESKTOP_ID);
    case kdProjectFile: return QStringLiteral("application-x-dorrimal-project");
    case kdTemplateFile: return QStringLiteral("application-x-dorrimal-template");
    }
    return QString();
}

QString KvIconThemeName(TKvIconId id)
{
    return ValidId(id) ? QString::fromUtf16(Infos[id].ThemeName) : QString();
}

QString KvIconKey(TKvIconId id)
{
    return ValidId(id) ? QString::fromUtf16(Infos[id].Key) : QString();
}

QIcon KvFallbackIcon(TKvIconId id)
{
    if (!ValidId(id))
        return QIcon();
    return QIcon(new TKvIconEngine(id, KvIconSizes()));
}

QIcon KvIcon(TKvIconId id)
{
    const QString name = KvIconThemeName(id);
    if (name.isEmpty())
        return KvFallbackIcon(id);
    return QIcon::fromTheme(name, KvFallbackIcon(id));
}

QIcon KvApplicationIcon()
{
    return QIcon(new TKvIconEngine(-1, KvApplicationIconSizes()));
}
