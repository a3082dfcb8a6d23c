/*
 * Checks the command-line parser and the headless export that runs on its result. Parse splits a
 * line at blanks and passes the words to ParseCommandLine, so a quoted name that contains a blank
 * must be passed as a single list item instead. The parser tests check the fields each command
 * fills, the defaults, and that bad lines give cmdUsageError. The headless test saves a project
 * with a blue background, exports it through RunExport and checks the picture. It then checks that
 * missing, foreign, corrupt or oversized input gives status 1 and leaves no file behind.
 */
#include "shell/KvCommandLine.h"
#include "shell/KvHeadless.h"

#include "document/KvXBorderItem.h"
#include "page/KvXDesignBase.h"
#include "render/KvPicture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TKvCommandLine Parse(const QString& line)
{
    // SkipEmptyParts turns an empty line into an empty list, and that list still parses as
    // cmdWindow.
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
    // With no --dpi, --quality or --proof, the defaults are 300, 100 and false.
    EXPECT_EQ(c.Dpi, 300);
    EXPECT_EQ(c.Quality, 100);
    EXPECT_FALSE(c.Proof);

    EXPECT_EQ(Parse(QStringLiteral("--dump holidays.dat")).Command, cmdDump);
    EXPECT_EQ(Parse(QStringLiteral("--version")).Command, cmdVersion);
    EXPECT_EQ(Parse(QStringLiteral("--help")).Command, cmdHelp);
    c = Parse(QStringLiteral("/open:calendar.vqp"));
    EXPECT_EQ(c.Command, cmdWindow);
    EXPECT_EQ(c.OpenFile, QStringLiteral("calendar.vqp"));
    // ParseCommandLine is called directly because Parse would split "my page.vqp" at its blank;
    // the quotes are removed from OpenFile.
    EXPECT_EQ(ParseCommandLine({QStringLiteral("/open:\"my page.vqp\"")}).OpenFile, QStringLiteral("my page.vqp"));
    EXPECT_EQ(Parse(QString()).Command, cmdWindow);
}

TEST(CommandLine, RefusesBadArguments)
{
    // These lines fail for missing operands, a number that is missing or out of range (quality 5
    // and 101 both fail), a bad date, an unknown extension, two inputs, two commands, an unknown
    // switch, or an option given without a command.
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
    };
    for (const char* line : bad)
        EXPECT_EQ(Parse(QString::fromLatin1(line)).Command, cmdUsageError) << line;
}

TEST(Headless, ExportsAProjectAndRefusesBrokenFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDorrimDesignBase document;
    document.Background().SetColorValue(biBackColor, clBlue);
    const QString project = dir.filePath(QStringLiteral("page.vqp"));
    ASSERT_TRUE(document.SaveToFile(project, true));

    // At 72 dpi the page comes out 595 by 842 pixels.
    TKvCommandLine c = Parse(QStringLiteral("--export %1 --dpi 72 %2").arg(dir.filePath(QStringLiteral("page.bmp")), project));
    ASSERT_EQ(RunExport(c), 0);
    TKvPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(c.Output));
    EXPECT_EQ(picture.Width(), 595);
    EXPECT_EQ(picture.Height(), 842);
    // The mask 0xFFFFFF drops alpha, so pixel (300, 400) near the middle must be pure blue.
    EXPECT_EQ(picture.Image().pixel(300, 400) & 0xFFFFFF, 0x0000FFu);

    // Missing, foreign and corrupt files: status 1 and no picture.
    QFile foreign(dir.filePath(QStringLiteral("foreign.vqp")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("object X: TFoo\r\n  DocType = 'Something Else'\r\nend\r\n");
    foreign.close();
    QFile corrupt(dir.filePath(QStringLiteral("corrupt.vqp")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("x\x9c\x01\x02garbage");
    corrupt.close();
    // Each bad input must give status 1 and leave no output file.
    for (const QString& name : {QStringLiteral("missing.vqp"), QStringLiteral("foreign.vqp"), QStringLiteral("corrupt.vqp")}) {
        const QString out = dir.filePath(name + QStringLiteral(".png"));
        c = Parse(QStringLiteral("--export %1 %2").arg(out, dir.filePath(name)));
        EXPECT_EQ(RunExport(c), 1) << name.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << name.toStdString();
    }

    // Too large a picture is refused before anything is rendered.
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    // 4800 dpi makes the picture too large, so it is refused before rendering and no file is
    // written.
    c = Parse(QStringLiteral("--export %1 --dpi 4800 %2").arg(huge, project));
    EXPECT_EQ(RunExport(c), 1);
    EXPECT_FALSE(QFile::exists(huge));
}
