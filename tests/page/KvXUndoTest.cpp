/*
 * Checks the undo history against a realistic page. Each kind of edit is recorded with Record,
 * then undone and redone, and the page is compared byte for byte with the project file it would be
 * saved as. TPage bundles the document settings, the design collection, the calendar names and the
 * history, and hands them to the history as one TKvXPageParts. Reset must run after the page is
 * built, so that the first recorded state is the full page. Further tests cover the sharing of
 * unchanged items and picture bytes, changes that form no step, merged keystrokes, Modified around
 * a save point, the selection an undo returns, unrecorded changes and the step limit.
 */
#include "page/KvXUndo.h"

#include "calendar/KvXMonthItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"
#include "page/KvXDesignClipboard.h"
#include "render/KvGraphics.h"
#include "render/KvPicture.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A page as the window edits it: the document's settings, the working collection with a photo, a
// month, a text and a rectangle, and the calendar names.
struct TPage {
    TDorrimDesignBase doc;
    TKvXDesignCollection coll;
    TKvXFormatSettings names;
    TKvXUndoHistory history;
    TKvPicture photo;

    // The order of the Add calls fixes the item indices: 0 image, 1 month, 2 text, 3 rectangle.
    // Edits and tests address items by these indices. history.Reset runs last, so the start state
    // holds all four items and the yellow background.
    TPage()
    {
        coll.SetDeviceScale(0.1f);
        coll.SetPage(doc.Width, doc.Height, 0, 0, 0, 0);
        TKvBitmap pixels(64, 48, pf24bit);
        pixels.Fill(clGreen);
        // The photo holds JPEG data once; the image item and the Background edit both take this
        // same picture, and the sharing test compares its data pointer.
        photo.AssignJpeg(pixels, 90);
        auto* image = Add<TKvDImageItem>("Image 1", 1000, 1000, 6000, 4500);
        image->SetPicture(photo);
        auto* month = Add<TKvDMonthItem>("Month 1", 1000, 8000, 9000, 7000);
        month->SetIntegerValue(miYear, 2024);
        auto* text = Add<TKvDTextItem>("Text 1", 12000, 1000, 5000, 1500);
        text->SetText(QStringLiteral("Hello"));
        auto* rect = Add<TKvDShapeItem>("Rectangle 1", 12000, 5000, 3000, 3000);
        rect->SetColorValue(shShapeColor, clRed);
        coll.Background()->SetColorValue(biBackColor, clYellow);
        history.Reset(Parts());
    }
    template <typename T>
    T* Add(const char* name, int l, int t, int w, int h)
    {
        auto* item = static_cast<T*>(coll.AddItemOf(T::StaticClassInfo()));
        // Each new item takes the collection's 0.1 device scale, including the ellipse the Insert
        // edit adds later.
        item->SetDeviceScale(coll.DeviceScale());
        item->SetDisplayName(QString::fromLatin1(name));
        item->SetIntegerValue(diLeft, l);
        item->SetIntegerValue(diTop, t);
        item->SetIntegerValue(diWidth, w);
        item->SetIntegerValue(diHeight, h);
        return item;
    }
    // The three parts are handed over together, so one state covers the file, the working page and
    // the calendar names.
    TKvXPageParts Parts() { return {doc, coll, names}; }
    TKvDesignItem* At(int i) { return coll.DesignItem(i); }
    void Select(std::initializer_list<int> indices)
    {
        for (int i = 0; i < coll.Count(); ++i)
            At(i)->SetSelected(false);
        for (int i : indices)
            At(i)->SetSelected(true);
    }
    // The project file the page would be saved as, uncompressed.
    QByteArray Dump()
    {
        // SaveFromCollection copies the collection into the document first, so the bytes show the
        // page as edited and not as last saved.
        doc.SaveFromCollection(coll);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(doc.SaveToStream(buffer, false));
        return buffer.data();
    }
    bool Record(const char* key) { return history.Record(Parts(), QString::fromLatin1(key)); }
    bool Undo()
    {
        QList<TKvDesignItem*> selected;
        return history.Undo(Parts(), selected);
    }
    bool Redo()
    {
        QList<TKvDesignItem*> selected;
        return history.Redo(Parts(), selected);
    }
    QStringList Order()
    {
        QStringList z;
        // The z-order is compared separately, since a swap in the z-order must be undone exactly.
        for (TKvDesignItem* item : coll.ZOrder.Items())
            z << item->DisplayName();
        return z;
    }
};

