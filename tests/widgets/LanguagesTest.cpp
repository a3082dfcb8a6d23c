// The program in German, French and Spanish as a user meets it: every window and dialog walked
// for texts left in English and captions cut off, the calendar names of each language, names the
// user typed kept across a change of language, Restore Defaults, Qt's own dialogs and key names,
// and the template titles.
#include "HomeFolder.h"
#include "KvDialogAnswers.h"
#include "MainWindow.h"

#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "content/KvXLangList.h"
#include "content/KvXTemplates.h"
#include "dialogs/CalendarOptionsDialog.h"
#include "window/Project.h"
#include "panels/ObjectPanel.h"
#include "panels/PagePanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

using namespace kvtest;

namespace {

QString SourceFile(const QString& name)
{
    return QStringLiteral(DORRIMAL_SOURCE_DIR "/") + name;
}

// The words of a text as a reader sees them: letters only, three or more, in lower case.
QSet<QString> Words(QString text)
{
    // "Datei&name" is one word with a mnemonic.
    text.remove(QLatin1Char('&'));
    QSet<QString> words;
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    for (auto it = word.globalMatch(text); it.hasNext();)
        words.insert(it.next().captured().toLower());
    return words;
}

// The words of a word list's texts (keys left out).
QSet<QString> WordListWords(const QString& file)
{
    QFile f(SourceFile(QStringLiteral("data/languages/") + file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> words;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char(';')) || !line.contains(QLatin1Char('=')))
            continue;
        QString text = line.section(QLatin1Char('='), 1);
        text.replace(QLatin1String("#13#10"), QLatin1String(" "));
        words.unite(Words(text));
    }
    return words;
}

// A text shown somewhere, and where.
struct TShown {
    QString Where;
    QString Text;
};

QString Where(const QObject* o)
{
    QString path;
    for (; o; o = o->parent())
        path.prepend(QLatin1Char('/') + (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                                     : o->objectName()));
    return path;
}

QString PlainText(const QString& text)
{
    // A menu's mnemonic marker is no part of the words shown.
    if (!Qt::mightBeRichText(text))
        return ShownCaption(text);
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// Every caption, label, button, tab, list entry, header, menu entry and tool tip of a window.
// What the user typed (line edits) and what is not the program's to translate (font names, the
// folders a file dialog lists, the licence notices of the libraries) is left out.
QList<TShown> ShownTexts(QWidget* window)
{
    QList<TShown> shown;
    auto add = [&shown](const QObject* o, const QString& text) {
        if (!text.trimmed().isEmpty())
            shown.append({Where(o), PlainText(text)});
    };
    add(window, window->windowTitle());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // A window of its own that is not shown (a progress window between two uses) shows nothing;
        // menus are windows that show when opened.
        if (w->window() != window && !w->window()->isVisible() && !qobject_cast<QMenu*>(w->window()))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            add(w, button->text());
            add(w, button->toolTip());
        }
        if (auto* group = qobject_cast<QGroupBox*>(w))
            add(w, group->title());
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, tabs->tabText(i));
        if (auto* combo = qobject_cast<QComboBox*>(w);
            combo && !qobject_cast<QFontComboBox*>(w) && combo->objectName() != QLatin1String("lookInCombo"))
            for (int i = 0; i < combo->count(); ++i)
                add(w, combo->itemText(i));
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, edit->placeholderText());
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                add(w, header->model()->headerData(i, header->orientation()).toString());
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                add(w, (*it)->text(0));
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                add(w, list->item(i)->text());
        if (auto* menu = qobject_cast<QMenu*>(w))
            add(w, menu->title());
        for (QAction* a : w->actions()) {
            add(a, a->text());
            add(a, a->toolTip());
            if (a->menu())
                add(a->menu(), a->menu()->title());
        }
    }
    return shown;
}

// Captions that do not fit their widget: a one-line label or a button narrower than its text.
QStringList Clipped(QWidget* window)
{
    QStringList clipped;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty()
                                                     && label->textFormat() != Qt::RichText
                                                     && !Qt::mightBeRichText(label->text())) {
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0))
                     + 2 * label->margin() + 2 * label->frameWidth();
            needed = std::min(needed, label->sizeHint().width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !qobject_cast<QToolButton*>(w) && !button->text().isEmpty()) {
            text = button->text();
            needed = button->minimumSizeHint().width();
        }
        if (needed > w->width())
            clipped << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(Where(w), text).arg(needed).arg(w->width());
    }
    return clipped;
}

} // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyWindowSpeaksTheLanguage_data();
    void everyWindowSpeaksTheLanguage();
    void calendarNamesFollowTheLanguage_data();
    void calendarNamesFollowTheLanguage();
    void typedNamesStayAcrossLanguages();
    void restoreDefaultsGivesTheLanguagesNames();
    void undoKeepsTheLanguagesNames();
    void qtKeyNamesFollowTheLanguage();
    void templateTitlesFollowTheLanguage();

