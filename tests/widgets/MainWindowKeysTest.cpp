// The main window used as on a desktop: the page's menu on an item and on the empty page (by the
// right button and from the keyboard), menu mnemonics in every language, Ctrl+A wherever the page
// view has the focus, and Tab walking the items.
#include "designer/PageDesigner.h"
#include "window/MainWindow.h"
#include "panels/ObjectPanel.h"
#include "panels/PagePanel.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "content/KvXLang.h"
#include "page/KvXDesignBase.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <optional>

using namespace kvtest;

namespace {


// The entries of an open menu as they read, separators left out.
QStringList Entries(const QMenu* menu)
{
    QStringList entries;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            entries << ShownCaption(a);
    return entries;
}

// Acts on the next pop-up menu once it is shown, with what it offered seen first.
void WhenPopup(std::function<void(QMenu*)> act)
{
    // The timer has no parent so it outlives this call. It must be started before the event that
    // opens the menu, because the callback only runs from the event loop that is running while the
    // menu is up.
    auto* timer = new QTimer;
    // The timer is captured by value so the lambda can stop and free its own timer. The act
    // callback is captured by copy and stays valid after WhenPopup returns.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // activePopupWidget is null until a pop-up is open. When there is no pop-up, or it is not
        // a QMenu, or the menu is not yet visible, the callback waits for the next tick.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // The timer is stopped before act runs. A callback that itself spins the event loop, as a
        // key click or an answered message can, then cannot fire a second time on the same menu.
        // deleteLater frees the timer once control is back in the loop.
        timer->stop();
        timer->deleteLater();
        act(menu);
    });
    // The timer polls every 10 ms and keeps firing until a visible menu shows up.
    timer->start(10);
}

// Returns the first action whose shown caption equals Caption, or nullptr when the menu has no
// such entry.
QAction* EntryNamed(const QMenu* menu, const QString& caption)
{
    // Separators are not skipped here. A separator only matches if its shown caption equals
    // Caption.
    for (QAction* a : menu->actions())
        if (ShownCaption(a) == caption)
            return a;
    return nullptr;
}

// A right click at Where: the press selects, the menu opens, the release goes to the menu.
void RightClick(TKvXPageDesigner* designer, const QPoint& where)
{
    QTest::mousePress(designer, Qt::RightButton, {}, where);
    // QTest's mouse press does not produce a context-menu event, so one is built here with Mouse
    // as its reason and both local and global positions. sendEvent delivers it synchronously, so
    // this line returns only after the designer's handler has returned.
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, designer->mapToGlobal(where));
    QApplication::sendEvent(designer, &event);
    QTest::mouseRelease(designer, Qt::RightButton, {}, where);
}

// A point of the page where no item lies.
QPoint EmptySpot(TKvXPageDesigner* designer)
{
    // The point lies 3 pixels inside the bottom-right corner of the designer widget, so it stays
    // within the widget whatever its size.
    return QPoint(designer->width() - 3, designer->height() - 3);
}

// The captions of these actions as set, separators left out.
QStringList Captions(const QList<QAction*>& actions)
{
    // Unlike Entries, this keeps the raw text with its & marks, so Mnemonics can find the marked
    // letters. Actions with empty text are dropped as well as separators.
    QStringList captions;
    for (QAction* a : actions)
        if (!a->isSeparator() && !a->text().isEmpty())
            captions << a->text();
    return captions;
}

// The marked letters of these captions, lower case; a missing one counts as "?".
QString Mnemonics(const QStringList& captions)
{
    // Worked examples: "Save &As" gives 'a'. In "R&&D &Plan" the doubled && is skipped and 'p' is
    // taken. A caption with no single & gives '?'.
    QString letters;
    for (const QString& text : captions) {
        QChar mark = QLatin1Char('?');
        // The loop stops at the last character, because i + 1 < size. A trailing lone & therefore
        // has no letter after it and leaves '?'.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('&'))
                continue;
            if (text.at(i + 1) != QLatin1Char('&')) {
                // Only the first single & counts. A second mark later in the same caption is
                // ignored.
                mark = text.at(i + 1).toLower();
                break;
            }
            // This skips the second & of a doubled pair, which shows as a literal ampersand and
            // marks no letter.
            ++i;
        }
        // Each caption adds exactly one character, so position k of the result belongs to caption
        // k.
        letters += mark;
    }
    return letters;
}

