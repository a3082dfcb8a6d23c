// Stored property paths, blobs, named collections, length-prefixed fields, and the text object
// format applied to the real design item classes.
#include "KvClassesTestTypes.h"

#include "document/KvXBorderItem.h"
#include "document/KvXDesignCollection.h"
#include "render/KvGraphics.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace classestest;

namespace {

// A settings-like document holding stored properties and a blob.
class TSettingsDoc : public TKvXRegIni {
public:
    // The name "Settings" is what the tests pass to ObjectToText, and it heads the text as "object
    // Settings: TSettingsDoc".
    TSettingsDoc()
    {
        SetName(QStringLiteral("Settings"));
    }
    static const TKvClassInfo& StaticClassInfo()
    {
        // Two properties follow the TKvXRegIni base: the stored-property list as a collection and
        // the blob as an object.
        static const TKvClassInfo info{
            "TSettingsDoc",
            &TKvXRegIni::StaticClassInfo(),
            {
                [] {
                    TKvPropInfo p;
                    p.Name = "State";
                    p.Kind = pkCollection;
                    // Cast to TKvOwnedCollection* before void*, so the collection code receives
                    // the base it expects.
                    p.Ref = [](TKvPersistent& o) -> void* { return static_cast<TKvOwnedCollection*>(&static_cast<TSettingsDoc&>(o).State); };
                    return p;
                }(),
                [] {
                    TKvPropInfo p;
                    p.Name = "Blob";
                    p.Kind = pkObject;
                    p.Ref = [](TKvPersistent& o) -> void* { return static_cast<TKvPersistent*>(&static_cast<TSettingsDoc&>(o).Blob); };
                    return p;
                }(),
            }};
        return info;
    }
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    // The base is cleared first, then the list is emptied and the blob loses both its bytes and
    // its compressed flag, so a load starts from an empty, uncompressed blob.
    void Clear() override
    {
        TKvXRegIni::Clear();
        State.Clear();
        Blob.BinStream().clear();
        Blob.SetCompressed(false);
    }

    TKvStoredProperties State;
    TKvStreamProp Blob;
};

// Byte i is (i * 7) % 251, for example i = 40 gives 280 - 251 = 29; the bytes change with their
// offset, so a short or shifted copy does not compare equal.
QByteArray Pattern(int size)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b += char((i * 7) % 251);
    return b;
}

// A device that cannot tell its size or seek, like a pipe.
class TPipe : public QIODevice {
public:
    // The device opens itself read-only, so it can be read as soon as it is built.
    explicit TPipe(const QByteArray& data) : FData(data) { open(QIODevice::ReadOnly); }
    // Being sequential tells readers they cannot seek or rely on a total size.
    bool isSequential() const override { return true; }
    // Unread bytes of the data plus whatever QIODevice already holds in its own buffer.
    qint64 bytesAvailable() const override { return FData.size() - FAt + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Never copies past the end; once the data is used up it returns 0, which readers see as
        // end of input.
        const qint64 n = std::min<qint64>(maxSize, FData.size() - FAt);
        std::memcpy(data, FData.constData() + FAt, size_t(n));
        FAt += n;
        return n;
    }
    // Returning -1 makes any write fail.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FData;
    qint64 FAt = 0;
};