// Name also serves as the caption key passed to Record.
struct TEdit {
    const char* Name;
    std::function<void(TPage&)> Change;
};

// One edit of every kind the window records.
const std::vector<TEdit>& Edits()
{
    static const std::vector<TEdit> edits = {
        {"Move", [](TPage& p) { p.At(2)->SetIntegerValue(diLeft, 3333); p.At(2)->SetIntegerValue(diTop, 4444); }},
        {"Resize", [](TPage& p) { p.At(0)->SetIntegerValue(diWidth, 2500); }},
        {"Property", [](TPage& p) { static_cast<TKvDTextItem*>(p.At(2))->SetText(QStringLiteral("Changed")); }},
        {"Month", [](TPage& p) { static_cast<TKvDMonthItem*>(p.At(1))->SetMonthType(mtHorzLine); }},
        {"Rename", [](TPage& p) { p.At(3)->SetDisplayName(QStringLiteral("Box")); }},
        {"Lock", [](TPage& p) { p.At(3)->SetLocked(true); }},
        {"ZOrder", [](TPage& p) {
             p.coll.ZOrder.Exchange(0, 3);
             p.coll.RenumberZ();
         }},
        {"Insert", [](TPage& p) { p.Add<TKvDShapeItem>("Ellipse 1", 500, 500, 1000, 1000); }},
        {"Delete", [](TPage& p) { p.coll.Delete(1); }},
        {"Cut", [](TPage& p) {
             // Cut removes the selected image and text: two items in one step.
             TKvXDesignClipboard clip;
             p.Select({0, 2});
             clip.Cut(p.coll);
         }},
        {"MultiplePaste", [](TPage& p) {
             TKvXDesignClipboard clip;
             p.Select({3});
             clip.Copy(p.coll);
             clip.MultiplePaste(p.coll, 3, 500, 500);
         }},
        {"Margins", [](TPage& p) {
             // The margin lives in both the document and the collection, and both are changed, so
             // undo must restore each.
             p.doc.LeftMargin = 1500;
             p.coll.SetPageValue(pvLeftMargin, 1500);
         }},
        {"Grid", [](TPage& p) { p.doc.GridX = 500; p.doc.Columns = 3; }},
        {"Paper", [](TPage& p) {
             // The paper index, the document size and the collection's page change together,
             // keeping the existing margins.
             p.doc.PaperIdx = 11;
             p.doc.Width = 14800;
             p.doc.Height = 21000;
             p.coll.ResizePage(14800, 21000, p.doc.LeftMargin, p.doc.TopMargin, p.doc.RightMargin, p.doc.BottomMargin);
         }},
        {"Background", [](TPage& p) {
             p.coll.Background()->SetColorValue(biBackColor, clNavy);
             p.coll.Background()->SetPicture(p.photo);
         }},
        {"Names", [](TPage& p) {
             // The names edit changes only the names and the collection's format settings, not the
             // saved file.
             p.names.LongMonthNames[1] = QStringLiteral("Jänner");
             p.coll.SetFormatSettings(p.names);
         }},
    };
    return edits;
}

} // namespace

