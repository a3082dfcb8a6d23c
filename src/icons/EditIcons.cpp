// The pictures of the edit commands.
#include "icons/IconDrawings.h"

namespace kvicon {

namespace {

// A blade from its point to where it meets its finger ring, widest at the pivot.
QPainterPath Blade(const TCanvas& c, QPointF tip, QPointF base)
{
    // d is the unit direction from tip to base and n is its normal. The polygon's widths are
    // offsets along n, so the blade is 0.7 units wide at the tip, 2.9 at the pivot and 2.2 at the
    // base.
    const QPointF d = (base - tip) / QLineF(tip, base).length();
    const QPointF n(-d.y(), d.x());
    // Pivot at 58% of the way to the base. For the first blade, tip (4.6, 0.4) and base (10.6,
    // 10.6), this gives (8.08, 6.32), under DrawCut's paper dot at (8, 6.3).
    const QPointF pivot = tip + (base - tip) * 0.58;
    QPolygonF polygon({tip + n * 0.35, pivot + n * 1.45, base + n * 1.1, base - n * 1.1, pivot - n * 1.45, tip - n * 0.35});
    QPainterPath path;
    // Built in units and scaled only at the end, so unlike Poly the diagonal edges are not snapped
    // to whole pixels.
    path.addPolygon(QTransform::fromScale(c.u, c.u).map(polygon));
    path.closeSubpath();
    return path;
}

void Clipboard(TCanvas& c, double x0, double y0, double x1, double y1)
{
    // The body starts 1.5 units below y0, so the clip, drawn afterwards from y0 to y0 + 3.5,
    // sticks out above the board and overlaps it.
    c.Shape(c.Rect(x0, y0 + 1.5, x1, y1, 1), Accent);
    const double mid = (x0 + x1) / 2;
    c.Shape(c.Rect(mid - 2.5, y0, mid + 2.5, y0 + 3.5, 0.8), Sheet);
}

} // namespace

void DrawCut(TCanvas& c)
{
    // Blades first, crossing at the pivot; the finger rings last.
    c.Fill(Blade(c, QPointF(4.6, 0.4), QPointF(10.6, 10.6)), Steel);
    const QPainterPath second = Blade(c, QPointF(11.4, 0.4), QPointF(5.4, 10.6));
    // Clears at least one pixel (half a unit, rounded) around the second blade before it is
    // filled, so the two blades read apart where they cross.
    c.Knockout(second, std::max(1.0, std::round(0.5 * c.u)));
    c.Fill(second, Steel);
    c.Fill(c.Circle(8, 6.3, 0.7), Paper);
    for (double cx : {4.4, 11.6}) {
        QPainterPath ring = c.Circle(cx, 12.6, 3.1);
        // The inner ellipse with odd-even filling cuts a hole of 1.45 units radius, leaving a ring
        // about 1.65 units thick.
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
        // Stacked pages get a narrower gap than the default 0.9 units.
        c.Knockout(page, std::max(1.0, std::round(0.6 * c.u)));
        c.Shape(page, Paper);
    }
    // Lines go only on the front page (d = 5, spanning 10 to 15.5), the only one left uncovered.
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
    // A pen straddles its path, so the frame is inset by half the pen width to keep the stroke
    // inside the 0.5 to 15.5 box.
    const QRectF frame = c.R(0.5, 0.5, 15.5, 15.5).adjusted(c.w / 2.0, c.w / 2.0, -c.w / 2.0, -c.w / 2.0);
    c.p.setBrush(Qt::NoBrush);
    // Antialiasing is off so the dashes land on whole pixels. It is turned back on below because
    // later drawing on this shared painter expects it.
    c.p.setRenderHint(QPainter::Antialiasing, false);
    c.p.setPen(QPen(Paper, c.w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    c.p.drawRect(frame);
    QPen dash(Ink, c.w, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dash patterns in pen widths, so pixels are divided by c.w. For S = 32 and w = 1,
    // round(3.2) gives 3-pixel dashes; for S = 48 and w = 2, round(4.8) = 5 gives d = 2.5.
    const double d = std::max(2.0, std::round(c.S / 10.0)) / c.w;
    dash.setDashPattern({d, d});
    c.p.setPen(dash);
    // Ink dashes over the solid paper frame, so paper shows in the gaps.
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
    // The rectangle is centred at (9.5, 9), so the start angle of 90 is its top, (9.5, 5), where
    // the line ends. The sweep of -180 runs clockwise through the right side to the bottom, (9.5,
    // 13).
    line.arcTo(QRectF(c.Pt(5.5, 5), c.Pt(13.5, 13)), 90, -180);
    line.lineTo(c.Pt(4, 13));
    QPainterPath arrow = TCanvas::Thick(line, 2.6 * c.u);
    QPainterPath head;
    head.addPolygon(QPolygonF({c.Pt(0.6, 5), c.Pt(5.4, 0.4), c.Pt(5.4, 9.6)}));
    head.closeSubpath();
    // United with the head and simplified so the arrow is one outline without an overlap seam.
    arrow = arrow.united(head).simplified();
    if (mirrored)
        arrow = QTransform(-1, 0, 0, 1, c.S, 0).map(arrow);
    c.Fill(arrow, Accent);
}

} // namespace kvicon
