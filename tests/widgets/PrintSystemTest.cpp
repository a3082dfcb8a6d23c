// Printing through a real print system: the window's Print, Print Proof and Print Year commands,
// with the print dialog's printer set to a queue of a CUPS scheduler the test runs itself (see
// PrintServer.h), and the PDFs the queue writes read back: the sheet's paper, the number of
// pages, the page picture at its resolution on paper, and a rectangle of the page measured where
// it lands, which a picture scaled by the spooler or shifted by the printer's unprintable margins
// would miss. Where no scheduler can be run the tests say why and are skipped.
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"
#include "dialogs/YearDialog.h"
#include "window/OutputCommands.h"

#include "calendar/KvXCalendar.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "render/KvColors.h"
#include "render/KvPicture.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "PdfFiles.h"
#include "PrintServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <optional>

using namespace kvtest;
using namespace testsupport;

namespace {

const QString Queue = QStringLiteral("DorrimalPdf");

// On the window's blank A4 page: a blue rectangle 30 mm from the left and 40 mm from the top edge
// (50 x 30 mm), and a red picture of 600 x 600 pixels over 40 x 40 mm at 120, 180 mm (381 DPI on
// paper, so no warning about coarse pictures comes first).
constexpr double BoxLeft = 30, BoxTop = 40, BoxWidth = 50, BoxHeight = 30;
constexpr double PictureLeft = 120, PictureTop = 180, PictureSide = 40;

void AddMeasuredItems(TKvDorrimalForm& f)
{
    TKvXDesignCollection& page = f.CalPage()->Collection();
    auto* rect = static_cast<TKvDShapeItem*>(page.AddItemOf(TKvDShapeItem::StaticClassInfo()));
    rect->SetBooleanValue(shFilled, true);
    rect->SetColorValue(shShapeColor, clBlue);
    rect->SetIntegerValue(diLeft, int(BoxLeft * 100));
    rect->SetIntegerValue(diTop, int(BoxTop * 100));
    rect->SetIntegerValue(diWidth, int(BoxWidth * 100));
    rect->SetIntegerValue(diHeight, int(BoxHeight * 100));
    auto* image = static_cast<TKvDImageItem*>(page.AddItemOf(TKvDImageItem::StaticClassInfo()));
    TKvBitmap pixels(600, 600, pf24bit);
    pixels.Fill(clRed);
    TKvPicture picture;
    picture.AssignBitmap(pixels);
    image->SetPicture(picture);
    image->SetPosition(ipStretch);
    image->SetIntegerValue(diLeft, int(PictureLeft * 100));
    image->SetIntegerValue(diTop, int(PictureTop * 100));
    image->SetIntegerValue(diWidth, int(PictureSide * 100));
    image->SetIntegerValue(diHeight, int(PictureSide * 100));
    page.SortByZ();
    f.CalPage()->Rebuild();
}

constexpr int MeasureDpi = 600;

int Pixels(double mm)
{
    return int(std::lround(mm / 25.4 * MeasureDpi));
}

double Millimetres(int pixels)
{
    return pixels * 25.4 / MeasureDpi;
}

// The rectangle's edges on page Page, in millimetres from the sheet's corner: a strip across its
// middle row and one down its middle column, rasterised 5 mm beyond it on each side.
struct TEdges {
    double Left = -1, Right = -1, Top = -1, Bottom = -1;
};

TEdges MeasureRectangle(const QString& pdf, int page)
{
    TEdges e;
    const int x0 = Pixels(BoxLeft - 5), y0 = Pixels(BoxTop - 5);
    const QImage across = PdfRaster(pdf, MeasureDpi, page,
                                    QRect(x0, Pixels(BoxTop + BoxHeight / 2) - 2, Pixels(BoxWidth + 10), 4));
    const QImage down = PdfRaster(pdf, MeasureDpi, page,
                                  QRect(Pixels(BoxLeft + BoxWidth / 2) - 2, y0, 4, Pixels(BoxHeight + 10)));
    if (across.isNull() || down.isNull() || FirstDarkColumn(across) < 0 || FirstDarkRow(down) < 0)
        return e;
    e.Left = Millimetres(x0 + FirstDarkColumn(across));
    e.Right = Millimetres(x0 + LastDarkColumn(across) + 1);
    e.Top = Millimetres(y0 + FirstDarkRow(down));
    e.Bottom = Millimetres(y0 + LastDarkRow(down) + 1);
    return e;
}

} // namespace

class PrintSystemTest : public QObject {
    Q_OBJECT

public:
    explicit PrintSystemTest(TPrintServer& server) : FServer(server) {}

private slots:
    void initTestCase();
    void init();
    void printsOnTheQueuesPaperAtTrueSize_data();
    void printsOnTheQueuesPaperAtTrueSize();

private:
    TPrintServer& FServer;
    std::optional<THomeFolder> FHome;
    int FJobs = 0; // jobs the queue has finished so far
};

