/*
 * Tests image set packs end to end. A pack is a resource table holding a title, a set header and a
 * skin, followed by picture entries whose type selects the decoder. The tests build packs in
 * memory or write them to temporary folders, then check the listing of packs and custom lists from
 * search folders. They also check filling a thumbnail list from a pack or list, with its .thn
 * cache read, completed or rewritten beside it. Further tests cover refusing truncated or forged
 * input, and reading back packs from the in-process builder and the command-line tool.
 */
#include "KvImageSetFixtures.h"
#include "content/KvResTables.h"
#include "content/KvXImageSets.h"
#include "content/KvXSkinSponsor.h"
#include "render/KvPicture.h"
#include "page/KvXPageComposer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Picture entries follow the title, header and skin, so picture n is table entry n + 2 counted
// from zero. The default skin is an empty table.
QByteArray Pack(quint16 format, const QByteArray& title, const QByteArray& header,
                const std::vector<Entry>& pictures, const QByteArray& skin = ResTable(Version(100), {}))
{
    // Title, header and skin use entry types 3, 5 and 6; the loaders below look these up before
    // any picture.
    std::vector<Entry> entries{{3, title}, {5, header}, {6, skin}};
    entries.insert(entries.end(), pictures.begin(), pictures.end());
    return ResTable(Version(format), entries);
}

// A pack of Count solid pictures: red, green, blue, ... as compressed bitmaps, 40 x 30.
QByteArray ColourPack(int count, const QByteArray& title = "Colours")
{
    // The colours repeat every six pictures, so tests that need distinct neighbours use at most
    // six.
    static const TColor colours[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
    std::vector<Entry> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back({-1, Bmp(Solid(40, 30, colours[i % 6]))});
    // Format 106 with a header whose count matches the pictures, so every picture is shown.
    return Pack(106, title, SetHeader(600, count), pictures);
}

void ConfigureBrowserList(TKvIdxThnList& list)
{
    // 94 x 70 is the browser size ImageSetThumbnailSize gives for 96 dpi, so caches written with
    // ThnHeader(94, 70) match this list.
    list.ThnWidth = 94;
    list.ThnHeight = 70;
    list.PanelsOptions = {tpoScaled, tpoKeepAspectRatio};
}

TColor CentreOf(const TKvIdxThnData* data)
{
    const TKvBitmap& b = data->ThnBitmap();
    // The centre pixel lies inside the fitted picture whatever margins the aspect ratio leaves, so
    // it tells which picture or cache entry made the thumbnail.
    return PixelAt(b, b.Width() / 2, b.Height() / 2);
}

// The entries of a resource table as (type, stored size), read straight from the bytes.
std::vector<std::pair<qint32, qint32>> TableOf(const QByteArray& bytes, qint32* version = nullptr)
{
    std::vector<std::pair<qint32, qint32>> out;
    // Fewer than 8 bytes cannot hold the version and count; the result is then empty and the
    // version is left unset.
    if (bytes.size() < 8)
        return out;
    if (version)
        *version = qFromLittleEndian<qint32>(bytes.constData());
    const qint32 count = qFromLittleEndian<qint32>(bytes.constData() + 4);
    // Each slot is 8 bytes (type, then size) starting at offset 8. The loop stops at the end of
    // the bytes, so a forged count cannot read past the buffer.
    for (qint32 i = 0; i < count && 8 + 8 * i + 8 <= bytes.size(); ++i)
        out.emplace_back(qFromLittleEndian<qint32>(bytes.constData() + 8 + 8 * i),
                         qFromLittleEndian<qint32>(bytes.constData() + 12 + 8 * i));
    return out;
}

// Records the announced step count and the steps taken; Steps stays -1 when SetSteps is never
// called.
struct CountingProgress : TKvProgress {
    int Steps = -1;
    int Done = 0;
    void SetSteps(int count) override { Steps = count; }
    void Step() override { ++Done; }
};

} // namespace

