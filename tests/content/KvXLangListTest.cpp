// The built-in English language, the German language file and the language list: what they
// hold, how the list orders and selects languages, and that switching changes every text.
#include "content/KvXLangList.h"

#include "content/KvRStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the built-in English language, the German, French and Spanish language files built next
// to the program, and the list model that finds, orders and selects languages. Helpers read the
// plain-text source word lists, write small language containers into temporary folders and collect
// a model's row names. The German file is read from the build folder, not the source folder.
// Selecting a language changes the application-wide current language, Qt's translations and the
// calendar locale, so each test that selects one holds a TCurrentLanguageGuard whose destructor
// restores them. Registered callbacks report each switch, and the model's CurrentIndexChanged
// signal reports each selection that succeeds.
const QString GermanFile = QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg");

// The source word list of a language: key -> text as the program shows it.
std::map<QString, QString> SourceWords(const char* name)
{
    QFile f(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/languages/") + QLatin1String(name));
    // If the file does not open, the test fails, but an empty map is still returned, so the
    // comparison loops that use it then check nothing.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    std::map<QString, QString> words;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // Each kept line splits at its first '=', and the #13#10 escape becomes CR LF, so the text
        // compares equal to what Translate returns; "MsgTwo=one#13#10two" gives the key "MsgTwo"
        // and the text "one\r\ntwo".
        const int equals = line.indexOf(QLatin1Char('='));
        words[line.left(equals)] = line.mid(equals + 1).replace(QLatin1String("#13#10"), QLatin1String("\r\n"));
    }
    return words;
}

// Builds the least data a list entry needs: a LangID, the name shown in the list and a two-line
// word list whose CapOK text is made from the name, so "zulu" gives "CapOK=zulu OK".
TKvXLanguageFileData Language(qint32 langID, const QByteArray& name)
{
    TKvXLanguageFileData d;
    d.LangID = langID;
    d.Strings[lsName] = name;
    d.Words = "LangName=" + name + "\r\nCapOK=" + name + " OK";
    return d;
}

void WriteLanguage(const QString& fileName, const TKvXLanguageFileData& d)
{
    QFile f(fileName);
    // Truncate lets a test overwrite an earlier file; an ASSERT in a void helper ends only the
    // helper, though the failure is still recorded against the calling test.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_TRUE(WriteLanguageContainer(d, f));
}

// Undoes a test's language selection: it empties the current language and resets its header, so
// the next test again starts with no language, as SwitchingLanguagesChangesEveryText expects of
// Translate before start-up.
struct TCurrentLanguageGuard {
    ~TCurrentLanguageGuard()
    {
        CurrentLanguage().Clear();
        CurrentLanguage().Header() = TKvXLanguageHeader();
        // Selecting a language chose its locale and Qt's translations; the next test starts
        // from the user's own.
        SetCalendarLocale(QLocale::system());
        UseQtTranslations(QLocale::system());
    }
};

// Collects the display text of each row in order, which for this model is the language name, so
// one comparison checks both which languages are listed and their order.
QStringList Rows(const TKvXLanguageListModel& model)
{
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names << model.data(model.index(i)).toString();
    return names;
}

} // namespace

