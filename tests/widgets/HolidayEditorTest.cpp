// The holiday editor with real widgets and events: rows from records and back, Add, Delete and
// Delete All with their questions, the column headers, import of plain, compressed, foreign and
// missing files with Replace, Append and Cancel asked after the file is chosen, and the Holidays
// command of the main window: OK writes the file and the month grids show the new holidays at
// once, Cancel and Escape leave the file byte-identical, a file that cannot be written stays as it
// was and the user is told.
#include "window/MainWindow.h"
#include "dialogs/HolidayEditor.h"
#include "dialogs/IcsImportDialog.h"
#include "designer/PageDesigner.h"
#include "dialogs/HolidayList.h"

#include "FileSizeLimit.h"
#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "MessageLog.h"
#include "TestFiles.h"
#include "calendar/KvIcsCalendar.h"
#include "calendar/KvXCalendar.h"
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXSkinBaseW1.h"
#include "content/KvXLang.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <optional>

using namespace kvtest;
using testsupport::FileBytes;
using testsupport::TFileSizeLimit;
using testsupport::WriteBytes;

namespace {

// A row as text: "yyyy-MM-dd recurrence title".
QStringList Rows(const TKvIdxWHolidayList* list)
{
    // Reads each row panel in list order through its accessors and prints the date as ISO, with
    // dashes, so rows read 2024-12-25 while Records below prints the stored text, such as
    // 2024/12/25. The recurrence is the combo index, 0 or 1 in every case here. An empty list
    // gives an empty QStringList, which the import cases compare against.
    QStringList rows;
    for (int i = 0; i < list->Count(); ++i) {
        const TKvIdxHolidayPanel* row = list->Row(i);
        // The title is inserted as it stands, so leading and trailing spaces survive and an empty
        // title leaves the string ending in a space, as in "2024-05-01 0 ".
        rows << QStringLiteral("%1 %2 %3").arg(row->Date().toString(Qt::ISODate)).arg(row->Recurrence()).arg(row->Title());
    }
    return rows;
}

// A record as text: "idx schedule title color bgcolor lines".
QStringList Records(const TWHolidayBase& base)
{
    // Walks Data().Count() records through Holiday(i) and names each schedule through
    // SchTypeInfo().Names, indexed by the enum's numeric value.
    QStringList records;
    for (int i = 0; i < base.Data().Count(); ++i) {
        const TKvXBHolidayItem* h = base.Holiday(i);
        // Colours are printed in lowercase hex without padding, so 0x0000FF reads ff and 0x00FFFF
        // reads ffff. Lines comes last, so an empty Lines leaves a trailing space in the expected
        // strings.
        records << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(h->idx, QString::fromLatin1(SchTypeInfo().Names[std::size_t(h->Schedule)]), h->Title)
                       .arg(h->Color, 0, 16)
                       .arg(h->BgColor, 0, 16)
                       .arg(h->Lines);
    }
    return records;
}

// Builds a fresh base prepared as the application prepares it, adds each record as date, schedule
// letter and title, and saves it plain or compressed. A second field of "y" gives schYearly and
// anything else gives schOnce. A failing QVERIFY here returns from this helper only, and QtTest
// still marks the calling test as failed.
void WriteHolidays(const QString& file, const QList<QStringList>& records, bool compressed)
{
    TWHolidayBase base;
    PrepareHolidayBase(base);
    for (const QStringList& r : records)
        base.AddHoliday(r[0], r[1] == QLatin1String("y") ? schYearly : schOnce, r[2]);
    QVERIFY(base.SaveToFile(file, compressed));
}

// The captions of a header's shown columns, left to right.
QStringList HeaderTexts(const QHeaderView* header)
{
    // Walks the visual positions 0 to count-1 and maps each one to its logical section. The
    // captions therefore come in the order the user sees, and hidden sections, such as the colour
    // column, are skipped.
    QStringList texts;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(header->logicalIndex(i)))
            texts << header->model()->headerData(header->logicalIndex(i), Qt::Horizontal).toString();
    return texts;
}

