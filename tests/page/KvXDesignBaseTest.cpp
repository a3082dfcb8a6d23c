/*
 * Checks TDorrimDesignBase as the stored form of a design page. Items of a TKvXDesignCollection go
 * in with SaveFromCollection and are written as text or compressed bytes by SaveToStream. They are
 * read back with LoadFromText or LoadFromStream, then placed on a page again with
 * LoadToCollection. Most tests demand a byte-exact round trip, so text the writer produces must
 * read back into a document that writes the same bytes. Others pin the defaults, the document-type
 * check, the landscape page swap, the paper table, and TKvXLastDesignItems, which keeps one look
 * per item kind.
 */
#include "TestSupport.h"
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXMonthTextItem.h"
#include "calendar/KvXSchoolItem.h"
#include "page/KvXDesignBase.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cast holds only because AddItemOf is given T's own class info.
template <typename T>
T* Add(TKvXDesignCollection& coll)
{
    return static_cast<T*>(coll.AddItemOf(T::StaticClassInfo()));
}

// A failed save is recorded as a test failure, but whatever bytes were written are still returned.
QByteArray Write(TDorrimDesignBase& doc, bool compressed = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.SaveToStream(buffer, compressed));
    return bytes;
}

// A 3 x 2 red bitmap, so the written picture data stays short.
TKvPicture SmallPicture()
{
    TKvBitmap b(3, 2, pf24bit);
    b.Fill(clRed);
    TKvPicture p;
    p.AssignBitmap(b);
    return p;
}

// A page with one item of every stored kind, each with some values off their defaults.
void FillPage(TKvXDesignCollection& page)
{
    page.SetPage(21000, 29700, 1000, 1500, 1000, 500);
    page.Background()->SetColorValue(biBackColor, clCream);
    // The group's GID and the image's GroupID are both 4, so after loading, RebuildGroups gives
    // the group exactly one member.
    auto* group = Add<TKvDGroupItem>(page);
    group->SetGID(4);
    auto* image = Add<TKvDImageItem>(page);
    image->SetIntegerValue(diWidth, 3000);
    image->SetIntegerValue(diHeight, 2000);
    image->SetIntegerValue(diGroupID, 4);
    image->SetPicture(SmallPicture());
    image->SetImageStyle(isBlendLowered);
    auto* month = Add<TKvDMonthItem>(page);
    month->SetIntegerValue(miMonth, -1);
    month->SetMonthType(mtHorzLine);
    month->SetColorValue(wmTodayColor, clRed);
    auto* monthText = Add<TKvDMonthTextItem>(page);
    monthText->SetText(QStringLiteral("ignored, generated"));
    auto* text = Add<TKvDTextItem>(page);
    text->SetIntegerValue(diWidth, 4000);
    text->SetIntegerValue(diHeight, 1000);
    text->SetText(QStringLiteral("It's a\r\nday – ☃"));
    text->SetAlignment(taCenter);
    auto* shape = Add<TKvDShapeItem>(page);
    shape->SetShapeType(stEllipse);
    shape->SetBooleanValue(shFilled, true);
    shape->SetPicture(SmallPicture()); // colour-only: the picture is not stored
    auto* school = Add<TKvDSchoolItem>(page);
    school->SetIntegerValue(diWidth, 9000);
    Add<TKvDLineItem>(page)->SetIntegerValue(liLineWidth, 50); // never stored
}

} // namespace

TEST(DesignBase, ClearSetsTheDocumentDefaults)
{
    TDorrimDesignBase doc;
    EXPECT_EQ(doc.Name(), QStringLiteral("DorrimalBase"));
    EXPECT_EQ(doc.Width, 21000);
    EXPECT_EQ(doc.Height, 29700);
    EXPECT_EQ(doc.PaperIdx, 9);
    EXPECT_EQ(doc.Columns, 1);
    EXPECT_TRUE(doc.GuidesOver);
    EXPECT_TRUE(doc.Portrait);
    EXPECT_EQ(doc.Background().Width(), 1024);
    doc.SnapToGrid = true;
    doc.Clear();
    EXPECT_TRUE(doc.SnapToGrid) << "snapping is not reset by Clear";
}

