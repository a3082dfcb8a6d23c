/*
 * Tests the shape, line and text design items: their published property lists in the class
 * registry, property access through that registry, initial values, indexed setters with the dirty
 * marks and notifications they raise, Assign, and the text item's measuring, fitting, scaling,
 * shadow growth and auto size. Most tests add items to a design collection with AddItem, then
 * change them by index or through their class info. TChangeProbe counts OnChange calls and clears
 * PictureDirty and the owner's LayoutDirty before each step, so that only that step's marks are
 * checked. Some tests switch a TTestDocument into reading, or build an item with a null owner, to
 * show the geometry rules that apply only to items on a page outside reading.
 */
#include "document/KvXDesignCollection.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

#include "TestItems.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace testsupport;

// Counts change notifications and resets the dirty marks before each step.
struct TChangeProbe {
    // The lambda keeps this probe's address and replaces any OnChange handler already on the item,
    // so the probe must outlive every change made to the item afterwards.
    explicit TChangeProbe(TKvDesignItem* item) : Item(item)
    {
        item->OnChange = [this](TKvDesignItem*) { ++Count; };
    }
    // Reset clears the count and both dirty marks so each step starts clean; an item built without
    // an owner has no collection, hence the null check.
    void Reset()
    {
        Count = 0;
        Item->PictureDirty = false;
        if (Item->Owner())
            Item->Owner()->LayoutDirty = false;
    }
    TKvDesignItem* Item;
    int Count = 0;
};

// A solid green bitmap of W x H wrapped in a picture; a failed assignment is recorded as a test
// failure, but the picture is still returned.
TKvPicture MakePicture(int w, int h)
{
    TKvBitmap bitmap(w, h, pf24bit);
    bitmap.Fill(clGreen);
    TKvPicture picture;
    EXPECT_TRUE(picture.AssignBitmap(bitmap));
    return picture;
}

// A single line, measured as one row of text.
const QString OneLine = QStringLiteral("Calendar 2024");
// The same line twice, split by CR LF; the tests below expect it to measure as wide as one line
// and twice as tall.
const QString TwoLines = QStringLiteral("Calendar 2024\r\nCalendar 2024");

} // namespace

