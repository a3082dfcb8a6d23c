// The holiday database: which days of a month are holidays, and the holiday file.
#include "calendar/KvXSkinBaseW1.h"
#include "document/KvXDesignCollection.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "TestHome.h"

#include <gtest/gtest.h>

namespace {

// Text defaults to red with no background, so most fills need only an idx and a schedule.
struct THoliday {
    const char* Idx;
    TKvXSchType Schedule;
    TColor Color = clRed;
    TColor Back = clNone;
};

void Fill(TWHolidayBase& base, std::initializer_list<THoliday> holidays)
{
    // Fill appends to the database without clearing it, and every record gets the title "t".
    for (const THoliday& h : holidays)
        base.AddHoliday(QString::fromLatin1(h.Idx), h.Schedule, QStringLiteral("t"), h.Color, h.Back);
}

// The days flagged in a month, in order.
std::vector<int> Days(const TWHolidayBase& base, int year, int month)
{
    // Flags is indexed by day of month 1 to 31; only those entries are read.
    TKvHolidayMonth result;
    base.IsHoliday(year, month, result);
    std::vector<int> days;
    for (int d = 1; d <= 31; ++d)
        if (result.Flags[d])
            days.push_back(d);
    return days;
}

QByteArray SaveText(TWHolidayBase& base, bool compressed)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save is recorded by EXPECT_TRUE, but whatever bytes were written are still
    // returned.
    EXPECT_TRUE(base.SaveToStream(buffer, compressed));
    return bytes;
}

bool LoadBytes(TWHolidayBase& base, const QByteArray& bytes)
{
    // QBuffer needs a non-const byte array, so the loader reads from a local copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return base.LoadFromStream(buffer);
}

// This is the plain text form of a two-record database, written exactly as SaveToStream lays it
// out, so a byte-for-byte comparison works. The second record holds a day that does not exist, an
// escaped quote in its title (#39), and a numeric colour.
const QByteArray ChristmasText = "object HolidayBase: TWHolidayBase\r\n"
                                 "  DocType = 'Velmora Holidays'\r\n"
                                 "  DocVer = 1\r\n"
                                 "  Safe = 'seal'\r\n"
                                 "  Data = <\r\n"
                                 "    item\r\n"
                                 "      idx = '2005/12/25'\r\n"
                                 "      Lines = ''\r\n"
                                 "      Title = 'Christmas'\r\n"
                                 "      Color = clRed\r\n"
                                 "      BgColor = clNone\r\n"
                                 "      Schedule = schYearly\r\n"
                                 "    end\r\n"
                                 "    item\r\n"
                                 "      idx = '2023/02/30'\r\n"
                                 "      Lines = 'kept'\r\n"
                                 "      Title = 'It'#39's gone'\r\n"
                                 "      Color = 13163750\r\n"
                                 "      BgColor = clYellow\r\n"
                                 "      Schedule = schMonthly\r\n"
                                 "    end>\r\n"
                                 "end\r\n";

using testsupport::THomeFolder;
using testsupport::WriteFile;

} // namespace

TEST(HolidayQuery, OnceAndYearlyRecords)
{
    TWHolidayBase base;
    // Yearly records match in any year, including years before the record's own; once records
    // match only their own year.
    Fill(base, {{"1999/12/25", schYearly}, {"1999/12/24", schOnce}, {"2024/02/29", schYearly}, {"2024/03/01", schOnce}});
    // A yearly 29 February follows the Gregorian leap rule: 2000 is a leap year, while 1900 and
    // 2100 are not.
    const struct {
        int Year, Month;
        std::vector<int> Days;
    } cases[] = {
        {1999, 12, {24, 25}}, // the once record only in its own year
        {2000, 12, {25}},     {1850, 12, {25}}, {2100, 12, {25}},
        {2024, 2, {29}},      // 29 February marks leap years only
        {2023, 2, {}},        {2000, 2, {29}}, {1900, 2, {}}, {2100, 2, {}},
        {2024, 3, {1}},       {2025, 3, {}},
        {2024, 0, {}},        {2024, 13, {}}, // months that do not exist
    };
    for (const auto& c : cases)
        EXPECT_EQ(Days(base, c.Year, c.Month), c.Days) << c.Year << "-" << c.Month;
}