// Gives the same bytes either as a pipe or as a seekable QBuffer, so the length-prefixed reads can
// be run against both kinds of device.
std::unique_ptr<QIODevice> Source(const QByteArray& data, bool sequential)
{
    if (sequential)
        return std::make_unique<TPipe>(data);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

// A root document with a child named Panel and two items; stored property paths reach a field of
// the root, a field of a named child, a collection item by index and sub-fields of the font.
TEST(StoredProperties, CaptureAndApplyFollowPaths)
{
    TTestDoc root;
    auto* panel = new TTestDoc(&root);
    panel->SetName(QStringLiteral("Panel"));
    root.Number = -12;
    root.Shape = tsSquare;
    root.Flags = (1u << tfA) | (1u << tfC);
    root.Fore = clSystemColor + 15;
    root.Scale = 1.5f;
    root.Font.Style = TFontStyles{fsBold, fsItalic};
    root.Font.Name = QStringLiteral("Liberation Serif");
    root.Items.AddItem(QStringLiteral("one"), 1);
    root.Items.AddItem(QStringLiteral("two"), 2);
    panel->Count = 300;

    TKvStoredProperties list(&root);
    list.Define(QStringLiteral("Number"), 2);
    // The part before the colon names a component owned by the root; the lowercase lookup
    // "panel:count" below finds this entry, so names match without regard to case.
    list.Define(QStringLiteral("Panel:Count"), 1);
    list.Define(QStringLiteral("Items[1].DisplayName"), 3);
    list.Define(QStringLiteral("Font.Style"), 0);
    list.Define(QStringLiteral("Font.Name"), 0);
    list.Define(QStringLiteral("Shape"), 5);
    list.Define(QStringLiteral("Flags"), 4);
    list.Define(QStringLiteral("Fore"), 6);
    list.Define(QStringLiteral("Scale"), 6);
    // These four paths fail: an unknown property, an unknown component, an index on a
    // non-collection and an index past the two items; their values stay invalid after Capture.
    list.Define(QStringLiteral("Missing"), 7);
    list.Define(QStringLiteral("Nobody:Number"), 7);
    list.Define(QStringLiteral("Number[0].X"), 7);
    list.Define(QStringLiteral("Items[5].Number"), 7);
    list.Capture();

    // The lambda dereferences FindProperty without a check, so it may only be called with names
    // defined above.
    auto value = [&list](const char* name) { return list.FindProperty(QLatin1String(name))->Value(); };
    EXPECT_EQ(value("Number"), QVariant(-12));
    EXPECT_EQ(value("panel:count"), QVariant(300));
    EXPECT_EQ(value("Items[1].DisplayName"), QVariant(QStringLiteral("two")));
    // Sets and enums are captured as their identifier names, joined by commas for a set.
    EXPECT_EQ(value("Font.Style"), QVariant(QStringLiteral("fsBold,fsItalic")));
    EXPECT_EQ(value("Font.Name"), QVariant(QStringLiteral("Liberation Serif")));
    EXPECT_EQ(value("Shape"), QVariant(QStringLiteral("tsSquare")));
    EXPECT_EQ(value("Flags"), QVariant(QStringLiteral("tfA,tfC")));
    // Colours are captured as a plain int, not as their clBtnFace-style name.
    EXPECT_EQ(value("Fore"), QVariant(int(clSystemColor + 15)));
    EXPECT_EQ(value("Scale").toDouble(), 1.5);
    for (const char* failing : {"Missing", "Nobody:Number", "Number[0].X", "Items[5].Number"})
        EXPECT_FALSE(value(failing).isValid()) << failing;

    // Capture sorted the entries by their order numbers.
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_LE(list.Property(i - 1)->Order(), list.Property(i)->Order());

    // Every captured field is reset first, so the checks after Apply show that the values come
    // from the list.
    root.Number = 0;
    root.Shape = tsCircle;
    root.Flags = 0;
    root.Fore = clBlack;
    root.Scale = 0;
    root.Font = TKvFont();
    root.Items.At(1)->DisplayName.clear();
    panel->Count = 0;
    list.Apply();
    EXPECT_EQ(root.Number, -12);
    EXPECT_EQ(panel->Count, 300);
    EXPECT_EQ(root.Items.At(1)->DisplayName, QStringLiteral("two"));
    EXPECT_TRUE(root.Font.Style == (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(root.Font.Name, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(root.Shape, tsSquare);
    EXPECT_EQ(root.Flags, (1u << tfA) | (1u << tfC));
    EXPECT_EQ(root.Fore, clSystemColor + 15);
    EXPECT_EQ(root.Scale, 1.5f);

    // Without a root nothing happens.
    TKvStoredProperties unbound;
    // Without a root, Capture does not replace the value set by hand, and it reads back as 5.
    unbound.Define(QStringLiteral("Number"), 0)->SetValue(5);
    unbound.Capture();
    unbound.Apply();
    EXPECT_EQ(unbound.Property(0)->Value(), QVariant(5));
}

TEST(StoredProperties, HandlersMayChangeOrVetoValues)
{
    TTestDoc root;
    root.Number = 2000;
    root.Count = 10;
    root.Level = 5;
    TKvStoredProperties list(&root);
    int afterCaptures = 0, afterApplies = 0;
    auto countCapture = [&afterCaptures](TKvStoredProperty*) { ++afterCaptures; };
    auto countApply = [&afterApplies](TKvStoredProperty*) { ++afterApplies; };
    // Captured as 0 whatever the value; applied at most as 1000.
    list.Define(QStringLiteral("Number"), 0, [](TKvStoredProperty*, QVariant& v, bool&) { v = 0; }, countCapture,
                [](TKvStoredProperty*, QVariant& v, bool&) { v = std::min(v.toInt(), 1000); }, countApply);
    // Never captured.
    list.Define(QStringLiteral("Count"), 1, [](TKvStoredProperty*, QVariant&, bool& allow) { allow = false; }, countCapture);
    // Never applied.
    list.Define(QStringLiteral("Level"), 2, {}, {}, [](TKvStoredProperty*, QVariant&, bool& allow) { allow = false; }, countApply);
    list.Capture();
    EXPECT_EQ(list.FindProperty(QStringLiteral("Number"))->Value(), QVariant(0));
    EXPECT_FALSE(list.FindProperty(QStringLiteral("Count"))->Value().isValid());
    EXPECT_EQ(list.FindProperty(QStringLiteral("Level"))->Value(), QVariant(5));
    // Only Number reaches its after-capture handler: Count was vetoed before capture, and Level
    // has none.
    EXPECT_EQ(afterCaptures, 1);

    list.FindProperty(QStringLiteral("Number"))->SetValue(5000);
    root.Level = 0;
    list.Apply();
    EXPECT_EQ(root.Number, 1000);
    EXPECT_EQ(root.Level, 0);
    // Only Number runs its after-apply handler, because Level was vetoed, and root.Level stays 0.
    EXPECT_EQ(afterApplies, 1);
    // The before-apply handler clamps only the value written to the field; the stored value stays
    // 5000.
    EXPECT_EQ(list.FindProperty(QStringLiteral("Number"))->Value(), QVariant(5000)) << "the stored value is kept";
}

TEST(StoredProperties, DefineRemoveAndSort)
{
    TKvStoredProperties list;
    list.Define(QStringLiteral("Width"), 3);
    list.Define(QStringLiteral("Height"), 1);
    list.Define(QStringLiteral("Left"), 2);
    // Names compare without regard to case, so this updates Width's order to 0 and adds no new
    // entry.
    list.Define(QStringLiteral("WIDTH"), 0); // the same entry, new order
    ASSERT_EQ(list.Count(), 3);
    list.Define(QStringLiteral("Top"), 1);
    list.Remove(QStringLiteral("left"));
    list.Remove(QStringLiteral("NotThere"));
    // Sorting leaves Width 0, Height 1, Top 1; Height stays ahead of Top, matching their
    // definition order when orders tie.
    list.SortByOrder();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Property(i)->Name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("Top")}));
    EXPECT_EQ(list.Find(QStringLiteral("height")), list.Property(1));
}

TEST(StoredProperties, ValuesAreWrittenByTheirTypeAndReadBack)
{
    TSettingsDoc doc;
    doc.State.Define(QStringLiteral("Width"), 1)->SetValue(640);
    doc.State.Define(QStringLiteral("DPIEdit:Text"), 2)->SetValue(QStringLiteral("It's"));
    doc.State.Define(QStringLiteral("Visible"), 3)->SetValue(true);
    doc.State.Define(QStringLiteral("Ratio"), 4)->SetValue(1.25);
    doc.State.Define(QStringLiteral("Empty"), 5);
    // The text shows how each value type is written: ints bare, strings quoted with an apostrophe
    // as #39, booleans as True and doubles like 1.25; an entry without a value gets no Value line.
    const QByteArray text = ObjectToText(doc, doc.Name());
    const QByteArray expected = "object Settings: TSettingsDoc\r\n"
                                "  DocType = ''\r\n"
                                "  DocVer = 0\r\n"
                                "  State = <\r\n"
                                "    item\r\n      Name = 'Width'\r\n      Value = 640\r\n    end\r\n"
                                "    item\r\n      Name = 'DPIEdit:Text'\r\n      Value = 'It'#39's'\r\n    end\r\n"
                                "    item\r\n      Name = 'Visible'\r\n      Value = True\r\n    end\r\n"
                                "    item\r\n      Name = 'Ratio'\r\n      Value = 1.25\r\n    end\r\n"
                                "    item\r\n      Name = 'Empty'\r\n    end>\r\n"
                                "  Blob.Compressed = False\r\n"
                                "end\r\n";
    EXPECT_EQ(text, expected);

    TSettingsDoc back;
    // A key set before the load is expected to be empty afterwards, showing that loading resets
    // it.
    back.SetRegistryKey(QStringLiteral("cleared on load"));
    ASSERT_TRUE(back.LoadFromText(text));
    EXPECT_TRUE(back.RegistryKey().isEmpty());
    ASSERT_EQ(back.State.Count(), 5);
    EXPECT_EQ(back.State.Property(0)->Value(), QVariant(640));
    EXPECT_EQ(back.State.Property(1)->Value(), QVariant(QStringLiteral("It's")));
    EXPECT_EQ(back.State.Property(2)->Value(), QVariant(true));
    EXPECT_EQ(back.State.Property(3)->Value(), QVariant(1.25));
    EXPECT_FALSE(back.State.Property(4)->Value().isValid());
}

TEST(StoredProperties, BlobsAreStoredAsDataOrCData)
{
    TSettingsDoc doc;
    // With no bytes, the blob writes only its Compressed flag and neither data property.
    EXPECT_EQ(ObjectToText(doc, doc.Name()).indexOf("Blob.Data"), -1) << "an empty blob writes nothing";
    EXPECT_EQ(ObjectToText(doc, doc.Name()).indexOf("Blob.CData"), -1);

    doc.Blob.BinStream() = QByteArray("\x01\x02\xFF", 3);
    QByteArray text = ObjectToText(doc, doc.Name());
    // Uncompressed bytes go out as a Data property with hex digits inside braces.
    EXPECT_NE(text.indexOf("  Blob.Compressed = False\r\n  Blob.Data = {0102FF}\r\n"), -1);
    EXPECT_EQ(text.indexOf("CData"), -1);

    doc.Blob.BinStream() = Pattern(100000);
    doc.Blob.SetCompressed(true);
    text = ObjectToText(doc, doc.Name());
    EXPECT_EQ(text.indexOf("Blob.Data"), -1);
    // With Compressed set, the bytes go out as a CData block that opens a new line inside the
    // braces.
    ASSERT_NE(text.indexOf("  Blob.CData = {\r\n    789C"), -1);
    TSettingsDoc back;
    ASSERT_TRUE(back.LoadFromText(text));
    EXPECT_TRUE(back.Blob.Compressed());
    EXPECT_EQ(back.Blob.BinStream(), doc.Blob.BinStream());

    // Either property reads whatever Compressed says; a broken CData keeps what inflated before.
    const QByteArray packed = ZlibCompress(Pattern(100000));
    // Only the first half of a compressed stream is supplied, so inflating stops part way.
    const QByteArray broken = "object Settings: TSettingsDoc\r\n  Blob.CData = {" +
                              packed.left(packed.size() / 2).toHex() + "}\r\nend\r\n";
    ASSERT_TRUE(back.LoadFromText(broken));
    // The broken text carries no Compressed line, and Clear had reset the flag, so it reads back
    // false.
    EXPECT_FALSE(back.Blob.Compressed());
    EXPECT_GT(back.Blob.BinStream().size(), 0);
    EXPECT_LT(back.Blob.BinStream().size(), 100000);
    // What was inflated before the break is kept and matches the start of the original pattern.
    EXPECT_EQ(back.Blob.BinStream(), Pattern(100000).left(back.Blob.BinStream().size()));

    // A stand-alone stored stream writes its bytes under a plain Data property.
    TKvStoredStream stream;
    stream.BinStream() = Pattern(40);
    stream.SetCompressed(false);
    const QByteArray streamText = ObjectToText(stream, QStringLiteral("S"));
    EXPECT_NE(streamText.indexOf("  Data = {\r\n"), -1);
    TKvStoredStream streamBack;
    ASSERT_TRUE(ReadObjectText(streamText, streamBack));
    EXPECT_EQ(streamBack.BinStream(), Pattern(40));
}

TEST(StoredProperties, NamedCollections)
{
    TTestItems items;
    items.AddItem(QStringLiteral("Alpha"), 1);
    items.AddItem(QStringLiteral("Beta"), 2);
    items.AddItem(QStringLiteral("alpha"), 3);
    // Find ignores case and returns the first match, item 0 rather than "alpha" at index 2.
    EXPECT_EQ(items.Find(QStringLiteral("ALPHA")), items.At(0));
    EXPECT_EQ(items.Find(QStringLiteral("Gamma")), nullptr);

    TTestItems copy;
    copy.AddItem(QStringLiteral("old"), 9);
    // Assign drops the old item and creates new items with copied fields; the pointer checks show
    // no item is shared with the source.
    copy.Assign(items);
    ASSERT_EQ(copy.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy.At(i), items.At(i));
        EXPECT_EQ(copy.At(i)->DisplayName, items.At(i)->DisplayName);
        EXPECT_EQ(copy.At(i)->Number, items.At(i)->Number);
    }
    // Assigning a collection to itself keeps its three items.
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 3);
}

