// The export dialog, the export, print and year commands of the main window and the check for
// coarse pictures, driven through their widgets: typed and chosen resolutions with the picture
// size they give, the refusal of pictures over 32767 pixels and of resolutions that are not
// numbers (told once the typing ends), the JPEG quality controls, the file dialog, the resolution
// a PNG records, the printer set-up and printing into a PDF through the print dialog, numbered
// pictures of a year, and the messages of failures.
#include "window/MainWindow.h"
#include "dialogs/ExportDialog.h"
#include "window/OutputCommands.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"
#include "dialogs/YearDialog.h"

#include "calendar/KvXCalendar.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "render/KvPicture.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "MessageLog.h"
#include "PdfFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace kvtest;
using testsupport::PdfPageSize;

namespace {

// Texts must match the shown messages exactly, because TMessageLog texts are compared whole.
const QString TooLargeMessage =
    QStringLiteral("Unable to export images larger than 32767x32767 pixels!\nUse lower image resolution.");
const QString NotANumberMessage = QStringLiteral("Invalid resolution!\nEnter a number from 30 to 4800 DPI.");

// Gives null when no child has that name and type.
template <typename T>
T* Child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// A picture item of 100 x 100 pixels stretched over 40 x 40 mm: 63 DPI on paper.
void AddCoarsePicture(TKvDorrimalForm& f)
{
    TKvXDesignCollection& page = f.CalPage()->Collection();
    auto* image = static_cast<TKvDImageItem*>(page.AddItemOf(TKvDImageItem::StaticClassInfo()));
    TKvBitmap pixels(100, 100, pf24bit);
    pixels.Fill(clRed);
    TKvPicture picture;
    picture.AssignBitmap(pixels);
    image->SetPicture(picture);
    image->SetPosition(ipStretch);
    image->SetDisplayName(QStringLiteral("Holiday photo"));
    // With 4000 for 40 mm, 40 mm is 1.575 inches, and 100 pixels over that is about 63.5. The
    // warning shows this as 63 DPI.
    image->SetIntegerValue(diWidth, 4000);
    image->SetIntegerValue(diHeight, 4000);
    // The page is sorted and rebuilt so the new item is part of the page when a command reads it.
    page.SortByZ();
    f.CalPage()->Rebuild();
}

} // namespace

// Each slot drives the export form, the year form or the main window's output commands through
// widgets, events and modal answers.
class ExportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void resolutionGivesThePictureSize_data();
    void resolutionGivesThePictureSize();
    void qualityControlsFollowOneAnother_data();
    void qualityControlsFollowOneAnother();
    void theJpegGroupShowsOnlyForJpeg();
    void aLanguageSwitchRecaptionsAndResets();
    void exportWritesThePictureChosen();
    void theSaveDialogProposesTheProjectsNameAndSaysWhatItExports_data();
    void theSaveDialogProposesTheProjectsNameAndSaysWhatItExports();
    void aResolutionThatIsNotANumberIsNeverExported();
    void cancellingEitherDialogWritesNothing();
    void anUnwritableTargetIsReported();
    void printingWritesATrueSizePdf();
    void printerSetupChoosesThePrinterAndItsPaperForLaterPrints();
    void aYearExportWritesNumberedPictures();
    void coarsePicturesAreNamedBeforeExport();
    void screenshots();

private:
    std::optional<testsupport::THomeFolder> FHome;
};

