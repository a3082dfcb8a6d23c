// The template chooser with real widgets: the templates of the program's "Templates" folder with
// their previews and names, files that are no templates left out, a template opened as a new
// untitled design from the main window (pictures it lacks get the placeholder), the question
// about unsaved changes first, and the list filled once.
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"
#include "dialogs/TemplateChooser.h"

#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "page/KvXDesignBase.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <optional>

using namespace kvtest;

namespace {

// Each test copies only the templates it needs from this shipped folder into its own home's
// Templates folder, so the chooser sees exactly those files.
const QString Shipped = QStringLiteral(DORRIMAL_SOURCE_DIR "/data/Templates/");

// Returns the row texts in row order, so a comparison against it checks both which templates are
// listed and their order.
QStringList Titles(const QListWidget* view)
{
    QStringList titles;
    for (int i = 0; i < view->count(); ++i)
        titles << view->item(i)->text();
    return titles;
}

} // namespace

class TemplateChooserTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theChooserListsTheTemplatesWithTheirPreviews();
    void aChosenTemplateOpensAsANewUntitledDesign();
    void picturesATemplateLacksGetThePlaceholder();
    void anEmptyFolderLeavesOkDisabled();
    void unsavedChangesAreAskedAboutFirst();
    void theListIsFilledOnce();
    void screenshots();

private:
    // With no name this gives the Templates folder itself (the path ends in a slash), which
    // CopyShipped creates before copying into it.
    QString Templates(const QString& name = QString()) const
    {
        return FHome->File(QStringLiteral("Templates/") + name);
    }
    // QVERIFY inside this helper returns from the helper only; the failure is still recorded
    // against the running test.
    void CopyShipped(const QString& name)
    {
        QVERIFY(QDir().mkpath(Templates()));
        QVERIFY(QFile::copy(Shipped + name + QStringLiteral(".vqt"), Templates(name + QStringLiteral(".vqt"))));
    }
    // Held in an optional so init can build a fresh home for every test and cleanup can drop it
    // again.
    std::optional<testsupport::THomeFolder> FHome;
};

