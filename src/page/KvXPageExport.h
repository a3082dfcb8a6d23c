#pragma once
// Export of the page as picture files: rendered at a chosen resolution into a 24-bit picture and
// written as BMP, JPEG or PNG, once as the page is or once per month of a series into numbered
// files. Every file is written through a temporary file, so a failed write leaves nothing behind.
#include "KvXPageComposer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QImage;

enum TKvPictureFormat { pfmBmp, pfmJpeg, pfmPng };

// The format a file name asks for by its extension; JPEG for any other name.
TKvPictureFormat PictureFormatOf(const QString& fileName);

// Writes Image as a PNG file through a temporary file, so that a failed write leaves nothing behind.
bool SavePngFile(const QImage& image, const QString& path);
// The same for a rendered page, whose file records Dpi as its resolution (as the BMP and JPEG
// files of an export do) instead of the screen's 96 DPI every QImage starts with.
bool SavePngFile(TKvBitmap& picture, const QString& path, int dpi);

// The longest side an exported picture may have.
constexpr int MaxExportSide = 32767;

enum TKvExportResult { erDone, erCancelled, erNoMemory, erUnableSave };

struct TKvExportJob {
    QString FileName; // the picture; for a series the name its numbered names are made from
    TKvPictureFormat Format = pfmJpeg;
    int Resolution = 300;
    int Quality = 100; // JPEG quality 10..100
    TKvDesignPaintOptions Options{dpo24bit};
    QList<QDate> Months; // start-up dates of a series (today's marks off); empty: the page as it is
};

struct TKvExportOutcome {
    TKvExportResult Result = erDone;
    QString FailedFile;  // the file that could not be made (erNoMemory, erUnableSave)
    QStringList Written; // the files written, in order
};

// The files a job writes, in order.
QStringList ExportFileNames(const TKvExportJob& job);

// Renders and writes every page of the job. Progress counts the steps of all pages together;
// Cancel is honoured between pages, and the pages written before stay.
TKvExportOutcome ExportPages(TKvXPageComposer& composer, const TKvExportJob& job, TKvProgress* progress);

// Steps of one page rendered through the composer's RenderToPicture, plus one for writing.
int ExportPageSteps(const TKvXPageComposer& composer);

// Forwards the steps of every page of a series to one progress display whose range the caller
// set for the whole series, so that each page's own SetSteps does not start it again.
class TKvSeriesProgress : public TKvProgress {
public:
    explicit TKvSeriesProgress(TKvProgress* outer) : FOuter(outer) {}
    void SetSteps(int) override {}
    void Step() override
    {
        if (FOuter)
            FOuter->Step();
    }
    bool Cancelled() const override { return FOuter && FOuter->Cancelled(); }

private:
    TKvProgress* FOuter;
};