void ExportDialogTest::init()
{
    FHome.emplace();
    // The home folder gets the German language file, which the language-switch tests pick from the
    // language menu.
    QVERIFY(FHome->AddGermanLanguage());
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

// With an A4 page of 210 x 297 mm, a resolution R gives about 8.27·R by 11.69·R pixels. At 300 DPI
// that is 2480x3508. Typed values are held between 30 and 4800. Above 2700 a side passes 32767
// (3000 gives 35079) and is refused. A value that is not a number gives resolution 0 and no size.
void ExportDialogTest::resolutionGivesThePictureSize_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish"); // how the typing ends: "return", "tab" or "export" (a click)
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("told"); // the one message after the typing, empty when the export goes on
    QTest::newRow("screen") << 0 << QString() << "export" << 72 << "595x842 pixels" << QString();
    QTest::newRow("150") << 1 << QString() << "export" << 150 << "1240x1754 pixels" << QString();
    QTest::newRow("300") << 2 << QString() << "return" << 300 << "2480x3508 pixels" << QString();
    QTest::newRow("custom 360") << 3 << "360" << "return" << 360 << "2976x4209 pixels" << QString();
    QTest::newRow("below 30") << 3 << "10" << "tab" << 30 << "248x351 pixels" << QString();
    QTest::newRow("largest allowed") << 3 << "2700" << "export" << 2700 << "22323x31571 pixels" << QString();
    QTest::newRow("4800, Export pressed") << 3 << "4800" << "export" << 4800 << "39685x56126 pixels" << TooLargeMessage;
    QTest::newRow("above 4800, field left") << 3 << "9999" << "tab" << 4800 << "39685x56126 pixels" << TooLargeMessage;
    QTest::newRow("3000, Return") << 3 << "3000" << "return" << 3000 << "24803x35079 pixels" << TooLargeMessage;
    QTest::newRow("not a number, Export pressed") << 3 << "abc" << "export" << 0 << QString() << NotANumberMessage;
    QTest::newRow("not a number, field left") << 3 << "12x" << "tab" << 0 << QString() << NotANumberMessage;
    QTest::newRow("empty, Return") << 3 << QString() << "return" << 0 << QString() << NotANumberMessage;
}

void ExportDialogTest::resolutionGivesThePictureSize()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(int, resolution);
    QFETCH(QString, size);
    QFETCH(QString, told);
    TExportForm form;
    // The page size is given in hundredths of a millimetre: 21000 x 29700 is A4.
    form.PageWidth = 21000;
    form.PageHeight = 29700;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The form is made active so the key clicks that follow reach its widgets.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The form starts at 300 DPI: 2480x3508 for A4.
    QCOMPARE(Child<QLabel>(&form, "whLabel")->text(), QStringLiteral("2480x3508 pixels"));
    // Entry 3 is the custom resolution; only that entry shows the edit and its label.
    ChooseWithKeys(Child<QComboBox>(&form, "DPIBox"), index);
    auto* edit = Child<QLineEdit>(&form, "DPIEdit");
    auto* ok = Child<QPushButton>(&form, "OKBtn");
    QCOMPARE(edit->isVisible(), index == 3);
    QCOMPARE(Child<QLabel>(&form, "Label1")->isVisible(), index == 3);

    // The size follows every keystroke; nothing is said in the middle of typing.
    TMessageLog messages;
    if (index == 3)
        TypeInto(edit, typed);
    // The wait lets queued events run; none of them may have shown a message mid-typing.
    QTest::qWait(50);
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(form.Resolution(), resolution);
    QCOMPARE(Child<QLabel>(&form, "whLabel")->text(), size);

    // The finishing key goes to the widget that was being used: the edit for a custom value, the
    // combo box otherwise.
    QWidget* typingIn = index == 3 ? static_cast<QWidget*>(edit) : Child<QComboBox>(&form, "DPIBox");
    if (finish == QLatin1String("return"))
        QTest::keyClick(typingIn, Qt::Key_Return);
    else if (finish == QLatin1String("tab"))
        QTest::keyClick(typingIn, Qt::Key_Tab);
    else
        QTest::mouseClick(ok, Qt::LeftButton);
    if (told.isEmpty()) {
        QTest::qWait(50);
        QCOMPARE(messages.Texts(), QStringList());
    } else {
        // QTRY because the message can come after this line, through the event loop.
        QTRY_COMPARE(messages.Texts(), QStringList{told});
        // Back in the field to put it right.
        QTRY_COMPARE(form.focusWidget(), static_cast<QWidget*>(edit));
    }
    // OK stays disabled while a refused value stands.
    QCOMPARE(ok->isEnabled(), told.isEmpty());

    // Export goes on with what is allowed; a refused value is not exported, and told only once.
    if (form.isVisible())
        QTest::mouseClick(ok, Qt::LeftButton);
    QTest::qWait(50);
    // The form is accepted only when nothing was told.
    QCOMPARE(form.result() == QDialog::Accepted, told.isEmpty());
    QCOMPARE(form.isVisible(), !told.isEmpty());
    QCOMPARE(messages.Texts().size(), told.isEmpty() ? 0 : 1);
}

