// The main window's commands that reach outside the page, with real widgets: a new design from
// the desktop picture, the download program, the about box and the help window.
#include "window/MainWindow.h"
#include "session/DesktopPicture.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"

#include "content/KvRegistry.h"
#include "content/KvXLang.h"
#include "content/KvXLangFile.h"
#include "dialogs/ImageSetBrowser.h"
#include "dialogs/TemplateChooser.h"
#include "document/KvXBorderItem.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "TestFiles.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <optional>

using namespace kvtest;
using testsupport::WriteBytes;

namespace {

// A language file "Partial" holding every English word but Missing, and help pages of its own.
QByteArray PartialLanguage(const QStringList& missing)
{
    // The built-in English supplies every word; the loop below copies all of them except those in
    // missing.
    TKvXLanguage english;
    LoadLanguage(english, BuiltInLanguageStream(), 0, false, 0);
    QByteArray words;
    for (int i = 0; i < english.Words().Count(); ++i) {
        const QString key = english.Words().Key(i);
        // Words are left out whatever the case of their keys.
        if (missing.contains(key, Qt::CaseInsensitive))
            continue;
        QString text = english.Words().Text(i);
        // A line break inside a word's text is written as "#13#10", so each word stays on a single
        // line of the file.
        text.replace(QLatin1String("\r\n"), QLatin1String("#13#10"));
        // LangID gets a value of its own and not English's.
        if (key == QLatin1String("LangID"))
            text = QStringLiteral("$000C");
        words += (key + QLatin1Char('=') + text + QStringLiteral("\r\n")).toUtf8();
    }
    TKvXLanguageFileData data;
    data.LangID = 12;
    data.Strings[lsName] = "Partial";
    data.Words = words;
    // One help item of its own lets the test show that the help window uses the pages of the
    // language that is chosen.
    data.Items.push_back({"help", "dnb", 1, "<p>Partial help</p>"});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // An empty array on failure, which the test checks with isEmpty.
    if (!WriteLanguageContainer(data, buffer))
        return QByteArray();
    return bytes;
}

// The captions of a dialog's OK and Cancel buttons.
QStringList OkCancel(QDialog* dialog)
{
    // The dialog must have a button box with both an OK and a Cancel button; the results of
    // findChild and button are used without checks.
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return {box->button(QDialogButtonBox::Ok)->text(), box->button(QDialogButtonBox::Cancel)->text()};
}

} // namespace

// A Qt Test fixture: init and cleanup run around each test, and each test builds the registry file
// it needs in a fresh home folder.
class MainWindowContentTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void useMurevoStartsADesignFromTheDesktopPicture();
    void aDesktopPictureThatDoesNotLoadIsReported();
    void withoutTheSiblingProductTheDownloadIsOffered();
    void theDownloadCommandNeedsItsProgram();
    void theDesktopsOwnSettingNamesThePicture_data();
    void theDesktopsOwnSettingNamesThePicture();
    void withoutARegistryValueTheDesktopIsAsked();
    void aboutNamesTheProductItsVersionAndTheLibraries();
    void helpShowsTheCurrentLanguagesPages();
    void aLanguageWithoutSomeWordsLeavesThoseCaptionsEmpty();

private:
    // The path of a file inside the current test's home folder.
    QString Home(const QString& name) const { return FHome->File(name); }
    // registry.ini with the sibling product installed (or not) and further lines.
    void WriteRegistry(bool sibling, const QString& more = QString());
    // Held in an optional so that init and cleanup can make and end a home folder for each test.
    std::optional<testsupport::THomeFolder> FHome;
};

