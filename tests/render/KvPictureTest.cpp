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
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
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

TEST(KvPicture, DamagedPixelsOfADeferredPictureDrawAsEmpty)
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

TEST(KvPicture, TruncatedJpegInAProjectDrawsAsNoPictureAndIsSavedBack)
{
    TKvPicture cut;
    ASSERT_TRUE(cut.LoadFromDataDeferred(TKvPicture::JpegClass, TruncatedJpeg(48, 32)));
    const QByteArray file = ProjectWithBackground(cut);

    TKvPicture background;
    const TKvBitmap page = RenderProject(file, &background);
    EXPECT_FALSE(background.Empty());
    EXPECT_EQ(background.Width(), 48);
    EXPECT_TRUE(background.Image().isNull());
    const TKvBitmap withoutPicture = RenderProject(ProjectWithBackground(TKvPicture()));
    EXPECT_TRUE(SamePixels(page, withoutPicture)) << "the page shows the back colour alone";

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

} // namespace