private:
    // The window started in English with every language listed, then switched to Language.
    std::unique_ptr<TKvDorrimalForm> WindowIn(const QString& language);
    // Opens a window through Action, collects its texts and clipped captions, and closes it.
    void Visit(TKvDorrimalForm* form, const char* action, QList<TShown>& shown, QStringList& clipped);
    // With DORRIMAL_SCREENSHOTS=folder, every window walked is saved there as "<language>-<name>.png".
    void Screenshot(QWidget* window, const QString& name) const;

    QString FLanguageTag;

    std::optional<testsupport::THomeFolder> FHome;
};

void LanguagesTest::init()
{
    FHome.emplace();
    for (const char* name : {"deutsch", "francais", "espanol"})
        QVERIFY(FHome->AddLanguage(QString::fromLatin1(name)));
    // The shipped templates with their titles, where the chooser finds them beside a program.
    const QDir shipped(SourceFile(QStringLiteral("data/Templates")));
    QVERIFY(QDir(FHome->Path()).mkdir(QStringLiteral("Templates")));
    for (const QString& name : shipped.entryList({QStringLiteral("*.vqt"), QStringLiteral("titles-*.txt")}))
        QVERIFY(QFile::copy(shipped.filePath(name), FHome->File(QStringLiteral("Templates/") + name)));
}

void LanguagesTest::cleanup()
{
    // Later tests start in English, as a first start does.
    QFile::remove(FHome->File(QStringLiteral("dorrim.ini")));
    FHome.reset();
}

std::unique_ptr<TKvDorrimalForm> LanguagesTest::WindowIn(const QString& language)
{
    auto form = ActiveWindow();
    if (!form)
        return nullptr;
    for (QAction* a : form->LanguageMenu()->actions())
        if (ShownCaption(a) == language) {
            a->trigger();
            return form;
        }
    return nullptr;
}

void LanguagesTest::Visit(TKvDorrimalForm* form, const char* action, QList<TShown>& shown, QStringList& clipped)
{
    bool seen = false;
    WhenModalUntil<QWidget>([&](QWidget* w) {
        // A dialog that opens another one (a question first) is walked too, one after the other.
        shown += ShownTexts(w);
        clipped += Clipped(w);
        Screenshot(w, QString::fromLatin1(action));
        seen = true;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
        return true;
    });
    form->Action(QString::fromLatin1(action))->trigger();
    QTRY_VERIFY2(seen, action);
}

void LanguagesTest::Screenshot(QWidget* window, const QString& name) const
{
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, FLanguageTag, name));
}

void LanguagesTest::everyWindowSpeaksTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("wordList");
    // Words the language writes as English does that its word list happens not to use.
    QTest::addColumn<QStringList>("same");
    QTest::newRow("German") << QStringLiteral("Deutsch") << QStringLiteral("deutsch.txt") << QStringList{QStringLiteral("name")};
    QTest::newRow("French") << QStringLiteral("Français") << QStringLiteral("francais.txt") << QStringList();
    QTest::newRow("Spanish") << QStringLiteral("Español") << QStringLiteral("espanol.txt") << QStringList();
}

