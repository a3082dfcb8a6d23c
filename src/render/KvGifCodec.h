#pragma once
// GIF files through giflib, read from memory. Only the first frame is decoded, composed on the
// logical screen with its transparent index; GIF pictures keep their file bytes, so they are
// written back as they were read and need no encoder here.
#include <QByteArray>
#include <QImage>

// True when Data starts like a GIF file.
bool IsGifData(const QByteArray& data);

// Decodes the first frame into Image: Format_ARGB32_Premultiplied when some pixel is transparent
// (a transparent index, or screen not covered by the frame), else Format_RGB32. On failure Image
// is null and the result false.
bool GifDecode(const QByteArray& data, QImage& image);
// Reads the records up to the first frame's descriptor, none of its pixels: the size of the picture
// GifDecode would give, when it takes the frame.
bool GifReadSize(const QByteArray& data, int& width, int& height);