void MainWindowContentTest::init()
{
    // The German language file is added to the home folder, so the language menu has a second
    // entry; the about and help tests use it.
    FHome.emplace();
    QVERIFY(FHome->AddGermanLanguage());
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void MainWindowContentTest::cleanup()
{
    // The home folder ends after each test and does not wait for the next init.
    FHome.reset();
}

void MainWindowContentTest::WriteRegistry(bool sibling, const QString& more)
{
    // registry.ini writes registry keys in INI form; the first section lists installed products,
    // with the sibling product's line when sibling is true.
    QString text = QStringLiteral("[HKEY_CURRENT_USER\\Software\\Velmora\\Install]\n");
    if (sibling) {
        // The sibling product's folder is created, so its value names a directory that exists.
        QVERIFY(QDir().mkpath(Home(QStringLiteral("murevo"))));
        text += QStringLiteral("\"Velmora Murevo 5.x\"=%1\n").arg(Home(QStringLiteral("murevo")));
    }
    // more is appended after the install section, so it can add further lines or sections.
    QVERIFY(WriteBytes(Home(QStringLiteral("registry.ini")), (text + more).toUtf8()));
}

void MainWindowContentTest::useMurevoStartsADesignFromTheDesktopPicture()
{
    const QString picture = Home(QStringLiteral("desktop picture.png"));
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    QVERIFY(image.save(picture));
    // A second section names the picture as the desktop wallpaper.
    WriteRegistry(true, QStringLiteral("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\nWallpaper=%1\n").arg(picture));
    auto f = StartedWindow();
    QVERIFY(f);
    // A new month changes the project, so the wallpaper command first asks whether to save.
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    QString question;
    // The answer is queued before the command that shows the message.
    AnswerNextMessage(QStringLiteral("Don't Save"), &question);
    f->Action(QStringLiteral("actNewWallpaper"))->trigger();
    QCOMPARE(question, QStringLiteral("Save changes to project \u201cUntitled\u201d?"));
    // A4 landscape with the picture as large as the page takes it, centred.
    QCOMPARE(int(f->Document().PaperIdx), 9);
    QVERIFY(!f->Document().Portrait);
    TKvXDesignCollection& page = f->CalPage()->Collection();
    QCOMPARE(page.Count(), 1);
    auto* item = static_cast<TKvDImageItem*>(page.DesignItem(0));
    QCOMPARE(item->DisplayName(), QStringLiteral("Image 1"));
    QCOMPARE(QSize(item->Picture().Width(), item->Picture().Height()), QSize(800, 600));
    QCOMPARE(item->Width(), 28000); // 800 x 600 scaled by 35 to the page's height of 21000
    QCOMPARE(item->Height(), 21000);
    // Centred across the page: A4 landscape is 29700 wide, and (29700 - 28000) / 2 = 850.
    QCOMPARE(item->Left(), 850);
    QCOMPARE(item->Top(), 0);
    QCOMPARE(item->FileName(), picture);
    QVERIFY(!item->WallPack());
    QVERIFY(item->ProportionalScale());
    QCOMPARE(f->CalPage()->Zoom(), zoWidth);
    QVERIFY(f->Prj()->Modified());
    // The new design has not been saved, so it has no file name.
    QVERIFY(f->Prj()->FileName().isEmpty());
}

void MainWindowContentTest::aDesktopPictureThatDoesNotLoadIsReported()
{
    // The wallpaper value names a file that was never written.
    WriteRegistry(true, QStringLiteral("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\nWallpaper=%1\n")
                            .arg(Home(QStringLiteral("gone.jpg"))));
    auto f = StartedWindow();
    QVERIFY(f);
    QString text;
    AnswerNextMessage(QStringLiteral("OK"), &text);
    f->Action(QStringLiteral("actNewWallpaper"))->trigger();
    QCOMPARE(text, QStringLiteral("Error loading wallpaper image!"));
    // The new blank design stays.
    QCOMPARE(f->CalPage()->Collection().Count(), 0);
    // The blank design keeps its default portrait page, not the landscape one a loaded picture
    // would give.
    QVERIFY(f->Document().Portrait);
}

void MainWindowContentTest::withoutTheSiblingProductTheDownloadIsOffered()
{
    // The download program is a script that leaves a mark where it was started.
    const QString marker = Home(QStringLiteral("started"));
    const QString program = Home(QStringLiteral("fetchwell"));
    // The script writes the arguments it was started with to the marker file, so the marker's
    // presence shows it ran.
    QVERIFY(WriteBytes(program, QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8()));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The sibling product is not installed; the download program's folder is the home folder,
    // where the script lies.
    WriteRegistry(false, QStringLiteral("\"Velmora Fetchwell\"=%1\n").arg(FHome->Path()));
    auto f = StartedWindow();
    QVERIFY(f);
    QVERIFY(f->Action(QStringLiteral("actLaunchFetchwell"))->isEnabled());
    QString text;
    QStringList buttons;
    AnswerNextMessage(QStringLiteral("Download Murevo Now"), &text, &buttons);
    f->Action(QStringLiteral("actNewWallpaper"))->trigger();
    QCOMPARE(text, QStringLiteral("Velmora Murevo is not installed!"));
    QCOMPARE(buttons, (QStringList{QStringLiteral("Download Murevo Now"), QStringLiteral("Close")}));
    // QTRY waits, because the program runs as a separate process.
    QTRY_VERIFY(QFile::exists(marker));
    QCOMPARE(f->CalPage()->Collection().Count(), 0);

    // A changed page: "not installed" is said first, and nothing asks to save what stays open.
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    text.clear();
    AnswerNextMessage(QStringLiteral("Close"), &text);
    f->Action(QStringLiteral("actNewWallpaper"))->trigger();
    QCOMPARE(text, QStringLiteral("Velmora Murevo is not installed!"));
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    QVERIFY(f->Prj()->Modified());
}

void MainWindowContentTest::theDownloadCommandNeedsItsProgram()
{
    // Named but not there, or not a program: the command is unavailable.
    const QString notes = Home(QStringLiteral("notes.txt"));
    QVERIFY(WriteBytes(notes, QStringLiteral("text").toUtf8()));
    // Three cases: a file that does not exist, a text file without execute permission, and no
    // value at all.
    for (const QString& named : {Home(QStringLiteral("missing")), notes, QString()}) {
        WriteRegistry(false, named.isEmpty() ? QString() : QStringLiteral("\"Velmora Fetchwell\"=%1\n").arg(named));
        // A new window is built after each registry write, so it reads that case's value.
        TKvDorrimalForm f;
        QVERIFY2(!f.Action(QStringLiteral("actLaunchFetchwell"))->isEnabled(), qPrintable(named));
    }
    // A program named by its file, its name holding a blank and a quote: started as it is, never
    // through a shell.
    const QString marker = Home(QStringLiteral("started"));
    const QString program = Home(QStringLiteral("fetch well's.sh"));
    QVERIFY(WriteBytes(program, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8()));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The value is quoted, since the program's name holds a blank.
    WriteRegistry(false, QStringLiteral("\"Velmora Fetchwell\"=\"%1\"\n").arg(program));
    TKvDorrimalForm f;
    QVERIFY(f.Action(QStringLiteral("actLaunchFetchwell"))->isEnabled());
    f.Action(QStringLiteral("actLaunchFetchwell"))->trigger();
    // The marker shows that the program was started with its full name, blank and quote included.
    QTRY_VERIFY(QFile::exists(marker));
}

void MainWindowContentTest::theDesktopsOwnSettingNamesThePicture_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("file");
    QTest::newRow("gsettings quotes a file address") << QStringLiteral("'file:///home/me/My%20Pictures/lake.jpg'")
                                                     << QStringLiteral("/home/me/My Pictures/lake.jpg");
    QTest::newRow("a plain path") << QStringLiteral("\"/usr/share/backgrounds/hills.png\"")
                                  << QStringLiteral("/usr/share/backgrounds/hills.png");
    // An empty setting gives no file.
    QTest::newRow("no picture set") << QStringLiteral("''") << QString();
    QTest::newRow("a relative name is no file") << QStringLiteral("lake.jpg") << QString();
    QTest::newRow("a web address is no file") << QStringLiteral("'https://example.org/a.jpg'") << QString();
}

