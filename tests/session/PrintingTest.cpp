// Printing at true size, measured in the PDFs it writes with poppler's tools; picture export at
// the usual resolutions; series of months, as numbered pictures and as PDF pages; the checks that
// run before a page leaves the program; and the headless commands that drive all of it.
#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "cli/HeadlessPrint.h"
#include "session/Printing.h"

#include "calendar/KvXCalendar.h"
#include "calendar/KvXMonthTextItem.h"
#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageExport.h"
#include "page/KvXPageSeries.h"
#include "render/KvColors.h"
#include "render/KvPicture.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PdfFiles.h"

using namespace testsupport;

namespace {

// The fixture page: A4, a pale background, a blue rectangle 30 mm from the left and 40 mm from
// the top edge (50 x 30 mm), a month name of the start-up month, and a red 100 x 100 pixel
// picture stretched over 40 x 40 mm (63 DPI on paper).
constexpr int RectLeft = 3000, RectTop = 4000;
constexpr TColor PageColor = 0x00E0F0FF; // $00BBGGRR: a light orange

TKvDesignItem* Place(TKvDesignItem* item, int left, int top, int width, int height)
{
    item->SetIntegerValue(diLeft, left);
    item->SetIntegerValue(diTop, top);
    item->SetIntegerValue(diWidth, width);
    item->SetIntegerValue(diHeight, height);
    return item;
}

template <typename T>
T* Add(TKvXDesignCollection& page)
{
    return static_cast<T*>(page.AddItemOf(T::StaticClassInfo()));
}

void BuildPage(TKvXPageComposer& composer, bool portrait = true)
{
    composer.SetPage(portrait ? 21000 : 29700, portrait ? 29700 : 21000, 0, 0, 0, 0);
    TKvXDesignCollection& page = composer.Collection();
    page.Background()->SetColorValue(biBackColor, PageColor);
    auto* rect = Add<TKvDShapeItem>(page);
    rect->SetBooleanValue(shFilled, true);
    rect->SetColorValue(shShapeColor, clBlue);
    Place(rect, RectLeft, RectTop, 5000, 3000);
    auto* month = Add<TKvDMonthTextItem>(page);
    TKvFont font;
    font.Name = QStringLiteral("Arial");
    font.SetSize(40);
    month->SetTextFont(font);
    month->SetColorValue(tiTextColor, clBlack);
    month->SetIntegerValue(mxMonth, 0);
    month->SetIntegerValue(mxYear, 0);
    Place(month, 2000, 12000, 15000, 3000);
    auto* image = Add<TKvDImageItem>(page);
    TKvBitmap red(100, 100, pf24bit);
    red.Fill(clRed);
    TKvPicture picture;
    picture.AssignBitmap(red);
    image->SetPicture(picture);
    image->SetPosition(ipStretch);
    Place(image, 12000, 18000, 4000, 4000);
    page.SortByZ();
}

bool IsBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

// Where a length of the page lands at 1200 DPI: the 360-DPI picture pixel it starts, stretched as
// the print stretches the picture over the page (A4 is 9921 printer pixels wide, 2976 picture
// pixels; the picture covers one printer pixel more).
int At1200(int v, int pictureSide = 2976, int printerSide = 9921)
{
    return int(std::ceil(DevicePixels(360, v) * double(printerSide + 1) / pictureSide));
}

bool PrintFixture(const QString& pdf, bool portrait = true, bool proof = false, const QMarginsF& margins = {})
{
    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    BuildPage(composer, portrait);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    SetPrinterPaper(printer, composer.PageWidth, composer.PageHeight, portrait);
    if (!margins.isNull())
        printer.setPageMargins(margins, QPageLayout::Millimeter);
    TKvPrintJob job;
    job.Title = PrintJobTitle(QString());
    job.Portrait = portrait;
    job.Proof = proof;
    return PrintPages(printer, composer, job, nullptr) == prDone;
}

TKvCommandLine Parse(const QString& line)
{
    return ParseCommandLine(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

} // namespace

TEST(PrintPlacement, ThePictureCoversThePaperAndIsCutAtTheOffsets)
{
    const struct {
        int Dpi, Offset;
        TRect Dest;
        int SourceLeft;
    } cases[] = {
        // A 600-DPI printer with 100-pixel margins: the paper page starts 100 pixels before the
        // printable area, and the picture loses what would lie in the margin.
        {600, 100, TRect(0, 0, 4861, 6916), 60},
        {600, 0, TRect(0, 0, 4961, 7016), 0},
        {1200, 0, TRect(0, 0, 9922, 14032), 0},
        {300, 50, TRect(0, 0, 2431, 3458), 60},
    };
    for (const auto& c : cases) {
        TKvPrinterMetrics m;
        m.LogPixelsX = m.LogPixelsY = c.Dpi;
        m.OffsetX = m.OffsetY = c.Offset;
        const TKvPrintPlacement p = PrintPlacement(21000, 29700, 2976, 4209, m);
        EXPECT_EQ(p.Dest, c.Dest) << c.Dpi << " " << c.Offset;
        EXPECT_EQ(p.Source.Left, c.SourceLeft) << c.Dpi << " " << c.Offset;
        EXPECT_EQ(p.Source.Top, c.SourceLeft) << c.Dpi << " " << c.Offset;
        EXPECT_EQ(p.Source.Right, 2976);
        EXPECT_EQ(p.Source.Bottom, 4209);
    }
    EXPECT_EQ(PrintJobTitle(QString()), QStringLiteral("Velmora Dorrimal - "));
}

TEST(PageSeries, NumberedNamesAndTheUsualYear)
{
    const QDate jan(2027, 1, 1);
    const struct {
        const char* In;
        const char* Out;
    } names[] = {
        {"wall.jpg", "wall-2027-01.jpg"},
        {"/tmp/my.pages/wall.cal.png", "/tmp/my.pages/wall.cal-2027-01.png"},
        {"/tmp/my.pages/wall", "/tmp/my.pages/wall-2027-01"},
        {"/tmp/.hidden", "/tmp/.hidden-2027-01"},
    };
    for (const auto& n : names)
        EXPECT_EQ(SeriesFileName(QString::fromLatin1(n.In), jan), QString::fromLatin1(n.Out)) << n.In;

    const TKvMonthSeries usual = DefaultMonthSeries(QDate(2026, 12, 31));
    EXPECT_EQ(usual.First, jan);
    EXPECT_EQ(usual.Count, 12);
    TKvMonthSeries across{QDate(2027, 11, 1), 3};
    EXPECT_EQ(across.Months(), (QList<QDate>{QDate(2027, 11, 1), QDate(2027, 12, 1), QDate(2028, 1, 1)}));
}

TEST(PageSeries, CoarsePicturesAreNamedWithTheirResolutionOnPaper)
{
    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    composer.SetPage(21000, 29700, 0, 0, 0, 0);
    TKvXDesignCollection& page = composer.Collection();
    TKvBitmap pixels(300, 200, pf24bit);
    pixels.Fill(clRed);
    TKvPicture picture;
    picture.AssignBitmap(pixels);
    const struct {
        TKvDImagePosition Position;
        int Width, Height; // document units
        int Dpi;
    } cases[] = {
        {ipStretch, 2540, 2540, 200},  // the coarser axis
        {ipBestFit, 5080, 5080, 150},  // fitted by its width: 300 px over 2 inches
        {ipBestFit, 7620, 2540, 200},  // fitted by its height
        {ipFitWidth, 5080, 1000, 150},
        {ipFitHeight, 1000, 5080, 100},
        {ipCenter, 25400, 25400, 0},   // pixel for pixel: as sharp as the output
        {ipTile, 25400, 25400, 0},     // tiles are drawn at 360 DPI
        {ipColorOnly, 25400, 25400, 0},
    };
    for (const auto& c : cases) {
        auto* image = Add<TKvDImageItem>(page);
        image->SetPicture(picture);
        image->SetPosition(c.Position);
        Place(image, 0, 0, c.Width, c.Height);
        EXPECT_EQ(EffectivePictureDpi(*image), c.Dpi) << int(c.Position) << " " << c.Width;
    }
    page.SortByZ();
    // Only those below 150 DPI are named, the background among them.
    page.Background()->SetPicture(picture);
    page.Background()->SetPosition(ipStretch);
    const QList<TKvCoarsePicture> coarse = CoarsePictures(page);
    ASSERT_EQ(coarse.size(), 2);
    EXPECT_EQ(coarse[0].Item, page.Background());
    EXPECT_EQ(coarse[0].Dpi, 17); // 200 px over 297 mm
    EXPECT_EQ(coarse[1].Dpi, 100);
}

TEST(PageExport, A4AtScreenAndPrintResolutionsInEveryFormat)
{
    QTemporaryDir dir;
    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    BuildPage(composer);
    const struct {
        int Dpi;
        const char* Name;
        int Width, Height;
    } cases[] = {
        {72, "a4-72.jpg", 595, 842},
        {150, "a4-150.png", 1240, 1754},
        {300, "a4-300.bmp", 2480, 3508},
    };
    for (const auto& c : cases) {
        TKvExportJob job;
        job.FileName = dir.filePath(QString::fromLatin1(c.Name));
        job.Format = PictureFormatOf(job.FileName);
        job.Resolution = c.Dpi;
        const TKvExportOutcome outcome = ExportPages(composer, job, nullptr);
        ASSERT_EQ(outcome.Result, erDone) << c.Name;
        EXPECT_EQ(outcome.Written, QStringList{job.FileName});
        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromFile(job.FileName)) << c.Name;
        EXPECT_EQ(picture.Width(), c.Width) << c.Name;
        EXPECT_EQ(picture.Height(), c.Height) << c.Name;
        // The rectangle sits where the page puts it, at every resolution.
        const QImage image = picture.Image();
        const int x = int(std::lround((RectLeft + 200) * c.Dpi / 2540.0));
        const int y = int(std::lround((RectTop + 200) * c.Dpi / 2540.0));
        EXPECT_TRUE(IsBlue(image.pixel(x, y))) << c.Name;
    }
    EXPECT_EQ(dir.path(), QFileInfo(dir.filePath(QStringLiteral("a4-72.jpg"))).absolutePath());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary files left
}

TEST(PageExport, AnUnwritableTargetFailsAndLeavesNothing)
{
    QTemporaryDir dir;
    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    BuildPage(composer);
    for (const char* name : {"missing/page.jpg", "missing/page.bmp", "missing/page.png"}) {
        TKvExportJob job;
        job.FileName = dir.filePath(QString::fromLatin1(name));
        job.Format = PictureFormatOf(job.FileName);
        job.Resolution = 30;
        const TKvExportOutcome outcome = ExportPages(composer, job, nullptr);
        EXPECT_EQ(outcome.Result, erUnableSave) << name;
        EXPECT_EQ(outcome.FailedFile, job.FileName) << name;
        EXPECT_TRUE(outcome.Written.isEmpty()) << name;
    }
    // A folder in the way of the file: the existing folder stays a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    TKvExportJob job;
    job.FileName = dir.filePath(QStringLiteral("taken.png"));
    job.Format = pfmPng;
    job.Resolution = 30;
    EXPECT_EQ(ExportPages(composer, job, nullptr).Result, erUnableSave);
    EXPECT_TRUE(QFileInfo(job.FileName).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(PrintPdf, APageLandsAtItsTrueSize)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ASSERT_TRUE(PrintFixture(pdf));
    EXPECT_EQ(PdfPageSize(pdf), QStringLiteral("595 x 842 pts (A4)"));
    // One picture of the print resolution, at 360 pixels per inch on paper.
    const QList<TPdfImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].Page, 1);
    EXPECT_EQ(images[0].Type, QStringLiteral("image"));
    EXPECT_EQ(QSize(images[0].Width, images[0].Height), QSize(2976, 4209));
    EXPECT_EQ(images[0].Color, QStringLiteral("rgb"));
    EXPECT_EQ(images[0].Components, 3);
    EXPECT_EQ(images[0].Bits, 8);
    EXPECT_EQ(images[0].XPpi, 360);
    EXPECT_EQ(images[0].YPpi, 360);
    // The rectangle's edges at 1200 DPI: within one printer pixel of 30 and 40 mm.
    const int x = At1200(RectLeft), y = At1200(RectTop, 4209, 14031);
    const QImage left = PdfRaster(pdf, 1200, 1, QRect(x - 20, y + 100, 40, 8));
    const QImage top = PdfRaster(pdf, 1200, 1, QRect(x + 100, y - 20, 8, 40));
    ASSERT_FALSE(left.isNull());

