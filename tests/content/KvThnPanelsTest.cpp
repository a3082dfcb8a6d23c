/*
 * Tests the thumbnail list and the thumbnail cache. The list turns each added picture into a
 * 24-bit thumbnail, fitting it by aspect ratio or stretching it. It also derives titles from the
 * title options, rebuilds every thumbnail when the size changes, and can park source pictures in a
 * temporary disk file per group. The cache maps names to thumbnail bytes inside a resource table.
 * The cache tests check its byte layout against a table built by hand, refuse truncated or
 * inconsistent input, and read only the header from a file.
 */
#include "KvImageSetFixtures.h"
#include "content/KvThnPanels.h"
#include "render/KvPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Wraps a bitmap in a picture, so the list receives the same kind of input it gets from files.
TKvPicture PictureOf(const TKvBitmap& b)
{
    TKvPicture p;
    p.AssignBitmap(b);
    return p;
}

// The rows and columns of a thumbnail that the picture covers (not the white margin).
TRect Covered(const TKvBitmap& thn, TColor picture)
{
    // Starts inverted, with Left and Top at the far edge and Right and Bottom at zero, so the
    // first matching pixel sets all four sides; if no pixel matches, the rectangle stays inverted.
    TRect r(thn.Width(), thn.Height(), 0, 0);
    for (int y = 0; y < thn.Height(); ++y)
        for (int x = 0; x < thn.Width(); ++x)
            if (PixelAt(thn, x, y) == picture) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                // Right and Bottom are exclusive, one past the last covered column or row, which
                // is why the expected rectangles below end at 136, not 135.
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

} // namespace

TEST(ThnList, ThumbnailsKeepAspectOrStretch)
{
    struct Case {
        int w, h;
        bool keep;
        TRect covered;
    };
    // Worked numbers for a 136 x 136 thumbnail: 400 x 100 fitted by width gives 136 x 34, placed
    // at top (136 - 34) / 2 = 51 and ending at 85. A 50 x 40 picture keeps its size and is placed
    // at left (136 - 50) / 2 = 43 and top (136 - 40) / 2 = 48.
    const Case cases[] = {
        {400, 100, true, TRect(0, 51, 136, 85)},   // 136 x 34, centred vertically
        {100, 400, true, TRect(51, 0, 85, 136)},
        {50, 40, true, TRect(43, 48, 93, 88)},      // smaller: not enlarged, centred
        {400, 100, false, TRect(0, 0, 136, 136)},  // stretched over the whole thumbnail
    };
    for (const Case& c : cases) {
        TKvIdxThnList list;
        list.ThnWidth = list.ThnHeight = 136;
        // Without tpoKeepAspectRatio the option set is empty, and the picture is stretched over
        // the full thumbnail.
        list.PanelsOptions = c.keep ? TKvIdxThnPanelsOptions{tpoKeepAspectRatio} : TKvIdxThnPanelsOptions{};
        TKvIdxThnData* d = list.AddThumbnail(PictureOf(Solid(c.w, c.h, clNavy)));
        // Width and Height hold the source picture's size, not the thumbnail's.
        EXPECT_EQ(d->Width, c.w);
        EXPECT_EQ(d->Height, c.h);
        EXPECT_EQ(d->ThnBitmap().PixelFormat(), pf24bit);
        EXPECT_EQ(Covered(d->ThnBitmap(), clNavy), c.covered) << c.w << "x" << c.h;
        // The stored thumbnail is the same picture as a Windows bitmap.
        TKvPicture stored;
        // Thn() holds the stored form of the thumbnail; reading it back must give a bitmap-class
        // picture at the full thumbnail width, margins included.
        ASSERT_TRUE(stored.LoadFromData(d->Thn().BinStream()));
        EXPECT_EQ(stored.ClassName(), TKvPicture::BitmapClass);
        EXPECT_EQ(stored.Width(), 136);
    }
}

