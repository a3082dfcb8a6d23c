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

// Whether a 24-bit picture of this size is written in strips joined at restart markers, and so can
// be handed to TKvJpegBandWriter band by band (JpegWrite writes the same file from the whole
// picture). Smaller pictures are written in one plain pass and need the whole picture.
bool JpegStreamsInBands(int width, int height, int quality, int dpi = 0);
// The rows of every band but the last must be a multiple of this (the MCU height).
int JpegBandRowMultiple(int width, int quality, int dpi = 0);

// Writes a JPEG file from 24-bit bands handed over top to bottom, without the whole picture: each
// band is compressed as whole restart intervals on the worker threads and written at once. The
// file is byte for byte the one JpegWrite writes from the whole picture.
class TKvJpegBandWriter {
public:
    // False when the picture is not one that streams (JpegStreamsInBands).
    bool Begin(int width, int height, int quality, int dpi, QIODevice& device);
    int RowMultiple() const;
    bool Add(const TKvBitmap& band);
    // Ends the file; false unless every row was added.
    bool Finish();
    // After a failure: whether it was the device that refused the bytes (else compression failed).
    bool WriteFailed() const { return FWriteFailed; }

private:
    bool Fail(bool writing = false);

    QIODevice* FDevice = nullptr;
    int FWidth = 0, FHeight = 0, FQuality = 0, FDpi = 0, FRowsDone = 0;
    bool FFailed = true, FWriteFailed = false;
};
