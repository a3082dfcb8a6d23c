// JPEG reading and writing through libjpeg.
//
// libjpeg reports fatal errors through error_exit, which must not return. Ours jumps back to the
// setjmp of the function that set up the codec. Those functions hold no C++ object with a
// destructor after the setjmp (all libjpeg memory lives in its pools and is released by
// jpeg_destroy_*), and write their results only through references to objects of the caller.
#include "KvJpegCodec.h"
#include "KvGraphics.h"
#include "KvParallel.h"
#include "KvPicture.h"

#include <QBuffer>
#include <QSaveFile>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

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

// Called from inside libjpeg: a device that throws (a QBuffer out of memory) must not unwind
// through its C frames, so any exception becomes a failed write and then libjpeg's error exit.
bool DestWrite(TJpegDeviceDest& dest, qint64 n) noexcept
{
    try {
        return dest.Device->write(reinterpret_cast<const char*>(dest.Buffer), n) == n;
    } catch (...) {
        return false;
    }
}

boolean DestEmpty(j_compress_ptr cinfo)
{
    // libjpeg asks for the whole buffer to be written, whatever free_in_buffer says.
    auto* dest = reinterpret_cast<TJpegDeviceDest*>(cinfo->dest);
    if (!DestWrite(*dest, qint64(sizeof dest->Buffer)))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    DestInit(cinfo);
    return TRUE;
}

void DestTerm(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TJpegDeviceDest*>(cinfo->dest);
    const qint64 n = qint64(sizeof dest->Buffer - dest->Manager.free_in_buffer);
    if (n > 0 && !DestWrite(*dest, n))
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

// Everything one picture's encoders share: the same size, quality, tables and density, whichever
// rows they are given.
void Configure(jpeg_compress_struct& cinfo, int width, bool wide, int rows, int quality, int dpi)
{
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(rows);
    cinfo.input_components = wide ? 4 : 3;
    cinfo.in_color_space = wide ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (dpi > 0) {
        cinfo.density_unit = 1; // dots per inch
        cinfo.X_density = UINT16(std::min(dpi, 65535));
        cinfo.Y_density = cinfo.X_density;
    }
}

void Configure(jpeg_compress_struct& cinfo, const TKvBitmap& bitmap, int rows, int quality, int dpi)
{
    Configure(cinfo, bitmap.Width(), bitmap.PixelFormat() == pf32bit, rows, quality, dpi);
}

// Hands rows FirstRow.. of Bitmap to a started compressor until it has all image_height rows. The
// rows go to libjpeg as they are: it reads B,G,R(,X) through the extended colour spaces and never
// writes to its input.
bool WriteRows(jpeg_compress_struct& cinfo, const TKvBitmap& bitmap, int firstRow)
{
    constexpr int Batch = 16;
    JSAMPROW rows[Batch];
    const int height = int(cinfo.image_height);
    while (int(cinfo.next_scanline) < height) {
        const int done = int(cinfo.next_scanline);
        const int count = std::min(Batch, height - done);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(bitmap.ScanLine(firstRow + done + i));
        if (jpeg_write_scanlines(&cinfo, rows, JDIMENSION(count)) == 0)
            break; // only a suspending destination returns 0, and ours never suspend
    }
    return int(cinfo.next_scanline) == height;
}

// Puts a destination into a created compressor. It lives in libjpeg's pool, released with the
// codec even after an error jump.
using TInstallDest = void (*)(jpeg_compress_struct& cinfo, void* target);

void InstallDeviceDest(jpeg_compress_struct& cinfo, void* device)
{
    auto* dest = static_cast<TJpegDeviceDest*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(TJpegDeviceDest)));
    dest->Manager.init_destination = DestInit;
    dest->Manager.empty_output_buffer = DestEmpty;
    dest->Manager.term_destination = DestTerm;
    dest->Device = static_cast<QIODevice*>(device);
    cinfo.dest = &dest->Manager;
}

// Compresses Rows rows of Bitmap from FirstRow on as a picture of their own. Each call has its own
// codec and jump target, so it may run on any thread; the bitmap is only read. Nothing is assigned
// in here between setjmp and the compression calls except through libjpeg's structures, so nothing
// the error path reads can be clobbered by the jump.
bool CompressRows(const TKvBitmap& bitmap, const int quality, const int dpi, const unsigned restartInterval,
                  const int firstRow, const int rows, const TInstallDest install, void* const target)
{
    jpeg_compress_struct cinfo;
    TJpegError error;
    InitError(error);
    cinfo.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    install(cinfo, target);
    Configure(cinfo, bitmap, rows, quality, dpi);
    cinfo.restart_interval = restartInterval;
    jpeg_start_compress(&cinfo, TRUE);
    const bool complete = WriteRows(cinfo, bitmap, firstRow);
    if (complete)
        jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return complete;
}

