/*
 * Tests the pack picture-list reader in both binary layouts and in its text form, the splitting
 * and class renaming of pack skin form texts, the conversion of a pack skin table into an indexed
 * container, and the sponsor picture drawn over a wallpaper. The helpers build every input in
 * memory. Strip and PackSkin assemble the raw strip and skin-table bytes, and SponsorFixture puts
 * a skin inside a pack table behind a reader that has already read its table. GreyPicture and
 * PixelsOf give a known picture and read its pixels back. The sponsor tests check placement 25
 * pixels in from the bottom-right corner, transparency, the relief blend, and that every failure
 * leaves the picture untouched.
 */
#include "KvImageSetFixtures.h"
#include "content/KvRStream.h"
#include "content/KvResTables.h"
#include "content/KvXImageSets.h"
#include "content/KvXSkinSponsor.h"
#include "render/KvPicture.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// A strip of pictures side by side, as the first picture-list layout carries it.
QByteArray Strip(const std::vector<std::pair<int, TColor>>& widthsAndColours, int height)
{
    // The strip is as wide as all widths together, so the pictures sit edge to edge: {{2, red},
    // {3, lime}} gives a strip 5 pixels wide.
    int width = 0;
    for (const auto& [w, c] : widthsAndColours)
        width += w;
    TKvBitmap strip(width, height, pf24bit);
    int x = 0;
    for (const auto& [w, c] : widthsAndColours) {
        // Each picture fills the columns from x up to x + w, so in that example the second one
        // covers columns 2 to 4.
        strip.FillSolid(TRect(x, 0, x + w, height), c);
        x += w;
    }
    return Bmp(strip);
}

// A pack skin table: the counts, an unread entry, the lists, the form texts.
QByteArray PackSkin(const std::vector<QByteArray>& lists, const std::vector<QByteArray>& forms)
{
    // The first entry holds both counts as CRLF-ended lines, and they must match the entries that
    // follow. The later tests make ConvertPackSkin and ApplySponsor fail by raising a count past
    // what the table holds.
    std::vector<Entry> entries{
        {3, "imagescount=" + QByteArray::number(qsizetype(lists.size())) + "\r\nformscount=" +
                QByteArray::number(qsizetype(forms.size())) + "\r\n"},
        {3, "not read"}};
    // Picture lists go in as entry type -13, after the two head entries and before the form texts.
    // These are the same types the converted container reports.
    for (const QByteArray& l : lists)
        entries.push_back({-13, l});
    for (const QByteArray& f : forms)
        entries.push_back({3, f});
    return ResTable(Version(100), entries);
}

// A one-pixel list with no widths and a count of zero. It only fills the first list slot, so that
// the sponsor list comes second; a skin with a single list yields no sponsor.
const QByteArray EmptyList = ImageList1("", "", 0, qint32(clNone), Bmp(Solid(1, 1, clBlack)));

// A picture of uniform grey 128 with a pack reader over a pack whose skin is Skin.
struct SponsorFixture {
    // Buffer is declared before Reader, so it is built first and already exists when Reader is
    // given its address.
    QBuffer Buffer;
    TKvResReader Reader{&Buffer};
    explicit SponsorFixture(const QByteArray& skin)
    {
        // The skin is entry type 6 of a version 106 table, next to a title and a set header.
        // ReadTable runs here, so each test can pass the reader straight to ApplySponsor.
        Buffer.setData(ResTable(Version(106), {{3, "T"}, {5, SetHeader(600, 0)}, {6, skin}}));
        Buffer.open(QIODevice::ReadOnly);
        Reader.ReadTable();
    }
};

TKvPicture GreyPicture(int w, int h)
{
    TKvPicture p;
    // Mid grey 128 leaves room for the relief blend to both raise and lower a channel, so both
    // shifts show in the pixels.
    p.AssignBitmap(Solid(w, h, RGBColor(128, 128, 128)));
    return p;
}

TKvBitmap PixelsOf(const TKvPicture& p)
{
    // Drawing into a new 24-bit bitmap lets pixels be checked whatever class the picture holds.
    TKvBitmap b(p.Width(), p.Height(), pf24bit);
    b.Draw(0, 0, p.Image());
    return b;
}