// Each class's own properties appear in stored order after its parent's, and each class can create
// items.
TEST(ShapeTextRegistry, PublishedPropertiesInStoredOrder)
{
    struct Case {
        const TKvClassInfo& Info;
        const TKvClassInfo& Parent;
        std::vector<QString> Own;
    };
    // The shape derives from the border item, so it inherits the frame properties; the line and
    // text items derive directly from the design item.
    const Case cases[] = {
        {TKvDShapeItem::StaticClassInfo(), TKvDBorderItem::StaticClassInfo(),
         Names({"ShapeType", "ShapeColor", "Filled"})},
        {TKvDLineItem::StaticClassInfo(), TKvDesignItem::StaticClassInfo(),
         Names({"LineColor", "LineShadowColor", "LineWidth", "LineShadow"})},
        {TKvDTextItem::StaticClassInfo(), TKvDesignItem::StaticClassInfo(),
         Names({"XTScale", "YTScale", "TextFont", "TextColor", "TextShadowColor", "TextShadow", "Alignment",
                "TextStyle", "Contrast", "AutoSize", "Text"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Info.ClassName);
        // Parent is a pointer, compared with the address of the expected class info.
        EXPECT_EQ(c.Info.Parent, &c.Parent);
        EXPECT_EQ(OwnNames(c.Info), c.Own);
        // The full list is the parent's followed by the class's own, nothing re-published.
        const auto& all = c.Info.Properties();
        // A size mismatch ends the test here, before the full list is indexed at the parent's
        // count.
        ASSERT_EQ(all.size(), c.Parent.Properties().size() + c.Own.size());
        // The first own property sits right after the last inherited one, at index equal to the
        // parent's count.
        EXPECT_EQ(QString::fromLatin1(all[c.Parent.Properties().size()].Name), c.Own.front());
        ASSERT_TRUE(c.Info.CreateItem);
    }

    // Enumerations carry their names; the kinds the file format needs are declared.
    const TKvClassInfo& text = TKvDTextItem::StaticClassInfo();
    // Asserted first because the following lines dereference the enumeration without checking it.
    ASSERT_NE(text.Find(QStringLiteral("Alignment"))->Enum, nullptr);
    EXPECT_EQ(text.Find(QStringLiteral("Alignment"))->Enum->NameOf(taCenter), QStringLiteral("taCenter"));
    // The lower-case name still resolves to tsBlendRaised, so lookup by name ignores case.
    EXPECT_EQ(text.Find(QStringLiteral("TextStyle"))->Enum->ValueOf(QStringLiteral("tsblendraised")), tsBlendRaised);
    EXPECT_EQ(text.Find(QStringLiteral("XTScale"))->Kind, pkSingle);
    EXPECT_EQ(text.Find(QStringLiteral("TextFont"))->Kind, pkFont);
    EXPECT_EQ(TKvDShapeItem::StaticClassInfo().Find(QStringLiteral("ShapeType"))->Enum->NameOf(stEllipse),
              QStringLiteral("stEllipse"));
}

// Setting and getting through a property's accessors must reach the same fields as the item's own
// getters.
TEST(ShapeTextRegistry, AccessorsReachTheItem)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    const TKvClassInfo& info = text->ClassInfo();

    info.Find(QStringLiteral("XTScale"))->Set(*text, QVariant(35.25f));
    EXPECT_FLOAT_EQ(text->XTScale(), 35.25f);
    EXPECT_FLOAT_EQ(info.Find(QStringLiteral("XTScale"))->Get(*text).toFloat(), 35.25f);
    info.Find(QStringLiteral("Alignment"))->Set(*text, QVariant(int(taRightJustify)));
    EXPECT_EQ(text->Alignment(), taRightJustify);
    // Alignment accepts only values its enumeration defines; 7 leaves taRightJustify in place.
    info.Find(QStringLiteral("Alignment"))->Set(*text, QVariant(7)); // out of range: ignored
    EXPECT_EQ(text->Alignment(), taRightJustify);
    // Colours travel as 64-bit integers in the variant, so clNone is passed as qint64.
    info.Find(QStringLiteral("TextShadowColor"))->Set(*text, QVariant(qint64(clNone)));
    EXPECT_EQ(text->TextShadowColor(), clNone);
    info.Find(QStringLiteral("Text"))->Set(*text, QVariant(OneLine));
    EXPECT_EQ(info.Find(QStringLiteral("Text"))->Get(*text).toString(), OneLine);

    // Ref hands out the item's own font object, not a copy, as the address comparison shows.
    auto* font = static_cast<TKvFont*>(info.Find(QStringLiteral("TextFont"))->Ref(*text));
    EXPECT_EQ(font, &text->TextFontRef());
    TKvFont bold;
    bold.Style.Include(fsBold);
    // Cleared so that the next check shows the font setter itself marks the picture.
    text->PictureDirty = false;
    // The font goes in as a const void* pointer wrapped in the variant; bold must stay alive until
    // Set returns.
    info.Find(QStringLiteral("TextFont"))->Set(*text, QVariant::fromValue(static_cast<const void*>(&bold)));
    EXPECT_TRUE(text->TextFont().Style.Contains(fsBold));
    EXPECT_TRUE(text->PictureDirty);

    auto* shape = AddItem<TKvDShapeItem>(coll);
    shape->ClassInfo().Find(QStringLiteral("Filled"))->Set(*shape, QVariant(true));
    EXPECT_TRUE(shape->Filled());
    shape->ClassInfo().Find(QStringLiteral("ShapeType"))->Set(*shape, QVariant(int(stRoundRect)));
    EXPECT_EQ(shape->ShapeType(), stRoundRect);
}

// A new shape draws a black, unfilled rectangle, while the frame values keep the border item's
// defaults.
TEST(ShapeItem, InitialValuesAndSetters)
{
    TKvXDesignCollection coll;
    auto* shape = AddItem<TKvDShapeItem>(coll);
    EXPECT_EQ(shape->ShapeType(), stRectangle);
    EXPECT_EQ(shape->ShapeColor(), clBlack);
    EXPECT_FALSE(shape->Filled());
    EXPECT_EQ(shape->BackColor(), clWhite) << "frame values stay the frame item's";
    EXPECT_EQ(shape->Position(), ipColorOnly);

    TChangeProbe probe(shape);
    // Every step, even repeating ShapeType with the same value, must mark only the picture and
    // notify exactly once; none touches the layout.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"ShapeColor", [&] { shape->SetColorValue(shShapeColor, clRed); }},
        {"Filled", [&] { shape->SetBooleanValue(shFilled, true); }},
        {"ShapeType", [&] { shape->SetShapeType(stEllipse); }},
        {"ShapeType unchanged", [&] { shape->SetShapeType(stEllipse); }},
        {"BorderColor", [&] { shape->SetColorValue(biBorderColor, clBlue); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        probe.Reset();
        step();
        EXPECT_TRUE(shape->PictureDirty);
        EXPECT_FALSE(coll.LayoutDirty);
        EXPECT_EQ(probe.Count, 1);
    }
    EXPECT_EQ(shape->GetColorValue(shShapeColor), clRed);
    EXPECT_TRUE(shape->GetBooleanValue(shFilled));
    EXPECT_EQ(shape->BorderColor(), clBlue);
    // dbUseDefault is not a shape index, so the shape passes it on to the base getter.
    EXPECT_FALSE(shape->GetBooleanValue(dbUseDefault)) << "other Boolean indices reach the base";

    // The frame's growth rule still holds for shapes on a page.
    shape->SetIntegerValue(diWidth, 1000);
    shape->SetIntegerValue(diHeight, 500);
    // The border width adds twice to each side length: 1000 + 2 x 20 = 1040 wide and 500 + 2 x 20
    // = 540 high.
    shape->SetIntegerValue(biBorderWidth, 20);
    EXPECT_EQ(shape->Width(), 1040);
    EXPECT_EQ(shape->Height(), 540);
}

// The line stores its four own indices, while width, height and other indices go to the base.
TEST(LineItem, SettersStoreTheirOwnIndicesAndPassTheRestOn)
{
    TKvXDesignCollection coll;
    auto* line = AddItem<TKvDLineItem>(coll);
    EXPECT_EQ(line->LineColor(), clBlack);
    EXPECT_EQ(line->LineShadowColor(), clBlack);
    EXPECT_EQ(line->LineWidth(), 0);
    EXPECT_EQ(line->LineShadow(), 0);

    TChangeProbe probe(line);
    probe.Reset();
    line->SetIntegerValue(liLineWidth, 35);
    line->SetIntegerValue(liLineShadow, -4); // not clamped: only Width and Height are
    line->SetColorValue(liLineColor, clRed);
    line->SetColorValue(liLineShadowColor, clGray);
    // Four setters give four notifications, each marking the picture but not the collection's
    // layout.
    EXPECT_EQ(probe.Count, 4);
    EXPECT_TRUE(line->PictureDirty);
    EXPECT_FALSE(coll.LayoutDirty);
    EXPECT_EQ(line->GetIntegerValue(liLineWidth), 35);
    EXPECT_EQ(line->GetIntegerValue(liLineShadow), -4);
    EXPECT_EQ(line->GetColorValue(liLineColor), clRed);
    EXPECT_EQ(line->GetColorValue(liLineShadowColor), clGray);

    probe.Reset();
    // Width is clamped at zero and, being geometry, marks the collection's layout.
    line->SetIntegerValue(diWidth, -10);
    EXPECT_EQ(line->Width(), 0);
    EXPECT_TRUE(coll.LayoutDirty);
    // A design-item colour index reaches the base setter through the line.
    line->SetColorValue(dcTransparentColor, clWhite);
    EXPECT_EQ(line->TransparentColor(), clWhite);
}

// Assign copies the class's own values and then the parent's frame, picture and position.
TEST(ShapeLineItem, AssignCopiesOwnValuesThenTheParents)
{
    TKvXDesignCollection coll;
    auto* shape = AddItem<TKvDShapeItem>(coll);
    shape->SetShapeType(stRoundRect);
    shape->SetColorValue(shShapeColor, clTeal);
    shape->SetBooleanValue(shFilled, true);
    shape->SetColorValue(biBorderShadowColor, clGray);
    // A 3 x 2 picture: its width of 3 in the copy shows the picture was copied through the parent
    // part.
    shape->SetPicture(MakePicture(3, 2));
    shape->SetIntegerValue(diLeft, 700);
    auto* copy = AddItem<TKvDShapeItem>(coll);
    copy->Assign(*shape);
    EXPECT_EQ(copy->ShapeType(), stRoundRect);
    EXPECT_EQ(copy->ShapeColor(), clTeal);
    EXPECT_TRUE(copy->Filled());
    EXPECT_EQ(copy->BorderShadowColor(), clGray);
    EXPECT_EQ(copy->Picture().Width(), 3);
    EXPECT_EQ(copy->Left(), 700);

    auto* line = AddItem<TKvDLineItem>(coll);
    line->SetIntegerValue(liLineWidth, 12);
    line->SetIntegerValue(liLineShadow, 3);
    line->SetColorValue(liLineColor, clNavy);
    line->SetColorValue(liLineShadowColor, clSilver);
    line->SetIntegerValue(diTop, 90);
    auto* lineCopy = AddItem<TKvDLineItem>(coll);
    lineCopy->Assign(*line);
    EXPECT_EQ(lineCopy->LineWidth(), 12);
    EXPECT_EQ(lineCopy->LineShadow(), 3);
    EXPECT_EQ(lineCopy->LineColor(), clNavy);
    EXPECT_EQ(lineCopy->LineShadowColor(), clSilver);
    EXPECT_EQ(lineCopy->Top(), 90);

    // Between kinds only the common part is copied.
    auto* other = AddItem<TKvDShapeItem>(coll);
    // A line assigned to a shape gives only their common design-item part: the shape type keeps
    // its default while Top becomes 90.
    other->Assign(*line);
    EXPECT_EQ(other->ShapeType(), stRectangle);
    EXPECT_EQ(other->Top(), 90);
}

// A new text item has unit scales, a 9-point Arial font, black flat left-aligned text, no shadow
// and no text.
TEST(TextItem, InitialValues)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    EXPECT_FLOAT_EQ(text->XTScale(), 1.0f);
    EXPECT_FLOAT_EQ(text->YTScale(), 1.0f);
    EXPECT_EQ(text->TextFont().Name, QStringLiteral("Arial"));
    // The font stores a negative height of -12, which Size reports as 9.
    EXPECT_EQ(text->TextFont().Height, -12);
    EXPECT_EQ(text->TextFont().Size(), 9);
    EXPECT_EQ(text->TextColor(), clBlack);
    EXPECT_EQ(text->TextShadowColor(), clBlack);
    EXPECT_EQ(text->TextShadow(), 0);
    EXPECT_EQ(text->Alignment(), taLeftJustify);
    EXPECT_EQ(text->TextStyle(), tsFlat);
    EXPECT_EQ(text->Contrast(), 0);
    EXPECT_FALSE(text->AutoSize());
    EXPECT_TRUE(text->Text().isEmpty());
    EXPECT_FALSE(text->BlendsWithPage);
}

TEST(TextItem, MeasureTextFollowsLinesAndFont)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    // With no text there is nothing to measure, so the size is (0, 0).
    EXPECT_EQ(text->MeasureText(), (TPoint{0, 0})) << "an empty text measures as nothing";
    text->SetText(OneLine);
    const TPoint one = text->MeasureText();
    EXPECT_GT(one.X, 0);
    EXPECT_GT(one.Y, 0);
    text->SetText(TwoLines);
    const TPoint two = text->MeasureText();
    // Both lines are the same string, so the width stays and the height doubles.
    EXPECT_EQ(two.X, one.X);
    EXPECT_EQ(two.Y, 2 * one.Y);
    TKvFont big = text->TextFont();
    big.SetSize(36);
    text->SetTextFont(big);
    // Size 36 is four times the default 9, so two lines must measure more than three times as
    // tall.
    EXPECT_GT(text->MeasureText().Y, 3 * two.Y);
}