TEST(BuiltInLangTest, EnglishHoldsTheWordList)
{
    const QByteArray& stream = BuiltInLanguageStream();
    TKvXLanguage english;
    // The false argument asks for the words and items as well as the header;
    // LoadingChecksTheApplication shows that true clears the words and reads none.
    ASSERT_TRUE(LoadLanguage(english, stream, KvAppID, false, KvAppVer));
    const TKvXLanguageHeader& h = english.Header();
    EXPECT_EQ(h.LangID, 9);
    EXPECT_EQ(h.AppID, 4020);
    EXPECT_EQ(h.AppVer, 2);
    EXPECT_EQ(h.LangName(), QStringLiteral("English"));
    EXPECT_EQ(h.Company(), QStringLiteral("Velmora"));
    // LangIDWord parses the LangID word ("$0009") apart from the header, so the two sources of the
    // ID must agree.
    EXPECT_EQ(english.LangIDWord(), 9);

    // The list's own 290 words and the ones the program added for windows of its own (About,
    // holiday file messages, week numbers, ...); the additions are named so each is checked.
    const QStringList added = {QStringLiteral("CapVersion"), QStringLiteral("TxtLibrariesUsed"),
                               QStringLiteral("MsgHolidayFileKept"), QStringLiteral("CapExportYear"),
                               QStringLiteral("CapPrintYear"), QStringLiteral("MsgImageTooLarge"),
                               QStringLiteral("MsgLowResolutionPictures"), QStringLiteral("MsgNotEnoughMemory"),
                               QStringLiteral("MsgReplaceSeries"), QStringLiteral("TxtFirstMonth"),
                               QStringLiteral("TxtNumberOfPages"),
                               QStringLiteral("CapWeekNumbers"),
                               QStringLiteral("TxtWeekNumbersNone"), QStringLiteral("TxtWeekNumbersISO"),
                               QStringLiteral("TxtWeekNumbersUS"), QStringLiteral("CapImportCalendarFile"),
                               QStringLiteral("CapFromYear"), QStringLiteral("CapToYear"), QStringLiteral("CapDate"),
                               QStringLiteral("CapRecurrence"), QStringLiteral("CapTitle"), QStringLiteral("FmtCalendarFiles"),
                               QStringLiteral("TxtRepeatsExpanded"), QStringLiteral("TxtHolidaysToImport"),
                               QStringLiteral("TxtIcsProblems"), QStringLiteral("TxtIcsMalformedLine"),
                               QStringLiteral("TxtIcsBadDate"), QStringLiteral("TxtIcsNoStart"),
                               QStringLiteral("TxtIcsRuleNotSupported"), QStringLiteral("TxtIcsUnterminated"),
                               QStringLiteral("CapUndo"), QStringLiteral("CapRedo"), QStringLiteral("CapUndoStep"),
                               QStringLiteral("CapRedoStep"), QStringLiteral("TxtStepInsert"), QStringLiteral("TxtStepMove"),
                               QStringLiteral("TxtStepProperties"), QStringLiteral("TxtStepResize"),
                               QStringLiteral("MsgInvalidResolution"),
                               QStringLiteral("MsgFileCutShort"), QStringLiteral("MsgFileCutShortSomewhere"),
                               QStringLiteral("MsgFileDamaged"), QStringLiteral("MsgFileDamagedAt"),
                               QStringLiteral("MsgFileDamagedPicture"), QStringLiteral("MsgFileTooLarge"),
                               QStringLiteral("MsgFileUnreadable"), QStringLiteral("MsgNotAProject"),
                               QStringLiteral("TxtNotANumber"), QStringLiteral("TxtOutOfRange"),
                               QStringLiteral("CapPictures"), QStringLiteral("CapZoomIn"), QStringLiteral("CapZoomOut"),
                               QStringLiteral("FmtProjectFiles"), QStringLiteral("MsgCannotDeleteLocked"),
                               QStringLiteral("MsgNotADocument"), QStringLiteral("TxtLayoutGridOfWeeks"),
                               QStringLiteral("TxtLayoutRowOfDays"), QStringLiteral("TxtLayoutColumnOfDays"),
                               QStringLiteral("TxtPictureSize"),
                               // Export as PNG, the export dialogs' titles and the zoom box's percentages.
                               QStringLiteral("CapSaveAsPNG"), QStringLiteral("CapExportAsJPEG"),
                               QStringLiteral("CapExportAsBMP"), QStringLiteral("CapExportAsPNG"),
                               QStringLiteral("FmtZoomPercent"),
                               // Recovering projects a stopped program left unsaved.
                               QStringLiteral("CapDiscard"), QStringLiteral("CapFolder"), QStringLiteral("CapLater"),
                               QStringLiteral("CapProject"), QStringLiteral("CapRecover"),
                               QStringLiteral("CapRecoverProjects"), QStringLiteral("CapSavedAt"),
                               QStringLiteral("MsgAutosaveFailed"), QStringLiteral("MsgDiscardRecovery"),
                               QStringLiteral("TxtRecoverProjects"),
                               // Drops the page cannot take.
                               QStringLiteral("MsgDropRefused"),
                               // The page's menu and the desktop's save question.
                               QStringLiteral("CapSelectAll"), QStringLiteral("CapProperties"),
                               QStringLiteral("CapDontSave"), QStringLiteral("MsgSaveChangesBeforeClosing"),
                               QStringLiteral("MsgSaveChangesQuestion"),
                               // The command line's usage text and messages.
                               QStringLiteral("CliErrDate"), QStringLiteral("CliErrDateValue"),
                               QStringLiteral("CliErrDpi"), QStringLiteral("CliErrExportDump"),
                               QStringLiteral("CliErrExportOptions"), QStringLiteral("CliErrExportOutput"),
                               QStringLiteral("CliErrExportType"), QStringLiteral("CliErrFrom"),
                               QStringLiteral("CliErrFromValue"), QStringLiteral("CliErrFromWithMonths"),
                               QStringLiteral("CliErrMonths"), QStringLiteral("CliErrMonthsWith"),
                               QStringLiteral("CliErrOneFileDump"), QStringLiteral("CliErrOneFileExport"),
                               QStringLiteral("CliErrOneFilePrint"), QStringLiteral("CliErrPdfCombined"),
                               QStringLiteral("CliErrPdfDpi"), QStringLiteral("CliErrPdfOutput"),
                               QStringLiteral("CliErrPdfType"), QStringLiteral("CliErrQuality"),
                               QStringLiteral("CliErrThumbnailArgs"), QStringLiteral("CliErrThumbnailOnly"),
                               QStringLiteral("CliErrThumbnailSize"), QStringLiteral("CliErrUnknownOption"),
                               QStringLiteral("CliNotOpened"), QStringLiteral("CliUsage"),
                               QStringLiteral("CliUseDump"), QStringLiteral("CliUseExport"),
                               QStringLiteral("CliUseHelp"), QStringLiteral("CliUseMonths"),
                               QStringLiteral("CliUsePrintPdf"), QStringLiteral("CliUseThumbnail"),
                               QStringLiteral("CliUseVersion"), QStringLiteral("CliUseWindow")};
    // The count holds only if no key appears twice among the 290 list words and the additions,
    // because a repeated key keeps its first text and is counted once.
    ASSERT_EQ(english.Words().Count(), 290 + added.size());
    for (const QString& key : added)
        EXPECT_FALSE(english.Words().Value(key).isEmpty()) << key.toStdString();
    // Prefixes match without regard to case, so "CAPLONGMONTHNAMES" and "capLongMonthNames" both
    // count as Cap; the eight prefixes all start differently, so no key is counted twice.
    std::map<QString, int> prefixes;
    for (const QString& key : english.Words().Keys()) {
        for (const char* p : {"Cap", "Cli", "Fmt", "Lang", "Msg", "nt", "Txt", "Wrd"})
            if (key.startsWith(QLatin1String(p), Qt::CaseInsensitive))
                ++prefixes[QLatin1String(p)];
    }
    // The base counts belong to the 290 list words and add up to 290, so every one of them must
    // start with one of the eight prefixes; the loop below then adds each added key to its prefix,
    // so the 34 Cli keys raise Cli from 0 to 34.
    std::map<QString, int> expected = {{QStringLiteral("Cap"), 227}, {QStringLiteral("Cli"), 0}, {QStringLiteral("Fmt"), 2},
                                       {QStringLiteral("Lang"), 2},  {QStringLiteral("Msg"), 21},
                                       {QStringLiteral("nt"), 2},    {QStringLiteral("Txt"), 35},
                                       {QStringLiteral("Wrd"), 1}};
    for (const QString& key : added)
        for (auto& [prefix, count] : expected)
            if (key.startsWith(prefix, Qt::CaseInsensitive))
                ++count;
    EXPECT_EQ(prefixes, expected);

    const struct {
        const char* Key;
        const char16_t* Text;
    } samples[] = {
        {"LangID", u"$0009"},
        {"LangName", u"English"},
        {"CAPLONGMONTHNAMES", u"Long Month Names"},
        {"CapImportantDatesandHolidays", u"Important Dates && Holidays"},
        {"MsgUnableLowResources",
         u"Not enough system resources!\r\nTo free up system resources, quit any programs that you are not using."},
        {"MsgSaveChangesToProject", u"Save changes to project %s"},
        {"TxtScreen72DPI", u"Screen (72 DPI)"},
        {"CapZoom", u"Zoom"},
        {"WrdCopies", u"copies"},
    };
    // Translate finds keys without regard to case and returns the text with the escapes already
    // turned into CR LF; "&&" stays doubled, as stored.
    for (const auto& s : samples)
        EXPECT_EQ(english.Translate(QLatin1String(s.Key)), QString::fromUtf16(s.Text)) << s.Key;

    // The keys stand sorted without regard to case in the stored word list.
    TKvXResStream container;
    // QBuffer needs a non-const QByteArray and the stream is only given as const, so the container
    // is read from a copy.
    QByteArray copy = stream;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(container.Open(omRead, 0, &buffer));
    // The container's title and its two application values repeat the header's name, AppID and
    // AppVer; the kind and entry types fix the layout that a reader depends on.
    EXPECT_EQ(container.ContainerKind(), 1);
    EXPECT_EQ(container.Title(), QByteArray("English"));
    EXPECT_EQ(container.AppValue1(), 4020);
    EXPECT_EQ(container.AppValue2(), 2);
    EXPECT_EQ(container.EntryType(0), -24);
    EXPECT_EQ(container.EntryType(1), -25);
    EXPECT_EQ(container.EntryType(2), -26);
    QByteArray words;
    // Entry 1 holds the raw word list; splitting on '\n' leaves the '\r' of each CR LF at the end
    // of every line, and the expected strings include it.
    ASSERT_TRUE(container.ReadEntry(1, words));
    const QList<QByteArray> lines = words.split('\n');
    // This equals the word count, so the stored list has no line end after its last word; a final
    // one would make the split add an empty element.
    EXPECT_EQ(lines.size(), 290 + added.size());
    // In a case-sensitive order "capLongMonthNames" would come after every "Cap" key; here it sits
    // between CapLongDayNames and CapMainBackgroundColor, because "longd" < "longm" < "mainb" once
    // case is ignored.
    const int day = int(lines.indexOf("CapLongDayNames=Long Day Names\r"));
    ASSERT_GE(day, 0);
    EXPECT_EQ(lines[day + 1], QByteArray("capLongMonthNames=Long Month Names\r"));
    EXPECT_EQ(lines[day + 2], QByteArray("CapMainBackgroundColor=Main Background Color\r"));

    // Every line of the source is in the program as written.
    for (const auto& [key, text] : SourceWords("english.txt"))
        EXPECT_EQ(english.Translate(key), text) << qPrintable(key);
}

