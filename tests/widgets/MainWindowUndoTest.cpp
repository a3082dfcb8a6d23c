// Undo and redo in the main window with real widgets and events: every kind of edit made through
// the page, the panels, the tree, the menus and the dialogs, undone to the saved state (the same
// file byte for byte) and redone to the last; the modified flag following the history; captions
// naming the step in both languages; New, Open and Revert starting the history again.
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"
#include "dialogs/CalendarOptionsDialog.h"
#include "dialogs/MultiplePasteDialog.h"
#include "window/Project.h"
#include "panels/PagePanel.h"
#include "panels/ObjectPanel.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "TestFiles.h"
#include "content/KvXLang.h"
#include "document/KvMeasures.h"
#include "page/KvXDesignBase.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTreeWidget>
#include <QtTest>

#include <tuple>

#include <memory>
#include <optional>

using namespace kvtest;
using testsupport::FileBytes;

namespace {

// Returns the first item on the page whose display name matches, or nullptr when none does; the
// tests look items up again after an undo instead of keeping an older pointer.
TKvDesignItem* Named(TKvDorrimalForm& f, const QString& name)
{
    TKvXDesignCollection& page = f.CalPage()->Collection();
    for (int i = 0; i < page.Count(); ++i)
        if (page.DesignItem(i)->DisplayName() == name)
            return page.DesignItem(i);
    return nullptr;
}

// Press, a move to the halfway point, a move to the end, then release, all in page-designer
// coordinates, so the designer gets motion between the press and the release, as in a real drag.
void Drag(TKvDorrimalForm& f, QPoint from, QPoint by)
{
    TKvXPageDesigner* d = f.CalPage();
    QTest::mousePress(d, Qt::LeftButton, {}, from);
    QTest::mouseMove(d, from + by / 2);
    QTest::mouseMove(d, from + by);
    QTest::mouseRelease(d, Qt::LeftButton, {}, from + by);
}

// The project as the window would save it, uncompressed.
QByteArray Dump(TKvDorrimalForm& f)
{
    // Units and the collection are written into the document before it is streamed, so the dump
    // reflects the page as currently shown, not as last loaded.
    TDorrimDesignBase& doc = f.Document();
    doc.Units = f.Units();
    doc.SaveFromCollection(f.CalPage()->Collection());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.SaveToStream(buffer, false);
    return buffer.data();
}

// The shown captions of the Undo and Redo actions, compared as text against the step names the
// tests expect.
QString UndoText(TKvDorrimalForm& f)
{
    return ShownCaption(f.Action(QStringLiteral("actUndo")));
}

QString RedoText(TKvDorrimalForm& f)
{
    return ShownCaption(f.Action(QStringLiteral("actRedo")));
}

void Shortcut(TKvDorrimalForm& f, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Dialogs shown before took the activation; window shortcuts need it back.
    QApplication::setActiveWindow(&f);
    // The key goes to the page designer, so only shortcuts that act across the window reach the
    // Undo and Redo actions.
    f.CalPage()->setFocus();
    QTest::keyClick(f.CalPage(), key, modifiers);
}

} // namespace

// QtTest runs each private slot as a test, calling init before every one.
class MainWindowUndoTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void everyEditIsUndoneToTheSavedFileAndRedone();
    void keystrokesInAFieldAreOneStepUntilTheFieldIsLeft();
    void newOpenAndRevertStartTheHistoryAgain();
    void captionsNameTheStepInBothLanguages();

private:
    // Optional so that init can emplace a fresh folder per test; emplace destroys the previous one
    // first.
    std::optional<testsupport::THomeFolder> FHome;
};

void MainWindowUndoTest::init()
{
    // Every test starts from an empty private home folder holding the German language file.
    FHome.emplace();
    QVERIFY(FHome->AddGermanLanguage());
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
    // Emptied so that Paste in one test cannot pick up an item cut in another.
    QGuiApplication::clipboard()->clear();
}

