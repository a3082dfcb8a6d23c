// The image set browser with real widgets: sets found beside the program and in the sibling
// product's folder, thumbnails made in the background and kept in the cache beside each set,
// broken packs and thumbnails, choosing a picture, and placing it on the page from the main
// window.
#include "window/MainWindow.h"
#include "widgetbase/ImageSetPicker.h"
#include "designer/PageDesigner.h"
#include "dialogs/ImageSetBrowser.h"

#include "content/KvResTables.h"
#include "content/KvXLang.h"
#include "content/KvXSkinSponsor.h"
#include "document/KvXBorderItem.h"
#include "render/KvBmpCodec.h"
#include "render/KvJpegCodec.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "TestFiles.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <optional>

using namespace kvtest;
using testsupport::WriteBytes;

namespace {

const TColor Red = RGBColor(220, 30, 30);
const TColor Green = RGBColor(30, 200, 60);
const TColor Blue = RGBColor(40, 60, 220);

TKvBitmap Solid(int w, int h, TColor color)
{
    TKvBitmap b(w, h, pf24bit);
    b.Fill(color);
    return b;
}

TWPackPicture Bmp(const TKvBitmap& b)
{
    TWPackPicture p{TKvPicture::BitmapClass, {}};
    BmpEncode(b, p.Data);
    return p;
}

TWPackPicture Jpeg(const TKvBitmap& b)
{
    TWPackPicture p{TKvPicture::JpegClass, {}};
    JpegEncode(b, 95, p.Data);
    return p;
}

// A pack of three pictures (red bitmap, green JPEG, blue bitmap) made by the program's builder.
QByteArray ThreeColourPack(const QString& title, const QVector<TKvBitmap>& sponsors = {})
{
    TWPackContent content;
    content.Title = title;
    content.Pictures = {Bmp(Solid(400, 300, Red)), Jpeg(Solid(300, 400, Green)), Bmp(Solid(200, 200, Blue))};
    content.Sponsors = sponsors;
    return BuildPack(content);
}

// A pack of twelve large pictures of one colour: its thumbnails take long enough that a test can
// act while they are still being made.
QByteArray BigPack(TColor colour)
{
    TWPackContent big;
    big.Title = QStringLiteral("Big");
    for (int i = 0; i < 12; ++i)
        big.Pictures << Bmp(Solid(1600, 1200, colour));
    return BuildPack(big);
}

TColor Rgb(const QColor& c)
{
    return RGBColor(c.red(), c.green(), c.blue());
}

// Near: JPEG and smoothing move colours a little.
bool Near(TColor a, TColor b, int tolerance = 12)
{
    auto d = [](int x, int y) { return std::abs(x - y); };
    return d(GetRValue(a), GetRValue(b)) <= tolerance && d(GetGValue(a), GetGValue(b)) <= tolerance &&
           d(GetBValue(a), GetBValue(b)) <= tolerance;
}

// The colour in the middle of a shown thumbnail.
TColor ShownColour(QListWidget* view, int row)
{
    const QImage image = view->item(row)->icon().pixmap(view->iconSize()).toImage();
    return Rgb(image.pixelColor(image.width() / 2, image.height() / 2));
}

} // namespace

class ImageSetBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsPacksAndCustomListsAndShowsThumbnails();
    void choosingAPictureAnswersTheSetAndThePicture();
    void theCacheIsReusedAndRewrittenAtAnotherSize();
    void brokenPacksAndThumbnailsNeverStopTheBrowser();
    void choosingAnotherSetWhileLoadingShowsTheLastOne();
    void closingTheBrowserWhileItLoadsIsSafe();
    void withoutSetsOkStaysDisabled();
    void insertImageFromImageSetPlacesThePictureWithItsSponsor();
    void withoutTheSiblingProductTheCommandSaysSo();
    void screenshots();

