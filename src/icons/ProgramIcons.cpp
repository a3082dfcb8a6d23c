// The pictures of the calendar, language and help commands, and the desktop pictures of the
// program and its files.
#include "icons/IconDrawings.h"

namespace kvicon {

namespace {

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

} // namespace

void DrawHolidays(TCanvas& c)
{
    Calendar(c, 1, 2, 15, 15.5, 4.5);
    c.Fill(StarPath(c.Pt(8, 11), 4.4 * c.u, 1.9 * c.u), Accent);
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

} // namespace kvicon