// Finds a button by object name among all descendants of the form, and returns null when no child
// has that name.
QPushButton* Button(THolidayForm& form, const char* name)
{
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

// QtTest runs init before every private slot, so each test gets a new home folder and the built-in
// language. A test that loads German therefore does not change the captions that the next test
// expects.
class HolidayEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void rowsFromRecordsAndBack();
    void addDeleteAndDeleteAll();
    void import_data();
    void import();
    void everyImportProposesTheHolidayFileAndAsksOnlyAfterTheChoice();
    void appendingTheSameFileTwiceDoublesEveryDate();
    void okWritesTheFileAndMonthGridsShowTheHolidays();
    void cancelAndEscapeLeaveTheFileByteIdentical();
    void aFileThatCannotBeWrittenStaysAsItWas();
    void captionsFollowTheLanguage();
    void calendarFilesAreShownThenImportedAndExported();

private:
    // Optional, so init can emplace a new folder for each test; emplace destroys the previous
    // folder object before it constructs the new one.
    std::optional<testsupport::THomeFolder> FHome;
};

void HolidayEditorTest::init()
{
    FHome.emplace();
    // Loading the built-in language stream again brings the English captions back after
    // captionsFollowTheLanguage or the ics test switched to German.
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void HolidayEditorTest::rowsFromRecordsAndBack()
{
    TWHolidayBase base;
    PrepareHolidayBase(base);
    // Five records cover a coloured yearly date, an impossible date, a title padded with spaces, a
    // monthly schedule and a date made of letters; the expectations below trace each one.
    base.AddHoliday(QStringLiteral("2024/12/25"), schYearly, QStringLiteral("Christmas"), 0x0000FF, 0x00FFFF);
    base.AddHoliday(QStringLiteral("2023/02/30"), schOnce, QStringLiteral("cannot exist"));
    base.AddHoliday(QStringLiteral("2025/07/04"), schOnce, QStringLiteral("  as typed  "));
    base.AddHoliday(QStringLiteral("2024/03/01"), schMonthly, QStringLiteral("monthly"));
    base.AddHoliday(QStringLiteral("abcd/xy/zz"), schOnce, QStringLiteral("malformed"));
    // Lines is set only on the first record, and the write-back further down must carry it
    // through, which the expected "kept" shows.
    base.Holiday(0)->Lines = QStringLiteral("kept");

    TKvIdxWHolidayList list;
    list.FillFromDatabase(base);
    // The impossible date is left out; the malformed one reads as 2000/01/01; every schedule
    // other than once shows as every year.
    QCOMPARE(Rows(&list), (QStringList{QStringLiteral("2024-12-25 1 Christmas"), QStringLiteral("2025-07-04 0   as typed  "),
                                       QStringLiteral("2024-03-01 1 monthly"), QStringLiteral("2000-01-01 0 malformed")}));
    QCOMPARE(list.Row(0)->Color(), TColor(0x0000FF));
    QCOMPARE(list.Row(0)->BgColor(), TColor(0x00FFFF));
    // Filling selects nothing, so CurrentIndex stays -1 until a row is clicked or added.
    QCOMPARE(list.CurrentIndex(), -1);

    // Edited as a user does: a new date typed, the recurrence chosen, a title typed.
    TKvIdxHolidayPanel* row = list.Row(1);
    row->DateEdit()->setDate(QDate(2026, 1, 6));
    // Index 1 of the recurrence box is every year, so this once-only record comes back as
    // schYearly.
    row->RecurrenceBox()->setCurrentIndex(1);
    TypeInto(row->TitleEdit(), QStringLiteral("Epiphany"));

    // Rows go back to records in row order, so there are four records. The monthly record returns
    // as schYearly because its row only holds 0 or 1. The first record keeps its colours and its
    // Lines. Rows without colours come back with the same pair, 0 and 1fffffff.
    list.WriteToDatabase(base);
    QCOMPARE(Records(base),
             (QStringList{QStringLiteral("2024/12/25 schYearly Christmas ff ffff kept"),
                          QStringLiteral("2026/01/06 schYearly Epiphany 0 1fffffff "),
                          QStringLiteral("2024/03/01 schYearly monthly 0 1fffffff "),
                          QStringLiteral("2000/01/01 schOnce malformed 0 1fffffff ")}));
}

void HolidayEditorTest::addDeleteAndDeleteAll()
{
    THolidayForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TKvIdxWHolidayList* list = form.HolidayList();

    // Add appends a row dated Today() with recurrence 0 and an empty title, hence the trailing
    // space in the expected text. It also selects that row.
    QTest::mouseClick(Button(form, "AddButton"), Qt::LeftButton);
    QCOMPARE(Rows(list), QStringList{Today().toString(Qt::ISODate) + QStringLiteral(" 0 ")});
    QCOMPARE(list->Row(0)->Color(), TColor(0));
    QCOMPARE(list->Row(0)->BgColor(), clNone);
    QCOMPARE(list->CurrentIndex(), 0);
    QTest::keyClicks(list->Row(0)->TitleEdit(), QStringLiteral("First"));
    QTest::mouseClick(Button(form, "AddButton"), Qt::LeftButton);
    QTest::keyClicks(list->Row(1)->TitleEdit(), QStringLiteral("Second"));
    // The second Add selects the new row, index 1, rather than keeping the earlier selection.
    QCOMPARE(list->CurrentIndex(), 1);

    // Clicking into a row selects it.
    QTest::mouseClick(list->Row(0)->TitleEdit(), Qt::LeftButton);
    QCOMPARE(list->CurrentIndex(), 0);
    QVERIFY(list->Row(0)->Selected());
    QVERIFY(!list->Row(1)->Selected());

    // Delete asks; No keeps the row, Yes removes the selected one.
    QString asked;
    // Queues the answer for the next message box and captures its text in asked, so the question
    // can be compared once the click returns.
    AnswerNextMessage(QStringLiteral("No"), &asked);
    QTest::mouseClick(Button(form, "DeleteButton"), Qt::LeftButton);
    QCOMPARE(asked, QStringLiteral("Are you sure you want to delete selected holiday?"));
    QCOMPARE(list->Count(), 2);
    // Row 0 ("First") is selected after the click above, so Yes removes it and only "Second"
    // remains.
    AnswerNextMessage(QStringLiteral("Yes"));
    QTest::mouseClick(Button(form, "DeleteButton"), Qt::LeftButton);
    QCOMPARE(Rows(list), QStringList{Today().toString(Qt::ISODate) + QStringLiteral(" 0 Second")});

    // Without a selected row Delete does nothing and asks nothing.
    list->SetCurrentIndex(-1);
    QTest::mouseClick(Button(form, "DeleteButton"), Qt::LeftButton);
    QCOMPARE(list->Count(), 1);

    // Delete All asks with its own text and, on Yes, clears every row, whether or not one is
    // selected.
    AnswerNextMessage(QStringLiteral("Yes"), &asked);
    QTest::mouseClick(Button(form, "DeleteAllButton"), Qt::LeftButton);
    QCOMPARE(asked, QStringLiteral("Are you sure you want to delete all holidays?"));
    QCOMPARE(list->Count(), 0);
    // On an empty list Delete All still asks.
    asked.clear();
    AnswerNextMessage(QStringLiteral("No"), &asked);
    QTest::mouseClick(Button(form, "DeleteAllButton"), Qt::LeftButton);
    QVERIFY(!asked.isEmpty());
}

void HolidayEditorTest::import_data()
{
    QTest::addColumn<QString>("kind");      // plain, compressed, foreign, garbage
    QTest::addColumn<bool>("existingRows"); // one row there before
    QTest::addColumn<QString>("answer");    // the button of the question, "" when none is expected
    QTest::addColumn<QString>("message");   // the start of the message shown, "" for none
    QTest::addColumn<QStringList>("rows");

    const QString old = QStringLiteral("2020-05-01 0 old");
    const QStringList imported{QStringLiteral("2024-12-25 1 Christmas"), QStringLiteral("2024-11-01 0 Once only")};
    // Into an empty list nothing is asked, so answer and message stay empty and the rows are only
    // the imported ones.
    QTest::newRow("plain into an empty list") << "plain" << false << QString() << QString() << imported;
    QTest::newRow("compressed into an empty list") << "compressed" << false << QString() << QString() << imported;
    // Replace drops the old row, so the result is the same as importing into an empty list.
    QTest::newRow("replace") << "compressed" << true << "Replace" << QString() << imported;
    // Append keeps the old row first and adds the imported rows after it in file order.
    QTest::newRow("append") << "plain" << true << "Append" << QString() << (QStringList{old} + imported);
    // Cancel after choosing the file leaves just the old row.
    QTest::newRow("cancel") << "plain" << true << "Cancel" << QString() << QStringList{old};
    // Nothing to replace or append with: the user is told, not asked.
    QTest::newRow("another document type") << "foreign" << true << QString() << "Invalid file format " << QStringList{old};
    // With no rows there is nothing to ask about, yet the bad file is still reported.
    QTest::newRow("no text object file") << "garbage" << false << QString() << "Invalid file format " << QStringList{};
}

void HolidayEditorTest::import()
{
    QFETCH(QString, kind);
    QFETCH(bool, existingRows);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);

    const QString file = FHome->File(QStringLiteral("import.dat"));
    // One yearly and one once-only record; they become the rows "2024-12-25 1 Christmas" and
    // "2024-11-01 0 Once only" listed in import_data.
    const QList<QStringList> records{{QStringLiteral("2024/12/25"), QStringLiteral("y"), QStringLiteral("Christmas")},
                                     {QStringLiteral("2024/11/01"), QStringLiteral("o"), QStringLiteral("Once only")}};
    if (kind == QLatin1String("plain") || kind == QLatin1String("compressed")) {
        WriteHolidays(file, records, kind == QLatin1String("compressed"));
        // A plain save starts with the text "object" and a compressed one does not. This checks
        // that the helper wrote the kind the case asks for.
        QCOMPARE(FileBytes(file).startsWith("object"), kind == QLatin1String("plain"));
    } else if (kind == QLatin1String("foreign")) {
        // A readable text object whose DocType is not the holiday one. The case expects the
        // invalid-format message rather than the Replace question.
        QVERIFY(WriteBytes(file, "object HolidayBase: TWHolidayBase\r\n  DocType = 'Velmora Dorrimal Project'\r\n  DocVer = 1\r\nend\r\n"));
    } else if (kind == QLatin1String("garbage")) {
        QVERIFY(WriteBytes(file, "\x01\x02 not a holiday file"));
    }

    THolidayForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TKvIdxWHolidayList* list = form.HolidayList();
    // The rows to keep or replace are added directly, so the import finds one row and has to ask.
    if (existingRows)
        list->AddRow(QDate(2020, 5, 1), 0, QStringLiteral("old"), clNone, 0);

    QString question, shown;
    bool askedFirst = false;
    // The answer is queued before the click. The lambda below checks whether the question was
    // already captured when the file dialog opened.
    if (!answer.isEmpty())
        AnswerNextMessage(answer, &question);
    // The file is chosen first; the question, when there are rows to keep or replace, follows.
    WhenModal<QFileDialog>([file, &shown, &question, &askedFirst, message](QFileDialog* dialog) {
        // True would mean the question came before the file was chosen.
        askedFirst = !question.isEmpty();
        // The holiday filter comes first in the dialog; the ics test checks the calendar filter at
        // index 1.
        QCOMPARE(dialog->nameFilters().value(0), QStringLiteral("Holiday files (*.dat *.DAT)"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QCOMPARE(name->text(), QStringLiteral("wholiday.dat"));
        // The message answer is queued only inside the dialog, so no box shown before the file is
        // chosen can consume it.
        if (!message.isEmpty())
            AnswerNextMessage(QStringLiteral("OK"), &shown);
        name->setText(file);
        // Return in the file-name field accepts the dialog with the typed full path.
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(Button(form, "ImportButton"), Qt::LeftButton);
    QVERIFY(!askedFirst);
    QCOMPARE(question, answer.isEmpty() ? QString() : QStringLiteral("Holiday file already exists!"));
    if (!message.isEmpty())
        QCOMPARE(shown, message + QDir::toNativeSeparators(file) + (message.startsWith(QLatin1String("Invalid")) ? QStringLiteral("!") : QString()));
    QCOMPARE(Rows(list), rows);
}

void HolidayEditorTest::everyImportProposesTheHolidayFileAndAsksOnlyAfterTheChoice()
{
    const QString folder = FHome->File(QStringLiteral("imports"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/mine.dat");
    WriteHolidays(file, {{QStringLiteral("1999/12/25"), QStringLiteral("y"), QStringLiteral("X")}}, true);
    THolidayForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The existing row makes every import below ask before it changes anything.
    form.HolidayList()->AddRow(QDate(2020, 5, 1), 0, QStringLiteral("old"), clNone, 0);
    // Logs each message text, and the final rows show that both questions below were answered with
    // Append.
    TMessageLog messages(QStringLiteral("Append"));

    // Cancelling the file dialog asks nothing and changes nothing.
    AnswerFileDialog(QString());
    QTest::mouseClick(Button(form, "ImportButton"), Qt::LeftButton);
    // The short wait lets pending events run, so a question shown late would still be logged
    // before the check.
    QTest::qWait(50);
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(form.HolidayList()->Count(), 1);

    // Each import proposes the holiday file anew, in the folder chosen last; the question comes
    // after the choice.
    for (int i = 0; i < 2; ++i) {
        QString proposed, shownIn;
        qsizetype askedBefore = -1;
        WhenModal<QFileDialog>([&, file](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            proposed = name->text();
            shownIn = dialog->directory().absolutePath();
            // The number of messages logged while the dialog is open. It must equal i, which shows
            // that this round's question comes only after the file is chosen.
            askedBefore = messages.Texts().size();
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(Button(form, "ImportButton"), Qt::LeftButton);
        QCOMPARE(proposed, QStringLiteral("wholiday.dat"));
        // From the second round on, the dialog opens in the imports folder chosen in the first
        // round, while the proposed name is still wholiday.dat.
        if (i > 0)
            QCOMPARE(shownIn, folder);
        QCOMPARE(askedBefore, qsizetype(i));
        // The log grows by exactly one per round: 0 to 1, then 1 to 2.
        QCOMPARE(messages.Texts().size(), qsizetype(i + 1));
        QCOMPARE(messages.Texts().last(), QStringLiteral("Holiday file already exists!"));
    }
    // Append never merges duplicates, so the single file record appears twice after the old row.
    QCOMPARE(Rows(form.HolidayList()), (QStringList{QStringLiteral("2020-05-01 0 old"), QStringLiteral("1999-12-25 1 X"),
                                                    QStringLiteral("1999-12-25 1 X")}));
}

void HolidayEditorTest::appendingTheSameFileTwiceDoublesEveryDate()
{
    const QString file = FHome->File(QStringLiteral("twice.dat"));
    WriteHolidays(file, {{QStringLiteral("1999/12/25"), QStringLiteral("y"), QStringLiteral("X")}}, true);
    THolidayForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The first import goes into an empty list and asks nothing, so Append is queued only for the
    // second, which finds one row.
    for (int i = 0; i < 2; ++i) {
        if (i > 0)
            AnswerNextMessage(QStringLiteral("Append"));
        AnswerFileDialog(file);
        QTest::mouseClick(Button(form, "ImportButton"), Qt::LeftButton);
    }
    QCOMPARE(Rows(form.HolidayList()), (QStringList{QStringLiteral("1999-12-25 1 X"), QStringLiteral("1999-12-25 1 X")}));
}

void HolidayEditorTest::okWritesTheFileAndMonthGridsShowTheHolidays()
{
    auto f = StartedWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    // Design item 0 is the month item just added by actNewMonth.
    auto* month = static_cast<TKvDMonthItem*>(f->CalPage()->Collection().DesignItem(0));
    // The current month: a holiday on its 10th, every year.
    QCOMPARE(month->HolidayFlags[10], 0);
    // copy() keeps this picture apart from later redraws of the page, so the comparison at the end
    // can see a change.
    const QImage before = f->CalPage()->PagePicture().Image().copy();

    WhenModal<THolidayForm>([](THolidayForm* form) {
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("AddButton")), Qt::LeftButton);
        TKvIdxHolidayPanel* row = form->HolidayList()->Row(0);
        // The year is 2001 but the recurrence is every year, so the date still falls on the 10th
        // of the current month.
        row->DateEdit()->setDate(QDate(2001, ThisMonth(), 10));
        row->RecurrenceBox()->setCurrentIndex(1);
        QTest::keyClicks(row->TitleEdit(), QStringLiteral("Tenth"));
        QTest::keyClick(row->TitleEdit(), Qt::Key_Return); // Return is the dialog's OK
    });
    f->Action(QStringLiteral("actEditHolidays"))->trigger();

    QCOMPARE(Records(f->HolidayBase()),
             QStringList{QStringLiteral("2001/%1/10 schYearly Tenth 0 1fffffff ").arg(ThisMonth(), 2, 10, QLatin1Char('0'))});
    TWHolidayBase saved;
    PrepareHolidayBase(saved);
    // The file is read back into a fresh base to show that OK wrote to disk, not only to the
    // window's database.
    QVERIFY(LoadHolidays(saved));
    QCOMPARE(Records(saved), Records(f->HolidayBase()));
    QVERIFY2(!FileBytes(HolidayFileName()).startsWith("object"), "written compressed");
    // The month grid shows it at once.
    QCOMPARE(month->HolidayFlags[10], 1);
    QVERIFY(f->CalPage()->PagePicture().Image() != before);
}

void HolidayEditorTest::cancelAndEscapeLeaveTheFileByteIdentical()
{
    // The plain file exists before the window starts, so the window loads one record from it.
    WriteHolidays(HolidayFileName(), {{QStringLiteral("2024/12/25"), QStringLiteral("y"), QStringLiteral("Christmas")}}, false);
    const QByteArray original = FileBytes(HolidayFileName());
    auto f = StartedWindow();
    QVERIFY(f);
    QCOMPARE(f->HolidayBase().Data().Count(), 1);

    for (const bool escape : {false, true}) {
        WhenModal<THolidayForm>([escape](THolidayForm* form) {
            // Yes answers the Delete All question; the form then differs from the file in two ways
            // before it is cancelled.
            AnswerNextMessage(QStringLiteral("Yes"));
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("DeleteAllButton")), Qt::LeftButton);
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("AddButton")), Qt::LeftButton);
            if (escape)
                QTest::keyClick(form, Qt::Key_Escape);
            else
                form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        f->Action(QStringLiteral("actEditHolidays"))->trigger();
        // After either Cancel or Escape the file on disk is compared byte for byte with the copy
        // taken at the start.
        QCOMPARE(FileBytes(HolidayFileName()), original);
        // The window's database also keeps the single Christmas record.
        QCOMPARE(Records(f->HolidayBase()), QStringList{QStringLiteral("2024/12/25 schYearly Christmas 0 1fffffff ")});
        // The rows come back from the database.
        QCOMPARE(Rows(f->HolidayForm()->HolidayList()), QStringList{QStringLiteral("2024-12-25 1 Christmas")});
    }
}

void HolidayEditorTest::aFileThatCannotBeWrittenStaysAsItWas()
{
    // The file is written compressed, unlike the Cancel test, so the byte comparison below covers
    // that kind of file too.
    WriteHolidays(HolidayFileName(), {{QStringLiteral("2024/12/25"), QStringLiteral("y"), QStringLiteral("Christmas")}}, true);
    const QByteArray original = FileBytes(HolidayFileName());
    auto f = StartedWindow();
    QVERIFY(f);
    QString shown;
    WhenModal<THolidayForm>([&shown](THolidayForm* form) {
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("AddButton")), Qt::LeftButton);
        // The OK answer is queued before OK is clicked, because the failure message appears while
        // the save triggered by that click runs.
        AnswerNextMessage(QStringLiteral("OK"), &shown);
        form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    {
        // The limit object lives only in this block, so only the save triggered here runs under
        // it, and the file is read back below outside it.
        TFileSizeLimit full(16);
        f->Action(QStringLiteral("actEditHolidays"))->trigger();
    }
    QCOMPARE(shown, QStringLiteral("Unable to save %1\nDisk may be full or write protected!\nThe holiday file was left as it was.")
                        .arg(HolidayFileName()));
    QCOMPARE(FileBytes(HolidayFileName()), original);
    // The database keeps the edits, so the next OK can still save them.
    QCOMPARE(f->HolidayBase().Data().Count(), 2);
}

void HolidayEditorTest::captionsFollowTheLanguage()
{
    THolidayForm form;
    // Rows are added before show, so the header and field positions below are measured with real
    // rows present.
    form.HolidayList()->AddRow(QDate(2024, 12, 25), 1, QStringLiteral("Christmas"), clNone, 0);
    form.HolidayList()->AddRow(QDate(2025, 1, 1), 0, QStringLiteral("New Year"), clNone, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Holidays"));
    // Shown with a single ampersand, not as a mnemonic.
    QCOMPARE(form.findChild<QGroupBox*>()->title(), QStringLiteral("Important Dates && Holidays"));
    QCOMPARE(form.HolidayList()->Row(0)->RecurrenceBox()->itemText(1), QStringLiteral("Every year"));
    // Columns headed over the rows' fields; the colour column is hidden with the swatches.
    auto* header = form.HolidayList()->findChild<QHeaderView*>(QStringLiteral("HolidayHeader"));
    QVERIFY(header);
    QVERIFY(header->isVisible());
    QCOMPARE(HeaderTexts(header), (QStringList{QStringLiteral("Date"), QStringLiteral("Recurrence"), QStringLiteral("Title")}));
    const TKvIdxHolidayPanel* first = form.HolidayList()->Row(0);
    const QWidget* fields[] = {first->DateEdit(), first->RecurrenceBox(), first->TitleEdit()};
    for (int column = 0; column < 3; ++column) {
        // A section's left edge may lie at most 4 pixels left of its field at 96 dpi, scaled by
        // the screen; at 144 dpi the allowance is 4 * 144 / 96 = 6 pixels.
        const int headed = header->mapToGlobal(QPoint(header->sectionPosition(column), 0)).x();
        const int field = fields[column]->mapToGlobal(QPoint()).x();
        // The message is the column number, so a failure names the column that is out of place.
        QVERIFY2(headed <= field && field - headed <= 4 * form.logicalDpiX() / 96, qPrintable(QString::number(column)));
    }
    // The header stays above the rows.
    QVERIFY(header->mapToGlobal(QPoint(0, header->height())).y() <= first->mapToGlobal(QPoint()).y());
    // The rows keep the size they have at 96 pixels per inch, scaled for the screen.
    const int dpi = form.logicalDpiX();
    // Integer scaling: at 120 dpi the row is 496 * 120 / 96 = 620 pixels wide and the title 260 *
    // 120 / 96 = 325.
    QCOMPARE(form.HolidayList()->Row(0)->width(), 496 * dpi / 96);
    QCOMPARE(form.HolidayList()->Row(0)->TitleEdit()->width(), 260 * dpi / 96);
    // Screenshots are saved only when this environment variable names a folder.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    if (!folder.isEmpty())
        form.grab().save(folder + QStringLiteral("/holidays-en.png"));

    QVERIFY(LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0));
    // The open form is notified after the load, so its captions change without reopening it.
    NotifyLanguageChanged();
    QCOMPARE(form.windowTitle(), QStringLiteral("Feiertage"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("DeleteAllButton"))->text(), QStringLiteral("Alle löschen"));
    QCOMPARE(form.HolidayList()->Row(0)->RecurrenceBox()->itemText(1), QStringLiteral("Jedes Jahr"));
    // Only the texts change with the language; the chosen recurrence index stays 1.
    QCOMPARE(form.HolidayList()->Row(0)->Recurrence(), 1);
    // The same header object is checked again, so it was relabelled in place.
    QCOMPARE(HeaderTexts(header), (QStringList{QStringLiteral("Datum"), QStringLiteral("Wiederholung"), QStringLiteral("Titel")}));
    if (!folder.isEmpty())
        form.grab().save(folder + QStringLiteral("/holidays-de.png"));
}

void HolidayEditorTest::calendarFilesAreShownThenImportedAndExported()
{
    // Fixes today's date so the year range the preview starts with is the same on every run; the
    // last line of this test clears it with a null date.
    SetThisDate(QDate(2026, 6, 1));
    const QString file = FHome->File(QStringLiteral("feiertage.ics"));
    // The file holds three events, a folded SUMMARY line whose continuation begins with a space
    // and reads back as "Thanksgiving", and one damaged line that becomes the single problem.
    QVERIFY(WriteBytes(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                             "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20201225\r\nSUMMARY:Christmas\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20201126\r\nSUMMARY:Thanks\r\n giving\r\n"
                             "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\nEND:VEVENT\r\n"
                             "this line is damaged\r\n"
                             "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270315\r\nSUMMARY:F\xC3\xAAte\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n"));
    THolidayForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TKvIdxWHolidayList* list = form.HolidayList();

    // The dates are shown before anything is imported; the years of the expanded rule follow
    // the range typed.
    int shownFirst = -1, problems = -1;
    WhenModal<QFileDialog>([file](QFileDialog* dialog) {
        QCOMPARE(dialog->nameFilters().value(1), QStringLiteral("Calendar files (*.ics *.ICS)"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    WhenModal<TKvIcsImportDialog>([&](TKvIcsImportDialog* d) {
        // Captured before the range is changed, so it counts the preview over the range the dialog
        // first shows.
        shownFirst = d->findChild<QTreeWidget*>(QStringLiteral("IcsPreview"))->topLevelItemCount();
        problems = d->findChild<QListWidget*>(QStringLiteral("IcsProblems"))->count();
        QSpinBox* to = d->ToYearBox();
        d->activateWindow();
        // The dialog must be active for the typed keys to reach the spin box.
        QVERIFY(QTest::qWaitForWindowActive(d));
        to->setFocus();
        // selectAll makes the typed digits replace the old value instead of adding to it.
        to->selectAll();
        QTest::keyClicks(to, QStringLiteral("2026"));
        // Tab moves focus away and commits the typed value.
        QTest::keyClick(to, Qt::Key_Tab);
        // From is already 2026, so the range is one year and Thanksgiving expands to a single
        // date.
        QCOMPARE(d->FromYearBox()->value(), 2026);
        const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
        if (!folder.isEmpty())
            d->grab().save(folder + QStringLiteral("/ics-import-en.png"));
        // Three dates: Christmas, Thanksgiving 2026 and the 2027 date.
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("IcsCount"))->text(), QStringLiteral("3 dates will be imported."));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(Button(form, "ImportButton"), Qt::LeftButton);
    QCOMPARE(shownFirst, 5); // Christmas, Thanksgiving 2026 to 2028, Fete
    QCOMPARE(problems, 1);
    // Christmas keeps its 2020 date and becomes every year. The expanded rule comes in as a
    // once-only date, 2026-11-26, the fourth Thursday of that November.
    QCOMPARE(Rows(list), (QStringList{QStringLiteral("2020-12-25 1 Christmas"), QStringLiteral("2026-11-26 0 Thanksgiving"),
                                      QString::fromUtf8("2027-03-15 0 F\xC3\xAAte")}));

    // Export writes what the rows hold; it reads back as the same holidays.
    const QString out = FHome->File(QStringLiteral("out.ics"));
    AnswerFileDialog(out);
    QTest::mouseClick(Button(form, "ExportButton"), Qt::LeftButton);
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const TKvIcsCalendar back = ReadIcsCalendar(written.readAll());
    QVERIFY(back.Problems.isEmpty());
    // Only three entries come back over 2020 to 2030, so the yearly event is one entry with its
    // flag set, not one per year.
    const QList<TKvIcsHoliday> holidays = IcsHolidays(back, 2020, 2030);
    QCOMPARE(holidays.size(), 3);
    QCOMPARE(holidays[0], (TKvIcsHoliday{QDate(2020, 12, 25), QStringLiteral("Christmas"), true}));
    QCOMPARE(holidays[2].Title, QString::fromUtf8("F\xC3\xAAte"));

    // A file named like a calendar that is none changes nothing.
    const QString bad = FHome->File(QStringLiteral("bad.ics"));
    QVERIFY(WriteBytes(bad, "<html>not a calendar</html>"));
    // (A form of its own: a file dialog that has just chosen a file may still offer it.)
    THolidayForm second;
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // With a row present the Replace question could appear, so the checks below show that a bad
    // file is reported instead of asked about.
    second.HolidayList()->AddRow(QDate(2020, 5, 1), 0, QStringLiteral("old"), clNone, 0);
    // Nothing to import: the user is told so, and not asked whether to replace the rows.
    QString shown;
    WhenModal<QFileDialog>([bad, &shown](QFileDialog* dialog) {
        // The OK answer is queued inside the dialog so that it is taken by the message that
        // follows the choice.
        AnswerNextMessage(QStringLiteral("OK"), &shown);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(bad);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(Button(second, "ImportButton"), Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("Invalid file format ") + QDir::toNativeSeparators(bad) + QStringLiteral("!"));
    // The existing row is untouched.
    QCOMPARE(second.HolidayList()->Count(), 1);

    // In German the preview speaks German.
    QVERIFY(LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0));
    NotifyLanguageChanged();
    THolidayForm third;
    third.show();
    QVERIFY(QTest::qWaitForWindowExposed(&third));
    QString count;
    // The same calendar file again. This preview keeps the range it opens with, so it counts all
    // five dates.
    AnswerFileDialog(file);
    WhenModal<TKvIcsImportDialog>([&count](TKvIcsImportDialog* d) {
        count = d->findChild<QLabel*>(QStringLiteral("IcsCount"))->text();
        const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
        if (!folder.isEmpty())
            d->grab().save(folder + QStringLiteral("/ics-import-de.png"));
        // Rejecting the preview imports nothing, which the row count below confirms.
        d->reject();
    });
    QTest::mouseClick(Button(third, "ImportButton"), Qt::LeftButton);
    QCOMPARE(count, QStringLiteral("5 Daten werden importiert."));
    QCOMPARE(third.HolidayList()->Count(), 0);
    SetThisDate(QDate());
}

// QTEST_MAIN creates the application object and runs every private slot in order, with init before
// each one.
QTEST_MAIN(HolidayEditorTest)
#include "HolidayEditorTest.moc"