TEST(UndoHistory, EveryKindOfEditIsUndoneAndRedoneToTheSameFile)
{
    for (const TEdit& edit : Edits()) {
        SCOPED_TRACE(edit.Name);
        TPage p;
        const QByteArray before = p.Dump();
        const TKvXFormatSettings namesBefore = p.names;
        const QStringList orderBefore = p.Order();
        edit.Change(p);
        ASSERT_TRUE(p.Record(edit.Name));
        const QByteArray after = p.Dump();
        const QStringList orderAfter = p.Order();
        const bool namesChange = !(p.names == namesBefore);
        // The file must differ unless the edit was to the names or the lock; those two are checked
        // through the names and the item's own flag instead.
        EXPECT_TRUE(after != before || namesChange || p.At(3)->Locked());

        ASSERT_TRUE(p.Undo());
        EXPECT_EQ(p.Dump(), before);
        EXPECT_TRUE(p.names == namesBefore);
        EXPECT_EQ(p.Order(), orderBefore);
        EXPECT_FALSE(p.At(3)->Locked());
        // The width returns to 21000 even after the Paper edit.
        EXPECT_EQ(p.coll.PageWidth(), 21000);

        ASSERT_TRUE(p.Redo());
        EXPECT_EQ(p.Dump(), after);
        EXPECT_EQ(p.Order(), orderAfter);
        EXPECT_EQ(p.names == namesBefore, !namesChange);
        // Only one step was recorded, so after its redo nothing is left to redo.
        EXPECT_FALSE(p.history.CanRedo());
    }
}

TEST(UndoHistory, ASequenceOfEditsUndoneToTheStartGivesTheOriginalByteForByte)
{
    TPage p;
    const QByteArray original = p.Dump();
    std::vector<QByteArray> states{original};
    for (const TEdit& edit : Edits()) {
        if (edit.Change)
            edit.Change(p);
        // A state is kept only when Record made a step. The count check below then proves that
        // each edit, applied on top of the earlier ones, still changed something.
        if (p.Record(edit.Name))
            states.push_back(p.Dump());
    }
    ASSERT_EQ(p.history.StepCount(), int(Edits().size()));
    // Walks back from the newest state and checks the page before each undo; index 0 is never
    // undone past.
    for (int i = int(states.size()) - 1; i > 0; --i) {
        EXPECT_EQ(p.Dump(), states[std::size_t(i)]) << i;
        ASSERT_TRUE(p.Undo());
    }
    EXPECT_EQ(p.Dump(), original);
    EXPECT_FALSE(p.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(p.Redo());
        EXPECT_EQ(p.Dump(), states[i]) << i;
    }
    EXPECT_FALSE(p.Redo());
}

TEST(UndoHistory, StepsShareWhatTheyDidNotChangeAndNeverCopyAPicture)
{
    TPage p;
    // The start state is held as a copy, so it survives the history moving on.
    const TKvXPageState start = p.history.Current();
    p.At(2)->SetIntegerValue(diLeft, 100);
    ASSERT_TRUE(p.Record("Move"));
    const TKvXPageState& moved = p.history.Current();
    ASSERT_EQ(moved.Items.size(), 4u);
    // The untouched image and month keep the start's entries, while the moved text gets a
    // different one.
    EXPECT_EQ(moved.Items[0].second, start.Items[0].second);
    EXPECT_EQ(moved.Items[1].second, start.Items[1].second);
    EXPECT_NE(moved.Items[2].second, start.Items[2].second);
    EXPECT_EQ(moved.Background, start.Background);
    EXPECT_EQ(moved.Names, start.Names);
    // The copy of the image holds the page's own picture bytes.
    const auto& kept = static_cast<const TKvDImageItem&>(*moved.Items[0].second).Picture();
    // Equal data pointers show that the stored image item holds the page photo's bytes, not a copy
    // of them.
    EXPECT_EQ(kept.Data().constData(), p.photo.Data().constData());

    // Undo brings back only what changed: the image keeps its drawn picture.
    p.At(0)->PictureDirty = false;
    ASSERT_TRUE(p.Undo());
    EXPECT_FALSE(p.At(0)->PictureDirty);
    EXPECT_TRUE(p.At(2)->PictureDirty);
    // Only the text is restored: it is marked dirty for redraw and is back at its original left of
    // 12000.
    EXPECT_EQ(p.At(2)->Left(), 12000);
}

