// Cut, Copy, Paste and Multiple Paste in the main window with real widgets and events: the
// commands' enabled states, positions, counts, z-order and the design tree afterwards, the
// multiple paste dialog with its remembered values, the page's pop-up menu, and the platform
// clipboard (items from another copy, pictures from other programs, what Copy places there).
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"
#include "dialogs/MultiplePasteDialog.h"
#include "window/Project.h"
#include "panels/PagePanel.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "content/KvXLang.h"
#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>

using namespace kvtest;

namespace {

// Looks up a main-window action by its object name and reports whether it is enabled; the name
// must exist, because the pointer returned by Action is used without a check.
bool Enabled(TKvDorrimalForm& f, const char* name)
{
    return f.Action(QString::fromLatin1(name))->isEnabled();
}

// Packs the enabled states of Cut, Copy, Paste and Multiple Paste, in that order, into one string
// of '1' and '0' so that a single comparison checks all four; for example "1100" means Cut and
// Copy are on and both paste commands are off.
QString EnabledStates(TKvDorrimalForm& f)
{
    QString s;
    for (const char* name : {"actCut", "actCopy", "actPaste", "actMultiplePaste"})
        s += Enabled(f, name) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// A rectangle at (500, 500) and an ellipse moved to (6000, 3000); the rectangle selected by a click.
void TwoShapes(TKvDorrimalForm& f)
{
    f.Action(QStringLiteral("actNewRect"))->trigger();
    f.Action(QStringLiteral("actNewEllipse"))->trigger();
    // The ellipse was added second, so it is at index 1 of the page's collection.
    TKvDesignItem* ellipse = f.CalPage()->Collection().DesignItem(1);
    ellipse->SetIntegerValue(diLeft, 6000);
    ellipse->SetIntegerValue(diTop, 3000);
    // Rebuild after setting the position directly on the item, so the page takes up the moved
    // ellipse before the click.
    f.CalPage()->Rebuild();
    // The rectangle is selected through the page's own mouse handling, by a click at its centre,
    // not by setting the selection in code.
    QTest::mouseClick(f.CalPage(), Qt::LeftButton, {}, Centre(f.CalPage()->Collection().DesignItem(0)));
}

// Sends the key with Ctrl held to the page widget, so Ctrl+C, Ctrl+X and Ctrl+V go through the
// window's own shortcut handling.
void Key(TKvDorrimalForm& f, Qt::Key key)
{
    QTest::keyClick(f.CalPage(), key, Qt::ControlModifier);
}

} // namespace

// A Qt Test fixture: each private slot is one test case, and init runs before every one of them.
class MainWindowClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void copyAndPasteLandBesideOnTopSelected();
    void cutRemovesAndPasteRestores();
    void multiplePasteRemembersItsValues_data();
    void multiplePasteRemembersItsValues();
    void multiplePasteOffsetsReachTheSavedProject();
    void multiplePasteRefusesWhatItCannotTake_data();
    void multiplePasteRefusesWhatItCannotTake();
    void popupMenuOffersTheClipboard();
    void aPictureFromAnotherProgramBecomesAnImage();
    void itemsFromAnotherCopyArePasted();
    void dialogScreenshots();

private:
    // Held in an optional so that init can replace it with a fresh home folder for each test,
    // keeping settings and files from one test away from the next.
    std::optional<testsupport::THomeFolder> FHome;
};

void MainWindowClipboardTest::init()
{
    FHome.emplace();
    // The built-in language is loaded so that the captions, display names and messages compared
    // below are the English words.
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
    // Clearing the platform clipboard makes Paste start disabled; anything left there by an
    // earlier test would change the expected enabled states.
    QGuiApplication::clipboard()->clear();
}

