/*
 * Writes the composed page to BMP, PNG or JPEG files, one file per month when the job lists
 * months. ExportPages walks the file names, opens each month's start-date scope and calls
 * ExportOne. ExportOne streams BMP pages and large JPEG pages to the file band by band through
 * RenderPageInBands, and renders anything else whole with RenderToPicture before saving it. Files
 * go through QSaveFile, so a failed export cancels the write instead of leaving part of a file.
 * Rendering or encoding failures become erNoMemory and file failures erUnableSave.
 */
#include "KvXPageExport.h"

#include "KvXPageBands.h"
#include "KvXPageSeries.h"
#include "calendar/KvXCalendar.h"
#include "document/KvMeasures.h"
#include "render/KvBmpCodec.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"

#include <QImageWriter>
#include <QSaveFile>
#include <cmath>
#include <memory>
#include <new>

bool SavePngFile(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    // cancelWriting discards QSaveFile's temporary file, so an existing file at path is left as it
    // was.
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

bool SavePngFile(TKvBitmap& picture, const QString& path, int dpi)
{
    // Set on the picture's own pixels, which nothing else shares: a copy would double the memory
    // of a large page.
    if (dpi > 0) {
        // Dots per metre from dots per inch: 300 dpi is 300 / 0.0254 = 11811.02, stored as 11811.
        const int dotsPerMetre = int(std::lround(dpi / 0.0254));
        picture.Image().setDotsPerMeterX(dotsPerMetre);
        picture.Image().setDotsPerMeterY(dotsPerMetre);
    }
    return SavePngFile(picture.Image(), path);
}

namespace {

// A BMP page, and a JPEG page large enough to be written in strips, go to the file band by band as
// they are rendered: the whole page never exists at once, and the file is the one the whole page
// gives. Anything else (PNG, small JPEGs, a page of no size) is rendered whole.
bool StreamsInBands(const TKvXPageComposer& composer, const TKvExportJob& job, int& width, int& height)
{
    const TKvXDesignCollection& page = composer.Collection();
    width = DevicePixels(job.Resolution, page.PageWidth());
    height = DevicePixels(job.Resolution, page.PageHeight());
    // Width and height are filled in even when the answer is false; a page of no size is always
    // rendered whole.
    if (width <= 0 || height <= 0)
        return false;
    // BMP streams at any size; JPEG streams only when JpegStreamsInBands agrees for these
    // dimensions, quality and resolution.
    return job.Format == pfmBmp || (job.Format == pfmJpeg && JpegStreamsInBands(width, height, job.Quality, job.Resolution));
}

TKvExportResult ExportInBands(TKvXPageComposer& composer, const TKvExportJob& job, const QString& path, int width,
                              int height, TKvProgress* progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return erUnableSave;
    bool writeFailed = false;
    bool ok = false;
    if (job.Format == pfmBmp) {
        TKvBmpBandWriter writer;
        // Three bytes per pixel match the 24-bit bands; a failed Begin here reports erUnableSave,
        // while the JPEG writer's reports erNoMemory.
        if (!writer.Begin(width, height, 3, job.Resolution, file)) {
            file.cancelWriting();
            return erUnableSave;
        }
        // BMP bands are rendered bottom-up because BMP stores its lowest row first, and any band
        // height will do (multiple 1).
        ok = RenderPageInBands(composer, job.Resolution, 360, job.Options, PageBandHeight(width, 1), boBottomUp,
                               [&](TKvBitmap& band, int) {
                                   // writeFailed separates a refused band, which is a file error,
                                   // from a render failure, which is reported as memory.
                                   writeFailed = !writer.Add(band);
                                   return !writeFailed;
                               },
                               progress) &&
             writer.Finish();
    } else {
        TKvJpegBandWriter writer;
        if (!writer.Begin(width, height, job.Quality, job.Resolution, file)) {
            file.cancelWriting();
            return erNoMemory;
        }
        // JPEG bands go top-down, and their height is a multiple of the writer's RowMultiple, so
        // every band except the last holds whole MCU rows.
        ok = RenderPageInBands(composer, job.Resolution, 360, job.Options, PageBandHeight(width, writer.RowMultiple()),
                               boTopDown, [&](TKvBitmap& band, int) { return writer.Add(band); }, progress);
        ok = ok && writer.Finish();
        // The JPEG writer records its own write errors, so the flag is read from it after Finish.
        writeFailed = writer.WriteFailed();
    }
    if (!ok) {
        file.cancelWriting();
        return writeFailed ? erUnableSave : erNoMemory;
    }
    // This is the write step that ExportPageSteps adds beyond the render's steps.
    if (progress)
        progress->Step();
    return CommitSaveFile(file) ? erDone : erUnableSave;
}

// One page: render, then write. The JPEG is compressed in memory and the rendered picture
// released before the file is written, so a page never needs both at full size for long.
TKvExportResult ExportOne(TKvXPageComposer& composer, const TKvExportJob& job, const QString& path,
                          TKvProgress* progress)
{
    int width = 0, height = 0;
    if (StreamsInBands(composer, job, width, height))
        return ExportInBands(composer, job, path, width, height, progress);
    TKvBitmap picture;
    // An empty picture, as from a page of no size, is also reported as out of memory.
    if (!composer.RenderToPicture(picture, job.Resolution, progress, 360, job.Options) || picture.Empty())
        return erNoMemory;
    switch (job.Format) {
    case pfmBmp:
        if (progress)
            progress->Step();
        return BmpSaveToFile(picture, path, job.Resolution) ? erDone : erUnableSave;
    case pfmPng:
        if (progress)
            progress->Step();
        return SavePngFile(picture, path, job.Resolution) ? erDone : erUnableSave;
    case pfmJpeg: {
        QByteArray bytes;
        // Encoding into memory can throw bad_alloc on a large page; both that and a false return
        // become erNoMemory.
        try {
            if (!JpegEncode(picture, job.Quality, bytes, job.Resolution))
                return erNoMemory;
        } catch (const std::bad_alloc&) {
            return erNoMemory;
        }
        // The rendered pixels are released before the encoded bytes are written, so only the
        // compressed file stays in memory during the write.
        picture.SetSize(0, 0);
        if (progress)
            progress->Step();
        return WriteFileSafely(path, bytes) ? erDone : erUnableSave;
    }
    }
    return erUnableSave;
}

} // namespace

TKvPictureFormat PictureFormatOf(const QString& fileName)
{
    // Matching on the lower-cased name makes .BMP count too; any other extension, or none, means
    // JPEG.
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".bmp")))
        return pfmBmp;
    if (lower.endsWith(QLatin1String(".png")))
        return pfmPng;
    return pfmJpeg;
}