    EXPECT_NEAR(x - 20 + FirstDarkColumn(left), x, 1);
    EXPECT_NEAR(y - 20 + FirstDarkRow(top), y, 1);
    // No temporary file stays beside the PDF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.pdf")});
}

TEST(PrintPdf, ALandscapePageIsPrintedAcrossTheSheet)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("landscape.pdf"));
    ASSERT_TRUE(PrintFixture(pdf, false));
    EXPECT_EQ(PdfPageSize(pdf), QStringLiteral("842 x 595 pts (A4)"));
    const QImage page = PdfRaster(pdf, 50);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    EXPECT_TRUE(IsBlue(page.pixel(int((RectLeft + 500) * 50 / 2540.0), int((RectTop + 500) * 50 / 2540.0))));
}

TEST(PrintPdf, UnprintableMarginsCutThePictureButNotItsPlace)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("margins.pdf"));
    ASSERT_TRUE(PrintFixture(pdf, true, false, QMarginsF(10, 15, 10, 10)));
    // The rectangle keeps its place on the sheet.
    const int x = At1200(RectLeft), y = At1200(RectTop, 4209, 14031);
    EXPECT_NEAR(x - 20 + FirstDarkColumn(PdfRaster(pdf, 1200, 1, QRect(x - 20, y + 100, 40, 8))), x, 1);
    EXPECT_NEAR(y - 20 + FirstDarkRow(PdfRaster(pdf, 1200, 1, QRect(x + 100, y - 20, 8, 40))), y, 1);
    // The margins stay paper-white; the page's own colour starts at them.
    const QImage sheet = PdfRaster(pdf, 100);
    ASSERT_FALSE(sheet.isNull());
    auto pageColoured = [](QRgb c) { return qRed(c) > 240 && qGreen(c) > 225 && qGreen(c) < 250 && qBlue(c) < 240; };
    EXPECT_EQ(sheet.pixel(20, 300), qRgb(255, 255, 255));  // 5 mm from the left edge
    EXPECT_EQ(sheet.pixel(300, 40), qRgb(255, 255, 255));  // 10 mm from the top edge
    EXPECT_TRUE(pageColoured(sheet.pixel(60, 300)));        // 15 mm
    EXPECT_TRUE(pageColoured(sheet.pixel(300, 80)));        // 20 mm
}