void MainWindowUndoTest::everyEditIsUndoneToTheSavedFileAndRedone()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    TKvXUndoHistory& history = f->History();
    // A fresh window has nothing to undo.
    QVERIFY(!f->Action(QStringLiteral("actUndo"))->isEnabled());
    f->Action(QStringLiteral("actNewRect"))->trigger();
    f->Action(QStringLiteral("actNewText"))->trigger();
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    // Apart from one another: the rectangle in the corner, the text right of it, the month below.
    TKvDesignItem* text = Named(*f, QStringLiteral("Text 1"));
    // Positions are set directly on the items, which the history does not see; Rebuild and the
    // explicit Record below capture them as one step.
    for (auto [item, left, top] : {std::tuple{Named(*f, QStringLiteral("Rectangle 1")), 500, 500},
                                   std::tuple{text, 9000, 500},
                                   std::tuple{Named(*f, QStringLiteral("Month 1")), 500, 15000}}) {
        item->SetIntegerValue(diLeft, left);
        item->SetIntegerValue(diTop, top);
    }
    f->CalPage()->Rebuild();
    // The snapshot covers the document, the page collection and the calendar format settings, so a
    // later undo can restore any of the three.
    QVERIFY(history.Record({f->Document(), f->CalPage()->Collection(), f->Ini().CalendarFormat.FormatSettings},
                           QStringLiteral("Arrange")));
    // Three insertions plus the recorded Arrange step give position 4, the point the file is saved
    // at.
    QCOMPARE(history.Position(), 4);

    const QString file = FHome->File(QStringLiteral("page.vqp"));
    // Queues the name the Save As file dialog will answer with.
    AnswerFileDialog(file);
    QVERIFY(f->Prj()->SaveAs());
    QVERIFY(!f->Prj()->Modified());
    // The file dialog took the activation; shortcuts and clicks below need the window active
    // again.
    QApplication::setActiveWindow(f.get());
    const QByteArray savedFile = FileBytes(file);
    QVERIFY(!savedFile.isEmpty());
    // Both the bytes on disk and the in-memory dump are kept: the dump is compared after undoing,
    // the file after saving again.
    const QByteArray saved = Dump(*f);
    const TKvXFormatSettings names = f->Ini().CalendarFormat.FormatSettings;

    QStringList captions;
    // Records the Undo caption after each edit and checks the modified flag, with only the
    // calendar options step exempted; QVERIFY2 returns from the lambda, so a failure is reported
    // while the test goes on.
    auto step = [&](const char* what) {
        captions << UndoText(*f);
        QVERIFY2(f->Prj()->Modified() || QByteArray(what) == "calendar options", what);
    };
    TKvXDesignCollection& page = f->CalPage()->Collection();
    TKvDesignItem* rect = Named(*f, QStringLiteral("Rectangle 1"));
    // The click selects the rectangle, so the drag from its centre moves it.
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(rect));
    Drag(*f, Centre(rect), QPoint(40, 30));
    step("move");
    // The reference is taken after the move, so the handle at index 4 lies where the rectangle now
    // is; dragging from 2 pixels inside it by (25, 15) resizes.
    const TRect& handle = rect->HitRects[4];
    Drag(*f, QPoint(handle.Left + 2, handle.Top + 2), QPoint(25, 15));
    step("resize");
    TypeInto(f->ToolPanel()->findChild<QLineEdit*>(QStringLiteral("TopEdit")), QStringLiteral("12.5"));
    step("object panel");
    f->Action(QStringLiteral("actPageSetup"))->trigger();
    TypeInto(f->PagePanel()->findChild<QLineEdit*>(QStringLiteral("LeftEdit")), QStringLiteral("15"));
    step("page panel");
    // Clicked again so that Bring to Front and Lock act on the rectangle.
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(rect));
    f->Action(QStringLiteral("actBringToFront"))->trigger();
    step("z-order");
    f->Action(QStringLiteral("actLock"))->trigger();
    step("lock");
    // Renamed in the tree: F2, the new name, Return.
    QTreeWidget* tree = f->DesignTree();
    // Selecting the text on the page makes it the tree's current item, which F2 then edits.
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(text));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The editor appears inside the viewport only after events are processed, so its arrival is
    // awaited.
    QTRY_VERIFY((editor = tree->viewport()->findChild<QLineEdit*>()));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Title"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(text->DisplayName(), QStringLiteral("Title")); // committed on the next turn
    step("rename");
    TKvDesignItem* month = Named(*f, QStringLiteral("Month 1"));
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(month));
    // The answer must be queued before Delete, which asks for confirmation; the count then drops
    // from 3 to 2.
    AnswerNextMessage(QStringLiteral("Yes"));
    QTest::keyClick(f->CalPage(), Qt::Key_Delete);
    QTRY_COMPARE(page.Count(), 2);
    step("delete");
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(text));
    f->Action(QStringLiteral("actCut"))->trigger();
    // Cutting the text leaves only the rectangle.
    QCOMPARE(page.Count(), 1);
    step("cut");
    f->Action(QStringLiteral("actPaste"))->trigger();
    step("paste");
    // Registered before the trigger, because the modal dialog blocks until it is answered.
    WhenModal<TKvXMPasteDlg>([](TKvXMPasteDlg* d) {
        TypeInto(d->CopiesEdit, QStringLiteral("2"));
        QTest::keyClick(d->CopiesEdit, Qt::Key_Return);
    });
    f->Action(QStringLiteral("actMultiplePaste"))->trigger();
    // The single paste brought the count back to 2; two more copies give 4.
    QCOMPARE(page.Count(), 4);
    step("multiple paste");
    // The long name of the first month is changed in the dialog and checked as LongMonthNames[1]
    // in the settings.
    WhenModal<TKvXLocaleDlg>([](TKvXLocaleDlg* d) {
        TypeInto(d->MonthEdit(0, lcLongMonth), QStringLiteral("Janvier"));
        d->findChild<QAbstractButton*>(QStringLiteral("OKButton"))->click();
    });
    f->Action(QStringLiteral("actCalendarOptions"))->trigger();
    QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Janvier"));
    step("calendar options");
    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    step("insert");

    // Thirteen edits, one caption each, in the order they were made.
    QCOMPARE(captions, (QStringList{QStringLiteral("Undo Move"), QStringLiteral("Undo Resize"),
                                    QStringLiteral("Undo Property Change"), QStringLiteral("Undo Page Setup"),
                                    QStringLiteral("Undo Bring to Front"), QStringLiteral("Undo Lock Object"),
                                    QStringLiteral("Undo Rename"), QStringLiteral("Undo Delete"),
                                    QStringLiteral("Undo Cut"), QStringLiteral("Undo Paste"),
                                    QStringLiteral("Undo Multiple Paste"), QStringLiteral("Undo Calendar Options"),
                                    QStringLiteral("Undo Insert Object")}));
    // The four steps before the save plus the thirteen edits.
    QCOMPARE(history.Position(), 4 + 13);
    const QByteArray last = Dump(*f);

    // Undone to the saved state: the saved document, unmodified, the names as they were.
    for (int i = 0; i < 13; ++i) {
        QVERIFY(f->Prj()->Modified());
        Shortcut(*f, Qt::Key_Z, Qt::ControlModifier);
        if (i == 5) {
            // The delete undone: the month is back, selected and shown in the panel.
            month = Named(*f, QStringLiteral("Month 1"));
            QVERIFY(month);
            QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{month});
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Month 1"));
            QCOMPARE(f->ToolPanel()->Item(), month);
        }
    }
    // Back at the position the file was saved at, so the project counts as unmodified again.
    QCOMPARE(history.Position(), 4);
    QVERIFY(!f->Prj()->Modified());
    QCOMPARE(Dump(*f), saved);
    // The calendar options step is undone too, so the month names are the ones copied before the
    // edits.
    QVERIFY(f->Ini().CalendarFormat.FormatSettings == names);
    QVERIFY(!Named(*f, QStringLiteral("Rectangle 1"))->Locked());
    // Saved again there, the file is the one saved before, byte for byte.
    QVERIFY(f->Prj()->Save());
    QCOMPARE(FileBytes(file), savedFile);

    // Further back is modified again; forward with Ctrl+Shift+Z and Ctrl+Y to the last edit.
    Shortcut(*f, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f->Prj()->Modified());
    Shortcut(*f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!f->Prj()->Modified());
    // Thirteen redos alternate between the two redo shortcuts: Ctrl+Shift+Z at even i, Ctrl+Y at
    // odd i.
    for (int i = 0; i < 13; ++i)
        Shortcut(*f, i % 2 ? Qt::Key_Y : Qt::Key_Z, i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!f->Action(QStringLiteral("actRedo"))->isEnabled());
    QCOMPARE(Dump(*f), last);
    QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Janvier"));
    QVERIFY(f->Prj()->Modified());
    // Rectangle, text, the two pasted copies and the ellipse.
    QCOMPARE(page.Count(), 5);
    QCOMPARE(tree->topLevelItemCount(), 3); // Page Setup, Shapes, Texts
}