void TemplateChooserTest::init()
{
    FHome.emplace();
    // The German language is added so the screenshots test can switch to it; the built-in language
    // is then loaded as current, so the English titles compared below hold.
    QVERIFY(FHome->AddGermanLanguage());
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void TemplateChooserTest::cleanup()
{
    FHome.reset();
}

void TemplateChooserTest::theChooserListsTheTemplatesWithTheirPreviews()
{
    CopyShipped(QStringLiteral("Year Planner"));
    CopyShipped(QStringLiteral("Desk Calendar"));
    // A project saved without a preview is listed with an empty thumbnail; files that are no
    // projects, and files of other extensions, are not.
    TDorrimDesignBase plain;
    QVERIFY(plain.SaveToFile(Templates(QStringLiteral("Plain.vqt")), true));
    QFile broken(Templates(QStringLiteral("Broken.vqt")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("object Nothing: TNothing\nend\n\x01\x02");
    broken.close();
    QVERIFY(QFile::copy(Shipped + QStringLiteral("Year Planner.vqt"), Templates(QStringLiteral("Copy.vqp"))));

    TTemplateForm form;
    // The form is never shown here; FillIfNeeded alone fills the list from the Templates folder.
    form.FillIfNeeded();
    QCOMPARE(form.windowTitle(), QStringLiteral("New from Template"));
    // Rows come sorted by title: Desk Calendar, Plain, Year Planner, so row 2 is Year Planner and
    // row 1 is Plain.
    QCOMPARE(Titles(form.TemplateView()),
             (QStringList{QStringLiteral("Desk Calendar"), QStringLiteral("Plain"), QStringLiteral("Year Planner")}));
    const TKvIdxTemplateList& list = form.Chooser().TemplateList();
    // TemplateData holds the path of the template file, the one the chooser would open.
    QCOMPARE(list.Template(2)->TemplateData, Templates(QStringLiteral("Year Planner.vqt")));
    // The preview is shown as it was stored: 136 x 136 with the page drawn inside a black frame.
    const QImage shown = form.TemplateView()->item(2)->icon().pixmap(QSize(136, 136)).toImage();
    QCOMPARE(shown.size(), QSize(136, 136));
    // Plain was stored without a preview, so its entry reports a width of 0.
    QCOMPARE(list.Template(1)->Width, 0);
    // OK is enabled because the list is not empty.
    QVERIFY(OkButton(&form)->isEnabled());
}

void TemplateChooserTest::aChosenTemplateOpensAsANewUntitledDesign()
{
    CopyShipped(QStringLiteral("Year Planner"));
    CopyShipped(QStringLiteral("Desk Calendar"));
    auto f = StartedWindow();
    QVERIFY(f);
    WhenModalUntil<TTemplateForm>([](TTemplateForm* chooser) {
        // Row 1 is Year Planner, since Desk Calendar sorts first; a double-click opens it without
        // pressing OK.
        DoubleClickRow(chooser->TemplateView(), 1);
        return true;
    });
    f->Action(QStringLiteral("actNewTemplate"))->trigger();
    TDorrimDesignBase expected;
    QVERIFY(expected.LoadFromFile(Templates(QStringLiteral("Year Planner.vqt"))));
    // The designer's item count must equal the months, texts, shapes and month texts of the same
    // file loaded directly.
    QCOMPARE(f->CalPage()->Collection().Count(), expected.Months.Count() + expected.Texts.Count() +
                                                     expected.Shapes.Count() + expected.MonthTexts.Count());
    QVERIFY(!f->Document().Portrait);
    QVERIFY(f->Prj()->FileName().isEmpty());
    QCOMPARE(f->StatusText(1), QStringLiteral("Untitled"));
    QVERIFY(!f->Prj()->Modified());
    // Saving asks for a name: the template itself is never overwritten.
    const QByteArray before = [&] {
        QFile t(Templates(QStringLiteral("Year Planner.vqt")));
        return t.open(QIODevice::ReadOnly) ? t.readAll() : QByteArray();
    }();
    // Whatever dialog Save brings up is rejected, so nothing is written and the template must read
    // back unchanged.
    WhenModalUntil<QDialog>([](QDialog* d) {
        d->reject();
        return true;
    });
    f->Action(QStringLiteral("actSave"))->trigger();
    QFile t(Templates(QStringLiteral("Year Planner.vqt")));
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), before);
}

void TemplateChooserTest::picturesATemplateLacksGetThePlaceholder()
{
    QVERIFY(QDir().mkpath(Templates()));
    {
        // A template whose only item is an 8000 x 6000 image with no picture data.
        TDorrimDesignBase doc;
        TKvDesignItem* image = doc.Images.AddItem();
        image->SetIntegerValue(diWidth, 8000);
        image->SetIntegerValue(diHeight, 6000);
        QVERIFY(doc.SaveToFile(Templates(QStringLiteral("Photo.vqt")), true));
    }
    auto f = StartedWindow();
    QVERIFY(f);
    WhenModalUntil<TTemplateForm>([](TTemplateForm* chooser) {
        // Until the list is filled OK stays disabled, so the handler declines and is tried again;
        // once OK is enabled it clicks it.
        if (!OkButton(chooser)->isEnabled())
            return false;
        QTest::mouseClick(OkButton(chooser), Qt::LeftButton);
        return true;
    });
    f->Action(QStringLiteral("actNewTemplate"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    auto* image = static_cast<TKvDImageItem*>(f->CalPage()->Collection().DesignItem(0));
    // The missing picture is replaced by the 1024 x 768 placeholder, not by the item's stored 8000
    // x 6000 size.
    QCOMPARE(QSize(image->Picture().Width(), image->Picture().Height()), QSize(1024, 768));
}

void TemplateChooserTest::anEmptyFolderLeavesOkDisabled()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // A page with one month item whose change mark is cleared, so no save question comes before
    // the chooser.
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    f->Prj()->SetModified(false);
    bool okEnabled = true;
    WhenModalUntil<TTemplateForm>([&](TTemplateForm* chooser) {
        okEnabled = OkButton(chooser)->isEnabled();
        // With no template, Return leaves the chooser open, and Escape then closes it.
        QTest::keyClick(chooser, Qt::Key_Return); // nothing to open: the chooser stays
        if (!chooser->isVisible())
            return true;
        QTest::keyClick(chooser, Qt::Key_Escape);
        return true;
    });
    f->Action(QStringLiteral("actNewTemplate"))->trigger();
    QVERIFY(!okEnabled);
    QCOMPARE(f->CalPage()->Collection().Count(), 1); // the page is as it was
}

void TemplateChooserTest::unsavedChangesAreAskedAboutFirst()
{
    CopyShipped(QStringLiteral("Desk Calendar"));
    auto f = StartedWindow();
    QVERIFY(f);
    // Adding an ellipse marks the project changed, so opening a template has to ask first.
    f->Action(QStringLiteral("actNewEllipse"))->trigger();
    QVERIFY(f->Prj()->Modified());
    bool chooserShown = false;
    // The message box is answered Cancel; the chooser is only recorded and rejected if it ever
    // shows, and other widgets are declined.
    WhenModalUntil<QWidget>([&](QWidget* w) {
        if (qobject_cast<TTemplateForm*>(w)) {
            chooserShown = true;
            qobject_cast<TTemplateForm*>(w)->reject();
            return true;
        }
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return false;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QLatin1String("Cancel"))
                b->click();
        return true;
    });
    f->Action(QStringLiteral("actNewTemplate"))->trigger();
    // After Cancel the chooser never opened, and the page still holds its one ellipse with its
    // changes kept.
    QVERIFY(!chooserShown);
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    QVERIFY(f->Prj()->Modified());
}

void TemplateChooserTest::theListIsFilledOnce()
{
    CopyShipped(QStringLiteral("Desk Calendar"));
    TTemplateForm form;
    form.FillIfNeeded();
    QCOMPARE(form.TemplateView()->count(), 1);
    CopyShipped(QStringLiteral("Birthday List"));
    // Birthday List is copied after the first fill, so a second FillIfNeeded that still shows 1
    // row proves the list is filled once.
    form.FillIfNeeded();
    QCOMPARE(form.TemplateView()->count(), 1);
}

void TemplateChooserTest::screenshots()
{
    // DORRIMAL_SCREENSHOTS=folder writes the chooser in both languages for a look.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    // All shipped templates are copied; the comparison below expects six.
    for (const QString& name : QDir(Shipped).entryList({QStringLiteral("*.vqt")}))
        CopyShipped(QFileInfo(name).completeBaseName());
    TTemplateForm form;
    form.FillIfNeeded();
    QCOMPARE(form.TemplateView()->count(), 6);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TemplateView()->setCurrentRow(5);
    // Without the variable only the listing, showing and row selection are checked.
    if (folder.isEmpty())
        return;
    form.grab().save(folder + QStringLiteral("/template-chooser-en.png"));
    // Switching the language through the list model retitles the open form; QTRY_COMPARE waits for
    // the new title before the second picture.
    TKvXLanguageListModel languages;
    languages.Setup(7);
    QTRY_COMPARE(form.windowTitle(), QStringLiteral("Neu aus Vorlage"));
    form.grab().save(folder + QStringLiteral("/template-chooser-de.png"));
}

QTEST_MAIN(TemplateChooserTest)
#include "TemplateChooserTest.moc"