void MainWindowContentTest::theDesktopsOwnSettingNamesThePicture()
{
    QFETCH(QString, setting);
    QFETCH(QString, file);
    QCOMPARE(DesktopSettingToFile(setting), file);
}

void MainWindowContentTest::withoutARegistryValueTheDesktopIsAsked()
{
    // Here a gsettings of the test's own.
    const QString picture = Home(QStringLiteral("lake picture.png"));
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    const QString bin = Home(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(WriteBytes(bin + QStringLiteral("/gsettings"),
                       QStringLiteral("#!/bin/sh\n[ \"$3\" = picture-uri ] && echo \"'file://%1'\"\n")
                           .arg(QString::fromUtf8(QUrl::fromLocalFile(picture).toEncoded().mid(7)))
                           .toUtf8()));
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/gsettings"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // bin comes first on PATH, so this script is found before any system copy.
    qputenv("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
    // With no wallpaper value in the registry, the lookup has to ask the desktop setting.
    WriteRegistry(false);
    const QString found = DesktopPictureFile();
    // PATH is put back before the comparison, so a failing check does not leave it changed for
    // later tests.
    qputenv("PATH", path);
    QCOMPARE(found, picture);
}

void MainWindowContentTest::aboutNamesTheProductItsVersionAndTheLibraries()
{
    auto f = StartedWindow();
    QVERIFY(f);
    for (const bool german : {false, true}) {
        // The second entry of the language menu is German.
        if (german)
            f->LanguageMenu()->actions().at(1)->trigger();
        QString caption, product, libraries;
        // Reads the about box while it is open, then accepts it so that the command returns.
        WhenModal<QDialog>([&](QDialog* about) {
            caption = about->windowTitle();
            product = about->findChild<QLabel*>(QStringLiteral("ProductLabel"))->text();
            libraries = about->findChild<QTextBrowser*>(QStringLiteral("LibrariesText"))->toPlainText();
            const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
            // The screenshot is written only when a folder is given.
            if (!folder.isEmpty())
                about->grab().save(folder + (german ? QStringLiteral("/about-de.png") : QStringLiteral("/about-en.png")));
            about->accept();
        });
        f->Action(QStringLiteral("actAbout"))->trigger();
        QCOMPARE(caption, german ? QStringLiteral("Info: Velmora Dorrimal 2.0.2")
                                 : QStringLiteral("About: Velmora Dorrimal 2.0.2"));
        QVERIFY(product.contains(QStringLiteral("Velmora Dorrimal 2.0")));
        QVERIFY(product.contains(QStringLiteral("2.0.2")));
        // The product label includes the translated web address word of the current language.
        QVERIFY(product.contains(Translate(QStringLiteral("ntURLVelmoraWeb"))));
        for (const char* library : {"Qt ", "zlib ", "libjpeg", "giflib ", "LGPL", "zlib License", "MIT License",
                                    "Independent JPEG Group"})
            QVERIFY2(libraries.contains(QString::fromLatin1(library)), library);
    }
}

void MainWindowContentTest::helpShowsTheCurrentLanguagesPages()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // The help window is a visible top-level widget that holds a text browser and is not the main
    // window.
    auto helpWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QTextBrowser*>() && !qobject_cast<QMainWindow*>(w))
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    f->Action(QStringLiteral("actHelp"))->trigger();
    QWidget* help = helpWindow();
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), QStringLiteral("Help - Velmora Dorrimal 2.0"));
    QVERIFY(help->findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("Velmora Dorrimal Help")));
    help->close();
    // QTRY waits until the closed help window is no longer visible.
    QTRY_VERIFY(!helpWindow());
    f->LanguageMenu()->actions().at(1)->trigger();
    f->Action(QStringLiteral("actHelp"))->trigger();
    help = helpWindow();
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), QStringLiteral("Hilfe - Velmora Dorrimal 2.0"));
    // The German help does not contain the English heading, so it shows its own pages.
    QVERIFY(!help->findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("Velmora Dorrimal Help")));
    help->close();
}