QByteArray IniBlock(const QByteArray& body)
{
    // An unrelated object block comes first, so the sponsor settings must be found by block name
    // rather than by position. The body goes between the settings block header and its end.
    return "KvMurevo\r\nobject SomethingElse: TOther\r\n  Foo = 1\r\nend\r\n"
           "object WallPackIni: TWallpaperIni\r\n" +
           body + "end\r\n";
}

} // namespace

// The widths "2, 3" with a space still parse. ImageRect(1) starts at the sum of the earlier widths
// (2) and takes its height from the second height value (1), giving (2, 0, 5, 1).
TEST(PackImageList, FirstLayoutCutsTheStripByItsWidths)
{
    TKvXBmpImages list;
    ASSERT_TRUE(list.LoadFromLayout1(
        ImageList1("2, 3", "2,1", 2, qint32(clLime), Strip({{2, clRed}, {3, clLime}}, 2))));
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(list.Images().Count(), 2);
    EXPECT_EQ(list.Images().Items(0)->DataClass, QStringLiteral("TBitmap"));
    EXPECT_TRUE(list.Images().Items(0)->DisplayName.isEmpty());
    EXPECT_EQ(list.ImageRect(1), TRect(2, 0, 5, 1));
    TKvBitmap second;
    ASSERT_TRUE(list.GetImage(1, second));
    EXPECT_EQ(second.Width(), 3);
    EXPECT_EQ(second.Height(), 1);
    EXPECT_EQ(PixelAt(second, 2, 0), clLime);
    EXPECT_EQ(list.TransparentColor, clLime);
    ASSERT_FALSE(list.MaskStrip().Empty());
    // The mask is black where a strip pixel differs from the transparent colour (red at column 0)
    // and white where it matches (lime at column 3).
    EXPECT_EQ(PixelAt(list.MaskStrip(), 0, 0), clBlack);
    EXPECT_EQ(PixelAt(list.MaskStrip(), 3, 0), clWhite);
    // Index 2 is one past the last of the two pictures, so GetImage refuses it.
    EXPECT_FALSE(list.GetImage(2, second));
}

// Every malformed input must fail and also leave the list empty, with no pictures kept from a
// partial read.
TEST(PackImageList, FirstLayoutRefusesWhatDoesNotAddUp)
{
    const QByteArray strip = Strip({{2, clRed}, {3, clLime}}, 2);
    const QByteArray cases[] = {
        ImageList1("2,4", "2,2", 2, 0, strip),          // wider than the strip
        ImageList1("2,3", "2,3", 2, 0, strip),          // taller than the strip
        ImageList1("2", "2", 2, 0, strip),              // fewer widths than pictures
        ImageList1("2,-3", "2,1", 2, 0, strip),         // negative width
        ImageList1("2,x", "2,1", 2, 0, strip),          // not a number
        ImageList1("2,3", "2,1", -1, 0, strip),         // negative count
        ImageList1("2,3", "2,1", 2, 0, "BMnot really"), // strip does not decode
        I32(1000) + I32(3) + I32(1) + I32(0) + "2,3",   // text lengths past the end
        I32(3),                                         // truncated head
    };
    for (const QByteArray& c : cases) {
        // A fresh list for each case, so an earlier failure cannot leave pictures that would hide
        // a later one.
        TKvXBmpImages list;
        EXPECT_FALSE(list.LoadFromLayout1(c));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.Images().Count(), 0);
    }
}

