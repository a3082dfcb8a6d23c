#pragma once
// Small generated pictures shared by the picture and codec tests.
#include "render/KvGraphics.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include <gif_lib.h>

namespace fixtures {

// A smooth picture (JPEG keeps such pictures close) with a known colour at every pixel.
inline TColor GradientColor(int x, int y, int w, int h)
{
    return RGBColor(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 128);
}

inline TKvBitmap GradientBitmap(int w, int h, TKvPixelFormat format)
{
    TKvBitmap bitmap(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.FillSolid(TRect(x, y, x + 1, y + 1), GradientColor(x, y, w, h));
    return bitmap;
}

inline QRgb ToRgb(TColor c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A GIF written by giflib's encoder. Pixels are palette indices in display order, Width x Height
// of the frame; interlaced frames are handed to the encoder in pass order, as the format stores
// them.
struct TGifSpec {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<QRgb> Palette;     // global colour table (size a power of 2, 2..256)
    std::vector<QRgb> LocalPalette; // optional local colour table of the frame
    std::vector<GifPixelType> Pixels;
    int Transparent = -1;
    bool Interlace = false;
    bool SecondFrame = false; // a second, different frame after the first
};

inline int GifWriteToArray(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

inline ColorMapObject* GifMap(const std::vector<QRgb>& colors)
{
    std::vector<GifColorType> entries;
    for (QRgb c : colors)
        entries.push_back(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
    return GifMakeMapObject(int(entries.size()), entries.data());
}

inline bool PutGifFrame(GifFileType* gif, const TGifSpec& s, const std::vector<GifPixelType>& pixels)
{
    if (s.Transparent >= 0) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, s.Transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_ERROR)
            return false;
    }
    ColorMapObject* local = s.LocalPalette.empty() ? nullptr : GifMap(s.LocalPalette);
    const int ok = EGifPutImageDesc(gif, s.Left, s.Top, s.Width, s.Height, s.Interlace, local);
    GifFreeMapObject(local);
    if (ok == GIF_ERROR)
        return false;
    std::vector<int> order;
    if (s.Interlace) {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < s.Height; y += step[p])
                order.push_back(y);
    } else {
        for (int y = 0; y < s.Height; ++y)
            order.push_back(y);
    }
    for (int y : order) {
        std::vector<GifPixelType> row(pixels.begin() + y * s.Width, pixels.begin() + (y + 1) * s.Width);
        if (EGifPutLine(gif, row.data(), s.Width) == GIF_ERROR)
            return false;
    }
    return true;
}

inline QByteArray MakeGif(const TGifSpec& s)
{
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWriteToArray, &error);
    if (!gif)
        return {};
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = GifMap(s.Palette);
    bool ok = EGifPutScreenDesc(gif, s.ScreenWidth, s.ScreenHeight, 8, 0, global) != GIF_ERROR;
    GifFreeMapObject(global);
    ok = ok && PutGifFrame(gif, s, s.Pixels);
    if (ok && s.SecondFrame) {
        std::vector<GifPixelType> other(s.Pixels.size(), 0);
        ok = PutGifFrame(gif, s, other);
    }
    EGifCloseFile(gif, &error);
    return ok ? out : QByteArray();
}

// A 4 x 3 GIF of four colours whose index 3 is transparent when asked.
inline TGifSpec SmallGif(bool transparent)
{
    TGifSpec s;
    s.ScreenWidth = s.Width = 4;
    s.ScreenHeight = s.Height = 3;
    s.Palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    s.Pixels = {0, 1, 2, 3, //
                1, 2, 3, 0, //
                2, 2, 1, 1};
    s.Transparent = transparent ? 3 : -1;
    return s;
}

inline QByteArray PngBytes(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace fixtures