TEST(DesignBase, EveryKindSurvivesSaveAndLoad)
{
    TKvXDesignCollection page;
    FillPage(page);
    TDorrimDesignBase doc;
    // SaveFromCollection sorts the page's items into the document's per-kind lists; the line item
    // still lands in Lines, which the writer then leaves out.
    doc.SaveFromCollection(page);
    EXPECT_EQ(doc.Lines.Count(), 1);
    const QByteArray text = Write(doc);
    EXPECT_FALSE(text.contains("TKvDLineItem")) << "line items are never written";
    EXPECT_FALSE(text.contains("LineWidth"));
    EXPECT_EQ(doc.Shapes.Count(), 1);
    EXPECT_TRUE(static_cast<TKvDShapeItem*>(doc.Shapes.DesignItem(0))->Picture().Empty());
    EXPECT_EQ(text.count("Picture.Data"), 1) << "no preview was made, and only the image keeps its picture";
    EXPECT_EQ(text.count("\r\n      Picture.Data = {"), 1);
    // The dash is a Windows-1252 character and stays in the run; the snowman is not.
    EXPECT_TRUE(text.contains("'It'#39's a'#13#10'day \x96 '#9731")) << text.toStdString();

    // Reading the text and writing it again must give the same bytes, so nothing is lost or
    // reordered between writer and reader.
    TDorrimDesignBase reread;
    ASSERT_TRUE(reread.LoadFromText(text));
    EXPECT_EQ(Write(reread), text);
    // The compressed form must begin with these two bytes and load through LoadFromStream into a
    // document that writes the same plain text.
    const QByteArray compressed = Write(reread, true);
    ASSERT_GE(compressed.size(), 2);
    EXPECT_EQ(quint8(compressed[0]), 0x78);
    EXPECT_EQ(quint8(compressed[1]), 0x9C);
    TDorrimDesignBase fromCompressed;
    // QBuffer needs a non-const array; it is opened read-only, so the bytes stay as they are.
    QBuffer buffer(const_cast<QByteArray*>(&compressed));
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(fromCompressed.LoadFromStream(buffer));
    EXPECT_EQ(Write(fromCompressed), text);

    TKvXDesignCollection again;
    // Group membership and indices are checked only after RebuildGroups and SortByZ, so both must
    // follow LoadToCollection.
    reread.LoadToCollection(again);
    again.RebuildGroups();
    again.SortByZ();
    // Seven of the eight items added come back: the line item is not written.
    EXPECT_EQ(again.Count(), 7);
    auto* group = dynamic_cast<TKvDGroupItem*>(again.DesignItem(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Members.Count(), 1);
    EXPECT_EQ(again.Background()->BackColor(), clCream);
    EXPECT_EQ(again.LeftMargin(), 1000);
    // Index 4 is expected to be the fifth item added (group, image, month, month text, text).
    auto* text2 = dynamic_cast<TKvDTextItem*>(again.DesignItem(4));
    ASSERT_NE(text2, nullptr);
    // The CR LF, the Windows-1252 dash and the snowman outside that code page all come back
    // unchanged.
    EXPECT_EQ(text2->Text(), QStringLiteral("It's a\r\nday – ☃"));
}

TEST(DesignBase, ZOrderAfterLoadingFollowsTheStoredOrder)
{
    TKvXDesignCollection page;
    page.SetPage(21000, 29700, 0, 0, 0, 0);
    // Kinds are stored collection by collection; the z-order interleaves them.
    auto* text = Add<TKvDTextItem>(page);
    auto* image = Add<TKvDImageItem>(page);
    auto* shape = Add<TKvDShapeItem>(page);
    page.ZOrder.Exchange(0, 2); // shape, image, text
    TDorrimDesignBase doc;
    doc.SaveFromCollection(page);
    TDorrimDesignBase reread;
    ASSERT_TRUE(reread.LoadFromText(Write(doc)));
    TKvXDesignCollection loaded;
    reread.LoadToCollection(loaded);
    loaded.SortByZ();
    ASSERT_EQ(loaded.ZOrder.Count(), 3);
    EXPECT_TRUE(dynamic_cast<TKvDShapeItem*>(loaded.ZOrder.Item(0)));
    EXPECT_TRUE(dynamic_cast<TKvDImageItem*>(loaded.ZOrder.Item(1)));
    EXPECT_TRUE(dynamic_cast<TKvDTextItem*>(loaded.ZOrder.Item(2)));
    (void)text;
    (void)image;
    (void)shape;
}

TEST(DesignBase, LandscapePagesKeepThePortraitPaperSize)
{
    TDorrimDesignBase doc;
    // With the default 21000 x 29700 paper, a landscape document lays the page out as 29700 x
    // 21000. SaveFromCollection stores the paper back unswapped, so Width and Height keep the
    // portrait size, and a reread lays it out landscape again.
    doc.Portrait = false;
    TKvXDesignCollection page;
    doc.LoadToCollection(page);
    EXPECT_EQ(page.PageWidth(), 29700);
    EXPECT_EQ(page.PageHeight(), 21000);
    doc.SaveFromCollection(page);
    EXPECT_EQ(doc.Width, 21000);
    EXPECT_EQ(doc.Height, 29700);
    TDorrimDesignBase reread;
    ASSERT_TRUE(reread.LoadFromText(Write(doc)));
    EXPECT_FALSE(reread.Portrait);
    EXPECT_EQ(reread.Width, 21000);
    TKvXDesignCollection again;
    reread.LoadToCollection(again);
    EXPECT_EQ(again.PageWidth(), 29700);
}

TEST(DesignBase, DocumentTypeIsChecked)
{
    TDorrimDesignBase doc;
    // A DocType other than the project's own is refused and sets LoadError; so is a text with no
    // DocType at all.
    EXPECT_FALSE(doc.LoadFromText("object DorrimalBase: TDorrimDesignBase\r\n  DocType = 'Velmora Holidays'\r\nend\r\n"));
    EXPECT_TRUE(doc.LoadError());
    EXPECT_FALSE(doc.LoadFromText("object DorrimalBase: TDorrimDesignBase\r\n  Width = 100\r\nend\r\n"));
    EXPECT_TRUE(doc.LoadError());
    // Another version and properties of a newer program still load.
    ASSERT_TRUE(doc.LoadFromText("object X: TSomething\r\n  DocType = 'Velmora Dorrimal Project'\r\n  DocVer = 7\r\n"
                                 "  Width = 14800\r\n  FutureThing = 12\r\n  Height = 21000\r\nend\r\n"));
    EXPECT_EQ(doc.Name(), QStringLiteral("DorrimalBase")) << "the header is replaced by the document's own";
    EXPECT_EQ(doc.Width, 14800);
    EXPECT_EQ(doc.Height, 21000);
}

TEST(DesignBase, HandWrittenProjectReadsAndWritesBackByteForByte)
{
    QFile file(testsupport::DataPath(QStringLiteral("sample-page.vqp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    TDorrimDesignBase doc;
    // The sample must be written back byte for byte, which pins the writer's layout, line endings
    // and escapes to that file's.
    ASSERT_TRUE(doc.LoadFromText(text));
    EXPECT_EQ(Write(doc), text);
    EXPECT_EQ(doc.Texts.Count(), 1);
    EXPECT_EQ(doc.Images.Count(), 1);
}

TEST(DesignBase, AProjectWithAPictureOfNineThousandPixelsSquareOpensAgain)
{
    // A picture item with a white 9000 x 9000 bitmap compresses to about 2 MB, but its text is
    // 562 MB, more than the 512 MiB the reader once took: every project the writer writes must
    // open again.
    const qint64 side = 9000, stride = side * 3;
    // A 14-byte file header, a 40-byte info header and 9000 rows of 27000 bytes, all 0xFF, so
    // every pixel is white: 54 + 243,000,000 = 243,000,054 bytes. 27000 is a multiple of 4, so
    // rows need no padding.
    QByteArray bmp(14 + 40 + stride * side, '\xFF');
    // Writes Value little-endian into Bytes bytes starting at At.
    const auto put = [&bmp](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, quint32(bmp.size()), 4);
    put(6, 0, 4);
    // Pixel data starts at offset 54 = 14 + 40.
    put(10, 54, 4);
    // Info header: its own size 40, width and height 9000, one plane, 24 bits per pixel; the 24
    // bytes after that, offsets 30 to 53, are zero.
    put(14, 40, 4);
    put(18, quint32(side), 4);
    put(22, quint32(side), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int at = 30; at < 54; ++at)
        bmp[at] = 0;
    TKvPicture picture;
    ASSERT_TRUE(picture.LoadFromDataDeferred(TKvPicture::BitmapClass, bmp));
    TDorrimDesignBase doc;
    static_cast<TKvDImageItem*>(doc.Images.AddItem())->SetPicture(picture);
    // Written compressed, the file must stay under 4 MiB although its text form runs to hundreds
    // of megabytes.
    const QByteArray file = Write(doc, true);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_LT(file.size(), 4 * 1024 * 1024);

    TDorrimDesignBase back;
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(back.LoadFromStream(in));
    ASSERT_EQ(back.Images.Count(), 1);
    const TKvPicture& opened = static_cast<TKvDImageItem*>(back.Images.Item(0))->PictureRef();
    EXPECT_EQ(opened.Width(), 9000);
    // The reopened picture must be 9000 wide and equal to the one saved.
    EXPECT_TRUE(opened == picture);
}

TEST(DesignBase, PaperTable)
{
    // Codes do not map to rows by position: code 9, the document default, is row 1 with width
    // 21000; code 1 is row 9; PaperUserDefined and any unknown code such as 42 give row 12, the
    // last of 13.
    EXPECT_EQ(PaperTable().size(), 13u);
    EXPECT_EQ(PaperRow(9), 1);
    EXPECT_EQ(PaperTable()[std::size_t(PaperRow(9))].Width, 21000);
    EXPECT_EQ(PaperRow(1), 9);
    EXPECT_EQ(PaperRow(PaperUserDefined), 12);
    EXPECT_EQ(PaperRow(42), 12) << "an unknown code shows the user-defined row";
    EXPECT_EQ(PaperTable().back().Name, QStringLiteral("User Defined"));
}

TEST(LastDesignItems, DefaultsAndRemember)
{
    TKvXLastDesignItems looks;
    // SetDefaults gives each kind its own look, with separate looks for rectangle, round rectangle
    // and ellipse shapes.
    looks.SetDefaults();
    EXPECT_EQ(looks.LMonth().Width(), 6000);
    EXPECT_EQ(looks.LMonth().HolidayBackColor(), looks.LMonth().SundayBackColor());
    EXPECT_EQ(looks.LText().Width(), 4000) << "an empty text keeps its box";
    EXPECT_EQ(looks.LShapeEllipse().ShapeType(), stEllipse);
    EXPECT_EQ(looks.LShapeRoundRect().BorderWidth(), 100);

    TKvXDesignCollection page;
    auto* shape = Add<TKvDShapeItem>(page);
    shape->SetShapeType(stRoundRect);
    shape->SetColorValue(shShapeColor, clPurple);
    shape->SetIntegerValue(diAXIdx, 3);
    shape->SetLocked(true);
    // Remember copies the shape's values only into the look for its shape type. The
    // round-rectangle look takes purple while the rectangle look keeps its default. The anchor
    // index is reset to -1 and the lock is cleared rather than copied.
    looks.Remember(*shape);
    EXPECT_EQ(looks.LShapeRoundRect().ShapeColor(), clPurple);
    EXPECT_EQ(looks.LShapeRoundRect().AXIdx(), -1) << "neutralised";
    EXPECT_FALSE(looks.LShapeRoundRect().Locked());
    EXPECT_EQ(looks.LShapeRect().ShapeColor(), TColor(0x00808000));

    auto* image = Add<TKvDImageItem>(page);
    image->SetPicture(SmallPicture());
    image->SetByteValue(biContrast, 9);
    // An image look keeps settings such as contrast but never the picture.
    looks.Remember(*image);
    EXPECT_EQ(looks.LImage().Contrast(), 9);
    EXPECT_TRUE(looks.LImage().Picture().Empty()) << "a look never keeps a picture";
}

// Week numbers are written only when set, so files without them read and write as before.
TEST(DesignBase, WeekNumbersAreStoredOnlyWhenSet)
{
    TKvXDesignCollection page;
    page.SetPage(21000, 29700, 0, 0, 0, 0);
    // Two months, so the one left unset shows that nothing is written for it: the word appears
    // exactly once.
    auto* plain = Add<TKvDMonthItem>(page);
    auto* numbered = Add<TKvDMonthItem>(page);
    numbered->SetWeekNumbers(wnUS);
    TDorrimDesignBase doc;
    doc.SaveFromCollection(page);
    const QByteArray text = Write(doc);
    EXPECT_EQ(text.count("WeekNumbers"), 1);
    EXPECT_TRUE(text.contains("WeekNumbers = wnUS"));
    TDorrimDesignBase reread;
    ASSERT_TRUE(reread.LoadFromText(text));
    TKvXDesignCollection loaded;
    reread.LoadToCollection(loaded);
    loaded.SortByZ();
    ASSERT_EQ(loaded.ZOrder.Count(), 2);
    // After SortByZ the first month is the unset one, read back as wnNone.
    EXPECT_EQ(static_cast<TKvDMonthItem*>(loaded.ZOrder.Item(0))->WeekNumbers(), wnNone);
    EXPECT_EQ(static_cast<TKvDMonthItem*>(loaded.ZOrder.Item(1))->WeekNumbers(), wnUS);
    (void)plain;
}
