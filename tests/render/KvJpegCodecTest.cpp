// JPEG through libjpeg: our writer read back within a tolerance, pictures of other writers
// (greyscale, progressive, CMYK), the file writer, and damaged data refused without ending the
// program.
#include "KvPictureFixtures.h"
#include "render/KvJpegCodec.h"
#include "render/KvParallel.h"
#include "render/KvPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <vector>

#include <jpeglib.h>

namespace {

struct TDifference {
    int Max = 0;
    double Mean = 0;
};

// Channel differences between a decoded picture and the gradient it was compressed from.
TDifference CompareWithGradient(const QImage& image, int w, int h)
{
    TDifference d;
    qint64 sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = image.pixel(x, y), b = fixtures::ToRgb(fixtures::GradientColor(x, y, w, h));
            for (int diff : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                d.Max = std::max(d.Max, std::abs(diff));
                sum += std::abs(diff);
            }
        }
    d.Mean = double(sum) / (3.0 * w * h);
    return d;
}

TEST(KvJpegCodec, RoundTripWithinTolerance)
{
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(format == pf32bit ? "32-bit" : "24-bit");
        const int w = 37, h = 23; // not multiples of the 8 x 8 blocks or 16 x 16 macroblocks
        TKvBitmap bitmap = fixtures::GradientBitmap(w, h, format);
        if (format == pf32bit) // the fourth byte is a coverage byte, never colour
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    bitmap.ScanLine(y)[4 * x + 3] = uchar(x * 7);
        QByteArray bytes;
        ASSERT_TRUE(JpegEncode(bitmap, 90, bytes));
        EXPECT_TRUE(IsJpegData(bytes));
        QImage image;
        ASSERT_TRUE(JpegDecode(bytes, image));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(w, h));
        const TDifference d = CompareWithGradient(image, w, h);
        EXPECT_LE(d.Max, 16);
        EXPECT_LE(d.Mean, 3.0);
        // Every decoded pixel is opaque: Format_RGB32 rows from libjpeg carry 255 in the A byte.
        EXPECT_EQ(qAlpha(image.pixel(w - 1, h - 1)), 255);
    }
}

TEST(KvJpegCodec, QualityIsClampedAndMatters)
{
    const TKvBitmap bitmap = fixtures::GradientBitmap(64, 48, pf24bit);
    auto encode = [&](int quality) {
        QByteArray bytes;
        EXPECT_TRUE(JpegEncode(bitmap, quality, bytes));
        return bytes;
    };
    EXPECT_EQ(encode(-5), encode(10));
    EXPECT_EQ(encode(0), encode(10));
    EXPECT_EQ(encode(1000), encode(100));
    EXPECT_LT(encode(10).size(), encode(100).size());
    EXPECT_NE(encode(50), encode(60));
}

TEST(KvJpegCodec, RecordsTheResolutionInTheJfifHeader)
{
    QByteArray bytes;
    ASSERT_TRUE(JpegEncode(fixtures::GradientBitmap(8, 8, pf24bit), 75, bytes, 300));
    ASSERT_TRUE(bytes.mid(6, 5) == QByteArray("JFIF", 5));
    EXPECT_EQ(uchar(bytes[13]), 1); // dots per inch
    EXPECT_EQ(uchar(bytes[14]) << 8 | uchar(bytes[15]), 300);
    EXPECT_EQ(uchar(bytes[16]) << 8 | uchar(bytes[17]), 300);
}

QByteArray QtJpeg(const QImage& image, bool progressive)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return out;
}