TEST(ImageSetPack, PicturesLoadByEntryTypeAndFailuresKeepThePicture)
{
    QByteArray bmpWithoutSignature = Bmp(Solid(5, 4, clGreen));
    // The first two bytes are overwritten so the bitmap cannot be recognised by its signature;
    // entry type 1 must still load it as a bitmap.
    bmpWithoutSignature[0] = 'X';
    bmpWithoutSignature[1] = 'Y';
    // Five pictures: JPEG under types 7 and -7, a bitmap under -13, a bitmap without signature
    // under type 1, and text posing as a JPEG as picture 5.
    const QByteArray bytes = Pack(101, "Set", SetHeader(600, 5),
                                  {{7, Jpeg(Solid(8, 6, clRed))},
                                   {-7, Jpeg(Solid(9, 7, clBlue))},
                                   {-13, Bmp(Solid(10, 8, clYellow))},
                                   {1, bmpWithoutSignature},
                                   {7, QByteArray("not a jpeg at all")}});
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TKvResReader reader(&buffer);
    ASSERT_TRUE(reader.ReadTable());
    ASSERT_TRUE(OpenPack(reader));

    struct Case {
        int n;
        const QString& cls;
        int w, h;
    };
    // Picture numbers are 1-based, matching the header count; the classes follow the entry type,
    // not the file contents.
    const Case cases[] = {{1, TKvPicture::JpegClass, 8, 6},
                          {2, TKvPicture::JpegClass, 9, 7},
                          {3, TKvPicture::BitmapClass, 10, 8},
                          {4, TKvPicture::BitmapClass, 5, 4}};
    for (const Case& c : cases) {
        TKvPicture p;
        ASSERT_TRUE(LoadSetPicture(p, c.n, reader)) << c.n;
        EXPECT_EQ(p.ClassName(), c.cls) << c.n;
        EXPECT_EQ(p.Width(), c.w) << c.n;
        EXPECT_EQ(p.Height(), c.h) << c.n;
    }
    TKvPicture kept;
    ASSERT_TRUE(LoadSetPicture(kept, 3, reader));
    // Picture 5 fails to decode; 0, -1, 6 and 1 << 30 lie outside 1..5. After each failure the
    // picture loaded before, 10 wide, must stay unchanged.
    for (int n : {5, 0, -1, 6, 1 << 30}) {
        EXPECT_FALSE(LoadSetPicture(kept, n, reader)) << n;
        EXPECT_EQ(kept.Width(), 10) << n;
    }
}

