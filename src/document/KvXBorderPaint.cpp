// Painting of frame items, placed pictures and the page background.
#include "KvXBorderItem.h"
#include "KvXDesignCollection.h"
#include "render/KvColors.h"

void TKvDBorderItem::PaintContent(TKvBitmap& picture, const TRect& rect)
{
    // The blend frames lie over the content, so only the other styles inset it.
    const bool blendFrame = FBorderStyle == bsBlendLowered || FBorderStyle == bsBlendRaised;
    const int b = blendFrame ? 0 : DevBorderWidth;
    const int s = DevBorderShadow;
    const TRect box(rect.Left + b, rect.Top + b, rect.Right - b - s, rect.Bottom - b - s);
    if (IsRectEmpty(box))
        return;
    const TColor back = ContentColor(ColorToRGB(FBackColor));
    picture.Brush.Color = back;
    picture.Brush.Clear = false;
    // A picture kept from a file without pixels (no decoder, or damaged) still shows where it is.
    if (FPosition != ipColorOnly && FPicture.DrawsAsPlaceholder()) {
        DrawEmptyPicture(picture, box);
        return;
    }
    const QImage& graphic = FPicture.Image();
    switch (FPosition) {
    case ipBestFit: DrawPictureBestFit(picture, box, graphic); break;
    case ipCenter: DrawPictureCenter(picture, box, graphic); break;
    case ipStretch: DrawPictureStretch(picture, box, graphic); break;
    case ipFitWidth: DrawPictureFitWidth(picture, box, graphic); break;
    case ipFitHeight: DrawPictureFitHeight(picture, box, graphic); break;
    case ipTile:
        if (TileWidth == FPicture.Width() && TileHeight == FPicture.Height())
            DrawPictureTiled(picture, box, graphic);
        else
            DrawPictureTiledScaled(picture, box, graphic, TileHeight, TileWidth);
        break;
    case ipColorOnly: picture.FillSolid(box, back); break;
    }
}

void TKvDBorderItem::PaintItemFrame(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor)
{
    TKvFrameData frame;
    frame.BorderStyle = FBorderStyle;
    frame.BorderWidth = DevBorderWidth;
    frame.ShadowSize = DevBorderShadow;
    frame.BorderColor = FBorderColor;
    frame.BorderToColor = FBorderToColor;
    frame.BorderShadowColor = FBorderShadowColor;
    frame.BorderShadowToColor = FBorderShadowToColor;
    frame.BackColor = FBackColor;
    PaintFrame(picture, rect, frame, options, keyColor);
}

void TKvDBorderItem::PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor)
{
    if (options.Contains(dpoPrintProof))
        DrawEmptyPicture(picture, rect);
    else
        PaintContent(picture, rect);
    PaintItemFrame(picture, rect, options, keyColor);
}

void TKvDImageItem::PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor)
{
    if (options.Contains(dpoPrintProof))
        DrawEmptyPicture(picture, rect);
    PaintItemFrame(picture, rect, options, keyColor);
}

void TKvDImageItem::PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor)
{
    if (options.Contains(dpoPrintProof)) {
        DrawEmptyPicture(picture, rect);
        return;
    }
    // The blend frames are half transparent over the picture: the content is not inset for
    // them, so they are painted again over the face, whatever the image style.
    const bool blendFrame = BorderStyle() == bsBlendLowered || BorderStyle() == bsBlendRaised;
    if (FImageStyle == isFlat || FPicture.DrawsAsPlaceholder()) {
        PaintContent(picture, rect);
        if (blendFrame)
            PaintItemFrame(picture, rect, options, keyColor);
        return;
    }
    // Embossed: the picture's brightness becomes a relief mask pressed into the page under the
    // item, which the item picture holds at this point. The mask is the area inside the frame
    // less the relief depth, and it lies inside the frame: placed at the picture's origin it
    // would press into the top and left of the frame and leave a band by the bottom and right
    // edges flat whenever the item has a frame.
    const int b = DevBorderWidth, s = DevBorderShadow, d = DevReliefDepth;
    const int w = rect.Width() - 2 * b - s - d;
    const int h = rect.Height() - 2 * b - s - d;
    if (w > 0 && h > 0) {
        const bool as24 = options.Contains(dpo24bit);
        TKvBitmap mask(w, h, as24 ? pf24bit : pf32bit);
        mask.SetUse32Bit(!as24);
        mask.Fill(clBlack);
        if (!FPicture.Empty()) {
            if (FPicture.Width() == w)
                mask.Draw(0, 0, FPicture.Image());
            else
                mask.StretchDraw(mask.BoundsRect(), FPicture.Image());
        }
        mask.MakeReliefMask(ReliefLevel(FContrast));
        const int x = rect.Left + b, y = rect.Top + b;
        if (FImageStyle == isBlendLowered) {
            picture.SubtractPicture(x, y, mask);
            picture.AddPicture(x + d, y + d, mask);
        } else {
            picture.SubtractPicture(x + d, y + d, mask);
            picture.AddPicture(x, y, mask);
        }
    }
    if (blendFrame)
        PaintItemFrame(picture, rect, options, keyColor);
}

void TKvDBackgroundItem::Paint(TKvBitmap& target, const TRect& rect, TKvDesignPaintOptions options)
{
    PaintFace(target, rect, options, KeyColor());
}

bool TKvDBackgroundItem::CoversPage(const TRect& page, TKvDesignPaintOptions options) const
{
    // Every picture position fills or covers the whole content box; without a frame, shadow or
    // fade toward the page, and with no margins, that box is the page. The proof print leaves
    // the content out.
    const TRect box = GetDeviceRect();
    return !options.Contains(dpoPrintProof) && Transparency() == 255 && DevBorderWidth == 0 && DevBorderShadow == 0 &&
           box.Left <= page.Left && box.Top <= page.Top && box.Right >= page.Right && box.Bottom >= page.Bottom;
}

void TKvDBackgroundItem::PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor)
{
    // Painted straight onto the page, which Rect places in the picture (a band of the page lies
    // above and below the picture's rows).
    const TRect box = OffsetRect(GetDeviceRect(), rect.Left, rect.Top);
    PaintItemFrame(picture, box, options, keyColor);
    const int fade = 255 - Transparency();
    const bool colorOnly = Position() == ipColorOnly;
    if (!colorOnly && fade != 0 && BackColor() != clWhite)
        picture.FillBlend(fade, clWhite);
    if (!options.Contains(dpoPrintProof)) {
        PaintContent(picture, box);
        // The content is not inset for the half-transparent blend frames, so it would hide
        // them: they go over it once more.
        if (BorderStyle() == bsBlendLowered || BorderStyle() == bsBlendRaised)
            PaintItemFrame(picture, box, options, keyColor);
    }
    if (fade != 0) {
        // The background's opacity fades the page toward white; nothing lies under it.
        if (colorOnly) {
            picture.FillBlend(fade, clWhite);
        } else if (!options.Contains(dpoPrintProof)) {
            const int b = DevBorderWidth, s = DevBorderShadow;
            const TRect inner(box.Left + b, box.Top + b, box.Right - b - s, box.Bottom - b - s);
            picture.FillBlendRect(inner, fade, BackColor());
            if (BackColor() != clWhite)
                picture.FillBlendRect(inner, fade, clWhite);
        }
    }
}