TEST(PrintPdf, AProofShowsPicturesAsCrossedBoxes)
{
    QTemporaryDir dir;
    const QString normal = dir.filePath(QStringLiteral("normal.pdf"));
    const QString proof = dir.filePath(QStringLiteral("proof.pdf"));
    ASSERT_TRUE(PrintFixture(normal));
    ASSERT_TRUE(PrintFixture(proof, true, true));
    const QImage a = PdfRaster(normal, 100), b = PdfRaster(proof, 100);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    // The picture item (120, 180 mm; 40 x 40 mm): red, or white with its diagonals crossing.
    const int cx = int(140 / 25.4 * 100), cy = int(200 / 25.4 * 100), q = int(10 / 25.4 * 100);
    const QRgb red = a.pixel(cx + q, cy);
    EXPECT_TRUE(qRed(red) > 200 && qGreen(red) < 60 && qBlue(red) < 60);
    EXPECT_GT(qGray(b.pixel(cx + q, cy)), 245);
    EXPECT_LT(qGray(b.pixel(cx, cy)), 100); // the diagonals cross at the centre
    // Everything else prints as usual.
    EXPECT_TRUE(IsBlue(b.pixel(int((RectLeft + 500) / 25.4), int((RectTop + 500) / 25.4))));
}

TEST(CommandLine, PrintPdfAndSeriesOptions)
{
    TKvCommandLine c = Parse(QStringLiteral("--print-pdf out.pdf --proof --date 2026-05-10 page.vqp"));
    EXPECT_EQ(c.Command, cmdPrintPdf);
    EXPECT_EQ(c.Output, QStringLiteral("out.pdf"));
    EXPECT_TRUE(c.Proof);
    EXPECT_EQ(c.Months, 0);
    c = Parse(QStringLiteral("--export out.jpg --months 12 --from 2027-03 page.vqp"));
    EXPECT_EQ(c.Command, cmdExport);
    EXPECT_EQ(c.Months, 12);
    EXPECT_EQ(c.From, QDate(2027, 3, 1));
    c = Parse(QStringLiteral("--print-pdf out.pdf --months 24 page.vqp"));
    EXPECT_EQ(c.Command, cmdPrintPdf);
    EXPECT_EQ(c.Months, 24);
    EXPECT_FALSE(c.From.isValid());
    for (const char* line : {"--print-pdf out.png page.vqp", "--print-pdf out.pdf", "--print-pdf out.pdf --dpi 300 page.vqp",
                             "--print-pdf out.pdf --export a.jpg page.vqp", "--months 12 page.vqp",
                             "--export a.jpg --months 0 page.vqp", "--export a.jpg --months 25 page.vqp",
                             "--export a.jpg --from 2027-01 page.vqp", "--export a.jpg --months 2 --from 2027-13 page.vqp",
                             "--export a.jpg --months 2 --from 2027-1 page.vqp", "--dump --months 2 page.vqp"})
        EXPECT_EQ(Parse(QString::fromLatin1(line)).Command, cmdUsageError) << line;
}