void LanguagesTest::everyWindowSpeaksTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, wordList);
    QFETCH(QStringList, same);
    // A word of the English list that the language's list never uses is English left standing.
    const QSet<QString> english = WordListWords(QStringLiteral("english.txt")) - WordListWords(wordList)
                                  - QSet<QString>(same.begin(), same.end());
    QVERIFY(english.contains(QStringLiteral("select")));

    FLanguageTag = QString::fromLatin1(QTest::currentDataTag());
    auto f = WindowIn(language);
    QVERIFY(f);
    f->resize(1100, 800);
    QList<TShown> shown;
    QStringList clipped;
    // The main window with its page panel, then with a month and its panel.
    shown += ShownTexts(f.get());
    Screenshot(f.get(), QStringLiteral("window-page"));
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    QVERIFY(f->ToolPanel()->Item());
    shown += ShownTexts(f.get());
    clipped += Clipped(f.get());
    Screenshot(f.get(), QStringLiteral("window-month"));
    f->Action(QStringLiteral("actCopy"))->trigger();
    f->Prj()->SetModified(false);
    for (const char* action : {"actCalendarOptions", "actEditHolidays", "actExportJPG", "actExportYear",
                               "actMultiplePaste", "actNewTemplate", "actNewPackImage", "actAbout", "actOpen"})
        Visit(f.get(), action, shown, clipped);
    // The help window is not modal.
    f->Action(QStringLiteral("actHelp"))->trigger();
    QTextBrowser* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != f.get() && (help = w->findChild<QTextBrowser*>()))
            break;
    QVERIFY(help);
    shown += ShownTexts(help->window());
    Screenshot(help->window(), QStringLiteral("help"));
    QVERIFY(!help->toPlainText().contains(QStringLiteral("Velmora Dorrimal Help")));
    help->window()->close();

    // Languages are listed by their own names, and papers by the names they are sold under.
    const QStringList ownNames = {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Français"),
                                  QStringLiteral("Español")};
    QStringList left;
    for (const TShown& s : shown) {
        if (ownNames.contains(s.Text) || s.Where.endsWith(QLatin1String("/PaperBox")))
            continue;
        const QSet<QString> words = Words(s.Text) & english;
        if (!words.isEmpty())
            left << QStringLiteral("%1: \"%2\" (%3)").arg(s.Where, s.Text, QStringList(words.values()).join(QLatin1Char(' ')));
    }
    left.removeDuplicates();
    clipped.removeDuplicates();
    // Every finding is told, not only as much as a failure message holds.
    for (const QString& s : left + clipped)
        qWarning("%s", qPrintable(s));
    QVERIFY2(left.isEmpty(), "texts left in English (above)");
    QVERIFY2(clipped.isEmpty(), "captions cut off (above)");
}

void LanguagesTest::calendarNamesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("january");
    QTest::addColumn<QString>("monday");
    QTest::addColumn<int>("firstDay");
    // The "C" locale of the tests is English with Monday first; the others are the languages' own.
    QTest::newRow("German") << QStringLiteral("Deutsch") << QStringLiteral("Januar") << QStringLiteral("Montag") << 2;
    QTest::newRow("French") << QStringLiteral("Français") << QStringLiteral("Janvier") << QStringLiteral("Lundi") << 2;
    QTest::newRow("Spanish") << QStringLiteral("Español") << QStringLiteral("Enero") << QStringLiteral("Lunes") << 2;
}

void LanguagesTest::calendarNamesFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, january);
    QFETCH(QString, monday);
    QFETCH(int, firstDay);
    auto f = WindowIn(language);
    QVERIFY(f);
    const TKvXFormatSettings* sets[] = {&f->Ini().CalendarFormat.FormatSettings,
                                        &f->CalPage()->Collection().CalendarSettings()};
    for (const TKvXFormatSettings* s : sets) {
        QCOMPARE(s->LongMonthNames[1], january);
        QCOMPARE(s->LongDayNames[2], monday);
        QCOMPARE(s->FirstDay, firstDay);
    }
    // A month grid on the page draws them.
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    auto* month = dynamic_cast<TKvDMonthItem*>(f->ToolPanel()->Item());
    QVERIFY(month);
    QCOMPARE(month->CalendarSettings.LongMonthNames[1], january);

    // The next start takes the stored language and its names again; back in English the names
    // are English.
    f->Prj()->SetModified(false);
    f->close();
    f.reset();
    auto again = StartedWindow();
    QVERIFY(again);
    QCOMPARE(again->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], january);
    again->LanguageMenu()->actions().at(0)->trigger();
    QCOMPARE(again->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("January"));
    QCOMPARE(again->CalPage()->Collection().CalendarSettings().LongMonthNames[1], QStringLiteral("January"));
}