// Returns false if any caption had no marked letter, or if two captions share one. An empty string
// counts as unique. For example, "fea" passes, while "fef" and "f?e" fail.
bool Unique(const QString& letters)
{
    for (qsizetype i = 0; i < letters.size(); ++i)
        if (letters.at(i) == QLatin1Char('?') || letters.indexOf(letters.at(i), i + 1) >= 0)
            return false;
    return true;
}

} // namespace

class MainWindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void itemMenuCommands_data();
    void itemMenuCommands();
    void aRightClickInsideASelectionKeepsIt();
    void lockEntryFollowsTheItem();
    void emptyPageMenu_data();
    void emptyPageMenu();
    void keyboardOpensTheMenu_data();
    void keyboardOpensTheMenu();
    void everyMenuHasUniqueMnemonics_data();
    void everyMenuHasUniqueMnemonics();
    void altFOpensTheFileMenu();
    void ctrlASelectsAllFromThePageView();
    void tabWalksTheItems();

private:
    // This is re-emplaced in init, so every test function gets a fresh home folder. emplace
    // destroys the previous folder before the new one is built.
    std::optional<testsupport::THomeFolder> FHome;
};

void MainWindowKeysTest::init()
{
    FHome.emplace();
    // Reloads the built-in language so that a language switch in an earlier test leaves no
    // captions behind. The captions compared in these tests are the English ones.
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void MainWindowKeysTest::itemMenuCommands_data()
{
    // Each row names an entry of the item's menu by its shown caption. It also says whether to
    // choose the entry by its marked letter or by a click on its rectangle.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("byMnemonic"); // else clicked
    QTest::newRow("cut, clicked") << QStringLiteral("Cut") << false;
    QTest::newRow("delete, by its letter") << QStringLiteral("Delete Active Object") << true;
    QTest::newRow("lock, by its letter") << QStringLiteral("Lock Object") << true;
    QTest::newRow("bring to front, clicked") << QStringLiteral("Bring to Front") << false;
    QTest::newRow("send backward, by its letter") << QStringLiteral("Send Backward") << true;
    QTest::newRow("properties, clicked") << QStringLiteral("Properties") << false;
}

void MainWindowKeysTest::itemMenuCommands()
{
    QFETCH(QString, entry);
    QFETCH(bool, byMnemonic);
    // Item 1 of the collection is the one the menu is opened on.
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvXDesignCollection& page = designer->Collection();
    TKvDesignItem* text = page.DesignItem(1);
    // The step count is taken before the menu opens. Every command except Properties must add
    // exactly one step to it.
    const int steps = f->History().StepCount();

    QStringList offered;
    bool chosen = false;
    // The callback captures by reference. The checks after RightClick expect it to have run, and
    // the menu to be finished with, by the time RightClick returns.
    WhenPopup([&](QMenu* menu) {
        offered = Entries(menu);
        QAction* a = EntryNamed(menu, entry);
        // An entry that is missing closes the menu so the test goes on. chosen stays false, so the
        // QVERIFY after the click fails.
        if (!a) {
            menu->close();
            return;
        }
        chosen = true;
        // Delete asks for confirmation while it runs, so the answer is set up before the key or
        // click that triggers it.
        if (entry == QLatin1String("Delete Active Object"))
            AnswerNextMessage(QStringLiteral("Yes"));
        if (byMnemonic)
            QTest::keyClick(menu, a->text().at(a->text().indexOf(QLatin1Char('&')) + 1).toLower().toLatin1());
        else
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    });
    // Centre gives the item's middle in designer coordinates, so the press selects that item and
    // the item's menu opens.
    RightClick(designer, Centre(text));
    QVERIFY(chosen);
    // This is the whole item menu in order. Lock Object is offered because the item starts
    // unlocked.
    QCOMPARE(offered, (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                   QStringLiteral("Multiple Paste"), QStringLiteral("Delete Active Object"),
                                   QStringLiteral("Lock Object"), QStringLiteral("Bring to Front"),
                                   QStringLiteral("Bring Forward"), QStringLiteral("Send Backward"),
                                   QStringLiteral("Send to Back"), QStringLiteral("Properties")}));

    // Cut and Delete both take the item off the page and out of the z-order. Only Cut leaves it on
    // the clipboard.
    if (entry == QLatin1String("Cut") || entry == QLatin1String("Delete Active Object")) {
        QTRY_COMPARE(page.Count(), 2);
        QVERIFY(!page.ZOrder.Items().contains(text));
        QCOMPARE(f->Clip().Count(), entry == QLatin1String("Cut") ? 1 : 0);
    } else if (entry == QLatin1String("Lock Object")) {
        QVERIFY(text->Locked());
    } else if (entry == QLatin1String("Bring to Front")) {
        // ZOrder lists back to front, so the last entry is the frontmost item.
        QCOMPARE(page.ZOrder.Items().last(), text);
    } else if (entry == QLatin1String("Send Backward")) {
        // One step back must reach index 0, so the item starts second in the z-order.
        QCOMPARE(page.ZOrder.Items().first(), text);
    } else {
        // The item's own panel, as its node in the tree shows it; nothing to undo.
        QCOMPARE(f->ToolPanel()->Item(), text);
        QVERIFY(f->ToolPanel()->isVisible());
        QCOMPARE(f->DesignTree()->currentItem()->text(0), text->DisplayName());
        // Properties only shows a panel, so the history must be unchanged. The early return skips
        // the one-step check below.
        QCOMPARE(f->History().StepCount(), steps);
        return;
    }
    // Every command is one step to undo, as from the Edit menu.
    QCOMPARE(f->History().StepCount(), steps + 1);
}

