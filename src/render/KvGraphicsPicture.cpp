// Pictures in boxes: the assign operations that build a picture from a graphic, the seven picture
// positions, the proof placeholder, the aspect-keeping fits and the stretch with successive
// halving for platforms whose own stretch cannot be trusted with strong reductions.
//
// A graphic is a QImage; a null one is absent. Graphics with an alpha channel are drawn over the
// brush (back) colour, so their transparent parts show it in every position.
#include "KvColors.h"
#include "KvGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

bool GraphicEmpty(const QImage& graphic)
{
    return graphic.isNull() || graphic.width() <= 0 || graphic.height() <= 0;
}

QColor ToQColor(TColor color)
{
    color = ColorToRGB(color);
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A graphic with transparency composed over the back colour. Every position shows the back
// colour through transparent parts anyway; composing first keeps QPainter from blending the
// graphic's alpha into the coverage byte of 32-bit pictures.
QImage OverBackColor(const QImage& graphic, TColor back)
{
    if (!graphic.hasAlphaChannel())
        return graphic;
    QImage flat(graphic.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return graphic;
    flat.fill(ToQColor(back));
    QPainter painter(&flat);
    painter.drawImage(0, 0, graphic);
    return flat;
}

// Stretches directly when the platform's stretch is trusted for this reduction, else by halving.
void StretchGraphic(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    const QImage opaque = OverBackColor(graphic, canvas.Brush.Color);
    if (StretchIsSafe(rect.Width(), rect.Height(), opaque))
        canvas.StretchDraw(rect, opaque);
    else
        SafeStretchDraw(canvas, rect, opaque);
}

// Copies Source onto Dest at (X, Y), only inside Clip (and Dest); formats are converted as by
// TKvBitmap::Draw.
void DrawClipped(TKvBitmap& dest, int x, int y, const TKvBitmap& source, const TRect& clip)
{
    const TRect area = IntersectRectArea(IntersectRectArea(TRect(x, y, x + source.Width(), y + source.Height()), clip),
                                         dest.BoundsRect());
    if (IsRectEmpty(area))
        return;
    if (area == TRect(x, y, x + source.Width(), y + source.Height())) {
        dest.Draw(x, y, source);
        return;
    }
    TKvBitmap part(area.Width(), area.Height(), source.PixelFormat());
    const int bpp = source.BytesPerPixel();
    for (int row = 0; row < area.Height(); ++row)
        std::memcpy(part.ScanLine(row), source.ScanLine(area.Top - y + row) + (area.Left - x) * bpp,
                    size_t(area.Width()) * size_t(bpp));
    dest.Draw(area.Left, area.Top, part);
}

// A picture cleared with the canvas's brush colour (even a clear brush has one), so that the
// transparent parts of a graphic drawn on it show the back colour.
TKvBitmap BackPicture(const TKvBitmap& canvas, TKvPixelFormat format)
{
    TKvBitmap picture;
    picture.SetUse32Bit(format == pf32bit);
    picture.Brush.Color = canvas.Brush.Color;
    picture.Brush.Clear = false;
    return picture;
}

// Tiles from (L, T): one band is built and then copied down every tile height inside Rect.
void DrawTiles(TKvBitmap& canvas, const TRect& rect, const QImage& graphic, int tileW, int tileH, bool scaled)
{
    if (tileW <= 0 || tileH <= 0 || IsRectEmpty(rect))
        return;
    TKvBitmap band = BackPicture(canvas, canvas.PixelFormat());
    const int bandHeight = std::min(rect.Height(), tileH);
    if (scaled)
        band.AssignTiledScaled(graphic, rect.Width(), tileH, tileW, bandHeight);
    else
        band.AssignTiled(graphic, rect.Width(), bandHeight);
    for (int y = rect.Top; y < rect.Bottom; y += tileH)
        DrawClipped(canvas, rect.Left, y, band, rect);
}

} // namespace

// ---- TKvBitmap: part copies and the assign operations ----

void TKvBitmap::StretchDrawPart(TKvBitmap& canvas, const TRect& destRect, const TRect& sourceRect) const
{
    if (Height() <= 0 || Width() <= 0 || canvas.Empty() || destRect.Width() <= 0 || destRect.Height() <= 0 ||
        sourceRect.Width() <= 0 || sourceRect.Height() <= 0)
        return;
    // Only the part of SourceRect that lies inside the picture is copied, to the matching part
    // of DestRect.
    const TRect source = IntersectRectArea(sourceRect, BoundsRect());
    if (IsRectEmpty(source))
        return;
    const double fx = double(destRect.Width()) / sourceRect.Width();
    const double fy = double(destRect.Height()) / sourceRect.Height();
    const TRect dest(destRect.Left + RoundEven(fx * (source.Left - sourceRect.Left)),
                     destRect.Top + RoundEven(fy * (source.Top - sourceRect.Top)),
                     destRect.Left + RoundEven(fx * (source.Right - sourceRect.Left)),
                     destRect.Top + RoundEven(fy * (source.Bottom - sourceRect.Top)));
    if (IsRectEmpty(dest))
        return;

    TKvBitmap piece(1, 1, FFormat);
    QImage part = FImage.copy(source.Left, source.Top, source.Width(), source.Height());
    if (part.width() != dest.Width() || part.height() != dest.Height()) {
        part = part.scaled(dest.Width(), dest.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (part.format() != FImage.format())
            part = part.convertToFormat(FImage.format());
        piece.Image() = part;
        // Smoothing has no meaning for the coverage byte; the scaled pixels are opaque.
        if (FFormat == pf32bit)
            for (int y = 0; y < piece.Height(); ++y) {
                std::uint8_t* p = piece.ScanLine(y) + 3;
                for (int x = 0; x < piece.Width(); ++x, p += 4)
                    *p = 0;
            }
    } else {
        piece.Image() = part;
    }
    canvas.Draw(dest.Left, dest.Top, piece);
}

void TKvBitmap::AssignStretched(const QImage& graphic, int w, int h)
{
    SetPixelFormat(FUse32Bit ? pf32bit : pf24bit);
    SetSize(w, h);
    FillRect(BoundsRect());
    if (GraphicEmpty(graphic) || Empty())
        return;
    StretchGraphic(*this, BoundsRect(), graphic);
}

void TKvBitmap::AssignFitted(const QImage& graphic, int w, int h)
{
    SetPixelFormat(FUse32Bit ? pf32bit : pf24bit);
    SetSize(w, h);
    FillRect(BoundsRect());
    if (GraphicEmpty(graphic) || Empty())
        return;
    int fw = 0, fh = 0;
    FitSize(graphic.width(), graphic.height(), Width(), Height(), fw, fh);
    const int left = (Width() - fw) / 2;
    const int top = (Height() - fh) / 2;
    StretchGraphic(*this, TRect(left, top, left + fw, top + fh), graphic);
}

void TKvBitmap::AssignFitWidth(const QImage& graphic, int w, int h)
{
    SetPixelFormat(FUse32Bit ? pf32bit : pf24bit);
    SetSize(w, h);
    FillRect(BoundsRect());
    if (GraphicEmpty(graphic) || Empty())
        return;
    const int fh = RoundEven(double(Width()) * graphic.height() / graphic.width());
    const int top = (Height() - fh) / 2;
    StretchGraphic(*this, TRect(0, top, Width(), top + fh), graphic);
}

void TKvBitmap::AssignFitHeight(const QImage& graphic, int w, int h)
{
    SetPixelFormat(FUse32Bit ? pf32bit : pf24bit);
    SetSize(w, h);
    FillRect(BoundsRect());
    if (GraphicEmpty(graphic) || Empty())
        return;
    const int fw = RoundEven(double(Height()) * graphic.width() / graphic.height());
    const int left = (Width() - fw) / 2;
    StretchGraphic(*this, TRect(left, 0, left + fw, Height()), graphic);
}

void TKvBitmap::AssignScaled(const QImage& graphic, double factor)
{
    SetPixelFormat(FUse32Bit ? pf32bit : pf24bit);
    if (GraphicEmpty(graphic))
        return;
    SetSize(RoundEven(factor * graphic.width()), RoundEven(factor * graphic.height()));
    FillRect(BoundsRect());
    if (!Empty())
        StretchDraw(BoundsRect(), OverBackColor(graphic, Brush.Color));
}

void TKvBitmap::AssignTiled(const QImage& graphic, int w, int h)
{
    SetPixelFormat(FUse32Bit ? pf32bit : pf24bit);
    SetSize(w, h);
    FillRect(BoundsRect());
    if (GraphicEmpty(graphic) || Empty())
        return;
    const int tileW = graphic.width(), tileH = graphic.height();
    const int bandHeight = std::min(tileH, Height());
    {
        const QImage tile = OverBackColor(graphic, Brush.Color);
        TKvPainter painter(*this, TRect(0, 0, Width(), bandHeight));
        for (int x = 0; x < Width(); x += tileW)
            painter.drawImage(x, 0, tile);
    }
    // The first band is copied down instead of drawing every tile again.
    const size_t rowBytes = size_t(Width()) * size_t(BytesPerPixel());
    for (int y = tileH; y < Height(); y += tileH)
        for (int row = 0; row < bandHeight && y + row < Height(); ++row)
            std::memcpy(ScanLine(y + row), ScanLine(row), rowBytes);
}

void TKvBitmap::AssignTiledScaled(const QImage& graphic, int w, int tileH, int tileW, int h)
{
    SetPixelFormat(FUse32Bit ? pf32bit : pf24bit);
    SetSize(w, h);
    FillRect(BoundsRect());
    if (GraphicEmpty(graphic) || Empty() || tileW <= 0 || tileH <= 0)
        return;
    // Every tile is the same stretch of the graphic, so it is stretched once.
    const QImage tile = (tileW == graphic.width() && tileH == graphic.height())
                            ? graphic
                            : graphic.scaled(tileW, tileH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    AssignTiled(tile, w, h);
}

// ---- Picture positions ----

void DrawEmptyPicture(TKvBitmap& canvas, const TRect& rect)
{
    if (canvas.Empty() || IsRectEmpty(rect))
        return;
    constexpr int penWidth = 10;
    TKvPainter painter(canvas, rect);
    // The placeholder stays inside its box: the outline is drawn inside the edge, the diagonals
    // are clipped to it.
    painter.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
    painter.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Qt::white);
    QPen pen(Qt::black);
    pen.setWidth(penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = penWidth / 2.0;
    painter.drawRect(QRectF(rect.Left + half, rect.Top + half, rect.Width() - penWidth, rect.Height() - penWidth));
    painter.drawLine(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom));
    painter.drawLine(QPointF(rect.Left, rect.Bottom), QPointF(rect.Right, rect.Top));
}

void DrawPictureBestFit(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    canvas.FillRect(rect);
    if (GraphicEmpty(graphic) || IsRectEmpty(rect))
        return;
    int w = 0, h = 0;
    BestFitSize(graphic.width(), graphic.height(), rect.Width(), rect.Height(), w, h);
    const int x = rect.Left + (rect.Width() - w) / 2;
    const int y = rect.Top + (rect.Height() - h) / 2;
    StretchGraphic(canvas, TRect(x, y, x + w, y + h), graphic);
}

void DrawPictureCenter(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    canvas.FillRect(rect);
    if (GraphicEmpty(graphic) || IsRectEmpty(rect))
        return;
    const int x = rect.Left + (rect.Width() - graphic.width()) / 2;
    const int y = rect.Top + (rect.Height() - graphic.height()) / 2;
    // Only the visible part is composed, on a 24-bit picture of the back colour.
    const TRect visible =
        IntersectRectArea(IntersectRectArea(TRect(x, y, x + graphic.width(), y + graphic.height()), rect),
                          canvas.BoundsRect());
    if (IsRectEmpty(visible))
        return;
    TKvBitmap part = BackPicture(canvas, pf24bit);
    part.SetSize(visible.Width(), visible.Height());
    part.FillRect(part.BoundsRect());
    part.Draw(x - visible.Left, y - visible.Top, graphic);
    canvas.Draw(visible.Left, visible.Top, part);
}

void DrawPictureStretch(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    // A stretched graphic covers the whole box with opaque pixels (transparent parts are composed
    // over the brush colour first), so the box is filled only when there is nothing to stretch.
    if (GraphicEmpty(graphic) || IsRectEmpty(rect)) {
        canvas.FillRect(rect);
        return;
    }
    StretchGraphic(canvas, rect, graphic);
}

void DrawPictureFitWidth(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    canvas.FillRect(rect);
    if (GraphicEmpty(graphic) || IsRectEmpty(rect))
        return;
    TKvBitmap fitted = BackPicture(canvas, pf24bit);
    fitted.AssignFitWidth(graphic, rect.Width(), rect.Height());
    canvas.Draw(rect.Left, rect.Top, fitted);
}

void DrawPictureFitHeight(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    canvas.FillRect(rect);
    if (GraphicEmpty(graphic) || IsRectEmpty(rect))
        return;
    TKvBitmap fitted = BackPicture(canvas, pf24bit);
    fitted.AssignFitHeight(graphic, rect.Width(), rect.Height());
    canvas.Draw(rect.Left, rect.Top, fitted);
}

void DrawPictureTiled(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    canvas.FillRect(rect);
    if (GraphicEmpty(graphic))
        return;
    DrawTiles(canvas, rect, graphic, graphic.width(), graphic.height(), false);
}

void DrawPictureTiledScaled(TKvBitmap& canvas, const TRect& rect, const QImage& graphic, int tileH, int tileW)
{
    canvas.FillRect(rect);
    if (GraphicEmpty(graphic))
        return;
    DrawTiles(canvas, rect, graphic, tileW, tileH, true);
}

// ---- Stretching and fitting ----

void SafeStretchDraw(TKvBitmap& canvas, const TRect& rect, const QImage& graphic)
{
    if (GraphicEmpty(graphic) || canvas.Empty() || IsRectEmpty(rect))
        return;
    // The shared scratch picture, unless it is the canvas itself.
    TKvBitmap own(0, 0, pf32bit);
    TKvBitmap& scratch = &canvas == &ScratchPicture32() ? own : ScratchPicture32();
    // The first halving composes a transparent graphic over the back colour, as drawing it
    // straight onto the filled box would; the halved pictures are opaque.
    scratch.Brush.Color = canvas.Brush.Color;
    scratch.Brush.Clear = false;
    TKvBitmap current(0, 0, pf32bit);
    current.SetUse32Bit(true);
    QImage source = graphic;
    do {
        // A side of one pixel would halve to nothing; such a graphic is stretched as it is.
        if (source.width() < 2 || source.height() < 2)
            break;
        scratch.AssignScaled(source, 0.5);
        current.Assign(scratch);
        source = current.Image();
    } while (!StretchIsSafe(rect.Width(), rect.Height(), source));
    canvas.StretchDraw(rect, source);
    scratch.SetWidth(0);
}

bool StretchIsSafe(int w, int h, const QImage& graphic)
{
    if (StrongReductionSafe || graphic.width() == 0 || graphic.height() == 0)
        return true;
    return double(w) / graphic.width() > 0.2 && double(h) / graphic.height() > 0.2;
}

void FitSize(int w, int h, int boxW, int boxH, int& outW, int& outH)
{
    outW = w;
    outH = h;
    if (w <= 0 || h <= 0 || (boxW >= w && boxH >= h))
        return;
    outW = boxW;
    outH = RoundEven(double(boxW) * h / w);
    if (outH > boxH) {
        outH = boxH;
        outW = RoundEven(double(w) * boxH / h);
    }
}

void BestFitSize(int w, int h, int boxW, int boxH, int& outW, int& outH)
{
    if (w > 0 && w < boxW && h < boxH) {
        h = RoundEven(double(boxW) * h / w);
        w = boxW;
    }
    FitSize(w, h, boxW, boxH, outW, outH);
}
