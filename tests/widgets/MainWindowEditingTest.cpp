// Everyday editing in the main window with real events: deleting and cutting several items of
// several kinds at once (from the page and from the design tree), clicks that change nothing,
// the right and middle buttons, and opening a file that cannot be opened, which must leave the
// open project as it was.
#include "designer/PageDesigner.h"
#include "window/MainWindow.h"
#include "window/Project.h"
#include "panels/ObjectPanel.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "TestFiles.h"
#include "content/KvXLang.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"
#include "page/KvXUndo.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>

using namespace kvtest;
using testsupport::FileBytes;
using testsupport::WriteBytes;

namespace {


// Closes the pop-up menu that a right click opens, once it is shown.
void CloseNextPopup()
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace

class MainWindowEditingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void severalItemsGoTogether_data();
    void severalItemsGoTogether();
    void aClickThatChangesNothingIsNoChange_data();
    void aClickThatChangesNothingIsNoChange();
    void rightAndMiddleButtonsSelectAndMove();
    void aSecondButtonEndsADragWithoutTrace();
    void aFileThatCannotBeOpenedKeepsTheProject_data();
    void aFileThatCannotBeOpenedKeepsTheProject();
    void revertToADamagedFileKeepsTheChanges();
    void screenshots();

private:
    std::optional<testsupport::THomeFolder> FHome;
};