QStringList ExportFileNames(const TKvExportJob& job)
{
    if (job.Months.isEmpty())
        return {job.FileName};
    QStringList names;
    for (const QDate& month : job.Months)
        names.append(SeriesFileName(job.FileName, month));
    return names;
}

int ExportPageSteps(const TKvXPageComposer& composer)
{
    // The render's Count() + 4 steps plus one for writing the file.
    return composer.Collection().Count() + 4 + 1;
}

TKvExportOutcome ExportPages(TKvXPageComposer& composer, const TKvExportJob& job, TKvProgress* progress)
{
    TKvExportOutcome outcome;
    const QStringList names = ExportFileNames(job);
    // The total is set once on the caller's progress; each page gets the series wrapper rather
    // than the raw progress.
    if (progress)
        progress->SetSteps(int(names.size()) * ExportPageSteps(composer));
    TKvSeriesProgress steps(progress);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Cancellation is checked only between pages, so the first page always starts and a page
        // already started is written to the end.
        if (i > 0 && steps.Cancelled()) {
            outcome.Result = erCancelled;
            break;
        }
        // The start-date scope lives for one iteration: it is created for this page's month and
        // destroyed before the next page.
        std::unique_ptr<TKvStartDateScope> date;
        if (!job.Months.isEmpty())
            date = std::make_unique<TKvStartDateScope>(job.Months[i], false);
        const TKvExportResult result = ExportOne(composer, job, names[i], progress ? &steps : nullptr);
        // The first failure stops the series; Written keeps the files already completed and
        // FailedFile names the one that failed.
        if (result != erDone) {
            outcome.Result = result;
            outcome.FailedFile = names[i];
            break;
        }
        outcome.Written.append(names[i]);
    }
    return outcome;
}