void MainWindowClipboardTest::copyAndPasteLandBesideOnTopSelected()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    // QTRY_COMPARE retries until the window has caught up with the cleared clipboard; with an
    // empty page and an empty clipboard all four commands are off.
    QTRY_COMPARE(EnabledStates(*f), QStringLiteral("0000"));
    TwoShapes(*f);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{page.DesignItem(0)});
    // An item is selected but nothing has been copied yet, so only Cut and Copy are on.
    QCOMPARE(EnabledStates(*f), QStringLiteral("1100"));

    Key(*f, Qt::Key_C);
    // Ctrl+C puts the one selected item into the design clipboard, which turns on Paste and
    // Multiple Paste.
    QCOMPARE(f->Clip().Count(), 1);
    QCOMPARE(EnabledStates(*f), QStringLiteral("1111"));
    // The platform clipboard holds the items and a picture of them at 150 DPI.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat(QString::fromLatin1(DesignItemsMimeType)));
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    const TKvDesignItem* rect = page.DesignItem(0);
    // The PNG's pixel size is the rectangle's width and height converted at 150 DPI by
    // DevicePixels, so the picture matches the copied item's size.
    QCOMPARE(png.size(), QSize(DevicePixels(150, rect->Width()), DevicePixels(150, rect->Height())));
    // Clearing the modified flag here lets the check after the paste show that Paste itself marks
    // the project as changed.
    f->Prj()->SetModified(false);

    Key(*f, Qt::Key_V);
    QCOMPARE(page.Count(), 3);
    // The pasted item is appended after the two shapes that are already there, so it is at index
    // 2.
    auto* pasted = dynamic_cast<TKvDShapeItem*>(page.DesignItem(2));
    QVERIFY(pasted);
    QCOMPARE(pasted->ShapeType(), stRectangle);
    // A copy lands 5 mm down and right of its original, and a second paste 5 mm further, so that
    // each is seen.
    QCOMPARE(pasted->Left(), page.DesignItem(0)->Left() + 500);
    QCOMPARE(pasted->Top(), page.DesignItem(0)->Top() + 500);
    QCOMPARE(pasted->Width(), page.DesignItem(0)->Width());
    // The copy goes to the top of the z-order, above both originals.
    QCOMPARE(page.ZOrder.Item(2), pasted);
    // It is named apart from its original, chosen in the tree and selected on the page.
    QCOMPARE(pasted->DisplayName(), QStringLiteral("Rectangle 1 (2)"));
    QCOMPARE(NodeTexts(f->DesignTree()), (QStringList{QStringLiteral("Page Setup"), QStringLiteral("Shapes"),
                                                      QStringLiteral("  Rectangle 1"), QStringLiteral("  Ellipse 1"),
                                                      QStringLiteral("  Rectangle 1 (2)")}));
    QCOMPARE(f->DesignTree()->currentItem()->text(0), QStringLiteral("Rectangle 1 (2)"));
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{pasted});
    QCOMPARE(EnabledStates(*f), QStringLiteral("1111"));
    QVERIFY(f->Prj()->Modified());
    Key(*f, Qt::Key_V);
    QCOMPARE(page.Count(), 4);
    // The second paste is two steps of 500 from the original: 500 + 500 = 1000.
    QCOMPARE(page.DesignItem(3)->Left(), page.DesignItem(0)->Left() + 1000);
    QCOMPARE(page.DesignItem(3)->DisplayName(), QStringLiteral("Rectangle 1 (3)"));
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{page.DesignItem(3)});
    // The pasted item is a page item like any other: it can be chosen (where the second does not
    // cover it).
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, QPoint(pasted->HitRects[0].Left + 3, pasted->HitRects[0].Top + 3));
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{pasted});

    // A new rectangle counts the pasted ones.
    f->Action(QStringLiteral("actNewRect"))->trigger();
    // The new rectangle's number, 4, follows the original and the two pasted copies.
    QCOMPARE(page.DesignItem(4)->DisplayName(), QStringLiteral("Rectangle 4"));
}

void MainWindowClipboardTest::cutRemovesAndPasteRestores()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    TwoShapes(*f);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    // Clicking the ellipse's centre replaces the rectangle's selection with the ellipse.
    QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(page.DesignItem(1)));
    // TwoShapes put an ellipse at index 1, which is why a static_cast is used here.
    auto* ellipse = static_cast<TKvDShapeItem*>(page.DesignItem(1));
    // A colour that is not the default shows later that Cut and Paste carry the item's own
    // properties with it.
    ellipse->SetColorValue(shShapeColor, clFuchsia);
    f->Prj()->SetModified(false);

    // Ctrl+X removes the ellipse from the collection and from the z-order, and empties the
    // selection.
    Key(*f, Qt::Key_X);
    QCOMPARE(page.Count(), 1);
    QCOMPARE(page.ZOrder.Count(), 1);
    QCOMPARE(page.Selection.Count(), 0);
    QCOMPARE(NodeTexts(f->DesignTree()),
             (QStringList{QStringLiteral("Page Setup"), QStringLiteral("Shapes"), QStringLiteral("  Rectangle 1")}));
    QVERIFY(f->Prj()->Modified());
    // Nothing is selected, so Cut and Copy are off; the clipboard holds the ellipse, so both paste
    // commands are on.
    QCOMPARE(EnabledStates(*f), QStringLiteral("0011"));

    // Triggering the action itself, not Ctrl+V, checks the menu path into the same paste.
    f->Action(QStringLiteral("actPaste"))->trigger();
    QCOMPARE(page.Count(), 2);
    auto* back = dynamic_cast<TKvDShapeItem*>(page.DesignItem(1));
    QVERIFY(back);
    QCOMPARE(back->ShapeType(), stEllipse);
    QCOMPARE(back->GetColorValue(shShapeColor), clFuchsia);
    // The cut item comes back at its old position of 6000 and 3000, with no step added as there is
    // for a copied item.
    QCOMPARE(back->Left(), 6000);
    QCOMPARE(back->Top(), 3000);
    QCOMPARE(NodeTexts(f->DesignTree()).last(), QStringLiteral("  Ellipse 1"));
}

