// The pictures of the file and view commands.
#include "icons/IconDrawings.h"

namespace kvicon {

void DrawNew(TCanvas& c)
{
    Page(c, 2, 1, 12, 15, 4, false);
    const QPainterPath badge = c.Circle(11.5, 11.5, 4.2);
    // Clears a margin around the badge where it overlaps the page's corner.
    c.Knockout(badge);
    c.Shape(badge, Accent);
    const QPointF m = c.Pt(11.5, 11.5);
    // The same two sizes, swapped, give the horizontal and the vertical bar of the plus sign.
    const double t = c.T(1.4), len = std::round(4.6 * c.u);
    c.Bar(CentredBar(m, len, t), Paper);
    c.Bar(CentredBar(m, t, len), Paper);
}

void DrawUseTemplate(TCanvas& c)
{
    Page(c, 2, 1, 14, 15, 4, false);
    c.Shape(c.Rect(4, 3, 9.5, 8), AccentLight);
    const QRectF area = c.R(4, 9.5, 12, 13);
    // At 16 pixels the area is 8 pixels wide with 1-pixel gaps. Three columns give 2-pixel cells,
    // while four would give 1.25 pixels.
    const int cols = c.S < 22 ? 3 : 4;
    for (const QRectF& cell : Cells(area, cols, 2, c.T(1)))
        c.Bar(cell, Detail);
}

void DrawUseMurevo(TCanvas& c)
{
    c.Shape(c.Rect(6, 11.5, 10, 14.5), Sheet);
    c.Shape(c.Rect(3.5, 14, 12.5, 15.5, 0.5), Sheet);
    c.Shape(c.Rect(0.5, 1.5, 15.5, 12, 1), Sheet);
    // Stand, foot and screen are drawn back to front, and the picture sits inside the screen.
    Picture(c, 2, 3, 14, 10.5);
}

void DrawOpen(TCanvas& c)
{
    c.Shape(c.Poly({{1, 2.5}, {5.5, 2.5}, {7, 4}, {14, 4}, {14, 14}, {1, 14}}), Accent);
    c.Shape(c.Rect(3, 5.5, 12, 12), Paper);
    // The front flap uses unsnapped points, so it is drawn without pixel rounding.
    c.Shape(c.Poly({{3.5, 7.5}, {15.5, 7.5}, {13.5, 14}, {1, 14}}, false), AccentLight);
}

void DrawSave(TCanvas& c) { Floppy(c, 1, 1, 15, 15); }

void DrawSaveAs(TCanvas& c)
{
    Floppy(c, 0.5, 0.5, 12.5, 12.5);
    // The pencil rises at 45 degrees from its tip at the bottom, over the smaller floppy.
    Pencil(c, QPointF(7.5, 15.3), 10, 2.8);
}

void DrawPrint(TCanvas& c)
{
    c.Shape(c.Rect(4, 1, 12, 6), Paper);
    c.Shape(c.Rect(1, 5, 15, 12.5, 1), Sheet);
    c.Bar(c.R(3, 9.5, 13, 10.5), Ink);
    c.Fill(c.Circle(12.5, 7.1, 0.85), Accent);
    // The output page is drawn after the body and its slot, so it covers them.
    c.Shape(c.Rect(4, 9.5, 12, 15), Paper);
    c.Bar(c.R(5.5, 11, 10.5, 12), Accent);
    c.Bar(c.R(5.5, 13, 9, 14), Detail);
}

void DrawPrintPreview(TCanvas& c)
{
    Page(c, 1.5, 1, 11.5, 15, 3.5, true);
    // The lens and handle overlap the page, so the magnifier clears a margin first.
    Magnifier(c, 10, 10, 3.8, 14.8, true);
}

void DrawFitWidth(TCanvas& c)
{
    Page(c, 3, 1, 13, 15, 3.5, false);
    // Heads at both ends, 6 units wide and 4 long, on a 2-unit shaft spanning the full width.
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
    // An L-shaped bracket with arms a units long and t thick. The signs sx and sy mirror it into
    // each corner.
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
    // The bar is at least 2 pixels thick, and its length is 72% of the lens interior.
    const double t = std::max(2.0, std::round(1.5 * c.u)), len = std::round(lens.width() * 0.72);
    // Centre on a whole or half pixel so the bars stay crisp at any thickness.
    QPointF m = lens.center();
    // With t = 2 and a centre x of 10.3, round(9.3) + 1 gives 10, a bar from 9 to 11. With t = 3,
    // round(8.8) + 1.5 gives 10.5, a bar from 9 to 12.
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
    // PixelText picks the largest glyph design and block size that fit this box.
    PixelText(c, text, box, Ink);
}

void DrawExportPicture(TCanvas& c)
{
    Picture(c, 0.5, 1, 12.5, 11);
    // A single-headed arrow from under the picture out past its right edge.
    const QPainterPath arrow = ArrowPath(c, QPointF(6, 12.5), QPointF(15.7, 12.5), 2.4, 6.2, 3.8);
    c.Knockout(arrow);
    c.Fill(arrow, Accent);
}

} // namespace kvicon
