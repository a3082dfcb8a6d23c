// The text object format: the exact text the writer produces, reading it back, the file
// container (plain or zlib), the document-type check and the reader's tolerance and strictness.
#include "KvClassesTestTypes.h"

#include "document/KvCodePages.h"
#include "render/KvGraphics.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace classestest;

namespace {

// Builds a string of the given length by cycling through the letters a to z, so 28 gives
// "abc…zab". The 150 letters used for Text are enough to force the writer to split the string.
QString Alphabet(int length)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += QChar(u'a' + i % 26);
    return s;
}

// Gives count bytes holding 0, 1, 2 and so on. At the sizes used here (20 and 40), every value
// stays below 128, and the hex in Golden can be read off directly.
QByteArray Bytes(int count)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += char(i);
    return b;
}

// Sets every property kind to a value the writer will emit, so the result can be compared byte for
// byte with Golden. Each value here appears in Golden in its written form.
void Fill(TTestDoc& d)
{
    d.SetDocType(QStringLiteral("Test Doc"));
    d.SetDocVer(1);
    d.Number = -12;
    d.Level = 200;
    d.Count = 65535;
    d.Enabled = true;
    d.Fore = clSilver;
    d.Back = 13163750;
    // 204 is one of the charsets with a name, so Golden expects RUSSIAN_CHARSET rather than the
    // number.
    d.Charset = 204;
    d.Shape = tsSquare;
    d.Flags = (1u << tfA) | (1u << tfC);
    // The float nearest to 2540/72 is written with 15 significant digits and an "s" suffix, giving
    // 35.2777786254883s in Golden.
    d.Scale = 2540.0f / 72.0f;
    d.Caption = QStringLiteral("It's\r\ntwo");
    d.Text = Alphabet(150);
    d.Font.Charset = ANSI_CHARSET;
    d.Font.Color = clRed;
    d.Font.Height = -16;
    d.Font.Pitch = fpFixed;
    d.Font.Style = TFontStyles{fsBold, fsItalic};
    d.Nested.Width = 21000;
    d.Items.AddItem(QStringLiteral("one"), 1);
    d.Items.AddItem(QStringLiteral("two"), 2);
    d.Lines = QStringList{QStringLiteral("a"), QStringLiteral("b'c")};
    // 20 bytes fit on the property's own line, but 40 bytes do not, so Small and Big exercise the
    // two hex layouts.
    d.Small = Bytes(20);
    d.Big = Bytes(40);
}

// Lines end in CR LF, and each nesting level indents two more spaces. The 150-letter Text is cut
// into 64-character pieces joined by " +" (64 + 64 + 22), with the first piece starting on the
// line after "Text = ".
QByteArray Golden()
{
    const QByteArray text = Alphabet(150).toLatin1();
    QByteArray g;
    g += "object Doc: TTestDoc\r\n";
    g += "  DocType = 'Test Doc'\r\n";
    g += "  DocVer = 1\r\n";
    g += "  Number = -12\r\n";
    g += "  Level = 200\r\n";
    g += "  Count = 65535\r\n";
    g += "  Enabled = True\r\n";
    g += "  Fore = clSilver\r\n";
    g += "  Back = 13163750\r\n";
    g += "  Charset = RUSSIAN_CHARSET\r\n";
    g += "  Shape = tsSquare\r\n";
    g += "  Flags = [tfA, tfC]\r\n";
    g += "  Scale = 35.2777786254883s\r\n";
    // Outside the quotes, the apostrophe becomes #39 and CR LF become #13#10, so the writer never
    // doubles quotes.
    g += "  Caption = 'It'#39's'#13#10'two'\r\n";
    g += "  Text = \r\n";
    g += "    '" + text.mid(0, 64) + "' +\r\n";
    g += "    '" + text.mid(64, 64) + "' +\r\n";
    g += "    '" + text.mid(128) + "'\r\n";
    g += "  Font.Charset = ANSI_CHARSET\r\n";
    g += "  Font.Color = clRed\r\n";
    g += "  Font.Height = -16\r\n";
    g += "  Font.Name = 'Arial'\r\n";
    g += "  Font.Pitch = fpFixed\r\n";
    g += "  Font.Style = [fsBold, fsItalic]\r\n";
    g += "  Nested.Width = 21000\r\n";
    // Each item is written between "item" and "end", and the closing ">" sits on the last "end"
    // line instead of on a line of its own.
    g += "  Items = <\r\n";
    g += "    item\r\n";
    g += "      DisplayName = 'one'\r\n";
    g += "      Number = 1\r\n";
    g += "    end\r\n";
    g += "    item\r\n";
    g += "      DisplayName = 'two'\r\n";
    g += "      Number = 2\r\n";
    g += "    end>\r\n";
    // Unlike an empty string list (checked in the next test), an empty collection is still
    // written, as "<>".
    g += "  Empty = <>\r\n";
    g += "  Lines.Strings = (\r\n";
    g += "    'a'\r\n";
    g += "    'b'#39'c')\r\n";
    g += "  Small = {000102030405060708090A0B0C0D0E0F10111213}\r\n";
    // A longer binary value opens "{" on the name line and writes 32 bytes (64 hex digits) per
    // line. The 40 bytes therefore leave 8 bytes, 20 to 27, on the last line together with "}".
    g += "  Big = {\r\n";
    g += "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n";
    g += "    2021222324252627}\r\n";
    g += "end\r\n";
    return g;
}