TEST(HolidayQuery, FirstRecordOfADayGivesItsColours)
{
    TWHolidayBase base;
    // For 1 May 2024, the once record was added before the yearly one, so its colours win.
    Fill(base, {{"2024/05/01", schOnce, clGreen, clYellow}, {"1990/05/01", schYearly, clBlue, clAqua},
                {"1990/05/08", schYearly, clBlue, clAqua}});
    // The same result object is reused across queries, which shows that every query resets all 31
    // days before filling them.
    TKvHolidayMonth may;
    base.IsHoliday(2024, 5, may);
    EXPECT_EQ(may.Flags[1], 1);
    EXPECT_EQ(may.Colors[1], clGreen);
    EXPECT_EQ(may.BackColors[1], clYellow);
    EXPECT_EQ(may.Colors[8], clBlue);
    EXPECT_EQ(may.BackColors[8], clAqua);
    EXPECT_EQ(may.Flags[2], 0);
    // A day with no holiday gets clBlack text on clNone.
    EXPECT_EQ(may.Colors[2], clBlack);
    EXPECT_EQ(may.BackColors[2], clNone);

    // In another year only the yearly record applies to the 1st.
    base.IsHoliday(2025, 5, may);
    EXPECT_EQ(may.Colors[1], clBlue);

    // A query clears what a previous one left.
    base.IsHoliday(2025, 6, may);
    EXPECT_EQ(may.Flags[1], 0);
    EXPECT_EQ(may.BackColors[8], clNone);
}

TEST(HolidayQuery, OtherSchedulesAndBadDatesNeverMatch)
{
    TWHolidayBase base;
    // This adds one record for every schedule from schHourly to schBiMonthly except schYearly.
    // None of them marks a day in any month of 2024.
    for (int s = schHourly; s <= schBiMonthly; ++s)
        if (s != schYearly)
            Fill(base, {{"2024/06/10", TKvXSchType(s)}});
    // Impossible dates never match, whether the record is once or yearly. These are 30 February,
    // 31 April and day 0.
    Fill(base, {{"2023/02/30", schOnce}, {"2023/02/30", schYearly}, {"2023/04/31", schYearly}, {"2023/02/00", schYearly}});
    for (int month = 1; month <= 12; ++month)
        EXPECT_TRUE(Days(base, 2024, month).empty()) << month;
    EXPECT_TRUE(Days(base, 2023, 2).empty());
}

TEST(HolidayQuery, MalformedIdxUsesDefaultParts)
{
    // Any part that does not parse takes its default: year 2000, month 1, day 1. The separator is
    // not checked, so "1999-07-04" splits the same as the slash form. In "0099/1a/1b", only the
    // year 99 survives.
    const struct {
        const char* Idx;
        int Year, Month, Day;
    } parts[] = {
        {"2005/12/25", 2005, 12, 25}, {"abcd/xx/yy", 2000, 1, 1}, {"", 2000, 1, 1},
        {"1999/07", 1999, 7, 1},      {"1999-07-04", 1999, 7, 4}, {"0099/1a/1b", 99, 1, 1},
    };
    for (const auto& p : parts) {
        int y = 0, m = 0, d = 0;
        ParseHolidayIdx(QString::fromLatin1(p.Idx), y, m, d);
        EXPECT_EQ(y, p.Year) << p.Idx;
        EXPECT_EQ(m, p.Month) << p.Idx;
        EXPECT_EQ(d, p.Day) << p.Idx;
    }

    // Default parts make a yearly record fall on 1 January, a once record on 1 January 2000.
    TWHolidayBase yearly;
    Fill(yearly, {{"garbage", schYearly}});
    // The idx "garbage" falls back to 1 January, so this yearly record marks 1 January of any
    // year.
    EXPECT_EQ(Days(yearly, 2031, 1), std::vector<int>{1});
    TWHolidayBase once;
    Fill(once, {{"??", schOnce}});
    EXPECT_EQ(Days(once, 2000, 1), std::vector<int>{1});
    EXPECT_TRUE(Days(once, 2001, 1).empty());

    // Month and day are padded to two digits.
    EXPECT_EQ(HolidayIdx(2005, 3, 7), QStringLiteral("2005/03/07"));
}

TEST(HolidayQuery, PageForwardsToItsDatabase)
{
    TKvXDesignCollection page;
    TKvHolidayMonth result;
    result.Flags[3] = 1;
    // The flag preset on day 3 is cleared even though no database is attached, because the page
    // still resets the result.
    page.IsHoliday(2024, 1, result);
    EXPECT_EQ(result.Flags[3], 0); // no database: no holidays

    TWHolidayBase base;
    Fill(base, {{"2024/01/03", schOnce}});
    // The page keeps a pointer to the database and forwards each query to it.
    page.SetHolidayBase(&base);
    page.IsHoliday(2024, 1, result);
    EXPECT_EQ(result.Flags[3], 1);
}