void MainWindowUndoTest::keystrokesInAFieldAreOneStepUntilTheFieldIsLeft()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    // The only item on the page.
    TKvDesignItem* rect = f->CalPage()->Collection().DesignItem(0);
    TKvXUndoHistory& history = f->History();
    auto* width = f->ToolPanel()->findChild<QLineEdit*>(QStringLiteral("WidthEdit"));
    auto* height = f->ToolPanel()->findChild<QLineEdit*>(QStringLiteral("HeightEdit"));
    const int before = history.Position();
    const int oldWidth = rect->Width();
    TypeInto(width, QStringLiteral("33.5"));
    // "33.5" typed into the field becomes a width of 3350, and the keystrokes of that one entry
    // make a single history step.
    QCOMPARE(rect->Width(), 3350);
    QCOMPARE(history.Position(), before + 1);
    TypeInto(height, QStringLiteral("20"));
    TypeInto(width, QStringLiteral("40"));
    // Each field left counts as one step: width, height, then width again.
    QCOMPARE(history.Position(), before + 3);
    // The page panel's fields the same way.
    f->Action(QStringLiteral("actPageSetup"))->trigger();
    TypeInto(f->PagePanel()->findChild<QLineEdit*>(QStringLiteral("TopEdit")), QStringLiteral("12.25"));
    QCOMPARE(history.Position(), before + 4);
    QCOMPARE(UndoText(*f), QStringLiteral("Undo Page Setup"));

    // The undo restores the top margin in the document, in the page collection and in the field
    // shown.
    f->Action(QStringLiteral("actUndo"))->trigger();
    QCOMPARE(f->Document().TopMargin, 0);
    QCOMPARE(f->CalPage()->Collection().TopMargin(), 0);
    QCOMPARE(f->PagePanel()->findChild<QLineEdit*>(QStringLiteral("TopEdit"))->text(), FormatLength(muMilimeters, 0));
    // The three field steps undone in reverse: width 40, height, width 33.5.
    f->Action(QStringLiteral("actUndo"))->trigger();
    f->Action(QStringLiteral("actUndo"))->trigger();
    f->Action(QStringLiteral("actUndo"))->trigger();
    // Looked up again, since the undo restored the collection.
    rect = f->CalPage()->Collection().DesignItem(0);
    QCOMPARE(rect->Width(), oldWidth);
    // The panel shows the item the step touched, with its values of then.
    QCOMPARE(f->ToolPanel()->Item(), rect);
    QCOMPARE(width->text(), FormatLength(muMilimeters, oldWidth));
}