void MainWindowClipboardTest::multiplePasteRemembersItsValues_data()
{
    // Offsets are stored in units of 100 per millimetre and 2540 per inch, as the rows show: 10 mm
    // becomes 1000, and 2540 is shown as 1.000 in.
    QTest::addColumn<bool>("inches");
    QTest::addColumn<QList<int>>("stored");   // copies, h, v in the settings before
    QTest::addColumn<QStringList>("shown");   // what the dialog shows
    QTest::addColumn<QStringList>("typed");   // what is typed (copies, h, v)
    QTest::addColumn<QList<int>>("expected"); // copies, h, v afterwards
    QTest::newRow("millimetres") << false << QList<int>{1, 0, 0}
                                 << QStringList{QStringLiteral("1"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                                                QStringLiteral("mm")}
                                 << QStringList{QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("0")}
                                 << QList<int>{3, 1000, 0};
    // A refused field shows its last good value and the dialog stays open: a second Return
    // takes what is shown then.
    QTest::newRow("inches") << true << QList<int>{2, 2540, -1270}
                            << QStringList{QStringLiteral("2"), QStringLiteral("1.000"), QStringLiteral("-0.500"),
                                           QStringLiteral("in")}
                            << QStringList{QStringLiteral("2"), QStringLiteral("0.5"), QStringLiteral("x")}
                            << QList<int>{2, 1270, -1270};
    // An empty Copies field is refused and keeps the 4 it showed; the offsets are taken: -2.5 mm
    // becomes -250 and 7 mm becomes 700.
    QTest::newRow("copies not a number") << false << QList<int>{4, 100, 100}
                                         << QStringList{QStringLiteral("4"), QStringLiteral("1.00"),
                                                        QStringLiteral("1.00"), QStringLiteral("mm")}
                                         << QStringList{QString(), QStringLiteral("-2.5"), QStringLiteral("7")}
                                         << QList<int>{4, -250, 700};
}

void MainWindowClipboardTest::multiplePasteRemembersItsValues()
{
    QFETCH(bool, inches);
    QFETCH(QList<int>, stored);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, expected);
    auto f = ActiveWindow();
    QVERIFY(f);
    // Switching to inches with the page setup panel's radio button makes the dialog show inches
    // with three decimals.
    if (inches) {
        f->Action(QStringLiteral("actPageSetup"))->trigger();
        auto* button = f->PagePanel()->findChild<QRadioButton*>(QStringLiteral("inchesBtn"));
        QVERIFY(button);
        button->click();
        QCOMPARE(f->Units(), muInches);
    }
    // These values stand in for what earlier sessions left in the settings; the dialog must show
    // them when it opens.
    f->Ini().MPasteCopies = stored[0];
    f->Ini().MPasteHOffset = stored[1];
    f->Ini().MPasteVOffset = stored[2];
    f->Action(QStringLiteral("actNewRect"))->trigger();
    Key(*f, Qt::Key_C);

    // Cancel first: nothing is pasted and nothing remembered.
    WhenModal<TKvXMPasteDlg>([](TKvXMPasteDlg* d) { QTest::keyClick(d, Qt::Key_Escape); });
    f->Action(QStringLiteral("actMultiplePaste"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    QCOMPARE(f->Ini().MPasteCopies, stored[0]);

    QStringList seen;
    // seen is captured by reference so that the handler's reading is still there after the dialog
    // has closed.
    WhenModal<TKvXMPasteDlg>([&seen, typed](TKvXMPasteDlg* d) {
        seen << d->CopiesEdit->text() << d->HOffsetEdit->text() << d->VOffsetEdit->text() << d->HUnitLabel->text();
        TypeInto(d->CopiesEdit, typed[0]);
        TypeInto(d->HOffsetEdit, typed[1]);
        TypeInto(d->VOffsetEdit, typed[2]);
        QTest::keyClick(d->VOffsetEdit, Qt::Key_Return);
        // The dialog is still open only if the first Return was refused; the refused field then
        // shows its last good value, and the second Return accepts the values as shown.
        if (d->isVisible())
            QTest::keyClick(d->VOffsetEdit, Qt::Key_Return);
    });
    f->Action(QStringLiteral("actMultiplePaste"))->trigger();
    QCOMPARE(seen, shown);
    QCOMPARE((QList<int>{f->Ini().MPasteCopies, f->Ini().MPasteHOffset, f->Ini().MPasteVOffset}), expected);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    // The page holds the original plus one item for each copy.
    QCOMPARE(page.Count(), 1 + expected[0]);
    for (int k = 1; k <= expected[0]; ++k) {
        // Copy k is k offsets away from the original; in the millimetres row, copy 2 is 2 x 1000 =
        // 2000 to the right.
        QCOMPARE(page.DesignItem(k)->Left(), page.DesignItem(0)->Left() + k * expected[1]);
        QCOMPARE(page.DesignItem(k)->Top(), page.DesignItem(0)->Top() + k * expected[2]);
        // The copies follow the original in the z-order in the order they were made.
        QCOMPARE(page.ZOrder.IndexOf(page.DesignItem(k)), k);
    }
    // The tree has three rows (Page Setup, the group heading and the original) plus one row for
    // each copy.
    QCOMPARE(NodeTexts(f->DesignTree()).size(), 3 + expected[0]);
}

void MainWindowClipboardTest::multiplePasteOffsetsReachTheSavedProject()
{
    // The project is saved in the test's own home folder, which init replaces for the next test.
    const QString file = FHome->File(QStringLiteral("copies.vqp"));
    {
        auto f = ActiveWindow();
        QVERIFY(f);
        f->Action(QStringLiteral("actNewMonth"))->trigger();
        Key(*f, Qt::Key_C);
        WhenModal<TKvXMPasteDlg>([](TKvXMPasteDlg* d) {
            TypeInto(d->CopiesEdit, QStringLiteral("2"));
            TypeInto(d->HOffsetEdit, QStringLiteral("12.5"));
            // In millimetres, 12.5 and 30 become the 1250 and 3000 units that the saved file is
            // expected to hold.
            TypeInto(d->VOffsetEdit, QStringLiteral("30"));
            // Return in any field accepts the whole dialog, not only the field that has the focus.
            QTest::keyClick(d->CopiesEdit, Qt::Key_Return);
        });
        f->Action(QStringLiteral("actMultiplePaste"))->trigger();
        // The answer for the file dialog is queued before Save, because the untitled project asks
        // for a file name.
        AnswerFileDialog(file);
        f->Action(QStringLiteral("actSave"))->trigger();
        QVERIFY(QFile::exists(file));
        f->close();
    }
    TDorrimDesignBase saved;
    // A separate design object reads the saved file, so the checks look at what reached the disk
    // and not at the window's memory.
    QVERIFY(saved.LoadFromFile(file));
    QCOMPARE(saved.Months.Count(), 3);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(saved.Months.DesignItem(k)->Left(), saved.Months.DesignItem(0)->Left() + k * 1250);
        QCOMPARE(saved.Months.DesignItem(k)->Top(), saved.Months.DesignItem(0)->Top() + k * 3000);
        QCOMPARE(saved.Months.DesignItem(k)->ZIdx(), k);
    }
    // The values are remembered in the settings file.
    TDorrimIni ini;
    // The settings are read again from the settings file, not from the window's Ini, so this shows
    // that they were written out.
    QVERIFY(LoadSettingsFile(ini));
    QCOMPARE((QList<int>{ini.MPasteCopies, ini.MPasteHOffset, ini.MPasteVOffset}), (QList<int>{2, 1250, 3000}));
}

void MainWindowClipboardTest::multiplePasteRefusesWhatItCannotTake_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the last good value, shown again
    QTest::addColumn<QString>("why");   // in the main window's status bar
    // Builds the expected status-bar message for text that is not a number, quoting what was
    // typed; for an empty field the quotes enclose nothing.
    auto notANumber = [](const char* typed) {
        return QStringLiteral("\"%1\" is not a number; the value is kept.").arg(QLatin1String(typed));
    };
    // A4: offsets reach 1.2 times the longer side (356.40 mm) either way.
    const QString beyond = QStringLiteral("Only values from -356.40 to 356.40 are taken; the value is kept.");
    // The values kept come from the settings set in the test: 3 copies, 1000 shown as "10.00" and
    // -250 shown as "-2.50" in millimetres.
    QTest::newRow("copies empty") << "CopiesEdit" << "" << "3" << notANumber("");
    QTest::newRow("offset letters") << "HOffsetEdit" << "abc" << "10.00" << notANumber("abc");
    QTest::newRow("offset with a unit") << "VOffsetEdit" << "5mm" << "-2.50" << notANumber("5mm");
    // 400 mm is more than 356.40 mm, so the offset is refused as out of range.
    QTest::newRow("offset past the page") << "HOffsetEdit" << "400" << "10.00" << beyond;
    // "-1e9" reads as a number, so it is refused for its size and not as text.
    QTest::newRow("offset far back") << "VOffsetEdit" << "-1e9" << "-2.50" << beyond;
}

