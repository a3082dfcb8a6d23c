#pragma once
// JPEG files through libjpeg, called directly. libjpeg's error exit is replaced by a jump back to
// the caller, so corrupt or truncated data gives false instead of ending the program.
//
// Reading accepts greyscale, YCbCr, RGB and CMYK/YCCK pictures (CMYK is converted to RGB).
// Writing compresses a 24- or 32-bit TKvBitmap straight from its rows, without a copy. Large
// pictures carry a restart marker after every MCU row and are compressed in horizontal strips on
// several threads, joined at the markers; the result is the file a single encoder with that
// restart interval writes, on any number of threads. Smaller pictures are written in one plain pass.
#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;
class TKvBitmap;

constexpr int JpegMinQuality = 10;
constexpr int JpegMaxQuality = 100;
// A strip compressed on a thread of its own holds at least this many pixels and two MCU rows, so
// a picture is split only from about twice this size on (about a megapixel).
constexpr int JpegParallelPiecePixels = 1 << 19;

// True when Data starts like a JPEG file.
bool IsJpegData(const QByteArray& data);

// Decodes a JPEG file into Image (Format_RGB32). On failure Image is null and the result false.
bool JpegDecode(const QByteArray& data, QImage& image);
// Reads the markers before the compressed pixels only: the picture's size, and whether JpegDecode
// takes its size and colour space. The pixels may still turn out to be damaged or cut short.
bool JpegReadSize(const QByteArray& data, int& width, int& height);

// Quality is clamped to 10..100. Dpi, when above 0, is recorded as the picture's density.
bool JpegWrite(const TKvBitmap& bitmap, int quality, QIODevice& device, int dpi = 0);
bool JpegEncode(const TKvBitmap& bitmap, int quality, QByteArray& bytes, int dpi = 0);
// Writes through a temporary file; the target is replaced only after a complete write.
bool JpegSaveToFile(const TKvBitmap& bitmap, int quality, const QString& path, int dpi = 0);
