#pragma once
// The raster engine: TKvBitmap, the picture every item paints into, and the free operations that
// compose item pictures onto the page (key colour, opacity, coverage), paint frames, gradients,
// relief and blur, place pictures in boxes, and measure and draw text.
//
// Pixel memory: 24-bit pictures hold bytes B,G,R per pixel; 32-bit pictures B,G,R,A where A is a
// coverage byte (0 and 255 opaque, 1..254 partly covering). Rows are 32-bit aligned.
// Pixel arithmetic is exact integer work with ">> 8" and the white-preserving rule (see
// KvPixelMath.h).
#include "KvFont.h"
#include "KvTypes.h"

#include <QImage>
#include <QPainter>
#include <functional>

enum TKvPixelFormat { pf24bit, pf32bit };

// Paint options handed to every item paint.
enum TKvDesignPaintOption { dpoDesign, dpoPrint, dpoPrintProof, dpoPreview, dpoScreen, dpoShowAll, dpo24bit };
using TKvDesignPaintOptions = TKvSet<TKvDesignPaintOption>;

enum TKvDBorderStyle {
    bsFlat, bsLowered, bsRaised, bsGradientLowered, bsGradientFlat, bsGradientRaised, bsBlendLowered, bsBlendRaised
};
enum TKvDImagePosition { ipBestFit, ipCenter, ipStretch, ipFitWidth, ipFitHeight, ipTile, ipColorOnly };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TKvBrush {
    TColor Color = clWhite;
    bool Clear = false; // a clear brush fills nothing
};

struct TKvPen {
    TColor Color = clBlack;
    int Width = 1;
    bool Clear = false; // a clear pen draws no outline
};

// A vector drawing (text, usually) made in a frame of Width x Height units and played stretched
// over any target rectangle; Draw paints in the frame's own coordinates.
struct TKvDrawing {
    int Width = 0;
    int Height = 0;
    std::function<void(QPainter&)> Draw;
    bool Empty() const { return Width <= 0 || Height <= 0 || !Draw; }
};

class TKvBitmap {
public:
    TKvBitmap();
    TKvBitmap(int width, int height, TKvPixelFormat format);
    TKvBitmap(const TKvBitmap& other);
    TKvBitmap& operator=(const TKvBitmap& other);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    TRect BoundsRect() const { return TRect(0, 0, Width(), Height()); }