void MainWindowKeysTest::aRightClickInsideASelectionKeepsIt()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvXDesignCollection& page = designer->Collection();
    TKvDesignItem* rect = page.DesignItem(0);
    TKvDesignItem* ellipse = page.DesignItem(2);
    // A plain click on the rectangle, then a Shift click on the ellipse, makes a selection of two.
    QTest::mouseClick(designer, Qt::LeftButton, {}, Centre(rect));
    QTest::mouseClick(designer, Qt::LeftButton, Qt::ShiftModifier, Centre(ellipse));
    QCOMPARE(page.Selection.Count(), 2);

    // Properties shows the panel of the item clicked, not of the first selected.
    WhenPopup([&](QMenu* menu) {
        // This is checked while the menu is up: the right-button press inside the selection must
        // not have narrowed it.
        QCOMPARE(page.Selection.Count(), 2);
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(EntryNamed(menu, QStringLiteral("Properties"))).center());
    });
    RightClick(designer, Centre(ellipse));
    // The ellipse is the item under the click, although the rectangle was selected first.
    QCOMPARE(f->ToolPanel()->Item(), ellipse);

    // An item outside the selection becomes the selection.
    page.DesignItem(0)->SetSelected(true);
    page.DesignItem(2)->SetSelected(true);
    // The menu is only closed. What is checked is the selection that the press made.
    WhenPopup([](QMenu* menu) { menu->close(); });
    RightClick(designer, Centre(page.DesignItem(1)));
    // Only item 1 is selected now; the other two were dropped.
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{page.DesignItem(1)});
}

void MainWindowKeysTest::lockEntryFollowsTheItem()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvDesignItem* rect = designer->Collection().DesignItem(0);
    // The item is locked before the menu is built, so its menu offers Unlock in place of Lock.
    rect->SetLocked(true);
    QStringList offered;
    WhenPopup([&](QMenu* menu) {
        offered = Entries(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(EntryNamed(menu, QStringLiteral("Unlock Object"))).center());
    });
    RightClick(designer, Centre(rect));
    QVERIFY(offered.contains(QStringLiteral("Unlock Object")));
    QVERIFY(!offered.contains(QStringLiteral("Lock Object")));
    // The click on Unlock has taken effect by the time RightClick returns.
    QVERIFY(!rect->Locked());
    // The Edit menu still offers both.
    QVERIFY(f->Action(QStringLiteral("actLock"))->isVisible());
    QVERIFY(f->Action(QStringLiteral("actUnLock"))->isVisible());
}