TEST(ImageSetPack, HeaderFieldsAndPictureCount)
{
    TWallpaperHeaderObject h;
    // PictureCount is read from the header only when its format is 600; another format or a
    // negative count gives 0.
    ASSERT_TRUE(h.Read(SetHeader(600, 12)));
    EXPECT_EQ(h.PictureCount(), 12);
    EXPECT_EQ(h.Value1, 7);
    EXPECT_EQ(h.Text2, QByteArray("second"));
    ASSERT_TRUE(h.Read(SetHeader(601, 12)));
    EXPECT_EQ(h.PictureCount(), 0);
    ASSERT_TRUE(h.Read(SetHeader(600, -3)));
    EXPECT_EQ(h.PictureCount(), 0);
    // Truncated anywhere, or a string length past the end: no header.
    const QByteArray good = SetHeader(600, 2);
    for (int cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(h.Read(good.left(cut))) << cut;
    // Four 4-byte fields and then a 64-bit string length of 1 << 40 that runs far past the single
    // byte that follows; Read must refuse it rather than allocate or overrun.
    EXPECT_FALSE(h.Read(I32(600) + I32(2) + I32(0) + I32(0) + I64(1LL << 40) + "x"));
}

TEST(ImageSetList, PacksAndCustomListsFromTheSearchFolders)
{
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program/"));
    const QString sibling = root.filePath(QStringLiteral("sibling/"));
    QDir().mkpath(program);
    QDir().mkpath(sibling + QStringLiteral("sub"));
    // The program folder holds two valid packs plus packs that must be skipped: the wrong format
    // 105, a table with no entries, a cut-off table and plain text.
    WriteFile(program + QStringLiteral("b.mvp"), ColourPack(1, "Beta"));
    WriteFile(program + QStringLiteral("a.mvp"), Pack(101, "Alpha", SetHeader(600, 0), {}));
    WriteFile(program + QStringLiteral("c.mvp"), Pack(105, "Wrong version", SetHeader(600, 0), {}));
    WriteFile(program + QStringLiteral("d.mvp"), ResTable(Version(106), {}));
    WriteFile(program + QStringLiteral("e.mvp"), ColourPack(2).left(30));
    WriteFile(program + QStringLiteral("f.mvp"), "plain text, no table");
    WriteFile(program + QStringLiteral("z.mvl"), "/x.jpg\n"); // custom lists count only in the sibling folder
    WriteFile(sibling + QStringLiteral("s.mvp"), ColourPack(1, "Sibling \xC3\xA9t\xC3\xA9"));
    WriteFile(sibling + QStringLiteral("s.mvl"), "/x.jpg\n");
    WriteFile(sibling + QStringLiteral("mine.mvl"), "/x.jpg\n");
    // A pack in a subfolder is expected to be left out: only the folders given are searched, not
    // their children.
    WriteFile(sibling + QStringLiteral("sub/deep.mvp"), ColourPack(1, "Deep"));

    TWImageSets sets;
    // The program folder is passed twice, yet each of its packs appears once; the second argument
    // is the folder where custom lists are taken from.
    ListImageSets(sets, {sibling, program, program}, sibling, QStringLiteral("Custom"));
    // Expected order: packs sorted by title, whatever the folder order passed, then custom lists
    // with the given prefix and their base name.
    const TWImageSets expected{
        {false, QStringLiteral("Alpha"), program + QStringLiteral("a.mvp")},
        {false, QStringLiteral("Beta"), program + QStringLiteral("b.mvp")},
        {false, QStringLiteral("Sibling \u00E9t\u00E9"), sibling + QStringLiteral("s.mvp")},
        {true, QStringLiteral("Custom: mine"), sibling + QStringLiteral("mine.mvl")},
    };
    EXPECT_EQ(sets, expected);
}

TEST(ImageSetList, SearchFoldersComeFromTheProgramAndTheRegistry)
{
    // The home variable is saved so it can be restored at the end. Only EXPECT checks come before
    // the restore, so a failure cannot skip it.
    const QByteArray saved = qgetenv("DORRIMAL_HOME");
    QTemporaryDir home, sibling, other;
    qputenv("DORRIMAL_HOME", home.path().toLocal8Bit());
    // The registry file gives two install folders, one with a trailing slash and one without. Both
    // must come back ending in exactly one slash.
    WriteFile(home.filePath(QStringLiteral("registry.ini")),
              "[HKEY_CURRENT_USER\\Software\\Velmora\\Install]\n"
              "Velmora Murevo 5.x=" + sibling.path().toUtf8() + "\n"
              "Velmora Murevo 5.x Lite=" + other.path().toUtf8() + "/\n");
    WriteFile(home.filePath(QStringLiteral("h.mvp")), ColourPack(1, "Home"));
    WriteFile(sibling.filePath(QStringLiteral("s.mvp")), ColourPack(1, "Sib"));
    WriteFile(sibling.filePath(QStringLiteral("list.mvl")), "a.jpg\n");
    WriteFile(other.filePath(QStringLiteral("o.mvp")), ColourPack(1, "Other"));

    // The program's own folder is searched behind the user's home.
    QStringList expectedFolders{home.path() + QLatin1Char('/'), sibling.path() + QLatin1Char('/'),
                                other.path() + QLatin1Char('/'), QCoreApplication::applicationDirPath() + QLatin1Char('/')};
    // ImageSetFolders is compared against a sorted list, so it must return its folders sorted.
    expectedFolders.sort();
    EXPECT_EQ(ImageSetFolders(), expectedFolders);
    TWImageSets sets;
    ListImageSets(sets);
    QStringList titles;
    for (const TWImageSet& s : sets)
        titles << s.Title;
    // Three packs plus the custom list from a registry folder; the custom list sorts after the
    // packs.
    EXPECT_EQ(titles.size(), 4);
    EXPECT_TRUE(titles.contains(QStringLiteral("Home")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Sib")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Other")));
    EXPECT_TRUE(titles.last().endsWith(QStringLiteral(": list")));
    if (saved.isNull())
        qunsetenv("DORRIMAL_HOME");
    else
        qputenv("DORRIMAL_HOME", saved);
}

