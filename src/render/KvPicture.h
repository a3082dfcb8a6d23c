#pragma once
// TKvPicture: one graphic placed on a page, stored in a project or taken from an image set.
//
// A picture owns three things: the class name of its graphic ("TBitmap", "TJPEGImage",
// "TGIFImage", or "TPngImage" for anything read through Qt's other readers; empty when the
// picture is empty), the encoded bytes exactly as they were read, and the decoded pixels. Saving
// writes the encoded bytes back unchanged, so opening and saving a project never re-compresses a
// JPEG or loses a GIF's palette.
//
// Pictures read from a project are decoded when they are first drawn, not when the project is
// opened: only the header is read then, for the size, so that opening and saving a project with
// large photographs costs no more than moving their bytes. Copies of a picture share one record
// of class, bytes and size, and the pixels decoded for it. A deferred picture whose pixels then
// turn out to be damaged keeps its bytes (and saves them back) but draws as an empty picture.
// Pictures a user chooses (LoadFromFile) are decoded at once, so that errors show there.
//
// Decoded pixels are Format_RGB32 for opaque pictures and Format_ARGB32_Premultiplied for pictures
// with transparency (a GIF with a transparent index, a PNG with alpha, a BMP with an alpha mask).
//
// Every reader refuses a picture larger than MaxPictureSide pixels on a side or MaxPicturePixels
// in all, before it allocates anything of that size.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class TKvBitmap;

constexpr int MaxPictureSide = 32767;
constexpr qint64 MaxPicturePixels = 400'000'000;

// True when a picture of W x H pixels may be decoded (both sides at least 1).
constexpr bool PictureSizeAllowed(qint64 w, qint64 h)
{
    return w >= 1 && h >= 1 && w <= MaxPictureSide && h <= MaxPictureSide && w * h <= MaxPicturePixels;
}

// Writes Bytes to Path through a temporary file that replaces the target only once everything was
// written, so a failed write never leaves a broken file behind.
bool WriteFileSafely(const QString& path, const QByteArray& bytes);

class TKvPicture {
public:
    static inline const QString BitmapClass = QStringLiteral("TBitmap");
    static inline const QString JpegClass = QStringLiteral("TJPEGImage");
    static inline const QString GifClass = QStringLiteral("TGIFImage");
    static inline const QString PngClass = QStringLiteral("TPngImage");

    TKvPicture() = default;

    // True when the picture holds no graphic (a deferred picture that fails to decode is not
    // empty: it still has its bytes).
    bool Empty() const { return !FRecord; }
    void Clear();

    const QString& ClassName() const;
    const QByteArray& Data() const;
    // The decoded pixels, decoded on the first call for a deferred picture; null when the picture
    // is empty or its pixels do not decode.
    const QImage& Image() const;
    int Width() const;
    int Height() const;
    bool HasTransparency() const;
    // True once the pixels were decoded (or found not to decode); a deferred picture is not
    // decoded until its Image() is asked for.
    bool Decoded() const;

    // The class whose decoder reads Bytes, judged by their first bytes: "TBitmap", "TJPEGImage",
    // "TGIFImage", or "TPngImage" for anything else (left to Qt's readers).
    static QString ClassForData(const QByteArray& bytes);

    // Each load replaces the picture; on failure the picture is empty and the result false.
    bool LoadFromFile(const QString& path);
    bool LoadFromData(const QByteArray& bytes);
    // Data whose class is known (project files, image sets); an unknown class fails.
    bool LoadFromData(const QString& className, const QByteArray& bytes);
    // The same, but only the header is read now, for the size: the pixels are decoded when first
    // asked for. False (picture empty) for an unknown class or a header its decoder refuses.
    bool LoadFromDataDeferred(const QString& className, const QByteArray& bytes);

    // Writes the encoded bytes unchanged; false for an empty picture or a failed write.
    bool SaveToFile(const QString& path) const;

    void Assign(const TKvPicture& source) { *this = source; }
    // A "TBitmap" picture whose bytes are the BMP file of Bitmap (24 or 32 bits, as Bitmap is).
    bool AssignBitmap(const TKvBitmap& bitmap);
    // A "TJPEGImage" picture compressed from Bitmap at Quality (clamped to 10..100).
    bool AssignJpeg(const TKvBitmap& bitmap, int quality);

    // Pictures are equal when they hold the same graphic class and the same encoded bytes.
    friend bool operator==(const TKvPicture& a, const TKvPicture& b)
    {
        if (a.FRecord == b.FRecord)
            return true;
        return a.ClassName() == b.ClassName() && a.Data() == b.Data();
    }

private:
    struct TRecord;
    std::shared_ptr<const TRecord> FRecord;
};
