// JPEG through libjpeg: our writer read back within a tolerance, pictures of other writers
// (greyscale, progressive, CMYK), the file writer, and damaged data refused without ending the
// program.
#include "KvPictureFixtures.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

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

} // namespace