TEST(ImageSetThumbnails, PackWithoutCacheMakesThumbnailsAndWritesTheCache)
{
    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("colours.mvp"));
    WriteFile(pack, ColourPack(3));
    TKvIdxThnList list;
    ConfigureBrowserList(list);
    QStringList names;
    CountingProgress progress;
    // The names come back as picture numbers in text, and they match the keys written to the
    // cache.
    ASSERT_TRUE(FillFromPack(pack, list, &names, &progress));
    EXPECT_EQ(names, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Three pictures announce and complete six progress steps.
    EXPECT_EQ(progress.Steps, 6);
    EXPECT_EQ(progress.Done, 6);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(CentreOf(list.Data(0)), clRed);
    EXPECT_EQ(CentreOf(list.Data(2)), clBlue);
    EXPECT_EQ(list.Data(1)->Width, 40);
    EXPECT_EQ(list.Data(1)->ThnBitmap().Width(), 94);

    // The cache, read from its bytes: format 102, a 12-byte head of type 16, then one
    // compressed entry per thumbnail holding its number and a bitmap.
    const QByteArray cache = ReadFile(dir.filePath(QStringLiteral("colours.thn")));
    qint32 version = 0;
    // The cache is checked as raw bytes so its layout is pinned, not just its round trip through
    // TWThnList.
    const auto table = TableOf(cache, &version);
    EXPECT_EQ(version, Version(102));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], std::make_pair(16, 12));
    EXPECT_EQ(cache.mid(8 + 4 * 8, 12), ThnHeader(94, 70));
    // Entry data follows the four 8-byte slots, at 8 + 4 * 8 = 40. The 12-byte header comes first,
    // then the first thumbnail with its stored size from the table; the second thumbnail starts
    // after both.
    const qint32 secondAt = 8 + 4 * 8 + 12 + table[1].second;
    const QByteArray second = Unzlib(cache.mid(secondAt, table[2].second));
    EXPECT_EQ(table[2].first, -20);
    ASSERT_GE(second.size(), 9);
    // An entry holds the name length (1), a second 32-bit field, the name "2" at offset 8, and
    // then the bitmap starting with "BM".
    EXPECT_EQ(qFromLittleEndian<qint32>(second.constData()), 1);
    EXPECT_EQ(second.mid(8, 1), QByteArray("2"));
    EXPECT_EQ(second.mid(9, 2), QByteArray("BM"));
}

TEST(ImageSetThumbnails, CacheAtTheListSizeServesThumbnailsAndStaysWhenComplete)
{
    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("p.mvp"));
    const QString thn = dir.filePath(QStringLiteral("p.thn"));
    WriteFile(pack, ColourPack(2));
    // A cache that says every picture is grey: the grey thumbnails prove it was used.
    const QByteArray grey = Bmp(Solid(94, 70, clGray));
    // Grey entries at the list's size stand in for every picture; the pack's red and lime never
    // show if the cache is used.
    const QByteArray cache = ResTable(Version(102), {{16, ThnHeader(94, 70)},
                                                     {-20, ThnEntry("1", grey)},
                                                     {-20, ThnEntry("2", grey)}});
    WriteFile(thn, cache);
    TKvIdxThnList list;
    ConfigureBrowserList(list);
    ASSERT_TRUE(FillFromPack(pack, list));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(CentreOf(list.Data(0)), clGray);
    EXPECT_EQ(CentreOf(list.Data(1)), clGray);
    // A complete cache at the right size is not written again: the file bytes stay identical.
    EXPECT_EQ(ReadFile(thn), cache);
}

TEST(ImageSetThumbnails, CacheOfAnotherSizeOrDamagedIsIgnoredAndRewritten)
{
    const QByteArray grey80 = Bmp(Solid(80, 60, clGray));
    const QByteArray otherSize = ResTable(Version(102), {{16, ThnHeader(80, 60)},
                                                         {-20, ThnEntry("1", grey80)},
                                                         {-20, ThnEntry("2", grey80)}});
    const QByteArray goodCache = ResTable(Version(102), {{16, ThnHeader(94, 70)},
                                                         {-20, ThnEntry("1", Bmp(Solid(94, 70, clGray)))}});
    // A name length of 0x7FFFFFFF with one byte of data; the reader must refuse it rather than
    // read or allocate that much.
    QByteArray badName = ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-20, I32(0x7FFFFFFF) + I32(0) + "1"}});
    const QByteArray cases[] = {
        otherSize,
        goodCache.left(goodCache.size() - 5),                             // truncated entry
        ResTable(Version(103), {{16, ThnHeader(94, 70)}}),               // another format
        ResTable(Version(102), {{16, I32(0) + I32(94)}}),                // short head
        ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-20, "zz"}}), // entry too short
        badName,
        QByteArray("garbage"),
    };
    // Each bad cache gets a fresh folder, so one case's rewritten cache cannot serve the next.
    for (const QByteArray& bad : cases) {
        QTemporaryDir dir;
        const QString pack = dir.filePath(QStringLiteral("p.mvp"));
        const QString thn = dir.filePath(QStringLiteral("p.thn"));
        WriteFile(pack, ColourPack(2));
        WriteFile(thn, bad);
        TKvIdxThnList list;
        ConfigureBrowserList(list);
        ASSERT_TRUE(FillFromPack(pack, list));
        ASSERT_EQ(list.Count(), 2);
        // The pack's own colours show, which proves the bad cache was not used for any thumbnail.
        EXPECT_EQ(CentreOf(list.Data(0)), clRed);
        EXPECT_EQ(CentreOf(list.Data(1)), clLime);
        TWThnList rewritten;
        // The cache is rewritten at the list's size with one entry per picture.
        ASSERT_TRUE(rewritten.LoadFromFile(thn));
        EXPECT_EQ(rewritten.ThnWidth, 94);
        EXPECT_EQ(rewritten.ThnHeight, 70);
        EXPECT_EQ(rewritten.Count(), 2);
    }
}