private:
    QString Home(const QString& name) const { return FHome->File(name); }
    QString Sibling(const QString& name) const { return FHome->File(QStringLiteral("murevo/") + name); }
    void WriteRegistry();

    std::optional<testsupport::THomeFolder> FHome;
};

void ImageSetBrowserTest::init()
{
    FHome.emplace();
    QVERIFY(FHome->AddGermanLanguage());
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void ImageSetBrowserTest::cleanup()
{
    FHome.reset();
}

void ImageSetBrowserTest::WriteRegistry()
{
    QVERIFY(QDir().mkpath(Sibling(QString())));
    QVERIFY(WriteBytes(Home(QStringLiteral("registry.ini")),
                      QStringLiteral("[HKEY_CURRENT_USER\\Software\\Velmora\\Install]\n\"Velmora Murevo 5.x\"=%1\n")
                          .arg(Sibling(QString()))
                          .toUtf8()));
}

void ImageSetBrowserTest::listsPacksAndCustomListsAndShowsThumbnails()
{
    WriteRegistry();
    QVERIFY(WriteBytes(Home(QStringLiteral("beach.mvp")), ThreeColourPack(QStringLiteral("Beach"))));
    QVERIFY(WriteBytes(Sibling(QStringLiteral("mountains.mvp")), ThreeColourPack(QStringLiteral("Mountains"))));
    // A custom list naming two pictures, one of them missing; a list with a pack twin is not listed.
    QVERIFY(Solid(160, 120, Green).Image().save(Sibling(QStringLiteral("meadow.png"))));
    QVERIFY(WriteBytes(Sibling(QStringLiteral("holiday.mvl")), "meadow.png\r\nmissing.jpg\r\n"));
    QVERIFY(WriteBytes(Sibling(QStringLiteral("twin.mvl")), "meadow.png\n"));
    QVERIFY(WriteBytes(Sibling(QStringLiteral("twin.mvp")), ThreeColourPack(QStringLiteral("Twin"))));

    TPackImageForm form;
    TKvImageSetPicker* picker = form.Picker();
    QStringList titles;
    for (int i = 0; i < picker->SetBox()->count(); ++i)
        titles << picker->SetBox()->itemText(i);
    QCOMPARE(titles, (QStringList{QStringLiteral("Beach"), QStringLiteral("Mountains"), QStringLiteral("Twin"),
                                  QStringLiteral("Custom: holiday")}));
    QCOMPARE(form.windowTitle(), QStringLiteral("Image Set Browser"));
    // Nothing is made while the browser is hidden.
    QCOMPARE(picker->ThumbnailView()->count(), 0);
    QVERIFY(!QFile::exists(Home(QStringLiteral("beach.thn"))));

    form.show();
    QTRY_COMPARE(picker->ThumbnailView()->count(), 3);
    QVERIFY(!picker->Loading());
    for (auto [row, colour] : {std::pair{0, Red}, std::pair{1, Green}, std::pair{2, Blue}})
        QVERIFY2(Near(ShownColour(picker->ThumbnailView(), row), colour), qPrintable(QString::number(row)));
    // Thumbnails keep the picture's proportions inside 94 x 70.
    const TKvBitmap& first = picker->Thumbnails().Data(0)->ThnBitmap();
    QCOMPARE(QSize(first.Width(), first.Height()), QSize(94, 70));
    QCOMPARE(picker->Thumbnails().Data(1)->Width, 300);
    // The cache beside the pack holds them at the browser's size.
    TWThnList cache;
    QVERIFY(cache.LoadFromFile(Home(QStringLiteral("beach.thn"))));
    QCOMPARE(cache.Count(), 3);
    QCOMPARE(QSize(cache.ThnWidth, cache.ThnHeight), QSize(94, 70));

    // Choosing the custom list with the keyboard shows its one existing picture.
    picker->SetBox()->setFocus();
    QTest::keyClick(picker->SetBox(), Qt::Key_End);
    QCOMPARE(picker->SetIndex(), 3);
    QTRY_COMPARE(picker->ThumbnailView()->count(), 1);
    QTRY_VERIFY(!picker->Loading());
    QVERIFY(Near(ShownColour(picker->ThumbnailView(), 0), Green));
}

void ImageSetBrowserTest::choosingAPictureAnswersTheSetAndThePicture()
{
    WriteRegistry();
    const QString pack = Home(QStringLiteral("beach.mvp"));
    QVERIFY(WriteBytes(pack, ThreeColourPack(QStringLiteral("Beach"))));
    QVERIFY(Solid(160, 120, Blue).Image().save(Sibling(QStringLiteral("sky.png"))));
    QVERIFY(WriteBytes(Sibling(QStringLiteral("mine.mvl")), "sky.png\n"));

    TPackImageForm form;
    TKvImageSetPicker* picker = form.Picker();
    // A double click on the second picture answers the pack and picture number 2.
    WhenModalUntil<TPackImageForm>([](TPackImageForm* f) {
        if (f->Picker()->Loading() || f->Picker()->ThumbnailView()->count() < 3)
            return false;
        DoubleClickRow(f->Picker()->ThumbnailView(), 1);
        return true;
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(form.Result().SetPath, pack);
    QCOMPARE(form.Result().FileName, pack);
    QCOMPARE(form.Result().Index, 2);
    TKvPicture picture;
    QVERIFY(form.ReadResultPicture(picture));
    QCOMPARE(picture.ClassName(), TKvPicture::JpegClass); // the green picture is kept as a JPEG
    QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(300, 400));

    // A custom list answers the picture file itself and -1; Return is OK.
    WhenModalUntil<TPackImageForm>([](TPackImageForm* f) {
        TKvImageSetPicker* p = f->Picker();
        if (p->SetIndex() != 1) {
            p->SetBox()->setFocus();
            QTest::keyClick(p->SetBox(), Qt::Key_Down);
            return false;
        }
        if (p->Loading() || p->ThumbnailView()->count() < 1 || !OkButton(f)->isEnabled())
            return false;
        QTest::keyClick(p->ThumbnailView(), Qt::Key_Return);
        return true;
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(form.Result().SetPath, Sibling(QStringLiteral("mine.mvl")));
    QCOMPARE(form.Result().FileName, Sibling(QStringLiteral("sky.png")));
    QCOMPARE(form.Result().Index, -1);
    QVERIFY(form.ReadResultPicture(picture));
    QCOMPARE(picture.Width(), 160);

    // Cancel keeps the last answer.
    WhenModalUntil<TPackImageForm>([](TPackImageForm* f) {
        f->reject();
        return true;
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QCOMPARE(form.Result().Index, -1);
    Q_UNUSED(picker);
}

void ImageSetBrowserTest::theCacheIsReusedAndRewrittenAtAnotherSize()
{
    const QString pack = Home(QStringLiteral("beach.mvp"));
    const QString cacheFile = Home(QStringLiteral("beach.thn"));
    QVERIFY(WriteBytes(pack, ThreeColourPack(QStringLiteral("Beach"))));
    // A cache at the browser's size whose first thumbnail is yellow: the browser shows it as it is.
    QByteArray yellow;
    QVERIFY(BmpEncode(Solid(94, 70, RGBColor(240, 220, 0)), yellow));
    TWThnList cache;
    cache.ThnWidth = 94;
    cache.ThnHeight = 70;
    cache.Add(QStringLiteral("1"), yellow);
    QVERIFY(cache.SaveToFile(cacheFile));
    {
        TPackImageForm form;
        form.show();
        QListWidget* view = form.Picker()->ThumbnailView();
        QTRY_COMPARE(view->count(), 3);
        QVERIFY(Near(ShownColour(view, 0), RGBColor(240, 220, 0)));
        QVERIFY(Near(ShownColour(view, 1), Green));
    }
    // The cache lacked two thumbnails, so it was written again with all three; the yellow one stays.
    QVERIFY(cache.LoadFromFile(cacheFile));
    QCOMPARE(cache.Count(), 3);
    const QDateTime written = QFileInfo(cacheFile).lastModified();

    // A complete cache is used and not written again.
    {
        TPackImageForm form;
        form.show();
        QTRY_COMPARE(form.Picker()->ThumbnailView()->count(), 3);
        QVERIFY(Near(ShownColour(form.Picker()->ThumbnailView(), 0), RGBColor(240, 220, 0)));
    }
    QCOMPARE(QFileInfo(cacheFile).lastModified(), written);

    // A cache of another size is ignored and replaced by one at the browser's size.
    cache.Clear();
    cache.ThnWidth = 50;
    cache.ThnHeight = 50;
    QByteArray small;
    QVERIFY(BmpEncode(Solid(50, 50, RGBColor(240, 220, 0)), small));
    cache.Add(QStringLiteral("1"), small);
    QVERIFY(cache.SaveToFile(cacheFile));
    {
        TPackImageForm form;
        form.show();
        QTRY_COMPARE(form.Picker()->ThumbnailView()->count(), 3);
        QVERIFY(Near(ShownColour(form.Picker()->ThumbnailView(), 0), Red));
    }
    QVERIFY(cache.LoadFromFile(cacheFile));
    QCOMPARE(QSize(cache.ThnWidth, cache.ThnHeight), QSize(94, 70));
    QCOMPARE(cache.Count(), 3);
}

void ImageSetBrowserTest::brokenPacksAndThumbnailsNeverStopTheBrowser()
{
    WriteRegistry();
    // Not packs at all: garbage, a table cut short, a pack of another version, an empty file.
    QVERIFY(WriteBytes(Home(QStringLiteral("garbage.mvp")), QByteArray(300, '\x5a')));
    QVERIFY(WriteBytes(Home(QStringLiteral("cut.mvp")), ThreeColourPack(QStringLiteral("Cut")).left(40)));
    QByteArray other = ThreeColourPack(QStringLiteral("Other"));
    other[0] = char(99);
    QVERIFY(WriteBytes(Home(QStringLiteral("other.mvp")), other));
    QVERIFY(WriteBytes(Home(QStringLiteral("empty.mvp")), QByteArray()));
    // A pack whose second picture is no picture, whose cache is garbage, and whose tail is cut
    // off: its table still reads, its pictures do not all.
    TWPackContent content;
    content.Title = QStringLiteral("Damaged");
    content.Pictures = {Bmp(Solid(400, 300, Red)), TWPackPicture{TKvPicture::BitmapClass, QByteArray(500, '\1')},
                        Bmp(Solid(200, 200, Blue))};
    QVERIFY(WriteBytes(Home(QStringLiteral("damaged.mvp")), BuildPack(content)));
    QVERIFY(WriteBytes(Home(QStringLiteral("damaged.thn")), QByteArray(64, '\x7f')));
    // A list naming a file that is no picture.
    QVERIFY(WriteBytes(Sibling(QStringLiteral("notes.txt")), "not a picture"));
    QVERIFY(WriteBytes(Sibling(QStringLiteral("odd.mvl")), "notes.txt\n"));

    TPackImageForm form;
    TKvImageSetPicker* picker = form.Picker();
    QStringList titles;
    for (int i = 0; i < picker->SetBox()->count(); ++i)
        titles << picker->SetBox()->itemText(i);
    QCOMPARE(titles, (QStringList{QStringLiteral("Damaged"), QStringLiteral("Custom: odd")}));
    form.show();
    QTRY_COMPARE(picker->ThumbnailView()->count(), 3);
    QTRY_VERIFY(!picker->Loading());
    QCOMPARE(picker->Thumbnails().Data(1)->Width, 0); // the broken picture has an empty thumbnail
    QVERIFY(Near(ShownColour(picker->ThumbnailView(), 2), Blue));
    // The garbage cache was replaced by a good one.
    TWThnList cache;
    QVERIFY(cache.LoadFromFile(Home(QStringLiteral("damaged.thn"))));
    QCOMPARE(cache.Count(), 2);
    // The broken picture taken anyway becomes the neutral 100 x 100 square.
    picker->Select(1);
    QVERIFY(OkButton(&form)->isEnabled());
    QTest::mouseClick(OkButton(&form), Qt::LeftButton);
    TKvPicture picture;
    QVERIFY(!form.ReadResultPicture(picture));
    QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(100, 100));

    // The list of a file that is no picture shows its empty thumbnail and still answers.
    form.show();
    picker->SetSetIndex(1);
    QTRY_COMPARE(picker->ThumbnailView()->count(), 1);
    QCOMPARE(picker->Thumbnails().Data(0)->Width, 0);
}

void ImageSetBrowserTest::choosingAnotherSetWhileLoadingShowsTheLastOne()
{
    // Big enough pictures that the first set is still loading when the next is chosen.
    QVERIFY(WriteBytes(Home(QStringLiteral("a-big.mvp")), BigPack(Red)));
    QVERIFY(WriteBytes(Home(QStringLiteral("b-small.mvp")), ThreeColourPack(QStringLiteral("Small"))));
    TPackImageForm form;
    form.show();
    TKvImageSetPicker* picker = form.Picker();
    QCOMPARE(picker->SetIndex(), 0);
    QVERIFY(!OkButton(&form)->isEnabled()); // nothing to choose yet
    picker->SetSetIndex(1);
    QTRY_COMPARE(picker->ThumbnailView()->count(), 3);
    QTRY_VERIFY(!picker->Loading());
    QVERIFY(Near(ShownColour(picker->ThumbnailView(), 2), Blue));
    // Nothing late from the first set replaces them.
    QTest::qWait(300);
    QCOMPARE(picker->ThumbnailView()->count(), 3);
    QCOMPARE(picker->SetIndex(), 1);
}

void ImageSetBrowserTest::closingTheBrowserWhileItLoadsIsSafe()
{
    QVERIFY(WriteBytes(Home(QStringLiteral("big.mvp")), BigPack(Green)));
    for (int round = 0; round < 3; ++round) {
        auto form = std::make_unique<TPackImageForm>();
        form->show();
        QVERIFY(form->Picker()->Loading());
        form.reset(); // the worker goes on with its own list and posts nothing
        QTest::qWait(50);
    }
    // A browser made afterwards still gets its thumbnails.
    TPackImageForm form;
    form.show();
    QTRY_COMPARE_WITH_TIMEOUT(form.Picker()->ThumbnailView()->count(), 12, 20000);
}

void ImageSetBrowserTest::withoutSetsOkStaysDisabled()
{
    TPackImageForm form;
    form.show();
    QCOMPARE(form.Picker()->SetBox()->count(), 0);
    QVERIFY(!OkButton(&form)->isEnabled());
    QTest::keyClick(&form, Qt::Key_Return);
    QVERIFY(form.isVisible());
}

void ImageSetBrowserTest::insertImageFromImageSetPlacesThePictureWithItsSponsor()
{
    WriteRegistry();
    const QString pack = Sibling(QStringLiteral("sponsored.mvp"));
    // One sponsor picture, embossed: the corner of every picture taken from the set changes.
    QVERIFY(WriteBytes(pack, ThreeColourPack(QStringLiteral("Sponsored"), {Solid(60, 30, clWhite)})));
    auto f = StartedWindow();
    QVERIFY(f);
    QVERIFY(f->Action(QStringLiteral("actNewPackImage"))->isEnabled());
    WhenModalUntil<TPackImageForm>([](TPackImageForm* b) {
        if (b->Picker()->Loading() || b->Picker()->ThumbnailView()->count() < 3)
            return false;
        DoubleClickRow(b->Picker()->ThumbnailView(), 0);
        return true;
    });
    f->Action(QStringLiteral("actNewPackImage"))->trigger();
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Count(), 1);
    auto* image = static_cast<TKvDImageItem*>(page.DesignItem(0));
    QCOMPARE(image->DisplayName(), QStringLiteral("Image 1"));
    QVERIFY(image->WallPack());
    QCOMPARE(image->FileName(), pack);
    QCOMPARE(image->Width(), 6773); // 400 pixels at 150 per inch
    QCOMPARE(image->Height(), 5080);
    QVERIFY(image->ProportionalScale());
    // Red everywhere but in the sponsor's relief, 25 pixels from the lower right corner.
    const QImage& pixels = image->Picture().Image();
    QVERIFY(Near(Rgb(pixels.pixelColor(10, 10)), Red, 2));
    int changed = 0;
    for (int y = 300 - 25 - 31; y < 300 - 25 + 1; ++y)
        for (int x = 400 - 25 - 61; x < 400 - 25 + 1; ++x)
            changed += !Near(Rgb(pixels.pixelColor(x, y)), Red, 2);
    QVERIFY2(changed > 0, "the sponsor picture is embossed into the corner");
    QCOMPARE(f->DesignTree()->currentItem()->text(0), QStringLiteral("Image 1"));

    // Cancelling the browser places nothing.
    WhenModalUntil<TPackImageForm>([](TPackImageForm* b) {
        b->reject();
        return true;
    });
    f->Action(QStringLiteral("actNewPackImage"))->trigger();
    QCOMPARE(page.Count(), 1);
}

void ImageSetBrowserTest::withoutTheSiblingProductTheCommandSaysSo()
{
    auto f = StartedWindow();
    QVERIFY(f);
    QStringList buttons;
    QString text;
    AnswerNextMessage(QStringLiteral("Close"), &text, &buttons);
    f->Action(QStringLiteral("actNewPackImage"))->trigger();
    QCOMPARE(text, QStringLiteral("Velmora Murevo is not installed!"));
    QVERIFY(buttons.contains(QStringLiteral("Download Murevo Now")));
    QCOMPARE(f->CalPage()->Collection().Count(), 0);
}

void ImageSetBrowserTest::screenshots()
{
    // DORRIMAL_SCREENSHOTS=folder writes the browser in both languages for a look.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    WriteRegistry();
    TWPackContent content;
    content.Title = QStringLiteral("Seasons");
    const TColor colours[] = {RGBColor(120, 170, 220), RGBColor(90, 160, 90), RGBColor(230, 180, 60),
                              RGBColor(200, 90, 40), RGBColor(160, 200, 230), RGBColor(240, 240, 245),
                              RGBColor(70, 120, 70)};
    for (int i = 0; i < 7; ++i) {
        TKvBitmap b(480, i % 3 == 1 ? 640 : 360, pf24bit);
        b.GradientFill(colours[i], RGBColor(250, 250, 250), true);
        content.Pictures << Jpeg(b);
    }
    QVERIFY(WriteBytes(Sibling(QStringLiteral("seasons.mvp")), BuildPack(content)));
    QVERIFY(WriteBytes(Home(QStringLiteral("beach.mvp")), ThreeColourPack(QStringLiteral("Beach"))));
    TPackImageForm form;
    form.show();
    QTRY_COMPARE(form.Picker()->ThumbnailView()->count(), 3);
    form.Picker()->SetSetIndex(1);
    QTRY_COMPARE(form.Picker()->ThumbnailView()->count(), 7);
    form.Picker()->Select(2);
    if (folder.isEmpty())
        return;
    form.grab().save(folder + QStringLiteral("/imageset-browser-en.png"));
    TKvXLanguageListModel languages;
    languages.Setup(7);
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Bildsammlungen durchsuchen"));
    form.grab().save(folder + QStringLiteral("/imageset-browser-de.png"));
}

QTEST_MAIN(ImageSetBrowserTest)
#include "ImageSetBrowserTest.moc"
