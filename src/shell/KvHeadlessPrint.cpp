/*
 * Runs command-line jobs that export a project as a series of pictures or print it to a PDF.
 * THeadlessPage first applies the optional date and the settings' code page. It then loads the
 * project and lays it into a composer's page the way the window does. Each entry point then builds
 * a job from the command line and hands the composer to ExportPages or PrintPages. Errors are
 * written to standard error and give exit code 1.
 */
#include "KvHeadlessPrint.h"

#include "CalIni.h"
#include "KvPrint.h"
#include "calendar/KvXCalendar.h"
#include "calendar/KvXSkinBaseW1.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageExport.h"
#include "page/KvXPageSeries.h"

#include <QFileInfo>
#include <QPrinter>
#include <cstdio>

namespace {

void Fail(const QString& message)
{
    // Messages go to standard error in the local 8-bit encoding, one line each.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A project laid into a page as the window shows it: the settings' calendar names and the user's
// holidays.
struct THeadlessPage {
    TDorrimDesignBase Document;
    // The composer is given Document's address, so Document is declared first: it is constructed
    // before the composer and destroyed after it.
    TKvXPageComposer Composer{&Document};
    TDorrimIni Ini;
    TWHolidayBase Holidays;

    bool Load(const TKvCommandLine& command)
    {
        // The date is set before anything loads, so the page and SeriesMonths' ThisDate both see
        // it.
        if (command.Date.isValid())
            SetThisDate(command.Date);
        UseSettingsCodePage();
        if (!QFileInfo(command.Input).isFile() || !Document.LoadFromFile(command.Input)) {
            Fail(QStringLiteral("Unable to open file %1!").arg(command.Input));
            return false;
        }
        TKvXDesignCollection& page = Composer.Collection();
        PrepareHolidayBase(Holidays);
        // Settings and holidays go into the page before the document's items. Groups are rebuilt
        // and the items sorted by Z before the composer takes the page size.
        LoadStartupFiles(Ini, Holidays, page);
        Document.LoadToCollection(page);
        page.RebuildGroups();
        page.SortByZ();
        Composer.PageWidth = page.PageWidth();
        Composer.PageHeight = page.PageHeight();
        return true;
    }
};

QList<QDate> SeriesMonths(const TKvCommandLine& command)
{
    // No months requested gives an empty list, which the jobs treat as the single current page.
    if (command.Months <= 0)
        return {};
    TKvMonthSeries series = DefaultMonthSeries(ThisDate());
    if (command.From.isValid())
        series.First = command.From;
    // The series starts at the default for ThisDate, or at From when it is given; for example,
    // Months 3 asks for three months from that start.
    series.Count = command.Months;
    return series.Months();
}

} // namespace

int RunExportSeries(const TKvCommandLine& command)
{
    THeadlessPage page;
    if (!page.Load(command))
        return 1;
    const TKvXDesignCollection& coll = page.Composer.Collection();
    // The size limit is checked before any rendering, with the same message a single export gives.
    if (DevicePixels(command.Dpi, coll.PageWidth()) > MaxExportSide ||
        DevicePixels(command.Dpi, coll.PageHeight()) > MaxExportSide) {
        Fail(QStringLiteral("Unable to export images larger than 32767x32767 pixels!\r\nUse lower image resolution."));
        return 1;
    }
    TKvExportJob job;
    job.FileName = command.Output;
    job.Format = PictureFormatOf(command.Output);
    job.Resolution = command.Dpi;
    job.Quality = command.Quality;
    if (command.Proof)
        job.Options.Include(dpoPrintProof);
    job.Months = SeriesMonths(command);
    const TKvExportOutcome outcome = ExportPages(page.Composer, job, nullptr);
    switch (outcome.Result) {
    case erDone:
    // A cancelled series exits with 0, the same as a finished one.
    case erCancelled:
        return 0;
    case erNoMemory:
        Fail(QStringLiteral("Not enough memory to perform the operation!\r\nUse lower image resolution."));
        return 1;
    case erUnableSave:
        Fail(QStringLiteral("Unable to save %1\r\nDisk may be full or write protected!").arg(outcome.FailedFile));
        return 1;
    }
    // Reached only for a result the switch does not list.
    return 1;
}

int RunPrintPdf(const TKvCommandLine& command)
{
    THeadlessPage page;
    if (!page.Load(command))
        return 1;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFileInfo(command.Output).absoluteFilePath());
    printer.setCreator(QStringLiteral("Velmora Dorrimal"));
    const TKvXDesignCollection& coll = page.Composer.Collection();
    // SetPrinterPaper reads the page size in hundredths of a millimetre and turns the paper for
    // landscape.
    SetPrinterPaper(printer, coll.PageWidth(), coll.PageHeight(), page.Document.Portrait);
    TKvPrintJob job;
    job.Title = PrintJobTitle(QFileInfo(command.Input).absoluteFilePath());
    job.Portrait = page.Document.Portrait;
    job.Proof = command.Proof;
    job.Months = SeriesMonths(command);
    // Any result but prDone, including a cancellation, is reported as a failed save.
    if (PrintPages(printer, page.Composer, job, nullptr) != prDone) {
        Fail(QStringLiteral("Printing Error!\r\nUnable to save %1").arg(command.Output));
        return 1;
    }
    return 0;
}