TEST(BuiltInLangTest, EnglishHelpPages)
{
    TKvXLanguage english;
    ASSERT_TRUE(LoadLanguage(english, BuiltInLanguageStream(), KvAppID, false, KvAppVer));
    // There is exactly one binary item, so the built-in language carries the help and nothing
    // else.
    ASSERT_EQ(english.BinItems().Count(), 1);
    const TKvXBinItem& help = english.BinItems().Item(0);
    EXPECT_EQ(help.Name, QStringLiteral("help"));
    EXPECT_EQ(help.DataType, QStringLiteral("dnb"));
    EXPECT_EQ(help.Flag, 1);
    const QString html = QString::fromUtf8(english.BinItem(QStringLiteral("help")));
    EXPECT_TRUE(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    // Each topic needs both a contents link and a heading with the matching id, so a link can
    // never point at a missing section.
    for (const char* topic : {"getting-started", "items", "months", "pictures", "texts", "holidays", "printing",
                              "templates"}) {
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"#%1\"").arg(QLatin1String(topic)))) << topic;
        EXPECT_TRUE(html.contains(QStringLiteral("<h2 id=\"%1\">").arg(QLatin1String(topic)))) << topic;
    }
    // No marker text may be left in the stored page.
    EXPECT_FALSE(html.contains(QLatin1String("<!--contents-->")));
}

