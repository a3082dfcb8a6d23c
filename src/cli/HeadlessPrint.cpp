/*
 * Runs the headless commands that can yield several pages. RunExportSeries writes pictures through
 * ExportPages, and RunPrintPdf prints through a PDF QPrinter via PrintPages. Both load the input
 * with THeadlessPage, which reports its own failure. Both take their months from SeriesMonths,
 * which is empty when --months is absent or zero, so a single page is made.
 */
#include "cli/HeadlessPrint.h"

#include "cli/HeadlessPage.h"
#include "session/Printing.h"
#include "calendar/KvXCalendar.h"
#include "page/KvXPageExport.h"
#include "page/KvXPageSeries.h"

#include <QFileInfo>
#include <QPrinter>

namespace {

// Starts from the default series for ThisDate, which PrepareHeadlessRun has already moved to
// --date when one is given. --from replaces only the first month, and Count becomes --months.
QList<QDate> SeriesMonths(const TKvCommandLine& command)
{
    if (command.Months <= 0)
        return {};
    TKvMonthSeries series = DefaultMonthSeries(ThisDate());
    if (command.From.isValid())
        series.First = command.From;
    series.Count = command.Months;
    return series.Months();
}

} // namespace

int RunExportSeries(const TKvCommandLine& command)
{
    THeadlessPage page;
    // Checked before rendering, so a page too large for a picture file stops with status 1 and
    // writes nothing.
    if (!page.Load(command) || !page.FitsPictureFile(command.Dpi))
        return 1;
    TKvExportJob job;
    job.FileName = command.Output;
    // The picture format is chosen from the output file name.
    job.Format = PictureFormatOf(command.Output);
    job.Resolution = command.Dpi;
    job.Quality = command.Quality;
    if (command.Proof)
        job.Options.Include(dpoPrintProof);
    job.Months = SeriesMonths(command);
    const TKvExportOutcome outcome = ExportPages(page.Composer, job, nullptr);
    switch (outcome.Result) {
    case erDone:
    // A cancelled export exits with 0, the same as a finished one.
    case erCancelled:
        return 0;
    case erNoMemory:
        HeadlessFail(HeadlessNoMemory());
        return 1;
    case erUnableSave:
        HeadlessFail(HeadlessUnableToSave(outcome.FailedFile));
        return 1;
    }
    // Any other result exits with 1 and prints no message.
    return 1;
}

int RunPrintPdf(const TKvCommandLine& command)
{
    THeadlessPage page;
    if (!page.Load(command))
        return 1;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Made absolute here, so a relative output is resolved against the current directory.
    printer.setOutputFileName(QFileInfo(command.Output).absoluteFilePath());
    printer.setCreator(QStringLiteral("Velmora Dorrimal"));
    const TKvXDesignCollection& coll = page.Composer.Collection();
    // Paper is sized from the page's dimensions and the document's orientation.
    SetPrinterPaper(printer, coll.PageWidth(), coll.PageHeight(), page.Document.Portrait);
    TKvPrintJob job;
    job.Title = PrintJobTitle(QFileInfo(command.Input).absoluteFilePath());
    job.Portrait = page.Document.Portrait;
    job.Proof = command.Proof;
    job.Months = SeriesMonths(command);
    // Every result other than prDone gives one message that names the output file.
    if (PrintPages(printer, page.Composer, job, nullptr) != prDone) {
        HeadlessFail(HeadlessWord("MsgPrintingError", "Printing Error!") + QStringLiteral("\r\n")
                     + HeadlessWord("MsgUnableSave", "Unable to save %s", {command.Output}));
        return 1;
    }
    return 0;
}
