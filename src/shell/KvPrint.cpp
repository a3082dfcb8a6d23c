#include "KvPrint.h"

#include "calendar/KvXCalendar.h"
#include "document/KvMeasures.h"
#include "page/KvXPageExport.h"
#include "render/KvParallel.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <cmath>
#include <cstring>
#include <memory>

TKvPrinterMetrics ReadPrinterMetrics(const QPrinter& printer)
{
    TKvPrinterMetrics m;
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    m.HorzRes = page.width();
    m.VertRes = page.height();
    m.LogPixelsX = printer.logicalDpiX();
    m.LogPixelsY = printer.logicalDpiY();
    m.PhysicalWidth = paper.width();
    m.PhysicalHeight = paper.height();
    m.OffsetX = std::max(0, page.left() - paper.left());
    m.OffsetY = std::max(0, page.top() - paper.top());
    return m;
}

TKvPrintPlacement PrintPlacement(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight,
                                 const TKvPrinterMetrics& metrics)
{
    // Device pixels of the page: inches times dots per inch, truncated.
    const int pw = int(std::trunc(double(ConvertUnits(muHiMetric, muInches, pageWidth)) * metrics.LogPixelsX));
    const int ph = int(std::trunc(double(ConvertUnits(muHiMetric, muInches, pageHeight)) * metrics.LogPixelsY));
    const int ox = metrics.OffsetX, oy = metrics.OffsetY;
    // The paper page in coordinates of the printable area.
    const TRect paper(-ox, -oy, pw - ox + 1, ph - oy + 1);
    TKvPrintPlacement placement;
    placement.Source = TRect(0, 0, pictureWidth, pictureHeight);
    placement.Dest = MapClippedRect(paper, placement.Source, placement.Source);
    return placement;
}

int PrintPageSteps(const TKvXPageComposer& composer)
{
    // The render's own steps and one for the picture put on paper.
    return composer.Collection().Count() + 5;
}

QString PrintJobTitle(const QString& projectFile)
{
    return QStringLiteral("Velmora Dorrimal - ") + projectFile;
}

void SetPrinterPaper(QPrinter& printer, int pageWidth, int pageHeight, bool portrait)
{
    // Paper sizes are named portrait; the orientation turns them.
    const int w = portrait ? pageWidth : pageHeight;
    const int h = portrait ? pageHeight : pageWidth;
    const QPageSize size(QSizeF(w / 100.0, h / 100.0), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        QPageLayout layout(size, portrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                           QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
        printer.setPageLayout(layout);
        return;
    }
    printer.setPageSize(size);
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

namespace {

// The part of the print picture that reaches paper, as the 32-bit picture the printer's engine
// takes without converting it again (it would otherwise make a copy of its own, and scan it for
// transparency, on every page). A TKvBitmap, so that its memory comes populated and is reused
// from page to page.
bool MakePaperPicture(const TKvBitmap& picture, const TRect& source, TKvBitmap& paper)
{
    paper.SetSize(0, 0);
    paper.SetPixelFormat(pf32bit);
    paper.ResetForOverwrite(source.Width(), source.Height());
    if (paper.Empty())
        return false;
    const int width = source.Width();
    ParallelBands(source.Height(), std::max(1, kParallelPixels / std::max(1, width)), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const std::uint8_t* s = picture.ScanLine(source.Top + y) + 3 * source.Left;
            auto* d = reinterpret_cast<std::uint32_t*>(paper.ScanLine(y));
            // Four bytes read for every pixel but the last, whose fourth byte may lie past the row.
            int x = 0;
            for (; x + 1 < width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, s + 3 * x, 4);
                d[x] = v | 0xFF000000u;
            }
            if (x < width)
                d[x] = 0xFF000000u | (std::uint32_t(s[3 * x + 2]) << 16) | (std::uint32_t(s[3 * x + 1]) << 8) | s[3 * x];
        }
    });
    return true;
}