TEST(HolidayFile, WritesCompressedAndReadsBothForms)
{
    TWHolidayBase base;
    // A base set up by PrepareHolidayBase accepts the file's seal. The verification test shows
    // that a base with no OnVerify handler refuses to load.
    PrepareHolidayBase(base);
    ASSERT_TRUE(LoadBytes(base, ChristmasText));
    ASSERT_EQ(base.Data().Count(), 2);
    EXPECT_EQ(base.Safe(), QStringLiteral("seal"));
    const TKvXBHolidayItem* second = base.Holiday(1);
    EXPECT_EQ(second->Lines, QStringLiteral("kept"));
    EXPECT_EQ(second->Title, QStringLiteral("It's gone"));
    EXPECT_EQ(second->Color, TColor(13163750));
    EXPECT_EQ(second->BgColor, clYellow);
    EXPECT_EQ(second->Schedule, schMonthly);
    // A lookup by idx returns the record that holds it, here the first one.
    EXPECT_EQ(base.Data().Find(QStringLiteral("2005/12/25")), base.Holiday(0));

    // Written back: the same text, and compressed as one zlib stream.
    EXPECT_EQ(SaveText(base, false), ChristmasText);
    const QByteArray compressed = SaveText(base, true);
    ASSERT_GE(compressed.size(), 2);
    // 0x78 0x9C are the two header bytes of a zlib stream.
    EXPECT_EQ(quint8(compressed[0]), 0x78);
    EXPECT_EQ(quint8(compressed[1]), 0x9C);

    TWHolidayBase again;
    PrepareHolidayBase(again, QStringLiteral("HBase"));
    ASSERT_TRUE(LoadBytes(again, compressed));
    EXPECT_EQ(again.Data().Count(), 2);
    // The object name inside the stream does not replace the name the loading object was given.
    EXPECT_EQ(again.Name(), QStringLiteral("HBase")); // the loading object keeps its own name
    QByteArray expected = ChristmasText;
    expected.replace("object HolidayBase:", "object HBase:");
    EXPECT_EQ(SaveText(again, false), expected);
}

TEST(HolidayFile, DocumentTypeDecides)
{
    TWHolidayBase base;
    PrepareHolidayBase(base);

    // A higher version number than 1 still loads.
    QByteArray newer = ChristmasText;
    newer.replace("DocVer = 1", "DocVer = 7");
    EXPECT_TRUE(LoadBytes(base, newer));
    EXPECT_EQ(base.Data().Count(), 2);

    // The document type must match exactly. A different case, a shorter word or an empty type is
    // refused.
    const char* refused[] = {"'Velmora Dorrimal Project'", "'velmora holidays'", "'Velmora Holiday'", "''"};
    for (const char* type : refused) {
        QByteArray foreign = ChristmasText;
        foreign.replace("'Velmora Holidays'", type);
        // A record is added before each attempt, so the zero count below shows the data was
        // cleared even though the load failed.
        Fill(base, {{"2020/01/01", schOnce}});
        EXPECT_FALSE(LoadBytes(base, foreign)) << type;
        EXPECT_TRUE(base.LoadError()) << type;
        EXPECT_EQ(base.Data().Count(), 0) << type; // cleared before the check
    }

    // Saving always writes this type and version 1.
    base.SetDocType(QStringLiteral("Other"));
    base.SetDocVer(9);
    const QByteArray text = SaveText(base, false);
    EXPECT_NE(text.indexOf("DocType = 'Velmora Holidays'"), -1);
    EXPECT_NE(text.indexOf("DocVer = 1\r\n"), -1);
}

TEST(HolidayFile, VerificationDecidesWhetherAFileLoads)
{
    TWHolidayBase base;
    Fill(base, {{"2020/01/01", schOnce}});
    // With no handler, nothing loads. Unlike a wrong type, this neither sets LoadError nor clears
    // the data.
    EXPECT_FALSE(LoadBytes(base, ChristmasText)); // no handler, no load
    EXPECT_FALSE(base.LoadError());
    EXPECT_EQ(base.Data().Count(), 1);             // nothing was touched

    QString seen;
    // The handler receives the file's Safe value and can refuse it by leaving accept false.
    base.OnVerify = [&](TKvXSkinSafeIni* sender, const QString& safe, bool& accept) {
        EXPECT_EQ(sender, &base);
        seen = safe;
        accept = false;
    };
    EXPECT_FALSE(LoadBytes(base, ChristmasText));
    EXPECT_EQ(seen, QStringLiteral("seal"));
    EXPECT_EQ(base.Data().Count(), 1);

    // AcceptAnySafe lets any seal through.
    base.OnVerify = AcceptAnySafe;
    EXPECT_TRUE(LoadBytes(base, ChristmasText));
    EXPECT_EQ(base.Data().Count(), 2);
}

