// The settings file, what start-up reads before a page shows, and --dump of holiday and settings
// files.
#include "session/Settings.h"
#include "cli/CommandLine.h"
#include "cli/Headless.h"

#include "calendar/KvXMonthItem.h"
#include "calendar/KvXSkinBaseW1.h"
#include "document/KvCodePages.h"
#include "document/KvXTextItem.h"
#include "document/KvXDesignCollection.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include "TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using testsupport::THomeFolder;
using testsupport::WriteFile;

// Serialises the object into memory through a QBuffer, passing false as SaveToStream's second
// argument. Tests compare these bytes to see whether two objects hold the same values, and to
// check what --dump prints. A failed save is recorded by EXPECT_TRUE, but the bytes are still
// returned.
QByteArray PlainText(TKvXIni& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(document.SaveToStream(buffer, false));
    return bytes;
}

// Runs --dump on a file and returns its exit status and what it wrote to standard output.
int Dump(const QString& file, QByteArray& out)
{
    QTemporaryDir dir;
    const QString captured = dir.filePath(QStringLiteral("stdout"));
    // Flushing before the swap sends earlier buffered output to the real stdout rather than into
    // the capture file.
    std::fflush(stdout);
    // A copy of descriptor 1 is kept so stdout can be put back after the dump.
    const int saved = dup(1);
    const int fd = open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // From here on, everything written to descriptor 1, including RunDump's output, goes to the
    // file. The extra descriptor is closed because fd 1 now refers to the same file.
    dup2(fd, 1);
    close(fd);
    TKvCommandLine command;
    command.Command = cmdDump;
    command.Input = file;
    const int status = RunDump(command);
    // Flushes what RunDump left buffered while fd 1 still points at the file; otherwise it would
    // appear on the terminal after the restore.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    QFile result(captured);
    // If the capture cannot be opened, out is empty. The temporary folder and its file go away
    // only when this function returns, after the read.
    out = result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
    return status;
}

// A settings object with a value in every kind of its properties.
void FillSettings(TDorrimIni& ini)
{
    ini.LangID = 7;
    // The apostrophe in the second path tests quoting, because texts are written between single
    // quotes (see 'Wonnemond' in the round-trip test).
    ini.RecentFiles = {QStringLiteral("/home/u/b.vqp"), QStringLiteral("/home/u/it's a.vqp")};
    GetLocaleCalendarSettings(ini.CalendarFormat.FormatSettings, QLocale(QStringLiteral("de_DE")));
    // Index 5 gets a name no locale supplies. The round trip looks for it as LongMonthNames5.
    ini.CalendarFormat.FormatSettings.LongMonthNames[5] = QStringLiteral("Wonnemond");
    // Two main-form values and one export-form value; the Clear test expects exactly these counts
    // of 2 and 1 to survive.
    ini.MainFormState.Define(QStringLiteral("Width"), 1)->SetValue(1200);
    ini.MainFormState.Define(QStringLiteral("WindowState"), 3)->SetValue(QStringLiteral("wsMaximized"));
    ini.ExportFormState.Define(QStringLiteral("DPIEdit:Text"), 11)->SetValue(QStringLiteral("300"));
    ini.MPasteCopies = 4;
    // A negative offset checks that signed values survive the text form.
    ini.MPasteHOffset = -250;
    ini.MPasteVOffset = 1000;
}

} // namespace

TEST(SettingsFile, PublishedPropertiesInOrder)
{
    QStringList names;
    // The class info must list exactly these names in exactly this order, including the ones it
    // inherits.
    for (const TKvPropInfo& p : TDorrimIni::StaticClassInfo().Properties())
        names << QString::fromLatin1(p.Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Name"), QStringLiteral("Tag"), QStringLiteral("DocType"),
                                  QStringLiteral("DocVer"), QStringLiteral("LangID"), QStringLiteral("RecentFiles"),
                                  QStringLiteral("CalendarFormat"), QStringLiteral("MainFormState"),
                                  QStringLiteral("ExportFormState"), QStringLiteral("MPasteCopies"),
                                  QStringLiteral("MPasteHOffset"), QStringLiteral("MPasteVOffset"),
                                  QStringLiteral("LastDesign"), QStringLiteral("CodePage"),
                                  QStringLiteral("AutosaveSeconds")}));
    EXPECT_EQ(TDorrimIni::StaticClassInfo().Find(QStringLiteral("RecentFiles"))->Kind, pkStrings);
    EXPECT_TRUE(TDorrimIni::StaticClassInfo().InheritsFrom(TKvXRegIni::StaticClassInfo()));
}

