// TKvPicture: decoder chosen by content or by class, bytes kept and written back unchanged,
// pictures from bitmaps, equality, refusal of anything that is not a picture, and deferred
// decoding of pictures read from projects.
#include "KvPictureFixtures.h"
#include "KvPixelTestUtil.h"
#include "page/KvXDesignBase.h"
#include "render/KvBmpCodec.h"
#include "render/KvGifCodec.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"
#include "page/KvXPageComposer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray JpegBytes()
{
    QByteArray bytes;
    EXPECT_TRUE(JpegEncode(fixtures::GradientBitmap(24, 16, pf24bit), 80, bytes));
    return bytes;
}

QByteArray BmpBytes()
{
    QByteArray bytes;
    EXPECT_TRUE(BmpEncode(fixtures::GradientBitmap(6, 5, pf24bit), bytes));
    return bytes;
}

// An icon file of a 16 x 16 picture in one colour, as Qt's icon writer makes it.
QByteArray IconBytes(QRgb color = qRgb(200, 30, 90))
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "ico"));
    return bytes;
}

QImage AlphaImage()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    return image;
}

TEST(KvPicture, ChoosesTheDecoderByContent)
{
    QImage opaquePng(5, 4, QImage::Format_RGB32);
    opaquePng.fill(qRgb(1, 2, 3));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString className;
        QSize size;
        QImage::Format format;
    };
    const std::vector<Case> cases = {
        {"BMP", BmpBytes(), TKvPicture::BitmapClass, {6, 5}, QImage::Format_RGB32},
        {"JPEG", JpegBytes(), TKvPicture::JpegClass, {24, 16}, QImage::Format_RGB32},
        {"GIF", fixtures::MakeGif(fixtures::SmallGif(false)), TKvPicture::GifClass, {4, 3}, QImage::Format_RGB32},
        {"transparent GIF", fixtures::MakeGif(fixtures::SmallGif(true)), TKvPicture::GifClass, {4, 3},
         QImage::Format_ARGB32_Premultiplied},
        {"PNG with alpha", fixtures::PngBytes(AlphaImage()), TKvPicture::PngClass, {3, 2},
         QImage::Format_ARGB32_Premultiplied},
        {"opaque PNG", fixtures::PngBytes(opaquePng), TKvPicture::PngClass, {5, 4}, QImage::Format_RGB32},
        {"opaque PNG with an alpha channel", fixtures::PngBytes(opaquePng.convertToFormat(QImage::Format_ARGB32)),
         TKvPicture::PngClass, {5, 4}, QImage::Format_RGB32},
        {"icon", IconBytes(), TKvPicture::IconClass, {16, 16}, QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromData(c.bytes));
        EXPECT_FALSE(picture.Empty());
        EXPECT_EQ(picture.ClassName(), c.className);
        EXPECT_EQ(picture.Data(), c.bytes);
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), c.size);
        EXPECT_EQ(picture.Image().format(), c.format);

        // The same data read through its known class gives the same picture.
        TKvPicture byClass;
        ASSERT_TRUE(byClass.LoadFromData(c.className, c.bytes));
        EXPECT_TRUE(byClass == picture);
        EXPECT_EQ(byClass.Image(), picture.Image());
    }

    TKvPicture png;
    ASSERT_TRUE(png.LoadFromData(fixtures::PngBytes(AlphaImage())));
    EXPECT_TRUE(png.HasTransparency());
    EXPECT_EQ(png.Image().pixel(1, 1), 0u);
    EXPECT_EQ(png.Image().pixel(0, 0), qRgb(10, 200, 30));
}

TEST(KvPicture, KnownClassMustMatchTheData)
{
    TKvPicture picture;
    EXPECT_FALSE(picture.LoadFromData(TKvPicture::BitmapClass, JpegBytes()));
    EXPECT_FALSE(picture.LoadFromData(TKvPicture::JpegClass, BmpBytes()));
    EXPECT_FALSE(picture.LoadFromData(TKvPicture::GifClass, BmpBytes()));
    // Qt's readers never stand in for the three decoders of our own.
    EXPECT_FALSE(picture.LoadFromData(TKvPicture::PngClass, BmpBytes()));
    EXPECT_FALSE(picture.LoadFromData(TKvPicture::PngClass, JpegBytes()));
    EXPECT_FALSE(picture.LoadFromData(QStringLiteral("TMetafile"), BmpBytes()));
    EXPECT_FALSE(picture.LoadFromData(QString(), BmpBytes()));
    EXPECT_TRUE(picture.Empty());
}