TEST(ImageSetThumbnails, IncompleteCacheIsCompletedKeepingWhatItHad)
{
    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("p.mvp"));
    const QString thn = dir.filePath(QStringLiteral("p.thn"));
    WriteFile(pack, ColourPack(3));
    // Only picture 2 is cached; pictures 1 and 3 must be made from the pack and added to the same
    // file.
    WriteFile(thn, ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-20, ThnEntry("2", Bmp(Solid(94, 70, clGray)))}}));
    TKvIdxThnList list;
    ConfigureBrowserList(list);
    ASSERT_TRUE(FillFromPack(pack, list));
    EXPECT_EQ(CentreOf(list.Data(0)), clRed);
    EXPECT_EQ(CentreOf(list.Data(1)), clGray);
    EXPECT_EQ(CentreOf(list.Data(2)), clBlue);
    TWThnList cache;
    ASSERT_TRUE(cache.LoadFromFile(thn));
    ASSERT_EQ(cache.Count(), 3);
    TKvPicture second;
    ASSERT_TRUE(second.LoadFromData(cache.Data(cache.IndexOf(QStringLiteral("2")))));
    // (47, 35) is the centre of a 94 x 70 thumbnail; grey 128 there proves the old entry was kept,
    // not remade from the lime picture.
    EXPECT_EQ(second.Image().pixel(47, 35), qRgb(128, 128, 128));
}

TEST(ImageSetThumbnails, HeaderDecidesHowManyPicturesShow)
{
    struct Case {
        QByteArray header;
        int pictures;
        int expected;
    };
    // The shown count is the header count, clamped to the pictures present; a header of the wrong
    // format or an unreadable one shows none.
    const Case cases[] = {
        {SetHeader(599, 2), 2, 0},            // not format 600: no pictures
        {SetHeader(600, 1), 3, 1},            // fewer than stored
        {SetHeader(600, 1000000000), 2, 2},   // a forged count stops at the pictures there are
        {QByteArray("short"), 2, 0},          // unreadable header: empty
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString pack = dir.filePath(QStringLiteral("p.mvp"));
        std::vector<Entry> pictures;
        for (int i = 0; i < c.pictures; ++i)
            pictures.push_back({-1, Bmp(Solid(4, 4, clRed))});
        WriteFile(pack, Pack(106, "T", c.header, pictures));
        TKvIdxThnList list;
        ConfigureBrowserList(list);
        ASSERT_TRUE(FillFromPack(pack, list));
        EXPECT_EQ(list.Count(), c.expected);
        // The cache file is written only when at least one picture was shown.
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("p.thn"))), c.expected > 0);
    }
}

TEST(ImageSetThumbnails, BrokenPictureGetsAnEmptyThumbnailNotItsNeighbours)
{
    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("p.mvp"));
    // Picture 2 is type 7 but not a JPEG, so it fails to decode.
    WriteFile(pack, Pack(106, "T", SetHeader(600, 2), {{-1, Bmp(Solid(4, 4, clRed))}, {7, "broken"}}));
    TKvIdxThnList list;
    ConfigureBrowserList(list);
    ASSERT_TRUE(FillFromPack(pack, list));
    ASSERT_EQ(list.Count(), 2);
    // The failed picture gets an empty item of size 0; its centre must not be red, which shows it
    // did not reuse the previous picture's thumbnail.
    EXPECT_EQ(list.Data(1)->Width, 0);
    EXPECT_NE(CentreOf(list.Data(1)), clRed);
    TWThnList cache;
    ASSERT_TRUE(cache.LoadFromFile(dir.filePath(QStringLiteral("p.thn"))));
    // Failed pictures are left out of the cache, so it has no entry for "2".
    EXPECT_EQ(cache.IndexOf(QStringLiteral("2")), -1);
}

