#pragma once
// Windows bitmap files, read and written by our own code.
//
// Reading accepts 1-, 4- and 8-bit palette pictures and 24- and 32-bit pictures, top-down or
// bottom-up, with a BITMAPINFOHEADER or one of the larger V2..V5 headers; 32-bit pictures may be
// BI_RGB or BI_BITFIELDS. Run-length compression, 16-bit pictures and other variants are refused.
// Nothing the file says (offsets, sizes, palette counts) is trusted before it is checked against
// the data. A 32-bit BI_RGB picture is opaque: its fourth byte is not alpha (our own pictures keep
// a coverage byte there). Only an alpha mask of a V3+ BI_BITFIELDS header gives transparency.
//
// Writing produces a bottom-up BMP with BITMAPFILEHEADER + BITMAPINFOHEADER of 24 or 32 bits, as
// the source picture is; the fourth byte of 32-bit pixels is written as it is.
#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;
class TKvBitmap;

// True when Data starts like a BMP file.
bool IsBmpData(const QByteArray& data);

// Decodes a BMP file into Image (Format_RGB32, or Format_ARGB32_Premultiplied with alpha).
// On failure Image is null and the result false.
bool BmpDecode(const QByteArray& data, QImage& image);
// Reads and checks the headers and the palette only, and that the pixel rows lie inside the data:
// the picture's size when BmpDecode takes the file.
bool BmpReadSize(const QByteArray& data, int& width, int& height);

// Dpi, when above 0, is recorded as the picture's resolution.
bool BmpWrite(const TKvBitmap& bitmap, QIODevice& device, int dpi = 0);
bool BmpEncode(const TKvBitmap& bitmap, QByteArray& bytes, int dpi = 0);
// Writes through a temporary file; the target is replaced only after a complete write.
bool BmpSaveToFile(const TKvBitmap& bitmap, const QString& path, int dpi = 0);