void MainWindowEditingTest::init()
{
    FHome.emplace();
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void MainWindowEditingTest::severalItemsGoTogether_data()
{
    QTest::addColumn<bool>("sample"); // the wall-calendar sample, else three items of three kinds
    QTest::addColumn<QString>("how"); // "delete", "tree delete" or "cut"
    QTest::newRow("sample, select all, Delete") << true << QStringLiteral("delete");
    QTest::newRow("three kinds, select all, Delete") << false << QStringLiteral("delete");
    QTest::newRow("sample, select all, Delete in the tree") << true << QStringLiteral("tree delete");
    QTest::newRow("three kinds, shift-click, Cut") << false << QStringLiteral("cut");
    QTest::newRow("sample, select all, Cut") << true << QStringLiteral("cut");
}

void MainWindowEditingTest::severalItemsGoTogether()
{
    QFETCH(bool, sample);
    QFETCH(QString, how);
    auto f = ActiveWindow();
    QVERIFY(f);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    if (sample) {
        QVERIFY(f->Prj()->Open(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"), false));
        QCOMPARE(page.Count(), 8);
        f->CalPage()->setFocus();
        QTest::keyClick(f->CalPage(), Qt::Key_A, Qt::ControlModifier);
    } else {
        ThreeItemsApart(*f);
        if (how == QLatin1String("cut")) {
            for (int i = 0; i < page.Count(); ++i)
                QTest::mouseClick(f->CalPage(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ShiftModifier,
                                  Centre(page.DesignItem(i)));
        } else {
            f->CalPage()->setFocus();
            QTest::keyClick(f->CalPage(), Qt::Key_A, Qt::ControlModifier);
        }
    }
    const int count = page.Count();
    QCOMPARE(page.Selection.Count(), count);

    if (how == QLatin1String("cut")) {
        f->Action(QStringLiteral("actCut"))->trigger();
        QCOMPARE(f->Clip().Count(), count);
    } else {
        AnswerNextMessage(QStringLiteral("Yes"));
        QWidget* target = f->CalPage();
        if (how == QLatin1String("tree delete")) {
            target = f->DesignTree();
            target->setFocus();
        }
        QTest::keyClick(target, Qt::Key_Delete);
    }
    QCOMPARE(page.Count(), 0);
    QCOMPARE(page.ZOrder.Count(), 0);
    QCOMPARE(page.Selection.Count(), 0);
    QCOMPARE(NodeTexts(f->DesignTree()), QStringList{QStringLiteral("Page Setup")});
    QVERIFY(f->Prj()->Modified());

    // One step undoes them all; after a cut, one paste brings each back once.
    if (how == QLatin1String("cut")) {
        f->Action(QStringLiteral("actPaste"))->trigger();
        QCOMPARE(page.Count(), count);
    } else {
        f->Action(QStringLiteral("actUndo"))->trigger();
        QCOMPARE(page.Count(), count);
    }
}

void MainWindowEditingTest::aClickThatChangesNothingIsNoChange_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<bool>("onGrid"); // the rectangle stands on grid lines before the click
    QTest::addColumn<bool>("changed");
    QTest::newRow("no snapping") << false << false << false;
    QTest::newRow("snapping, on the grid") << true << true << false;
    QTest::newRow("snapping, off the grid") << true << false << true;
}

void MainWindowEditingTest::aClickThatChangesNothingIsNoChange()
{
    QFETCH(bool, snap);
    QFETCH(bool, onGrid);
    QFETCH(bool, changed);
    auto f = ActiveWindow();
    QVERIFY(f);
    TKvXPageDesigner* designer = f->CalPage();
    designer->SetIntegerValue(dvGridX, 500);
    designer->SetIntegerValue(dvGridY, 500);
    designer->SetBooleanValue(dbSnapToGrid, snap);
    f->Action(QStringLiteral("actNewRect"))->trigger();
    TKvDesignItem* rect = designer->Collection().DesignItem(0);
    const int left = onGrid ? designer->Composer().SnapX(1234) : 1234;
    const int top = onGrid ? designer->Composer().SnapY(1234) : 1234;
    rect->SetIntegerValue(diLeft, left);
    rect->SetIntegerValue(diTop, top);
    designer->Rebuild();
    designer->ClearSelection();
    f->Prj()->SetModified(false);
    const int steps = f->History().StepCount();

    // A click on the body selects and a second click on it keeps it: neither changes anything
    // unless snapping moves the item.
    QTest::mouseClick(designer, Qt::LeftButton, {}, Centre(rect));
    QTest::mouseClick(designer, Qt::LeftButton, {}, Centre(rect));
    QCOMPARE(designer->Collection().Selection.Items(), QList<TKvDesignItem*>{rect});
    QCOMPARE(f->Prj()->Modified(), changed);
    QCOMPARE(f->History().StepCount() > steps, changed);
    QCOMPARE(rect->Left() != left || rect->Top() != top, changed);
}

void MainWindowEditingTest::rightAndMiddleButtonsSelectAndMove()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvXDesignCollection& page = designer->Collection();
    designer->SetBooleanValue(dbSnapToGrid, false);

    // A right click selects what it was pressed on before its menu opens, so the menu's
    // commands act on that item.
    TKvDesignItem* text = page.DesignItem(1);
    CloseNextPopup();
    QTest::mousePress(designer, Qt::RightButton, {}, Centre(text));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, Centre(text), designer->mapToGlobal(Centre(text)));
    QApplication::sendEvent(designer, &menu);
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{text});
    QCOMPARE(f->DesignTree()->currentItem()->text(0), text->DisplayName());
    QTest::mouseRelease(designer, Qt::RightButton, {}, Centre(text));
    QCOMPARE(text->Left(), 6000);

    // The middle button selects and drags like the left one.
    TKvDesignItem* ellipse = page.DesignItem(2);
    const QPoint from = Centre(ellipse);
    QTest::mousePress(designer, Qt::MiddleButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 20), designer->mapToGlobal(from + QPoint(30, 20)),
                     Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(designer, &move);
    QTest::mouseRelease(designer, Qt::MiddleButton, {}, from + QPoint(30, 20));
    QCOMPARE(page.Selection.Items(), QList<TKvDesignItem*>{ellipse});
    QVERIFY(ellipse->Left() > 11000);
    QVERIFY(ellipse->Top() > 9000);
}