TEST(KvJpegCodec, ReadsGreyAndProgressivePictures)
{
    QImage grey(20, 10, QImage::Format_Grayscale8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            grey.scanLine(y)[x] = uchar(x * 12);
    QImage image;
    ASSERT_TRUE(JpegDecode(QtJpeg(grey, false), image));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (int x = 0; x < 20; ++x) {
        const QRgb c = image.pixel(x, 5);
        EXPECT_NEAR(qRed(c), x * 12, 6);
        EXPECT_EQ(qRed(c), qGreen(c));
        EXPECT_EQ(qRed(c), qBlue(c));
    }

    QImage colour(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            colour.setPixel(x, y, fixtures::ToRgb(fixtures::GradientColor(x, y, 40, 30)));
    ASSERT_TRUE(JpegDecode(QtJpeg(colour, true), image));
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_LE(CompareWithGradient(image, 40, 30).Max, 16);
}

// A CMYK JPEG as Adobe programs write it: inks stored inverted, with an Adobe marker.
QByteArray CmykJpeg(int w, int h, const std::array<uchar, 4>& inks)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        for (int i = 0; i < 4; ++i)
            row[size_t(x) * 4 + size_t(i)] = JSAMPLE(255 - inks[size_t(i)]);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

TEST(KvJpegCodec, ConvertsCmykToRgb)
{
    QImage image;
    // Magenta and yellow inks make red; half black on cyan gives a dark cyan.
    ASSERT_TRUE(JpegDecode(CmykJpeg(16, 16, {0, 255, 255, 0}), image));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    QRgb c = image.pixel(8, 8);
    EXPECT_NEAR(qRed(c), 255, 3);
    EXPECT_NEAR(qGreen(c), 0, 3);
    EXPECT_NEAR(qBlue(c), 0, 3);
    ASSERT_TRUE(JpegDecode(CmykJpeg(16, 16, {255, 0, 0, 128}), image));
    c = image.pixel(8, 8);
    EXPECT_NEAR(qRed(c), 0, 3);
    EXPECT_NEAR(qGreen(c), 127, 3);
    EXPECT_NEAR(qBlue(c), 127, 3);
}

TEST(KvJpegCodec, SavesToFileThroughATemporaryFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.jpg"));
    const TKvBitmap bitmap = fixtures::GradientBitmap(33, 17, pf24bit);
    QByteArray expected;
    ASSERT_TRUE(JpegEncode(bitmap, 80, expected, 72));
    ASSERT_TRUE(JpegSaveToFile(bitmap, 80, path, 72));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    file.close();

    EXPECT_FALSE(JpegSaveToFile(TKvBitmap(), 80, path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_FALSE(JpegSaveToFile(bitmap, 80, dir.filePath(QStringLiteral("missing/page.jpg"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.jpg")});
}

// A device that takes Limit bytes and then fails every write, like a full disk.
class TFailingDevice : public QIODevice {
public:
    explicit TFailingDevice(qint64 limit) : FLimit(limit) { open(QIODevice::WriteOnly); }
    qint64 Written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (Written + size > FLimit)
            return -1;
        Written += size;
        return size;
    }

private:
    qint64 FLimit;
};

TEST(KvJpegCodec, WriteErrorsAreReported)
{
    // Noise compresses badly, so the data passes the 64 KiB block several times.
    TKvBitmap bitmap(300, 300, pf24bit);
    quint32 seed = 12345;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 900; ++x) {
            seed = seed * 1103515245u + 12345u;
            bitmap.ScanLine(y)[x] = uchar(seed >> 24);
        }
    for (qint64 limit : {qint64(0), qint64(100), qint64(70000), qint64(150000)}) {
        SCOPED_TRACE(limit);
        TFailingDevice device(limit);
        EXPECT_FALSE(JpegWrite(bitmap, 100, device));
    }
    TFailingDevice roomy(qint64(1) << 30);
    EXPECT_TRUE(JpegWrite(bitmap, 100, roomy));
    EXPECT_GT(roomy.Written, 150000);
}

// Big-endian 16-bit field of a marker segment.
void SetMarkerField(QByteArray& bytes, int at, int value)
{
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

TEST(KvJpegCodec, DamagedDataIsRefused)
{
    QByteArray valid;
    ASSERT_TRUE(JpegEncode(fixtures::GradientBitmap(40, 24, pf24bit), 85, valid));
    const int sof = int(valid.indexOf("\xFF\xC0"));
    const int sos = int(valid.indexOf("\xFF\xDA"));
    ASSERT_GT(sof, 0);
    ASSERT_GT(sos, sof);
    auto truncate = [](int size) { return [size](QByteArray& b) { b.truncate(size); }; };
    // SOF: FF C0, length (2), precision (1), height (2), width (2), components (1).
    auto size = [sof](int w, int h) {
        return [sof, w, h](QByteArray& b) {
            SetMarkerField(b, sof + 5, h);
            SetMarkerField(b, sof + 7, w);
        };
    };
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> cases = {
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"start marker only", truncate(2)},
        {"start marker and one byte", truncate(3)},
        {"truncated in the JFIF header", truncate(12)},
        {"truncated in the frame header", truncate(sof + 6)},
        {"truncated at the scan", truncate(sos)},
        {"truncated in the scan header", truncate(sos + 6)},
        {"truncated in the middle of the scan", truncate(sos + (valid.size() - sos) / 2)},
        {"end marker missing", [](QByteArray& b) { b.chop(2); }},
        {"wrong magic", [](QByteArray& b) { b[0] = 0; }},
        {"PNG signature", [](QByteArray& b) { b = QByteArray("\x89PNG\r\n\x1a\n", 8) + b; }},
        {"width 0", size(0, 24)},
        {"height past the side limit", size(40, 40000)},
        {"largest declared size", size(65535, 65535)},
        {"area past the pixel limit", size(30000, 30000)},
        {"two components", [sof](QByteArray& b) { b[sof + 9] = 2; }},
        {"no components", [sof](QByteArray& b) { b[sof + 9] = 0; }},
        {"frame length past the data", [sof](QByteArray& b) { SetMarkerField(b, sof + 2, 0xFFFF); }},
        {"12-bit samples", [sof](QByteArray& b) { b[sof + 4] = 12; }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        QByteArray bytes = valid;
        damage(bytes);
        QImage image;
        EXPECT_FALSE(JpegDecode(bytes, image));
        EXPECT_TRUE(image.isNull());

        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromData(valid));
        EXPECT_FALSE(picture.LoadFromData(bytes));
        EXPECT_TRUE(picture.Empty());
        EXPECT_TRUE(picture.Data().isEmpty());
    }
}

// ---- Large pictures compressed in strips on several threads ----

// The thread limit for one test, restored afterwards.
class TThreadLimit {
public:
    explicit TThreadLimit(int threads) : FOld(ParallelThreadLimit) { ParallelThreadLimit = threads; }
    ~TThreadLimit() { ParallelThreadLimit = FOld; }

private:
    int FOld;
};

// A page-like picture: a light gradient, dark strokes scattered like text, and bands of noise
// (noise puts many 0xFF bytes, stuffed with 0x00, into the compressed data). The fourth byte of
// 32-bit pictures is coverage and must not matter.
TKvBitmap PagePicture(int w, int h, TKvPixelFormat format)
{
    TKvBitmap bitmap(w, h, format);
    const int bpp = format == pf32bit ? 4 : 3;
    quint32 seed = 2024;
    for (int y = 0; y < h; ++y) {
        uchar* row = bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            uchar* p = row + qsizetype(bpp) * x;
            if (y % 64 < 6) {
                p[0] = uchar(seed >> 24);
                p[1] = uchar(seed >> 16);
                p[2] = uchar(seed >> 8);
            } else if (((x / 5) * 31 + (y / 9) * 17) % 13 == 0) {
                p[0] = p[1] = p[2] = 24;
            } else {
                p[0] = uchar(190 + qint64(x) * 60 / w);
                p[1] = uchar(235 - qint64(y) * 40 / h);
                p[2] = 245;
            }
            if (bpp == 4)
                p[3] = uchar(x * 13);
        }
    }
    return bitmap;
}

// What libjpeg itself writes for the whole picture in one pass with our settings and the given
// restart interval (0 = none).
QByteArray ReferenceJpeg(const TKvBitmap& bitmap, int quality, int dpi, unsigned restartInterval)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    const bool wide = bitmap.PixelFormat() == pf32bit;
    cinfo.image_width = JDIMENSION(bitmap.Width());
    cinfo.image_height = JDIMENSION(bitmap.Height());
    cinfo.input_components = wide ? 4 : 3;
    cinfo.in_color_space = wide ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (dpi > 0) {
        cinfo.density_unit = 1;
        cinfo.X_density = cinfo.Y_density = UINT16(dpi);
    }
    cinfo.restart_interval = restartInterval;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bitmap.ScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

QByteArray EncodeWithThreads(const TKvBitmap& bitmap, int quality, int threads, int dpi = 0)
{
    const TThreadLimit limit(threads);
    QByteArray bytes;
    EXPECT_TRUE(JpegEncode(bitmap, quality, bytes, dpi));
    return bytes;
}

// The marker segments before the scan: the restart interval of the DRI segment (0 without one) and
// where the entropy-coded data starts.
struct TJpegLayout {
    int RestartInterval = 0;
    int ScanAt = -1;
};

TJpegLayout Layout(const QByteArray& bytes)
{
    TJpegLayout layout;
    auto field = [&](int at) { return uchar(bytes[at]) << 8 | uchar(bytes[at + 1]); };
    int at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
        const int marker = uchar(bytes[at + 1]);
        const int end = at + 2 + field(at + 2);
        if (marker == 0xDD)
            layout.RestartInterval = field(at + 4);
        if (marker == 0xDA) {
            layout.ScanAt = end;
            break;
        }
        at = end;
    }
    return layout;
}

// The numbers of the restart markers in the scan, in order.
std::vector<int> RestartNumbers(const QByteArray& bytes)
{
    std::vector<int> numbers;
    for (qsizetype i = Layout(bytes).ScanAt; i >= 0 && i + 1 < bytes.size(); ++i)
        if (uchar(bytes[i]) == 0xFF) {
            const int next = uchar(bytes[i + 1]);
            if (next >= 0xD0 && next <= 0xD7)
                numbers.push_back(next - 0xD0);
            ++i;
        }
    return numbers;
}

QImage Decoded(const QByteArray& bytes)
{
    QImage image;
    EXPECT_TRUE(JpegDecode(bytes, image));
    return image;
}

TEST(KvJpegCodec, SplitPicturesAreWhatOneEncoderWithRestartsWrites)
{
    struct TCase {
        const char* Name;
        int Width;
        int Height;
        TKvPixelFormat Format;
        int Quality;
        int Dpi;
    };
    // 1000 and 70 rows are not multiples of the 16-row MCU: the last strip is short. The widest
    // picture has 2048 MCUs in a row, one restart interval, with just enough rows for two strips.
    const TCase cases[] = {
        {"24-bit, many intervals per strip", 1200, 1000, pf24bit, 90, 300},
        {"32-bit", 1200, 1000, pf32bit, 75, 0},
        {"widest", 32767, 70, pf24bit, 85, 96},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKvBitmap bitmap = PagePicture(c.Width, c.Height, c.Format);
        const int mcusPerRow = (c.Width + 15) / 16;
        const int intervals = (c.Height + 15) / 16;
        // One thread writes the same file in one pass.
        const QByteArray single = EncodeWithThreads(bitmap, c.Quality, 1, c.Dpi);
        EXPECT_EQ(Layout(single).RestartInterval, mcusPerRow);
        EXPECT_TRUE(single == ReferenceJpeg(bitmap, c.Quality, c.Dpi, unsigned(mcusPerRow)));
        for (int threads : {2, 3}) {
            SCOPED_TRACE(threads);
            const QByteArray split = EncodeWithThreads(bitmap, c.Quality, threads, c.Dpi);
            // One MCU row per restart interval, numbered 0..7 over and over across the strips.
            ASSERT_EQ(Layout(split).RestartInterval, mcusPerRow);
            const std::vector<int> numbers = RestartNumbers(split);
            ASSERT_EQ(int(numbers.size()), intervals - 1);
            for (int i = 0; i < int(numbers.size()); ++i)
                ASSERT_EQ(numbers[size_t(i)], i % 8) << "marker " << i;
            EXPECT_TRUE(split == ReferenceJpeg(bitmap, c.Quality, c.Dpi, unsigned(mcusPerRow)));
            // The markers change no pixel: the same picture as a plain pass without them.
            EXPECT_EQ(Decoded(split), Decoded(ReferenceJpeg(bitmap, c.Quality, c.Dpi, 0)));
            ASSERT_TRUE(split.mid(6, 5) == QByteArray("JFIF", 5));
            EXPECT_EQ(uchar(split[13]), c.Dpi > 0 ? 1 : 0);
            EXPECT_EQ(uchar(split[14]) << 8 | uchar(split[15]), c.Dpi > 0 ? c.Dpi : 1);
        }
    }
}

TEST(KvJpegCodec, OnlyPicturesLargeEnoughAreSplit)
{
    // Each strip needs two intervals and JpegParallelPiecePixels pixels, so a 1024-pixel-wide
    // picture splits from the first row of its 64th MCU row on.
    const int w = 1024;
    const int perStrip = std::max(2, (JpegParallelPiecePixels + 16 * w - 1) / (16 * w));
    const int rows = (2 * perStrip - 1) * 16 + 1;
    const TKvBitmap enough = PagePicture(w, rows, pf24bit);
    const QByteArray split = EncodeWithThreads(enough, 80, 2);
    EXPECT_EQ(Layout(split).RestartInterval, w / 16);
    EXPECT_TRUE(split == ReferenceJpeg(enough, 80, 0, unsigned(w / 16)));
    // On one thread the same picture comes out in one pass, with the same markers: a file does not
    // depend on the machine that wrote it.
    EXPECT_TRUE(EncodeWithThreads(enough, 80, 1) == split);

    // One row fewer or a small picture: one plain pass, the same bytes as ever.
    const std::vector<std::pair<const char*, TKvBitmap>> unsplit = {
        {"one row short", PagePicture(w, rows - 1, pf24bit)},
        {"small", PagePicture(400, 300, pf32bit)},
    };
    for (const auto& [name, bitmap] : unsplit) {
        SCOPED_TRACE(name);
        const QByteArray bytes = EncodeWithThreads(bitmap, 80, 0);
        EXPECT_EQ(Layout(bytes).RestartInterval, 0);
        EXPECT_TRUE(bytes == EncodeWithThreads(bitmap, 80, 1));
        EXPECT_TRUE(bytes == ReferenceJpeg(bitmap, 80, 0, 0));
    }
}

// A device that takes Limit bytes and then throws, like a buffer that cannot grow.
class TThrowingDevice : public QIODevice {
public:
    explicit TThrowingDevice(qint64 limit) : FLimit(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (FWritten + size > FLimit)
            throw std::bad_alloc();
        FWritten += size;
        return size;
    }

private:
    qint64 FLimit;
    qint64 FWritten = 0;
};

TEST(KvJpegCodec, SplitWriteErrorsFailTheWholeWrite)
{
    const TThreadLimit limit(2);
    const TKvBitmap bitmap = PagePicture(1500, 1200, pf24bit);
    QByteArray expected;
    ASSERT_TRUE(JpegEncode(bitmap, 95, expected));
    ASSERT_GT(Layout(expected).RestartInterval, 0);
    const qint64 size = expected.size();
    // In the header, in the first strip, at the marker between the strips, at the end marker.
    for (qint64 cut : {qint64(0), qint64(100), size / 3, size / 2, size - 1}) {
        SCOPED_TRACE(cut);
        TFailingDevice failing(cut);
        EXPECT_FALSE(JpegWrite(bitmap, 95, failing));
        TThrowingDevice throwing(cut);
        EXPECT_FALSE(JpegWrite(bitmap, 95, throwing));
    }
    // The single pass too: the exception must not pass through libjpeg.
    const TKvBitmap small = PagePicture(300, 300, pf24bit);
    TThrowingDevice throwing(1000);
    EXPECT_FALSE(JpegWrite(small, 95, throwing));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(JpegSaveToFile(bitmap, 95, dir.filePath(QStringLiteral("missing/page.jpg"))));
    const QString path = dir.filePath(QStringLiteral("page.jpg"));
    ASSERT_TRUE(JpegSaveToFile(bitmap, 95, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == expected);
}

} // namespace

// ---- Pictures handed over in bands ----

namespace {

TKvBitmap Rows(const TKvBitmap& picture, int top, int rows)
{
    TKvBitmap band(picture.Width(), rows, picture.PixelFormat());
    for (int y = 0; y < rows; ++y)
        std::memcpy(band.ScanLine(y), picture.ScanLine(top + y), size_t(picture.Width()) * size_t(picture.BytesPerPixel()));
    return band;
}

// A device that takes Limit bytes and refuses the rest.
class TShortDevice : public QBuffer {
public:
    explicit TShortDevice(qint64 limit) : FLimit(limit) {}

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (pos() + size > FLimit)
            return -1;
        return QBuffer::writeData(data, size);
    }

private:
    qint64 FLimit;
};

} // namespace

TEST(KvJpegCodec, BandsWriteTheFileOfTheWholePicture)
{
    const TKvBitmap picture = PagePicture(1200, 1000, pf24bit);
    ASSERT_TRUE(JpegStreamsInBands(1200, 1000, 90, 300));
    EXPECT_FALSE(JpegStreamsInBands(600, 800, 90, 300)) << "a picture this small is one plain pass";
    ASSERT_EQ(JpegBandRowMultiple(1200, 90, 300), 16);
    const QByteArray whole = EncodeWithThreads(picture, 90, 2, 300);
    // Bands of one MCU row, of a few, of more than a strip, and the whole picture as one band; the
    // last band ends inside an MCU row (1000 is no multiple of 16).
    for (const int threads : {1, 2})
        for (const int rows : {16, 48, 400, 1008}) {
            const TThreadLimit limit(threads);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            TKvJpegBandWriter writer;
            ASSERT_TRUE(writer.Begin(1200, 1000, 90, 300, buffer));
            for (int top = 0; top < 1000; top += rows)
                ASSERT_TRUE(writer.Add(Rows(picture, top, std::min(rows, 1000 - top))));
            ASSERT_TRUE(writer.Finish());
            EXPECT_TRUE(bytes == whole) << rows << " rows a band on " << threads << " threads";
        }
}

TEST(KvJpegCodec, BandWriterRefusesWhatWouldMakeABrokenFile)
{
    // Rows to hand over come from a taller picture, so that a band can reach past the 1000 rows
    // the writer was told.
    const TKvBitmap picture = PagePicture(1200, 1100, pf24bit);
    struct Case {
        const char* what;
        std::vector<int> bands; // rows of each band handed over
    };
    const Case cases[] = {
        {"rows missing at the end", {512, 400}},
        {"a band that ends inside an MCU row before the last", {500, 500}},
        {"more rows than the picture", {512, 512}},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        TKvJpegBandWriter writer;
        ASSERT_TRUE(writer.Begin(1200, 1000, 90, 0, buffer));
        bool accepted = true;
        int top = 0;
        for (const int rows : c.bands) {
            accepted = accepted && writer.Add(Rows(picture, top, rows));
            top += rows;
        }
        EXPECT_FALSE(accepted && writer.Finish()) << c.what;
        EXPECT_FALSE(writer.WriteFailed()) << c.what;
    }
    // A device that stops taking bytes is told apart from a compression failure.
    TShortDevice device(1000);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    TKvJpegBandWriter writer;
    ASSERT_TRUE(writer.Begin(1200, 1000, 90, 0, device));
    EXPECT_FALSE(writer.Add(Rows(picture, 0, 512)));
    EXPECT_TRUE(writer.WriteFailed());
    EXPECT_FALSE(writer.Finish());
}