// OK refuses a field that is not a number or an offset past the page: the field shows its last
// good value, the reason is in the status bar, the dialog stays open and nothing is pasted.
void MainWindowClipboardTest::multiplePasteRefusesWhatItCannotTake()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, why);
    auto f = ActiveWindow();
    QVERIFY(f);
    f->Ini().MPasteCopies = 3;
    f->Ini().MPasteHOffset = 1000;
    f->Ini().MPasteVOffset = -250;
    f->Action(QStringLiteral("actNewRect"))->trigger();
    Key(*f, Qt::Key_C);
    QString after, message;
    bool open = false;
    // The handler records the field, the message and whether the dialog is open right after
    // Return, before Escape closes the dialog and lets the command return.
    WhenModal<TKvXMPasteDlg>([&](TKvXMPasteDlg* d) {
        auto* edit = d->findChild<QLineEdit*>(field);
        TypeInto(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        open = d->isVisible();
        after = edit->text();
        message = f->statusBar()->currentMessage();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    f->Action(QStringLiteral("actMultiplePaste"))->trigger();
    QVERIFY(open);
    QCOMPARE(after, shown);
    QCOMPARE(message, why);
    // After the refusal and the cancel, only the original rectangle is on the page.
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    QCOMPARE((QList<int>{f->Ini().MPasteCopies, f->Ini().MPasteHOffset, f->Ini().MPasteVOffset}),
             (QList<int>{3, 1000, -250}));
}

void MainWindowClipboardTest::popupMenuOffersTheClipboard()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    TwoShapes(*f);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QStringList captions;
    QString states;
    // A context menu runs its own event loop, so a timer started before the event is sent polls
    // until the menu is the active popup and then reads it.
    auto* timer = new QTimer;
    connect(timer, &QTimer::timeout, [&, timer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopping the timer and deleting it later makes the menu reading happen only once.
        timer->stop();
        timer->deleteLater();
        // Separators are skipped so that captions and states line up with one another, one entry
        // per command.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            captions << ShownCaption(a);
            states += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
        // Clicking the second entry, Copy, closes the menu and copies the rectangle, which the
        // checks after the event confirm.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
    });
    timer->start(10);
    // The event carries the rectangle's centre both in page coordinates and, through mapToGlobal,
    // in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, Centre(page.DesignItem(0)),
                            f->CalPage()->mapToGlobal(Centre(page.DesignItem(0))));
    // sendEvent delivers the event directly, so it returns only after the menu's loop has ended.
    QApplication::sendEvent(f->CalPage(), &event);
    // The clipboard's entries lead the item's menu, enabled as in the Edit menu.
    QCOMPARE(captions.mid(0, 4), (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                              QStringLiteral("Multiple Paste")}));
    // The rectangle is selected and nothing has been copied yet, the same states the Edit menu
    // shows.
    QCOMPARE(states.left(4), QStringLiteral("1100"));
    // QTRY waits in case the copy started by the menu click completes after the event has
    // returned.
    QTRY_COMPARE(f->Clip().Count(), 1);
    QCOMPARE(f->Clip().Content(0)->DisplayName(), QStringLiteral("Rectangle 1"));
}