// Compares every property Fill sets, plus the picture and the Empty collection, but not Name or
// Tag. This lets a reader keep its own name.
void ExpectSameContent(const TTestDoc& a, const TTestDoc& b)
{
    EXPECT_EQ(a.DocType(), b.DocType());
    EXPECT_EQ(a.DocVer(), b.DocVer());
    EXPECT_EQ(a.Number, b.Number);
    EXPECT_EQ(a.Level, b.Level);
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(a.Enabled, b.Enabled);
    EXPECT_EQ(a.Fore, b.Fore);
    EXPECT_EQ(a.Back, b.Back);
    EXPECT_EQ(a.Charset, b.Charset);
    EXPECT_EQ(a.Shape, b.Shape);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.Scale, b.Scale);
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_TRUE(a.Font == b.Font);
    EXPECT_EQ(a.Nested.Width, b.Nested.Width);
    EXPECT_TRUE(a.Nested.Picture == b.Nested.Picture);
    // ASSERT returns from this helper when the counts differ, so the loop below never indexes past
    // the shorter collection.
    ASSERT_EQ(a.Items.Count(), b.Items.Count());
    for (int i = 0; i < a.Items.Count(); ++i) {
        EXPECT_EQ(a.Items.At(i)->DisplayName, b.Items.At(i)->DisplayName);
        EXPECT_EQ(a.Items.At(i)->Number, b.Items.At(i)->Number);
    }
    EXPECT_EQ(a.Empty.Count(), b.Empty.Count());
    EXPECT_EQ(a.Lines, b.Lines);
    EXPECT_EQ(a.Small, b.Small);
    EXPECT_EQ(a.Big, b.Big);
}

// The line of the text that starts with Prefix (after its indentation), without CR LF.
QByteArray LineOf(const QByteArray& text, const QByteArray& prefix)
{
    // Splitting on LF and trimming drops both the indentation and the CR. An empty result when
    // nothing matches makes a missing property fail the comparison instead of matching.
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith(prefix))
            return t;
    }
    return QByteArray();
}

// Wraps a 3 by 2, 24-bit bitmap filled with red in a picture. The EXPECT records a failed
// assignment but still returns the picture.
TKvPicture SmallBitmap()
{
    TKvBitmap bitmap(3, 2, pf24bit);
    bitmap.Fill(clRed);
    TKvPicture picture;
    EXPECT_TRUE(picture.AssignBitmap(bitmap));
    return picture;
}

// Returns whatever reached the buffer even when saving fails; the failure is recorded by the
// EXPECT rather than by the return value.
QByteArray Save(TKvXIni& doc, bool compressed)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.SaveToStream(buffer, compressed));
    return buffer.data();
}

// Passes LoadFromStream's result through unchanged, so tests can expect a load to fail.
bool Load(TKvXIni& doc, const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return doc.LoadFromStream(buffer);
}

} // namespace

TEST(TextObjectWriter, WritesEveryPropertyKindInItsExactForm)
{
    TTestDoc doc;
    Fill(doc);
    // Byte-for-byte equality pins down the property order, the quoting, the line breaks and every
    // number format at once.
    EXPECT_EQ(ObjectToText(doc, doc.Name()), Golden());
}

TEST(TextObjectWriter, DefaultsAndUnstoredPropertiesAreSkipped)
{
    TTestDoc doc;
    QByteArray text = ObjectToText(doc, doc.Name());
    EXPECT_EQ(text.indexOf("Tag"), -1) << "Tag 0 is its default";
    EXPECT_EQ(text.indexOf("\n  Name ="), -1) << "the name is in the header only";
    EXPECT_EQ(text.indexOf("Font.Pitch"), -1) << "fpDefault is the default";
    EXPECT_EQ(text.indexOf("Font.Size"), -1) << "Height says it";
    EXPECT_NE(text.indexOf("  Font.Style = []\r\n"), -1);
    EXPECT_EQ(text.indexOf("Lines"), -1) << "an empty string list writes nothing";
    EXPECT_EQ(text.indexOf("Small"), -1) << "extra properties decide for themselves";

    // A non-default Tag is written first, before DocType. DocType is written even when it is
    // empty, as ''.
    doc.SetTag(5);
    text = ObjectToText(doc, doc.Name());
    EXPECT_TRUE(text.startsWith("object Doc: TTestDoc\r\n  Tag = 5\r\n  DocType = ''\r\n"));
    TTestDoc back;
    ASSERT_TRUE(back.ReadText(text, true));
    EXPECT_EQ(back.Tag(), 5);
}

TEST(TextObjectWriter, SinglesUseFifteenDigitsAndTheSSuffix)
{
    // Each value is written with 15 significant digits of its exact value and an "s" suffix.
    // Exponents have neither "+" nor leading zeros, so 1e-5f becomes 9.99999974737875E-6s. Reading
    // the text back must restore the identical float.
    const struct {
        float Value;
        const char* Text;
    } cases[] = {
        {0.0f, "0s"},
        {1.5f, "1.5s"},
        {-0.25f, "-0.25s"},
        {100.0f, "100s"},
        {0.1f, "0.100000001490116s"},
        {1e-5f, "9.99999974737875E-6s"},
        {1e20f, "1.00000002004088E20s"},
    };
    for (const auto& c : cases) {
        TTestDoc doc;
        doc.Scale = c.Value;
        EXPECT_EQ(LineOf(ObjectToText(doc, doc.Name()), "Scale ="), QByteArray("Scale = ") + c.Text) << c.Text;
        TTestDoc back;
        ASSERT_TRUE(back.ReadText(ObjectToText(doc, doc.Name()), true));
        EXPECT_EQ(back.Scale, c.Value) << c.Text;
    }
}

