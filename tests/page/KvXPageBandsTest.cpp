#include "calendar/KvXCalendar.h"
#include "calendar/KvXSkinBaseW1.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageBands.h"
#include "page/KvXPageExport.h"
#include "render/KvBmpCodec.h"
#include "render/KvJpegCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

// Rendering a page in bands must give exactly the bytes of the page rendered whole, whatever the
// band height: every effect that reaches across rows (frames, shadows, gradients, embossed pictures
// and texts, stretched and tiled pictures, texts cut by a band edge) is painted at its place on the
// page, not at its place in the band.

namespace {

struct LoadedPage {
    TWHolidayBase holidays;
    TDorrimDesignBase document;
    TKvXPageComposer composer;

    bool Load(const QString& path)
    {
        if (!document.LoadFromFile(path))
            return false;
        composer.Collection().SetHolidayBase(&holidays);
        document.LoadToComposer(composer);
        return true;
    }
};

QStringList ShippedPages()
{
    QStringList files;
    const QString root = QStringLiteral(DORRIMAL_SOURCE_DIR);
    for (const QString& folder : {QStringLiteral("/data/samples"), QStringLiteral("/data/Templates")}) {
        const QDir dir(root + folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.vqp"), QStringLiteral("*.vqt")}, QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    return files;
}

// The first row where Banded differs from Whole, or -1.
int FirstDifferentRow(const TKvBitmap& whole, const TKvBitmap& banded)
{
    const size_t bytes = size_t(whole.Width()) * 3;
    for (int y = 0; y < whole.Height(); ++y)
        if (std::memcmp(whole.ScanLine(y), banded.ScanLine(y), bytes) != 0)
            return y;
    return -1;
}

// Renders every shipped page whole and in bands of each height at Dpi, and compares them.
void ExpectBandsMatchTheWholePage(int dpi, const std::vector<int>& heights)
{
    SetThisDate(QDate(2027, 3, 15));
    const QStringList pages = ShippedPages();
    ASSERT_GE(pages.size(), 9);
    for (const QString& path : pages) {
        LoadedPage page;
        ASSERT_TRUE(page.Load(path)) << path.toStdString();
        TKvBitmap whole;
        ASSERT_TRUE(page.composer.RenderToPicture(whole, dpi, nullptr, 360));
        for (size_t i = 0; i < heights.size(); ++i) {
            const int height = heights[i];
            const TKvBandOrder order = i % 2 ? boBottomUp : boTopDown;
            TKvBitmap banded(whole.Width(), whole.Height(), pf24bit);
            int covered = 0;
            const bool ok = RenderPageInBands(page.composer, dpi, 360, {dpo24bit}, height, order,
                                              [&](TKvBitmap& band, int top) {
                                                  EXPECT_EQ(band.Width(), whole.Width());
                                                  for (int y = 0; y < band.Height(); ++y)
                                                      std::memcpy(banded.ScanLine(top + y), band.ScanLine(y),
                                                                  size_t(band.Width()) * 3);
                                                  covered += band.Height();
                                                  return true;
                                              });
            ASSERT_TRUE(ok);
            EXPECT_EQ(covered, whole.Height());
            EXPECT_EQ(FirstDifferentRow(whole, banded), -1)
                << QFileInfo(path).fileName().toStdString() << " at " << dpi << " DPI in bands of " << height
                << (order == boBottomUp ? " rows, bottom up" : " rows, top down");
            EXPECT_TRUE(page.composer.Collection().CachePictures());
        }
    }
}

} // namespace

// Heights from a single row up to more than the page; odd ones cut through everything. One test
// per resolution, so that they run side by side. Under the sanitizers, which run every render many
// times slower and look for memory faults rather than pixels, the finer heights of the larger
// resolutions are left to the normal build.
#ifdef DORRIMAL_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

TEST(PageBands, EveryShippedPageRendersTheSameInBandsAt72Dpi)
{
    ExpectBandsMatchTheWholePage(72, {1, 2, 3, 7, 16, 100, 5000});
}

TEST(PageBands, EveryShippedPageRendersTheSameInBandsAt150Dpi)
{
    ExpectBandsMatchTheWholePage(150, Sanitized ? std::vector<int>{13, 500} : std::vector<int>{1, 13, 64, 500});
}

TEST(PageBands, EveryShippedPageRendersTheSameInBandsAt300Dpi)
{
    ExpectBandsMatchTheWholePage(300, Sanitized ? std::vector<int>{333} : std::vector<int>{1, 16, 333, 1024});
}

TEST(PageBands, EveryShippedPageRendersTheSameInBandsAt600Dpi)
{
    ExpectBandsMatchTheWholePage(600, Sanitized ? std::vector<int>{2000} : std::vector<int>{7, 256, 2000});
}

TEST(PageBands, ProofsAndTheProgressStepsFollowTheWholeRender)
{
    LoadedPage page;
    ASSERT_TRUE(page.Load(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/gallery.vqp")));
    TKvBitmap whole;
    ASSERT_TRUE(page.composer.RenderToPicture(whole, 100, nullptr, 360, {dpo24bit, dpoPrintProof}));
    struct Steps : TKvProgress {
        int steps = -1, done = 0;
        void SetSteps(int count) override { steps = count; }
        void Step() override { ++done; }
    } progress;
    TKvBitmap banded(whole.Width(), whole.Height(), pf24bit);
    ASSERT_TRUE(RenderPageInBands(page.composer, 100, 360, {dpo24bit, dpoPrintProof}, 37, boTopDown,
                                  [&](TKvBitmap& band, int top) {
                                      for (int y = 0; y < band.Height(); ++y)
                                          std::memcpy(banded.ScanLine(top + y), band.ScanLine(y), size_t(band.Width()) * 3);
                                      return true;
                                  },
                                  &progress));
    EXPECT_EQ(FirstDifferentRow(whole, banded), -1);
    EXPECT_EQ(progress.steps, page.composer.Collection().Count() + 4);
    EXPECT_EQ(progress.done, progress.steps);
    // A sink that refuses a band fails the render.
    int calls = 0;
    EXPECT_FALSE(RenderPageInBands(page.composer, 100, 360, {dpo24bit}, 37, boTopDown, [&](TKvBitmap&, int) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
}

TEST(PageBands, StreamedExportsAreTheFilesOfTheWholePage)
{
    // JPEG pages large enough to be written in strips, and BMP pages of any size, are streamed
    // band by band; the files are those the whole page gives.
    SetThisDate(QDate(2027, 3, 15));
    // Bands of a few dozen rows, so that every page is written in many of them.
    struct BandPixels {
        qint64 saved = PageBandPixels;
        ~BandPixels() { PageBandPixels = saved; }
    } restore;
    PageBandPixels = 40000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"gallery.vqp", "wall-calendar.vqp", "year-planner.vqp"}) {
        LoadedPage page;
        ASSERT_TRUE(page.Load(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/") + QLatin1String(name)));
        for (const int dpi : {72, 150, 300}) {
            for (const int quality : {50, 100}) {
                TKvBitmap whole;
                ASSERT_TRUE(page.composer.RenderToPicture(whole, dpi, nullptr, 360));
                QByteArray jpeg, bmp;
                ASSERT_TRUE(JpegEncode(whole, quality, jpeg, dpi));
                ASSERT_TRUE(BmpEncode(whole, bmp, dpi));
                for (const TKvPictureFormat format : {pfmJpeg, pfmBmp}) {
                    if (format == pfmBmp && quality != 100)
                        continue;
                    TKvExportJob job;
                    job.FileName = dir.filePath(format == pfmJpeg ? QStringLiteral("page.jpg") : QStringLiteral("page.bmp"));
                    job.Format = format;
                    job.Resolution = dpi;
                    job.Quality = quality;
                    ASSERT_EQ(ExportPages(page.composer, job, nullptr).Result, erDone);
                    QFile file(job.FileName);
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    EXPECT_TRUE(file.readAll() == (format == pfmJpeg ? jpeg : bmp))
                        << name << " at " << dpi << " DPI, " << (format == pfmJpeg ? "JPEG" : "BMP") << " " << quality;
                }
            }
        }
    }
}