// The text scale is the box size divided by the measured text size; it follows width changes only
// for an item on a page that is not being read.
TEST(TextItem, ResizingTheBoxRescalesTheText)
{
    TTestDocument document;
    TKvXDesignCollection coll(&document);
    auto* text = AddItem<TKvDTextItem>(coll);
    text->SetText(OneLine);
    // Fitting sets the box to the measured size times the scales, so a text measuring 100 x 20
    // would get a box of 2000 x 600.
    text->FitToText(20.0f, 30.0f);
    const TPoint size = text->MeasureText();
    EXPECT_EQ(text->Width(), size.X * 20);
    EXPECT_EQ(text->Height(), size.Y * 30);
    EXPECT_FLOAT_EQ(text->XTScale(), 20.0f);
    EXPECT_FLOAT_EQ(text->YTScale(), 30.0f);

    // Doubling the width doubles the horizontal scale from 20 to 40; the vertical scale stays
    // because the height is unchanged.
    text->SetIntegerValue(diWidth, 2 * text->Width());
    EXPECT_FLOAT_EQ(text->XTScale(), 40.0f);
    EXPECT_FLOAT_EQ(text->YTScale(), 30.0f);
    text->SetIntegerValue(diLeft, 500);
    EXPECT_FLOAT_EQ(text->XTScale(), 40.0f) << "a move keeps the scale";

    // While the page is read the stored scale stands.
    document.SetReading(true);
    // While the document reads, the width shrinks to a quarter but the stored scale of 40 stays.
    text->SetIntegerValue(diWidth, text->Width() / 4);
    EXPECT_FLOAT_EQ(text->XTScale(), 40.0f);
    document.SetReading(false);

    // A free-standing item keeps its scale too.
    TKvDTextItem loose(nullptr);
    loose.SetText(OneLine);
    loose.SetIntegerValue(diWidth, 5000);
    EXPECT_FLOAT_EQ(loose.XTScale(), 1.0f);
}

