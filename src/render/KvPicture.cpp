// TKvPicture: choosing the decoder, keeping the encoded bytes, and saving them back.
#include "KvPicture.h"
#include "KvBmpCodec.h"
#include "KvGifCodec.h"
#include "KvGraphics.h"
#include "KvJpegCodec.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

namespace {

// No picture file within the size limits is larger than an uncompressed 32-bit BMP of the largest
// picture; anything bigger is refused before it is read into memory.
constexpr qint64 MaxPictureFileBytes = MaxPicturePixels * 4 + 64 * 1024 * 1024;

// Qt's readers check their own allocations against a process-wide limit; it must admit every
// picture within our limits and nothing much beyond.
void SetQtAllocationLimit()
{
    static const bool done = [] {
        const int megabytes = int((MaxPicturePixels * 4 + (1 << 20) - 1) >> 20);
        if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < megabytes)
            QImageReader::setAllocationLimit(megabytes);
        return true;
    }();
    Q_UNUSED(done);
}

// Opaque pictures become Format_RGB32, others Format_ARGB32_Premultiplied; an alpha channel that
// is opaque everywhere counts as opaque.
QImage Normalised(QImage image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return image;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// Any format Qt reads other than the three we decode ourselves.
bool QtDecode(const QByteArray& data, QImage& image)
{
    image = QImage();
    if (data.isEmpty())
        return false;
    SetQtAllocationLimit();
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return false;
    const QByteArray format = reader.format().toLower();
    if (format == "bmp" || format == "dib" || format == "jpeg" || format == "jpg" || format == "gif")
        return false; // ours refused it already
    const QSize size = reader.size();
    if (size.isValid() && !PictureSizeAllowed(size.width(), size.height()))
        return false;
    QImage out;
    if (!reader.read(&out) || out.isNull() || !PictureSizeAllowed(out.width(), out.height()))
        return false;
    image = Normalised(out);
    return !image.isNull();
}

bool Decode(const QString& className, const QByteArray& data, QImage& image)
{
    if (className == TKvPicture::BitmapClass)
        return BmpDecode(data, image);
    if (className == TKvPicture::JpegClass)
        return JpegDecode(data, image);
    if (className == TKvPicture::GifClass)
        return GifDecode(data, image);
    if (className == TKvPicture::PngClass)
        return QtDecode(data, image);
    image = QImage();
    return false;
}

} // namespace

bool WriteFileSafely(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TKvPicture::Clear()
{
    FClassName.clear();
    FData.clear();
    FImage = QImage();
}

QString TKvPicture::ClassForData(const QByteArray& bytes)
{
    // A file that starts like one of ours goes to our decoder alone, even when Qt could read
    // a variant ours refuses, so that a class name always names the decoder that read it.
    if (bytes.startsWith("BM"))
        return BitmapClass;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8)
        return JpegClass;
    if (bytes.startsWith("GIF8"))
        return GifClass;
    return PngClass;
}

bool TKvPicture::LoadFromFile(const QString& path)
{
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPictureFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return false;
    return LoadFromData(bytes);
}

bool TKvPicture::LoadFromData(const QByteArray& bytes)
{
    return LoadFromData(ClassForData(bytes), bytes);
}

bool TKvPicture::LoadFromData(const QString& className, const QByteArray& bytes)
{
    Clear();
    QImage image;
    if (!Decode(className, bytes, image) || image.isNull())
        return false;
    FClassName = className;
    FData = bytes;
    FImage = image;
    return true;
}

bool TKvPicture::SaveToFile(const QString& path) const
{
    return !Empty() && WriteFileSafely(path, FData);
}

bool TKvPicture::AssignBitmap(const TKvBitmap& bitmap)
{
    QByteArray bytes;
    if (!BmpEncode(bitmap, bytes)) {
        Clear();
        return false;
    }
    return LoadFromData(BitmapClass, bytes);
}

bool TKvPicture::AssignJpeg(const TKvBitmap& bitmap, int quality)
{
    QByteArray bytes;
    if (!JpegEncode(bitmap, quality, bytes)) {
        Clear();
        return false;
    }
    return LoadFromData(JpegClass, bytes);
}