    // Changing the size keeps the pixels of the overlap; new pixels are zero (black, A = 0).
    // A size of 0 on either side releases the pixel memory.
    void SetSize(int width, int height);
    // A picture of that size in one colour, without keeping or clearing the old pixels first.
    void Reset(int width, int height, TColor color);
    // A picture of that size whose pixels are left as they come (old or undefined), for a caller
    // that writes every pixel next.
    void ResetForOverwrite(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TKvPixelFormat PixelFormat() const { return FFormat; }
    // Converts the pixels: 24 -> 32 writes A = 0; 32 -> 24 drops A.
    void SetPixelFormat(TKvPixelFormat format);
    int BytesPerPixel() const { return FFormat == pf32bit ? 4 : 3; }
    int BytesPerLine() const { return int(FImage.bytesPerLine()); }

    std::uint8_t* ScanLine(int y) { return FImage.scanLine(y); }
    const std::uint8_t* ScanLine(int y) const { return FImage.constScanLine(y); }

    bool Use32Bit() const { return FUse32Bit; }
    void SetUse32Bit(bool value) { FUse32Bit = value; }
    bool DirectText() const { return FDirectText; }
    void SetDirectText(bool value) { FDirectText = value; }

    // The pixels as a QImage (Format_BGR888 or Format_RGB32) sharing nothing with callers that
    // copy it. Drawing into it with QPainter must go through TKvPainter.
    QImage& Image() { return FImage; }
    const QImage& Image() const { return FImage; }

    // Canvas state used by the drawing operations, as on a platform canvas.
    TKvBrush Brush;
    TKvPen Pen;
    TKvFont Font;

    // Direct pixel fills (B,G,R,0); no QPainter involved. Clipped to the picture.
    void FillSolid(const TRect& rect, TColor color);
    void Fill(TColor color) { FillSolid(BoundsRect(), color); }
    // Fills with the brush (nothing for a clear brush).
    void FillRect(const TRect& rect);
    // Copies Source at (X, Y) unchanged (all bytes), clipped; formats are converted.
    void Draw(int x, int y, const TKvBitmap& source);
    // Draws a graphic at its own size at (X, Y) (its transparent parts let this picture show).
    void Draw(int x, int y, const QImage& graphic);
    // Stretches a graphic over Rect with smoothing.
    void StretchDraw(const TRect& rect, const QImage& graphic);
    // Copies Source whole (pixels, format, Use32Bit, DirectText, canvas state).
    void Assign(const TKvBitmap& source);

    // Text with the canvas font.
    void OutText(int x, int y, const QString& text);
    TPoint TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const { return TextExtent(text).X; }
    int TextHeight(const QString& text) const { return TextExtent(text).Y; }

    void StretchDrawPart(TKvBitmap& canvas, const TRect& destRect, const TRect& sourceRect) const;
    void AssignStretched(const QImage& graphic, int w, int h);
    void AssignFitted(const QImage& graphic, int w, int h);
    void AssignFitWidth(const QImage& graphic, int w, int h);
    void AssignFitHeight(const QImage& graphic, int w, int h);
    void AssignScaled(const QImage& graphic, double factor);
    void AssignTiled(const QImage& graphic, int w, int h);
    void AssignTiledScaled(const QImage& graphic, int w, int tileH, int tileW, int h);

    void AlphaDraw(int x, int y, TColor keyColor, const TKvBitmap& source, int opacity);
    void FillBlendRect(const TRect& rect, int alpha, TColor color);
    void FillBlend(int alpha, TColor color) { FillBlendRect(BoundsRect(), alpha, color); }
    void GradientFill(TColor fromColor, TColor toColor, bool vertical);

    void CutTopStripLeft(TColor keyColor);
    void CutTopStripRight(TColor keyColor);
    void CutBottomStripLeft(TColor keyColor);
    void CutBottomStripRight(TColor keyColor);
    void CutLeftStripTop(TColor keyColor);
    void CutRightStripTop(TColor keyColor);
    void CutLeftStripBottom(TColor keyColor);
    void CutRightStripBottom(TColor keyColor);

    void GaussianBlur(double sigma);
    void MakeReliefMask(int level);
    void AddPicture(int x, int y, const TKvBitmap& source);
    void SubtractPicture(int x, int y, const TKvBitmap& source);

    // The blur kernel cache, readable for tests.
    int KernelRadius() const { return FKernelRadius; }
    const float* KernelWeights() const { return FKernelWeights + 100; } // index -100..100
    double KernelSigma() const { return FKernelSigma; }

private:
    void BuildKernel(double sigma);

    QImage FImage;
    TKvPixelFormat FFormat = pf24bit;
    std::uint8_t FKernelRadius = 1;
    float FKernelWeights[201] = {};
    double FKernelSigma = 0.0;
    bool FUse32Bit = false;
    bool FDirectText = false;
};

// QPainter on a TKvBitmap. QPainter treats the fourth byte of 32-bit pictures as alpha, while ours
// is a coverage byte where 0 means opaque: the painter marks the touched area opaque (0 -> 255)
// before drawing and turns 255 back into 0 when it ends, so that drawing blends as on an opaque
// picture and keyed drawing keeps recognising the key colour. Pass the touched rectangle when only
// part of a large picture is drawn.
class TKvPainter : public QPainter {
public:
    explicit TKvPainter(TKvBitmap& target);
    TKvPainter(TKvBitmap& target, const TRect& touched);
    ~TKvPainter();

private:
    TKvBitmap& FTarget;
    TRect FTouched;
};

// Shared scratch pictures: ScratchPicture32 (32-bit, Use32Bit) for SafeStretchDraw and
// DrawCoverage, each of which sets its width to 0 when done; ScratchPicture24 for measuring.
TKvBitmap& ScratchPicture32();
TKvBitmap& ScratchPicture24();

// True when the platform's stretch may be trusted for strong reductions; settable for tests.
extern bool StrongReductionSafe;

// Composition.
void DrawKeyed(TKvBitmap& dest, int x, int y, TColor keyColor, const TKvBitmap& source, int opacity);
void DrawCoverage(TKvBitmap& dest, const TRect& rect, TColor color, const TKvDrawing& drawing);

// Text.
void DrawAlignedText(TKvBitmap& canvas, const QString& text, TAlignment alignment, bool measureOnly, TRect& rect);
// The same layout on any painter (vector drawings of text record through it): Rect becomes the
// text block, drawn with the painter's pen and no background. Pass the QFont the block was
// measured with (TKvFont::ToQFont) so that drawing matches the measurement.
void DrawAlignedText(QPainter& painter, const QFont& font, const QString& text, TAlignment alignment, TRect& rect);

// Picture positions and stretching. A null graphic is an absent one.
void DrawEmptyPicture(TKvBitmap& canvas, const TRect& rect);
void DrawPictureBestFit(TKvBitmap& canvas, const TRect& rect, const QImage& graphic);
void DrawPictureCenter(TKvBitmap& canvas, const TRect& rect, const QImage& graphic);
void DrawPictureStretch(TKvBitmap& canvas, const TRect& rect, const QImage& graphic);
void DrawPictureFitWidth(TKvBitmap& canvas, const TRect& rect, const QImage& graphic);
void DrawPictureFitHeight(TKvBitmap& canvas, const TRect& rect, const QImage& graphic);
void DrawPictureTiled(TKvBitmap& canvas, const TRect& rect, const QImage& graphic);
void DrawPictureTiledScaled(TKvBitmap& canvas, const TRect& rect, const QImage& graphic, int tileH, int tileW);
void SafeStretchDraw(TKvBitmap& canvas, const TRect& rect, const QImage& graphic);
bool StretchIsSafe(int w, int h, const QImage& graphic);
void FitSize(int w, int h, int boxW, int boxH, int& outW, int& outH);
void BestFitSize(int w, int h, int boxW, int boxH, int& outW, int& outH);

// Colours.
TColor MixColors(TColor c1, TColor c2, int weight);
TColor ShiftColor(TColor color, int delta);
std::uint32_t ColorToPixel(TColor color);

// Rectangles.
TRect HandleRect(const TPoint& point, int rx, int ry);
TRect MapRect(const TRect& from, const TRect& to, const TRect& r);
// Returns the mapped rectangle; R is replaced by the clipped rectangle.
TRect MapClippedRect(const TRect& source, const TRect& frame, TRect& r);
int RectWidth(const TRect& r);  // clamped at 0
int RectHeight(const TRect& r); // clamped at 0
// True when the rectangles meet (touching edges count); otherwise out is (0, 0, 0, 0).
bool IntersectRectMeet(TRect& out, const TRect& a, const TRect& b);
// The intersection, or (0, 0, 0, 0) when it has no area.
TRect IntersectRectArea(const TRect& a, const TRect& b);
TRect OffsetRect(const TRect& r, int dx, int dy);
bool IsRectEmpty(const TRect& r); // width < 1 or height < 1
bool PtInRect(const TRect& r, const TPoint& p);

// Frames.
struct TKvFrameData {
    TKvDBorderStyle BorderStyle = bsFlat;
    int BorderWidth = 0; // pixels
    int ShadowSize = 0;  // pixels
    TColor BorderColor = clBlack;
    TColor BorderToColor = clBlack;
    TColor BorderShadowColor = clBlack;
    TColor BorderShadowToColor = clBlack;
    TColor BackColor = clWhite;
};
void PaintFrame(TKvBitmap& picture, const TRect& rect, const TKvFrameData& frame, TKvDesignPaintOptions flags, TColor keyColor);
void ApplyRelief(TKvBitmap& dest, const TKvBitmap& mask, int depth, bool lowered);
// The relief level for a contrast value: 255 - min(50 + contrast, 255).
int ReliefLevel(int contrast);

// Colour models for the colour pickers: hue 0..359, saturation and value 0..100.
void RGBToHSV(TColor color, int& hue, int& saturation, int& value);
TColor HSVToRGB(int hue, int saturation, int value); // hue wrapped into 0..360, others clamped
void FillHueGradient(TKvBitmap& picture, bool vertical, int saturation, int value);
void FillSaturationGradient(TKvBitmap& picture, bool vertical, int hue, int value);
void FillValueGradient(TKvBitmap& picture, bool vertical, int hue, int saturation);