// A language that lacks a word shows an empty caption in every window, as the main window does:
// message buttons, the image set browser, the template chooser and the help window.
void MainWindowContentTest::aLanguageWithoutSomeWordsLeavesThoseCaptionsEmpty()
{
    const QStringList missing{QStringLiteral("CapOK"), QStringLiteral("CapCancel"), QStringLiteral("CapClose"),
                              QStringLiteral("CapImageSetBrowser"), QStringLiteral("CapSelectImageSet"),
                              QStringLiteral("CapNewFromTemplate"), QStringLiteral("CapSelectTemplate")};
    // The words left out are OK, Cancel and Close and the captions and group titles of the image
    // set browser and the template chooser.
    const QByteArray partial = PartialLanguage(missing);
    QVERIFY(!partial.isEmpty());
    // The file name ends in "vq.lg" in the home folder, where the language menu finds it.
    QVERIFY(WriteBytes(Home(QStringLiteral("partialvq.lg")), partial));
    auto f = StartedWindow();
    QVERIFY(f);
    QAction* choice = nullptr;
    for (QAction* a : f->LanguageMenu()->actions())
        if (ShownCaption(a) == QLatin1String("Partial"))
            choice = a;
    QVERIFY(choice);
    choice->trigger();
    QVERIFY(choice->isChecked());
    // Words that are present still appear, so only the left-out captions come up empty.
    QCOMPARE(ShownCaption(f->Action(QStringLiteral("actNewMonth"))), QStringLiteral("Month"));

    // Without the sibling product a message offers the download; its Close button has no word.
    QStringList buttons;
    // The answer is the empty caption, which the Close button has under this language.
    AnswerNextMessage(QString(), nullptr, &buttons);
    f->Action(QStringLiteral("actNewPackImage"))->trigger();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Download Murevo Now"), QString()}));

    // The sibling product is installed now, so the command opens the image set browser instead of
    // the message.
    WriteRegistry(true);
    QStringList browser;
    WhenModal<TPackImageForm>([&browser](TPackImageForm* d) {
        browser << d->windowTitle() << d->findChild<QGroupBox*>()->title() << OkCancel(d);
        d->reject();
    });
    f->Action(QStringLiteral("actNewPackImage"))->trigger();
    QCOMPARE(browser, (QStringList{QString(), QString(), QString(), QString()}));

    QStringList chooser;
    WhenModal<TTemplateForm>([&chooser](TTemplateForm* d) {
        chooser << d->windowTitle() << d->findChild<QGroupBox*>()->title() << OkCancel(d);
        d->reject();
    });
    f->Action(QStringLiteral("actNewTemplate"))->trigger();
    QCOMPARE(chooser, (QStringList{QString(), QString(), QString(), QString()}));

    f->Action(QStringLiteral("actHelp"))->trigger();
    QWidget* help = nullptr;
    // The last visible help window found is the one that was just opened.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QTextBrowser*>() && !qobject_cast<QMainWindow*>(w))
            help = w;
    QVERIFY(help);
    QVERIFY(help->findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("Partial help")));
    QCOMPARE(help->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->text(), QString());
    help->close();
}

QTEST_MAIN(MainWindowContentTest)
#include "MainWindowContentTest.moc"
