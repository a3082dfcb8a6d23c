// The offer a start makes when a stopped copy left projects unsaved, driven as a user answers it:
// Later keeps them, Discard (after its question) removes the chosen ones, Recover opens one under
// its own name, changed, going on in its entry, and saving it removes the entry.
#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "dialogs/RecoveryDialog.h"
#include "session/Recovery.h"
#include "window/Autosave.h"
#include "window/Project.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace kvtest;

namespace {

bool WriteText(const QString& file, const QByteArray& text)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// A left-over entry holding a copy of Sample, for the project File (empty: untitled).
bool LeaveEntry(const QString& id, const QString& sample, const QString& file, const char* saved)
{
    const QString folder = RecoveryFolder();
    return QFile::copy(sample, folder + id + QStringLiteral(".vqp")) &&
           WriteText(folder + id + QStringLiteral(".info"),
                     "File=" + file.toUtf8() + "\nTitle=x\nSaved=" + QByteArray(saved) + "\n");
}

QStringList Entries()
{
    return QDir(RecoveryFolder()).entryList({QStringLiteral("*.vqp")}, QDir::Files, QDir::Name);
}

// Selects the rows of the list (clicks, Ctrl for the further ones) and clicks the button named Button.
void Answer(TRecoveryForm* form, const QList<int>& rows, const char* button)
{
    auto* list = form->findChild<QTreeWidget*>(QStringLiteral("ProjectList"));
    for (int i = 0; i < rows.size(); ++i) {
        const QRect r = list->visualItemRect(list->topLevelItem(rows[i]));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier, r.center());
    }
    QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

} // namespace

class RecoveryOfferTest : public QObject {
    Q_OBJECT
private slots:
    void laterDiscardAndRecover();
};

void RecoveryOfferTest::laterDiscardAndRecover()
{
    testsupport::THomeFolder home;
    const QString samples = QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/");
    const QString project = home.File(QStringLiteral("wall.vqp"));
    QVERIFY(QFile::copy(samples + QStringLiteral("year-planner.vqp"), project));
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(LeaveEntry(QStringLiteral("1-1-0"), samples + QStringLiteral("wall-calendar.vqp"), project,
                       "2026-06-01T10:00:00.000Z"));
    QVERIFY(LeaveEntry(QStringLiteral("2-1-0"), samples + QStringLiteral("year-planner.vqp"), QString(),
                       "2026-05-01T10:00:00.000Z"));
    QVERIFY(LeaveEntry(QStringLiteral("3-1-0"), samples + QStringLiteral("year-planner.vqp"), QString(),
                       "2026-04-01T10:00:00.000Z"));
    auto form = StartedWindow();
    QVERIFY(form);

    // Later: the dialog shows the three, newest first, and nothing goes.
    QStringList shown;
    WhenModal<TRecoveryForm>([&shown](TRecoveryForm* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("ProjectList"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->text(0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("LaterBtn")), Qt::LeftButton);
    });
    form->OfferRecovery();
    QCOMPARE(shown, (QStringList{QStringLiteral("wall.vqp"), QStringLiteral("Untitled"), QStringLiteral("Untitled")}));
    QCOMPARE(Entries().size(), 3);

    // Discard the two untitled ones (Recover cannot take two), then recover the project.
    bool recoverTakesTwo = true;
    WhenModal<TRecoveryForm>([&recoverTakesTwo](TRecoveryForm* dialog) {
        Answer(dialog, {1, 2}, "DiscardBtn");
        recoverTakesTwo = dialog->findChild<QPushButton*>(QStringLiteral("RecoverBtn"))->isEnabled();
    });
    QString asked;
    AnswerNextMessage(QStringLiteral("Yes"), &asked);
    // The dialog comes again with what is left.
    WhenModalUntil<TRecoveryForm>([](TRecoveryForm* dialog) {
        if (dialog->findChild<QTreeWidget*>(QStringLiteral("ProjectList"))->topLevelItemCount() != 1)
            return false;
        Answer(dialog, {0}, "RecoverBtn");
        return true;
    });
    form->OfferRecovery();
    QVERIFY(!recoverTakesTwo);
    QVERIFY2(asked.contains(QStringLiteral("cannot be recovered")), qPrintable(asked));
    QCOMPARE(Entries(), QStringList{QStringLiteral("1-1-0.vqp")});

    // The recovered page is the left-over one, changed, under the project's own name.
    QCOMPARE(form->Prj()->FileName(), project);
    QVERIFY(form->Prj()->Modified());
    QVERIFY(form->Document().Shapes.Count() > 0); // the wall calendar has shapes, the planner none
    QCOMPARE(form->Autosave()->Entry().Id(), QStringLiteral("1-1-0"));
    QVERIFY(!form->Prj()->RecentFiles().contains(RecoveryFolder() + QStringLiteral("1-1-0.vqp")));

    // Saving puts it in place and ends the entry.
    QVERIFY(form->Prj()->Save());
    QVERIFY(Entries().isEmpty());
    TDorrimDesignBase saved;
    QVERIFY(saved.LoadFromFile(project));
    QVERIFY(saved.Shapes.Count() > 0);
}

QTEST_MAIN(RecoveryOfferTest)
#include "RecoveryOfferTest.moc"