void MainWindowKeysTest::emptyPageMenu_data()
{
    QTest::addColumn<QString>("entry");
    // Each row picks one of the entries of the empty page's menu to click.
    QTest::newRow("select all") << QStringLiteral("Select All");
    QTest::newRow("page setup") << QStringLiteral("Page Setup");
    QTest::newRow("paste") << QStringLiteral("Paste");
}

void MainWindowKeysTest::emptyPageMenu()
{
    QFETCH(QString, entry);
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvXDesignCollection& page = designer->Collection();
    // Something to paste, and the rectangle selected: a click on the empty page leaves nothing
    // selected, so the menu is the page's.
    QTest::mouseClick(designer, Qt::LeftButton, {}, Centre(page.DesignItem(0)));
    // Triggering the action directly copies the selected rectangle, which gives one item to paste.
    f->Action(QStringLiteral("actCopy"))->trigger();
    QStringList offered;
    QString enabled;
    WhenPopup([&](QMenu* menu) {
        offered = Entries(menu);
        // Adds one '1' or '0' per non-separator entry in menu order. "1111" therefore means all
        // four entries are enabled.
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                enabled += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(EntryNamed(menu, entry)).center());
    });
    // EmptySpot lies clear of the items, so the press there empties the selection and the page's
    // own menu opens.
    RightClick(designer, EmptySpot(designer));
    QCOMPARE(offered, (QStringList{QStringLiteral("Paste"), QStringLiteral("Multiple Paste"),
                                   QStringLiteral("Select All"), QStringLiteral("Page Setup")}));
    QCOMPARE(enabled, QStringLiteral("1111"));
    if (entry == QLatin1String("Select All")) {
        // Select All takes all three items.
        QCOMPARE(page.Selection.Count(), 3);
    } else if (entry == QLatin1String("Page Setup")) {
        QVERIFY(f->PagePanel()->isVisible());
        // Page Setup brings up the page panel and leaves nothing selected.
        QCOMPARE(page.Selection.Count(), 0);
    } else {
        // A paste from the page's menu lands where the menu was opened.
        QCOMPARE(page.Count(), 4);
        // PagePointAt turns the widget point into page coordinates. The pasted copy, the fourth
        // item, must have its top-left corner there rather than at the copied rectangle's place.
        const TPoint at = designer->PagePointAt(EmptySpot(designer));
        QCOMPARE(QPoint(page.DesignItem(3)->Left(), page.DesignItem(3)->Top()), QPoint(at.X, at.Y));
    }
}

