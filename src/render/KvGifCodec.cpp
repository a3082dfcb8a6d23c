// GIF reading through giflib's record-level calls, so that only the first frame is decoded and
// every size is checked before anything is allocated for it.
#include "KvGifCodec.h"
#include "KvPicture.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace {

struct TGifSource {
    const GifByteType* Data;
    qsizetype Size;
    qsizetype Pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* source = static_cast<TGifSource*>(gif->UserData);
    if (length <= 0)
        return 0;
    const qsizetype n = std::min<qsizetype>(length, source->Size - source->Pos);
    std::memcpy(buffer, source->Data + source->Pos, size_t(n));
    source->Pos += n;
    return int(n);
}

// After the descriptor of the first frame: the size of the picture it composes into, false when
// the frame or the picture cannot be decoded.
bool CanvasSize(const GifFileType* gif, int& width, int& height, int& left, int& top)
{
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0)
        return false;
    if (!PictureSizeAllowed(frame.Width, frame.Height) || frame.Left < 0 || frame.Top < 0)
        return false;
    // A frame reaching past the screen is clipped. A screen of no size is the frame itself: with
    // nothing to place the frame on, its offset would only make a canvas of empty pixels (a few
    // bytes could ask for a gigabyte).
    width = gif->SWidth;
    height = gif->SHeight;
    left = frame.Left;
    top = frame.Top;
    if (width <= 0 || height <= 0) {
        width = frame.Width;
        height = frame.Height;
        left = top = 0;
    }
    return PictureSizeAllowed(width, height);
}

// Composes the frame whose descriptor was just read onto a canvas of the logical screen.
bool ReadFrame(GifFileType* gif, int transparent, QImage& image)
{
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    int width = 0, height = 0, left = 0, top = 0;
    if (!CanvasSize(gif, width, height, left, top))
        return false;

    QRgb colors[256];
    std::fill(std::begin(colors), std::end(colors), qRgb(0, 0, 0));
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
        colors[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256)
        colors[transparent] = 0;

    // The frame is decoded before the canvas is allocated, and its rows are kept only as they
    // arrive, so that a short file declaring a large picture fails before it costs memory.
    // Interlaced frames arrive in four passes: every 8th row from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1.
    static constexpr int passStart[4] = {0, 4, 2, 1};
    static constexpr int passStep[4] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    const size_t visible = size_t(std::max(0, std::min(frame.Width, width - left)));
    std::vector<GifPixelType> line(size_t(frame.Width));
    std::vector<GifPixelType> kept;  // visible part of each row that lands on the canvas
    std::vector<int> keptRows;       // and the canvas row it lands on
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? passStart[pass] : 0;
        const int step = frame.Interlace ? passStep[pass] : 1;
        for (int y = start; y < frame.Height; y += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                return false;
            const int ty = top + y;
            if (ty >= height || visible == 0)
                continue;
            kept.insert(kept.end(), line.begin(), line.begin() + std::ptrdiff_t(visible));
            keptRows.push_back(ty);
        }
    }

    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return false;
    out.fill(0);
    bool seeThrough = left > 0 || top > 0 || left + frame.Width < width || top + frame.Height < height;
    for (size_t i = 0; i < keptRows.size(); ++i) {
        const GifPixelType* s = kept.data() + i * visible;
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(keptRows[i])) + left;
        for (size_t x = 0; x < visible; ++x) {
            d[x] = colors[s[x]];
            seeThrough = seeThrough || s[x] == transparent;
        }
    }
    // Every pixel is opaque when nothing was transparent: the same bits then read as RGB32.
    if (!seeThrough)
        out.reinterpretAsFormat(QImage::Format_RGB32);
    image = out;
    return true;
}

// Reads the records before the first frame and that frame's descriptor; Transparent is the index
// its graphic control extension names, if any.
bool ReadToFirstFrame(GifFileType* gif, int& transparent)
{
    transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type != EXTENSION_RECORD_TYPE)
            return false; // the trailer or garbage before any frame
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return false;
        // Block[0] is the length of the block that follows it.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
            GraphicsControlBlock gcb;
            if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                transparent = gcb.TransparentColor;
        }
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return false;
    }
}

// Runs Read on the opened file; false when the data is not a GIF or giflib refuses it.
template <typename Read>
bool WithGif(const QByteArray& data, Read read)
{
    if (!IsGifData(data))
        return false;
    TGifSource source{reinterpret_cast<const GifByteType*>(data.constData()), data.size(), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
    if (!gif)
        return false;
    const auto closer = qScopeGuard([gif] { DGifCloseFile(gif, nullptr); });
    return read(gif);
}

} // namespace

bool IsGifData(const QByteArray& data)
{
    return data.size() >= 6 && (data.startsWith("GIF87a") || data.startsWith("GIF89a"));
}

bool GifDecode(const QByteArray& data, QImage& image)
{
    image = QImage();
    return WithGif(data, [&image](GifFileType* gif) {
        int transparent = NO_TRANSPARENT_COLOR;
        return ReadToFirstFrame(gif, transparent) && ReadFrame(gif, transparent, image);
    });
}

bool GifReadSize(const QByteArray& data, int& width, int& height)
{
    width = height = 0;
    return WithGif(data, [&width, &height](GifFileType* gif) {
        int transparent = NO_TRANSPARENT_COLOR, left = 0, top = 0;
        return ReadToFirstFrame(gif, transparent) && CanvasSize(gif, width, height, left, top);
    });
}