TEST(ImageSetThumbnails, CustomListTakesExistingFilesAndItsCache)
{
    QTemporaryDir dir;
    const QString red = dir.filePath(QStringLiteral("red.bmp"));
    const QString blue = dir.filePath(QStringLiteral("pics/blue.jpg"));
    QDir().mkpath(dir.filePath(QStringLiteral("pics")));
    WriteFile(red, Bmp(Solid(30, 20, clRed)));
    WriteFile(blue, Jpeg(Solid(30, 20, clBlue)));
    const QString listPath = dir.filePath(QStringLiteral("mine.mvl"));
    // The list mixes an absolute path, CRLF endings, a blank line, a path relative to the list's
    // folder and a missing file. Blank lines and missing files are dropped, and relative paths are
    // resolved to full paths.
    WriteFile(listPath, red.toUtf8() + "\r\n\r\npics/blue.jpg\nmissing.jpg\n");
    // The cache knows the red picture as grey.
    const QString thn = dir.filePath(QStringLiteral("mine.thn"));
    // Custom list caches are keyed by the full file path rather than a picture number.
    const QByteArray cache =
        ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-20, ThnEntry(red.toUtf8(), Bmp(Solid(94, 70, clGray)))}});
    WriteFile(thn, cache);

    TWImageSet set{true, QStringLiteral("Custom: mine"), listPath};
    TKvIdxThnList list;
    ConfigureBrowserList(list);
    ASSERT_TRUE(FillFromSet(set, list));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Data(0)->Name, red);
    EXPECT_EQ(list.Data(1)->Name, blue);
    // Red is found in the cache by its path, so it shows as grey.
    EXPECT_EQ(CentreOf(list.Data(0)), clGray);
    const TColor b = CentreOf(list.Data(1));
    // JPEG is lossy, so blue is checked within bounds rather than compared exactly.
    EXPECT_LT(GetRValue(b), 16);
    EXPECT_GT(GetBValue(b), 240);
    EXPECT_EQ(ReadFile(thn), cache); // a custom list's cache is only read

    // For a custom list, the choice is the file itself with Index -1.
    EXPECT_EQ(ImageSetChoice(set, list, 1).FileName, blue);
    EXPECT_EQ(ImageSetChoice(set, list, 1).Index, -1);
    // A negative list index selects nothing and leaves the file name empty.
    EXPECT_TRUE(ImageSetChoice(set, list, -1).FileName.isEmpty());
    const TWImageSet packSet{false, QStringLiteral("P"), QStringLiteral("/sets/p.mvp")};
    // For a pack, both SetPath and FileName are the pack path, and Index is the 1-based picture
    // number: list item 1 becomes picture 2.
    const TWImageSetChoice choice = ImageSetChoice(packSet, list, 1);
    EXPECT_EQ(choice.SetPath, QStringLiteral("/sets/p.mvp"));
    EXPECT_EQ(choice.FileName, QStringLiteral("/sets/p.mvp"));
    EXPECT_EQ(choice.Index, 2);
}

TEST(ImageSetThumbnails, BrowserThumbnailSizeFollowsTheScreen)
{
    int w = 0, h = 0;
    ImageSetThumbnailSize(96, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(94, 70));
    // 144 dpi is 1.5 times 96, so 94 x 70 scales to 141 x 105.
    ImageSetThumbnailSize(144, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(141, 105));
}