void MainWindowKeysTest::keyboardOpensTheMenu_data()
{
    // Key and modifiers are stored as int so the data table can hold them. They are cast back to
    // Qt::Key and Qt::KeyboardModifiers when sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void MainWindowKeysTest::keyboardOpensTheMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvXDesignCollection& page = designer->Collection();

    // Nothing selected: the page's menu.
    QStringList offered;
    WhenPopup([&](QMenu* menu) {
        offered = Entries(menu);
        menu->close();
    });
    // Only the third entry is checked. On the page's menu (Paste, Multiple Paste, Select All, Page
    // Setup) that entry is Select All.
    QTest::keyClick(designer, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(offered.value(2), QStringLiteral("Select All"));

    // On the selection, at the item; Return chooses the first entry the arrows reach.
    TKvDesignItem* ellipse = page.DesignItem(2);
    // A click selects the ellipse, so the next key opens the item's menu.
    QTest::mouseClick(designer, Qt::LeftButton, {}, Centre(ellipse));
    TKvDesignItem* openedOn = nullptr;
    WhenPopup([&](QMenu* menu) {
        offered = Entries(menu);
        // The designer's context item is read while the menu is still up.
        openedOn = designer->ContextItem();
        // Starting from no highlight, the first Down reaches Cut and the second reaches Copy.
        // Return then triggers Copy.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(designer, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(offered.value(0), QStringLiteral("Cut"));
    QCOMPARE(openedOn, ellipse);
    // Down, Down: Copy.
    QCOMPARE(f->Clip().Count(), 1);
    // Copy, not Cut, was chosen, so all three items are still on the page.
    QCOMPARE(page.Count(), 3);
}

void MainWindowKeysTest::everyMenuHasUniqueMnemonics_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("english") << QStringLiteral("English");
    QTest::newRow("deutsch") << QStringLiteral("Deutsch");
    // These are the captions as the language menu shows them, with the accented letters given as
    // Unicode escapes.
    QTest::newRow("francais") << QStringLiteral("Fran\u00e7ais");
    QTest::newRow("espanol") << QStringLiteral("Espa\u00f1ol");
}

void MainWindowKeysTest::everyMenuHasUniqueMnemonics()
{
    QFETCH(QString, language);
    // init makes a new home folder for each row, so the three language files are added again every
    // time.
    for (const char* name : {"deutsch", "francais", "espanol"})
        QVERIFY(FHome->AddLanguage(QString::fromLatin1(name)));
    auto f = ActiveWindow();
    QVERIFY(f);
    // Switched from another language first, so the letters are those chosen again.
    const QString other = language == QLatin1String("Deutsch") ? QStringLiteral("English") : QStringLiteral("Deutsch");
    for (const QString& choice : {other, language}) {
        bool found = false;
        // Every action whose shown caption matches is triggered. found makes the row fail if the
        // menu lacks the language.
        for (QAction* a : f->LanguageMenu()->actions())
            if (ShownCaption(a) == choice) {
                a->trigger();
                found = true;
            }
        QVERIFY2(found, qPrintable(choice));
    }
    // Captions drops actions with empty text. A language that left the actions uncaptioned would
    // therefore pass the mnemonic check without testing anything.
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actNew"))).isEmpty(), false);
    // Undo names its step, and keeps a letter of its own.
    f->Action(QStringLiteral("actNewRect"))->trigger();

    // The menu bar's own entries are checked as one group. Every QMenu child follows, named by its
    // shown title for the failure message.
    QList<QPair<QString, QStringList>> menus{{QStringLiteral("menu bar"), Captions(f->menuBar()->actions())}};
    for (QMenu* m : f->findChildren<QMenu*>())
        if (m != f->CalPage()->PopupMenu())
            menus.append({ShownCaption(m->title()), Captions(m->actions())});
    // Both forms of the page's menu, with the item's locked and not.
    TKvXPageDesigner* designer = f->CalPage();
    TKvDesignItem* rect = designer->Collection().DesignItem(0);
    // The menu is opened four times: on the rectangle and on the empty page, with the rectangle
    // unlocked and then locked. Both the Lock and the Unlock forms are checked.
    for (bool locked : {false, true}) {
        rect->SetLocked(locked);
        for (const QPoint& where : {Centre(rect), EmptySpot(designer)}) {
            // The callback captures menus by reference. Each callback runs during its RightClick,
            // before the loop goes on.
            WhenPopup([&](QMenu* menu) {
                menus.append({QStringLiteral("page menu"), Captions(menu->actions())});
                menu->close();
            });
            RightClick(designer, where);
        }
    }
    // This guards against the search finding too few menus for the check to mean anything.
    QCOMPARE(menus.size() > 10, true);
    for (const auto& [name, captions] : menus) {
        const QString letters = Mnemonics(captions);
        // On failure the message gives the menu's name and its raw captions with their & marks, so
        // the clash or the missing letter can be seen.
        QVERIFY2(Unique(letters), qPrintable(name + QStringLiteral(": ") + captions.join(QStringLiteral(" | "))));
    }
}

void MainWindowKeysTest::altFOpensTheFileMenu()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    // The File menu is the first entry of the menu bar.
    QMenu* file = f->menuBar()->actions().at(0)->menu();
    QVERIFY(file);
    QCOMPARE(ShownCaption(file->title()), QStringLiteral("File"));
    // The raw title carries the & before F, which is what makes Alt+F open this menu.
    QCOMPARE(file->title(), QStringLiteral("&File"));
    // The key goes to the window itself, not to the menu bar.
    QTest::keyClick(f.get(), Qt::Key_F, Qt::AltModifier);
    // The menu shows through the event loop, hence the retrying check.
    QTRY_VERIFY(file->isVisible());
    // Escape closes the menu so no pop-up is left over.
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
}

void MainWindowKeysTest::ctrlASelectsAllFromThePageView()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvXDesignCollection& page = designer->Collection();
    // ScrollParent is the scroll area holding the page. Ctrl+A must work with the focus on either
    // the page or the scroll area.
    auto* scroll = designer->ScrollParent();
    QVERIFY(scroll);
    // Both pointers are cast to QWidget so they fit one initializer list.
    for (QWidget* focus : {static_cast<QWidget*>(designer), static_cast<QWidget*>(scroll)}) {
        // The selection is cleared first, so each pass shows that its own Ctrl+A selected all
        // three items.
        designer->ClearSelection();
        focus->setFocus();
        // Focus is checked before the key is sent, so a failed setFocus is not mistaken for a
        // missing shortcut.
        QCOMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(page.Selection.Count(), 3);
    }
    // In the tree Ctrl+A is the tree's: the page's selection stays.
    designer->ClearSelection();
    f->DesignTree()->setFocus();
    QTest::keyClick(f->DesignTree(), Qt::Key_A, Qt::ControlModifier);
    // The tree takes Ctrl+A for itself, so none of the page's items is selected.
    QCOMPARE(page.Selection.Count(), 0);
}