// A PDF is written to a temporary file beside the target, renamed over it when complete.
class TPdfTarget {
public:
    explicit TPdfTarget(QPrinter& printer) : FPrinter(printer)
    {
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            return;
        FTarget = printer.outputFileName();
        const QFileInfo info(FTarget);
        FTemp = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                                 QStringLiteral(".XXXXXX"));
        // A folder that takes no new file fails the print right here, before any rendering.
        if (!FTemp->open()) {
            FFailed = true;
            return;
        }
        FTemp->close();
        printer.setOutputFileName(FTemp->fileName());
    }
    ~TPdfTarget()
    {
        if (!FTarget.isEmpty())
            FPrinter.setOutputFileName(FTarget);
    }
    bool Failed() const { return FFailed; }
    // Moves the finished file into place; the temporary file goes away in every other case.
    bool Commit()
    {
        if (!FTemp)
            return true;
        const QString temp = FTemp->fileName();
        FTemp->setAutoRemove(false);
        QFile::remove(FTarget);
        if (!QFile::rename(temp, FTarget)) {
            QFile::remove(temp);
            return false;
        }
        QFile::setPermissions(FTarget, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return true;
    }

private:
    QPrinter& FPrinter;
    QString FTarget;
    std::unique_ptr<QTemporaryFile> FTemp;
    bool FFailed = false;
};

} // namespace

TKvPrintResult PrintPages(QPrinter& printer, TKvXPageComposer& composer, const TKvPrintJob& job,
                          TKvProgress* progress)
{
    const int pages = job.Months.isEmpty() ? 1 : int(job.Months.size());
    if (progress)
        progress->SetSteps(pages * PrintPageSteps(composer));
    TKvSeriesProgress steps(progress);
    TKvDesignPaintOptions options{dpo24bit};
    if (job.Proof)
        options.Include(dpoPrintProof);

    printer.setPageOrientation(job.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setDocName(job.Title);
    TPdfTarget pdf(printer);
    if (pdf.Failed())
        return prFailed;
    QPainter painter;
    if (!painter.begin(&printer))
        return prFailed;

    TKvPrintResult result = prDone;
    const TKvXDesignCollection& page = composer.Collection();
    TKvBitmap picture, paper;
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && steps.Cancelled()) {
            result = prCancelled;
            break;
        }
        std::unique_ptr<TKvStartDateScope> date;
        if (!job.Months.isEmpty())
            date = std::make_unique<TKvStartDateScope>(job.Months[i], false);
        if (i > 0 && !printer.newPage()) {
            result = prFailed;
            break;
        }
        const TKvPrinterMetrics metrics = ReadPrinterMetrics(printer);
        if (!composer.RenderToPicture(picture, job.Resolution, progress ? &steps : nullptr, job.Resolution, options) ||
            picture.Empty()) {
            result = prFailed;
            break;
        }
        const TKvPrintPlacement place =
            PrintPlacement(page.PageWidth(), page.PageHeight(), picture.Width(), picture.Height(), metrics);
        // Device pixels: the printer's own coordinates, without any scaling of the painter.
        painter.resetTransform();
        if (!IsRectEmpty(place.Dest) && !IsRectEmpty(place.Source)) {
            // The rendered picture goes before the engine compresses the copy: at most two page
            // pictures are ever alive.
            const bool made = MakePaperPicture(picture, place.Source, paper);
            picture.SetSize(0, 0);
            if (!made) {
                result = prFailed;
                break;
            }
            painter.drawImage(QRect(place.Dest.Left, place.Dest.Top, place.Dest.Width(), place.Dest.Height()),
                              paper.Image());
            paper.SetSize(0, 0);
        }
        if (progress)
            steps.Step();
    }
    picture.SetSize(0, 0);
    if (result == prCancelled && printer.outputFormat() != QPrinter::PdfFormat)
        printer.abort();
    const bool ended = painter.end();
    if (result == prDone && (!ended || printer.printerState() == QPrinter::Error))
        result = prFailed;
    if (result == prDone && !pdf.Commit())
        result = prFailed;
    return result;
}