TEST(ThnList, TitlesFollowTheirOptions)
{
    TKvIdxThnList list;
    // The two titles are chosen independently: the item title takes the running index and the
    // thumbnail title takes the picture size, so the passed text is dropped for both.
    list.TitleOptions = tptIndex;
    list.ThnTitleOptions = tptSize;
    list.AddThumbnail(PictureOf(Solid(30, 20, clRed)), QStringLiteral("ignored"));
    TKvIdxThnData* d = list.AddThumbnail(PictureOf(Solid(7, 5, clRed)), QStringLiteral("ignored"));
    // The index is 1-based and counts every added item: the second picture gets "2".
    EXPECT_EQ(d->Title, QStringLiteral("2"));
    EXPECT_EQ(d->ThnTitle, QStringLiteral("7x5"));
    list.TitleOptions = tptCustom;
    list.ThnTitleOptions = tptNone;
    // With tptCustom the passed text becomes the title, and tptNone leaves the thumbnail title
    // empty.
    d = list.AddThumbnail(PictureOf(Solid(7, 5, clRed)), QStringLiteral("mine"));
    EXPECT_EQ(d->Title, QStringLiteral("mine"));
    EXPECT_TRUE(d->ThnTitle.isEmpty());
}

TEST(ThnList, EmptyPictureGivesAZeroSizedBlankThumbnail)
{
    TKvIdxThnList list;
    TKvIdxThnData* d = list.AddThumbnail(TKvPicture());
    EXPECT_EQ(d->Width, 0);
    EXPECT_EQ(d->Height, 0);
    EXPECT_EQ(list.Count(), 1);
    // An empty picture still adds an item. Its thumbnail is all white at the list's size when none
    // is set, expected here as 80 x 60.
    EXPECT_EQ(Covered(d->ThnBitmap(), clWhite), TRect(0, 0, 80, 60));
}

TEST(ThnList, NewThumbnailSizeRemakesEveryThumbnail)
{
    // Runs once keeping the source picture and once without, so both rebuild paths are checked
    // against the same expected placement.
    for (bool store : {true, false}) {
        TKvIdxThnList list;
        list.PanelsOptions = {tpoKeepAspectRatio};
        if (store)
            list.PanelsOptions.Include(tpoStoreImage);
        list.TitleOptions = tptCustom;
        list.AddThumbnail(PictureOf(Solid(400, 100, clNavy)), QStringLiteral("t"));
        // Resizing must rebuild existing thumbnails while leaving the source size and the title of
        // each item untouched.
        list.SetThumbnailSize(136, 136);
        const TKvIdxThnData* d = list.Data(0);
        EXPECT_EQ(d->ThnBitmap().Width(), 136);
        EXPECT_EQ(d->Width, 400);
        EXPECT_EQ(d->Title, QStringLiteral("t"));
        // From the kept source, or from the covered part of the old thumbnail: the same place.
        EXPECT_EQ(Covered(d->ThnBitmap(), clNavy), TRect(0, 51, 136, 85)) << store;
    }
}

TEST(ThnList, DiskBufferKeepsSourcePicturesInATemporaryContainer)
{
    TKvIdxThnList list;
    // tpoDiskBuffer moves stored source pictures out of memory into a file owned by the item's
    // group.
    list.PanelsOptions = {tpoStoreImage, tpoDiskBuffer};
    const TKvPicture a = PictureOf(Solid(30, 20, clRed));
    const TKvPicture b = PictureOf(Solid(10, 40, clBlue));
    list.AddThumbnail(a);
    list.AddThumbnail(b);
    TKvIdxThnGroupData* group = list.Group(0);
    ASSERT_TRUE(group->UseDiskBuffer());
    // The file name is read once here, because turning the buffer off and on again may create a
    // different file.
    const QString file = group->DiskBufferFileName();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("ImgBuf")));
    EXPECT_TRUE(QFileInfo::exists(file));
    // The buffer index is 0-based: the second picture sits at slot 1.
    EXPECT_EQ(list.Data(1)->BufferIndex(), 1);
    TKvPicture back;
    ASSERT_TRUE(list.Data(1)->SourcePicture(back));
    EXPECT_TRUE(back == b);

    // Off: the pictures come back into memory and the file goes.
    ASSERT_TRUE(group->SetUseDiskBuffer(false));
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(list.Data(0)->SourcePicture(back));
    EXPECT_TRUE(back == a);
    // On again, then the list is cleared: the file goes with the group.
    ASSERT_TRUE(group->SetUseDiskBuffer(true));
    // The new file name is taken after re-enabling, since the earlier file was deleted when the
    // buffer was turned off.
    const QString again = group->DiskBufferFileName();
    ASSERT_TRUE(list.Data(0)->SourcePicture(back));
    EXPECT_TRUE(back == a);
    // Clearing the list releases its groups, and the buffer file must be deleted with them.
    list.Clear();
    EXPECT_FALSE(QFileInfo::exists(again));
}