void MainWindowKeysTest::tabWalksTheItems()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvXDesignCollection& page = designer->Collection();
    // This is the z-order as it stands before any Tab, back to front. The expected indices below
    // refer to it.
    const QList<TKvDesignItem*> z = page.ZOrder.Items();
    // The selection is read again at each step.
    auto selected = [&page] { return page.Selection.Items(); };
    // Tab from nothing to the first in paint order, onwards and round; Shift+Tab back.
    const struct {
        Qt::KeyboardModifiers Modifiers;
        int Expected;
    } steps[] = {{Qt::NoModifier, 0}, {Qt::NoModifier, 1}, {Qt::NoModifier, 2}, {Qt::NoModifier, 0},
                 {Qt::ShiftModifier, 2}, {Qt::ShiftModifier, 1}};
    for (const auto& step : steps) {
        QTest::keyClick(designer, Qt::Key_Tab, step.Modifiers);
        QCOMPARE(selected(), QList<TKvDesignItem*>{z[step.Expected]});
        // The tree's current node follows the selection made by Tab.
        QCOMPARE(f->DesignTree()->currentItem()->text(0), z[step.Expected]->DisplayName());
        // Tab stays in the designer while there are items to walk.
        QCOMPARE(QApplication::focusWidget(), designer);
    }
    // From a selection of two, onwards from the upper one.
    QTest::mouseClick(designer, Qt::LeftButton, Qt::ShiftModifier, Centre(z[0]));
    QCOMPARE(page.Selection.Count(), 2);
    QTest::keyClick(designer, Qt::Key_Tab);
    // Going onwards from z[1], the upper of the two, gives z[2].
    QCOMPARE(selected(), QList<TKvDesignItem*>{z[2]});
    // An empty page lets the focus move on.
    designer->SelectAll();
    // Cutting all three items leaves the page empty.
    f->Action(QStringLiteral("actCut"))->trigger();
    QCOMPARE(page.Count(), 0);
    // The focus is set again so the Tab below starts from the designer.
    designer->setFocus();
    QTest::keyClick(designer, Qt::Key_Tab);
    // With no items to walk, the Tab moves the focus away from the designer.
    QVERIFY(QApplication::focusWidget() != designer);
}

QTEST_MAIN(MainWindowKeysTest)
#include "MainWindowKeysTest.moc"
