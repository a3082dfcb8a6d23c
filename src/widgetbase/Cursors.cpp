#include "widgetbase/Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

constexpr int Size = 32;

// Black shapes with a white rim read on any page colour.
void DrawOutlined(QPainter& p, const QPainterPath& path)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
}

// Four arrows from the centre: the item follows the mouse in every direction.
QPainterPath MovePath()
{
    QPainterPath path;
    const double c = 15.5;
    const QPolygonF up({{c, 2}, {c + 5, 8}, {c + 1.5, 8}, {c + 1.5, c - 1.5}, {c - 1.5, c - 1.5}, {c - 1.5, 8}, {c - 5, 8}});
    QTransform t;
    for (int k = 0; k < 4; ++k) {
        QTransform r;
        r.translate(c, c);
        r.rotate(90 * k);
        r.translate(-c, -c);
        path.addPolygon(r.map(up));
        path.closeSubpath();
    }
    path.setFillRule(Qt::WindingFill);
    path.addRect(c - 1.5, c - 1.5, 3, 3);
    return path.simplified();
}

// A hand pointing up with the index finger; the tip is the hot spot.
QPainterPath PointPath()
{
    QPainterPath path;
    path.addRoundedRect(10, 2, 5, 16, 2.5, 2.5);   // index finger
    path.addRoundedRect(15, 9, 4.5, 10, 2.2, 2.2); // middle
    path.addRoundedRect(19.5, 10, 4.5, 9, 2.2, 2.2);
    path.addRoundedRect(24, 11.5, 4, 8, 2, 2);
    path.addRoundedRect(10, 15, 18, 12, 4, 4);     // palm
    QPainterPath thumb;
    thumb.addRoundedRect(4, 14, 10, 4.5, 2.2, 2.2);
    path.addPath(QTransform().translate(9, 16).rotate(40).translate(-9, -16).map(thumb));
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

// A pipette lying from the top right down to its tip at the bottom left.
QPainterPath PickPath()
{
    QPainterPath body;
    body.addRoundedRect(-2.5, -13, 5, 19, 1.5, 1.5);           // tube
    body.addRoundedRect(-4.5, -19, 9, 7, 3, 3);                 // bulb
    body.addPolygon(QPolygonF({{-2.5, 6}, {2.5, 6}, {0.6, 13}, {-0.6, 13}})); // nozzle
    body.closeSubpath();
    body.setFillRule(Qt::WindingFill);
    QTransform t;
    t.translate(2, 29);
    t.rotate(45);
    t.translate(0, -13);
    return t.map(body.simplified());
}

} // namespace

QPixmap KvCursorPixmap(int slot, QPoint* hotSpot)
{
    QPainterPath path;
    QPoint hot;
    switch (slot) {
    case crHMove: path = MovePath(); hot = QPoint(15, 15); break;
    case crHPoint: path = PointPath(); hot = QPoint(12, 2); break;
    case crPick: path = PickPath(); hot = QPoint(2, 29); break;
    default: return QPixmap();
    }
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawOutlined(p, path);
    p.end();
    if (hotSpot)
        *hotSpot = hot;
    return pixmap;
}

QCursor KvCursor(int slot)
{
    QPoint hot;
    const QPixmap pixmap = KvCursorPixmap(slot, &hot);
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(pixmap, hot.x(), hot.y());
}