TEST(ImageSetBadInput, TruncatedAndCorruptPacksAreRefusedWithoutHarm)
{
    // A five-entry pack with a bitmap and a JPEG picture, cut at every third byte below.
    const QByteArray good = Pack(106, "T", SetHeader(600, 2),
                                 {{-1, Bmp(Solid(6, 5, clRed))}, {-7, Jpeg(Solid(6, 5, clBlue))}});
    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("p.mvp"));
    // Every truncation: listing and filling must neither crash nor hang; a pack cut inside its
    // table is not listed.
    for (int cut = 0; cut < good.size(); cut += 3) {
        WriteFile(pack, good.left(cut));
        QFile::remove(dir.filePath(QStringLiteral("p.thn")));
        TWImageSets sets;
        ListImageSets(sets, {dir.path()}, QString(), QStringLiteral("Custom"));
        // The table needs 8 + 5 * 8 = 48 bytes for its version, count and five slots; a cut before
        // that must not be listed.
        if (cut < 8 + 5 * 8) {
            EXPECT_TRUE(sets.isEmpty()) << cut;
        }
        TKvIdxThnList list;
        ConfigureBrowserList(list);
        // The result is not asserted, since cuts inside picture data may still fill partly; only
        // the count is bounded.
        FillFromPack(pack, list);
        EXPECT_LE(list.Count(), 2) << cut;
    }
    // Forged tables: counts and sizes beyond the file.
    const QByteArray forged[] = {
        I32(Version(106)) + I32(0x7FFFFFFF) + I32(3) + I32(1),
        I32(Version(106)) + I32(-1),
        I32(Version(106)) + I32(1) + I32(3) + I32(0x7FFFFFF0) + "abc",
        I32(Version(106)) + I32(1) + I32(3) + I32(-5) + "abc",
    };
    // The forged tables are a huge count, a negative count, an entry size beyond the file and a
    // negative size. Each must be refused by listing and by filling.
    for (const QByteArray& f : forged) {
        WriteFile(pack, f);
        TWImageSets sets;
        ListImageSets(sets, {dir.path()}, QString(), QStringLiteral("Custom"));
        EXPECT_TRUE(sets.isEmpty());
        TKvIdxThnList list;
        EXPECT_FALSE(FillFromPack(pack, list));
    }
    // A compressed picture whose stream is corrupt does not load.
    QByteArray bad = Pack(106, "T", SetHeader(600, 1), {{-1, Bmp(Solid(6, 5, clRed))}});
    // Flips bits 10 bytes from the end, inside the last picture's compressed stream, so
    // decompression must fail.
    bad[bad.size() - 10] = char(bad[bad.size() - 10] ^ 0x55);
    WriteFile(pack, bad);
    TKvResFileReader reader(pack);
    TKvPicture p;
    // A failed load leaves the picture empty rather than half-filled.
    EXPECT_FALSE(LoadSetPicture(p, 1, reader));
    EXPECT_TRUE(p.Empty());
}

TEST(ImageSetBuilder, BuiltPackReadsBackThroughTheProgram)
{
    TWPackContent content;
    content.Title = QStringLiteral("Built \u00FC");
    content.Pictures = {{TKvPicture::JpegClass, Jpeg(Solid(12, 10, clRed))},
                        {TKvPicture::BitmapClass, Bmp(Solid(11, 9, clLime))}};
    // The in-process builder's output is checked by the same readers the program uses.
    const QByteArray bytes = BuildPack(content);
    qint32 version = 0;
    const auto table = TableOf(bytes, &version);
    EXPECT_EQ(version, Version(106));
    // Five entries: title, header, skin and two pictures. Slot 3 is the first picture, stored
    // under type 7 because it is a JPEG.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[3].first, 7);

    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("built.mvp"));
    WriteFile(pack, bytes);
    TWImageSets sets;
    ListImageSets(sets, {dir.path()}, QString(), QStringLiteral("Custom"));
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].Title, content.Title);
    TKvResFileReader reader(pack);
    TKvPicture p;
    // Picture 2 is the bitmap, so the class and width prove the order and types were kept.
    ASSERT_TRUE(LoadSetPicture(p, 2, reader));
    EXPECT_EQ(p.ClassName(), TKvPicture::BitmapClass);
    EXPECT_EQ(p.Width(), 11);
}