TEST(GermanLangTest, EveryKeyIsTranslated)
{
    TKvXLanguage english, german;
    ASSERT_TRUE(LoadLanguage(english, BuiltInLanguageStream(), KvAppID, false, KvAppVer));
    ASSERT_TRUE(LoadLanguageFile(german, GermanFile, KvAppID, false, KvAppVer));
    EXPECT_EQ(german.Header().LangID, 7);
    EXPECT_EQ(german.Header().LangName(), QStringLiteral("Deutsch"));
    // FileName keeps the path the language was loaded from; a list entry that names a file is
    // loaded from it again when selected.
    EXPECT_EQ(german.Header().FileName, GermanFile);
    EXPECT_EQ(german.LangIDWord(), 7);
    // Compares key by key against the built-in English: no text may be empty, and each must have
    // the same number of %s placeholders so that FillWord gets the same arguments.
    EXPECT_EQ(german.Words().Count(), english.Words().Count());
    int differing = 0;
    for (const QString& key : english.Words().Keys()) {
        const QString text = german.Translate(key);
        EXPECT_FALSE(text.isEmpty()) << qPrintable(key);
        EXPECT_EQ(text.count(QLatin1String("%s")), english.Translate(key).count(QLatin1String("%s")))
            << qPrintable(key);
        differing += text != english.Translate(key);
    }
    // Some texts may match English word for word, so only most of them, more than 250, must
    // differ.
    EXPECT_GT(differing, 250) << "most texts differ from English";
    EXPECT_EQ(german.Translate(QStringLiteral("CapClose")), QStringLiteral("Schlie\u00dfen"));
    EXPECT_EQ(german.Translate(QStringLiteral("MsgErrorNoDefaultBrowser")),
              QStringLiteral("Keine Verbindung zu %s m\u00f6glich\r\nKein Standard-Webbrowser gefunden!"));
    const QString help = QString::fromUtf8(german.BinItem(QStringLiteral("help")));
    EXPECT_TRUE(help.contains(QLatin1String("<h1>Hilfe zu Velmora Dorrimal</h1>")));
    EXPECT_TRUE(help.contains(QLatin1String("href=\"#vorlagen\"")));
}