void MainWindowClipboardTest::aPictureFromAnotherProgramBecomesAnImage()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A plain image with no design items in it, as another program would put on the clipboard.
    QGuiApplication::clipboard()->setImage(picture);
    // Only Paste is on: nothing is selected, and Multiple Paste stays off for a picture.
    QTRY_COMPARE(EnabledStates(*f), QStringLiteral("0010"));
    Key(*f, Qt::Key_V);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Count(), 1);
    auto* image = dynamic_cast<TKvDImageItem*>(page.DesignItem(0));
    QVERIFY(image);
    QCOMPARE(image->DisplayName(), QStringLiteral("Image 1"));
    // 300 pixels at 150 per inch is 2 inches, or 2 x 2540 = 5080 units; the 150-pixel height gives
    // 2540.
    QCOMPARE(image->Width(), 5080); // 300 pixels at 150 per inch
    QCOMPARE(image->Height(), 2540);
    // In the middle of the page in view, as an inserted picture.
    const TRect view = f->CalPage()->VisiblePageRect();
    // Only the horizontal centre is compared; both sides use integer halves.
    QCOMPARE(image->Left() + image->Width() / 2, (view.Left + view.Right) / 2);
    QCOMPARE(image->Picture().Width(), 300);
    QCOMPARE(QColor(image->Picture().Image().pixel(10, 10)), QColor(Qt::red));
    QVERIFY(image->ProportionalScale());
    QCOMPARE(NodeTexts(f->DesignTree()),
             (QStringList{QStringLiteral("Page Setup"), QStringLiteral("Images"), QStringLiteral("  Image 1")}));
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{image});
    QVERIFY(f->Prj()->Modified());
}