TEST(TextObjectWriter, StringsAreWindows1252WithCodesForTheRest)
{
    TTestDoc doc;
    // ü, ß and € fit the code page; Omega and the emoji do not; a tab is a control character.
    doc.Caption = QString::fromUtf8("Gr\u00fc\u00dfe \u20ac \u03a9mega\t\U0001F600");
    const QByteArray text = ObjectToText(doc, doc.Name());
    // The literal is split after \xDF so the hex escape does not swallow the following "e".
    EXPECT_EQ(LineOf(text, "Caption ="), QByteArray("Caption = 'Gr\xFC\xDF" "e \x80 '#937'mega'#9#128512"));
    TTestDoc back;
    ASSERT_TRUE(back.ReadText(text, true));
    EXPECT_EQ(back.Caption, doc.Caption);
}

TEST(TextObjectWriter, EveryCharacterSurvivesARoundTrip)
{
    QString all;
    // Goes through every code point from 1 to 0x2FFF except the surrogate range, so each is
    // written as a page byte or as #N and then read back.
    for (char32_t c = 1; c < 0x3000; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all += QString::fromUcs4(&c, 1);
    TTestDoc doc;
    doc.Text = all;
    doc.Caption = QString(); // the empty string
    const QByteArray text = ObjectToText(doc, doc.Name());
    EXPECT_EQ(LineOf(text, "Caption ="), QByteArray("Caption = ''"));
    TTestDoc back;
    // Giving the reader a non-empty caption shows that reading '' replaces the value rather than
    // skipping it.
    back.Caption = QStringLiteral("not empty");
    ASSERT_TRUE(back.ReadText(text, true));
    EXPECT_EQ(back.Text, all);
    EXPECT_TRUE(back.Caption.isEmpty());
}

TEST(TextObjectWriter, ColoursAndCharsetsByNameOrNumber)
{
    const struct {
        TColor Color;
        const char* Text;
    } colors[] = {
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {clSystemColor + 15, "clBtnFace"},
        {clSystemColor + 25, "-16777191"}, // index 25 has no name
        {0x123456, "1193046"},
    };
    for (const auto& c : colors) {
        TTestDoc doc;
        doc.Back = c.Color;
        const QByteArray text = ObjectToText(doc, doc.Name());
        EXPECT_EQ(LineOf(text, "Back ="), QByteArray("Back = ") + c.Text);
        TTestDoc back;
        ASSERT_TRUE(back.ReadText(text, true));
        EXPECT_EQ(back.Back, c.Color) << c.Text;
    }
    const struct {
        int Charset;
        const char* Text;
    } charsets[] = {{0, "ANSI_CHARSET"}, {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"}, {238, "EASTEUROPE_CHARSET"},
                    {255, "OEM_CHARSET"}, {100, "100"}};
    for (const auto& c : charsets) {
        TTestDoc doc;
        doc.Charset = c.Charset;
        const QByteArray text = ObjectToText(doc, doc.Name());
        EXPECT_EQ(LineOf(text, "Charset ="), QByteArray("Charset = ") + c.Text);
        TTestDoc back;
        ASSERT_TRUE(back.ReadText(text, true));
        EXPECT_EQ(back.Charset, c.Charset) << c.Text;
    }
}

TEST(TextObjectWriter, PicturesAreWrittenAsClassNameLengthAndFileBytes)
{
    TTestDoc doc;
    // A default, empty picture adds no Nested.Picture line at all.
    EXPECT_TRUE(LineOf(ObjectToText(doc, doc.Name()), "Nested.Picture").isEmpty()) << "an empty picture writes nothing";

    doc.Nested.Picture = SmallBitmap();
    const QByteArray text = ObjectToText(doc, doc.Name());
    const qsizetype at = text.indexOf("  Nested.Picture.Data = {\r\n");
    ASSERT_GE(at, 0);
    const qsizetype close = text.indexOf('}', at);
    QByteArray hex = text.mid(at, close - at);
    // Drops everything up to "{", then the CR LF and indentation spaces, so fromHex sees only the
    // hex digits.
    hex = hex.mid(hex.indexOf('{') + 1).replace("\r\n", "").replace(" ", "");
    const QByteArray data = QByteArray::fromHex(hex);
    const QByteArray& bmp = doc.Nested.Picture.Data();
    // The data starts with the class name as a length byte (7) followed by "TBitmap", then the
    // file size as 4 little-endian bytes, then the file bytes. A size of 0x4E, for example, gives
    // 4E 00 00 00.
    QByteArray expected = QByteArray("\x07TBitmap");
    for (int i = 0; i < 4; ++i)
        expected += char((bmp.size() >> (8 * i)) & 0xFF);
    expected += bmp;
    EXPECT_EQ(data, expected);

    TTestDoc back;
    ASSERT_TRUE(back.ReadText(text, true));
    EXPECT_TRUE(back.Nested.Picture == doc.Nested.Picture);
    EXPECT_EQ(back.Nested.Picture.Width(), 3);
    // PictureSets counts calls of the setter. Exactly one call shows that the reader assigned the
    // whole picture through the property.
    EXPECT_EQ(back.Nested.PictureSets, 1) << "the picture went through the property's setter";
}

TEST(TextObjectReader, ReadsTheWrittenTextBackEqual)
{
    TTestDoc doc;
    Fill(doc);
    const QByteArray text = ObjectToText(doc, doc.Name());
    TTestDoc back;
    back.SetName(QStringLiteral("Other"));
    ASSERT_TRUE(back.LoadFromText(text));
    ExpectSameContent(back, doc);
    EXPECT_EQ(back.Name(), QStringLiteral("Other")) << "the object keeps its own name";
    EXPECT_TRUE(back.ReadingSeen) << "setters run while the component is marked as reading";
    EXPECT_FALSE(back.Reading());
    // Writing the read object under the original header name must reproduce the original text
    // exactly, which proves nothing was lost or reordered.
    EXPECT_EQ(ObjectToText(back, QStringLiteral("Doc")), text);
}

TEST(TextObjectReader, CompressedFilesStartWithTheZlibHeaderAndLoadTheSame)
{
    TTestDoc doc;
    Fill(doc);
    const QByteArray plain = Save(doc, false);
    const QByteArray packed = Save(doc, true);
    EXPECT_TRUE(plain.startsWith("object Doc: TTestDoc\r\n"));
    ASSERT_GE(packed.size(), 2);
    // 0x78 0x9C is the usual zlib header at the default compression level, so compressed files can
    // be told apart from text by their first bytes.
    EXPECT_EQ(quint8(packed[0]), 0x78);
    EXPECT_EQ(quint8(packed[1]), 0x9C);
    QByteArray inflated;
    ASSERT_TRUE(ZlibInflate(packed, inflated));
    EXPECT_EQ(inflated, plain);

    TTestDoc fromPlain, fromPacked;
    ASSERT_TRUE(Load(fromPlain, plain));
    ASSERT_TRUE(Load(fromPacked, packed));
    ExpectSameContent(fromPlain, doc);
    ExpectSameContent(fromPacked, doc);
}

TEST(TextObjectReader, ATextStartingWithCapitalObjectIsTakenAsCompressedAndFails)
{
    TTestDoc doc;
    Fill(doc);
    QByteArray text = Save(doc, false);
    // Plain text is recognised only by a lowercase "object" prefix. With a capital O, the loader
    // tries to inflate the text, which fails and sets LoadError; an empty stream fails in the same
    // way.
    text[0] = 'O';
    TTestDoc back;
    EXPECT_FALSE(Load(back, text));
    EXPECT_TRUE(back.LoadError());
    EXPECT_FALSE(Load(back, QByteArray()));
    EXPECT_TRUE(back.LoadError());
}

TEST(TextObjectReader, TheDocumentTypeDecides)
{
    TTypedDoc doc;
    Fill(doc);
    const QByteArray text = Save(doc, true);

    // TTypedDoc checks DocType on load, and a matching type lets the whole document load.
    TTypedDoc back;
    back.Number = 99;
    EXPECT_TRUE(Load(back, text));
    EXPECT_FALSE(back.LoadError());
    EXPECT_EQ(back.Number, -12);

    QByteArray plain = Save(doc, false);
    QByteArray withoutType = plain;
    // Removes the whole DocType line, including its CR LF, so the rest of the text stays well
    // formed.
    withoutType.remove(withoutType.indexOf("  DocType"), qsizetype(strlen("  DocType = 'Test Doc'\r\n")));
    back.Number = 99;
    EXPECT_FALSE(Load(back, withoutType));
    EXPECT_TRUE(back.LoadError());
    // Number is 0 rather than 99, which shows the refused load cleared the document before
    // checking the type.
    EXPECT_EQ(back.Number, 0) << "the document was cleared before it was refused";

    QByteArray otherType = plain;
    // The type comparison is case-sensitive, so 'test doc' is refused.
    otherType.replace("'Test Doc'", "'test doc'");
    EXPECT_FALSE(Load(back, otherType));
    EXPECT_TRUE(back.LoadError());

    QByteArray version7 = plain;
    // A different DocVer is accepted, and the rest of the document is read as usual.
    version7.replace("DocVer = 1", "DocVer = 7");
    EXPECT_TRUE(Load(back, version7));
    EXPECT_FALSE(back.LoadError());
    EXPECT_EQ(back.DocVer(), 7);
    EXPECT_EQ(back.Number, -12);
}

TEST(TextObjectReader, UnknownPropertiesAndBadValuesAreSkippedAndTheRestRead)
{
    // Unknown names of every value shape are skipped, and each bad value leaves its property
    // unchanged. Count and Text come after all of them and must still be read, which shows one bad
    // line never stops the reader.
    const QByteArray text =
        "object Doc: TTestDoc\r\n"
        "  Future = 5\r\n"
        "  Future.Sub.Path = 'x'\r\n"
        "  FutureItems = <\r\n    item\r\n      A = 1\r\n    end>\r\n"
        "  FutureBlob = {00FF}\r\n"
        "  Number = 'text'\r\n"   // wrong kind
        "  Level = 300\r\n"       // out of a byte's range
        "  Shape = tsHexagon\r\n" // no such value
        "  Flags = [tfA, tfZ]\r\n"
        "  Enabled = 1\r\n"
        "  Caption = #99999999999\r\n" // no such character
        "  Font.Weight = 700\r\n"
        "  Font.Height = -20\r\n"
        "  Nested.Picture.Data = {05}\r\n" // too short to hold its class name
        "  Nested = 4\r\n"
        "  Items = 'not a collection'\r\n"
        "  Count = 42\r\n"
        "  Text = 'after'\r\n"
        "end\r\n";
    TTestDoc doc;
    doc.Number = 7;
    doc.Level = 9;
    doc.Shape = tsTriangle;
    // Every value set here is one the text tries to overwrite with a bad value, so each survival
    // is visible.
    doc.Flags = 2;
    doc.Caption = QStringLiteral("kept");
    doc.Items.AddItem(QStringLiteral("kept"), 1);
    ASSERT_TRUE(ReadObjectText(text, doc));
    EXPECT_EQ(doc.Number, 7);
    EXPECT_EQ(doc.Level, 9);
    EXPECT_EQ(doc.Shape, tsTriangle);
    // One unknown element, tfZ, drops the whole set; the reader does not apply tfA alone.
    EXPECT_EQ(doc.Flags, 2u);
    // A number is not taken for a boolean, so Enabled keeps its default.
    EXPECT_FALSE(doc.Enabled);
    EXPECT_EQ(doc.Caption, QStringLiteral("kept"));
    EXPECT_EQ(doc.Font.Height, -20);
    EXPECT_TRUE(doc.Nested.Picture.Empty());
    // The too-short picture data never reaches the setter, so the picture stays empty.
    EXPECT_EQ(doc.Nested.PictureSets, 0);
    EXPECT_EQ(doc.Items.Count(), 1);
    EXPECT_EQ(doc.Count, 42);
    EXPECT_EQ(doc.Text, QStringLiteral("after"));
}

TEST(TextObjectReader, AcceptsTheLooserFormsOfTheGrammar)
{
    // Covers an uppercase keyword, spaces around ":", a header class that is not checked, LF-only
    // and missing line ends, several properties on one line, $ hex numbers, TRUE, a "+" across a
    // blank line, #$41 and #66 character codes, an integer for a single, spaces around ".", an
    // item index in brackets, an empty set, an uppercase enum name, and spaced lowercase hex.
    const QByteArray text =
        "OBJECT Doc : TSomethingElse\n"
        "Number=$10 Level = 7 Enabled = TRUE\n"
        "  Caption = 'one ' +\n\n   'two'#$41 + #66\n"
        "  Scale = 2\n"
        "  Font . Name = 'Liberation Sans'\n"
        "  Items = <item [0] DisplayName = 'x' end item end>\n"
        "  Flags = [ ]\n"
        "  Shape = TSSQUARE\n"
        "  Small = { 0a 0B\n 0c }\n"
        "END";
    TTestDoc doc;
    // Flags starts as 7 so that "[ ]" can be seen clearing every bit.
    doc.Flags = 7;
    ASSERT_TRUE(ReadObjectText(text, doc));
    EXPECT_EQ(doc.Number, 16);
    EXPECT_EQ(doc.Level, 7);
    EXPECT_TRUE(doc.Enabled);
    EXPECT_EQ(doc.Caption, QStringLiteral("one twoAB"));
    EXPECT_EQ(doc.Scale, 2.0f);
    EXPECT_EQ(doc.Font.Name, QStringLiteral("Liberation Sans"));
    ASSERT_EQ(doc.Items.Count(), 2);
    EXPECT_EQ(doc.Items.At(0)->DisplayName, QStringLiteral("x"));
    EXPECT_EQ(doc.Flags, 0u);
    EXPECT_EQ(doc.Shape, tsSquare);
    EXPECT_EQ(doc.Small, QByteArray("\x0A\x0B\x0C"));
}

TEST(TextObjectReader, CollectionsAreRefilledButAnEmptyOneIsLeftAlone)
{
    TTestDoc doc;
    doc.Items.AddItem(QStringLiteral("old1"), 1);
    doc.Items.AddItem(QStringLiteral("old2"), 2);
    doc.Empty.AddItem(QStringLiteral("stays"), 3);
    const QByteArray text = "object Doc: TTestDoc\r\n"
                            "  Items = <\r\n    item\r\n      DisplayName = 'new'\r\n    end>\r\n"
                            "  Empty = <>\r\n"
                            "end\r\n";
    ASSERT_TRUE(ReadObjectText(text, doc));
    ASSERT_EQ(doc.Items.Count(), 1);
    EXPECT_EQ(doc.Items.At(0)->DisplayName, QStringLiteral("new"));
    // Number is 0 although the old item had 1, so the listed items replaced the old ones instead
    // of being merged into them.
    EXPECT_EQ(doc.Items.At(0)->Number, 0);
    // A bare "<>" read on its own does not clear a collection.
    ASSERT_EQ(doc.Empty.Count(), 1);
    EXPECT_EQ(doc.Empty.At(0)->DisplayName, QStringLiteral("stays"));

    // Through a document load the collections were cleared first, so "<>" means empty.
    TTestDoc loaded;
    loaded.Empty.AddItem(QStringLiteral("gone"), 1);
    ASSERT_TRUE(loaded.LoadFromText(text));
    EXPECT_EQ(loaded.Empty.Count(), 0);
}

TEST(TextObjectReader, MalformedTextsFailCleanly)
{
    const QByteArray valid = "object Doc: TTestDoc\r\n  Number = 5\r\nend\r\n";
    TTestDoc probe;
    ASSERT_TRUE(ReadObjectText(valid, probe));

    // 5000 nested parentheses and 5000 nested object headers must be refused as ordinary failures
    // with a message.
    QByteArray deep = "object Doc: TTestDoc\r\n  Lines.Strings = ";
    deep += QByteArray(5000, '(');
    deep += QByteArray(5000, ')');
    deep += "\r\nend\r\n";
    QByteArray deepObjects;
    for (int i = 0; i < 5000; ++i)
        deepObjects += "object A: T\r\n";
    const struct {
        const char* Name;
        QByteArray Text;
    } cases[] = {
        {"empty", ""},
        {"garbage", "hello world"},
        {"no end", "object Doc: TTestDoc\r\n  Number = 5\r\n"},
        {"no class", "object Doc:\r\nend\r\n"},
        {"missing =", "object Doc: TTestDoc\r\n  Number 5\r\nend\r\n"},
        {"missing value", "object Doc: TTestDoc\r\n  Number =\r\nend\r\n"},
        {"unterminated string", "object Doc: TTestDoc\r\n  Caption = 'abc\r\nend\r\n"},
        {"string ends the text", "object Doc: TTestDoc\r\n  Caption = 'abc"},
        {"# without digits", "object Doc: TTestDoc\r\n  Caption = #\r\nend\r\n"},
        {"+ without string", "object Doc: TTestDoc\r\n  Caption = 'a' + 5\r\nend\r\n"},
        {"bad hex", "object Doc: TTestDoc\r\n  Small = {0G}\r\nend\r\n"},
        {"odd hex", "object Doc: TTestDoc\r\n  Small = {ABC}\r\nend\r\n"},
        {"unterminated hex", "object Doc: TTestDoc\r\n  Small = {ABCD"},
        {"set without ]", "object Doc: TTestDoc\r\n  Flags = [tfA, \r\nend\r\n"},
        {"set of numbers", "object Doc: TTestDoc\r\n  Flags = [1]\r\nend\r\n"},
        {"item without end", "object Doc: TTestDoc\r\n  Items = <item Number = 1>\r\nend\r\n"},
        {"collection without >", "object Doc: TTestDoc\r\n  Items = <item end\r\nend\r\n"},
        {"not an item", "object Doc: TTestDoc\r\n  Items = <thing end>\r\nend\r\n"},
        {"list without )", "object Doc: TTestDoc\r\n  Lines.Strings = ('a'\r\nend\r\n"},
        {"dangling dot", "object Doc: TTestDoc\r\n  Font. = 1\r\nend\r\n"},
        {"nul byte", QByteArray("object Doc: TTestDoc\r\n  Number = 5") + QByteArray(1, '\0') + "\r\nend\r\n"},
        {"lone minus", "object Doc: TTestDoc\r\n  Number = -\r\nend\r\n"},
        {"hex without digits", "object Doc: TTestDoc\r\n  Number = $\r\nend\r\n"},
        {"deep lists", deep},
        {"deep objects", deepObjects},
    };
    for (const auto& c : cases) {
        TTestDoc doc;
        QString error;
        // Every case must fail, give a non-empty error, and leave the object out of its reading
        // state.
        EXPECT_FALSE(ReadObjectText(c.Text, doc, &error)) << c.Name;
        EXPECT_FALSE(error.isEmpty()) << c.Name;
        EXPECT_FALSE(doc.Reading()) << c.Name;
        TTestDoc viaDocument;
        // The same texts must also be refused through the document's own entry point; the empty
        // case is passed as "x".
        EXPECT_FALSE(viaDocument.ReadText(c.Text.isEmpty() ? QByteArray("x") : c.Text, false)) << c.Name;
    }
}

TEST(TextObjectReader, OutOfRangeNumbersAreBadValuesNotCrashes)
{
    // Each value overflows its target: beyond 32 bits, beyond 16 bits (65535 is the largest),
    // beyond 64 bits, beyond float, and below a byte. Fore is the exception, since a colour
    // accepts the unsigned form of clSystemColor + 5.
    const QByteArray text = "object Doc: TTestDoc\r\n"
                            "  Number = 99999999999999999999999\r\n"
                            "  Count = 65536\r\n"
                            "  Back = $FFFFFFFFFFFFFFFFFF\r\n"
                            "  Scale = 1E999\r\n"
                            "  Level = -1\r\n"
                            "  Fore = $FF000005\r\n"
                            "end\r\n";
    TTestDoc doc;
    // Setting each field first shows that a rejected value leaves the previous one rather than
    // zero or a clamped value.
    doc.Number = 1;
    doc.Count = 2;
    doc.Back = 3;
    doc.Scale = 4;
    doc.Level = 5;
    ASSERT_TRUE(ReadObjectText(text, doc));
    EXPECT_EQ(doc.Number, 1);
    EXPECT_EQ(doc.Count, 2);
    EXPECT_EQ(doc.Back, 3u);
    EXPECT_EQ(doc.Scale, 4.0f);
    EXPECT_EQ(doc.Level, 5);
    EXPECT_EQ(doc.Fore, clSystemColor + 5) << "colours may be written as unsigned 32-bit values";
}

TEST(TextObjectReader, CorruptCompressedDataIsALoadError)
{
    TTestDoc doc;
    Fill(doc);
    QByteArray packed = Save(doc, true);
    const struct {
        const char* Name;
        QByteArray Data;
    } cases[] = {
        {"truncated", packed.left(packed.size() / 2)},
        {"flipped byte", [&] {
             QByteArray d = packed;
             // XOR with 0x55 flips bits in the middle of the deflate stream, which inflation or
             // its checksum must reject.
             d[d.size() / 2] = char(d[d.size() / 2] ^ 0x55);
             return d;
         }()},
        {"not zlib", QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07", 8)},
        {"header only", packed.left(2)},
    };
    for (const auto& c : cases) {
        TTestDoc back;
        EXPECT_FALSE(Load(back, c.Data)) << c.Name;
    }
    // A bomb: a small stream inflating past the cap is refused.
    QByteArray out;
    // 100000 repeated bytes compress to far less than 65536, but inflating past the cap must fail,
    // and the output must not grow beyond it.
    EXPECT_FALSE(ZlibInflate(ZlibCompress(QByteArray(100000, 'a')), out, 65536));
    EXPECT_LE(out.size(), 65536);
}

namespace {

// Chooses a code page for one test and gives the locale's back at its end.
struct TCodePageGuard {
    // SetLegacyCodePage(0) in the destructor hands the choice back to the locale, so the page
    // never leaks into later tests.
    explicit TCodePageGuard(int page) { SetLegacyCodePage(page); }
    ~TCodePageGuard() { SetLegacyCodePage(0); }
};

} // namespace

TEST(TextObjectCodePage, TheLocaleChoosesThePageAsTheSystemDid)
{
    const struct {
        const char* Locale;
        int Page;
    } cases[] = {
        {"pl_PL", 1250}, {"cs_CZ", 1250}, {"hu_HU", 1250}, {"sk_SK", 1250}, {"hr_HR", 1250}, {"ro_RO", 1250},
        {"sr_Latn_RS", 1250}, {"ru_RU", 1251}, {"uk_UA", 1251}, {"bg_BG", 1251}, {"sr_RS", 1251},
        {"el_GR", 1253}, {"tr_TR", 1254}, {"az_Latn_AZ", 1254}, {"he_IL", 1255}, {"ar_EG", 1256},
        {"fa_IR", 1256}, {"lt_LT", 1257}, {"et_EE", 1257}, {"vi_VN", 1258}, {"th_TH", 874},
        {"en_US", 1252}, {"de_DE", 1252}, {"fr_FR", 1252}, {"ja_JP", 1252}, {"C", 1252},
    };
    // Western locales, ja_JP and the C locale all map to 1252 in this table.
    for (const auto& c : cases)
        EXPECT_EQ(CodePageForLocale(QLocale(QString::fromLatin1(c.Locale))), c.Page) << c.Locale;
    // The tests run in the C locale; a page the program does not know gives it back.
    EXPECT_EQ(LegacyCodePage(), 1252);
    TCodePageGuard chosen(1251);
    EXPECT_EQ(LegacyCodePage(), 1251);
    // A page number the program does not know falls back to the locale's page, which is 1252 here.
    // The guard still resets the page when the test ends.
    SetLegacyCodePage(12345);
    EXPECT_EQ(LegacyCodePage(), 1252);
}

TEST(TextObjectCodePage, BytesOfTheHighHalfAreReadInThePageInUse)
{
    // "Styczeń" and "Август" as a Polish and a Russian system wrote them; every other character
    // comes as #N in any page.
    const QByteArray text = "object Doc: TTestDoc\r\n"
                            "  Caption = 'Stycze\xF1'#8364\r\n"
                            "  Text = '\xC0\xE2\xE3\xF3\xF1\xF2'\r\n"
                            "end\r\n";
    const struct {
        int Page;
        const char *Caption, *Text;
    } cases[] = {
        {1250, "Styczeń€", "Ŕâăóńň"},
        {1251, "Styczeс€", "Август"},
        {1252, "Styczeñ€", "Àâãóñò"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        TCodePageGuard page(c.Page);
        TTestDoc doc;
        ASSERT_TRUE(ReadObjectText(text, doc));
        EXPECT_EQ(doc.Caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(doc.Text, QString::fromUtf8(c.Text));
        // Written in the same page, the bytes are the same, and read back the texts are.
        const QByteArray written = ObjectToText(doc, QStringLiteral("Doc"));
        // Writing in the page the text was read in gives back the same high bytes, so text from a
        // system with that page round-trips unchanged.
        EXPECT_NE(written.indexOf("  Text = '\xC0\xE2\xE3\xF3\xF1\xF2'\r\n"), -1) << written.constData();
        TTestDoc back;
        ASSERT_TRUE(ReadObjectText(written, back));
        EXPECT_EQ(back.Caption, doc.Caption);
        EXPECT_EQ(back.Text, doc.Text);
    }
}

TEST(TextObjectCodePage, CharactersThePageLacksAreWrittenAsNumbers)
{
    // In Windows-1250 "ń" and "€" are bytes of the page, "ñ" and "Я" are not.
    TCodePageGuard page(1250);
    TTestDoc doc;
    doc.Caption = QString::fromUtf8("ńñ€Я'");
    const QByteArray text = ObjectToText(doc, QStringLiteral("Doc"));
    // Characters that exist in the page are written as their page bytes; the others, and the
    // apostrophe, become #N with their code point.
    EXPECT_NE(text.indexOf("  Caption = '\xF1'#241'\x80'#1071#39\r\n"), -1) << text.constData();
    TTestDoc back;
    ASSERT_TRUE(ReadObjectText(text, back));
    EXPECT_EQ(back.Caption, doc.Caption);
    // Read in another page, the numbers keep their characters; only the page's bytes change.
    SetLegacyCodePage(1251);
    ASSERT_TRUE(ReadObjectText(text, back));
    EXPECT_EQ(back.Caption, QString::fromUtf8("сñЂЯ'"));
}

TEST(TextObjectFiles, SaveAndLoadFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.vqp"));

    TTestDoc missing;
    // A missing file makes the load return false, but LoadError stays false, which separates "no
    // file" from "bad file".
    EXPECT_FALSE(missing.LoadFromFile(path));
    EXPECT_FALSE(missing.LoadError()) << "a missing file is not a load error";

    TTestDoc doc;
    Fill(doc);
    ASSERT_TRUE(doc.SaveToFile(path, true));
    TTestDoc back;
    ASSERT_TRUE(back.LoadFromFile(path));
    ExpectSameContent(back, doc);

    // Saving into a folder that does not exist must return false.
    EXPECT_FALSE(doc.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/doc.vqp")), false));
}

namespace {

// A document that reads and writes texts up to a length of its own.
class TBoundedDoc : public TTestDoc {
public:
    // Starts at 0, so each test sets the limit before saving or loading.
    qint64 Limit = 0;
    qint64 MaxTextSize() const override { return Limit; }
};

} // namespace

TEST(TextObjectFiles, EveryTextTheWriterWritesIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.vqp"));
    TBoundedDoc doc;
    Fill(doc);
    // The limit is measured against the uncompressed text length; compression does not raise it.
    const qint64 length = ObjectToText(doc, doc.Name()).size();

    // A text as long as the limit is written and read, plain and compressed.
    for (bool compressed : {false, true}) {
        doc.Limit = length;
        ASSERT_TRUE(doc.SaveToFile(path, compressed));
        EXPECT_TRUE(doc.SaveRefusal().isEmpty());
        TBoundedDoc back;
        back.Limit = length;
        ASSERT_TRUE(back.LoadFromFile(path));
        ExpectSameContent(back, doc);
        // A reader with a lower limit refuses it.
        back.Limit = length - 1;
        EXPECT_FALSE(back.LoadFromFile(path));
        EXPECT_TRUE(back.LoadError());
    }

    // One byte more is refused before anything is written: the old file stays, the stream is
    // untouched, and the refusal says why.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    doc.Limit = length - 1;
    EXPECT_FALSE(doc.SaveToFile(path, true));
    EXPECT_TRUE(doc.SaveRefusal().contains(QStringLiteral("too large"))) << doc.SaveRefusal().toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    // The refusal comes before any byte is written, so the buffer stays empty. Raising the limit
    // afterwards makes the same call succeed and clears SaveRefusal.
    EXPECT_FALSE(doc.SaveToStream(buffer, false));
    EXPECT_TRUE(written.isEmpty());
    doc.Limit = length;
    EXPECT_TRUE(doc.SaveToStream(buffer, false));
    EXPECT_TRUE(doc.SaveRefusal().isEmpty());

    // Documents read and write up to the same limit by default.
    EXPECT_EQ(TTestDoc().MaxTextSize(), MaxDocumentTextSize);
    // The default limit is at least 4 GiB (4 << 30 bytes).
    EXPECT_GE(MaxDocumentTextSize, qint64(4) << 30);
}

namespace {

// A document whose writer fails half-way.
class TFailingDoc : public TTestDoc {
public:
    // Writes part of a header and then reports failure, so a save that breaks midway can be
    // tested.
    bool SaveToStream(QIODevice& stream, bool) override
    {
        stream.write("object Doc: TFail");
        return false;
    }
};

} // namespace

TEST(TextObjectFiles, AFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.vqp"));
    TTestDoc doc;
    Fill(doc);
    ASSERT_TRUE(doc.SaveToFile(path, false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TFailingDoc failing;
    // The old file keeps its bytes and stays the only file in the folder, which shows the partial
    // output never replaced it.
    EXPECT_FALSE(failing.SaveToFile(path, false));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

TEST(TextObjectFiles, FindNameValue)
{
    // The name match ignores case. A quoted value loses its quotes and turns '' into ', and keeps
    // its inner spaces. An unquoted value is trimmed. An unclosed quote gives the rest of the
    // line.
    const QByteArray text = "object A: B\r\n"
                            "  docTYPE = 'It''s a  type ' \r\n"
                            "  DocVer = 3\r\n"
                            "  Items = <\r\n    item\r\n      DocVer = 9\r\n    end>\r\n"
                            "  Plain =  value here \r\n"
                            "  Open = 'unclosed\r\n"
                            "end\r\n";
    EXPECT_EQ(FindNameValue(text, QStringLiteral("DocType")), QStringLiteral("It's a  type"));
    EXPECT_EQ(FindNameValue(text, QStringLiteral("docver")), QStringLiteral("3"));
    EXPECT_EQ(FindNameValue(text, QStringLiteral("Plain")), QStringLiteral("value here"));
    EXPECT_EQ(FindNameValue(text, QStringLiteral("Open")), QStringLiteral("unclosed"));
    EXPECT_TRUE(FindNameValue(text, QStringLiteral("Missing")).isEmpty());
}

TEST(TextObjectFiles, ComponentTextAndNames)
{
    TTestDoc owner;
    auto* a = new TTestDoc(&owner);
    a->SetName(QStringLiteral("Page"));
    auto* b = new TTestDoc(&owner);
    b->SetName(QStringLiteral("page1"));
    auto* c = new TTestDoc(&owner);
    // "Page" is taken, and "Page1" clashes with "page1" because names are compared without case,
    // so the first free name is "Page2".
    EXPECT_EQ(UniqueComponentName(*c, QStringLiteral("Page")), QStringLiteral("Page2"));
    EXPECT_EQ(UniqueComponentName(*c, QStringLiteral("Text")), QStringLiteral("Text"));
    EXPECT_EQ(UniqueComponentName(*a, QStringLiteral("Page")), QStringLiteral("Page")) << "its own name is no clash";
    // Components are looked up by name without regard to case.
    EXPECT_EQ(owner.FindComponent(QStringLiteral("PAGE1")), b);

    Fill(*a);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ComponentToText(*a, buffer));
    EXPECT_TRUE(buffer.data().startsWith("object Page: TTestDoc\r\n"));
    // The text's header names "Page" although component a already has that name; reading renames c
    // to it anyway.
    ASSERT_TRUE(TextToComponent(buffer.data(), *c));
    EXPECT_EQ(c->Name(), QStringLiteral("Page")) << "the header's name renames the component";
    EXPECT_EQ(c->Number, -12);
    // Deleting b takes it out of its owner, leaving 2 of the 3 components.
    delete b;
    EXPECT_EQ(owner.ComponentCount(), 2);
}

TEST(TextObjectFiles, CopyMaybeCompressed)
{
    // 5000 copies of the same short text compress to under a tenth of their size, which the check
    // below relies on.
    const QByteArray text = QByteArray("object A: B\r\nend\r\n").repeated(5000);
    for (bool compressed : {false, true}) {
        QBuffer source;
        source.setData(text);
        source.open(QIODevice::ReadOnly);
        QBuffer dest;
        dest.open(QIODevice::WriteOnly);
        ASSERT_TRUE(CopyMaybeCompressed(source, dest, compressed));
        if (compressed) {
            ASSERT_GE(dest.data().size(), 2);
            EXPECT_EQ(quint8(dest.data()[0]), 0x78);
            EXPECT_EQ(quint8(dest.data()[1]), 0x9C);
            EXPECT_LT(dest.data().size(), text.size() / 10);
        } else {
            EXPECT_EQ(dest.data(), text);
        }
        dest.close();
        dest.open(QIODevice::ReadOnly);
        // ReadFileText gives back the plain text from both the plain and the compressed copy.
        EXPECT_EQ(ReadFileText(dest), text);
    }
}
