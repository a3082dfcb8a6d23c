#pragma once
// Records what the icon canvas draws as SVG elements, so that the scalable copy of a desktop icon
// is the very drawing its pixel sizes come from. It knows the few operations those icons use:
// filled shapes with an outline inside them, plain fills and bars.
#include <QByteArray>
#include <QColor>
#include <QPainterPath>
#include <QRectF>

class TKvSvgRecorder {
public:
    // A filled shape whose outline of EdgeWidth pixels lies inside the shape (0: no outline).
    void Shape(const QPainterPath& path, const QColor& fill, int edgeWidth, const QColor& edge);
    void Fill(const QPainterPath& path, const QColor& colour);
    void Bar(const QRectF& rect, const QColor& colour);
    // An operation SVG cannot show as drawn (clearing pixels already painted): the document is
    // then not a true copy, and Document answers empty.
    void Unsupported() { FUnsupported = true; }

    // The whole SVG document for a picture of Size x Size pixels; empty after Unsupported.
    QByteArray Document(int size) const;

private:
    QByteArray FBody;
    int FClips = 0;
    bool FUnsupported = false;
};

// SVG path data of a painter path ("M x y L x y C ... Z").
QByteArray SvgPathData(const QPainterPath& path);
