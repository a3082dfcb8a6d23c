/*
 * Turns the shapes a TCanvas draws into SVG markup. The canvas calls Shape, Fill or Bar on its
 * recorder next to each raster operation, and each call appends one or two elements to FBody.
 * Document then wraps that body in an svg root of the given pixel size. SvgPathData turns a Qt
 * path into M, L, C and Z commands, with numbers written by Number. The canvas's Knockout calls
 * Unsupported instead of recording anything, and Document gives an empty array once FUnsupported
 * is set.
 */
#include "icons/IconSvg.h"

namespace {

QByteArray Number(double v)
{
    // Three decimals, then trailing zeros and a bare point are trimmed: 2.500 becomes "2.5",
    // 100.000 becomes "100", and -0.0004 becomes "-0.000", then "-0", which is returned as "0".
    QByteArray s = QByteArray::number(v, 'f', 3);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s == "-0" ? QByteArray("0") : s;
}

QByteArray Point(double x, double y)
{
    return Number(x) + ' ' + Number(y);
}

// Colour and opacity attributes for Name ("fill" or "stroke"); a transparent colour is "none".
QByteArray Paint(const char* name, const QColor& colour)
{
    QByteArray a = QByteArray(name) + "=\"";
    if (colour.alpha() == 0)
        return a + "none\"";
    // HexRgb carries no alpha, so partial transparency goes into a separate opacity attribute;
    // alpha 128 gives fill-opacity="0.502".
    a += colour.name(QColor::HexRgb).toLatin1() + '"';
    if (colour.alpha() < 255)
        a += ' ' + QByteArray(name) + "-opacity=\"" + Number(colour.alphaF()) + '"';
    return a;
}

const char* Rule(const QPainterPath& path)
{
    // Qt's winding fill matches SVG nonzero and odd-even matches evenodd. The hole in DrawCut's
    // finger rings depends on this.
    return path.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd";
}

} // namespace

QByteArray SvgPathData(const QPainterPath& path)
{
    QByteArray d;
    QPointF start, current;
    bool open = false;
    auto close = [&] {
        // Qt joins a subpath that ends where it began as a closed one; SVG needs the Z for that.
        if (open && current == start)
            d += 'Z';
        open = false;
    };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            close();
            d += 'M' + Point(e.x, e.y);
            start = current = QPointF(e.x, e.y);
            open = true;
            break;
        case QPainterPath::LineToElement:
            d += 'L' + Point(e.x, e.y);
            current = QPointF(e.x, e.y);
            break;
        case QPainterPath::CurveToElement:
            // A CurveToElement holds only the first control point. The next two data elements hold
            // the second control point and the end, so they are read here and skipped with i += 2.
            if (i + 2 < n) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                d += 'C' + Point(e.x, e.y) + ' ' + Point(c2.x, c2.y) + ' ' + Point(end.x, end.y);
                current = QPointF(end.x, end.y);
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break; // consumed with its curve
        }
    }
    close();
    return d;
}

void TKvSvgRecorder::Shape(const QPainterPath& path, const QColor& fill, int edgeWidth, const QColor& edge)
{
    const QByteArray d = SvgPathData(path);
    // With no outline, an outlined shape is the same as a plain fill.
    if (edgeWidth <= 0) {
        Fill(path, fill);
        return;
    }
    // The outline is stroked twice as wide and cut to the shape, so it lies inside, as drawn.
    const QByteArray id = "k" + QByteArray::number(++FClips);
    FBody += "  <clipPath id=\"" + id + "\"><path d=\"" + d + "\" clip-rule=\"" + Rule(path) + "\"/></clipPath>\n";
    // The stroke width is twice the edge width, as on the canvas's pen. The clip removes the outer
    // half, leaving the outline edgeWidth wide inside the shape. Picture's final transparent Shape
    // comes out as fill="none" with only this stroke.
    FBody += "  <path d=\"" + d + "\" " + Paint("fill", fill) + " fill-rule=\"" + Rule(path) + "\" " +
             Paint("stroke", edge) + " stroke-width=\"" + QByteArray::number(2 * edgeWidth) +
             "\" stroke-linejoin=\"miter\" stroke-miterlimit=\"2\" clip-path=\"url(#" + id + ")\"/>\n";
}

void TKvSvgRecorder::Fill(const QPainterPath& path, const QColor& colour)
{
    // A fully transparent fill paints nothing, so no element is written.
    if (colour.alpha() == 0)
        return;
    FBody += "  <path d=\"" + SvgPathData(path) + "\" " + Paint("fill", colour) + " fill-rule=\"" + Rule(path) +
             "\"/>\n";
}

void TKvSvgRecorder::Bar(const QRectF& rect, const QColor& colour)
{
    if (colour.alpha() == 0 || rect.isEmpty())
        return;
    FBody += "  <rect x=\"" + Number(rect.x()) + "\" y=\"" + Number(rect.y()) + "\" width=\"" +
             Number(rect.width()) + "\" height=\"" + Number(rect.height()) + "\" " + Paint("fill", colour) + "/>\n";
}

QByteArray TKvSvgRecorder::Document(int size) const
{
    if (FUnsupported)
        return QByteArray();
    const QByteArray s = QByteArray::number(size);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\" viewBox=\"0 0 " + s +
           ' ' + s + "\">\n" + FBody + "</svg>\n";
}