TEST(SettingsFile, ClearKeepsLanguageAndWindowStates)
{
    TDorrimIni ini;
    EXPECT_EQ(ini.Name(), QStringLiteral("ini"));
    EXPECT_EQ(ini.LangID, 0);
    FillSettings(ini);
    // A width no default has, so a reset of the last design can be seen.
    ini.LastDesign.LMonth().SetIntegerValue(diWidth, 12345);
    ini.Clear();

    // The reference is the current locale's calendar settings, which Clear puts back in place of
    // the German ones.
    TKvXFormatSettings locale;
    GetLocaleCalendarSettings(locale);
    EXPECT_EQ(ini.LangID, 7);
    EXPECT_TRUE(ini.RecentFiles.isEmpty());
    EXPECT_EQ(ini.CalendarFormat.FormatSettings, locale);
    EXPECT_EQ(ini.MainFormState.Count(), 2);
    EXPECT_EQ(ini.ExportFormState.Count(), 1);
    EXPECT_EQ(ini.MPasteCopies, 1);
    EXPECT_EQ(ini.MPasteHOffset, 0);
    EXPECT_EQ(ini.MPasteVOffset, 0);
    TKvXLastDesignItems defaults;
    defaults.SetDefaults();
    EXPECT_EQ(ini.LastDesign.LMonth().Width(), defaults.LMonth().Width());
}