TEST(StoredProperties, LengthPrefixedFields)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteLengthPrefixed(buffer, QByteArray("name")));
    ASSERT_TRUE(WriteLengthPrefixed(buffer, QByteArray()));
    ASSERT_TRUE(WriteLengthPrefixed(buffer, Pattern(70000)));
    const QByteArray data = buffer.data();
    // A field is an eight-byte count with its low byte first, then the bytes themselves: "name"
    // gives 4, seven zero bytes and the four letters, 12 bytes in all.
    EXPECT_EQ(data.left(12), QByteArray("\x04\0\0\0\0\0\0\0name", 12));

    // Each field is read back from a seekable and from a sequential source, and the empty field in
    // the middle must come back empty in both.
    for (bool sequential : {false, true}) {
        const std::unique_ptr<QIODevice> in = Source(data, sequential);
        QByteArray field;
        ASSERT_TRUE(ReadLengthPrefixed(*in, field));
        EXPECT_EQ(field, QByteArray("name"));
        ASSERT_TRUE(ReadLengthPrefixed(*in, field));
        EXPECT_TRUE(field.isEmpty());
        ASSERT_TRUE(ReadLengthPrefixed(*in, field));
        EXPECT_EQ(field, Pattern(70000));
        // A read with no bytes left fails.
        EXPECT_FALSE(ReadLengthPrefixed(*in, field)) << "nothing left";
    }

    // The table expects a negative count to succeed with an empty field and each of the other
    // three malformed inputs to fail, on both kinds of source.
    const struct {
        const char* Name;
        QByteArray Data;
        bool Ok;
        QByteArray Field;
    } cases[] = {
        {"negative count", QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8), true, QByteArray()},
        {"count past the data", QByteArray("\x05\0\0\0\0\0\0\0abc", 11), false, QByteArray()},
        {"huge count", QByteArray("\0\0\0\0\0\0\0\x40xyz", 11), false, QByteArray()},
        {"short count", QByteArray("\x05\0\0", 3), false, QByteArray()},
    };
    for (const auto& c : cases) {
        for (bool sequential : {false, true}) {
            const std::unique_ptr<QIODevice> in = Source(c.Data, sequential);
            // The field starts as "junk", so a successful case proves that the read replaced it.
            QByteArray field("junk");
            EXPECT_EQ(ReadLengthPrefixed(*in, field), c.Ok) << c.Name;
            if (c.Ok) {
                EXPECT_EQ(field, c.Field) << c.Name;
            }
        }
    }
}