TEST(TextItem, FitToTextKeepsTheScaleForNewText)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    text->SetText(OneLine);
    text->FitToText(25.0f, 25.0f);
    // Making the box 1.5 times wider turns the horizontal scale from 25 into 37.5 before the text
    // changes.
    text->SetIntegerValue(diWidth, text->Width() * 3 / 2);
    const float x = text->XTScale(), y = text->YTScale();
    const int width = text->Width(), height = text->Height();

    // What the property panel does after the user edits the text.
    text->SetText(TwoLines);
    // Refitting with the current scales keeps them: the second, equally wide line doubles the
    // height and leaves the width alone.
    text->FitToText(text->XTScale(), text->YTScale());
    EXPECT_EQ(text->Height(), 2 * height);
    EXPECT_EQ(text->Width(), width);
    EXPECT_FLOAT_EQ(text->XTScale(), x);
    EXPECT_FLOAT_EQ(text->YTScale(), y);
}

// With no text there is no measured size to divide by, so neither recomputing, fitting nor
// resizing changes the scales.
TEST(TextItem, EmptyTextChangesNothing)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    text->SetIntegerValue(diWidth, 4000);
    text->SetIntegerValue(diHeight, 4000);
    text->SetXTScale(35.0f);
    text->SetYTScale(36.0f);
    text->RecomputeTextScale();
    text->FitToText(2.0f, 2.0f);
    // The width itself still takes the new value; only the scale is left alone.
    text->SetIntegerValue(diWidth, 8000);
    EXPECT_EQ(text->Width(), 8000);
    EXPECT_EQ(text->Height(), 4000);
    EXPECT_FLOAT_EQ(text->XTScale(), 35.0f);
    EXPECT_FLOAT_EQ(text->YTScale(), 36.0f);
}

