// The Calendar Options dialog with real widgets and events: the rows it shows, what OK gives back
// (names as typed, the first day, the carried-only fields cleared), Cancel, Restore Defaults, the
// options that hide columns and tabs, the captions in both languages, and the window's command:
// the new names and first day reach the month grids at once and are kept in the settings.
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"
#include "dialogs/CalendarOptionsDialog.h"
#include "window/Project.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"
#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <optional>

using namespace kvtest;

namespace {

// A set unlike any locale's: names with a mark, Wednesday first.
TKvXFormatSettings MarkedSettings()
{
    // Month arrays are filled at 1 to 12 and day arrays at 1 to 7, with day 1 as Sunday. Every
    // name carries its slot number, so a test can tell which slot a row read: month 3 shows as
    // "Long3" and "S3".
    TKvXFormatSettings s;
    for (int m = 1; m <= 12; ++m) {
        s.LongMonthNames[m] = QStringLiteral("Long%1").arg(m);
        s.ShortMonthNames[m] = QStringLiteral("S%1").arg(m);
    }
    for (int d = 1; d <= 7; ++d) {
        s.LongDayNames[d] = QStringLiteral("Day%1").arg(d);
        s.ShortDayNames[d] = QStringLiteral("D%1").arg(d);
        // QChar(u'a' + d) gives 'b' for Sunday (1) up to 'h' for Saturday (7). That is why the
        // Sunday row, the last one, shows "b" in the first test.
        s.UltraShortDayNames[d] = QString(QChar(u'a' + d));
    }
    // With 1 as Sunday, 4 is Wednesday, the name the first-day box must show.
    s.FirstDay = 4;
    return s;
}

// Runs the dialog over Settings, lets Act work on the form, and answers whether OK closed it.
bool RunDialog(TKvXLocaleDialog& dialog, std::function<void(TKvXLocaleDlg*)> act)
{
    // The answer is armed before Execute because Execute blocks until the form closes. Act must
    // therefore end the form itself, or the call does not return.
    WhenModal<TKvXLocaleDlg>(std::move(act));
    return dialog.Execute(nullptr);
}

// Finds the button by object name and gives null when the form has no child of that name.
QPushButton* Button(TKvXLocaleDlg* form, const char* name)
{
    return form->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

// Each slot drives the real dialog through its widgets and checks both what it showed and what it
// handed back.
class CalendarOptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void showsTheRowsAndGivesBackWhatWasTyped();
    void firstDayChoices_data();
    void firstDayChoices();
    void cancelAndEscapeChangeNothing();
    void restoreDefaultsReloadsTheLocale();
    void optionsHideColumnsAndTabs();
    void captionsInBothLanguages();
    void theWindowsCommandReachesTheMonthGrids();

private:
    // Optional so that init can replace the home folder for every test function. emplace destroys
    // the previous folder before it builds the new one.
    std::optional<testsupport::THomeFolder> FHome;
};

void CalendarOptionsDialogTest::init()
{
    // QtTest runs init before each test function, so every test starts from a new home folder and
    // the built-in language. A language loaded by captionsInBothLanguages does not carry into
    // later tests.
    FHome.emplace();
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void CalendarOptionsDialogTest::showsTheRowsAndGivesBackWhatWasTyped()
{
    TKvXLocaleDialog dialog;
    dialog.FormatSettings = MarkedSettings();
    QStringList shown;
    const bool ok = RunDialog(dialog, [&shown](TKvXLocaleDlg* form) {
        // Rows are zero-based: month row 0 is January and shows "Long1", and row 11 holds
        // December's short name "S12".
        shown << form->MonthEdit(0, lcLongMonth)->text() << form->MonthEdit(11, lcShortMonth)->text();
        // Day rows run Monday (calendar weekday 2) to Sunday (1).
        shown << form->DayEdit(0, lcLongDay)->text() << form->DayEdit(6, lcShortDay)->text()
              << form->DayEdit(6, lcLetterDay)->text();
        // The box shows the name of FirstDay 4, and nothing on the form has changed it yet.
        shown << form->FirstDayBox()->currentText();
        // Blanks at both ends test that the dialog hands back the text untrimmed.
        TypeInto(form->MonthEdit(0, lcLongMonth), QStringLiteral(" Janvier "));
        TypeInto(form->DayEdit(0, lcShortDay), QStringLiteral("Mon!"));
        TypeInto(form->DayEdit(6, lcLetterDay), QStringLiteral("Sun"));
        // Clearing February's short name must give an empty string back, not the old "S2".
        TypeInto(form->MonthEdit(1, lcShortMonth), QString());
        QTest::mouseClick(Button(form, "OKButton"), Qt::LeftButton);
    });
    QVERIFY(ok);
    QCOMPARE(shown, (QStringList{QStringLiteral("Long1"), QStringLiteral("S12"), QStringLiteral("Day2"),
                                 QStringLiteral("D1"), QStringLiteral("b"), QStringLiteral("Wednesday")}));
    const TKvXFormatSettings& s = dialog.FormatSettings;
    QCOMPARE(s.LongMonthNames[1], QStringLiteral(" Janvier ")); // as typed, blanks and all
    QCOMPARE(s.ShortMonthNames[2], QString());
    // Day row 0 is Monday, so its text lands in slot 2.
    QCOMPARE(s.ShortDayNames[2], QStringLiteral("Mon!"));
    QCOMPARE(s.UltraShortDayNames[1], QStringLiteral("Sun")); // a single letter may hold any text
    // A row nobody typed into keeps its marked value.
    QCOMPARE(s.LongDayNames[7], QStringLiteral("Day7"));
    QCOMPARE(s.FirstDay, 4);
    // The carried-only fields come back cleared.
    QCOMPARE(s.CurrencyString, QString());
    QCOMPARE(s.DecimalSeparator, QChar(0));
    QCOMPARE(s.TwoDigitYearCenturyWindow, std::uint16_t(0));
}

// Pairs each name in the box with the calendar weekday it must store: Sunday 1, Monday 2, Saturday
// 7.
void CalendarOptionsDialogTest::firstDayChoices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("firstDay");
    QTest::newRow("Sunday") << "Sunday" << 1;
    QTest::newRow("Monday") << "Monday" << 2;
    QTest::newRow("Saturday") << "Saturday" << 7;
}

void CalendarOptionsDialogTest::firstDayChoices()
{
    QFETCH(QString, choice);
    QFETCH(int, firstDay);
    TKvXLocaleDialog dialog;
    dialog.FormatSettings = MarkedSettings();
    QVERIFY(RunDialog(dialog, [choice](TKvXLocaleDlg* form) {
        // The second tab is made current so the box is shown before it takes focus and keys.
        form->Tabs()->setCurrentIndex(1);
        QComboBox* box = form->FirstDayBox();
        box->setFocus();
        // Chosen with the keyboard as a user does.
        QTest::keyClick(box, Qt::Key_Home);
        while (box->currentText() != choice)
            QTest::keyClick(box, Qt::Key_Down);
        // Return on the form must close it as OK, because RunDialog is expected to answer true.
        QTest::keyClick(form, Qt::Key_Return);
    }));
    QCOMPARE(dialog.FormatSettings.FirstDay, firstDay);
}

void CalendarOptionsDialogTest::cancelAndEscapeChangeNothing()
{
    // The same check runs twice: once closed with the Cancel button, once with Escape.
    for (const bool escape : {false, true}) {
        TKvXLocaleDialog dialog;
        dialog.FormatSettings = MarkedSettings();
        QVERIFY(!RunDialog(dialog, [escape](TKvXLocaleDlg* form) {
            TypeInto(form->MonthEdit(0, lcLongMonth), QStringLiteral("changed"));
            if (escape)
                QTest::keyClick(form, Qt::Key_Escape);
            else
                QTest::mouseClick(Button(form, "CancelButton"), Qt::LeftButton);
        }));
        // The typed "changed" must not reach FormatSettings; the whole set still equals a fresh
        // marked set.
        QVERIFY(dialog.FormatSettings == MarkedSettings());
    }
}

void CalendarOptionsDialogTest::restoreDefaultsReloadsTheLocale()
{
    TKvXFormatSettings locale;
    // The locale's own calendar settings are read here, so the test can compare them with what
    // Restore Defaults loads.
    GetLocaleCalendarSettings(locale);
    TKvXLocaleDialog dialog;
    dialog.FormatSettings = MarkedSettings();
    QStringList shown;
    QVERIFY(RunDialog(dialog, [&shown](TKvXLocaleDlg* form) {
        QTest::mouseClick(Button(form, "RestoreDefaultsButton"), Qt::LeftButton);
        // Long-month row 2 is March, slot 3. Letter-day row 0 is Monday, slot 2.
        shown << form->MonthEdit(2, lcLongMonth)->text() << form->DayEdit(0, lcLetterDay)->text();
        QTest::mouseClick(Button(form, "OKButton"), Qt::LeftButton);
    }));
    QCOMPARE(shown, (QStringList{locale.LongMonthNames[3], locale.UltraShortDayNames[2]}));
    QCOMPARE(dialog.FormatSettings.FirstDay, locale.FirstDay);
    // The whole short-day array is compared, not a single slot.
    QCOMPARE(dialog.FormatSettings.ShortDayNames, locale.ShortDayNames);
}

void CalendarOptionsDialogTest::optionsHideColumnsAndTabs()
{
    struct TCase {
        TKvXLocaleDialogOptions options;
        QStringList tabs;
        QStringList headings; // every visible column heading, month tab first
        bool firstDay;
    };
    // Each case names the options given, the tabs and column headings expected, and whether the
    // first-day box exists. The second case shows that the LongDayNames text replaces the heading
    // of its column.
    const TCase cases[] = {
        {{optShortMonth, optLetterDay}, {QStringLiteral("Month Names"), QStringLiteral("Day Names")},
         {QStringLiteral("Short Month Names"), QStringLiteral("Single Letter")}, false},
        {{optLongDay, optWeekDay}, {QStringLiteral("Day Names")}, {QStringLiteral("Own long days")}, true},
        {{optLongMonth}, {QStringLiteral("Month Names")}, {QStringLiteral("Long Month Names")}, false},
    };
    for (const TCase& c : cases) {
        TKvXLocaleDialog dialog;
        dialog.FormatSettings = MarkedSettings();
        dialog.Options = c.options;
        // This caption only shows in the case whose options include optLongDay.
        dialog.LongDayNames = QStringLiteral("Own long days");
        QStringList tabs, headings;
        bool firstDay = false;
        QVERIFY(RunDialog(dialog, [&](TKvXLocaleDlg* form) {
            for (int i = 0; i < form->Tabs()->count(); ++i) {
                tabs << form->Tabs()->tabText(i);
                // Row labels are in the first column; headings are the labels of row 0.
                auto* grid = form->Tabs()->widget(i)->findChild<QGridLayout*>();
                // The grid may be nested inside the tab or be the tab's own layout, so both places
                // are tried.
                if (!grid)
                    grid = qobject_cast<QGridLayout*>(form->Tabs()->widget(i)->layout());
                // Column 0 holds the row labels, so the headings start at column 1.
                for (int col = 1; grid && col < grid->columnCount(); ++col)
                    if (QLayoutItem* item = grid->itemAtPosition(0, col))
                        headings << static_cast<QLabel*>(item->widget())->text();
            }
            // The first-day box is present only in the case that also asks for optWeekDay.
            firstDay = form->FirstDayBox() != nullptr;
            QTest::mouseClick(Button(form, "OKButton"), Qt::LeftButton);
        }));
        QCOMPARE(tabs, c.tabs);
        QCOMPARE(headings, c.headings);
        QCOMPARE(firstDay, c.firstDay);
        // What was not shown comes back as it was.
        QCOMPARE(dialog.FormatSettings.LongMonthNames, MarkedSettings().LongMonthNames);
        // FirstDay stays 4 even when its box is hidden.
        QCOMPARE(dialog.FormatSettings.FirstDay, 4);
    }
}

void CalendarOptionsDialogTest::captionsInBothLanguages()
{
    // When DORRIMAL_SCREENSHOTS names a folder, pictures of both tabs are written there.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    struct TCase {
        const char* language;
        QStringList texts; // caption, tabs, first label, first-day group
    };
    const TCase cases[] = {
        {"en", {QStringLiteral("Calendar Options"), QStringLiteral("Month Names"), QStringLiteral("Day Names"),
                QStringLiteral("1. January"), QStringLiteral("First Day of the Week"), QStringLiteral("Restore Defaults")}},
        {"de", {QStringLiteral("Kalenderoptionen"), QStringLiteral("Monatsnamen"), QStringLiteral("Tagesnamen"), QStringLiteral("1. Januar"),
                QStringLiteral("Erster Tag der Woche"), QStringLiteral("Standardwerte wiederherstellen")}},
    };
    for (const TCase& c : cases) {
        // German is loaded only for the second case. init reloads the built-in language before the
        // next test function.
        if (QByteArray(c.language) == "de")
            QVERIFY(LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0));
        TKvXLocaleDialog dialog;
        QStringList texts;
        // The result is not checked because the form is always rejected below.
        RunDialog(dialog, [&](TKvXLocaleDlg* form) {
            // On the month tab, row 0 holds the headings and row 1, column 0 holds the first row
            // label, "1. January".
            auto* grid = qobject_cast<QGridLayout*>(form->Tabs()->widget(0)->layout());
            texts << form->windowTitle() << form->Tabs()->tabText(0) << form->Tabs()->tabText(1)
                  << static_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->text()
                  << form->findChild<QGroupBox*>()->title() << Button(form, "RestoreDefaultsButton")->text();
            if (!folder.isEmpty()) {
                form->grab().save(folder + QStringLiteral("/calendar-options-months-%1.png").arg(QLatin1String(c.language)));
                form->Tabs()->setCurrentIndex(1);
                form->grab().save(folder + QStringLiteral("/calendar-options-days-%1.png").arg(QLatin1String(c.language)));
            }
            // Rejecting ends the modal form, so Execute returns.
            form->reject();
        });
        QCOMPARE(texts, c.texts);
    }
}