TEST(ThnList, TemporaryNamesSkipTakenOnes)
{
    const QString first = FreeTempFileName(QStringLiteral("KvThnNameTest.tmp"));
    // The second call gets a numbered name, which holds only because the first name is then taken
    // on disk; both files are removed afterwards so later runs start from the plain name again.
    const QString second = FreeTempFileName(QStringLiteral("KvThnNameTest.tmp"));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("KvThnNameTest.tmp"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("KvThnNameTest1.tmp"));
    QFile::remove(first);
    QFile::remove(second);
}

TEST(ThnCache, RoundTripAndRefusals)
{
    TWThnList cache;
    cache.ThnWidth = 94;
    cache.ThnHeight = 70;
    cache.Add(QStringLiteral("1"), "one");
    cache.Add(QStringLiteral("/pics/\u00E9t\u00E9.jpg"), "two");
    // Adding an existing name replaces its data, so the count stays at two and the first slot
    // keeps its place.
    cache.Add(QStringLiteral("1"), "uno"); // replaces
    const QByteArray bytes = cache.SaveToData();
    // Written as the layout says, and read back from a table built by hand.
    const QByteArray byHand = ResTable(Version(102), {{16, ThnHeader(94, 70)},
                                                      {-20, ThnEntry("1", "uno")},
                                                      {-20, ThnEntry("/pics/\xC3\xA9t\xC3\xA9.jpg", "two")}});
    // The first 16 bytes are the version, the entry count and the first entry's type and size. For
    // later entries only the types are compared, at offsets 16 and 24, not their stored sizes.
    EXPECT_EQ(bytes.left(16), byHand.left(16));
    EXPECT_EQ(bytes.mid(16, 4), I32(-20));
    EXPECT_EQ(bytes.mid(24, 4), I32(-20));
    // Entry data starts after the three 8-byte table slots, at 8 + 3 * 8 = 32, beginning with the
    // 12-byte header.
    EXPECT_EQ(bytes.mid(32, 12), ThnHeader(94, 70));
    for (const QByteArray& b : {bytes, byHand}) {
        TWThnList back;
        ASSERT_TRUE(back.LoadFromData(b));
        EXPECT_EQ(back.ThnWidth, 94);
        EXPECT_EQ(back.Count(), 2);
        EXPECT_EQ(back.Data(back.IndexOf(QStringLiteral("1"))), QByteArray("uno"));
        EXPECT_EQ(back.Data(back.IndexOf(QStringLiteral("/pics/\u00E9t\u00E9.jpg"))), QByteArray("two"));
    }
    // Names in a single-byte code page read too.
    TWThnList latin;
    // The byte 0xE9 is not valid UTF-8, so the name must fall back to a single-byte reading and
    // come out as é.
    ASSERT_TRUE(latin.LoadFromData(ResTable(Version(102), {{16, ThnHeader(1, 1)}, {-20, ThnEntry("\xE9", "x")}})));
    EXPECT_EQ(latin.Name(0), QStringLiteral("\u00E9"));

    // Every truncation fails cleanly and leaves the list empty.
    for (int cut = 0; cut < byHand.size(); ++cut) {
        // A fresh list per cut: any partial read must be discarded, leaving Count at zero.
        TWThnList t;
        EXPECT_FALSE(t.LoadFromData(byHand.left(cut))) << cut;
        EXPECT_EQ(t.Count(), 0);
    }
    const QByteArray refused[] = {
        ResTable(Version(102), {{17, ThnHeader(94, 70)}}),                                  // wrong head type
        ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-21, ThnEntry("1", "x")}}),      // wrong entry type
        ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-20, I32(1) + I32(-4) + "1"}}),  // negative length
        ResTable(Version(102), {{16, ThnHeader(94, 70)}, {-20, I32(2) + I32(9) + "1x"}}),  // data past the end
        ResTable(Version(102), {}),                                                         // no head
    };
    for (const QByteArray& r : refused) {
        TWThnList t;
        EXPECT_FALSE(t.LoadFromData(r));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.thn"));
    ASSERT_TRUE(cache.SaveToFile(path));
    TWThnList head;
    // ReadHeader fills only the thumbnail size and adds no entries; a missing file returns false.
    ASSERT_TRUE(head.ReadHeader(path));
    EXPECT_EQ(head.ThnHeight, 70);
    EXPECT_EQ(head.Count(), 0);
    EXPECT_FALSE(head.ReadHeader(dir.filePath(QStringLiteral("none.thn"))));
}