void LanguagesTest::typedNamesStayAcrossLanguages()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    // The user types a January of their own in Calendar Options.
    WhenModal<TKvXLocaleDlg>([](TKvXLocaleDlg* dialog) {
        QLineEdit* edit = dialog->MonthEdit(0, lcLongMonth);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Hartung"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    f->Action(QStringLiteral("actCalendarOptions"))->trigger();
    QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Hartung"));
    for (const char* language : {"Deutsch", "Español", "English"}) {
        for (QAction* a : f->LanguageMenu()->actions())
            if (ShownCaption(a) == QString::fromUtf8(language))
                a->trigger();
        QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Hartung"));
        QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[2], QStringLiteral("February"));
        QCOMPARE(f->CalPage()->Collection().CalendarSettings().LongMonthNames[1], QStringLiteral("Hartung"));
    }
}

void LanguagesTest::restoreDefaultsGivesTheLanguagesNames()
{
    auto f = WindowIn(QStringLiteral("Deutsch"));
    QVERIFY(f);
    QStringList shown;
    WhenModal<TKvXLocaleDlg>([&shown](TKvXLocaleDlg* dialog) {
        QLineEdit* edit = dialog->MonthEdit(0, lcLongMonth);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Erster"));
        auto* restore = dialog->findChild<QPushButton*>(QStringLiteral("RestoreDefaultsButton"));
        shown << restore->text();
        QTest::mouseClick(restore, Qt::LeftButton);
        shown << dialog->MonthEdit(0, lcLongMonth)->text() << dialog->DayEdit(0, lcShortDay)->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    f->Action(QStringLiteral("actCalendarOptions"))->trigger();
    QCOMPARE(shown, QStringList({QStringLiteral("Standardwerte wiederherstellen"), QStringLiteral("Januar"),
                                 QStringLiteral("Mo")}));
    QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Januar"));
}

void LanguagesTest::undoKeepsTheLanguagesNames()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    f->Action(QStringLiteral("actNewMonth"))->trigger();
    QVERIFY(f->History().CanUndo());
    for (QAction* a : f->LanguageMenu()->actions())
        if (ShownCaption(a) == QStringLiteral("Deutsch"))
            a->trigger();
    // Taking the month back leaves the page in German; bringing it again too.
    f->Action(QStringLiteral("actUndo"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 0);
    QCOMPARE(f->Ini().CalendarFormat.FormatSettings.LongMonthNames[1], QStringLiteral("Januar"));
    f->Action(QStringLiteral("actRedo"))->trigger();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    QCOMPARE(f->CalPage()->Collection().CalendarSettings().LongMonthNames[1], QStringLiteral("Januar"));
}

void LanguagesTest::qtKeyNamesFollowTheLanguage()
{
    struct TCase {
        const char* Language;
        const char* Delete;
    };
    auto f = ActiveWindow();
    QVERIFY(f);
    for (const TCase& c : {TCase{"Deutsch", "Entf"}, TCase{"Français", "Suppr"}, TCase{"Español", "Suprimir"},
                           TCase{"English", "Del"}}) {
        for (QAction* a : f->LanguageMenu()->actions())
            if (ShownCaption(a) == QString::fromUtf8(c.Language))
                a->trigger();
        QCOMPARE(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText), QString::fromUtf8(c.Delete));
    }
}

void LanguagesTest::templateTitlesFollowTheLanguage()
{
    auto f = ActiveWindow();
    QVERIFY(f);
    const QString file = SourceFile(QStringLiteral("data/Templates/Year Planner.vqt"));
    const struct {
        const char* Language;
        const char* Title;
    } cases[] = {{"Deutsch", "Jahresplaner"}, {"Français", "Planning annuel"}, {"Español", "Planificador anual"},
                 {"English", "Year Planner"}};
    for (const auto& c : cases) {
        for (QAction* a : f->LanguageMenu()->actions())
            if (ShownCaption(a) == QString::fromUtf8(c.Language))
                a->trigger();
        QCOMPARE(TemplateTitle(file), QString::fromUtf8(c.Title));
    }
    // Every shipped template has a title in every language.
    const QDir folder(SourceFile(QStringLiteral("data/Templates")));
    for (const char* language : {"Deutsch", "Français", "Español"}) {
        for (QAction* a : f->LanguageMenu()->actions())
            if (ShownCaption(a) == QString::fromUtf8(language))
                a->trigger();
        for (const QString& name : folder.entryList({QStringLiteral("*.vqt")}))
            QVERIFY2(TemplateTitle(folder.filePath(name)) != QFileInfo(name).completeBaseName(), qPrintable(name));
    }
}

QTEST_MAIN(LanguagesTest)
#include "LanguagesTest.moc"