void CalendarOptionsDialogTest::theWindowsCommandReachesTheMonthGrids()
{
    auto f = StartedWindow();
    QVERIFY(f);
    // The new month becomes design item 0 on the calendar page.
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    auto* month = static_cast<TKvDMonthItem*>(f->CalPage()->Collection().DesignItem(0));
    const int firstBefore = month->CalendarSettings.FirstDay;
    // copy() takes a deep copy, so later repaints cannot change the picture kept for the
    // comparison.
    const QImage before = f->CalPage()->PagePicture().Image().copy();
    // Cleared here, so Modified() at the end reflects only the options command.
    f->Prj()->SetModified(false);

    // Sunday first (or Monday, if the locale starts on Sunday) and new single letters.
    const QString firstChoice = firstBefore == 1 ? QStringLiteral("Monday") : QStringLiteral("Sunday");
    // The answer must be armed before the action is triggered, because the command opens the form
    // modally.
    WhenModal<TKvXLocaleDlg>([firstChoice](TKvXLocaleDlg* form) {
        for (int row = 0; row < 7; ++row)
            TypeInto(form->DayEdit(row, lcLetterDay), QString(QChar(u'V' + row)));
        TypeInto(form->MonthEdit(0, lcLongMonth), QStringLiteral("Frostmonth"));
        // setCurrentText picks the entry whose text matches.
        form->FirstDayBox()->setCurrentText(firstChoice);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    f->Action(QStringLiteral("actCalendarOptions"))->trigger();

    // The month took the new set at its layout and the page was painted again.
    const int firstAfter = firstBefore == 1 ? 2 : 1;
    QCOMPARE(month->CalendarSettings.FirstDay, firstAfter);
    QCOMPARE(month->CalendarSettings.UltraShortDayNames[2], QStringLiteral("V"));
    QCOMPARE(month->CalendarSettings.UltraShortDayNames[1], QStringLiteral("\\"));
    // The grid's own day names use the new letters: Monday's slot 2 reads "V".
    QCOMPARE(month->DayNames()[2], QStringLiteral("V"));
    // A different picture shows the page was painted again after the change.
    QVERIFY(f->CalPage()->PagePicture().Image() != before);
    QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Frostmonth"));
    // Names belong to the settings, not to the project.
    QVERIFY(!f->Prj()->Modified());

    // Kept in the settings file on closing, and shown again next time.
    f->close();
    // A fresh settings object is read from the file after closing, so the values must have been
    // written when the window closed.
    TDorrimIni ini;
    QVERIFY(LoadSettingsFile(ini));
    QCOMPARE(ini.CalendarFormat.FormatSettings.FirstDay, firstAfter);
    QCOMPARE(ini.CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Frostmonth"));
}

QTEST_MAIN(CalendarOptionsDialogTest)
#include "CalendarOptionsDialogTest.moc"
