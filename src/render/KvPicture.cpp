// TKvPicture: choosing the decoder, keeping the encoded bytes, decoding them once (at load or on
// first use), and saving them back.
#include "KvPicture.h"
#include "KvBmpCodec.h"
#include "KvGifCodec.h"
#include "KvGraphics.h"
#include "KvJpegCodec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <new>

#include <atomic>
#include <mutex>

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

// A Qt reader for any format other than the three we decode ourselves; false when Qt cannot read
// the data, or it is one of ours (which refused it already).
bool OpenQtReader(QBuffer& buffer, QImageReader& reader)
{
    if (buffer.data().isEmpty() || !buffer.open(QIODevice::ReadOnly))
        return false;
    reader.setDevice(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return false;
    const QByteArray format = reader.format().toLower();
    return format != "bmp" && format != "dib" && format != "jpeg" && format != "jpg" && format != "gif";
}

bool QtDecode(const QByteArray& data, QImage& image)
{
    image = QImage();
    SetQtAllocationLimit();
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader;
    if (!OpenQtReader(buffer, reader))
        return false;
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
    if (className == TKvPicture::PngClass || className == TKvPicture::IconClass)
        return QtDecode(data, image);
    image = QImage();
    return false;
}

// An icon file: reserved 0, type 1, then the image count.
bool IsIconData(const QByteArray& bytes)
{
    return bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

// The first bytes of a file of Class, for the classes a project may store with or without the
// length before the file.
bool StartsLikeFileOf(const QString& className, const QByteArray& bytes)
{
    if (className == TKvPicture::GifClass)
        return bytes.startsWith("GIF8");
    return className == TKvPicture::IconClass && IsIconData(bytes);
}

enum TProbe { prSized, prUnknown, prRefused };

// The size a decoder would give, from the header alone. Qt's readers cannot tell every format's
// size without decoding: such pictures are decoded at once.
TProbe ProbeSize(const QString& className, const QByteArray& data, int& width, int& height)
{
    width = height = 0;
    bool sized = false;
    if (className == TKvPicture::BitmapClass)
        sized = BmpReadSize(data, width, height);
    else if (className == TKvPicture::JpegClass)
        sized = JpegReadSize(data, width, height);
    else if (className == TKvPicture::GifClass)
        sized = GifReadSize(data, width, height);
    else if (className == TKvPicture::PngClass || className == TKvPicture::IconClass) {
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader;
        if (!OpenQtReader(buffer, reader))
            return prRefused;
        const QSize size = reader.size();
        if (!size.isValid())
            return prUnknown;
        width = size.width();
        height = size.height();
        sized = PictureSizeAllowed(width, height);
    }
    return sized ? prSized : prRefused;
}

} // namespace

// One graphic: what was read, and its pixels once decoded. Everything but the decode cache is set
// before the record is shared and never changes after; the cache is filled once, under the lock.
struct TKvPicture::TRecord {
    TRecord(const QString& className, const QByteArray& data, const QByteArray& stored, int width, int height)
        : ClassName(className), Data(data), Stored(stored), Width(width), Height(height)
    {
    }
    // The pixels, known before the record is shared (a null image: they do not decode).
    void SetPixels(const QImage& pixels)
    {
        Pixels = pixels;
        Done.store(true, std::memory_order_relaxed);
    }

    QString ClassName;
    QByteArray Data;
    // What a project keeps after the class name, when it is not the length and Data: a file
    // without the length, or bytes that do not decode. Empty otherwise.
    QByteArray Stored;
    int Width = 0;
    int Height = 0;
    mutable std::mutex Lock;
    mutable std::atomic<bool> Done{false};
    mutable QImage Pixels; // null when the pixels did not decode
};

namespace {

// An icon's own serialisation in a project is its file, without a length before it.
QByteArray OwnStoredForm(const QString& className, const QByteArray& bytes)
{
    return className == TKvPicture::IconClass ? bytes : QByteArray();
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
    return CommitSaveFile(file);
}

bool CommitSaveFile(QSaveFile& file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ReadFileBounded(const QString& path, qint64 maxBytes, QByteArray& out)
{
    out.clear();
    // A device or a pipe has no size to check and may never end; opening a pipe would even wait
    // for a writer. Only regular files (or links to them) are read.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return false;
    const qint64 size = file.size();
    if (size < 0 || size > maxBytes)
        return false;
    try {
        out.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    // Exactly the size found: a file that grows meanwhile is read as far as it was.
    for (qint64 done = 0; done < size;) {
        const qint64 n = file.read(out.data() + done, size - done);
        if (n <= 0) {
            out.clear();
            return false;
        }
        done += n;
    }
    return true;
}

void TKvPicture::Clear()
{
    FRecord.reset();
}

const QString& TKvPicture::ClassName() const
{
    static const QString none;
    return FRecord ? FRecord->ClassName : none;
}

const QByteArray& TKvPicture::Data() const
{
    static const QByteArray none;
    return FRecord ? FRecord->Data : none;
}

bool TKvPicture::Unreadable() const
{
    if (!FRecord || FRecord->Width > 0)
        return false;
    const QString& kind = FRecord->ClassName;
    return kind == JpegClass || kind == BitmapClass || kind == GifClass || kind == PngClass;
}

int TKvPicture::Width() const
{
    return FRecord ? FRecord->Width : 0;
}

int TKvPicture::Height() const
{
    return FRecord ? FRecord->Height : 0;
}

const QImage& TKvPicture::Image() const
{
    static const QImage none;
    if (!FRecord)
        return none;
    const TRecord& r = *FRecord;
    if (!r.Done.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(r.Lock);
        if (!r.Done.load(std::memory_order_relaxed)) {
            QImage image;
            // Pixels of another size than the header promised would change the item's layout.
            if (Decode(r.ClassName, r.Data, image) && image.width() == r.Width && image.height() == r.Height)
                r.Pixels = image;
            r.Done.store(true, std::memory_order_release);
        }
    }
    return r.Pixels;
}

bool TKvPicture::HasTransparency() const
{
    // Our JPEG decoder gives opaque pixels only, so a photograph need not be decoded to tell.
    if (!FRecord || FRecord->ClassName == JpegClass)
        return false;
    return Image().hasAlphaChannel();
}

bool TKvPicture::Decoded() const
{
    return FRecord && FRecord->Done.load(std::memory_order_acquire);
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
    if (IsIconData(bytes))
        return IconClass;
    return PngClass;
}

bool TKvPicture::LoadFromFile(const QString& path)
{
    Clear();
    QByteArray bytes;
    if (!ReadFileBounded(path, MaxPictureFileBytes, bytes))
        return false;
    return LoadFromData(bytes);
}

bool TKvPicture::LoadFromData(const QByteArray& bytes)
{
    return LoadFromData(ClassForData(bytes), bytes);
}

// The loads below may be handed this picture's own class name and bytes: they are copied into the
// new record before the old one is let go.
bool TKvPicture::LoadFromData(const QString& className, const QByteArray& bytes)
{
    QImage image;
    if (!Decode(className, bytes, image) || image.isNull()) {
        Clear();
        return false;
    }
    auto record = std::make_shared<TRecord>(className, bytes, OwnStoredForm(className, bytes), image.width(),
                                            image.height());
    record->SetPixels(image);
    FRecord = std::move(record);
    return true;
}

bool TKvPicture::LoadFromDataDeferred(const QString& className, const QByteArray& bytes)
{
    int width = 0, height = 0;
    switch (ProbeSize(className, bytes, width, height)) {
    case prRefused:
        Clear();
        return false;
    case prUnknown:
        return LoadFromData(className, bytes);
    case prSized:
        break;
    }
    FRecord = std::make_shared<TRecord>(className, bytes, OwnStoredForm(className, bytes), width, height);
    return true;
}

bool TKvPicture::LoadFromStoredData(const QString& className, const QByteArray& stored)
{
    if (className.isEmpty()) {
        Clear();
        return false;
    }
    // The file: after a 32-bit length that covers exactly the rest, or the bytes themselves for
    // the classes that may be stored without the length. Everything kept is a copy of its own,
    // so Stored may be a view of a larger text.
    QByteArray file;
    bool bare = false, exact = false;
    if (StartsLikeFileOf(className, stored)) {
        file = QByteArray(stored.constData(), stored.size());
        bare = true;
    } else if (stored.size() >= 4) {
        quint32 length = 0;
        for (int i = 0; i < 4; ++i)
            length |= quint32(quint8(stored[i])) << (8 * i);
        if (length > 0 && qint64(length) <= qint64(stored.size()) - 4) {
            file = QByteArray(stored.constData() + 4, qsizetype(length));
            exact = qint64(length) == qint64(stored.size()) - 4;
        }
    }
    if (!file.isEmpty() && LoadFromDataDeferred(className, file)) {
        // Written back as read: the length and the file need no copy of their own; a bare file
        // is its own stored form.
        QByteArray keep;
        if (bare)
            keep = file;
        else if (!exact)
            keep = QByteArray(stored.constData(), stored.size());
        if (FRecord->Stored != keep) {
            const TRecord& read = *FRecord;
            auto record = std::make_shared<TRecord>(read.ClassName, read.Data, keep, read.Width, read.Height);
            if (read.Done.load(std::memory_order_acquire))
                record->SetPixels(read.Pixels);
            FRecord = std::move(record);
        }
        return true;
    }
    // Nothing decodes these bytes: they are kept, to be drawn as the placeholder and saved back.
    const QByteArray kept(stored.constData(), stored.size());
    auto record = std::make_shared<TRecord>(className, kept, kept, 0, 0);
    record->SetPixels(QImage());
    FRecord = std::move(record);
    return true;
}

void TKvPicture::AppendStoredData(QByteArray& out) const
{
    if (!FRecord)
        return;
    if (!FRecord->Stored.isEmpty()) {
        out.append(FRecord->Stored);
        return;
    }
    const QByteArray& bytes = FRecord->Data;
    out.reserve(out.size() + 4 + bytes.size());
    const quint32 n = quint32(bytes.size());
    for (int i = 0; i < 4; ++i)
        out.append(char((n >> (8 * i)) & 0xFF));
    out.append(bytes);
}

bool TKvPicture::SaveToFile(const QString& path) const
{
    return !Empty() && WriteFileSafely(path, FRecord->Data);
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