TEST(TextItem, ShadowGrowsTheBoxOnAPageOnly)
{
    TTestDocument document;
    TKvXDesignCollection coll(&document);
    auto* text = AddItem<TKvDTextItem>(coll);
    text->SetText(OneLine);
    text->SetIntegerValue(diWidth, 4000);
    text->SetIntegerValue(diHeight, 1000);
    const float x = text->XTScale(), y = text->YTScale();

    TChangeProbe probe(text);
    probe.Reset();
    // A shadow of 50 grows both sides by 50, from 4000 x 1000 to 4050 x 1050, and the text area
    // stays the box less the shadow, so the scales do not move.
    text->SetIntegerValue(tiTextShadow, 50);
    EXPECT_EQ(text->Width(), 4050);
    EXPECT_EQ(text->Height(), 1050);
    EXPECT_FLOAT_EQ(text->XTScale(), x) << "the text keeps its size beside its shadow";
    EXPECT_FLOAT_EQ(text->YTScale(), y);
    EXPECT_TRUE(text->PictureDirty);
    // At least one notification, since the shadow and the growth of the box may each notify.
    EXPECT_GE(probe.Count, 1);

    // A negative shadow is clamped to 0 and the box shrinks back by the earlier 50.
    text->SetIntegerValue(tiTextShadow, -20);
    EXPECT_EQ(text->TextShadow(), 0);
    EXPECT_EQ(text->Width(), 4000);
    EXPECT_EQ(text->Height(), 1000);

    document.SetReading(true);
    // While reading, the value is stored as given but the box is not grown, since the stored box
    // already holds it.
    text->SetIntegerValue(tiTextShadow, 70);
    EXPECT_EQ(text->GetIntegerValue(tiTextShadow), 70);
    EXPECT_EQ(text->Width(), 4000);
    document.SetReading(false);

    // Without an owner the shadow is stored but the box keeps its width.
    TKvDTextItem loose(nullptr);
    loose.SetIntegerValue(diWidth, 4000);
    loose.SetIntegerValue(tiTextShadow, 50);
    EXPECT_EQ(loose.Width(), 4000);
    EXPECT_EQ(loose.TextShadow(), 50);
}