void MainWindowClipboardTest::itemsFromAnotherCopyArePasted()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    // What another running copy places there: a text item, under another copy's mark.
    TKvXDesignCollection other;
    auto* text = static_cast<TKvDTextItem*>(other.AddItemOf(TKvDTextItem::StaticClassInfo()));
    text->SetText(QStringLiteral("From elsewhere"));
    text->SetDisplayName(QStringLiteral("Text 7"));
    text->SetIntegerValue(diLeft, 4321);
    text->SetSelected(true);
    TKvXDesignClipboard theirs;
    theirs.Copy(other);
    // The clipboard takes ownership of data once setMimeData is called.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DesignItemsMimeType), theirs.ToText());
    data->setData(QStringLiteral("application/x-velmora-dorrimal-source"), "1:1");
    QGuiApplication::clipboard()->setMimeData(data);
    // Nothing is selected in this window, so Cut and Copy are off, and the items from the other
    // copy turn on both paste commands.
    QTRY_COMPARE(EnabledStates(*f), QStringLiteral("0011"));

    Key(*f, Qt::Key_V);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Count(), 1);
    auto* pasted = dynamic_cast<TKvDTextItem*>(page.DesignItem(0));
    QVERIFY(pasted);
    QCOMPARE(pasted->Text(), QStringLiteral("From elsewhere"));
    // Items from another copy keep their own position, 4321, and their display name.
    QCOMPARE(pasted->Left(), 4321);
    QCOMPARE(NodeTexts(f->DesignTree()),
             (QStringList{QStringLiteral("Page Setup"), QStringLiteral("Texts"), QStringLiteral("  Text 7")}));
    // The design clipboard holds them now, for Multiple Paste too.
    QCOMPARE(f->Clip().Count(), 1);
}

void MainWindowClipboardTest::dialogScreenshots()
{
    // DORRIMAL_SCREENSHOTS=folder writes the multiple paste dialog in both languages.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    // Screenshots are written only when a folder is given; otherwise the test is skipped.
    if (folder.isEmpty())
        QSKIP("no DORRIMAL_SCREENSHOTS folder");
    for (const char* language : {"en", "de"}) {
        // The German file is loaded only before the second pass; the first pass uses the built-in
        // English that init loaded.
        if (QByteArray(language) == "de")
            QVERIFY(LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0));
        // A dialog object with preset values of 3 copies and a horizontal offset of 1000, so the
        // screenshot shows filled-in fields.
        TKvXMultiplePasteDialog dialog;
        dialog.Copies = 3;
        dialog.HOffset = 1000;
        WhenModal<TKvXMPasteDlg>([folder, language](TKvXMPasteDlg* d) {
            d->grab().save(folder + QStringLiteral("/multiple-paste-%1.png").arg(QLatin1String(language)));
            // Rejecting closes the dialog, so Execute returns false, which the next line checks.
            d->reject();
        });
        QVERIFY(!dialog.Execute(nullptr));
    }
}

QTEST_MAIN(MainWindowClipboardTest)
#include "MainWindowClipboardTest.moc"
