// JPEG reading and writing through libjpeg.
//
// libjpeg reports fatal errors through error_exit, which must not return. Ours jumps back to the
// setjmp of the function that set up the codec. Those functions hold no C++ object with a
// destructor after the setjmp (all libjpeg memory lives in its pools and is released by
// jpeg_destroy_*), and write their results only through references to objects of the caller.
#include "KvJpegCodec.h"
#include "KvGraphics.h"
#include "KvPicture.h"

#include <QBuffer>
#include <QSaveFile>
#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg's working memory for one picture (progressive pictures keep all their coefficients);
// beyond this it reports an error instead of allocating.
constexpr long JpegWorkingMemory = 1024L * 1024 * 1024;

struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->Jump, 1);
}

// Warnings about corrupt data are tolerated, as viewers do, except running out of data: a
// truncated picture is refused rather than shown with a grey lower part.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(cinfo);
    if (level < 0)
        ++cinfo->err->num_warnings;
}

void JpegOutputMessage(j_common_ptr) {}

void InitError(TJpegError& error)
{
    jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    error.Manager.emit_message = JpegEmitMessage;
    error.Manager.output_message = JpegOutputMessage;
}

// A destination that hands compressed data to a QIODevice in blocks.
struct TJpegDeviceDest {
    jpeg_destination_mgr Manager;
    QIODevice* Device;
    JOCTET Buffer[64 * 1024];
};

void DestInit(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TJpegDeviceDest*>(cinfo->dest);
    dest->Manager.next_output_byte = dest->Buffer;
    dest->Manager.free_in_buffer = sizeof dest->Buffer;
}

boolean DestEmpty(j_compress_ptr cinfo)
{
    // libjpeg asks for the whole buffer to be written, whatever free_in_buffer says.
    auto* dest = reinterpret_cast<TJpegDeviceDest*>(cinfo->dest);
    const qint64 n = qint64(sizeof dest->Buffer);
    if (dest->Device->write(reinterpret_cast<const char*>(dest->Buffer), n) != n)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    DestInit(cinfo);
    return TRUE;
}

void DestTerm(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TJpegDeviceDest*>(cinfo->dest);
    const qint64 n = qint64(sizeof dest->Buffer - dest->Manager.free_in_buffer);
    if (n > 0 && dest->Device->write(reinterpret_cast<const char*>(dest->Buffer), n) != n)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Converts one row of CMYK samples. Pictures with an Adobe marker store the inks inverted.
void CmykRow(const JSAMPLE* s, QRgb* d, int w, bool inverted)
{
    for (int x = 0; x < w; ++x, s += 4) {
        int c = s[0], m = s[1], y = s[2], k = s[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        d[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// After the header: false for a size or colour space we do not decode; otherwise chooses the
// output colour space (CMYK pictures are converted row by row).
bool AcceptHeader(jpeg_decompress_struct& cinfo, bool& cmyk)
{
    cmyk = false;
    if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height))
        return false;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        // Straight into the QImage rows: B,G,R,A bytes are Format_RGB32 in memory on little-endian
        // machines, and libjpeg sets the A byte to 255.
        cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        return true;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        cmyk = true;
        return true;
    default:
        return false;
    }
}

// Reads the markers up to the first scan, nothing of the compressed pixels.
bool ReadHeader(const QByteArray& data, int& width, int& height)
{
    jpeg_decompress_struct cinfo;
    TJpegError error;
    InitError(error);
    cinfo.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JpegWorkingMemory;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    bool cmyk = false;
    const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && AcceptHeader(cinfo, cmyk);
    if (ok) {
        width = int(cinfo.image_width);
        height = int(cinfo.image_height);
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

bool DecodeInto(const QByteArray& data, QImage& out)
{
    jpeg_decompress_struct cinfo;
    TJpegError error;
    InitError(error);
    cinfo.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JpegWorkingMemory;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    bool cmyk = false;
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !AcceptHeader(cinfo, cmyk)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    if (w != int(cinfo.image_width) || h != int(cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out = QImage(w, h, QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, JDIMENSION(w) * 4, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        if (cmyk) {
            if (jpeg_read_scanlines(&cinfo, cmykRow, 1) != 1)
                break;
            CmykRow(cmykRow[0], reinterpret_cast<QRgb*>(out.scanLine(y)), w, cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW row = out.scanLine(y);
            if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
                break;
        }
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return complete;
}

// Nothing is assigned in here between setjmp and the compression calls except through libjpeg's
// structures, so nothing the error path reads can be clobbered by the jump.
bool CompressTo(const TKvBitmap& bitmap, const int quality, QIODevice& device, const int dpi)
{
    const bool wide = bitmap.PixelFormat() == pf32bit;
    jpeg_compress_struct cinfo;
    TJpegError error;
    InitError(error);
    cinfo.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // The destination and its 64 KiB block live in libjpeg's pool, released with the codec even
    // after an error jump.
    auto* dest = static_cast<TJpegDeviceDest*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(TJpegDeviceDest)));
    dest->Manager.init_destination = DestInit;
    dest->Manager.empty_output_buffer = DestEmpty;
    dest->Manager.term_destination = DestTerm;
    dest->Device = &device;
    cinfo.dest = &dest->Manager;

    cinfo.image_width = JDIMENSION(bitmap.Width());
    cinfo.image_height = JDIMENSION(bitmap.Height());
    cinfo.input_components = wide ? 4 : 3;
    cinfo.in_color_space = wide ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (dpi > 0) {
        cinfo.density_unit = 1; // dots per inch
        cinfo.X_density = UINT16(std::min(dpi, 65535));
        cinfo.Y_density = cinfo.X_density;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // The rows go to libjpeg as they are: it reads B,G,R(,X) through the extended colour spaces and
    // never writes to its input.
    constexpr int Batch = 16;
    JSAMPROW rows[Batch];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = int(cinfo.next_scanline);
        const int count = std::min(Batch, bitmap.Height() - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(bitmap.ScanLine(first + i));
        if (jpeg_write_scanlines(&cinfo, rows, JDIMENSION(count)) == 0)
            break; // only a suspending destination returns 0, and ours never suspends
    }
    const bool complete = cinfo.next_scanline == cinfo.image_height;
    if (complete)
        jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return complete;
}

} // namespace

bool IsJpegData(const QByteArray& data)
{
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF;
}

bool JpegDecode(const QByteArray& data, QImage& image)
{
    image = QImage();
    if (!IsJpegData(data))
        return false;
    QImage out;
    if (!DecodeInto(data, out))
        return false;
    image = out;
    return true;
}

bool JpegReadSize(const QByteArray& data, int& width, int& height)
{
    width = height = 0;
    return IsJpegData(data) && ReadHeader(data, width, height);
}

bool JpegWrite(const TKvBitmap& bitmap, int quality, QIODevice& device, int dpi)
{
    if (bitmap.Empty() || bitmap.Width() > JPEG_MAX_DIMENSION || bitmap.Height() > JPEG_MAX_DIMENSION)
        return false;
    return CompressTo(bitmap, std::clamp(quality, JpegMinQuality, JpegMaxQuality), device, dpi);
}

bool JpegEncode(const TKvBitmap& bitmap, int quality, QByteArray& bytes, int dpi)
{
    bytes.clear();
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !JpegWrite(bitmap, quality, buffer, dpi))
        return false;
    buffer.close();
    bytes = out;
    return true;
}

bool JpegSaveToFile(const TKvBitmap& bitmap, int quality, const QString& path, int dpi)
{
    if (bitmap.Empty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!JpegWrite(bitmap, quality, file, dpi)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