TEST(LangListTest, SortsEnglishFirstThenByName)
{
    QTemporaryDir dir;
    WriteLanguage(dir.filePath(QStringLiteral("zuluvq.lg")), Language(0x35, "zulu"));
    WriteLanguage(dir.filePath(QStringLiteral("deutschvq.lg")), Language(7, "Deutsch"));
    WriteLanguage(dir.filePath(QStringLiteral("afrikaansvq.lg")), Language(0x36, "afrikaans"));
    WriteLanguage(dir.filePath(QStringLiteral("englishvq.lg")), Language(9, "English file"));
    // another.lg does not end in vq.lg and matches neither pattern, so it is never listed.
    WriteLanguage(dir.filePath(QStringLiteral("another.lg")), Language(0x10, "Italiano"));

    TKvXLanguageListModel model;
    model.SetAppID(KvAppID);
    model.SetAppVer(KvAppVer);
    // The filter holds patterns separated by ';', with spaces allowed after the separator; here
    // the second pattern matches nothing.
    model.SetFilter(QStringLiteral("*vq.lg; *.none"));
    model.ScanFolder(dir.path());
    // With no built-in language listed, the English file (LangID 9) still comes first; the rest
    // are ordered by name without regard to case, so "afrikaans" comes before "Deutsch" whatever
    // order the files have in the folder.
    EXPECT_EQ(Rows(model), (QStringList{QStringLiteral("English file"), QStringLiteral("afrikaans"),
                                        QStringLiteral("Deutsch"), QStringLiteral("zulu")}));
    EXPECT_FALSE(model.SelectFirstBuiltIn()) << "no built-in language listed";

    // A built-in language added first keeps its LangID: the English file is then not listed.
    TKvXLanguageListModel startUp;
    startUp.SetAppID(KvAppID);
    startUp.SetAppVer(KvAppVer);
    ASSERT_TRUE(startUp.AddStream(BuiltInLanguageStream()));
    startUp.SetFilter(QStringLiteral("*vq.lg"));
    startUp.ScanFolder(dir.path());
    EXPECT_EQ(Rows(startUp), (QStringList{QStringLiteral("English"), QStringLiteral("afrikaans"),
                                          QStringLiteral("Deutsch"), QStringLiteral("zulu")}));
    // BuiltInRole tells an entry added from a stream apart from one read from a file; LangIDRole
    // gives the ID, 7 for Deutsch in row 2.
    EXPECT_TRUE(startUp.data(startUp.index(0), TKvXLanguageListModel::BuiltInRole).toBool());
    EXPECT_EQ(startUp.data(startUp.index(2), TKvXLanguageListModel::LangIDRole).toInt(), 7);
    // Bytes that are no language container are refused and add no row.
    EXPECT_FALSE(startUp.AddStream(QByteArray("garbage")));
}

