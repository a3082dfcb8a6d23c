#pragma once
// Byte-level builders for image-set tests: resource tables, pack headers, picture lists and
// thumbnail caches written field by field from their layouts, independently of the program's own
// writers, so that the readers are tested against the formats rather than against themselves.
#include "render/KvBmpCodec.h"
#include "render/KvGraphics.h"
#include "render/KvJpegCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <utility>
#include <vector>

namespace fixtures {

inline QByteArray I16(qint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

inline QByteArray I32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

inline QByteArray I64(qint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    return QByteArray(b, 8);
}

// An int64 length and the bytes.
inline QByteArray Str(const QByteArray& s)
{
    return I64(s.size()) + s;
}

// A zlib stream (Qt's compressed form without its four-byte length prefix).
inline QByteArray Zlib(const QByteArray& data)
{
    return qCompress(data).mid(4);
}

// The content of a zlib stream (qUncompress takes a big-endian size hint before it).
inline QByteArray Unzlib(const QByteArray& stream)
{
    QByteArray prefixed(4, '\0');
    qToBigEndian<quint32>(1u << 20, prefixed.data());
    return qUncompress(prefixed + stream);
}

// Two bytes of format number, then "Kv".
inline qint32 Version(quint16 format)
{
    return qint32(quint32(format) | (quint32('K') << 16) | (quint32('v') << 24));
}

using Entry = std::pair<qint32, QByteArray>; // type and content (compressed here when negative)

inline QByteArray ResTable(qint32 version, const std::vector<Entry>& entries)
{
    QByteArray head = I32(version) + I32(qint32(entries.size()));
    QByteArray body;
    for (const auto& [type, content] : entries) {
        const QByteArray stored = type < 0 ? Zlib(content) : content;
        head += I32(type) + I32(qint32(stored.size()));
        body += stored;
    }
    return head + body;
}

inline QByteArray SetHeader(qint32 format, qint32 count)
{
    return I32(format) + I32(count) + I32(7) + I32(9) + Str("first") + Str("second");
}

inline TKvBitmap Solid(int w, int h, TColor color)
{
    TKvBitmap b(w, h, pf24bit);
    b.Fill(color);
    return b;
}

inline QByteArray Bmp(const TKvBitmap& b)
{
    QByteArray out;
    BmpEncode(b, out);
    return out;
}

inline QByteArray Jpeg(const TKvBitmap& b)
{
    QByteArray out;
    JpegEncode(b, 95, out);
    return out;
}

// The first picture-list layout: lengths, count, transparent colour, the texts, the strip BMP.
inline QByteArray ImageList1(const QByteArray& widths, const QByteArray& heights, qint32 count, qint32 transparent,
                             const QByteArray& strip)
{
    return I32(qint32(widths.size())) + I32(qint32(heights.size())) + I32(count) + I32(transparent) + widths +
           heights + strip;
}

// A cache entry of type -20: name length, data length, name, data.
inline QByteArray ThnEntry(const QByteArray& name, const QByteArray& data)
{
    return I32(qint32(name.size())) + I32(qint32(data.size())) + name + data;
}

inline QByteArray ThnHeader(qint32 w, qint32 h)
{
    return I32(0) + I32(w) + I32(h);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The colour of pixel (X, Y) of a 24- or 32-bit picture.
inline TColor PixelAt(const TKvBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    return RGBColor(p[2], p[1], p[0]);
}

} // namespace fixtures