void ExportDialogTest::qualityControlsFollowOneAnother_data()
{
    QTest::addColumn<QString>("how");  // "box", "edit" or "track"
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("entry");
    // Box entries 0, 1 and 2 set track positions 2, 4 and 7. Typed values are held to 1–10, so "0"
    // and "abc" give 1 and "99" gives 10. The entry follows the position: 5 gives entry 1, 6 gives
    // entry 2, 8 gives entry 3.
    QTest::newRow("Low") << "box" << "0" << 2 << 0;
    QTest::newRow("Medium") << "box" << "1" << 4 << 1;
    QTest::newRow("High") << "box" << "2" << 7 << 2;
    QTest::newRow("typed 0") << "edit" << "0" << 1 << 0;
    QTest::newRow("typed abc") << "edit" << "abc" << 1 << 0;
    QTest::newRow("typed 5") << "edit" << "5" << 5 << 1;
    QTest::newRow("typed 99") << "edit" << "99" << 10 << 3;
    QTest::newRow("track 5") << "track" << "5" << 5 << 1;
    QTest::newRow("track 6") << "track" << "6" << 6 << 2;
    QTest::newRow("track 8") << "track" << "8" << 8 << 3;
}

void ExportDialogTest::qualityControlsFollowOneAnother()
{
    QFETCH(QString, how);
    QFETCH(QString, value);
    QFETCH(int, position);
    QFETCH(int, entry);
    TExportForm form;
    form.IsJpeg = true;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* box = Child<QComboBox>(&form, "QualityBox");
    auto* track = Child<QSlider>(&form, "QualityTrack");
    auto* edit = Child<QLineEdit>(&form, "QualityEdit");
    // The form opens at the top step, 10, on entry 3.
    QCOMPARE(track->value(), 10);
    QCOMPARE(box->currentIndex(), 3);
    if (how == QLatin1String("box")) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        // For "box", value is the entry index, so that many Down presses from Home reach it.
        for (int i = 0; i < value.toInt(); ++i)
            QTest::keyClick(box, Qt::Key_Down);
        // Keys change the box's entry the way a choice from its list does.
        QCOMPARE(edit->text(), QString::number(position));
    } else if (how == QLatin1String("edit")) {
        TypeInto(edit, value);
    } else {
        track->setFocus();
        QTest::keyClick(track, Qt::Key_Home);
        // Home takes the track to its lowest step, 1 in these rows, so value − 1 presses of Right
        // reach value.
        for (int i = 1; i < value.toInt(); ++i)
            QTest::keyClick(track, Qt::Key_Right);
        QCOMPARE(edit->text(), value);
    }
    QCOMPARE(track->value(), position);
    QCOMPARE(box->currentIndex(), entry);
    // Quality is ten times the step: step 5 gives 50.
    QCOMPARE(form.Quality(), position * 10);
    // Leaving the edit shows the step that counts.
    Child<QPushButton>(&form, "CancelBtn")->setFocus();
    QCOMPARE(edit->text(), QString::number(position));
}

void ExportDialogTest::theJpegGroupShowsOnlyForJpeg()
{
    TExportForm form;
    // IsJpeg is set before each show; the form is hidden and shown again to see its effect.
    form.IsJpeg = false;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!Child<QGroupBox>(&form, "JpegGroupBox")->isVisible());
    const int bmpHeight = form.height();
    form.hide();
    form.IsJpeg = true;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(Child<QGroupBox>(&form, "JpegGroupBox")->isVisible());
    // QTRY because the height settles only after the layout runs. The form must grow by more than
    // half the group's height.
    QTRY_VERIFY(form.height() > bmpHeight + Child<QGroupBox>(&form, "JpegGroupBox")->height() / 2);
    QCOMPARE(form.windowTitle(), QStringLiteral("Export"));
    QCOMPARE(Child<QPushButton>(&form, "OKBtn")->text(), QStringLiteral("Export"));
}

