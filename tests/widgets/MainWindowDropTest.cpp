// Pictures and projects dropped on the window as a file manager or a browser drops them, and a
// large photograph inserted from a file: where the items land, how large, and what is refused.
#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "document/KvXBorderItem.h"
#include "window/Project.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <cstdlib>
#include <optional>

using namespace kvtest;

namespace {

// Writes a w by h picture of one colour into the home folder and returns its path, or an empty
// string if saving fails; QImage::save picks the format from the suffix, so "blue.jpg" becomes a
// JPEG.
QString Picture(const testsupport::THomeFolder& home, const QString& name, int w, int h, QColor colour)
{
    QImage pixels(w, h, QImage::Format_RGB32);
    pixels.fill(colour);
    const QString file = home.File(name);
    return pixels.save(file) ? file : QString();
}

// Drags Data over the window and drops it at Point of the page, as the platform delivers a drop.
bool Drop(TKvDorrimalForm& form, QMimeData* data, QPoint pointOnPage)
{
    // Point is in the page widget's coordinates, but the events go to the form, so it is first
    // mapped into the form's coordinates.
    const QPoint at = form.CalPage()->mapTo(&form, pointOnPage);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    // If the enter event is refused, the window would not take a move or a drop, so the drop
    // counts as refused and they are not sent.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    // The result is whether the drop as a whole was accepted; the drop of four addresses of which
    // only two are pictures still expects true.
    return drop.isAccepted();
}

QPoint ItemCentre(const TKvDesignItem* item)
{
    // Integer halves, so an odd width or height rounds the centre down by half a unit.
    return QPoint(item->Left() + item->Width() / 2, item->Top() + item->Height() / 2);
}

} // namespace

class MainWindowDropTest : public QObject {
    Q_OBJECT
private slots:
    // Each test builds its own home folder and cleanup destroys it, so no folder object outlives
    // its test.
    void init() { FHome.emplace(); }
    void cleanup() { FHome.reset(); }
    void aLargePhotoFitsInsideTheMargins();
    void picturesLandWhereDroppedAndTheRestIsNamed();
    void aDroppedProjectOpensAndImageDataBecomesAPicture();

private:
    // Optional, so init and cleanup can create and destroy it for each test.
    std::optional<testsupport::THomeFolder> FHome;
};

void MainWindowDropTest::aLargePhotoFitsInsideTheMargins()
{
    // 3000 by 2000 pixels, a 3:2 ratio.
    const QString photo = Picture(*FHome, QStringLiteral("photo.png"), 3000, 2000, Qt::darkGreen);
    QVERIFY(!photo.isEmpty());
    auto f = StartedWindow();
    QVERIFY(f);
    // Queued before the action, because actNewImage asks for its file through a dialog.
    AnswerFileDialog(photo);
    f->Action(QStringLiteral("actNewImage"))->trigger();
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Count(), 1);
    const TKvDesignItem* image = page.DesignItem(0);
    // At 150 per inch it would be 508 x 339 mm; the width inside the margins is what it gets.
    const int room = f->CalPage()->PageWidth() - page.LeftMargin() - page.RightMargin();
    QCOMPARE(image->Width(), room);
    // The height keeps the 3:2 ratio; room * 2 / 3 truncates, so one unit either way is allowed.
    QVERIFY(std::abs(image->Height() - room * 2 / 3) <= 1);
    QVERIFY(image->Left() >= 0 && image->Left() + image->Width() <= f->CalPage()->PageWidth());
}

void MainWindowDropTest::picturesLandWhereDroppedAndTheRestIsNamed()
{
    const QString red = Picture(*FHome, QStringLiteral("red.png"), 300, 150, Qt::red);
    const QString blue = Picture(*FHome, QStringLiteral("blue.jpg"), 150, 300, Qt::blue);
    const QString notes = FHome->File(QStringLiteral("notes.txt"));
    QFile text(notes);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("shopping list") > 0);
    text.close();
    auto f = StartedWindow();
    QVERIFY(f);
    // Half the page widget's centre plus an offset, which gives a point away from the middle of
    // the page widget.
    const QPoint point = f->CalPage()->rect().center() / 2 + QPoint(20, 30);
    // The same point in page units, where the first picture's centre is expected.
    const TPoint target = f->CalPage()->PagePointAt(point);

    QString told;
    // The message about the refused items is answered OK, and its text is kept in told.
    AnswerNextMessage(QStringLiteral("OK"), &told);
    auto* data = new QMimeData;
    // Only the two local pictures become items; the text file and the remote address are named in
    // the message.
    data->setUrls({QUrl::fromLocalFile(red), QUrl::fromLocalFile(notes), QUrl::fromLocalFile(blue),
                   QUrl(QStringLiteral("https://example.org/photo.jpg"))});
    QVERIFY(Drop(*f, data, point));
    // The events only borrow the data, so it is deleted here.
    delete data;

    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Count(), 2);
    // The first is centred where it was dropped, the next 5 mm down and right.
    QCOMPARE(ItemCentre(page.DesignItem(0)), QPoint(target.X, target.Y));
    // The second picture's centre is 500 page units further on each axis, the 5 mm step.
    QCOMPARE(ItemCentre(page.DesignItem(1)), QPoint(target.X + 500, target.Y + 500));
    // The blue picture is 150 pixels wide, so the second item is the blue one even though the text
    // file came between the two pictures in the drop.
    QCOMPARE(static_cast<TKvDImageItem*>(page.DesignItem(1))->Picture().Width(), 150);
    QVERIFY2(told.contains(QStringLiteral("notes.txt")) && told.contains(QStringLiteral("https://example.org/photo.jpg")) &&
                 !told.contains(QStringLiteral("red.png")),
             qPrintable(told));
    // Each picture is a step of its own.
    QVERIFY(f->Prj()->Modified());
    // One undo takes away only the last picture, so the red one stays.
    f->Action(QStringLiteral("actUndo"))->trigger();
    QCOMPARE(page.Count(), 1);
}

void MainWindowDropTest::aDroppedProjectOpensAndImageDataBecomesAPicture()
{
    const QString project = FHome->File(QStringLiteral("wall.vqp"));
    QVERIFY(QFile::copy(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp"), project));
    auto f = StartedWindow();
    QVERIFY(f);

    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(project)});
    QVERIFY(Drop(*f, files, QPoint(50, 50)));
    delete files;
    QCOMPARE(f->Prj()->FileName(), project);
    const int items = f->CalPage()->Collection().Count();
    // The count after the open is also the index the dropped picture is expected to get.
    QVERIFY(items > 0);

    // What a browser drags: the picture's address and its pixels.
    auto* browser = new QMimeData;
    QImage pixels(64, 32, QImage::Format_RGB32);
    pixels.fill(Qt::magenta);
    // Pixels and a remote address together; the width and colour checks show the picture is made
    // from the pixels.
    browser->setImageData(pixels);
    browser->setUrls({QUrl(QStringLiteral("https://example.org/pixels.png"))});
    QVERIFY(Drop(*f, browser, QPoint(60, 60)));
    delete browser;
    QCOMPARE(f->CalPage()->Collection().Count(), items + 1);
    auto* image = dynamic_cast<TKvDImageItem*>(f->CalPage()->Collection().DesignItem(items));
    QVERIFY(image);
    QCOMPARE(image->Picture().Width(), 64);
    QCOMPARE(QColor(image->Picture().Image().pixel(3, 3)), QColor(Qt::magenta));
}

// QTEST_MAIN supplies main with an application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowDropTest)
#include "MainWindowDropTest.moc"