// An item is a 16-bit version followed by name, class, data and region strings, and the whole item
// is wrapped once more as a string.
TEST(PackImageList, SecondLayoutReadsItemsWithTheirOwnData)
{
    auto item = [](const QByteArray& name, const QByteArray& cls, const QByteArray& data) {
        return Str(I16(1) + Str(name) + Str(cls) + Str(data) + Str("rgn"));
    };
    // Head fields in order: version 1, list name, transparent colour, a pixel-format byte (7 reads
    // back as xpf32bit), a string the reader skips, and then the item count of 2.
    const QByteArray data = I16(1) + Str("Sponsors") + I32(qint32(clNone)) + quint8(7) + Str("ignored") + I32(2) +
                            item("first", "TBitmap", Bmp(Solid(4, 3, clRed))) +
                            item("second", "TJPEGImage", Jpeg(Solid(6, 5, clBlue)));
    TKvXBmpImages list;
    ASSERT_TRUE(list.LoadFromLayout2(data));
    EXPECT_EQ(list.ListName, QStringLiteral("Sponsors"));
    EXPECT_EQ(list.PixelFormat, int(xpf32bit));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Images().Items(1)->DisplayName, QStringLiteral("second"));
    EXPECT_EQ(list.Images().Items(1)->DataClass, QStringLiteral("TJPEGImage"));
    EXPECT_EQ(list.Images().Items(0)->Rgn, QByteArray("rgn"));
    // The second picture starts after the first one's width of 4 and is 6 by 5, so its rect is (4,
    // 0, 10, 5).
    EXPECT_EQ(list.ImageRect(1), TRect(4, 0, 10, 5));
    EXPECT_EQ(list.Strip().PixelFormat(), pf32bit);

    // Cut anywhere, or with a count that the data cannot hold: refused.
    for (int cut = 0; cut < data.size(); cut += 7) {
        TKvXBmpImages cutList;
        EXPECT_FALSE(cutList.LoadFromLayout2(data.left(cut))) << cut;
    }
    TKvXBmpImages forged;
    // First a count of 0x7FFFFFFF with no items behind it, then an item-list version of 2. Both
    // are refused.
    EXPECT_FALSE(forged.LoadFromLayout2(I16(1) + Str("n") + I32(0) + quint8(0) + Str("") + I32(0x7FFFFFFF)));
    EXPECT_FALSE(forged.LoadFromLayout2(I16(2) + Str("n") + I32(0) + quint8(0) + Str("") + I32(0)));
}

// Round-trips a list through its text form. Only non-empty item streams are written, which is why
// the empty item adds no IData.
TEST(PackImageList, TextFormKeepsItemDataAsBinaryProperties)
{
    TKvXBmpImages list;
    list.ListName = QStringLiteral("Buttons");
    list.TransparentColor = clFuchsia;
    TKvXImageItem* a = list.Images().Add();
    a->DisplayName = QStringLiteral("ok");
    a->DataClass = QStringLiteral("TBitmap");
    a->Image = Bmp(Solid(3, 2, clRed));
    list.Images().Add()->DisplayName = QStringLiteral("empty");
    const QByteArray text = ObjectToText(list, QStringLiteral("Buttons"));
    EXPECT_TRUE(text.contains("IData = {"));
    EXPECT_FALSE(text.contains("RData")); // empty streams are not written
    EXPECT_EQ(text.count("IData"), 1);

    TKvXBmpImages back;
    ASSERT_TRUE(ReadObjectText(text, back));
    EXPECT_EQ(back.ListName, QStringLiteral("Buttons"));
    EXPECT_EQ(back.TransparentColor, clFuchsia);
    ASSERT_EQ(back.Images().Count(), 2);
    EXPECT_EQ(back.Images().Items(0)->Image, a->Image);
    EXPECT_TRUE(back.Images().Items(1)->Image.isEmpty());
    // Reading the text form fills only the items. Rebuild then recomputes the rects from the image
    // data, and the empty item ends up 0 wide.
    ASSERT_TRUE(back.Rebuild());
    EXPECT_EQ(back.ImageRect(0), TRect(0, 0, 3, 2));
    EXPECT_EQ(back.ImageWidth(1), 0);
}