void MainWindowUndoTest::newOpenAndRevertStartTheHistoryAgain()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    const QString file = FHome->File(QStringLiteral("one.vqp"));
    AnswerFileDialog(file);
    QVERIFY(f->Prj()->SaveAs());
    // After this, the ellipse insertion makes the project modified, so Revert asks for
    // confirmation.
    QVERIFY(f->History().CanUndo()); // saving keeps the history

    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    AnswerNextMessage(QStringLiteral("OK"));
    // After the OK answer, Revert reloads the saved file, which holds only the rectangle, with an
    // empty history.
    f->Action(QStringLiteral("actRevert"))->trigger();
    QTRY_VERIFY(!f->History().CanUndo());
    QCOMPARE(f->CalPage()->Collection().Count(), 1);

    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    // "Don't Save" discards the ellipse at the unsaved-changes prompt that New raises.
    AnswerNextMessage(QStringLiteral("Don't Save"));
    f->Action(QStringLiteral("actNew"))->trigger();
    QTRY_VERIFY(!f->History().CanUndo());
    QVERIFY(!f->Action(QStringLiteral("actUndo"))->isEnabled());
    // With nothing to undo, the caption names no step.
    QCOMPARE(UndoText(*f), QStringLiteral("Undo"));

    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    AnswerNextMessage(QStringLiteral("Don't Save"));
    // The queued answer is for the unsaved-changes prompt raised by opening over the modified
    // page.
    QVERIFY(f->Prj()->Open(file, false));
    QVERIFY(!f->History().CanUndo());
    QVERIFY(!f->History().CanRedo());
    QVERIFY(!f->Prj()->Modified());
}

