#pragma once
// Smooth stretching of a graphic straight into a picture's rows: the area under each new pixel is
// averaged along an axis that shrinks, neighbours are interpolated linearly along one that grows.
// Separable, exact integer weights, large pictures on several threads.
#include "KvTypes.h"

#include <QImage>

class TKvBitmap;

// Resamples an opaque Graphic (any format; its alpha is ignored) to the size of Rect and writes it
// into Picture at Rect, clipped to the picture. In a 32-bit picture the written pixels get
// coverage 0. Nothing happens for an empty graphic, picture or rectangle.
void StretchOpaque(TKvBitmap& picture, const TRect& rect, const QImage& graphic);

// The same resampling into a new Format_RGB32 image of W x H; a null image when the graphic is
// null, a side is not positive or the pixels cannot be allocated.
QImage StretchedImage(const QImage& graphic, int w, int h);