TEST(TextItem, ContentSettersMarkThePicture)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    TChangeProbe probe(text);
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"TextColor", [&] { text->SetColorValue(tiTextColor, clRed); }},
        {"TextShadowColor", [&] { text->SetColorValue(tiTextShadowColor, clGray); }},
        {"Contrast", [&] { text->SetByteValue(tiContrast, 300); }},
        {"Alignment", [&] { text->SetAlignment(taCenter); }},
        {"Text", [&] { text->SetText(OneLine); }},
        {"TextFont", [&] { text->SetTextFont(TKvFont()); }},
        {"TextStyle", [&] { text->SetTextStyle(tsBlendLowered); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        probe.Reset();
        step();
        EXPECT_TRUE(text->PictureDirty);
        EXPECT_FALSE(coll.LayoutDirty);
        EXPECT_EQ(probe.Count, 1);
    }
    EXPECT_EQ(text->GetColorValue(tiTextColor), clRed);
    EXPECT_EQ(text->GetColorValue(tiTextShadowColor), clGray);
    EXPECT_EQ(text->GetByteValue(tiContrast), 300 & 0xFF);
    // dyTransparency is not a text index; the base reports its default of 255.
    EXPECT_EQ(text->GetByteValue(dyTransparency), 255) << "other byte indices reach the base";
    // The last step chose tsBlendLowered; both blend styles set BlendsWithPage and flat clears it.
    EXPECT_TRUE(text->BlendsWithPage);
    text->SetTextStyle(tsBlendRaised);
    EXPECT_TRUE(text->BlendsWithPage);
    text->SetTextStyle(tsFlat);
    EXPECT_FALSE(text->BlendsWithPage);

    // Unchanged values still notify but leave the picture alone.
    probe.Reset();
    text->SetText(OneLine);
    text->SetAlignment(taCenter);
    EXPECT_FALSE(text->PictureDirty);
    EXPECT_EQ(probe.Count, 2);
}

TEST(TextItem, AutoSizeFitsTheBoxOnlyAtResolutionZero)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    text->SetText(OneLine);
    text->SetIntegerValue(diWidth, 9000);
    text->SetIntegerValue(diHeight, 3000);
    text->SetIntegerValue(tiTextShadow, 10);
    // Asserted so that the reset of the scale to 1 below can be seen.
    ASSERT_NE(text->XTScale(), 1.0f);

    coll.LayoutDirty = false;
    // Turning AutoSize on resets both scales to 1 and marks the layout, but the box stays at 9000
    // + 10 shadow until a layout at resolution 0.
    text->SetBooleanValue(tiAutoSize, true);
    EXPECT_TRUE(text->GetBooleanValue(tiAutoSize));
    EXPECT_FLOAT_EQ(text->XTScale(), 1.0f);
    EXPECT_FLOAT_EQ(text->YTScale(), 1.0f);
    EXPECT_TRUE(coll.LayoutDirty);
    EXPECT_EQ(text->Width(), 9010) << "the box waits for a layout at resolution 0";

    // At 96 DPI the box does not change, and the 10-unit shadow becomes at least one device pixel.
    text->UpdateDeviceGeometry(96, 96);
    EXPECT_EQ(text->Width(), 9010);
    EXPECT_EQ(text->DevTextShadow, 1) << "a positive shadow is at least one pixel";

    const TPoint size = text->MeasureText();
    text->SetDeviceScale(1.0f); // handles recompute the geometry at the owner's resolution (0)
    // At resolution 0 device values equal document units, so the box becomes the measured text
    // plus the shadow of 10 on each side.
    text->UpdateDeviceGeometry(0, 0);
    EXPECT_EQ(text->Width(), size.X + 10);
    EXPECT_EQ(text->Height(), size.Y + 10);
    EXPECT_EQ(text->DevWidth, size.X + 10);
    EXPECT_EQ(text->DevTextShadow, 10);
    EXPECT_FLOAT_EQ(text->XTScale(), 1.0f);

    text->SetBooleanValue(tiAutoSize, false);
    // With AutoSize off, a width of 2 x size.X + 10 leaves a text area of 2 x size.X, so the
    // horizontal scale becomes 2.
    text->SetIntegerValue(diWidth, 2 * size.X + 10);
    text->UpdateDeviceGeometry(0, 0);
    EXPECT_EQ(text->Width(), 2 * size.X + 10);
    EXPECT_FLOAT_EQ(text->XTScale(), 2.0f);
}