void MainWindowUndoTest::captionsNameTheStepInBothLanguages()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    f->resize(900, 640);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    TKvDesignItem* rect = f->CalPage()->Collection().DesignItem(0);
    // No click first: the drag from the rectangle's centre moves it anyway.
    Drag(*f, Centre(rect), QPoint(30, 30));
    QCOMPARE(UndoText(*f), QStringLiteral("Undo Move"));
    QCOMPARE(RedoText(*f), QStringLiteral("Redo"));
    QVERIFY(!f->Action(QStringLiteral("actRedo"))->isEnabled());
    QCOMPARE(f->Action(QStringLiteral("actUndo"))->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(f->Action(QStringLiteral("actRedo"))->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}));
    f->Action(QStringLiteral("actUndo"))->trigger();
    // With the move undone, the caption names the insertion, the step now on top.
    QCOMPARE(UndoText(*f), QStringLiteral("Undo Insert Object"));
    QCOMPARE(RedoText(*f), QStringLiteral("Redo Move"));

    f->LanguageMenu()->actions().at(1)->trigger(); // German
    QCOMPARE(UndoText(*f), QStringLiteral("Rückgängig: Objekt einfügen"));
    QCOMPARE(RedoText(*f), QStringLiteral("Wiederholen: Verschieben"));
    f->Action(QStringLiteral("actRedo"))->trigger();
    QCOMPARE(UndoText(*f), QStringLiteral("Rückgängig: Verschieben"));
    QCOMPARE(RedoText(*f), QStringLiteral("Wiederholen"));

    // DORRIMAL_SCREENSHOTS=folder writes the window with its Edit menu open in both languages.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    // Without the variable, the test ends after the caption checks.
    if (folder.isEmpty())
        return;
    // Undone so that both Undo and Redo name a step in the shots.
    f->Action(QStringLiteral("actUndo"))->trigger();
    for (const char* language : {"de", "en"}) {
        if (QByteArray(language) == "en")
            f->LanguageMenu()->actions().at(0)->trigger();
        // The Edit menu is taken as the second action of the menu bar.
        QAction* editAction = f->menuBar()->actions().at(1);
        QMenu* edit = editAction->menu();
        const QPoint at = f->menuBar()->actionGeometry(editAction).bottomLeft();
        edit->popup(f->menuBar()->mapToGlobal(at));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QImage shot = f->grab().toImage();
        QPainter painter(&shot);
        // The popup menu is a window of its own and not part of the window's grab, so it is
        // painted onto the shot at its position mapped into the window.
        painter.drawPixmap(f->mapFromGlobal(edit->pos()), edit->grab());
        painter.end();
        shot.save(folder + QStringLiteral("/undo-menu-%1.png").arg(QLatin1String(language)));
        edit->hide();
    }
}

// The generated moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowUndoTest)
#include "MainWindowUndoTest.moc"