TEST(HolidayFile, BrokenFilesSetTheLoadError)
{
    TWHolidayBase base;
    PrepareHolidayBase(base);
    QByteArray object = ChristmasText;
    // The inputs are: empty bytes; a capitalised keyword, which is neither the text form nor a
    // zlib stream; bytes that start like a zlib header but then break; a compressed save missing
    // its last four bytes; and a collection that never closes.
    object.replace("object", "Object"); // not the plain form, and no zlib stream either
    QByteArray truncated = SaveText(base, true);
    truncated.chop(4);
    QByteArray syntax = ChristmasText;
    syntax.replace("    end>", "    end"); // the collection never closes
    for (const QByteArray& bytes : {QByteArray(), object, QByteArray("x\x9c\x01\x02garbage"), truncated, syntax}) {
        // The database is refilled before each attempt, so every broken input is checked against
        // data it must clear.
        Fill(base, {{"2020/01/01", schOnce}});
        EXPECT_FALSE(LoadBytes(base, bytes));
        EXPECT_TRUE(base.LoadError());
    }
    // A text that does not parse leaves no half-read records behind.
    EXPECT_EQ(base.Data().Count(), 0);
}

TEST(HolidayFile, StandardFileInTheWritableFolder)
{
    THomeFolder home;
    TWHolidayBase base;
    PrepareHolidayBase(base);
    // The holiday file is wholiday.dat inside the test's home folder.
    EXPECT_EQ(QDir::cleanPath(HolidayFileName()), QDir::cleanPath(home.File(QStringLiteral("wholiday.dat"))));

    Fill(base, {{"2020/01/01", schOnce}});
    // A missing file returns false and empties the database, without setting an error.
    EXPECT_FALSE(LoadHolidays(base)); // missing: empty, no error shown
    EXPECT_EQ(base.Data().Count(), 0);

    Fill(base, {{"1999/12/25", schYearly, clMaroon, clCream}});
    // SaveHolidays writes the compressed form, as the zlib header byte checked below shows.
    ASSERT_TRUE(SaveHolidays(base));
    QFile file(HolidayFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(quint8(file.read(1)[0]), 0x78);
    file.close();

    TWHolidayBase loaded;
    PrepareHolidayBase(loaded);
    ASSERT_TRUE(LoadHolidays(loaded));
    ASSERT_EQ(loaded.Data().Count(), 1);
    EXPECT_EQ(loaded.Holiday(0)->Color, clMaroon);
    EXPECT_EQ(loaded.Holiday(0)->BgColor, clCream);
    EXPECT_EQ(loaded.Holiday(0)->Schedule, schYearly);

    // A damaged file leaves the database empty too.
    WriteFile(HolidayFileName(), "x\x9c\x01\x02garbage");
    EXPECT_FALSE(LoadHolidays(loaded));
    EXPECT_EQ(loaded.Data().Count(), 0);
}

TEST(HolidayRecords, AssignCopiesWhatBothClassesHave)
{
    TWHolidayBase base;
    TKvXBHolidayItem* a = base.AddHoliday(QStringLiteral("2001/02/03"), schYearly, QStringLiteral("A"), clBlue, clLime);
    a->Lines = QStringLiteral("l");
    TKvXBHolidayItem* b = base.AddHoliday(QString(), schOnce);
    // When two holiday records are assigned, all six values are copied.
    b->Assign(*a);
    EXPECT_EQ(b->idx, a->idx);
    EXPECT_EQ(b->Lines, a->Lines);
    EXPECT_EQ(b->Title, a->Title);
    EXPECT_EQ(b->Color, clBlue);
    EXPECT_EQ(b->BgColor, clLime);
    EXPECT_EQ(b->Schedule, schYearly);

    // From a plain record only the four base values come over.
    TKvXSkinBase plain;
    TKvXBItem* record = plain.Data().AddRecord();
    record->idx = QStringLiteral("1999/09/09");
    record->Color = clGray;
    // A plain TKvXBItem carries only idx, Lines, Title and Color. BgColor and Schedule keep their
    // earlier values.
    b->Assign(*record);
    EXPECT_EQ(b->idx, QStringLiteral("1999/09/09"));
    EXPECT_EQ(b->Color, clGray);
    EXPECT_EQ(b->BgColor, clLime);
    EXPECT_EQ(b->Schedule, schYearly);

    // Copying a whole collection keeps the record class's own fields.
    TWHolidayBase copy;
    // Assigning a whole collection creates holiday records, so BgColor and Schedule are kept.
    copy.Data().Assign(base.Data());
    ASSERT_EQ(copy.Data().Count(), 2);
    EXPECT_EQ(copy.Holiday(0)->BgColor, clLime);
    EXPECT_EQ(copy.Holiday(0)->Schedule, schYearly);
}
