#pragma once
// Windows bitmap files, read and written by our own code.
//
// Reading accepts every layout a BMP file holds in practice: 1-, 2-, 4- and 8-bit palette
// pictures, 16-bit (5-5-5, or any masks), 24- and 32-bit pictures, top-down or bottom-up;
// run-length compressed 4- and 8-bit pictures (RLE4, RLE8); the OS/2 1.x core header with its
// three-byte palette, the Windows info header with its V2..V5 extensions, and the OS/2 2.x header.
// Masks may be BI_BITFIELDS or BI_ALPHABITFIELDS. Refused are the printer formats with an
// embedded JPEG or PNG and OS/2's Huffman and 24-bit run-length codings. Nothing the file says
// (offsets, sizes, palette counts, runs) is trusted before it is checked against the data. A
// 32-bit BI_RGB picture is opaque: its fourth byte is not alpha (our own pictures keep a coverage
// byte there). Only an alpha mask gives transparency.
//
// Writing produces a bottom-up BMP with BITMAPFILEHEADER + BITMAPINFOHEADER of 24 or 32 bits, as
// the source picture is; the fourth byte of 32-bit pixels is written as it is.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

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

// Writes a BMP file from bands handed over bottom to top (the file's own order), without the whole
// picture: the bytes BmpWrite writes from the whole picture.
class TKvBmpBandWriter {
public:
    // Writes the headers; false when the picture is too large for the format or the write failed.
    bool Begin(int width, int height, int bytesPerPixel, int dpi, QIODevice& device);
    // The next band up: its last row is the one above the rows written so far.
    bool Add(const TKvBitmap& band);
    // False unless every row was added.
    bool Finish() const { return !FFailed && FRowsLeft == 0; }

private:
    QIODevice* FDevice = nullptr;
    int FWidth = 0, FBytesPerPixel = 0, FRowsLeft = 0;
    qint64 FRowBytes = 0, FStride = 0;
    std::vector<char> FRow;
    bool FFailed = true;
};
