// Where the save dialogs start, driven through the window as a user does: in the folder of the
// open project, else in the folder the last file of that kind went to, else in the user's
// Documents (projects, calendar files) or Pictures (exported pictures) folder, and never in the
// folder the program was started from. The user's folders are those of a home folder of the
// test's own.
#include "window/MainWindow.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/HolidayEditor.h"
#include "dialogs/YearDialog.h"
#include "widgetbase/FileDialogs.h"
#include "window/Project.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace kvtest;

namespace {

// The folder the next file dialog shows when it opens; the dialog then chooses File (typed, as
// a user does) or is cancelled when File is empty.
std::shared_ptr<QString> NextDialogFolder(const QString& file = QString())
{
    auto folder = std::make_shared<QString>();
    WhenModal<QFileDialog>([folder, file](QFileDialog* dialog) {
        *folder = dialog->directory().absolutePath();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    return folder;
}

void PressOk(QDialog* dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
}

} // namespace

class SaveFolderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void anUntitledPageStartsInTheUsersFolders();
    void theOpenProjectsFolderComesFirst();
    void theLastFolderOfEachKindComesNext();
    void exportsStartWhereTheLastExportWent();

private:
    // The folder a command's save dialog starts in; the dialog is cancelled.
    QString SaveAsFolder(TKvDorrimalForm& f);
    QString ExportFolder(TKvDorrimalForm& f, const char* command, const QString& file = QString());
    QString HolidayExportFolder(TKvDorrimalForm& f);
    QString Home(const char* path) const { return QDir(FUser->path()).filePath(QString::fromLatin1(path)); }

    std::optional<testsupport::THomeFolder> FHome;
    std::optional<QTemporaryDir> FUser, FWorking;
    QByteArray FOldHome, FOldConfig;
    QString FOldWorking;
};

void SaveFolderTest::init()
{
    FHome.emplace();
    // The user's home with its Documents and Pictures folders, and a working folder elsewhere.
    FUser.emplace();
    FWorking.emplace();
    FOldHome = qgetenv("HOME");
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", FUser->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Home(".config").toLocal8Bit());
    for (const char* folder : {"Documents", "Pictures", ".config"})
        QVERIFY(QDir(FUser->path()).mkpath(QString::fromLatin1(folder)));
    FOldWorking = QDir::currentPath();
    QVERIFY(QDir::setCurrent(FWorking->path()));
    // Each test starts as a new run of the program: no folder used yet.
    TKvXFileDialog::SetLastFolder(fkDocuments, QString());
    TKvXFileDialog::SetLastFolder(fkPictures, QString());
    TKvXFileDialog::SetLastFolder(fkExports, QString());
}

void SaveFolderTest::cleanup()
{
    QDir::setCurrent(FOldWorking);
    qputenv("HOME", FOldHome);
    if (FOldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", FOldConfig);
}

QString SaveFolderTest::SaveAsFolder(TKvDorrimalForm& f)
{
    const auto folder = NextDialogFolder();
    f.Action(QStringLiteral("actSaveAs"))->trigger();
    return *folder;
}

QString SaveFolderTest::ExportFolder(TKvDorrimalForm& f, const char* command, const QString& file)
{
    if (command == QByteArray("actExportYear"))
        WhenModal<TYearForm>([](TYearForm* year) { PressOk(year); });
    WhenModal<TExportForm>([](TExportForm* form) { PressOk(form); });
    const auto folder = NextDialogFolder(file);
    f.Action(QString::fromLatin1(command))->trigger();
    return *folder;
}

QString SaveFolderTest::HolidayExportFolder(TKvDorrimalForm& f)
{
    auto folder = std::make_shared<QString>();
    WhenModal<THolidayForm>([folder](THolidayForm* form) {
        const auto shown = NextDialogFolder();
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("ExportButton")), Qt::LeftButton);
        *folder = *shown;
        form->reject();
    });
    f.Action(QStringLiteral("actEditHolidays"))->trigger();
    return *folder;
}

