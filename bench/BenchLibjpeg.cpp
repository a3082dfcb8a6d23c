/*
 * Times libjpeg alone compressing a rendered page into a heap buffer, and renders a project once
 * so that this timing can be repeated on its pixels. LibjpegAloneSeconds installs an error handler
 * that jumps back instead of exiting, feeds the bitmap's rows one scanline at a time and returns
 * the wall seconds. LibjpegSecondsOfProject fixes the process date, loads and composes the
 * project, renders it, and returns the median of the compression runs, or -1 when loading or
 * rendering fails.
 */
#include "BenchLibjpeg.h"

#include "BenchProcess.h"
#include "calendar/KvXCalendar.h"
#include "page/KvXDesignBase.h"
#include "render/KvGraphics.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

// The manager comes first, so the jpeg_error_mgr pointer libjpeg hands back can be cast to the
// whole struct to reach Jump.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

} // namespace

double LibjpegAloneSeconds(const TKvBitmap& page, int quality, unsigned long& size)
{
    using Clock = std::chrono::steady_clock;
    jpeg_compress_struct cinfo;
    TJpegError error;
    cinfo.err = jpeg_std_error(&error.Manager);
    // libjpeg's default error_exit ends the process; this lambda instead longjmps back to the
    // setjmp below.
    error.Manager.error_exit = [](j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1); };
    unsigned char* buffer = nullptr;
    size = 0;
    // setjmp returns nonzero only when an error jumps back; buffer starts null, so freeing it is
    // harmless if the error came before jpeg_mem_dest.
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return -1.0;
    }
    // Creating and destroying the compressor fall inside the timing; freeing the output buffer
    // does not.
    const auto t0 = Clock::now();
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(page.Width());
    cinfo.image_height = JDIMENSION(page.Height());
    cinfo.input_components = 3;
    // Each 3-byte pixel is read as blue, green, red, the order PhotoBitmap writes, so the page
    // must be 24-bit.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows although it only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(page.ScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const auto t1 = Clock::now();
    std::free(buffer);
    return std::chrono::duration<double>(t1 - t0).count();
}

double LibjpegSecondsOfProject(const QString& path, const char* date, int dpi, int tileResolution, int quality,
                               int runs)
{
    // The date is set before loading, so date-dependent content renders the same on every run.
    SetThisDate(QDate::fromString(QString::fromLatin1(date), Qt::ISODate));
    TDorrimDesignBase document;
    if (!document.LoadFromFile(path))
        return -1;
    TKvXPageComposer composer(&document);
    document.LoadToComposer(composer);
    TKvBitmap picture;
    if (!composer.RenderToPicture(picture, dpi, nullptr, tileResolution))
        return -1;
    // The page is rendered once; each run times only compression, e.g. runs of 0.41, 0.39 and 0.52
    // s give 0.41.
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        unsigned long size = 0;
        seconds.push_back(LibjpegAloneSeconds(picture, quality, size));
    }
    return Median(seconds);
}