// The section name comes from the bracketed first line. The nested "end>" does not close First,
// the stray line is skipped, the indentation of Second is stripped from its text, and Open is
// dropped because it never reaches an end.
TEST(PackSkin, FormTextsSplitIntoBlocksByName)
{
    const QByteArray text = "[KvMurevo]\r\n"
                            "object First: TA\r\n"
                            "  Items = <\r\n"
                            "    item\r\n"
                            "      X = 1\r\n"
                            "    end>\r\n"
                            "end\r\n"
                            "stray text between blocks\r\n"
                            "  object Second: TB\r\n"
                            "    Y = 2\r\n"
                            "  end\r\n"
                            "object Open: TC\r\n"
                            "  Z = 3\r\n";
    const TKvXSkinSection s = ParseSkinForm(text);
    EXPECT_EQ(s.Name, QStringLiteral("KvMurevo"));
    ASSERT_EQ(s.Blocks.size(), 2u);
    EXPECT_EQ(s.Blocks[0].Name, QStringLiteral("First"));
    EXPECT_EQ(s.Blocks[0].ClassName, QStringLiteral("TA"));
    EXPECT_TRUE(s.Blocks[0].Text.endsWith("    end>\r\nend\r\n"));
    EXPECT_EQ(s.Blocks[1].Text, QByteArray("object Second: TB\r\n  Y = 2\r\nend\r\n"));
    // The lookup by name ignores case, so "second" finds Second.
    EXPECT_NE(s.FindBlock(QStringLiteral("second")), nullptr);
    EXPECT_EQ(s.FindBlock(QStringLiteral("Open")), nullptr);
}

// The old class names are replaced whatever their case, including names with no leading T. Names
// that are already new stay as they are, and bytes outside ASCII are kept.
TEST(PackSkin, RenamerReplacesOldClassNamesInAnyCase)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"object M: TKvSkinMap", "object M: TKvXSkinMap"},
        {"kvskinmap KVSKINMAP", "KvXSkinMap KvXSkinMap"},
        {"object S: tkvskinstrings\r\n", "object S: TKvXSkinStrings\r\n"},
        {"TKvXSkinMap stays", "TKvXSkinMap stays"},
        {"caf\xE9 KvSkinMap", "caf\xE9 KvXSkinMap"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RenameSkinForm(in), out) << in.constData();
}

// Only the lists and forms reach the container: the counts entry and the skipped entry do not,
// which leaves 3 entries. Lists are stored as -13 and forms as -31. ReadEntry takes the positive
// type plus the entry index.
TEST(PackSkin, ConversionMakesAnIndexedContainerOfListsAndRenamedForms)
{
    const QByteArray listA = ImageList1("1", "1", 1, 0, Strip({{1, clRed}}, 1));
    const QByteArray listB = ImageList1("2", "1", 1, 0, Strip({{2, clBlue}}, 1));
    const QByteArray form = "KvMurevo\r\nobject Map: TKvSkinMap\r\nend\r\n";
    QByteArray container;
    ASSERT_TRUE(ConvertPackSkin(PackSkin({listA, listB}, {form}), container));

    QBuffer buffer(&container);
    buffer.open(QIODevice::ReadOnly);
    TKvXResStream res;
    ASSERT_TRUE(res.Open(omRead, 0, &buffer));
    ASSERT_EQ(res.EntryCount(), 3);
    EXPECT_EQ(res.EntryType(0), -13);
    EXPECT_EQ(res.EntryType(1), -13);
    EXPECT_EQ(res.EntryType(2), -31);
    QByteArray entry;
    ASSERT_TRUE(res.ReadEntry(13, 1, entry));
    EXPECT_EQ(entry, listB);
    ASSERT_TRUE(res.ReadEntry(31, 2, entry));
    EXPECT_EQ(entry, QByteArray("KvMurevo\r\nobject Map: TKvXSkinMap\r\nend\r\n"));

    // No entries: nothing to convert, an empty result. Counts the table cannot hold: an error.
    ASSERT_TRUE(ConvertPackSkin(ResTable(Version(100), {}), container));
    // A table with no entries converts successfully to an empty container.
    EXPECT_TRUE(container.isEmpty());
    // A count of 9 when the table holds only one list is an error. So is a count that is not a
    // number.
    EXPECT_FALSE(ConvertPackSkin(PackSkin({listA}, {}).replace("imagescount=1", "imagescount=9"), container));
    EXPECT_FALSE(ConvertPackSkin(ResTable(Version(100), {{3, "imagescount=x\r\nformscount=0"}}), container));
}

