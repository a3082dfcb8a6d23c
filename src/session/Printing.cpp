#include "session/Printing.h"

#include "calendar/KvXCalendar.h"
#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"
#include "page/KvXPageExport.h"
#include "render/KvColors.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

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

// The print picture, rendered as a 24-bit picture laid into the memory of a 32-bit one of the same
// size and then widened to 32 bits where it lies. Qt's PDF engine takes a 32-bit picture as it is
// (any other it copies, and scans for transparency, on every page), and the page never needs the
// memory of two pictures. The steps are those of a render: layout, sizing, background, each item,
// and a last one.
bool RenderPaperPicture(TKvXPageComposer& composer, int resolution, TKvDesignPaintOptions options,
                        TKvProgress* progress, TKvBitmap& paper)
{
    TKvXDesignCollection& coll = composer.Collection();
    // The screen's picture caching and layout come back whatever way the render ends.
    struct TRestore {
        TKvXDesignCollection& Coll;
        ~TRestore()
        {
            Coll.SetCachePictures(true);
            Coll.LayoutDirty = true;
        }
    } restore{coll};
    auto step = [progress] {
        if (progress)
            progress->Step();
    };
    const int w = DevicePixels(resolution, coll.PageWidth());
    const int h = DevicePixels(resolution, coll.PageHeight());
    paper.SetSize(0, 0);
    if (w < 3 || h < 1)
        return false;
    try {
        coll.SetCachePictures(false);
        coll.LayoutDirty = true;
        coll.Layout(resolution, resolution);
        coll.InvalidateAll();
        step();

        paper.SetPixelFormat(pf32bit);
        paper.ResetForOverwrite(w, h);
        if (paper.Empty())
            return false;
        std::uint8_t* memory = paper.ScanLine(0);
        const qsizetype line24 = (qsizetype(w) * 3 + 3) & ~qsizetype(3);
        TKvBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetUse32Bit(false);
        picture.Image() = QImage(memory, w, h, line24, QImage::Format_BGR888);
        const TRect rect(0, 0, w, h);
        if (!coll.Background()->CoversPage(rect, options))
            picture.FillSolid(rect, clWhite);
        step();
        coll.Background()->Paint(picture, rect, options);
        step();
        const QList<TKvDesignItem*> items = coll.ZOrder.Items();
        for (TKvDesignItem* item : items) {
            item->Paint(picture, rect, options);
            step();
        }
        // Painting works on the picture in place; should anything have given it memory of its
        // own, its rows are copied back first.
        QImage painted = picture.Image();
        picture.Image() = QImage();
        if (painted.constBits() != memory)
            for (int y = 0; y < h; ++y)
                std::memcpy(memory + y * line24, painted.constScanLine(y), size_t(w) * 3);
        painted = QImage();

        // Widened from the last pixel back to the first: a pixel's 32-bit place never lies before
        // its 24-bit one, so no pixel is overwritten before it is read.
        for (int y = h - 1; y >= 0; --y) {
            const std::uint8_t* s = memory + y * line24;
            auto* d = reinterpret_cast<std::uint32_t*>(memory + qsizetype(y) * w * 4);
            for (int x = w - 1; x >= 0; --x)
                d[x] = 0xFF000000u | (std::uint32_t(s[3 * x + 2]) << 16) | (std::uint32_t(s[3 * x + 1]) << 8) | s[3 * x];
        }
        step();
    } catch (const std::bad_alloc&) {
        paper.SetSize(0, 0);
        return false;
    }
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
    TKvBitmap paper;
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
        if (!RenderPaperPicture(composer, job.Resolution, options, progress ? &steps : nullptr, paper)) {
            result = prFailed;
            break;
        }
        const TKvPrintPlacement place =
            PrintPlacement(page.PageWidth(), page.PageHeight(), paper.Width(), paper.Height(), metrics);
        // Device pixels: the printer's own coordinates, without any scaling of the painter.
        painter.resetTransform();
        if (!IsRectEmpty(place.Dest) && !IsRectEmpty(place.Source)) {
            // The part that reaches paper, as a view on the picture: cutting it with a source
            // rectangle would make the engine copy it.
            const QImage part(paper.ScanLine(place.Source.Top) + 4 * place.Source.Left, place.Source.Width(),
                              place.Source.Height(), paper.BytesPerLine(), QImage::Format_RGB32);
            painter.drawImage(QRect(place.Dest.Left, place.Dest.Top, place.Dest.Width(), place.Dest.Height()), part);
        }
        paper.SetSize(0, 0);
        if (progress)
            steps.Step();
    }
    paper.SetSize(0, 0);
    if (result == prCancelled && printer.outputFormat() != QPrinter::PdfFormat)
        printer.abort();
    const bool ended = painter.end();
    if (result == prDone && (!ended || printer.printerState() == QPrinter::Error))
        result = prFailed;
    if (result == prDone && !pdf.Commit())
        result = prFailed;
    return result;
}