void ExportDialogTest::aLanguageSwitchRecaptionsAndResets()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // The export form belongs to the output commands, so its choices persist until something
    // resets them.
    TExportForm* form = f->Output()->ExportForm();
    ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 0);
    Child<QSlider>(form, "QualityTrack")->setValue(3);
    QCOMPARE(form->Resolution(), 72);
    f->LanguageMenu()->actions().at(1)->trigger(); // German
    QCOMPARE(form->windowTitle(), QStringLiteral("Exportieren"));
    // After the switch the form is back at 300 DPI and top quality, not at the 72 DPI and step 3
    // set above.
    QCOMPARE(Child<QComboBox>(form, "DPIBox")->currentIndex(), 2);
    QCOMPARE(Child<QComboBox>(form, "DPIBox")->itemText(0), QStringLiteral("Bildschirm (72 DPI)"));
    QCOMPARE(Child<QComboBox>(form, "QualityBox")->currentIndex(), 3);
    QCOMPARE(form->Resolution(), 300);
    // Maximum for real: the track and the number say so too, and the export takes it.
    QCOMPARE(Child<QSlider>(form, "QualityTrack")->value(), 10);
    QCOMPARE(Child<QLineEdit>(form, "QualityEdit")->text(), QStringLiteral("10"));
    QCOMPARE(form->Quality(), 100);
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actExportYear"))), QStringLiteral("Jahr..."));
    f->LanguageMenu()->actions().at(0)->trigger();
}

void ExportDialogTest::exportWritesThePictureChosen()
{
    auto f = StartedWindow();
    QVERIFY(f);
    QVERIFY(f->Action(QStringLiteral("actExportJPG"))->isEnabled());
    const QString jpg = FHome->File(QStringLiteral("page.jpg"));
    // Both answers are armed before the action, because the export form and the file dialog open
    // modally inside the trigger.
    WhenModal<TExportForm>([](TExportForm* form) {
        QVERIFY(Child<QGroupBox>(form, "JpegGroupBox")->isVisible());
        ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 0);
        Child<QSlider>(form, "QualityTrack")->setValue(5);
        QTest::mouseClick(Child<QPushButton>(form, "OKBtn"), Qt::LeftButton);
    });
    AnswerFileDialog(jpg);
    f->Action(QStringLiteral("actExportJPG"))->trigger();
    TKvPicture picture;
    QVERIFY(picture.LoadFromFile(jpg));
    // The screen entry, 72 DPI, gives 595x842 on this page, as in the resolution table.
    QCOMPARE(picture.Width(), 595);
    QCOMPARE(picture.Height(), 842);

    // The BMP command offers PNG as well; a PNG name writes a PNG.
    const QString png = FHome->File(QStringLiteral("page.png"));
    WhenModal<TExportForm>([](TExportForm* form) {
        QVERIFY(!Child<QGroupBox>(form, "JpegGroupBox")->isVisible());
        ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 1);
        // Space on a push button presses it, the same as a click.
        QTest::keyClick(Child<QPushButton>(form, "OKBtn"), Qt::Key_Space);
    });
    WhenModal<QFileDialog>([png](QFileDialog* dialog) {
        QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("BMP Images (*.bmp)"), QStringLiteral("PNG Images (*.png)")}));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(png);
        // Return in the name field accepts the file dialog with that name.
        QTest::keyClick(name, Qt::Key_Return);
    });
    f->Action(QStringLiteral("actExportBMP"))->trigger();
    QFile file(png);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PNG file starts with byte 0x89 followed by "PNG".
    QVERIFY(file.read(8).startsWith("\x89PNG"));
    const QImage written(png);
    QCOMPARE(written.size(), QSize(1240, 1754));
    // It records the resolution it was made at, as the BMP and JPEG files do: 150 DPI in dots per metre.
    QCOMPARE(written.dotsPerMeterX(), 5906);
    QCOMPARE(written.dotsPerMeterY(), 5906);
    // The page on screen is laid out for the screen again.
    QVERIFY(f->CalPage()->Collection().Resolution() < 150);
}

void ExportDialogTest::theSaveDialogProposesTheProjectsNameAndSaysWhatItExports_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("saved"); // the project was saved as wall.vqp first
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("filters");
    const QString jpg = QStringLiteral("JPG Images (*.jpg)"), bmp = QStringLiteral("BMP Images (*.bmp)"),
                  png = QStringLiteral("PNG Images (*.png)");
    QTest::newRow("JPEG") << "actExportJPG" << true << "Export as JPEG" << "wall.jpg" << QStringList{jpg, png};
    QTest::newRow("BMP") << "actExportBMP" << true << "Export as BMP" << "wall.bmp" << QStringList{bmp, png};
    QTest::newRow("PNG") << "actExportPNG" << true << "Export as PNG" << "wall.png" << QStringList{png};
    QTest::newRow("PNG, untitled") << "actExportPNG" << false << "Export as PNG" << "Untitled.png" << QStringList{png};
}

