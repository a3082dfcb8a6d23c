/*
 * Paints a sky gradient, a sun and three wavy hill ranges into a 1024 x 768 image, then stores it
 * in the picture as JPEG data of quality 85; when encoding fails the picture is left as it was.
 */
#include "session/PlaceholderPicture.h"

#include "render/KvGraphics.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

void MakePlaceholderPicture(TKvPicture& picture)
{
    constexpr int W = 1024, H = 768;
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, H * 0.62);
    sky.setColorAt(0, QColor(0x3d, 0x7c, 0xb8));
    sky.setColorAt(1, QColor(0xf4, 0xd7, 0xa8));
    p.fillRect(image.rect(), sky);
    // The glow fades to transparent at the same 90-pixel radius as the disc, so the sun has no
    // hard rim.
    QRadialGradient sun(QPointF(W * 0.72, H * 0.36), 90);
    sun.setColorAt(0, QColor(0xff, 0xf6, 0xd8));
    sun.setColorAt(0.6, QColor(0xff, 0xe0, 0x9a));
    sun.setColorAt(1, QColor(0xff, 0xe0, 0x9a, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(W * 0.72, H * 0.36), 90, 90);
    // Three ranges of hills, lighter towards the horizon.
    const QColor hills[] = {QColor(0x7f, 0x9a, 0x8c), QColor(0x4f, 0x7a, 0x5e), QColor(0x2f, 0x55, 0x3c)};
    for (int k = 0; k < 3; ++k) {
        QPainterPath path;
        // Each range lies 0.12 of the height lower than the last: about 422, 515 and 607 pixels
        // down for k = 0, 1, 2.
        const double base = H * (0.55 + 0.12 * k);
        path.moveTo(0, H);
        path.lineTo(0, base);
        // Ridge points every 16 pixels up to x = W; closing through (W, H) fills everything below
        // the ridge.
        for (int x = 0; x <= W; x += 16) {
            const double y = base - 40 * std::sin(x / (170.0 - 30 * k) + k * 1.7) - 25 * std::sin(x / 61.0 + k);
            path.lineTo(x, y);
        }
        path.lineTo(W, H);
        path.closeSubpath();
        p.setBrush(hills[k]);
        p.drawPath(path);
    }
    p.end();
    TKvBitmap bitmap;
    bitmap.AssignStretched(image, W, H);
    QByteArray jpeg;
    if (JpegEncode(bitmap, 85, jpeg))
        picture.LoadFromData(TKvPicture::JpegClass, jpeg);
}