// The Ads collection grows to one item per sponsor picture. The item added for the second picture
// takes the defaults: blended, contrast 50, no text.
TEST(SponsorPicture, AdsGrowToOnePerSponsorAndTheChosenOneIsDrawnOver)
{
    // Two sponsor pictures 20 x 10: the first red with a fuchsia left half, the second blue.
    const QByteArray sponsors =
        ImageList1("20,20", "10,10", 2, 0, Strip({{10, clFuchsia}, {10, clRed}, {20, clBlue}}, 10));
    const QByteArray form = IniBlock("  ShowSponsorImg = True\r\n"
                                     "  Ads = <\r\n"
                                     "    item\r\n"
                                     "      BlendImage = False\r\n"
                                     "      TransparentColor = clFuchsia\r\n"
                                     "      SponsorText = 'first'\r\n"
                                     "    end>\r\n");
    SponsorFixture pack(PackSkin({EmptyList, sponsors}, {form}));
    TWallPackSponsor sponsor;
    int offered = 0;
    // Random is replaced so the choice is fixed. It records how many ads were offered (2, one per
    // sponsor) and picks the first.
    sponsor.Random = [&](int count) {
        offered = count;
        return 0;
    };
    TKvPicture picture = GreyPicture(200, 150);
    ASSERT_TRUE(sponsor.ApplySponsor(pack.Reader, picture));
    EXPECT_EQ(offered, 2);
    ASSERT_EQ(sponsor.WallPackIni().Ads().Count(), 2);
    EXPECT_FALSE(sponsor.WallPackIni().Ads().Items(0)->BlendImage);
    EXPECT_EQ(sponsor.WallPackIni().Ads().Items(0)->SponsorText, QStringLiteral("first"));
    EXPECT_TRUE(sponsor.WallPackIni().Ads().Items(1)->BlendImage);
    EXPECT_EQ(sponsor.WallPackIni().Ads().Items(1)->BlendContrast, 50);
    EXPECT_TRUE(sponsor.WallPackIni().Ads().Items(1)->SponsorText.isEmpty());

    // After drawing, the picture holds a bitmap.
    EXPECT_EQ(picture.ClassName(), TKvPicture::BitmapClass);
    const TKvBitmap out = PixelsOf(picture);
    const TColor grey = RGBColor(128, 128, 128);
    // Placed 25 pixels from the right and bottom edges: x = 200 - 20 - 25, y = 150 - 10 - 25.
    EXPECT_EQ(PixelAt(out, 155, 115), grey);   // fuchsia is transparent
    EXPECT_EQ(PixelAt(out, 165, 115), clRed);  // the sponsor's own pixels
    EXPECT_EQ(PixelAt(out, 174, 124), clRed);
    // The sponsor spans x from 155 to 174, since 155 + 20 = 175.
    EXPECT_EQ(PixelAt(out, 175, 124), grey);   // just past its right edge
    EXPECT_EQ(PixelAt(out, 165, 125), grey);   // just below it
}

// Traced with the formula below, where the sponsor red is 200 and edge = 200 - level. Contrast 50:
// level 255 - 100 = 155, edge 45. Contrast 100: level 105, edge 95. Contrast 250: min(300, 255) =
// 255, so level 0 and edge 200.
TEST(SponsorPicture, ReliefBlendFollowsTheContrast)
{
    struct Case {
        int contrast;
        int edge; // red of the sponsor above the relief level (200 - level)
    };
    // Level = 255 - min(50 + contrast, 255): contrast 50 gives 155, contrast 250 gives 0.
    for (const Case c : {Case{50, 45}, Case{250, 200}, Case{100, 95}}) {
        const QByteArray sponsors = ImageList1("10", "8", 1, 0, Strip({{10, RGBColor(200, 0, 0)}}, 8));
        const QByteArray form = IniBlock("  Ads = <\r\n    item\r\n      BlendContrast = " +
                                         QByteArray::number(c.contrast) + "\r\n    end>\r\n");
        SponsorFixture pack(PackSkin({EmptyList, sponsors}, {form}));
        TWallPackSponsor sponsor;
        TKvPicture picture = GreyPicture(100, 60);
        ASSERT_TRUE(sponsor.ApplySponsor(pack.Reader, picture));
        const TKvBitmap out = PixelsOf(picture);
        const int x = 100 - 10 - 25, y = 60 - 8 - 25;
        auto red = [&](int px, int py) { return int(GetRValue(PixelAt(out, px, py))); };
        // One pixel above and to the left of the sponsor is raised by the edge: 128 + 45 = 173 at
        // contrast 50. At contrast 250 it saturates at 255.
        EXPECT_EQ(red(x - 1, y - 1), std::min(128 + c.edge, 255)) << c.contrast; // lit edge
        EXPECT_EQ(red(x + 9, y + 7), std::max(128 - c.edge, 0)) << c.contrast;   // shaded edge
        // Inside both cancel, as far as the subtraction did not saturate.
        EXPECT_EQ(red(x + 4, y + 4), std::min(std::max(128 - c.edge, 0) + c.edge, 255)) << c.contrast;
        // Beyond the pixel just past the bottom-right of the sponsor, the grey is untouched.
        EXPECT_EQ(red(x + 11, y + 9), 128) << c.contrast;                         // outside
    }
}