void SaveFolderTest::anUntitledPageStartsInTheUsersFolders()
{
    auto f = StartedWindow();
    QVERIFY(f);
    QCOMPARE(SaveAsFolder(*f), Home("Documents"));
    QCOMPARE(ExportFolder(*f, "actExportJPG"), Home("Pictures"));
    QCOMPARE(ExportFolder(*f, "actExportBMP"), Home("Pictures"));
    QCOMPARE(ExportFolder(*f, "actExportYear"), Home("Pictures"));
    QCOMPARE(HolidayExportFolder(*f), Home("Documents"));

    // Folders the user's settings name (xdg-user-dirs) are the user's folders.
    QVERIFY(QDir(FUser->path()).mkpath(QStringLiteral("Fotos")));
    QVERIFY(QDir(FUser->path()).mkpath(QStringLiteral("Dokumente")));
    QFile dirs(Home(".config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    dirs.close();
    QCOMPARE(SaveAsFolder(*f), Home("Dokumente"));
    QCOMPARE(ExportFolder(*f, "actExportJPG"), Home("Fotos"));

    // Without them, the home folder; never the working folder.
    QVERIFY(dirs.remove());
    QVERIFY(QDir(Home("Documents")).removeRecursively());
    QVERIFY(QDir(Home("Pictures")).removeRecursively());
    QCOMPARE(SaveAsFolder(*f), FUser->path());
    QCOMPARE(ExportFolder(*f, "actExportBMP"), FUser->path());
    QCOMPARE(HolidayExportFolder(*f), FUser->path());
}

void SaveFolderTest::theOpenProjectsFolderComesFirst()
{
    auto f = StartedWindow();
    QVERIFY(f);
    QVERIFY(QDir(FUser->path()).mkpath(QStringLiteral("work/calendars")));
    const QString project = Home("work/calendars/family.vqp");
    const auto chosenIn = NextDialogFolder(project);
    f->Action(QStringLiteral("actSaveAs"))->trigger();
    QCOMPARE(*chosenIn, Home("Documents"));
    QCOMPARE(f->Prj()->FileName(), project);
    QVERIFY(QFileInfo(project).isFile());

    for (const char* command : {"actExportJPG", "actExportBMP", "actExportYear"})
        QCOMPARE(ExportFolder(*f, command), Home("work/calendars"));
    QCOMPARE(HolidayExportFolder(*f), Home("work/calendars"));
    QCOMPARE(SaveAsFolder(*f), Home("work/calendars"));

    // Opened from elsewhere, the project's own folder again.
    f.reset();
    auto g = StartedWindow(project);
    QVERIFY(g);
    QTRY_COMPARE(g->Prj()->FileName(), project);
    QCOMPARE(ExportFolder(*g, "actExportJPG"), Home("work/calendars"));
    QCOMPARE(SaveAsFolder(*g), Home("work/calendars"));
}

void SaveFolderTest::theLastFolderOfEachKindComesNext()
{
    auto f = StartedWindow();
    QVERIFY(f);
    QVERIFY(QDir(FUser->path()).mkpath(QStringLiteral("shots")));
    QVERIFY(QDir(FUser->path()).mkpath(QStringLiteral("projects")));

    // A picture exported from an untitled page: the next export starts there, a project does not.
    QCOMPARE(ExportFolder(*f, "actExportBMP", Home("shots/page.bmp")), Home("Pictures"));
    QVERIFY(QFileInfo(Home("shots/page.bmp")).isFile());
    QCOMPARE(ExportFolder(*f, "actExportJPG"), Home("shots"));
    QCOMPARE(SaveAsFolder(*f), Home("Documents"));

    // A project saved, then a new page: its Save As starts where the last project went.
    const auto chosenIn = NextDialogFolder(Home("projects/one.vqp"));
    f->Action(QStringLiteral("actSaveAs"))->trigger();
    QCOMPARE(*chosenIn, Home("Documents"));
    QCOMPARE(f->Prj()->FileName(), Home("projects/one.vqp"));
    f->Action(QStringLiteral("actNew"))->trigger();
    QTRY_VERIFY(f->Prj()->FileName().isEmpty());
    QCOMPARE(SaveAsFolder(*f), Home("projects"));
    QCOMPARE(HolidayExportFolder(*f), Home("projects"));
    QCOMPARE(ExportFolder(*f, "actExportYear"), Home("shots"));

    // A last folder that has gone since is passed over.
    QVERIFY(QDir(Home("shots")).removeRecursively());
    QCOMPARE(ExportFolder(*f, "actExportJPG"), Home("Pictures"));
}

// During a run the export dialog goes back to the folder the last picture went to, before the
// open project's folder.
void SaveFolderTest::exportsStartWhereTheLastExportWent()
{
    auto f = StartedWindow();
    QVERIFY(f);
    for (const char* folder : {"shots", "work/calendars"})
        QVERIFY(QDir(FUser->path()).mkpath(QString::fromLatin1(folder)));
    const auto chosenIn = NextDialogFolder(Home("work/calendars/family.vqp"));
    f->Action(QStringLiteral("actSaveAs"))->trigger();
    QCOMPARE(f->Prj()->FileName(), Home("work/calendars/family.vqp"));
    QCOMPARE(ExportFolder(*f, "actExportPNG", Home("shots/family.png")), Home("work/calendars"));
    QVERIFY(QFileInfo(Home("shots/family.png")).isFile());
    for (const char* command : {"actExportJPG", "actExportBMP", "actExportPNG", "actExportYear"})
        QCOMPARE(ExportFolder(*f, command), Home("shots"));
}

QTEST_MAIN(SaveFolderTest)
#include "SaveFolderTest.moc"