TEST(Headless, AYearFromOneDesignGivesEveryMonthItsOwnPage)
{
    QTemporaryDir dir;
    TDorrimDesignBase document;
    {
        TKvXPageComposer composer(&document);
        BuildPage(composer);
        document.SaveFromCollection(composer.Collection());
    }
    const QString project = dir.filePath(QStringLiteral("year.vqp"));
    ASSERT_TRUE(document.SaveToFile(project, true));
    const QDate before = ThisDate();

    // Pictures: three months across the turn of a year, each the page of its own month.
    const QString pattern = dir.filePath(QStringLiteral("year.png"));
    ASSERT_EQ(RunExportSeries(Parse(QStringLiteral("--export %1 --dpi 30 --months 3 --from 2027-11 %2").arg(pattern, project))), 0);
    EXPECT_FALSE(QFile::exists(pattern));
    QList<QImage> pages;
    for (const char* month : {"2027-11", "2027-12", "2028-01"}) {
        const QString name = dir.filePath(QStringLiteral("year-%1.png").arg(QLatin1String(month)));
        pages.append(QImage(name));
        ASSERT_FALSE(pages.last().isNull()) << month;
        const QString single = dir.filePath(QStringLiteral("single-%1.png").arg(QLatin1String(month)));
        {
            TKvStartDateScope keep(QDate(), true);
            ASSERT_EQ(RunExport(Parse(QStringLiteral("--export %1 --dpi 30 --date %2-01 %3").arg(single, QLatin1String(month), project))), 0);
        }
        EXPECT_EQ(pages.last(), QImage(single)) << month;
    }
    EXPECT_NE(pages[0], pages[1]);
    EXPECT_NE(pages[1], pages[2]);
    EXPECT_EQ(ThisDate(), before); // the series leaves the start-up date as it found it

    // One PDF of three pages, page k as the single print of month k.
    const QString pdf = dir.filePath(QStringLiteral("year.pdf"));
    ASSERT_EQ(RunPrintPdf(Parse(QStringLiteral("--print-pdf %1 --months 3 --from 2027-11 %2").arg(pdf, project))), 0);
    ASSERT_EQ(PdfPageCount(pdf), 3);
    const QString december = dir.filePath(QStringLiteral("december.pdf"));
    {
        TKvStartDateScope keep(QDate(), true);
        ASSERT_EQ(RunPrintPdf(Parse(QStringLiteral("--print-pdf %1 --date 2027-12-01 %2").arg(december, project))), 0);
    }
    EXPECT_EQ(PdfRaster(pdf, 20, 2), PdfRaster(december, 20));
    EXPECT_NE(PdfRaster(pdf, 20, 1), PdfRaster(pdf, 20, 2));
    EXPECT_EQ(ThisDate(), before);

    // A PDF that cannot be written leaves nothing and says so.
    const QString unwritable = dir.filePath(QStringLiteral("missing/year.pdf"));
    EXPECT_EQ(RunPrintPdf(Parse(QStringLiteral("--print-pdf %1 --months 2 %2").arg(unwritable, project))), 1);
    EXPECT_FALSE(QFile::exists(unwritable));
}
