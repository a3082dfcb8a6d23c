/*
 * Checks how command-line arguments are parsed into TKvCommandLine, and how the headless runners
 * act on the result. ParseCommandLine takes the arguments as a list. Invalid combinations come
 * back as cmdUsageError. Window mode is lenient: Qt's options and extra files are set aside into
 * Ignored. RunExport and RunThumbnail are then run on projects saved in a temporary folder. They
 * return 0 and write a picture, or return 1 and write no file when the project is missing, foreign
 * or corrupt, or when the picture would be too large.
 */
#include "cli/CommandLine.h"
#include "cli/Headless.h"

#include "document/KvXBorderItem.h"
#include "page/KvXDesignBase.h"
#include "render/KvPicture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The line is split at blanks, dropping empty parts, so an empty string gives an empty list. File
// names with spaces need ParseCommandLine with a list.
TKvCommandLine Parse(const QString& line)
{
    return ParseCommandLine(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

} // namespace

TEST(CommandLine, ParsesTheCommands)
{
    TKvCommandLine c = Parse(QStringLiteral("--export out.jpg --dpi 150 --quality 90 --proof --date 2027-02-01 page.vqp"));
    EXPECT_EQ(c.Command, cmdExport);
    EXPECT_EQ(c.Output, QStringLiteral("out.jpg"));
    EXPECT_EQ(c.Input, QStringLiteral("page.vqp"));
    EXPECT_EQ(c.Dpi, 150);
    EXPECT_EQ(c.Quality, 90);
    EXPECT_TRUE(c.Proof);
    EXPECT_EQ(c.Date, QDate(2027, 2, 1));

    c = Parse(QStringLiteral("--export out.bmp page.vqt"));
    // Without --dpi, --quality or --proof, the defaults are 300, 100 and false.
    EXPECT_EQ(c.Dpi, 300);
    EXPECT_EQ(c.Quality, 100);
    EXPECT_FALSE(c.Proof);

    EXPECT_EQ(Parse(QStringLiteral("--dump holidays.dat")).Command, cmdDump);
    EXPECT_EQ(Parse(QStringLiteral("--version")).Command, cmdVersion);
    EXPECT_EQ(Parse(QStringLiteral("--help")).Command, cmdHelp);
    // The /open: switch carries the file name after its colon and selects window mode.
    c = Parse(QStringLiteral("/open:calendar.vqp"));
    EXPECT_EQ(c.Command, cmdWindow);
    EXPECT_EQ(c.OpenFile, QStringLiteral("calendar.vqp"));
    // The quotes around the name are removed. The name is passed as one element because Parse
    // would split it at the space.
    EXPECT_EQ(ParseCommandLine({QStringLiteral("/open:\"my page.vqp\"")}).OpenFile, QStringLiteral("my page.vqp"));
    // No arguments at all open the window.
    EXPECT_EQ(Parse(QString()).Command, cmdWindow);

    // --thumbnail takes its size, then the input, then the output, in that order.
    c = Parse(QStringLiteral("--thumbnail 256 page.vqp /tmp/thumb-1.png"));
    EXPECT_EQ(c.Command, cmdThumbnail);
    EXPECT_EQ(c.ThumbnailSize, 256);
    EXPECT_EQ(c.Input, QStringLiteral("page.vqp"));
    EXPECT_EQ(c.Output, QStringLiteral("/tmp/thumb-1.png"));
    c = Parse(QStringLiteral("--date 2027-02-01 --thumbnail 128 page.vqt out"));
    EXPECT_EQ(c.Command, cmdThumbnail);
    EXPECT_EQ(c.Date, QDate(2027, 2, 1));
    EXPECT_EQ(c.Output, QStringLiteral("out")); // file managers choose the name
}

TEST(CommandLine, RefusesBadArguments)
{
    const char* bad[] = {
        "--export",                              // missing output and file
        "--export out.png",                      // missing file
        "--export out.gif page.vqp",             // unknown picture type
        "--export out.png --dpi page.vqp",       // --dpi without a number
        "--export out.png --dpi 0 page.vqp",
        "--export out.jpg --quality 5 page.vqp", // below 10
        "--export out.jpg --quality 101 page.vqp",
        "--export out.png --date 2027-13-01 page.vqp",
        "--export out.png --date tomorrow page.vqp",
        "--export out.png a.vqp b.vqp",
        "--frobnicate page.vqp",
        "--dump",
        "--dump --proof page.vqp",
        "--export a.png --dump page.vqp",
        "--dpi 300 page.vqp",
        "--thumbnail",
        "--thumbnail 256 page.vqp",              // no output
        "--thumbnail 0 page.vqp out.png",
        "--thumbnail 5000 page.vqp out.png",
        "--thumbnail big page.vqp out.png",
        "--thumbnail 256 page.vqp out.png extra.vqp",
        "--thumbnail 256 page.vqp out.png --proof",
        "--thumbnail 256 page.vqp out.png --export a.png",
        "--thumbnail 256 a.vqp a.png --thumbnail 128 b.vqp b.png",
        "-frobnicate page.vqp",                  // not one of Qt's options either
        // Headless commands take none of Qt's options.
        "--export out.png -style Fusion page.vqp",
        "--dump -platform offscreen page.vqp",
        "--print-pdf out.pdf -reverse page.vqp",
        "--thumbnail 256 page.vqp out.png -display :0",
        "--export out.png --stylesheet=s.qss page.vqp",
    };
    // Each line must be refused. The list covers missing values, values out of range, unknown
    // options, a second command, a stray file, and Qt options given to a headless command.
    for (const char* line : bad)
        EXPECT_EQ(Parse(QString::fromLatin1(line)).Command, cmdUsageError) << line;
}

// The window's command line as a desktop starts it: the switch in any letter case, Qt's own
// options left to Qt wherever they stand, and of several files the first.
TEST(CommandLine, TheWindowsCommandLineIsLenient)
{
    // Ignored holds the arguments window mode sets aside; it is compared with the expected text
    // split at blanks.
    const struct {
        const char* Line;    // arguments separated by blanks
        const char* Opened;
        const char* Ignored; // separated by blanks
    } cases[] = {
        {"/OPEN:page.vqp", "page.vqp", ""},
        {"/Open:\"page.vqp\"", "page.vqp", ""},
        {"-style Fusion page.vqp", "page.vqp", ""},
        {"-platform offscreen -reverse /open:a.vqp", "a.vqp", ""},
        {"--style=Fusion -stylesheet look.qss a.vqp --widgetcount", "a.vqp", ""},
        {"-display :1 -geometry 800x600+0+0 -qwindowgeometry 640x480 a.vqp", "a.vqp", ""},
        {"-platformtheme gtk3 -session s1 -name cal -qwindowtitle T a.vqp", "a.vqp", ""},
        {"a.vqp b.vqp c.vqp", "a.vqp", "b.vqp c.vqp"},
        {"/open:a.vqp b.vqp", "a.vqp", "b.vqp"},
        {"-style", "", ""},
        {"-style Fusion", "", ""},
    };
    // In the last two cases, Fusion is taken as the value of -style rather than as a file, so
    // nothing opens.
    for (const auto& c : cases) {
        const TKvCommandLine line = Parse(QString::fromLatin1(c.Line));
        // The parser's Error text is printed to show why a line was refused.
        EXPECT_EQ(line.Command, cmdWindow) << c.Line << ": " << line.Error.toStdString();
        EXPECT_EQ(line.OpenFile, QString::fromLatin1(c.Opened)) << c.Line;
        EXPECT_EQ(line.Ignored, QString::fromLatin1(c.Ignored).split(QLatin1Char(' '), Qt::SkipEmptyParts)) << c.Line;
    }
    // Qt's options do not hide the commands that answer at once.
    EXPECT_EQ(Parse(QStringLiteral("-platform offscreen --version")).Command, cmdVersion);
    EXPECT_EQ(Parse(QStringLiteral("-style=Fusion --help")).Command, cmdHelp);
}

TEST(Headless, ExportsAProjectAndRefusesBrokenFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDorrimDesignBase document;
    document.Background().SetColorValue(biBackColor, clBlue);
    const QString project = dir.filePath(QStringLiteral("page.vqp"));
    ASSERT_TRUE(document.SaveToFile(project, true));

    // The output type is chosen from the .bmp extension.
    TKvCommandLine c = Parse(QStringLiteral("--export %1 --dpi 72 %2").arg(dir.filePath(QStringLiteral("page.bmp")), project));
    ASSERT_EQ(RunExport(c), 0);
    TKvPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(c.Output));
    // 595 x 842 is 210 x 297 mm at 72 dpi, rounded.
    EXPECT_EQ(picture.Width(), 595);
    EXPECT_EQ(picture.Height(), 842);
    // The mask drops the alpha byte, so only the blue background colour is compared.
    EXPECT_EQ(picture.Image().pixel(300, 400) & 0xFFFFFF, 0x0000FFu);

    // Missing, foreign and corrupt files: status 1 and no picture.
    QFile foreign(dir.filePath(QStringLiteral("foreign.vqp")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // This file is readable text but names a different DocType. The corrupt file below holds
    // arbitrary bytes.
    foreign.write("object X: TFoo\r\n  DocType = 'Something Else'\r\nend\r\n");
    foreign.close();
    QFile corrupt(dir.filePath(QStringLiteral("corrupt.vqp")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("x\x9c\x01\x02garbage");
    corrupt.close();
    for (const QString& name : {QStringLiteral("missing.vqp"), QStringLiteral("foreign.vqp"), QStringLiteral("corrupt.vqp")}) {
        const QString out = dir.filePath(name + QStringLiteral(".png"));
        c = Parse(QStringLiteral("--export %1 %2").arg(out, dir.filePath(name)));
        // Status 1 means failure, and the check after it confirms no output file was left behind.
        EXPECT_EQ(RunExport(c), 1) << name.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << name.toStdString();
    }

    // Too large a picture is refused before anything is rendered.
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    // At 4800 dpi a 210 x 297 mm page would be about 39685 x 56126 pixels.
    c = Parse(QStringLiteral("--export %1 --dpi 4800 %2").arg(huge, project));
    EXPECT_EQ(RunExport(c), 1);
    EXPECT_FALSE(QFile::exists(huge));
}

// A PNG says at what resolution it was made, as the BMP and JPEG files do: dots per metre in its
// pHYs chunk, which other programs read back as the picture's DPI.
TEST(Headless, APngRecordsTheResolutionItWasMadeAt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDorrimDesignBase document;
    const QString project = dir.filePath(QStringLiteral("page.vqp"));
    ASSERT_TRUE(document.SaveToFile(project, true));
    for (const int dpi : {72, 150}) {
        const QString out = dir.filePath(QStringLiteral("page-%1.png").arg(dpi));
        ASSERT_EQ(RunExport(Parse(QStringLiteral("--export %1 --dpi %2 %3").arg(out).arg(dpi).arg(project))), 0);
        const QImage png(out);
        ASSERT_FALSE(png.isNull()) << dpi;
        // 72 / 0.0254 = 2834.6, which rounds to 2835; 150 / 0.0254 = 5905.5, which rounds to 5906.
        const int dotsPerMetre = int(std::lround(dpi / 0.0254));
        EXPECT_EQ(png.dotsPerMeterX(), dotsPerMetre) << dpi;
        EXPECT_EQ(png.dotsPerMeterY(), dotsPerMetre) << dpi;
    }
}

// The thumbnail a file manager asks for: the page fitted into the square, longer side filling it,
// drawn as printed (not as a proof, which would leave the background out) and written as PNG
// whatever the output is called. A file that cannot be read writes nothing.
TEST(Headless, ThumbnailFitsThePageIntoTheSquare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDorrimDesignBase document;
    document.Background().SetColorValue(biBackColor, clBlue);
    const QString upright = dir.filePath(QStringLiteral("upright.vqp"));
    ASSERT_TRUE(document.SaveToFile(upright, true));
    // Setting Portrait to false turns the page landscape, so the longer side lies across.
    document.Portrait = false;
    const QString across = dir.filePath(QStringLiteral("across.vqt"));
    ASSERT_TRUE(document.SaveToFile(across, false));

    // The long side fills Size, and the short side is Size * 210 / 297, rounded. For example, 256
    // gives 181.0, 128 gives 90.5 (91), 1000 gives 707.1 (707) and 3 gives 2.1 (2).
    const struct {
        QString File;
        int Size;
        QSize Expected;
    } cases[] = {
        {upright, 256, QSize(181, 256)}, {across, 256, QSize(256, 181)}, {upright, 128, QSize(91, 128)},
        {across, 1000, QSize(1000, 707)}, {upright, 3, QSize(2, 3)},
    };
    for (const auto& c : cases) {
        // The .tmp name carries no picture type. The output must be PNG anyway, so it is read back
        // with the format named.
        const QString out = dir.filePath(QStringLiteral("thumb-%1.tmp").arg(c.Size));
        TKvCommandLine command = ParseCommandLine({QStringLiteral("--thumbnail"), QString::number(c.Size), c.File, out});
        ASSERT_EQ(command.Command, cmdThumbnail);
        ASSERT_EQ(RunThumbnail(command), 0) << c.Size;
        const QImage image(out, "png");
        EXPECT_EQ(image.size(), c.Expected) << c.Size;
        // A blue centre pixel shows the background was drawn, as it is for print and not for a
        // proof.
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF, 0x0000FFu) << c.Size;
    }

    QFile corrupt(dir.filePath(QStringLiteral("corrupt.vqp")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("x\x9c\x01\x02garbage");
    corrupt.close();
    for (const QString& name : {QStringLiteral("missing.vqp"), QStringLiteral("corrupt.vqp")}) {
        const QString out = dir.filePath(name + QStringLiteral(".png"));
        // A missing or corrupt file returns 1 and writes no thumbnail.
        EXPECT_EQ(RunThumbnail(ParseCommandLine({QStringLiteral("--thumbnail"), QStringLiteral("64"), dir.filePath(name), out})), 1);
        EXPECT_FALSE(QFile::exists(out)) << name.toStdString();
    }
}