namespace {

// A document holding a page background and a typed collection of picture items.
class TPageDoc : public TKvXIni {
public:
    // Images is owned by the document and creates TKvDImageItem objects, while Background is a
    // separate object made with no owner.
    TPageDoc()
        : Images(this, TKvDImageItem::StaticClassInfo(), TKvDImageItem::StaticClassInfo().CreateItem),
          Background(std::make_unique<TKvDBackgroundItem>(nullptr))
    {
        SetName(QStringLiteral("Page"));
    }
    static const TKvClassInfo& StaticClassInfo()
    {
        static const TKvClassInfo info{
            "TPageDoc",
            &TKvXIni::StaticClassInfo(),
            {
                [] {
                    TKvPropInfo p;
                    p.Name = "Background";
                    p.Kind = pkObject;
                    // Ref reads the pointer again on each call, so it keeps pointing at the
                    // current object after Clear has replaced Background.
                    p.Ref = [](TKvPersistent& o) -> void* { return static_cast<TKvPersistent*>(static_cast<TPageDoc&>(o).Background.get()); };
                    return p;
                }(),
                [] {
                    TKvPropInfo p;
                    p.Name = "Images";
                    p.Kind = pkCollection;
                    p.Ref = [](TKvPersistent& o) -> void* { return static_cast<TKvOwnedCollection*>(&static_cast<TPageDoc&>(o).Images); };
                    return p;
                }(),
            }};
        return info;
    }
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    void Clear() override
    {
        Images.Clear();
        // Clear swaps in a new background, so a pointer to the old one taken earlier no longer
        // refers to a live object.
        Background = std::make_unique<TKvDBackgroundItem>(nullptr);
    }