bool CompressOnePass(const TKvBitmap& bitmap, const int quality, QIODevice& device, const int dpi,
                     const unsigned restartInterval = 0)
{
    return CompressRows(bitmap, quality, dpi, restartInterval, 0, bitmap.Height(), InstallDeviceDest, &device);
}

// ---- Large pictures: strips compressed on several threads, joined at restart markers ----
//
// A restart marker ends an entropy-coded run: the encoder pads the last byte with 1-bits and starts
// the DC predictors again from zero, exactly as it does at the end of a picture. A strip of whole
// restart intervals compressed on its own is therefore, marker for marker, the stretch a single
// encoder with that restart interval writes for those rows; the strips only need their restart
// numbers counted on from their position and one header with the full height.

// A DRI segment counts MCUs in 16 bits.
constexpr qint64 MaxRestartInterval = 65535;
// Each strip spans at least this many restart intervals.
constexpr int MinIntervalsPerPiece = 2;

// One strip: a complete JPEG of its own rows, in a buffer grown by realloc (so that running out of
// memory is an error libjpeg reports, never an exception inside it).
struct TJpegPiece {
    int FirstInterval = 0;
    int Intervals = 0;
    int FirstRow = 0;
    int Rows = 0;
    unsigned char* Data = nullptr;
    size_t Capacity = 0;
    size_t Size = 0;
    size_t FrameAt = 0; // the SOF segment
    size_t ScanAt = 0; // the first byte after the SOS segment
    bool Done = false;

    TJpegPiece() = default;
    TJpegPiece(const TJpegPiece&) = delete;
    TJpegPiece& operator=(const TJpegPiece&) = delete;
    ~TJpegPiece() { std::free(Data); }
};

struct TJpegMemoryDest {
    jpeg_destination_mgr Manager;
    TJpegPiece* Piece;
};

void MemoryInit(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TJpegMemoryDest*>(cinfo->dest);
    TJpegPiece& piece = *dest->Piece;
    if (!piece.Data) {
        piece.Data = static_cast<unsigned char*>(std::malloc(piece.Capacity));
        if (!piece.Data)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    }
    dest->Manager.next_output_byte = piece.Data;
    dest->Manager.free_in_buffer = piece.Capacity;
}

boolean MemoryEmpty(j_compress_ptr cinfo)
{
    // Called with the whole buffer full.
    auto* dest = reinterpret_cast<TJpegMemoryDest*>(cinfo->dest);
    TJpegPiece& piece = *dest->Piece;
    const size_t capacity = piece.Capacity * 2;
    auto* grown = static_cast<unsigned char*>(std::realloc(piece.Data, capacity));
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    dest->Manager.next_output_byte = grown + piece.Capacity;
    dest->Manager.free_in_buffer = capacity - piece.Capacity;
    piece.Data = grown;
    piece.Capacity = capacity;
    return TRUE;
}

void MemoryTerm(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TJpegMemoryDest*>(cinfo->dest);
    dest->Piece->Size = dest->Piece->Capacity - dest->Manager.free_in_buffer;
}

void InstallMemoryDest(jpeg_compress_struct& cinfo, void* piece)
{
    auto* dest = static_cast<TJpegMemoryDest*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(TJpegMemoryDest)));
    dest->Manager.init_destination = MemoryInit;
    dest->Manager.empty_output_buffer = MemoryEmpty;
    dest->Manager.term_destination = MemoryTerm;
    dest->Piece = static_cast<TJpegPiece*>(piece);
    cinfo.dest = &dest->Manager;
}

// Compresses the piece's rows with the given restart interval into its buffer.
bool CompressPiece(const TKvBitmap& bitmap, const int quality, const int dpi, const unsigned restartInterval,
                   TJpegPiece& piece)
{
    return CompressRows(bitmap, quality, dpi, restartInterval, piece.FirstRow, piece.Rows, InstallMemoryDest, &piece);
}

int Field16(const unsigned char* p)
{
    return p[0] << 8 | p[1];
}