TEST(ImageSetBuilder, CommandLineToolMakesAPackFromAFolder)
{
    const QString tool = QStringLiteral(DORRIMAL_BINARY_DIR "/tools/kvpackbuild");
    // The tool is built separately, so the test is skipped when it is absent rather than failed.
    if (!QFileInfo(tool).isExecutable())
        GTEST_SKIP() << "kvpackbuild is not built";
    QTemporaryDir dir;
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    WriteFile(pictures + QStringLiteral("/b.bmp"), Bmp(Solid(20, 10, clLime)));
    WriteFile(pictures + QStringLiteral("/a.jpg"), Jpeg(Solid(30, 20, clRed)));
    WriteFile(pictures + QStringLiteral("/c.txt"), "no picture");
    WriteFile(dir.filePath(QStringLiteral("sponsor.bmp")), Bmp(Solid(8, 4, clBlue)));
    const QString pack = dir.filePath(QStringLiteral("out.mvp"));

    QProcess run;
    // Pictures come from a folder; the text file in it must be skipped, leaving two pictures.
    run.start(tool, {QStringLiteral("--title"), QStringLiteral("From Tool"), QStringLiteral("--format"),
                     QStringLiteral("101"), QStringLiteral("--sponsor"), dir.filePath(QStringLiteral("sponsor.bmp")),
                     QStringLiteral("--no-blend"), pack, pictures});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();

    TKvResFileReader reader(pack);
    EXPECT_EQ(reader.Version(), Version(101));
    TWImageSets sets;
    ListImageSets(sets, {dir.path()}, QString(), QStringLiteral("Custom"));
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].Title, QStringLiteral("From Tool"));
    TKvPicture first;
    ASSERT_TRUE(LoadSetPicture(first, 1, reader));
    EXPECT_EQ(first.ClassName(), TKvPicture::JpegClass); // name order: a.jpg first
    TKvPicture second;
    ASSERT_TRUE(LoadSetPicture(second, 2, reader));
    EXPECT_EQ(second.Width(), 20);
    // Only two pictures were packed, so picture 3 must not load.
    EXPECT_FALSE(LoadSetPicture(second, 3, reader));
    TWallPackSponsor sponsor;
    // The sponsor given on the command line must be stored in the pack and applied to a loaded
    // picture.
    EXPECT_TRUE(sponsor.ApplySponsor(reader, first));

    // Bad arguments fail without writing anything.
    QFile::remove(pack);
    // With only the output and the folder, the tool must exit with an error and must not leave a
    // pack behind.
    run.start(tool, {pack, pictures});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_NE(run.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(pack));
}

// A cache entry that is no thumbnail: a picture far larger than the cache's thumbnail size, in a
// few kilobytes (a compressed bitmap, or a PNG of one colour). Taken as it was, every such entry
// meant decoding and scaling a full picture; it is refused and the pack's picture is shown.
TEST(ImageSetThumbnails, CacheEntriesLargerThanAThumbnailAreNotTaken)
{
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(qRgb(128, 128, 128));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(big.save(&buffer, "PNG"));
    }
    const QByteArray hugeBmp = Bmp(Solid(3000, 2000, clGray));
    // The PNG of one colour is small enough in bytes to pass as a thumbnail, so only its pixel
    // size can reveal it.
    ASSERT_LT(png.size(), 94 * 70 * 8); // small enough to pass as a thumbnail by its bytes

    // The bitmap inflates to 18 MB: the cache holding it does not read at all.
    TWThnList refused;
    EXPECT_FALSE(refused.LoadFromData(
        ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-20, ThnEntry("1", hugeBmp)}})));
    EXPECT_EQ(refused.Count(), 0);
    // A header that names no thumbnail size is no cache.
    for (const QByteArray& header : {ThnHeader(0, 70), ThnHeader(94, -1), ThnHeader(100000, 70)}) {
        // Width 0, height -1 and width 100000 are each refused, even with a valid entry after the
        // header.
        TWThnList t;
        EXPECT_FALSE(t.LoadFromData(ResTable(Version(102), {{16, header}, {-20, ThnEntry("1", "x")}})));
    }

    // The PNG reads as an entry, but is not shown as the thumbnail of picture 1.
    QTemporaryDir dir;
    const QString pack = dir.filePath(QStringLiteral("p.mvp"));
    const QString thn = dir.filePath(QStringLiteral("p.thn"));
    WriteFile(pack, ColourPack(2));
    WriteFile(thn, ResTable(Version(102), {{16, ThnHeader(94, 70)},
                                           {-20, ThnEntry("1", png)},
                                           {-20, ThnEntry("2", Bmp(Solid(94, 70, clGray)))}}));
    TKvIdxThnList list;
    ConfigureBrowserList(list);
    // Picture 1 is remade from the pack because its cache entry is too large; picture 2 still
    // comes from its grey entry.
    ASSERT_TRUE(FillFromPack(pack, list));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(CentreOf(list.Data(0)), clRed);
    EXPECT_EQ(CentreOf(list.Data(1)), clGray); // a real thumbnail of the cache is still used
    // The cache was written again with a thumbnail in place of the picture.
    TWThnList cache;
    ASSERT_TRUE(cache.LoadFromFile(thn));
    TKvPicture first;
    ASSERT_TRUE(first.LoadFromData(cache.Data(cache.IndexOf(QStringLiteral("1")))));
    // The rewritten entry for picture 1 fits within the cache's 94 x 70 thumbnail size.
    EXPECT_LE(first.Width(), 94);
    EXPECT_LE(first.Height(), 70);
}