TEST(TextItem, AssignCopiesEverything)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    TKvFont font;
    font.Name = QStringLiteral("Courier New");
    font.Height = -30;
    font.Style = {fsItalic, fsUnderline};
    text->SetTextFont(font);
    text->SetColorValue(tiTextColor, clMaroon);
    text->SetColorValue(tiTextShadowColor, clSilver);
    text->SetText(TwoLines);
    text->SetIntegerValue(diWidth, 6000);
    text->SetIntegerValue(diHeight, 2000);
    // The shadow of 40 grows the 6000 x 2000 box to 6040 x 2040 before the copy.
    text->SetIntegerValue(tiTextShadow, 40);
    text->SetAlignment(taRightJustify);
    text->SetTextStyle(tsBlendRaised);
    text->SetByteValue(tiContrast, 77);
    text->SetXTScale(12.5f);
    text->SetYTScale(7.25f);
    text->SetByteValue(dyTransparency, 128);

    auto* copy = AddItem<TKvDTextItem>(coll);
    copy->Assign(*text);
    EXPECT_EQ(copy->TextFont(), font);
    EXPECT_EQ(copy->TextColor(), clMaroon);
    EXPECT_EQ(copy->TextShadowColor(), clSilver);
    EXPECT_EQ(copy->Text(), TwoLines);
    EXPECT_EQ(copy->TextShadow(), 40);
    EXPECT_EQ(copy->Alignment(), taRightJustify);
    EXPECT_EQ(copy->TextStyle(), tsBlendRaised);
    EXPECT_TRUE(copy->BlendsWithPage);
    EXPECT_EQ(copy->Contrast(), 77);
    EXPECT_FLOAT_EQ(copy->XTScale(), 12.5f);
    EXPECT_FLOAT_EQ(copy->YTScale(), 7.25f);
    EXPECT_EQ(copy->Width(), 6040) << "copied, not grown again by the shadow";
    EXPECT_EQ(copy->Height(), 2040);
    EXPECT_EQ(copy->Transparency(), 128);
    // The copy's picture is marked for repainting after the values arrive.
    EXPECT_TRUE(copy->PictureDirty);

    // AutoSize goes through its setter: on, it resets the copied scale.
    text->SetBooleanValue(tiAutoSize, true);
    // AutoSize is copied through its setter, so turning it on resets the copied scale of 12.5 to
    // 1.
    copy->Assign(*text);
    EXPECT_TRUE(copy->AutoSize());
    EXPECT_FLOAT_EQ(copy->XTScale(), 1.0f);
}

// Scale multiplies the box and scales the font height with the horizontal factor.
TEST(TextItem, ScaleScalesTheFontWithTheWidth)
{
    TKvXDesignCollection coll;
    auto* text = AddItem<TKvDTextItem>(coll);
    text->SetIntegerValue(diWidth, 4000);
    text->SetIntegerValue(diHeight, 1000);
    TKvFont font = text->TextFont();
    font.Height = -15;
    text->SetTextFont(font);

    // A zero horizontal factor leaves the font and the height unchanged, even though the vertical
    // factor is 2.
    text->Scale(0.0f, 2.0f);
    EXPECT_EQ(text->TextFont().Height, -15);
    EXPECT_EQ(text->Height(), 1000);

    // 4000 x 1000 becomes 6000 x 3000; the font height -15 x 1.5 gives -22.5, stored as -22.
    text->Scale(1.5f, 3.0f);
    EXPECT_EQ(text->Width(), 6000);
    EXPECT_EQ(text->Height(), 3000);
    EXPECT_EQ(text->TextFont().Height, -22) << "-22.5 rounds to even";
    // Halving -22 gives -11.
    text->Scale(0.5f, 1.0f);
    EXPECT_EQ(text->TextFont().Height, -11);

    font.Height = 20; // a cell height scales the same way
    text->SetTextFont(font);
    // A positive height of 20 times 1.25 gives 25, keeping its sign.
    text->Scale(1.25f, 1.0f);
    EXPECT_EQ(text->TextFont().Height, 25);
}