TEST(KvPicture, SavingWritesTheBytesAsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("a.jpg"), JpegBytes()},
        {QStringLiteral("a.bmp"), BmpBytes()},
        {QStringLiteral("a.gif"), fixtures::MakeGif(fixtures::SmallGif(true))},
        {QStringLiteral("a.png"), fixtures::PngBytes(AlphaImage())},
        {QStringLiteral("a.ico"), IconBytes()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString in = dir.filePath(name), out = dir.filePath(QStringLiteral("copy-") + name);
        WriteAll(in, bytes);
        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromFile(in));
        ASSERT_TRUE(picture.SaveToFile(out));
        EXPECT_EQ(ReadAll(out), bytes);
    }
    EXPECT_FALSE(TKvPicture().SaveToFile(dir.filePath(QStringLiteral("empty.bmp"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.bmp"))));
}

TEST(KvPicture, FromBitmaps)
{
    for (TKvPixelFormat format : {pf24bit, pf32bit}) {
        const TKvBitmap bitmap = fixtures::GradientBitmap(9, 7, format);
        TKvPicture picture;
        ASSERT_TRUE(picture.AssignBitmap(bitmap));
        EXPECT_EQ(picture.ClassName(), TKvPicture::BitmapClass);
        QByteArray expected;
        ASSERT_TRUE(BmpEncode(bitmap, expected));
        EXPECT_EQ(picture.Data(), expected);
        EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(picture.Image().pixel(x, y), fixtures::ToRgb(fixtures::GradientColor(x, y, 9, 7)));
    }

    const TKvBitmap bitmap = fixtures::GradientBitmap(16, 16, pf24bit);
    TKvPicture jpeg;
    ASSERT_TRUE(jpeg.AssignJpeg(bitmap, 95));
    EXPECT_EQ(jpeg.ClassName(), TKvPicture::JpegClass);
    EXPECT_TRUE(IsJpegData(jpeg.Data()));
    EXPECT_EQ(jpeg.Width(), 16);

    EXPECT_FALSE(jpeg.AssignBitmap(TKvBitmap()));
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_TRUE(jpeg.ClassName().isEmpty());
}

TEST(KvPicture, CopiesAndEquality)
{
    TKvPicture a, b;
    EXPECT_TRUE(a == b); // two empty pictures
    ASSERT_TRUE(a.LoadFromData(JpegBytes()));
    EXPECT_FALSE(a == b);
    b.Assign(a);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.Image(), a.Image());
    TKvPicture c(a);
    a.Clear();
    EXPECT_TRUE(a.Empty());
    EXPECT_TRUE(c == b); // copies own their data
    EXPECT_EQ(c.Width(), 24);

    // The same pixels in another encoding are another picture.
    TKvPicture bmp;
    ASSERT_TRUE(bmp.AssignBitmap(fixtures::GradientBitmap(24, 16, pf24bit)));
    EXPECT_FALSE(bmp == c);
}

TEST(KvPicture, NotAPictureLeavesItEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    WriteAll(text, "Not a picture at all.\n");
    const QString png = dir.filePath(QStringLiteral("cut.png"));
    WriteAll(png, fixtures::PngBytes(AlphaImage()).left(40));

    TKvPicture picture;
    for (const QString& path : {text, png, dir.filePath(QStringLiteral("missing.bmp")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(picture.LoadFromData(BmpBytes()));
        EXPECT_FALSE(picture.LoadFromFile(path));
        EXPECT_TRUE(picture.Empty());
        EXPECT_TRUE(picture.ClassName().isEmpty());
        EXPECT_TRUE(picture.Data().isEmpty());
    }
    EXPECT_FALSE(picture.LoadFromData(QByteArray()));
    EXPECT_FALSE(picture.LoadFromData(QByteArray(1000, '\0')));
}

// A PNG that declares its size in a well-formed header and holds no pixels.
QByteArray PngHeaderOnly(quint32 w, quint32 h)
{
    auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
        return QByteArray(b, 4);
    };
    auto crc32 = [](const QByteArray& data) {
        quint32 crc = 0xFFFFFFFFu;
        for (char ch : data) {
            crc ^= uchar(ch);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        return ~crc;
    };
    const QByteArray ihdr = QByteArray("IHDR") + be32(w) + be32(h) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr));
}

TEST(KvPicture, QtReadersRefuseAbsurdSizes)
{
    TKvPicture picture;
    for (auto [w, h] : {std::pair<quint32, quint32>{100000, 10}, {10, 40000}, {30000, 30000}, {0x7FFFFFFF, 0x7FFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EXPECT_FALSE(picture.LoadFromData(PngHeaderOnly(w, h)));
        EXPECT_TRUE(picture.Empty());
    }
    // The same header with a sane size is read up to its missing pixels and refused as truncated.
    EXPECT_FALSE(picture.LoadFromData(PngHeaderOnly(4, 4)));
}

// A JPEG whose markers are whole and whose compressed pixels stop halfway.
QByteArray TruncatedJpeg(int w, int h)
{
    QByteArray bytes;
    EXPECT_TRUE(JpegEncode(fixtures::GradientBitmap(w, h, pf24bit), 85, bytes));
    const qsizetype sos = bytes.indexOf("\xFF\xDA");
    EXPECT_GT(sos, 0);
    bytes.truncate(sos + (bytes.size() - sos) / 2);
    return bytes;
}

TEST(KvPicture, DeferredLoadReadsTheSizeAndDecodesOnFirstUse)
{
    QImage opaquePng(5, 4, QImage::Format_RGB32);
    opaquePng.fill(qRgb(1, 2, 3));
    fixtures::TGifSpec noScreen = fixtures::SmallGif(false);
    noScreen.ScreenWidth = noScreen.ScreenHeight = 0; // the size comes from the frame
    noScreen.Left = 2;
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"BMP", BmpBytes()},
        {"JPEG", JpegBytes()},
        {"GIF", fixtures::MakeGif(fixtures::SmallGif(false))},
        {"transparent GIF", fixtures::MakeGif(fixtures::SmallGif(true))},
        {"GIF without a screen size", fixtures::MakeGif(noScreen)},
        {"PNG with alpha", fixtures::PngBytes(AlphaImage())},
        {"opaque PNG with an alpha channel", fixtures::PngBytes(opaquePng.convertToFormat(QImage::Format_ARGB32))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TKvPicture eager;
        ASSERT_TRUE(eager.LoadFromData(bytes));
        EXPECT_TRUE(eager.Decoded());

        TKvPicture deferred;
        ASSERT_TRUE(deferred.LoadFromDataDeferred(eager.ClassName(), bytes));
        EXPECT_FALSE(deferred.Empty());
        EXPECT_FALSE(deferred.Decoded());
        EXPECT_EQ(deferred.ClassName(), eager.ClassName());
        EXPECT_EQ(deferred.Data(), bytes);
        EXPECT_EQ(deferred.Width(), eager.Width());
        EXPECT_EQ(deferred.Height(), eager.Height());
        EXPECT_TRUE(deferred == eager);
        EXPECT_FALSE(deferred.Decoded()) << "neither size nor equality decodes";

        EXPECT_EQ(deferred.Image(), eager.Image());
        EXPECT_EQ(deferred.Image().format(), eager.Image().format());
        EXPECT_TRUE(deferred.Decoded());
        EXPECT_EQ(deferred.HasTransparency(), eager.HasTransparency());
    }
}

TEST(KvPicture, CopiesShareOneDecode)
{
    TKvPicture a;
    ASSERT_TRUE(a.LoadFromDataDeferred(TKvPicture::JpegClass, JpegBytes()));
    const TKvPicture b(a);
    TKvPicture c;
    c.Assign(b);
    EXPECT_FALSE(c.Decoded());
    const uchar* bits = a.Image().constBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_TRUE(b.Decoded());
    EXPECT_EQ(b.Image().constBits(), bits);
    EXPECT_EQ(c.Image().constBits(), bits);

    // A copy outlives the picture it came from.
    a.Clear();
    EXPECT_TRUE(a.Empty());
    EXPECT_TRUE(a.Image().isNull());
    EXPECT_EQ(c.Width(), 24);
    EXPECT_EQ(c.Image().constBits(), bits);

    // Reloading a picture from its own bytes keeps them.
    ASSERT_TRUE(c.LoadFromDataDeferred(c.ClassName(), c.Data()));
    ASSERT_TRUE(c.LoadFromData(c.ClassName(), c.Data()));
    EXPECT_TRUE(c == b);
    EXPECT_EQ(c.Image(), b.Image());
}

TEST(KvPicture, DeferredLoadRefusesWhatTheHeaderRefuses)
{
    // The height field of the 6 x 5 BMP: 128 rows are not in the data, 65541 are too many.
    QByteArray rowsMissing = BmpBytes(), tooTall = BmpBytes();
    rowsMissing[22] = char(0x80);
    tooTall[24] = char(0x01);
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {TKvPicture::BitmapClass, JpegBytes()},
        {TKvPicture::JpegClass, BmpBytes()},
        {TKvPicture::GifClass, QByteArray("GIF89a")},
        {TKvPicture::PngClass, JpegBytes()}, // ours, never Qt's
        {TKvPicture::PngClass, QByteArray(1000, '\0')},
        {TKvPicture::BitmapClass, rowsMissing},
        {TKvPicture::BitmapClass, tooTall},
        {TKvPicture::BitmapClass, BmpBytes().left(40)},
        {TKvPicture::JpegClass, JpegBytes().left(20)},
        {QStringLiteral("TMetafile"), BmpBytes()},
        {QString(), BmpBytes()},
    };
    for (const auto& [className, bytes] : cases) {
        SCOPED_TRACE(className.toStdString());
        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromData(BmpBytes()));
        EXPECT_FALSE(picture.LoadFromDataDeferred(className, bytes));
        EXPECT_TRUE(picture.Empty());
        EXPECT_TRUE(picture.Data().isEmpty());
        EXPECT_EQ(picture.Width(), 0);
    }
}

TEST(KvPicture, DamagedPixelsOfADeferredPictureDrawAsThePlaceholder)
{
    const QByteArray cut = TruncatedJpeg(48, 32);
    TKvPicture eager;
    EXPECT_FALSE(eager.LoadFromData(cut)) << "a picture the user chooses is checked whole";

    TKvPicture picture;
    ASSERT_TRUE(picture.LoadFromDataDeferred(TKvPicture::JpegClass, cut));
    EXPECT_EQ(picture.Width(), 48);
    EXPECT_EQ(picture.Height(), 32);
    EXPECT_TRUE(picture.Image().isNull());
    EXPECT_TRUE(picture.Decoded());
    EXPECT_TRUE(picture.Image().isNull()) << "the failure is remembered";
    EXPECT_TRUE(picture.DrawsAsPlaceholder());
    EXPECT_FALSE(picture.Empty()) << "the bytes are kept, to be saved back";
    EXPECT_EQ(picture.Data(), cut);
    EXPECT_FALSE(picture.HasTransparency());

    // A GIF whose first frame stops after its descriptor: header, screen, four colours, then the
    // ten bytes of the descriptor at 25, the code size and the first block's length.
    const QByteArray gif = fixtures::MakeGif(fixtures::SmallGif(false));
    ASSERT_EQ(gif[25], ',');
    const QByteArray cutGif = gif.left(25 + 10 + 2);
    ASSERT_FALSE(eager.LoadFromData(cutGif));
    ASSERT_TRUE(picture.LoadFromDataDeferred(TKvPicture::GifClass, cutGif));
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_TRUE(picture.Image().isNull());
}

// A full-page stretched background of Picture on an A4 project, saved compressed.
QByteArray ProjectWithBackground(const TKvPicture& picture)
{
    TDorrimDesignBase document;
    document.Background().SetPosition(ipStretch);
    document.Background().SetColorValue(biBackColor, clCream);
    if (!picture.Empty())
        document.Background().SetPicture(picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(document.SaveToStream(buffer, true));
    return bytes;
}

// Opens project bytes and renders the page at 50 DPI.
TKvBitmap RenderProject(const QByteArray& bytes, TKvPicture* background = nullptr)
{
    TDorrimDesignBase document;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(document.LoadFromStream(buffer));
    if (background)
        *background = document.Background().PictureRef();
    TKvXPageComposer composer(&document);
    document.LoadToCollection(composer.Collection());
    TKvBitmap page;
    EXPECT_TRUE(composer.RenderToPicture(page, 50, nullptr, 50));
    return page;
}

using pixeltest::SamePixels;

TEST(KvPicture, ProjectPicturesAreDecodedWhenFirstDrawn)
{
    TKvPicture photo;
    ASSERT_TRUE(photo.LoadFromData(JpegBytes()));
    const QByteArray file = ProjectWithBackground(photo);

    TDorrimDesignBase document;
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(document.LoadFromStream(buffer));
    const TKvPicture& opened = document.Background().PictureRef();
    EXPECT_TRUE(opened == photo);
    EXPECT_EQ(opened.Width(), 24);
    EXPECT_FALSE(opened.Decoded()) << "opening a project reads picture headers only";

    // Saving writes the bytes back without decoding them.
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(document.SaveToStream(out, true));
    EXPECT_EQ(saved, file);
    EXPECT_FALSE(opened.Decoded());

    // The page looks as it does with the picture decoded when it was placed.
    TKvPicture drawn;
    const TKvBitmap page = RenderProject(file, &drawn);
    EXPECT_TRUE(drawn.Decoded());
    TDorrimDesignBase placed;
    placed.Background().SetPosition(ipStretch);
    placed.Background().SetColorValue(biBackColor, clCream);
    placed.Background().SetPicture(photo);
    TKvXPageComposer composer(&placed);
    placed.LoadToCollection(composer.Collection());
    TKvBitmap expected;
    ASSERT_TRUE(composer.RenderToPicture(expected, 50, nullptr, 50));
    EXPECT_TRUE(SamePixels(page, expected));
}

// The proof placeholder over the whole A4 page at 50 DPI: a black outline and diagonals on white.
void ExpectPlaceholderPage(const TKvBitmap& page)
{
    ASSERT_EQ(page.Width(), 413);
    EXPECT_EQ(pixeltest::Get(page, 0, 0), pixeltest::Of(clBlack));
    EXPECT_EQ(pixeltest::Get(page, 206, 292), pixeltest::Of(clBlack)) << "where the diagonals cross";
    EXPECT_EQ(pixeltest::Get(page, 100, 300), pixeltest::Of(clWhite));
}

TEST(KvPicture, TruncatedJpegInAProjectDrawsAsThePlaceholderAndIsSavedBack)
{
    TKvPicture cut;
    ASSERT_TRUE(cut.LoadFromDataDeferred(TKvPicture::JpegClass, TruncatedJpeg(48, 32)));
    const QByteArray file = ProjectWithBackground(cut);

    TKvPicture background;
    const TKvBitmap page = RenderProject(file, &background);
    EXPECT_FALSE(background.Empty());
    EXPECT_EQ(background.Width(), 48);
    EXPECT_TRUE(background.Image().isNull());
    EXPECT_TRUE(background.DrawsAsPlaceholder());
    ExpectPlaceholderPage(page);

    // Opening and saving keeps the picture's bytes, damaged as they are.
    TDorrimDesignBase document;
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(document.LoadFromStream(buffer));
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(document.SaveToStream(out, true));
    EXPECT_EQ(saved, file);
}

// Little-endian fields of hand-built files.
QByteArray Le(quint32 value, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b += char((value >> (8 * i)) & 0xFF);
    return b;
}

// A BMP file: file header, then Header (its first field, the size, included), Palette and Pixels.
QByteArray BmpFile(const QByteArray& header, const QByteArray& palette, const QByteArray& pixels)
{
    const int offset = 14 + int(header.size() + palette.size());
    return "BM" + Le(quint32(offset + pixels.size()), 4) + Le(0, 4) + Le(quint32(offset), 4) + header + palette + pixels;
}

// An info header of 40 bytes.
QByteArray InfoHeader(int width, int height, int bitCount, int compression, int colors)
{
    return Le(40, 4) + Le(quint32(width), 4) + Le(quint32(height), 4) + Le(1, 2) + Le(quint32(bitCount), 2) +
           Le(quint32(compression), 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(quint32(colors), 4) + Le(0, 4);
}

// The stored form of pictures whose class wants a length before the file.
QByteArray WithLength(const QByteArray& file)
{
    return Le(quint32(file.size()), 4) + file;
}

TEST(KvPicture, AProjectKeepsEveryKindOfPicture)
{
    // 2 x 2 pictures in the BMP variants other programs write, an icon, a GIF stored without
    // its length, and a metafile, which nothing here decodes.
    const QByteArray sixteenBit =
        BmpFile(InfoHeader(2, 2, 16, 0, 0), {}, Le(0x7C00, 2) + Le(0x7C00, 2) + Le(0x7C00, 2) + Le(0x7C00, 2));
    const QByteArray palette = Le(0x0000FF00, 4) + Le(0x000000FF, 4); // green, blue
    const QByteArray rle8 = BmpFile(InfoHeader(2, 2, 8, 1, 2), palette,
                                    QByteArray("\x02\x01\x00\x00\x02\x01\x00\x01", 8));
    const QByteArray core = BmpFile(Le(12, 4) + Le(2, 2) + Le(2, 2) + Le(1, 2) + Le(24, 2), {},
                                    QByteArray("\x00\x80\xFF\x00\x80\xFF\x00\x00", 8).repeated(2));
    const QByteArray gif = fixtures::MakeGif(fixtures::SmallGif(false));
    const QByteArray metafile = WithLength(QByteArray("\xD7\xCD\xC6\x9A\x00\x00metafile records", 22));
    struct Kind {
        const char* Name;
        QString ClassName;
        QByteArray Stored;
        QSize Size;  // 0 x 0: no decoder reads it
        QRgb Pixel;  // at (0, 0) when decoded
    };
    const std::vector<Kind> kinds = {
        {"16-bit BMP", TKvPicture::BitmapClass, WithLength(sixteenBit), {2, 2}, qRgb(255, 0, 0)},
        {"RLE8 BMP", TKvPicture::BitmapClass, WithLength(rle8), {2, 2}, qRgb(0, 0, 255)},
        {"OS/2 BMP", TKvPicture::BitmapClass, WithLength(core), {2, 2}, qRgb(255, 128, 0)},
        {"icon", TKvPicture::IconClass, IconBytes(), {16, 16}, qRgb(200, 30, 90)},
        {"icon with a length", TKvPicture::IconClass, WithLength(IconBytes(qRgb(1, 2, 3))), {16, 16}, qRgb(1, 2, 3)},
        {"GIF without a length", TKvPicture::GifClass, gif, {4, 3}, qRgb(255, 0, 0)},
        {"metafile", QStringLiteral("TMetafile"), metafile, {0, 0}, 0},
        {"damaged JPEG", TKvPicture::JpegClass, WithLength(QByteArray("\xFF\xD8 not a JPEG", 13)), {0, 0}, 0},
    };

    TDorrimDesignBase document;
    for (size_t i = 0; i < kinds.size(); ++i) {
        TKvPicture picture;
        ASSERT_TRUE(picture.LoadFromStoredData(kinds[i].ClassName, kinds[i].Stored)) << kinds[i].Name;
        auto* item = static_cast<TKvDImageItem*>(document.Images.AddItem());
        item->SetIntegerValue(diLeft, 200 + int(i % 4) * 5000);
        item->SetIntegerValue(diTop, 200 + int(i / 4) * 5000);
        item->SetIntegerValue(diWidth, 4000);
        item->SetIntegerValue(diHeight, 4000);
        item->SetBooleanValue(biAutoSize, true);
        item->SetPicture(picture);
    }
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(document.SaveToStream(out, true));

    // Opened, every picture is there with its class; saved again, the file is the same.
    TDorrimDesignBase opened;
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(opened.LoadFromStream(in));
    ASSERT_EQ(opened.Images.Count(), int(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        SCOPED_TRACE(k.Name);
        auto* item = static_cast<TKvDImageItem*>(opened.Images.Item(int(i)));
        const TKvPicture& picture = item->PictureRef();
        EXPECT_EQ(picture.ClassName(), k.ClassName);
        QByteArray stored;
        picture.AppendStoredData(stored);
        EXPECT_EQ(stored, k.Stored);
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), k.Size);
        EXPECT_EQ(picture.DrawsAsPlaceholder(), k.Size.isEmpty());
        if (!k.Size.isEmpty()) {
            EXPECT_EQ(picture.Image().pixel(0, 0), k.Pixel);
        }
        // Auto-size follows the pictures that have a size and leaves the others as they were.
        EXPECT_EQ(item->Width(), k.Size.isEmpty() ? 4000 : k.Size.width());
    }
    QByteArray again;
    QBuffer second(&again);
    second.open(QIODevice::WriteOnly);
    ASSERT_TRUE(opened.SaveToStream(second, true));
    EXPECT_EQ(again, file);

    // The metafile shows as the placeholder: its outline and diagonals, where a picture would be.
    TKvXPageComposer composer(&opened);
    opened.LoadToCollection(composer.Collection());
    TKvBitmap page;
    ASSERT_TRUE(composer.RenderToPicture(page, 254, nullptr, 254, {dpo24bit}));
    const int left = 20 + 2 * 500, top = 20 + 500; // the seventh item at 254 DPI
    EXPECT_EQ(pixeltest::Get(page, left, top + 200), pixeltest::Of(clBlack));
    EXPECT_EQ(pixeltest::Get(page, left + 200, top + 200), pixeltest::Of(clBlack));
    EXPECT_EQ(pixeltest::Get(page, left + 100, top + 200), pixeltest::Of(clWhite));
}

} // namespace

namespace {

// A named pipe nobody writes to, as a desktop setting, a registry value or a file dialog may name
// one. If a reader opens it and waits, a helper opens the other end after Seconds so that the
// test ends (failing) instead of waiting for ever.
struct TUnwrittenPipe {
    QString Path;
    std::thread Rescue;
    std::atomic<bool> Done{false};

    explicit TUnwrittenPipe(const QString& path, int seconds = 3) : Path(path)
    {
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            Path.clear();
        Rescue = std::thread([this, seconds] {
            for (int i = 0; i < seconds * 20 && !Done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (Done || Path.isEmpty())
                return;
            // Read-write never waits; closing at once gives the waiting reader its end of file.
            const int fd = ::open(QFile::encodeName(Path).constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~TUnwrittenPipe()
    {
        Done = true;
        Rescue.join();
    }
};

} // namespace

// Only regular files are read: a pipe or a device has no size to check, opening a pipe waits
// for a writer, and a device like /dev/zero never ends.
TEST(KvPicture, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    TUnwrittenPipe pipe(dir.filePath(QStringLiteral("pipe.png")));
    ASSERT_FALSE(pipe.Path.isEmpty());
    QElapsedTimer clock;
    clock.start();
    TKvPicture picture;
    EXPECT_FALSE(picture.LoadFromFile(pipe.Path));
    TDorrimDesignBase project;
    EXPECT_FALSE(project.LoadFromFile(pipe.Path));
    QByteArray bytes;
    EXPECT_FALSE(ReadFileBounded(pipe.Path, 1024, bytes));
    EXPECT_LT(clock.elapsed(), 1500) << "a reader waited for the pipe";
    EXPECT_FALSE(ReadFileBounded(QStringLiteral("/dev/zero"), 1024, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(ReadFileBounded(dir.path(), 1024, bytes));

    // A regular file is read whole up to the limit, and refused above it.
    const QString file = dir.filePath(QStringLiteral("ten"));
    WriteAll(file, QByteArray("0123456789"));
    ASSERT_TRUE(ReadFileBounded(file, 10, bytes));
    EXPECT_EQ(bytes, QByteArray("0123456789"));
    EXPECT_FALSE(ReadFileBounded(file, 9, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    // A link to a regular file is that file.
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_TRUE(ReadFileBounded(link, 10, bytes));
}
