#pragma once
// TKvPicture: one graphic placed on a page, stored in a project or taken from an image set.
//
// A picture owns three things: the class name of its graphic ("TBitmap", "TJPEGImage",
// "TGIFImage", "TIcon", or "TPngImage" for anything else read through Qt's readers; empty when
// the picture is empty), the encoded bytes exactly as they were read, and the decoded pixels.
// Saving writes the encoded bytes back unchanged, so opening and saving a project never
// re-compresses a JPEG or loses a GIF's palette.
//
// Pictures read from a project are decoded when they are first drawn, not when the project is
// opened: only the header is read then, for the size, so that opening and saving a project with
// large photographs costs no more than moving their bytes. Copies of a picture share one record
// of class, bytes and size, and the pixels decoded for it. A picture of a project that cannot be
// decoded at all (a class this program has no decoder for, such as "TMetafile", or bytes its
// decoder refuses) is kept with its class name and its stored bytes, written back unchanged, and
// drawn as the proof placeholder; so is a deferred picture whose pixels turn out to be damaged.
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

class QSaveFile;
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
// Reads the regular file Path whole into Out; false (Out empty) when it is missing, no regular
// file (a device, a pipe, a folder), larger than MaxBytes or not readable.
bool ReadFileBounded(const QString& path, qint64 maxBytes, QByteArray& out);
// Finishes a save through File: writes out what it still buffers, then replaces the target. A write
// the disk cuts short cancels the save and leaves the target as it was. QSaveFile's own commit
// flushes the buffer too but does not notice that flush failing, and puts the truncated file in
// place; every save of the program therefore ends here rather than in commit.
bool CommitSaveFile(QSaveFile& file);

class TKvPicture {
public:
    static inline const QString BitmapClass = QStringLiteral("TBitmap");
    static inline const QString JpegClass = QStringLiteral("TJPEGImage");
    static inline const QString GifClass = QStringLiteral("TGIFImage");
    static inline const QString PngClass = QStringLiteral("TPngImage");
    static inline const QString IconClass = QStringLiteral("TIcon");

    TKvPicture() = default;

    // True when the picture holds no graphic (a picture that fails to decode is not empty: it
    // still has its bytes).
    bool Empty() const { return !FRecord; }
    // True when the picture holds a graphic whose pixels do not decode: it is drawn as the proof
    // placeholder. Decodes a deferred picture.
    bool DrawsAsPlaceholder() const { return FRecord && Image().isNull(); }
    // True when the picture holds bytes of a kind this program reads (BMP, JPEG, GIF, PNG) whose
    // header does not read: they are kept as they are and drawn as the placeholder. Bytes of a
    // kind it does not know are not unreadable, only foreign. Decodes nothing.
    bool Unreadable() const;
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
    // "TGIFImage", "TIcon", or "TPngImage" for anything else (left to Qt's readers).
    static QString ClassForData(const QByteArray& bytes);

    // Each load replaces the picture; on failure the picture is empty and the result false.
    bool LoadFromFile(const QString& path);
    bool LoadFromData(const QByteArray& bytes);
    // Data whose class is known (project files, image sets); an unknown class fails.
    bool LoadFromData(const QString& className, const QByteArray& bytes);
    // The same, but only the header is read now, for the size: the pixels are decoded when first
    // asked for. False (picture empty) for an unknown class or a header its decoder refuses.
    bool LoadFromDataDeferred(const QString& className, const QByteArray& bytes);

    // A picture as a project stores it: Stored is what follows the class name. For "TBitmap",
    // "TJPEGImage" and "TPngImage" that is a 32-bit little-endian length and the file; "TGIFImage"
    // and "TIcon" are taken with that length or without it (the file's own signature tells).
    // Only the header is read now. A class without a decoder, or bytes its decoder refuses, are
    // kept as they are and draw as the placeholder. False (picture empty) for an empty class.
    bool LoadFromStoredData(const QString& className, const QByteArray& stored);
    // Appends what a project stores after the class name: the stored bytes exactly as they were
    // read, or for a picture read elsewhere the length and the file ("TIcon": the file alone).
    void AppendStoredData(QByteArray& out) const;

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