void PrintSystemTest::initTestCase()
{
    if (!FServer.Ok)
        QSKIP(qPrintable(QStringLiteral("No print server of the test's own: ") + FServer.Reason));
    if (!QFile::exists(TPrintServer::PdfPrinterPpd()))
        QSKIP(qPrintable(QStringLiteral("No generic PDF printer description (cups-filters): ") + TPrintServer::PdfPrinterPpd()));
    const QString failed = FServer.AddQueue(Queue, TPrintServer::PdfPrinterPpd(), FServer.OutputFile(QStringLiteral("job.pdf")));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void PrintSystemTest::init()
{
    FHome.emplace();
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void PrintSystemTest::printsOnTheQueuesPaperAtTrueSize_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("months"); // a year print's number of pages; 0: no year dialog
    QTest::addColumn<bool>("proof");
    QTest::newRow("page") << QStringLiteral("actPrint") << 0 << false;
    QTest::newRow("proof") << QStringLiteral("actPrintProof") << 0 << true;
    QTest::newRow("year") << QStringLiteral("actPrintYear") << 3 << false;
    QTest::newRow("year of proofs") << QStringLiteral("actPrintYear") << 2 << true;
}

void PrintSystemTest::printsOnTheQueuesPaperAtTrueSize()
{
    QFETCH(QString, action);
    QFETCH(int, months);
    QFETCH(bool, proof);
    const QString pdf = FServer.OutputFile(QStringLiteral("job.pdf"));
    QFile::remove(pdf);

    auto f = StartedWindow();
    QVERIFY(f);
    AddMeasuredItems(*f);
    if (months > 0)
        WhenModal<TYearForm>([months, proof](TYearForm* year) {
            auto* count = year->findChild<QSpinBox*>(QStringLiteral("CountEdit"));
            count->setFocus();
            count->selectAll();
            QTest::keyClicks(count, QString::number(months));
            auto* check = year->findChild<QCheckBox*>(QStringLiteral("ProofCheck"));
            if (check && check->isChecked() != proof)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
            QTest::mouseClick(year->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
    QStringList offered;
    WhenModal<QPrintDialog>([&offered](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        const int index = printers ? printers->findText(Queue) : -1;
        for (int i = 0; printers && i < printers->count(); ++i)
            offered << printers->itemText(i);
        if (index < 0) {
            dialog->reject();
            return;
        }
        ChooseWithKeys(printers, index);
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    f->Action(action)->trigger();
    QVERIFY2(offered.contains(Queue), qPrintable(QStringLiteral("The print dialog offered: ") + offered.join(QStringLiteral(", "))));
    QCOMPARE(f->Output()->Printer().outputFormat(), QPrinter::NativeFormat);
    QCOMPARE(f->Output()->Printer().printerName(), Queue);

    // The job went to the scheduler when the print ended; the queue writes it when its filters are done.
    QVERIFY2(FServer.WaitForFinishedJobs(Queue, ++FJobs, 30000), qPrintable(FServer.Log().right(3000)));
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(FServer.Log().right(3000)));

    const int pages = months > 0 ? months : 1;
    QCOMPARE(PdfPageCount(pdf), pages);
    const QList<TPdfImage> images = PdfImages(pdf);
    QCOMPARE(images.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        const QByteArray where = "page " + QByteArray::number(page);
        QVERIFY2(PdfPageSize(pdf, page) == QStringLiteral("595 x 842 pts (A4)"), where + ": " + PdfPageSize(pdf, page).toUtf8());
        // One page picture on each sheet, lying at the resolution it was rendered at: not scaled
        // to fit the printer's printable area on the way.
        const TPdfImage& image = images[page - 1];
        QCOMPARE(image.Page, page);
        QCOMPARE(image.XPpi, 360);
        QCOMPARE(image.YPpi, 360);
        // The rectangle where the page has it, to a fifth of a millimetre, its size kept.
        const TEdges e = MeasureRectangle(pdf, page);
        const QByteArray edges = where + QStringLiteral(": %1, %2 to %3, %4 mm").arg(e.Left).arg(e.Top).arg(e.Right).arg(e.Bottom).toUtf8();
        QVERIFY2(qAbs(e.Left - BoxLeft) <= 0.2, edges);
        QVERIFY2(qAbs(e.Top - BoxTop) <= 0.2, edges);
        QVERIFY2(qAbs(e.Right - (BoxLeft + BoxWidth)) <= 0.2, edges);
        QVERIFY2(qAbs(e.Bottom - (BoxTop + BoxHeight)) <= 0.2, edges);
        // The picture: red, or in a proof a white box whose diagonals cross at its centre.
        const QImage sheet = PdfRaster(pdf, 100, page);
        QVERIFY(!sheet.isNull());
        const auto at = [&sheet](double x, double y) { return sheet.pixel(int(x / 25.4 * 100), int(y / 25.4 * 100)); };
        const double cx = PictureLeft + PictureSide / 2, cy = PictureTop + PictureSide / 2;
        const QRgb side = at(cx + PictureSide / 4, cy);
        if (proof) {
            QVERIFY2(qGray(side) > 245, where);
            QVERIFY2(qGray(at(cx, cy)) < 100, where);
        } else {
            QVERIFY2(qRed(side) > 200 && qGreen(side) < 60 && qBlue(side) < 60, where);
        }
    }
}

int main(int argc, char** argv)
{
    // The print server comes first: libcups reads CUPS_SERVER once, and Qt's printer support may
    // ask it as soon as the application exists. It is stopped, and its folder removed, when main
    // returns, whatever the tests found.
    TPrintServer server;
    if (server.Ok)
        qputenv("CUPS_SERVER", server.Socket.toLocal8Bit());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    PrintSystemTest test(server);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "PrintSystemTest.moc"