TEST(LangListTest, SwitchingLanguagesChangesEveryText)
{
    TCurrentLanguageGuard guard;
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(GermanFile, dir.filePath(QStringLiteral("deutschvq.lg"))));

    int calls = 0;
    QStringList captions;
    // The callback also runs once when it is registered, while no language is loaded, so its first
    // caption is just "/"; captions.last() always holds the latest switch.
    TLanguageInitObject* handle = RegisterLanguageCallback([&] {
        ++calls;
        captions << Translate(QStringLiteral("CapOK")) + QLatin1Char('/') + Translate(QStringLiteral("CapCancel"));
    });
    EXPECT_TRUE(Translate(QStringLiteral("CapOK")).isEmpty()) << "no language before start-up";

    TKvXLanguageListModel model;
    QList<int> changes;
    QObject::connect(&model, &TKvXLanguageListModel::CurrentIndexChanged, [&](int i) { changes << i; });
    // Setup takes the stored LangID and the folders to scan; LangID 7 is found in the copied
    // German file, so row 1 is selected, checked and loaded, and CurrentIndexChanged reports 1.
    ASSERT_TRUE(model.Setup(7, {dir.path()}));
    EXPECT_EQ(Rows(model), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
    EXPECT_EQ(model.CurrentIndex(), 1);
    EXPECT_EQ(model.data(model.index(1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(captions.last(), QStringLiteral("OK/Abbrechen")) << "the callback sees the whole new language";
    EXPECT_EQ(CurrentLanguage().LangIDWord(), 7);

    const std::map<QString, QString> german = SourceWords("deutsch.txt");
    // Every line of deutsch.txt must come back through the global Translate, which reads the
    // current language.
    for (const auto& [key, text] : german)
        EXPECT_EQ(Translate(key), text) << qPrintable(key);
    EXPECT_FALSE(CurrentLanguage().BinItem(QStringLiteral("help")).isEmpty());

    // SelectFirstBuiltIn picks row 0, the built-in English, because that row came from the stream,
    // not from a file.
    ASSERT_TRUE(model.SelectFirstBuiltIn());
    EXPECT_EQ(model.CurrentIndex(), 0);
    for (const auto& [key, text] : SourceWords("english.txt"))
        EXPECT_EQ(Translate(key), text) << qPrintable(key);
    EXPECT_EQ(captions.last(), QStringLiteral("OK/Cancel"));

    // Selecting the current language again reloads it and runs the callbacks again.
    const int before = calls;
    ASSERT_TRUE(model.SelectLanguage(0));
    EXPECT_EQ(calls, before + 1);

    // A language file that became unreadable leaves the language and the check as they were.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("deutschvq.lg"))));
    // The German row is still listed, but its file is gone, so loading it fails; row 5 does not
    // exist among the two rows, and LangID 12 is not listed.
    EXPECT_FALSE(model.SelectLangID(7));
    EXPECT_FALSE(model.SelectLanguage(5));
    EXPECT_FALSE(model.SelectLangID(12));
    EXPECT_EQ(model.CurrentIndex(), 0);
    EXPECT_EQ(Translate(QStringLiteral("CapOK")), QStringLiteral("OK"));
    EXPECT_EQ(calls, before + 1);
    // One signal for each selection that succeeded: 1 from Setup, 0 from SelectFirstBuiltIn and 0
    // from selecting row 0 again; the three failed calls add none.
    EXPECT_EQ(changes, (QList<int>{1, 0, 0}));
    // The callback captures local variables by reference, so it must be unregistered before they
    // go out of scope.
    UnregisterLanguageCallback(handle);
}

TEST(LangListTest, UnknownStoredLanguageFallsBackToEnglish)
{
    TCurrentLanguageGuard guard;
    QTemporaryDir empty;
    TKvXLanguageListModel model;
    // An empty folder offers only the built-in English; the stored LangID 0x19 matches no row, yet
    // Setup still succeeds and selects row 0.
    ASSERT_TRUE(model.Setup(0x19, {empty.path()}));
    EXPECT_EQ(model.CurrentIndex(), 0);
    EXPECT_EQ(CurrentLanguage().Header().LangID, 9);
    EXPECT_TRUE(CurrentLanguage().Header().IsBuiltIn());
    EXPECT_EQ(Translate(QStringLiteral("CapExit")), QStringLiteral("Exit"));
}

TEST(OtherLangTest, FrenchAndSpanishTranslateEveryKeyAndCarryTheirHelp)
{
    struct TCase {
        const char* File;
        int LangID;
        const char* Name;
        const char* HelpTitle;
        const char* Close;
    };
    TKvXLanguage english;
    ASSERT_TRUE(LoadLanguage(english, BuiltInLanguageStream(), KvAppID, false, KvAppVer));
    // Each case gives the file in the build folder, its LangID, its list name, the heading of its
    // help page and its word for Close, as UTF-8 literals.
    for (const TCase& c : {TCase{"francaisvq.lg", 12, "Fran\u00e7ais", "<h1>Aide de Velmora Dorrimal</h1>", "Fermer"},
                           TCase{"espanolvq.lg", 10, "Espa\u00f1ol", "<h1>Ayuda de Velmora Dorrimal</h1>", "Cerrar"}}) {
        // Labels every failure inside the loop with the file it came from.
        SCOPED_TRACE(c.File);
        TKvXLanguage language;
        ASSERT_TRUE(LoadLanguageFile(language, QStringLiteral(DORRIMAL_BINARY_DIR "/") + QLatin1String(c.File), KvAppID,
                                     false, KvAppVer));
        EXPECT_EQ(language.Header().LangID, c.LangID);
        EXPECT_EQ(language.LangIDWord(), c.LangID);
        EXPECT_EQ(language.Header().LangName(), QString::fromUtf8(c.Name));
        EXPECT_EQ(language.Words().Count(), english.Words().Count());
        int differing = 0;
        for (const QString& key : english.Words().Keys()) {
            const QString text = language.Translate(key);
            EXPECT_FALSE(text.isEmpty()) << qPrintable(key);
            EXPECT_EQ(text.count(QLatin1String("%s")), english.Translate(key).count(QLatin1String("%s")))
                << qPrintable(key);
            differing += text != english.Translate(key);
        }
        EXPECT_GT(differing, 250) << "most texts differ from English";
        EXPECT_EQ(language.Translate(QStringLiteral("CapClose")), QString::fromUtf8(c.Close));
        const QString help = QString::fromUtf8(language.BinItem(QStringLiteral("help")));
        EXPECT_TRUE(help.contains(QString::fromUtf8(c.HelpTitle)));
        // These help pages keep English anchor ids such as "#templates", while the German page
        // checked above uses "#vorlagen".
        EXPECT_TRUE(help.contains(QLatin1String("href=\"#templates\"")));
    }
}

TEST(LangListTest, ALanguageNamesTheLocaleOfItsCalendars)
{
    // The tests run in the "C" locale, which counts as English.
    EXPECT_EQ(LanguageLocale(9), QLocale::system());
    // Known LangIDs map to a locale of that language; only the language part is compared, leaving
    // the country open.
    EXPECT_EQ(LanguageLocale(7).language(), QLocale::German);
    EXPECT_EQ(LanguageLocale(12).language(), QLocale::French);
    EXPECT_EQ(LanguageLocale(10).language(), QLocale::Spanish);
    EXPECT_EQ(LanguageLocale(0x7F), QLocale::system()) << "a number not known keeps the user's locale";
}

TEST(LangListTest, DefaultNamesFollowTheLanguageAndTypedNamesStay)
{
    TCurrentLanguageGuard guard;
    QTemporaryDir dir;
    for (const char* file : {"deutschvq.lg", "francaisvq.lg", "espanolvq.lg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DORRIMAL_BINARY_DIR "/") + QLatin1String(file),
                                dir.filePath(QLatin1String(file))));
    TKvXLanguageListModel model;
    // Starting in English with all three files copied, every LangID in the loop below can be
    // selected.
    ASSERT_TRUE(model.Setup(9, {dir.path()}));
    TKvXFormatSettings defaults, typed;
    // Fills the names from the current language's locale, here English; typed differs from these
    // defaults in one month name only.
    GetLocaleCalendarSettings(defaults);
    typed = defaults;
    typed.LongMonthNames[1] = QStringLiteral("Hartung");
    EXPECT_FALSE(model.FollowCalendarNames(defaults)) << "English names in English stay";

    struct TCase {
        int LangID;
        const char* January;
        const char* Monday;
        const char* ShortMonday;
    };
    // The cases run German, French, Spanish and back to English, so before each switch defaults
    // holds the names of a different language; index 1 holds January and index 2 Monday.
    for (const TCase& c : {TCase{7, "Januar", "Montag", "Mo"}, TCase{12, "Janvier", "Lundi", "Lun."},
                           TCase{10, "Enero", "Lunes", "Lun"}, TCase{9, "January", "Monday", "Mon"}}) {
        SCOPED_TRACE(c.LangID);
        ASSERT_TRUE(model.SelectLangID(c.LangID));
        // The defaults of the language before, whichever it was, give way to this one's.
        const bool changed = model.FollowCalendarNames(defaults);
        EXPECT_TRUE(changed);
        EXPECT_EQ(defaults.LongMonthNames[1], QString::fromUtf8(c.January));
        EXPECT_EQ(defaults.LongDayNames[2], QString::fromUtf8(c.Monday));
        EXPECT_EQ(defaults.ShortDayNames[2], QString::fromUtf8(c.ShortMonday));
        TKvXFormatSettings fresh;
        GetLocaleCalendarSettings(fresh);
        EXPECT_TRUE(SameCalendarNames(fresh, defaults)) << "Restore Defaults gives the same";
        // A name the user typed keeps all of them as they are.
        EXPECT_FALSE(model.FollowCalendarNames(typed));
        EXPECT_EQ(typed.LongMonthNames[1], QStringLiteral("Hartung"));
        // "February" shows that typed still holds the English names it was copied with, not those
        // of any language selected since.
        EXPECT_EQ(typed.LongMonthNames[2], QStringLiteral("February"));
    }
    // A first day of the user's own counts as typed too.
    ASSERT_TRUE(model.SelectLangID(7));
    TKvXFormatSettings saturday = defaults;
    // Changing only FirstDay, with every name left as the defaults had it, is enough for the
    // settings to count as the user's own.
    saturday.FirstDay = 7;
    ASSERT_TRUE(model.SelectLangID(12));
    // The saturday copy holds the English names left by the loop's last case; because of its
    // changed first day they stay English even though French is now selected.
    EXPECT_FALSE(model.FollowCalendarNames(saturday));
    EXPECT_EQ(saturday.LongMonthNames[1], QStringLiteral("January"));
}