// The file dialog of each picture command: its title, the name it proposes and the types it
// offers; the proposed name taken as it stands writes that picture beside the project.
void ExportDialogTest::theSaveDialogProposesTheProjectsNameAndSaysWhatItExports()
{
    QFETCH(QString, action);
    QFETCH(bool, saved);
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QStringList, filters);
    auto f = StartedWindow();
    QVERIFY(f);
    // The project is saved through Save As first, so the file dialogs propose its name. QTRY waits
    // for the file name to be set.
    if (saved) {
        AnswerFileDialog(FHome->File(QStringLiteral("wall.vqp")));
        f->Action(QStringLiteral("actSaveAs"))->trigger();
        QTRY_COMPARE(f->Prj()->FileName(), FHome->File(QStringLiteral("wall.vqp")));
    }
    QVERIFY(!f->Action(action)->text().isEmpty());
    WhenModal<TExportForm>([](TExportForm* form) {
        ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 0);
        QTest::mouseClick(Child<QPushButton>(form, "OKBtn"), Qt::LeftButton);
    });
    QString shownTitle, shownName, folder;
    QStringList shownFilters;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        shownTitle = dialog->windowTitle();
        shownFilters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shownName = edit->text();
        // The name as proposed, in the folder shown (the project's; the home's Pictures or the
        // home itself for an untitled page).
        if (saved)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            dialog->reject();
    });
    f->Action(action)->trigger();
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownName, name);
    QCOMPARE(shownFilters, filters);
    if (!saved)
        return;
    // The folder shown for a saved project is the project's own.
    QCOMPARE(folder, QFileInfo(f->Prj()->FileName()).absolutePath());
    QFile file(FHome->File(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(8);
    // Each type is told by its file header: "BM" for BMP, bytes FF D8 for JPEG.
    if (name.endsWith(QLatin1String(".png")))
        QVERIFY(head.startsWith("\x89PNG"));
    else if (name.endsWith(QLatin1String(".bmp")))
        QVERIFY(head.startsWith("BM"));
    else
        QVERIFY(head.startsWith("\xFF\xD8"));
    // The screen entry, 72 DPI, gives 595x842.
    QCOMPARE(QImage(file.fileName()).size(), QSize(595, 842));
}

void ExportDialogTest::aResolutionThatIsNotANumberIsNeverExported()
{
    auto f = StartedWindow();
    QVERIFY(f);
    const QString png = FHome->File(QStringLiteral("page.png"));
    bool keptOpen = false;
    TMessageLog messages;
    // The refusal and the corrected value both happen inside this one modal answer, so the same
    // form stays open throughout.
    WhenModal<TExportForm>([&keptOpen](TExportForm* form) {
        ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 3);
        auto* edit = Child<QLineEdit>(form, "DPIEdit");
        auto* ok = Child<QPushButton>(form, "OKBtn");
        TypeInto(edit, QStringLiteral("abc"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // The wait lets the refusal message be shown before the form's visibility is read.
        QTest::qWait(100);
        keptOpen = form->isVisible();
        // Put right, the export goes on at the resolution typed.
        TypeInto(edit, QStringLiteral("150"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    AnswerFileDialog(png);
    f->Action(QStringLiteral("actExportBMP"))->trigger();
    QVERIFY(keptOpen);
    // Exactly one message: the refusal, told once.
    QCOMPARE(messages.Texts(), QStringList{NotANumberMessage});
    // 150 DPI on A4 gives 1240x1754.
    QCOMPARE(QImage(png).size(), QSize(1240, 1754));
}

void ExportDialogTest::cancellingEitherDialogWritesNothing()
{
    auto f = StartedWindow();
    QVERIFY(f);
    bool fileDialogShown = false;
    WhenModal<TExportForm>([](TExportForm* form) { QTest::mouseClick(Child<QPushButton>(form, "CancelBtn"), Qt::LeftButton); });
    f->Action(QStringLiteral("actExportJPG"))->trigger();
    QTest::qWait(100);
    // After Cancel on the export form, no file dialog may be the active modal widget.
    fileDialogShown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
    QVERIFY(!fileDialogShown);

    WhenModal<TExportForm>([](TExportForm* form) { QTest::mouseClick(Child<QPushButton>(form, "OKBtn"), Qt::LeftButton); });
    AnswerFileDialog(QString());
    f->Action(QStringLiteral("actExportBMP"))->trigger();
    // Neither attempt may leave a BMP or JPEG in the home folder.
    QCOMPARE(QDir(FHome->Path()).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}, QDir::Files),
             QStringList());
}

void ExportDialogTest::anUnwritableTargetIsReported()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // A folder that takes no files: /proc refuses new ones, also to the superuser.
    const QString target = QStringLiteral("/proc/dorrimal-export-test.png");
    WhenModal<TExportForm>([](TExportForm* form) {
        ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 0);
        QTest::mouseClick(Child<QPushButton>(form, "OKBtn"), Qt::LeftButton);
    });
    AnswerFileDialog(target);
    QString told;
    // The failure message is answered with OK, and its text is kept in told.
    AnswerNextMessage(QStringLiteral("OK"), &told);
    f->Action(QStringLiteral("actExportBMP"))->trigger();
    // QTRY because the report may arrive through the event loop.
    QTRY_COMPARE(told, QStringLiteral("Unable to save %1\nDisk may be full or write protected!").arg(target));
    QVERIFY(!QFile::exists(target));
}

void ExportDialogTest::printingWritesATrueSizePdf()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // The window's printer is pointed at a PDF file, so printing needs no real printer.
    QPrinter& printer = f->Output()->Printer();
    const QString pdf = FHome->File(QStringLiteral("page.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    int dialogs = 0;
    WhenModal<QPrintDialog>([&f, &dialogs](QPrintDialog* dialog) {
        ++dialogs;
        // Asked again while this print has not finished: nothing happens.
        f->Action(QStringLiteral("actPrint"))->trigger();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
    });
    f->Action(QStringLiteral("actPrint"))->trigger();
    // A count of 1 shows the nested trigger did not open a second print dialog.
    QCOMPARE(dialogs, 1);
    QVERIFY(QFile::exists(pdf));
    // A4 in points is 595 x 842.
    QCOMPARE(PdfPageSize(pdf), QStringLiteral("595 x 842 pts (A4)"));
    // An unsaved project prints with the bare title.
    QCOMPARE(printer.docName(), QStringLiteral("Velmora Dorrimal - "));

    // Cancelling the print dialog prints nothing.
    QFile::remove(pdf);
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    // The proof print goes through the print dialog as well; rejecting it must leave no file.
    f->Action(QStringLiteral("actPrintProof"))->trigger();
    QVERIFY(!QFile::exists(pdf));
}

void ExportDialogTest::printerSetupChoosesThePrinterAndItsPaperForLaterPrints()
{
    auto f = StartedWindow();
    QVERIFY(f);
    QPrinter& printer = f->Output()->Printer();
    const QString pdf = FHome->File(QStringLiteral("setup.pdf"));
    QString title, okText;
    bool printerChoice = false;
    // Printer Setup opens the print dialog first and then the page set-up dialog. Both answers are
    // armed before the trigger.
    WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
        title = dialog->windowTitle();
        // The printers are offered; the PDF file is the one every machine has.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        printerChoice = printers && printers->isVisible() && printers->count() > 0;
        if (printers)
            for (int i = 0; i < printers->count(); ++i)
                if (printers->itemText(i).contains(QLatin1String("PDF")))
                    ChooseWithKeys(printers, i);
        // The file name is typed only when the dialog shows a file name field.
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            TypeInto(file, pdf);
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        okText = ok->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    bool paperShown = false;
    WhenModal<QPageSetupDialog>([&paperShown](QPageSetupDialog* dialog) {
        paperShown = true;
        if (auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
            for (int i = 0; i < sizes->count(); ++i)
                if (sizes->itemText(i) == QLatin1String("A5"))
                    ChooseWithKeys(sizes, i);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    f->Action(QStringLiteral("actPrinterSetup"))->trigger();
    QVERIFY(printerChoice);
    QVERIFY(paperShown);
    QCOMPARE(title, QStringLiteral("Printer Setup"));
    QCOMPARE(okText, QStringLiteral("OK"));
    QCOMPARE(printer.outputFileName(), pdf);
    // The paper chosen in the second step is stored on the window's printer.
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);

    // The next print offers the printer chosen and prints on its paper.
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    f->Action(QStringLiteral("actPrint"))->trigger();
    QVERIFY(QFile::exists(pdf));
    // A5 in points is 420 x 595.
    QCOMPARE(PdfPageSize(pdf), QStringLiteral("420 x 595 pts (A5)"));

    // Cancelling the paper step cancels the set-up: the printer chosen before it stays.
    const QString other = FHome->File(QStringLiteral("other.pdf"));
    WhenModal<QPrintDialog>([other](QPrintDialog* dialog) {
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            TypeInto(file, other);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Rejecting the paper step must undo the printer chosen in the first step of this set-up.
    WhenModal<QPageSetupDialog>([](QPageSetupDialog* dialog) { dialog->reject(); });
    f->Action(QStringLiteral("actPrinterSetup"))->trigger();
    // The file typed in the cancelled set-up, other.pdf, was not kept.
    QCOMPARE(printer.outputFileName(), pdf);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

void ExportDialogTest::aYearExportWritesNumberedPictures()
{
    auto f = StartedWindow();
    QVERIFY(f);
    WhenModal<TYearForm>([](TYearForm* year) {
        // The year form proposes twelve months starting next January.
        const TKvMonthSeries usual = year->Series();
        QCOMPARE(usual.First, QDate(Today().year() + 1, 1, 1));
        QCOMPARE(usual.Count, 12);
        // Entry 10 of the month box is November.
        ChooseWithKeys(year->findChild<QComboBox*>(QStringLiteral("MonthBox")), 10); // November
        auto* yearEdit = year->findChild<QSpinBox*>(QStringLiteral("YearEdit"));
        yearEdit->setFocus();
        // Selecting all first makes the typed digits replace the old value.
        yearEdit->selectAll();
        QTest::keyClicks(yearEdit, QStringLiteral("2027"));
        auto* count = year->findChild<QSpinBox*>(QStringLiteral("CountEdit"));
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("3"));
        QVERIFY(!year->findChild<QCheckBox*>(QStringLiteral("ProofCheck")));
        QTest::mouseClick(year->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    WhenModal<TExportForm>([](TExportForm* form) {
        // Custom entry, 30 DPI: 248x351 on A4.
        ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 3);
        TypeInto(Child<QLineEdit>(form, "DPIEdit"), QStringLiteral("30"));
        QTest::mouseClick(Child<QPushButton>(form, "OKBtn"), Qt::LeftButton);
    });
    AnswerFileDialog(FHome->File(QStringLiteral("wall.jpg")));
    f->Action(QStringLiteral("actExportYear"))->trigger();
    // Each picture takes the chosen name plus its year and month, and the series runs over the
    // year's end: November 2027 to January 2028.
    QCOMPARE(QDir(FHome->Path()).entryList({QStringLiteral("wall*")}, QDir::Files),
             (QStringList{QStringLiteral("wall-2027-11.jpg"), QStringLiteral("wall-2027-12.jpg"),
                          QStringLiteral("wall-2028-01.jpg")}));
    QCOMPARE(QImage(FHome->File(QStringLiteral("wall-2027-12.jpg"))).size(), QSize(248, 351));

    // Again: the series is there, and the user is asked before it is replaced.
    WhenModal<TYearForm>([](TYearForm* year) {
        // The same series is set directly, so the first target already exists.
        year->SetSeries(TKvMonthSeries{QDate(2027, 11, 1), 3});
        QTest::mouseClick(year->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    WhenModal<TExportForm>([](TExportForm* form) { QTest::mouseClick(Child<QPushButton>(form, "OKBtn"), Qt::LeftButton); });
    AnswerFileDialog(FHome->File(QStringLiteral("wall.jpg")));
    QString asked;
    // "No" is given to the question about replacing; its text is kept in asked.
    AnswerNextMessage(QStringLiteral("No"), &asked);
    f->Action(QStringLiteral("actExportYear"))->trigger();
    QCOMPARE(asked, QStringLiteral("wall-2027-11.jpg already exists.\nReplace the pictures of this series?"));
    // The December picture is still the 30 DPI one from the first run.
    QCOMPARE(QImage(FHome->File(QStringLiteral("wall-2027-12.jpg"))).size(), QSize(248, 351));
}

void ExportDialogTest::coarsePicturesAreNamedBeforeExport()
{
    auto f = StartedWindow();
    QVERIFY(f);
    AddCoarsePicture(*f);
    QString told;
    bool exportShown = false;
    // Cancelling the warning about coarse pictures must stop the export before its form opens.
    AnswerNextMessage(QStringLiteral("Cancel"), &told);
    f->Action(QStringLiteral("actExportJPG"))->trigger();
    // The picture's 63 DPI, as worked out in AddCoarsePicture.
    QCOMPARE(told, QStringLiteral("These pictures print below 150 DPI at their size on paper and may look blurred:\n"
                                  "    Holiday photo: 63 DPI"));
    QTest::qWait(50);
    exportShown = qobject_cast<TExportForm*>(QApplication::activeModalWidget()) != nullptr;
    QVERIFY(!exportShown);

    // Going on with "do not show again" ticked: the dialog follows, and the next export asks no more.
    WhenModal<QMessageBox>([](QMessageBox* box) {
        // The message box may have no check box; it is ticked only when present.
        if (box->checkBox())
            box->checkBox()->setChecked(true);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QLatin1String("Continue"))
                b->click();
    });
    WhenModal<TExportForm>([&exportShown](TExportForm* form) {
        exportShown = true;
        form->reject();
    });
    f->Action(QStringLiteral("actExportJPG"))->trigger();
    QVERIFY(exportShown);
    // Ticking the box switched the warning off for later exports.
    QVERIFY(f->Output()->PreflightQuiet());
    exportShown = false;
    WhenModal<TExportForm>([&exportShown](TExportForm* form) {
        exportShown = true;
        form->reject();
    });
    // The next export goes straight to the export form, with no warning armed.
    f->Action(QStringLiteral("actExportBMP"))->trigger();
    QVERIFY(exportShown);
    // Kept in the settings.
    f->close();
    // The first window is destroyed before the second starts, so the second reads the setting back
    // from the file.
    f.reset();
    auto g = StartedWindow();
    QVERIFY(g);
    QVERIFY(g->Output()->PreflightQuiet());
}

void ExportDialogTest::screenshots()
{
    // DORRIMAL_SCREENSHOTS=folder writes the dialogs in both languages for a look.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    // Without the variable the test does nothing.
    if (folder.isEmpty())
        return;
    auto f = StartedWindow();
    QVERIFY(f);
    AddCoarsePicture(*f);
    for (const char* language : {"en", "de"}) {
        const QString suffix = QLatin1String(language);
        // The second pass switches to German through the language menu.
        if (suffix == QLatin1String("de"))
            f->LanguageMenu()->actions().at(1)->trigger();
        TExportForm* form = f->Output()->ExportForm();
        // IsJpeg is set before show, so the quality group appears in the picture.
        form->IsJpeg = true;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->grab().save(folder + QStringLiteral("/export-jpg-%1.png").arg(suffix));
        ChooseWithKeys(Child<QComboBox>(form, "DPIBox"), 3);
        form->grab().save(folder + QStringLiteral("/export-custom-%1.png").arg(suffix));
        form->hide();
        TYearForm year(f.get(), true);
        year.show();
        QVERIFY(QTest::qWaitForWindowExposed(&year));
        year.grab().save(folder + QStringLiteral("/year-%1.png").arg(suffix));
        year.hide();
        // Armed before Preflight, because Preflight shows its message modally.
        WhenModal<QMessageBox>([folder, suffix](QMessageBox* box) {
            box->grab().save(folder + QStringLiteral("/preflight-%1.png").arg(suffix));
            box->reject();
        });
        f->Output()->Preflight();
        // The quiet flag is cleared after each pass so that the next pass's Preflight shows its
        // message again.
        f->Output()->SetPreflightQuiet(false);
    }
}

QTEST_MAIN(ExportDialogTest)
#include "ExportDialogTest.moc"