TEST(UndoHistory, EditsThatChangeNothingAreNoSteps)
{
    TPage p;
    EXPECT_FALSE(p.Record("Nothing"));
    p.Select({1, 2});
    EXPECT_FALSE(p.Record("Selection only"));
    // The display switches of grid and guides are views, not edits.
    p.doc.ShowGrid = true;
    p.doc.ShowGuides = true;
    EXPECT_FALSE(p.Record("View"));
    // Saving sets the file's type and version: no edit either.
    p.Dump();
    EXPECT_FALSE(p.Record("Saved"));
    p.At(0)->SetIntegerValue(diLeft, 5);
    p.At(0)->SetIntegerValue(diLeft, 1000);
    // Changed and changed back, the state equals the recorded one, so no step is made.
    EXPECT_FALSE(p.Record("There and back"));
    EXPECT_EQ(p.history.StepCount(), 0);
    EXPECT_FALSE(p.history.CanUndo());
}

TEST(UndoHistory, KeystrokesInOneFieldAreOneStep)
{
    TPage p;
    auto* text = static_cast<TKvDTextItem*>(p.At(2));
    const QString field = QStringLiteral("field A");
    // Records under the same key, field A, merge: three keystrokes give one step holding the last
    // text.
    for (const char* typed : {"H", "Ho", "Hop"}) {
        text->SetText(QString::fromLatin1(typed));
        EXPECT_TRUE(p.history.Record(p.Parts(), QStringLiteral("Text"), field));
    }
    EXPECT_EQ(p.history.StepCount(), 1);
    // Another field, a sealed step and an edit without a key start new steps.
    text->SetIntegerValue(diWidth, 100);
    p.history.Record(p.Parts(), QStringLiteral("Width"), QStringLiteral("field B"));
    text->SetText(QStringLiteral("Hops"));
    p.history.Record(p.Parts(), QStringLiteral("Text"), field);
    p.history.Seal();
    text->SetText(QStringLiteral("Hopse"));
    p.history.Record(p.Parts(), QStringLiteral("Text"), field);
    text->SetText(QStringLiteral("Hopsen"));
    p.history.Record(p.Parts(), QStringLiteral("Text"));
    EXPECT_EQ(p.history.StepCount(), 5);
    while (p.Undo()) {
    }
    EXPECT_EQ(text->Text(), QStringLiteral("Hello"));
    // The first redo replays the merged step, so the text jumps from Hello straight to Hop.
    ASSERT_TRUE(p.Redo());
    EXPECT_EQ(text->Text(), QStringLiteral("Hop"));
    // After an undo the next keystroke is a new step, and the steps to redo are gone.
    text->SetText(QStringLiteral("Hopp"));
    EXPECT_TRUE(p.history.Record(p.Parts(), QStringLiteral("Text"), field));
    EXPECT_EQ(p.history.StepCount(), 2);
    EXPECT_FALSE(p.history.CanRedo());
}

TEST(UndoHistory, ModifiedFollowsTheHistory)
{
    TPage p;
    EXPECT_FALSE(p.history.Modified());
    p.At(0)->SetIntegerValue(diLeft, 1);
    p.Record("Move");
    EXPECT_TRUE(p.history.Modified());
    // MarkSaved makes the current state the saved one, and Modified is measured against it.
    p.history.MarkSaved();
    EXPECT_FALSE(p.history.Modified());
    p.At(0)->SetIntegerValue(diLeft, 2);
    p.Record("Move");
    EXPECT_TRUE(p.history.Modified());
    p.Undo();
    EXPECT_FALSE(p.history.Modified()); // back at the saved state
    p.Undo();
    EXPECT_TRUE(p.history.Modified()); // before the saved state
    p.Redo();
    EXPECT_FALSE(p.history.Modified());

    // The calendar names are no part of the file: their step leaves the project unmodified.
    p.names.LongMonthNames[1] = QStringLiteral("Jänner");
    // The false argument records a step that does not count as a change to the project. It also
    // replaces the second move, which had been undone.
    ASSERT_TRUE(p.history.Record(p.Parts(), QStringLiteral("Names"), QString(), false));
    EXPECT_FALSE(p.history.Modified());

    // Undone past the saved state and then edited: the saved state cannot come back.
    p.Undo();
    p.Undo();
    p.At(1)->SetIntegerValue(diTop, 7);
    p.Record("Move");
    EXPECT_TRUE(p.history.Modified());
    p.Undo();
    EXPECT_TRUE(p.history.Modified());
}