// Finds the frame header and the start of the entropy-coded data in a piece, and checks that its
// markers are the ones libjpeg writes for a baseline picture with this restart interval.
bool FindScan(TJpegPiece& piece, unsigned restartInterval)
{
    const unsigned char* d = piece.Data;
    const size_t size = piece.Size;
    if (size < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[size - 2] != 0xFF || d[size - 1] != 0xD9)
        return false;
    bool frame = false, restarts = false;
    size_t at = 2;
    while (at + 4 <= size && d[at] == 0xFF) {
        const int marker = d[at + 1];
        const size_t end = at + 2 + size_t(Field16(d + at + 2));
        if (end > size)
            return false;
        if (marker == 0xC0 && end - at >= 9) {
            piece.FrameAt = at;
            frame = true;
        } else if (marker == 0xDD && end - at == 6) {
            restarts = unsigned(Field16(d + at + 4)) == restartInterval;
        } else if (marker == 0xDA) {
            piece.ScanAt = end;
            return frame && restarts;
        }
        at = end;
    }
    return false;
}

// Renumbers the piece's restart markers by their place in the whole picture: the marker after
// interval i is RST(i mod 8). Inside entropy-coded data 0xFF is followed by a stuffed 0x00 or by a
// marker; anything else means the data is not what this code expects, and the piece is refused.
bool NumberRestarts(TJpegPiece& piece)
{
    unsigned char* p = piece.Data + piece.ScanAt;
    unsigned char* const end = piece.Data + piece.Size - 2; // before EOI
    int interval = piece.FirstInterval;
    while (p < end) {
        p = static_cast<unsigned char*>(std::memchr(p, 0xFF, size_t(end - p)));
        if (!p)
            break;
        if (p + 1 >= end)
            return false;
        if (p[1] >= 0xD0 && p[1] <= 0xD7)
            p[1] = static_cast<unsigned char>(0xD0 + (interval++ & 7));
        else if (p[1] != 0x00)
            return false;
        p += 2;
    }
    return interval == piece.FirstInterval + piece.Intervals - 1;
}