TEST(SettingsFile, RoundTripThroughTheStandardFile)
{
    THomeFolder home;
    // THomeFolder redirects the settings file into a temporary home folder, so the real one is
    // never touched.
    EXPECT_EQ(SettingsFileName(), home.File(QStringLiteral("dorrim.ini")));

    TDorrimIni ini;
    FillSettings(ini);
    ini.LastDesign.LText().SetText(QStringLiteral("last words"));
    ASSERT_TRUE(SaveSettingsFile(ini));

    QFile file(SettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(quint8(bytes[0]), 0x78); // compressed
    // QBuffer takes a non-const pointer even when opened read-only; the bytes are not changed.
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    // ReadFileText turns the stored, compressed bytes into the text form that the checks below
    // search.
    const QByteArray text = ReadFileText(buffer);
    EXPECT_TRUE(text.startsWith("object ini: TDorrimIni\r\n")) << text.left(60).constData();
    EXPECT_NE(text.indexOf("  CalendarFormat.LongMonthNames5 = 'Wonnemond'\r\n"), -1);
    EXPECT_NE(text.indexOf("  RecentFiles.Strings = ("), -1);

    TDorrimIni back;
    ASSERT_TRUE(LoadSettingsFile(back));
    EXPECT_EQ(back.LangID, 7);
    EXPECT_EQ(back.RecentFiles, ini.RecentFiles);
    EXPECT_EQ(back.CalendarFormat.FormatSettings, ini.CalendarFormat.FormatSettings);
    ASSERT_EQ(back.MainFormState.Count(), 2);
    EXPECT_EQ(back.MainFormState.FindProperty(QStringLiteral("Width"))->Value().toInt(), 1200);
    EXPECT_EQ(back.MainFormState.FindProperty(QStringLiteral("WindowState"))->Value().toString(),
              QStringLiteral("wsMaximized"));
    EXPECT_EQ(back.ExportFormState.FindProperty(QStringLiteral("DPIEdit:Text"))->Value().toString(),
              QStringLiteral("300"));
    EXPECT_EQ(back.MPasteCopies, 4);
    EXPECT_EQ(back.MPasteHOffset, -250);
    EXPECT_EQ(back.MPasteVOffset, 1000);
    EXPECT_EQ(back.LastDesign.LText().Text(), QStringLiteral("last words"));
    // Comparing the whole text catches any property that the single checks above miss.
    EXPECT_EQ(PlainText(back), PlainText(ini));
}

TEST(SettingsFile, MissingOrBrokenFilesLeaveTheDefaults)
{
    THomeFolder home;
    TDorrimIni defaults;
    const QByteArray expected = PlainText(defaults);

    TDorrimIni ini;
    FillSettings(ini);
    // After a failed load, ini equals the defaults except for LangID and the two form states,
    // which Clear also keeps. Resetting those three makes the comparison exact.
    EXPECT_FALSE(LoadSettingsFile(ini));
    ini.LangID = 0;
    ini.MainFormState.Clear();
    ini.ExportFormState.Clear();
    EXPECT_EQ(PlainText(ini), expected);

    // One input is bytes that are not a readable settings file. The other is a text with an empty
    // LangID and no end line. Both must fail and leave a fresh object at its defaults.
    for (const QByteArray& broken : {QByteArray("x\x9c garbage"), QByteArray("object ini: TDorrimIni\r\n  LangID = \r\n")}) {
        WriteFile(SettingsFileName(), broken);
        TDorrimIni again;
        EXPECT_FALSE(LoadSettingsFile(again));
        EXPECT_EQ(PlainText(again), expected);
    }

    // A file of an older version without calendar names keeps the locale's.
    WriteFile(SettingsFileName(), "object ini: TDorrimIni\r\n  LangID = 3\r\n  Retired = 'x'\r\n  MPasteCopies = 2\r\nend\r\n");
    TDorrimIni old;
    // The unknown Retired property does not stop the load. Calendar names absent from the file
    // stay at the locale's values.
    ASSERT_TRUE(LoadSettingsFile(old));
    EXPECT_EQ(old.LangID, 3);
    EXPECT_EQ(old.MPasteCopies, 2);
    EXPECT_EQ(old.CalendarFormat.FormatSettings, defaults.CalendarFormat.FormatSettings);
}

TEST(SettingsFile, TheCodePageOfTheSettingsReadsTheirOwnTexts)
{
    // The settings name the code page of every text object file; a Cyrillic page chosen there
    // also reads the names the settings file itself holds in it.
    THomeFolder home;
    // The destructor restores the locale's page even when an ASSERT leaves the test early, so
    // later tests are not run with 1251.
    struct TLocalePageAtEnd {
        ~TLocalePageAtEnd() { SetLegacyCodePage(0); }
    } restore;
    TDorrimIni ini;
    GetLocaleCalendarSettings(ini.CalendarFormat.FormatSettings, QLocale(QStringLiteral("ru_RU")));
    ini.CodePage = 1251;
    // The page is set before saving so that the Russian names are written in it.
    SetLegacyCodePage(1251);
    ASSERT_TRUE(SaveSettingsFile(ini));
    SetLegacyCodePage(0);
    // Page 0 means the locale's page. This must come out as 1252 so that the later 1251 can only
    // have come from the file.
    ASSERT_EQ(LegacyCodePage(), 1252) << "the tests run in the C locale";

    QFile file(SettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = ReadFileText(file);
    file.close();
    EXPECT_NE(text.indexOf("  CalendarFormat.LongMonthNames1 = '\xDF\xED\xE2\xE0\xF0\xFC'\r\n"), -1)
        << "Январь in Windows-1251";
    EXPECT_NE(text.indexOf("  CodePage = 1251\r\n"), -1);

    // What the headless commands do before they read a project.
    UseSettingsCodePage();
    // UseSettingsCodePage takes the page from the settings file on disk.
    EXPECT_EQ(LegacyCodePage(), 1251);
    SetLegacyCodePage(0);

    TDorrimIni back;
    ASSERT_TRUE(LoadSettingsFile(back));
    EXPECT_EQ(back.CodePage, 1251);
    // Loading the settings applies their page before reading their texts, which is why the month
    // name below decodes correctly.
    EXPECT_EQ(LegacyCodePage(), 1251);
    EXPECT_EQ(back.CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Январь"));

    // Settings without a page of their own go back to the locale's.
    TDorrimIni plain;
    ASSERT_TRUE(SaveSettingsFile(plain));
    ASSERT_TRUE(LoadSettingsFile(back));
    // Saved with CodePage 0, the settings put the legacy page back to the locale's 1252 on load.
    EXPECT_EQ(back.CodePage, 0);
    EXPECT_EQ(LegacyCodePage(), 1252);
}

TEST(SettingsFile, StartupHandsNamesAndHolidaysToThePage)
{
    THomeFolder home;
    TDorrimIni saved;
    saved.CalendarFormat.FormatSettings.FirstDay = 3;
    saved.CalendarFormat.FormatSettings.LongMonthNames[1] = QStringLiteral("Hartung");
    ASSERT_TRUE(SaveSettingsFile(saved));
    TWHolidayBase holidays;
    // A yearly holiday on January 6, with red and yellow colours. It is expected to mark that day
    // in any later year.
    holidays.AddHoliday(QStringLiteral("1999/01/06"), schYearly, QStringLiteral("Epiphany"), clRed, clYellow);
    ASSERT_TRUE(SaveHolidays(holidays));

    TDorrimIni ini;
    TWHolidayBase base;
    PrepareHolidayBase(base);
    TKvXDesignCollection page;
    // LoadStartupFiles reads the saved settings and holidays and hands both to the page. The page
    // keeps a pointer to base, not a copy.
    LoadStartupFiles(ini, base, page);
    EXPECT_EQ(page.CalendarSettings().FirstDay, 3);
    EXPECT_EQ(page.CalendarSettings().LongMonthNames[1], QStringLiteral("Hartung"));
    EXPECT_EQ(page.HolidayBase(), &base);
    TKvHolidayMonth january;
    page.IsHoliday(2031, 1, january);
    // Index 6 is January 6: the 1999 yearly holiday marks the same day in 2031, with its yellow
    // back colour.
    EXPECT_EQ(january.Flags[6], 1);
    EXPECT_EQ(january.BackColors[6], clYellow);

    // Without the files the page keeps the locale's names and has no holidays.
    QFile::remove(SettingsFileName());
    QFile::remove(HolidayFileName());
    TKvXDesignCollection fresh;
    // The same ini and base are passed again, yet day 6 comes out unmarked, so nothing from the
    // earlier call carries over into fresh.
    LoadStartupFiles(ini, base, fresh);
    TKvXFormatSettings locale;
    GetLocaleCalendarSettings(locale);
    EXPECT_EQ(fresh.CalendarSettings(), locale);
    fresh.IsHoliday(2031, 1, january);
    EXPECT_EQ(january.Flags[6], 0);
}

TEST(HeadlessDump, WritesHolidayAndSettingsFilesAsText)
{
    QTemporaryDir dir;
    TWHolidayBase holidays;
    PrepareHolidayBase(holidays);
    holidays.AddHoliday(QStringLiteral("2005/12/25"), schYearly, QStringLiteral("Christmas"), clRed);
    holidays.AddHoliday(QStringLiteral("2024/05/01"), schOnce, QStringLiteral("Holiday"), clBlue, clAqua);
    const QString holidayFile = dir.filePath(QStringLiteral("wholiday.dat"));
    // Saved with the same flag as the settings file, which the round-trip test shows is the
    // compressed form, so the dump has to read it back to text.
    ASSERT_TRUE(holidays.SaveToFile(holidayFile, true));

    QByteArray out;
    ASSERT_EQ(Dump(holidayFile, out), 0);
    // For a holiday file, the dump prints exactly the plain text of the object.
    EXPECT_EQ(out, PlainText(holidays));
    EXPECT_TRUE(out.startsWith("object HolidayBase: TWHolidayBase\r\n"));

    TDorrimIni ini;
    FillSettings(ini);
    const QString settingsFile = dir.filePath(QStringLiteral("dorrim.ini"));
    ASSERT_TRUE(ini.SaveToFile(settingsFile, true));
    ASSERT_EQ(Dump(settingsFile, out), 0);
    EXPECT_EQ(out, PlainText(ini));

    // A settings text is recognised by its class even with a document type of its own.
    const QString typed = dir.filePath(QStringLiteral("typed.ini"));
    // The class TDorrimIni alone marks this as settings; an unexpected DocType does not stop the
    // dump.
    WriteFile(typed, "object ini: TDorrimIni\r\n  DocType = 'Whatever'\r\n  LangID = 5\r\nend\r\n");
    ASSERT_EQ(Dump(typed, out), 0);
    EXPECT_NE(out.indexOf("  LangID = 5\r\n"), -1);
}

TEST(HeadlessDump, RefusesFilesItCannotRead)
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("foreign.dat"));
    WriteFile(foreign, "object X: TFoo\r\n  DocType = 'Something Else'\r\nend\r\n");
    const QString broken = dir.filePath(QStringLiteral("broken.dat"));
    WriteFile(broken, "object HolidayBase: TWHolidayBase\r\n  DocType = 'Velmora Holidays'\r\n  Data = <\r\n");
    const QString garbage = dir.filePath(QStringLiteral("garbage.dat"));
    WriteFile(garbage, "x\x9c\x01\x02garbage");
    // A project without its document type is refused by loading, and so by the dump; an object
    // of any other class without one is not a settings file either.
    const QString untyped = dir.filePath(QStringLiteral("untyped.vqp"));
    WriteFile(untyped, "object DorrimalBase: TDorrimDesignBase\r\n  Width = 21000\r\nend\r\n");
    const QString stranger = dir.filePath(QStringLiteral("stranger.dat"));
    WriteFile(stranger, "object X: TFoo\r\n  LangID = 5\r\nend\r\n");
    // Each of the six inputs, the missing file included, must exit with status 1 and print nothing
    // on stdout.
    for (const QString& file : {foreign, broken, garbage, untyped, stranger, dir.filePath(QStringLiteral("missing.dat"))}) {
        QByteArray out;
        EXPECT_EQ(Dump(file, out), 1) << file.toStdString();
        EXPECT_TRUE(out.isEmpty()) << file.toStdString();
    }
}

TEST(HolidayExport, ExportDrawsWithTheSettingsAndHolidayFiles)
{
    THomeFolder home;
    const QRgb holidayBack = qRgb(120, 200, 120);
    TDorrimDesignBase document;
    // A March 2024 grid whose holiday back colour is set to holidayBack, so that marked days can
    // be counted by pixel.
    auto* grid = static_cast<TKvDMonthItem*>(document.Months.AddItem());
    grid->SetIntegerValue(diLeft, 1000);
    grid->SetIntegerValue(diTop, 1000);
    grid->SetIntegerValue(diWidth, 7000);
    grid->SetIntegerValue(diHeight, 8000);
    grid->SetIntegerValue(miMonth, 3);
    grid->SetIntegerValue(miYear, 2024);
    grid->SetColorValue(wmHolidayBackColor, TColor(0x78C878)); // $00BBGGRR of holidayBack
    const QString project = home.File(QStringLiteral("page.vqp"));
    ASSERT_TRUE(document.SaveToFile(project, true));

    // The counter gives each export its own file (out1.png, out2.png, …). A later run therefore
    // never reads an earlier image.
    int run = 0;
    auto exportPage = [&]() {
        const QString out = home.File(QStringLiteral("out%1.png").arg(++run));
        TKvCommandLine command;
        command.Command = cmdExport;
        command.Input = project;
        command.Output = out;
        command.Dpi = 127;
        // A fixed date and DPI keep successive exports comparable.
        command.Date = QDate(2024, 3, 15);
        EXPECT_EQ(RunExport(command), 0);
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    };
    // Counts pixels of exactly the holiday colour. The mask drops the alpha byte, which pixel()
    // fills in.
    auto count = [&](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (holidayBack & 0xFFFFFF);
        return n;
    };

    const QImage plain = exportPage();
    ASSERT_FALSE(plain.isNull());
    // With no holiday file in the home folder, nothing is drawn in that colour.
    EXPECT_EQ(count(plain), 0);

    TWHolidayBase holidays;
    // Yearly from 1990, March 13 also falls in the exported March 2024.
    holidays.AddHoliday(QStringLiteral("1990/03/13"), schYearly, QStringLiteral("Spring"));
    ASSERT_TRUE(SaveHolidays(holidays));
    const QImage marked = exportPage();
    EXPECT_GT(count(marked), 0);

    // The settings' first day of the week moves the days to other columns.
    TDorrimIni ini;
    // Toggles between 1 and 2 based on the current value, so the saved first day always differs
    // from the default.
    ini.CalendarFormat.FormatSettings.FirstDay = ini.CalendarFormat.FormatSettings.FirstDay == 2 ? 1 : 2;
    ASSERT_TRUE(SaveSettingsFile(ini));
    const QImage moved = exportPage();
    EXPECT_GT(count(moved), 0);
    // The same holiday is still marked, but at another place, so the image changes.
    EXPECT_NE(moved, marked);
}
