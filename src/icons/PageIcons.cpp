// The pictures of the item kinds and of arranging items on the page.
#include "icons/IconDrawings.h"

namespace kvicon {

namespace {

QPainterPath TPath(const TCanvas& c, double x0, double y0, double x1, double y1)
{
    const double W = x1 - x0, H = y1 - y0;
    const double bar = 0.24 * H, stem = 0.27 * W;
    const double mid = (x0 + x1) / 2;
    return c.Poly({{x0, y0}, {x1, y0}, {x1, y0 + bar}, {mid + stem / 2, y0 + bar}, {mid + stem / 2, y1},
                   {mid - stem / 2, y1}, {mid - stem / 2, y0 + bar}, {x0, y0 + bar}});
}

// Layers seen from the side at an angle; the coloured one is the selected object.
QPainterPath Layer(const TCanvas& c, double cy, double halfHeight)
{
    return c.Poly({{0.5, cy}, {5.5, cy - halfHeight}, {10.5, cy}, {5.5, cy + halfHeight}}, false);
}

} // namespace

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

} // namespace kvicon