void MainWindowEditingTest::aSecondButtonEndsADragWithoutTrace()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    ThreeItemsApart(*f);
    TKvXPageDesigner* designer = f->CalPage();
    TKvDesignItem* rect = designer->Collection().DesignItem(0);
    auto visibleChildren = [designer] {
        int n = 0;
        for (QWidget* child : designer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            n += child->isVisible() ? 1 : 0;
        return n;
    };
    const int before = visibleChildren();

    // A drag of the rectangle shows its frame; the right button during it ends it in place.
    const QPoint from = Centre(rect);
    QTest::mousePress(designer, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 40), designer->mapToGlobal(from + QPoint(40, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(designer, &move);
    QCOMPARE(visibleChildren(), before + 1);
    QTest::mousePress(designer, Qt::RightButton, {}, from + QPoint(40, 40));
    QTest::mouseRelease(designer, Qt::RightButton, {}, from + QPoint(40, 40));
    QTest::mouseRelease(designer, Qt::LeftButton, {}, from + QPoint(40, 40));
    QCOMPARE(visibleChildren(), before);
    QCOMPARE(rect->Left(), 1000);
    QVERIFY(!designer->Moving());

    // The same for a band over empty space.
    const QPoint empty(designer->width() - 20, designer->height() - 20);
    QTest::mousePress(designer, Qt::LeftButton, {}, empty);
    QMouseEvent band(QEvent::MouseMove, empty - QPoint(60, 60), designer->mapToGlobal(empty - QPoint(60, 60)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(designer, &band);
    QCOMPARE(visibleChildren(), before + 1);
    QTest::mousePress(designer, Qt::MiddleButton, {}, empty - QPoint(60, 60));
    QCOMPARE(visibleChildren(), before);
    QTest::mouseRelease(designer, Qt::MiddleButton, {}, empty - QPoint(60, 60));
    QTest::mouseRelease(designer, Qt::LeftButton, {}, empty - QPoint(60, 60));
    QCOMPARE(visibleChildren(), before);
}

void MainWindowEditingTest::aFileThatCannotBeOpenedKeepsTheProject_data()
{
    QTest::addColumn<QString>("damage"); // what is done to a saved project
    QTest::addColumn<QString>("reason"); // what the message says about it
    QTest::newRow("cut short") << QStringLiteral("cut") << QStringLiteral("cut short: it ends at byte");
    QTest::newRow("damaged in the middle") << QStringLiteral("flip") << QStringLiteral("damaged at byte");
    QTest::newRow("another kind of file") << QStringLiteral("png") << QStringLiteral("not a project");
    QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("not a project");
    QTest::newRow("plain text cut short") << QStringLiteral("text cut") << QStringLiteral("cut short");
    QTest::newRow("a damaged picture") << QStringLiteral("picture") << QStringLiteral("picture in the file is damaged");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("cannot be read");
}

void MainWindowEditingTest::aFileThatCannotBeOpenedKeepsTheProject()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTemporaryDir work;
    const QString saved = work.filePath(QStringLiteral("mine.vqp"));
    const QString broken = work.filePath(QStringLiteral("broken.vqp"));

    auto f = ActiveWindow();
    QVERIFY(f);
    // A saved project with a picture, written plain or compressed, and damaged as the row says.
    {
        TDorrimDesignBase document;
        QVERIFY(document.LoadFromFile(damage == QLatin1String("picture")
                                          ? QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/gallery.vqp")
                                          : QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp")));
        QVERIFY(document.SaveToFile(saved, !damage.startsWith(QLatin1String("text")) && damage != QLatin1String("picture")));
    }
    QByteArray bytes = FileBytes(saved);
    QVERIFY(!bytes.isEmpty());
    if (damage == QLatin1String("cut") || damage == QLatin1String("text cut")) {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("flip")) {
        for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
            bytes[i] = char(bytes[i] ^ 0x5a);
    } else if (damage == QLatin1String("png")) {
        bytes = FileBytes(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.png"));
    } else if (damage == QLatin1String("empty")) {
        bytes.clear();
    } else if (damage == QLatin1String("picture")) {
        // The first picture's stored bytes after its class name and length ("TJPEGImage", then
        // 32 bits): a JPEG whose header is broken, on the same line of digits.
        const qsizetype at = bytes.indexOf("0A544A504547496D616765");
        QVERIFY(at > 0);
        const qsizetype data = at + 22 + 8;
        for (qsizetype i = data; i < data + 30; ++i)
            bytes[i] = '0';
    }
    if (damage == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(broken));
    else
        QVERIFY(WriteBytes(broken, bytes));

    // The project the user has: three items, changed, under its own name.
    QVERIFY(f->Prj()->Open(saved, false));
    TKvXDesignCollection& page = f->CalPage()->Collection();
    const int count = page.Count();
    f->Action(QStringLiteral("actNewRect"))->trigger();
    QVERIFY(f->Prj()->Modified());

    // Open, No to the save question, then the file: the page stays as it was, and the message
    // says why.
    AnswerNextMessage(QStringLiteral("Don't Save"));
    QString told;
    AnswerNextMessage(QStringLiteral("OK"), &told);
    QVERIFY(!f->Prj()->Open(broken, false));
    QVERIFY2(told.contains(reason, Qt::CaseInsensitive), qPrintable(told));
    QCOMPARE(page.Count(), count + 1);
    QVERIFY(f->Prj()->Modified());
    QCOMPARE(f->Prj()->FileName(), saved);
    QVERIFY(!f->Prj()->RecentFiles().contains(broken));
}

void MainWindowEditingTest::revertToADamagedFileKeepsTheChanges()
{
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("mine.vqp"));
    QVERIFY(QFile::copy(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"), file));
    auto f = ActiveWindow();
    QVERIFY(f);
    QVERIFY(f->Prj()->Open(file, false));
    f->Action(QStringLiteral("actNewRect"))->trigger();
    const int count = f->CalPage()->Collection().Count();
    // Meanwhile the file on disk was cut short.
    QByteArray bytes = FileBytes(file);
    QVERIFY(WriteBytes(file, bytes.left(bytes.size() / 2)));

    AnswerNextMessage(QStringLiteral("OK")); // all changes will be lost
    QString told;
    AnswerNextMessage(QStringLiteral("OK"), &told);
    f->Prj()->Revert();
    QVERIFY2(told.contains(QLatin1String("cut short")), qPrintable(told));
    QCOMPARE(f->CalPage()->Collection().Count(), count);
    QVERIFY(f->Prj()->Modified());
    QCOMPARE(f->Prj()->FileName(), file);
}

void MainWindowEditingTest::screenshots()
{
    // DORRIMAL_SCREENSHOTS=folder writes, in both languages, the window with a locked item marked
    // in the tree and a refused length, and the message of a file that cannot be opened.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QVERIFY(FHome->AddGermanLanguage());
    QTemporaryDir work;
    const QString project = work.filePath(QStringLiteral("wall.vqp"));
    const QString broken = work.filePath(QStringLiteral("broken.vqp"));
    const QByteArray bytes = FileBytes(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"));
    QVERIFY(WriteBytes(project, bytes));
    QVERIFY(WriteBytes(broken, bytes.left(bytes.size() / 2)));
    auto f = ActiveWindow();
    QVERIFY(f);
    f->resize(1100, 800);
    QVERIFY(f->Prj()->Open(project, false));
    for (const char* language : {"en", "de"}) {
        if (QLatin1String(language) == QLatin1String("de"))
            f->LanguageMenu()->actions().at(1)->trigger();
        TKvXDesignCollection& page = f->CalPage()->Collection();
        QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(page.DesignItem(0)));
        f->Action(QStringLiteral("actLock"))->trigger();
        QTest::mouseClick(f->CalPage(), Qt::LeftButton, {}, Centre(page.DesignItem(1)));
        auto* left = f->ToolPanel()->findChild<QLineEdit*>(QStringLiteral("LeftEdit"));
        QVERIFY(left);
        // The progress display of an open takes the activation away; a user's window has it.
        QApplication::setActiveWindow(f.get());
        TypeInto(left, QStringLiteral("abc"));
        QTest::keyClick(left, Qt::Key_Tab);
        f->grab().save(folder + QStringLiteral("/editing-window-%1.png").arg(QLatin1String(language)));
        f->Prj()->SetModified(false); // no save question before the message
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            box->grab().save(folder + QStringLiteral("/editing-failed-open-%1.png").arg(QLatin1String(language)));
            box->buttons().first()->click();
        });
        QVERIFY(!f->Prj()->Open(broken, false));
        f->Action(QStringLiteral("actUnLock"))->trigger();
    }
}

QTEST_MAIN(MainWindowEditingTest)
#include "MainWindowEditingTest.moc"