bool Put(QIODevice& device, const unsigned char* data, size_t size)
{
    return device.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// Writes the first piece's header with the full height, then every piece's entropy-coded data with
// the restart marker that separates it from the one before, then the end marker.
bool Splice(const std::vector<TJpegPiece>& pieces, const int height, QIODevice& device)
{
    const TJpegPiece* first = nullptr;
    for (const TJpegPiece& piece : pieces) {
        if (piece.Rows == 0)
            continue;
        if (!piece.Done)
            return false;
        if (!first)
            first = &piece;
    }
    if (!first)
        return false;
    std::vector<unsigned char> header(first->Data, first->Data + first->ScanAt);
    header[first->FrameAt + 5] = static_cast<unsigned char>(height >> 8);
    header[first->FrameAt + 6] = static_cast<unsigned char>(height & 0xFF);
    if (!Put(device, header.data(), header.size()))
        return false;
    for (const TJpegPiece& piece : pieces) {
        if (piece.Rows == 0)
            continue;
        if (&piece != first) {
            const int number = (piece.FirstInterval - 1) & 7; // the marker after the previous interval
            const unsigned char restart[2] = {0xFF, static_cast<unsigned char>(0xD0 + number)};
            if (!Put(device, restart, 2))
                return false;
        }
        if (!Put(device, piece.Data + piece.ScanAt, piece.Size - 2 - piece.ScanAt))
            return false;
    }
    const unsigned char end[2] = {0xFF, 0xD9};
    return Put(device, end, 2);
}

// The MCU size libjpeg chooses for this picture with our settings (16 x 16 with 4:2:0 sampling).
bool McuSize(const int pictureWidth, const bool wide, const int quality, const int dpi, int& width, int& height)
{
    jpeg_compress_struct cinfo;
    TJpegError error;
    InitError(error);
    cinfo.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    Configure(cinfo, pictureWidth, wide, 1, quality, dpi);
    int h = 1, v = 1;
    // A single component is coded block by block, whatever its sampling factors.
    if (cinfo.num_components > 1)
        for (int i = 0; i < cinfo.num_components; ++i) {
            h = std::max(h, cinfo.comp_info[i].h_samp_factor);
            v = std::max(v, cinfo.comp_info[i].v_samp_factor);
        }
    width = DCTSIZE * h;
    height = DCTSIZE * v;
    jpeg_destroy_compress(&cinfo);
    return true;
}

// How a picture of this size is cut into strips: one restart interval per MCU row, at least
// PerPiece intervals a strip. Split is false when the picture is too small to be cut (it is then
// written in one plain pass) or its rows are too long for a restart interval.
struct TStripPlan {
    bool Split = false;
    unsigned RestartInterval = 0;
    int IntervalRows = 0;
    int Intervals = 0;
    int PerPiece = 0;
};

bool PlanStrips(const int width, const int height, const bool wide, const int quality, const int dpi, TStripPlan& plan)
{
    plan = TStripPlan();
    int mcuWidth = 0, mcuHeight = 0;
    if (!McuSize(width, wide, quality, dpi, mcuWidth, mcuHeight))
        return false;
    plan.IntervalRows = mcuHeight;
    const qint64 mcusPerRow = (width + mcuWidth - 1) / mcuWidth;
    if (qint64(width) * height < JpegParallelPiecePixels || mcusPerRow > MaxRestartInterval)
        return true;
    plan.RestartInterval = unsigned(mcusPerRow);
    plan.Intervals = (height + mcuHeight - 1) / mcuHeight;
    const qint64 intervalPixels = qint64(width) * mcuHeight;
    const qint64 forPixels = (JpegParallelPiecePixels + intervalPixels - 1) / intervalPixels;
    plan.PerPiece = int(std::max<qint64>(MinIntervalsPerPiece, forPixels));
    plan.Split = plan.Intervals >= 2 * plan.PerPiece;
    return true;
}

enum class TPiecesResult { OnePass, Written, Failed };

// Compresses the picture in strips of whole restart intervals, one strip per thread, and joins
// them. Every restart interval is one MCU row: the finest split, and the picture's bytes do not
// depend on how many threads made them. OnePass when the picture is too small to split, or when
// this machine runs one thread (ParallelBands then hands all intervals to one call): the caller
// writes one pass with OnePassRestarts as its restart interval (0 for none).
TPiecesResult CompressInPieces(const TKvBitmap& bitmap, const int quality, QIODevice& device, const int dpi,
                               unsigned& onePassRestarts)
{
    onePassRestarts = 0;
    try {
        TStripPlan plan;
        if (!PlanStrips(bitmap.Width(), bitmap.Height(), bitmap.PixelFormat() == pf32bit, quality, dpi, plan))
            return TPiecesResult::Failed;
        if (!plan.Split)
            return TPiecesResult::OnePass; // too small to split, even with threads to spare
        const int width = bitmap.Width(), height = bitmap.Height();
        const unsigned restartInterval = plan.RestartInterval;
        const int intervalRows = plan.IntervalRows;
        const int intervals = plan.Intervals;
        const int perPiece = plan.PerPiece;
        // Indexed by the first interval of each piece; the other entries stay empty.
        std::vector<TJpegPiece> pieces(static_cast<size_t>(intervals));
        bool onePass = false;
        ParallelBands(intervals, perPiece, [&](int from, int to) {
            if (from == 0 && to == intervals) {
                // One thread gains nothing from strips: one pass, but with the same markers, so
                // that a picture's bytes never depend on the machine that wrote it.
                onePass = true;
                onePassRestarts = restartInterval;
                return;
            }
            TJpegPiece& piece = pieces[size_t(from)];
            piece.FirstInterval = from;
            piece.Intervals = to - from;
            piece.FirstRow = from * intervalRows;
            piece.Rows = std::min(height, to * intervalRows) - piece.FirstRow;
            // About a bit per pixel to start with; the buffer doubles when a picture needs more.
            piece.Capacity = std::max<size_t>(64 * 1024, size_t(width) * size_t(piece.Rows) / 8);
            piece.Done = CompressPiece(bitmap, quality, dpi, restartInterval, piece)
                && FindScan(piece, restartInterval) && NumberRestarts(piece);
        });
        if (onePass)
            return TPiecesResult::OnePass;
        return Splice(pieces, height, device) ? TPiecesResult::Written : TPiecesResult::Failed;
    } catch (const std::bad_alloc&) {
        return TPiecesResult::Failed;
    }
}

bool CompressTo(const TKvBitmap& bitmap, const int quality, QIODevice& device, const int dpi)
{
    // Small pictures (those kept in projects among them) never reach the split, so their bytes stay
    // those of one plain pass. Two strips of whole MCU rows, each of at least this many pixels,
    // can only come from a picture of at least this many pixels.
    unsigned restartInterval = 0;
    if (qint64(bitmap.Width()) * bitmap.Height() >= JpegParallelPiecePixels) {
        const TPiecesResult result = CompressInPieces(bitmap, quality, device, dpi, restartInterval);
        if (result != TPiecesResult::OnePass)
            return result == TPiecesResult::Written;
    }
    return CompressOnePass(bitmap, quality, device, dpi, restartInterval);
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
    return CommitSaveFile(file);
}

// ---- Pictures handed over in bands ----

bool JpegStreamsInBands(int width, int height, int quality, int dpi)
{
    TStripPlan plan;
    return width > 0 && height > 0 && width <= JPEG_MAX_DIMENSION && height <= JPEG_MAX_DIMENSION &&
           PlanStrips(width, height, false, std::clamp(quality, JpegMinQuality, JpegMaxQuality), dpi, plan) &&
           plan.Split;
}

int JpegBandRowMultiple(int width, int quality, int dpi)
{
    int mcuWidth = 0, mcuHeight = 0;
    if (!McuSize(std::max(1, width), false, std::clamp(quality, JpegMinQuality, JpegMaxQuality), dpi, mcuWidth, mcuHeight))
        return DCTSIZE;
    return mcuHeight;
}

bool TKvJpegBandWriter::Begin(int width, int height, int quality, int dpi, QIODevice& device)
{
    FDevice = &device;
    FWidth = width;
    FHeight = height;
    FQuality = std::clamp(quality, JpegMinQuality, JpegMaxQuality);
    FDpi = dpi;
    FRowsDone = 0;
    FFailed = !JpegStreamsInBands(width, height, FQuality, dpi);
    return !FFailed;
}

int TKvJpegBandWriter::RowMultiple() const
{
    return JpegBandRowMultiple(FWidth, FQuality, FDpi);
}

bool TKvJpegBandWriter::Add(const TKvBitmap& band)
{
    if (FFailed || !FDevice || band.Empty() || band.Width() != FWidth || band.PixelFormat() != pf24bit ||
        FRowsDone + band.Height() > FHeight)
        return Fail();
    try {
        TStripPlan plan;
        if (!PlanStrips(FWidth, FHeight, false, FQuality, FDpi, plan) || !plan.Split)
            return Fail();
        const int rows = band.Height();
        // Strips are whole restart intervals: only the last band may end inside one.
        if (FRowsDone % plan.IntervalRows != 0 || (rows % plan.IntervalRows != 0 && FRowsDone + rows != FHeight))
            return Fail();
        const int firstInterval = FRowsDone / plan.IntervalRows;
        const int intervals = (rows + plan.IntervalRows - 1) / plan.IntervalRows;
        std::vector<TJpegPiece> pieces(static_cast<size_t>(intervals));
        // Any cut of the intervals gives the same bytes, so the band's strips go to the threads
        // as the whole picture's would.
        ParallelBands(intervals, plan.PerPiece, [&](int from, int to) {
            TJpegPiece& piece = pieces[size_t(from)];
            piece.FirstInterval = firstInterval + from;
            piece.Intervals = to - from;
            piece.FirstRow = from * plan.IntervalRows;
            piece.Rows = std::min(rows, to * plan.IntervalRows) - piece.FirstRow;
            piece.Capacity = std::max<size_t>(64 * 1024, size_t(FWidth) * size_t(piece.Rows) / 8);
            piece.Done = CompressPiece(band, FQuality, FDpi, plan.RestartInterval, piece) &&
                         FindScan(piece, plan.RestartInterval) && NumberRestarts(piece);
        });
        for (const TJpegPiece& piece : pieces) {
            if (piece.Rows == 0)
                continue;
            if (!piece.Done)
                return Fail();
            if (piece.FirstInterval == 0) {
                // The header of the first strip, with the whole picture's height.
                std::vector<unsigned char> header(piece.Data, piece.Data + piece.ScanAt);
                header[piece.FrameAt + 5] = static_cast<unsigned char>(FHeight >> 8);
                header[piece.FrameAt + 6] = static_cast<unsigned char>(FHeight & 0xFF);
                if (!Put(*FDevice, header.data(), header.size()))
                    return Fail(true);
            } else {
                const unsigned char restart[2] = {0xFF, static_cast<unsigned char>(0xD0 + ((piece.FirstInterval - 1) & 7))};
                if (!Put(*FDevice, restart, 2))
                    return Fail(true);
            }
            if (!Put(*FDevice, piece.Data + piece.ScanAt, piece.Size - 2 - piece.ScanAt))
                return Fail(true);
        }
        FRowsDone += rows;
        return true;
    } catch (const std::bad_alloc&) {
        return Fail();
    }
}

bool TKvJpegBandWriter::Finish()
{
    if (FFailed || !FDevice || FRowsDone != FHeight)
        return Fail();
    const unsigned char end[2] = {0xFF, 0xD9};
    return Put(*FDevice, end, 2) || Fail(true);
}

bool TKvJpegBandWriter::Fail(bool writing)
{
    FFailed = true;
    FWriteFailed = FWriteFailed || writing;
    return false;
}