// Each way of having no sponsor must return false and leave the picture equal to its copy taken
// beforehand.
TEST(SponsorPicture, NoSponsorLeavesThePictureAsItWas)
{
    const QByteArray sponsors = ImageList1("10", "8", 1, 0, Strip({{10, clRed}}, 8));
    struct Case {
        const char* why;
        QByteArray skin;
    };
    const Case cases[] = {
        {"sponsor hidden", PackSkin({EmptyList, sponsors}, {IniBlock("  ShowSponsorImg = False\r\n")})},
        {"only one picture list", PackSkin({sponsors}, {IniBlock("")})},
        {"empty skin", ResTable(Version(100), {})},
        {"skin is no table", QByteArray("garbage")},
        {"broken list", PackSkin({EmptyList, QByteArray("xx")}, {IniBlock("")})},
        {"settings that do not read", PackSkin({EmptyList, sponsors}, {IniBlock("  Ads = <\r\n    item\r\n")})},
        {"counts beyond the table", PackSkin({EmptyList}, {}).replace("formscount=0", "formscount=5")},
    };
    for (const Case& c : cases) {
        SponsorFixture pack(c.skin);
        TWallPackSponsor sponsor;
        TKvPicture picture = GreyPicture(100, 60);
        const TKvPicture before = picture;
        EXPECT_FALSE(sponsor.ApplySponsor(pack.Reader, picture)) << c.why;
        EXPECT_TRUE(picture == before) << c.why;
    }
    // Settings are reset for every pack: a hidden sponsor does not carry over.
    SponsorFixture hidden(PackSkin({EmptyList, sponsors}, {IniBlock("  ShowSponsorImg = False\r\n")}));
    // A form with only the header line reads the defaults, which show the sponsor.
    SponsorFixture shown(PackSkin({EmptyList, sponsors}, {"KvMurevo\r\n"}));
    TWallPackSponsor sponsor;
    TKvPicture picture = GreyPicture(100, 60);
    EXPECT_FALSE(sponsor.ApplySponsor(hidden.Reader, picture));
    EXPECT_TRUE(sponsor.ApplySponsor(shown.Reader, picture));
    EXPECT_TRUE(sponsor.WallPackIni().ShowSponsorImg);
}

// A pack built by BuildPack with one sponsor picture puts that sponsor over the set's picture 1,
// at 120 - 12 - 25 = 83 and 90 - 6 - 25 = 59.
TEST(SponsorPicture, BuiltPackCarriesItsSponsor)
{
    TWPackContent content;
    content.Title = QStringLiteral("With sponsor");
    content.Pictures = {{TKvPicture::BitmapClass, Bmp(Solid(120, 90, RGBColor(128, 128, 128)))}};
    content.Sponsors = {Solid(12, 6, clRed)};
    content.BlendImage = false;
    QBuffer buffer;
    buffer.setData(BuildPack(content));
    buffer.open(QIODevice::ReadOnly);
    TKvResReader reader(&buffer);
    ASSERT_TRUE(reader.ReadTable());
    TKvPicture picture;
    ASSERT_TRUE(LoadSetPicture(picture, 1, reader));
    TWallPackSponsor sponsor;
    ASSERT_TRUE(sponsor.ApplySponsor(reader, picture));
    EXPECT_EQ(PixelAt(PixelsOf(picture), 120 - 12 - 25, 90 - 6 - 25), clRed);
}