    TKvXDesignCollection Images;
    std::unique_ptr<TKvDBackgroundItem> Background;
};

} // namespace

TEST(TextObjectDesignItems, PagesWithPicturesAndFramesRoundTrip)
{
    // A 4 x 3 bitmap filled with one colour is small enough to embed as picture data in the text.
    TKvBitmap bitmap(4, 3, pf24bit);
    bitmap.Fill(clBlue);
    TKvPicture picture;
    ASSERT_TRUE(picture.AssignBitmap(bitmap));

    TPageDoc doc;
    doc.Background->SetIntegerValue(diWidth, 21000);
    doc.Background->SetIntegerValue(diHeight, 29700);
    doc.Background->SetPicture(picture);
    // AddItemOf creates an item from the given class info, which is why the cast to TKvDImageItem
    // is valid.
    auto* image = static_cast<TKvDImageItem*>(doc.Images.AddItemOf(TKvDImageItem::StaticClassInfo()));
    image->SetIntegerValue(diWidth, 5000);
    image->SetIntegerValue(diHeight, 4000);
    image->SetIntegerValue(biBorderWidth, 100); // grows the item on its page: 5200 x 4200
    image->SetColorValue(biBackColor, clSilver);
    image->SetBorderStyle(bsRaised);
    image->SetPicture(picture);
    ASSERT_EQ(image->Width(), 5200);

    const QByteArray text = ObjectToText(doc, doc.Name());
    EXPECT_NE(text.indexOf("  Background.Width = 21000\r\n"), -1);
    EXPECT_NE(text.indexOf("  Background.Picture.Data = {\r\n"), -1);
    EXPECT_NE(text.indexOf("      BorderStyle = bsRaised\r\n"), -1);
    EXPECT_NE(text.indexOf("      BackColor = clSilver\r\n"), -1);
    EXPECT_NE(text.indexOf("      Picture.Data = {\r\n"), -1);
    // Declaration order across the hierarchy: the base's properties first.
    EXPECT_LT(text.indexOf("      DisplayName = "), text.indexOf("      BackColor = "));
    EXPECT_LT(text.indexOf("      BackColor = "), text.indexOf("      Contrast = "));

    TPageDoc back;
    ASSERT_TRUE(back.LoadFromText(text));
    EXPECT_EQ(back.Background->Width(), 21000);
    EXPECT_TRUE(back.Background->Picture() == picture);
    ASSERT_EQ(back.Images.Count(), 1);
    auto* read = static_cast<TKvDImageItem*>(back.Images.DesignItem(0));
    // The width is read back as the stored 5200 and is not grown by the border width a second
    // time.
    EXPECT_EQ(read->Width(), 5200) << "a frame read from a file does not grow the item again";
    EXPECT_EQ(read->BorderWidth(), 100);
    EXPECT_EQ(read->BorderStyle(), bsRaised);
    EXPECT_EQ(read->BackColor(), clSilver);
    EXPECT_TRUE(read->Picture() == picture);
    // Writing the loaded document again yields the same text byte for byte.
    EXPECT_EQ(ObjectToText(back, back.Name()), text);
}
