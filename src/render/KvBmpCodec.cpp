// BMP reader and writer. The reader checks every field against the data before using it; the
// writer streams rows so that a large page never needs a second full copy in memory.
#include "KvBmpCodec.h"
#include "KvGraphics.h"
#include "KvPicture.h"

#include <QBuffer>
#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int CoreHeaderSize = 12;
constexpr quint32 BI_RGB = 0;
constexpr quint32 BI_RLE8 = 1;
constexpr quint32 BI_RLE4 = 2;
constexpr quint32 BI_BITFIELDS = 3;
constexpr quint32 BI_ALPHABITFIELDS = 6;

quint16 U16(const uchar* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 U32(const uchar* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

void Put16(uchar*& p, quint16 v)
{
    *p++ = uchar(v);
    *p++ = uchar(v >> 8);
}

void Put32(uchar*& p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        *p++ = uchar(v >> (8 * i));
}

// One colour channel of a BI_BITFIELDS pixel: where it sits and how to widen it to 8 bits.
struct TBitField {
    quint32 Mask = 0;
    int Shift = 0;
    int Bits = 0;

    // False for a mask whose bits are not one contiguous run.
    bool Init(quint32 mask)
    {
        Mask = mask;
        if (mask == 0)
            return true;
        Shift = std::countr_zero(mask);
        Bits = std::countr_one(mask >> Shift);
        return Bits == 32 || (mask >> Shift) == (quint32(1) << Bits) - 1;
    }

    int Value(quint32 pixel) const
    {
        if (Mask == 0)
            return 0;
        const quint32 v = (pixel & Mask) >> Shift;
        if (Bits >= 8)
            return int(v >> (Bits - 8));
        return int(v * 255 / ((quint32(1) << Bits) - 1));
    }
};

enum TBmpPacking { bpRows, bpRle8, bpRle4 };

struct TBmpLayout {
    qint64 Width = 0;
    qint64 Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    TBmpPacking Packing = bpRows;
    bool BitFields = false; // 16- and 32-bit pixels through Fields
    bool AlphaMask = false;
    TBitField Fields[4]; // red, green, blue, alpha
    QRgb Palette[256];
    qint64 PixelOffset = 0;
    qint64 Stride = 0;
};

// The masks of a BI_BITFIELDS (three) or BI_ALPHABITFIELDS (four) picture, from Masks.
bool ReadMasks(const uchar* masks, int count, TBmpLayout& l)
{
    l.BitFields = true;
    for (int i = 0; i < count; ++i)
        if (!l.Fields[i].Init(U32(masks + 4 * i)))
            return false;
    l.AlphaMask = l.Fields[3].Mask != 0;
    return true;
}

// Reads and checks the headers and the palette. Everything that decides where bytes are read is
// checked against Size here, so that the row decoders need no further bounds checks (the
// run-length decoders check each run against the data themselves).
//
// Headers: the OS/2 1.x core header (12 bytes: 16-bit sizes, 3-byte palette entries), the
// Windows info header (40) and its V2..V5 extensions (52, 56, 108, 124), and the OS/2 2.x header
// (16 to 64 bytes, laid out as the info header as far as it goes).
bool ReadLayout(const uchar* p, qint64 size, TBmpLayout& l)
{
    if (size < FileHeaderSize + CoreHeaderSize || p[0] != 'B' || p[1] != 'M')
        return false;
    const qint64 offBits = U32(p + 10);
    const qint64 headerSize = U32(p + 14);
    const bool core = headerSize == CoreHeaderSize;
    const bool windows =
        headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124;
    const bool os2 = !windows && headerSize >= 16 && headerSize <= 64 && headerSize % 4 == 0;
    if (!core && !windows && !os2)
        return false;
    if (FileHeaderSize + headerSize > size)
        return false;
    const uchar* h = p + FileHeaderSize;
    quint32 compression = BI_RGB;
    qint64 colorsUsed = 0;
    if (core) {
        l.Width = U16(h + 4);
        l.Height = U16(h + 6);
        l.BitCount = U16(h + 10);
    } else {
        l.Width = qint32(U32(h + 4));
        const qint64 height = qint32(U32(h + 8));
        l.TopDown = height < 0;
        l.Height = height < 0 ? -height : height;
        l.BitCount = U16(h + 14);
        // An OS/2 2.x header may end before the compression and palette fields: they are 0.
        if (headerSize >= 20)
            compression = U32(h + 16);
        if (headerSize >= 36)
            colorsUsed = U32(h + 32);
    }
    if (!PictureSizeAllowed(l.Width, l.Height))
        return false;

    qint64 tableStart = FileHeaderSize + headerSize;
    switch (compression) {
    case BI_RGB:
        if (l.BitCount == 16) {
            // 16-bit pictures without masks are 5-5-5.
            l.BitFields = true;
            l.Fields[0].Init(0x7C00);
            l.Fields[1].Init(0x03E0);
            l.Fields[2].Init(0x001F);
        }
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (l.BitCount != (compression == BI_RLE8 ? 8 : 4))
            return false;
        l.Packing = compression == BI_RLE8 ? bpRle8 : bpRle4;
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: {
        // OS/2 2.x uses the value 3 for its own Huffman coding, which is not read.
        if (!windows || (l.BitCount != 16 && l.BitCount != 32))
            return false;
        const int count = compression == BI_ALPHABITFIELDS ? 4 : 3;
        if (headerSize == InfoHeaderSize) {
            // The masks follow a plain info header.
            if (tableStart + 4 * count > size)
                return false;
            if (!ReadMasks(p + tableStart, count, l))
                return false;
            tableStart += 4 * count;
        } else if (!ReadMasks(h + InfoHeaderSize, headerSize >= 56 ? 4 : 3, l)) {
            // V2 headers hold three masks, V3 and later four (the alpha mask may be 0).
            return false;
        }
        break;
    }
    default:
        return false; // embedded JPEG or PNG (printer formats), OS/2 Huffman and RLE24
    }

    std::fill(std::begin(l.Palette), std::end(l.Palette), qRgb(0, 0, 0));
    qint64 dataStart = tableStart;
    switch (l.BitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const qint64 maxColors = qint64(1) << l.BitCount;
        const int entrySize = core ? 3 : 4;
        qint64 colors = colorsUsed ? colorsUsed : maxColors;
        if (core && offBits > tableStart) // the core header has no count: the palette fills the gap
            colors = std::min(maxColors, (offBits - tableStart) / entrySize);
        if (colors > maxColors)
            return false;
        if (tableStart + colors * entrySize > size)
            return false;
        for (qint64 i = 0; i < colors; ++i) {
            const uchar* e = p + tableStart + i * entrySize;
            l.Palette[i] = qRgb(e[2], e[1], e[0]);
        }
        dataStart = tableStart + colors * entrySize;
        break;
    }
    case 16:
    case 24:
    case 32:
        if (l.Packing != bpRows)
            return false;
        break;
    default:
        return false;
    }

    // The pixels may not overlap the headers or the palette, and must all be in the data; only the
    // padding of the last row may be missing, as some writers leave it out. Run-length data has
    // no fixed size: it must start inside the data.
    if (offBits < dataStart)
        return false;
    l.PixelOffset = offBits;
    if (l.Packing != bpRows)
        return l.PixelOffset < size;
    l.Stride = (l.Width * l.BitCount + 31) / 32 * 4;
    const qint64 lastRow = (l.Width * l.BitCount + 7) / 8;
    return l.PixelOffset + l.Stride * (l.Height - 1) + lastRow <= size;
}

void DecodePaletteRow(const uchar* s, QRgb* d, const TBmpLayout& l)
{
    const int w = int(l.Width);
    switch (l.BitCount) {
    case 1:
        for (int x = 0; x < w; ++x)
            d[x] = l.Palette[(s[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 2:
        for (int x = 0; x < w; ++x)
            d[x] = l.Palette[(s[x >> 2] >> (6 - 2 * (x & 3))) & 3];
        break;
    case 4:
        for (int x = 0; x < w; ++x)
            d[x] = l.Palette[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
        break;
    default:
        for (int x = 0; x < w; ++x)
            d[x] = l.Palette[s[x]];
        break;
    }
}

void Decode24Row(const uchar* s, QRgb* d, int w)
{
    for (int x = 0; x < w; ++x, s += 3)
        d[x] = qRgb(s[2], s[1], s[0]);
}

// 16- and 32-bit pixels. Sets AnyAlpha when a pixel of the row has alpha other than 0 (only with
// an alpha mask).
void DecodeMaskedRow(const uchar* s, QRgb* d, const TBmpLayout& l, bool& anyAlpha)
{
    const int w = int(l.Width);
    if (!l.BitFields) {
        for (int x = 0; x < w; ++x, s += 4)
            d[x] = qRgb(s[2], s[1], s[0]);
        return;
    }
    const int bytes = l.BitCount / 8;
    for (int x = 0; x < w; ++x, s += bytes) {
        const quint32 px = bytes == 4 ? U32(s) : U16(s);
        int a = 255;
        if (l.AlphaMask) {
            a = l.Fields[3].Value(px);
            anyAlpha = anyAlpha || a != 0;
        }
        d[x] = qRgba(l.Fields[0].Value(px), l.Fields[1].Value(px), l.Fields[2].Value(px), a);
    }
}

// Run-length pictures: pairs of a count and an index (RLE8) or two alternating indices (RLE4),
// and escapes for the end of a row, the end of the picture, a jump and a run of literal indices.
// Pixels no run reaches (after a jump, an early end of a row or of the data) take palette entry
// 0. A stream that ends without its end mark keeps what it drew.
void DecodeRle(const uchar* p, qint64 size, const TBmpLayout& l, QImage& out)
{
    out.fill(l.Palette[0]);
    const bool four = l.Packing == bpRle4;
    const qint64 w = l.Width, h = l.Height;
    qint64 x = 0, row = 0, at = l.PixelOffset;
    QRgb* line = nullptr;
    const auto seekRow = [&] {
        line = row < h ? reinterpret_cast<QRgb*>(out.scanLine(int(l.TopDown ? row : h - 1 - row))) : nullptr;
    };
    const auto put = [&](int index) {
        if (line && x < w)
            line[x] = l.Palette[index];
        ++x;
    };
    seekRow();
    while (row < h && at + 2 <= size) {
        const int count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < w; ++i)
                put(four ? (i & 1 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of row
            x = 0;
            ++row;
            seekRow();
            break;
        case 1: // end of picture
            return;
        case 2: // jump right and up
            if (at + 2 > size)
                return;
            x += p[at];
            row += p[at + 1];
            at += 2;
            seekRow();
            break;
        default: { // literal indices, padded to an even number of bytes
            const qint64 bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > size)
                return;
            for (int i = 0; i < value; ++i)
                put(four ? (i & 1 ? p[at + i / 2] & 0x0F : p[at + i / 2] >> 4) : p[at + i]);
            at += (bytes + 1) & ~qint64(1);
            break;
        }
        }
    }
}

// An alpha channel that is 0 everywhere comes from writers that fill the byte with nothing; such
// a picture is opaque. One that is 255 everywhere is opaque as well.
void FinishAlpha(QImage& image, bool anyAlpha)
{
    bool translucent = false;
    for (int y = 0; y < image.height() && anyAlpha && !translucent; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255) {
                translucent = true;
                break;
            }
    }
    if (!translucent) {
        for (int y = 0; y < image.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xFF000000u;
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return;
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

bool IsBmpData(const QByteArray& data)
{
    return data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool BmpDecode(const QByteArray& data, QImage& image)
{
    image = QImage();
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    TBmpLayout l;
    if (!ReadLayout(p, data.size(), l))
        return false;
    QImage out(int(l.Width), int(l.Height), l.AlphaMask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return false;
    if (l.Packing != bpRows) {
        DecodeRle(p, data.size(), l, out);
        image = out;
        return true;
    }
    bool anyAlpha = false;
    for (qint64 row = 0; row < l.Height; ++row) {
        const uchar* s = p + l.PixelOffset + row * l.Stride;
        const int y = int(l.TopDown ? row : l.Height - 1 - row);
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (l.BitCount <= 8)
            DecodePaletteRow(s, d, l);
        else if (l.BitCount == 24)
            Decode24Row(s, d, int(l.Width));
        else
            DecodeMaskedRow(s, d, l, anyAlpha);
    }
    if (l.AlphaMask)
        FinishAlpha(out, anyAlpha);
    image = out;
    return true;
}

bool BmpReadSize(const QByteArray& data, int& width, int& height)
{
    width = height = 0;
    TBmpLayout l;
    if (!ReadLayout(reinterpret_cast<const uchar*>(data.constData()), data.size(), l))
        return false;
    width = int(l.Width);
    height = int(l.Height);
    return true;
}

bool TKvBmpBandWriter::Begin(int width, int height, int bytesPerPixel, int dpi, QIODevice& device)
{
    FDevice = nullptr;
    FFailed = true;
    if (width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4))
        return false;
    const qint64 w = width, h = height;
    FRowBytes = w * bytesPerPixel;
    FStride = (FRowBytes + 3) / 4 * 4;
    const qint64 imageSize = FStride * h;
    const qint64 fileSize = FileHeaderSize + InfoHeaderSize + imageSize;
    if (fileSize > qint64(0xFFFFFFFFu)) // the format's size fields are 32 bits
        return false;
    const quint32 pelsPerMeter = dpi > 0 ? quint32(std::lround(dpi / 0.0254)) : 0;

    uchar header[FileHeaderSize + InfoHeaderSize];
    uchar* q = header;
    *q++ = 'B';
    *q++ = 'M';
    Put32(q, quint32(fileSize));
    Put32(q, 0);
    Put32(q, FileHeaderSize + InfoHeaderSize);
    Put32(q, InfoHeaderSize);
    Put32(q, quint32(w));
    Put32(q, quint32(h)); // positive: bottom-up
    Put16(q, 1);
    Put16(q, quint16(bytesPerPixel * 8));
    Put32(q, BI_RGB);
    Put32(q, quint32(imageSize));
    Put32(q, pelsPerMeter);
    Put32(q, pelsPerMeter);
    Put32(q, 0);
    Put32(q, 0);
    if (device.write(reinterpret_cast<const char*>(header), sizeof header) != qint64(sizeof header))
        return false;
    FDevice = &device;
    FWidth = width;
    FBytesPerPixel = bytesPerPixel;
    FRowsLeft = height;
    FRow.assign(size_t(FStride), 0);
    FFailed = false;
    return true;
}

bool TKvBmpBandWriter::Add(const TKvBitmap& band)
{
    if (FFailed || band.Empty() || band.Width() != FWidth || band.BytesPerPixel() != FBytesPerPixel ||
        band.Height() > FRowsLeft) {
        FFailed = true;
        return false;
    }
    // TKvBitmap rows already hold B,G,R(,A) in file order; only the padding differs, so each row
    // goes out through one small buffer.
    for (int y = band.Height() - 1; y >= 0; --y) {
        std::memcpy(FRow.data(), band.ScanLine(y), size_t(FRowBytes));
        if (FDevice->write(FRow.data(), FStride) != FStride) {
            FFailed = true;
            return false;
        }
    }
    FRowsLeft -= band.Height();
    return true;
}

bool BmpWrite(const TKvBitmap& bitmap, QIODevice& device, int dpi)
{
    if (bitmap.Empty())
        return false;
    TKvBmpBandWriter writer;
    return writer.Begin(bitmap.Width(), bitmap.Height(), bitmap.BytesPerPixel(), dpi, device) && writer.Add(bitmap) &&
           writer.Finish();
}

bool BmpEncode(const TKvBitmap& bitmap, QByteArray& bytes, int dpi)
{
    bytes.clear();
    QByteArray out;
    if (!bitmap.Empty())
        out.reserve(FileHeaderSize + InfoHeaderSize + qsizetype(bitmap.BytesPerLine()) * bitmap.Height());
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !BmpWrite(bitmap, buffer, dpi))
        return false;
    buffer.close();
    bytes = out;
    return true;
}

bool BmpSaveToFile(const TKvBitmap& bitmap, const QString& path, int dpi)
{
    if (bitmap.Empty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!BmpWrite(bitmap, file, dpi)) {
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}
