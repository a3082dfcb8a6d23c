#pragma once
// The canvas every icon picture is drawn on, its palette, and the motifs several pictures share
// (sheets, pictures, calendars, arrows, lenses, pixel digits). Only the icon folder uses it.
#include "icons/IconSvg.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace kvicon {


// One palette for every picture: a dark outline around objects (sheets, boxes, devices) that keeps
// them apart on light tool bars, light fills that carry them on dark ones, and a single blue accent.
// Marks and symbols (arrows, brackets, letters) are solid colour without an outline: at small sizes
// an outline would eat a thin mark, and the accent and the steel grey read on either tool bar.
inline const QColor Ink = QColor::fromRgb(0x262b33);
inline const QColor Paper = QColor::fromRgb(0xfdfdfe);
inline const QColor Sheet = QColor::fromRgb(0xd2d8df);
inline const QColor Detail = QColor::fromRgb(0x8a949f);
inline const QColor Steel = QColor::fromRgb(0x6c7784);
inline const QColor Accent = QColor::fromRgb(0x2a7ddb);
inline const QColor AccentLight = QColor::fromRgb(0xa9cdf3);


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

inline int OutlineWidth(int size)
{
    return size < 40 ? 1 : std::max(1, int(std::lround(size / 24.0)));
}

// ---- Shared motifs ----------------------------------------------------------------------------

// A sheet of paper with a dog-ear of Fold units, with lines of text on it when Lines.
void Page(TCanvas& c, double x0, double y0, double x1, double y1, double fold, bool lines);
// A framed landscape picture.
void Picture(TCanvas& c, double x0, double y0, double x1, double y1);
// A wall-calendar page with rings and a header of Header units; answers the body under the header.
QRectF Calendar(TCanvas& c, double x0, double y0, double x1, double y1, double header);
// Cols x Rows cells in Area, Gap pixels apart, on whole pixels.
QList<QRectF> Cells(const QRectF& area, int cols, int rows, double gap);
// A straight arrow from one point to another (units), with a head at the end or at both ends.
QPainterPath ArrowPath(const TCanvas& c, QPointF from, QPointF to, double shaft, double headWidth,
                       double headLength, bool bothEnds = false);
// A magnifying glass; answers the lens's inner box.
QRectF Magnifier(TCanvas& c, double cx, double cy, double r, double handleEnd, bool knockout = false);
QRectF CentredBar(QPointF centre, double width, double height);
// Digits and signs as pixel patterns that stay sharp and need no font.
void PixelText(TCanvas& c, const QString& text, const QRectF& box, const QColor& colour);
void Floppy(TCanvas& c, double x0, double y0, double x1, double y1);
void Pencil(TCanvas& c, QPointF tip, double length, double width);

} // namespace kvicon