TEST(UndoHistory, UndoSelectsTheItemsTheStepTouched)
{
    TPage p;
    auto names = [](const QList<TKvDesignItem*>& items) {
        QStringList list;
        for (const TKvDesignItem* item : items)
            list << item->DisplayName();
        return list.join(QLatin1Char(','));
    };
    QList<TKvDesignItem*> selected;

    // A move of two selected items.
    p.Select({1, 3});
    p.At(1)->SetIntegerValue(diLeft, 10);
    p.At(3)->SetIntegerValue(diLeft, 10);
    p.Record("Move");
    ASSERT_TRUE(p.history.Undo(p.Parts(), selected));
    // Names come in item order: the month is item 1 and the rectangle is item 3.
    EXPECT_EQ(names(selected), QStringLiteral("Month 1,Rectangle 1"));
    ASSERT_TRUE(p.history.Redo(p.Parts(), selected));
    EXPECT_EQ(names(selected), QStringLiteral("Month 1,Rectangle 1"));

    // A delete: the items come back selected; redone, nothing is left to select.
    p.Select({});
    p.coll.Delete(2);
    p.Record("Delete");
    // Undo puts the text back at index 2 and reports it as selected; the count is four again.
    ASSERT_TRUE(p.history.Undo(p.Parts(), selected));
    EXPECT_EQ(names(selected), QStringLiteral("Text 1"));
    EXPECT_EQ(p.coll.Count(), 4);
    EXPECT_EQ(p.At(2)->DisplayName(), QStringLiteral("Text 1"));
    ASSERT_TRUE(p.history.Redo(p.Parts(), selected));
    EXPECT_TRUE(selected.isEmpty());

    // A change of the page shows the page: nothing selected.
    p.Select({0});
    p.doc.GridY = 250;
    p.Record("Grid");
    // The Grid step changed only document settings, so its undo reports no items, although the
    // image was selected.
    ASSERT_TRUE(p.history.Undo(p.Parts(), selected));
    EXPECT_TRUE(selected.isEmpty());
}

TEST(UndoHistory, ChangesNoStepRecordedAreKeptAsAStepBeforeAnUndo)
{
    TPage p;
    // FallbackCaptionKey names the step made from changes that no Record call saw.
    p.history.FallbackCaptionKey = QStringLiteral("Change");
    p.At(0)->SetIntegerValue(diLeft, 1);
    p.Record("Move");
    p.At(0)->SetIntegerValue(diTop, 2); // changed by a path that recorded nothing
    // Before undoing, the unrecorded change to the top becomes a step of its own, so this undo
    // reverts only the top and the left stays 1.
    ASSERT_TRUE(p.Undo());
    EXPECT_EQ(p.At(0)->Left(), 1);
    EXPECT_EQ(p.At(0)->Top(), 1000);
    EXPECT_EQ(p.history.RedoCaptionKey(), QStringLiteral("Change"));
    ASSERT_TRUE(p.Undo());
    EXPECT_EQ(p.At(0)->Left(), 1000);
}

TEST(UndoHistory, TheOldestStepsGoBeyondTheLimit)
{
    TPage p;
    // This history is limited to three steps; the page's own history stays unused.
    TKvXUndoHistory history(3);
    history.Reset(p.Parts());
    for (int i = 1; i <= 5; ++i) {
        p.At(0)->SetIntegerValue(diLeft, i);
        history.Record(p.Parts(), QStringLiteral("Move"));
    }
    EXPECT_EQ(history.StepCount(), 3);
    QList<TKvDesignItem*> selected;
    // Undo stops after three steps, at the state after the second move, so Left is 2.
    while (history.Undo(p.Parts(), selected)) {
    }
    EXPECT_EQ(p.At(0)->Left(), 2);
    // The oldest steps were dropped along with the saved start, so no reachable state is
    // unmodified.
    EXPECT_TRUE(history.Modified()); // the saved start is gone
}
