// Languages: the word list (escapes, keys without case, duplicates, encodings), binary items, the
// header, loading a language container with its application check, scanning a folder, and the
// callbacks with their copy-and-skip notification.
#include "content/KvXLang.h"

#include "content/KvRStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Exercises the language core that the list is built on: the word list parser, a language's LangID
// word and binary items, the container header, LoadLanguage with its application check, folder
// scans and the language callbacks. Sample builds language data with a name, a company, a given
// word list and two binary items; Container and WriteFile turn that data into a container in
// memory or on disk, which LoadLanguage and ScanLanguages then read back. The current language is
// shared by the whole application and notifies every registered callback when it changes, so tests
// that change it hold a TCurrentLanguageGuard, and TCounter keeps one callback registered for
// exactly its own lifetime.
TKvXLanguageFileData Sample(qint32 langID, const QByteArray& name, const QByteArray& words)
{
    TKvXLanguageFileData d;
    d.LangID = langID;
    d.Strings[lsName] = name;
    d.Strings[lsCompany] = "Velmora";
    d.Words = words;
    d.Items.push_back({"help", "dnb", 1, "<p>help</p>"});
    d.Items.push_back({"logo", "bmp", 0, "BMdata"});
    return d;
}

QByteArray Container(const TKvXLanguageFileData& d)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so once WriteLanguageContainer returns, the returned
    // array holds the whole container.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(WriteLanguageContainer(d, buffer));
    return bytes;
}

void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Registers a callback for the test's lifetime and counts its calls.
struct TCounter {
    int Calls = 0;
    TLanguageInitObject* Handle;
    // Handle is set in the constructor, and registration already calls the callback once, so a new
    // TCounter starts with Calls equal to 1.
    TCounter() : Handle(RegisterLanguageCallback([this] { ++Calls; })) {}
    ~TCounter() { UnregisterLanguageCallback(Handle); }
};

// The current language is application-wide: every test that fills it empties it again.
struct TCurrentLanguageGuard {
    ~TCurrentLanguageGuard()
    {
        CurrentLanguage().Clear();
        CurrentLanguage().Header() = TKvXLanguageHeader();
    }
};

} // namespace

TEST(WordsTest, LinesKeysAndEscapes)
{
    TKvXWords w;
    // Twelve lines mix CR LF and bare LF endings, and the last one has none; "no separator" has no
    // '=' and "=no key" has an empty key, so both are dropped and 10 words remain.
    w.LoadFromBytes("Zeta=last\r\ncapLongMonthNames=Long Month Names\r\nCapMainBackgroundColor=Main\r\n"
                    "CapLongDayNames=Long Day Names\r\nMsgTwo=one#13#10two\r\nEmpty=\r\n"
                    "Eq=a=b\r\nno separator\r\n=no key\r\n Spaced =kept \r\nLf=unix\nLast=no line end");
    EXPECT_EQ(w.Value(QStringLiteral("MsgTwo")), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(w.Value(QStringLiteral("CAPLONGMONTHNAMES")), QStringLiteral("Long Month Names"));
    EXPECT_EQ(w.Value(QStringLiteral("caplongmonthnames")), QStringLiteral("Long Month Names"));
    EXPECT_EQ(w.Value(QStringLiteral("Eq")), QStringLiteral("a=b")) << "the key runs to the first =";
    // Spaces around the key are removed, while the text keeps its trailing space.
    EXPECT_EQ(w.Value(QStringLiteral("Spaced")), QStringLiteral("kept "));
    EXPECT_EQ(w.Value(QStringLiteral("Lf")), QStringLiteral("unix"));
    EXPECT_EQ(w.Value(QStringLiteral("Last")), QStringLiteral("no line end"));
    EXPECT_TRUE(w.Contains(QStringLiteral("Empty")));
    EXPECT_EQ(w.Value(QStringLiteral("Empty")), QString());
    EXPECT_EQ(w.Value(QStringLiteral("Missing")), QString()) << "a missing key is empty, not the key";
    EXPECT_EQ(w.Count(), 10);
    // Sorted without regard to case.
    const QStringList keys = w.Keys();
    const int dayNames = int(keys.indexOf(QStringLiteral("CapLongDayNames")));
    EXPECT_EQ(keys.at(dayNames + 1), QStringLiteral("capLongMonthNames"));
    EXPECT_EQ(keys.at(dayNames + 2), QStringLiteral("CapMainBackgroundColor"));
    EXPECT_EQ(keys.last(), QStringLiteral("Zeta"));

    // A key present already keeps its first text, whatever the case of the new one.
    EXPECT_FALSE(w.AddLine(QStringLiteral("msgtwo=other")));
    EXPECT_EQ(w.Value(QStringLiteral("MsgTwo")), QStringLiteral("one\r\ntwo"));
}

TEST(WordsTest, Utf8WhenValidElseWindows1252)
{
    TKvXWords w;
    // Bytes that are valid UTF-8 are decoded as UTF-8.
    w.LoadFromBytes("A=Gr\xc3\xb6\xc3\x9f" "e\r\n");
    EXPECT_EQ(w.Value(QStringLiteral("A")), QStringLiteral("Gr\u00f6\u00dfe"));
    TKvXWords old;
    // 0xF6 followed by 0xDF is not valid UTF-8, so the text is read as Windows-1252, where 0x80 is
    // the euro sign.
    old.LoadFromBytes("A=Gr\xf6\xdf" "e \x80\r\n");
    EXPECT_EQ(old.Value(QStringLiteral("A")), QStringLiteral("Gr\u00f6\u00dfe \u20ac"));
}

TEST(LangTest, LangIDWord)
{
    const struct {
        const char* Words;
        int Expected;
    } cases[] = {
        {"LangID=$0009", 9}, {"LangID=$0407", 0x407}, {"langid=7", 7}, {"LangID= $000C ", 12},
        {"LangID=", -1},     {"LangID=$", -1},        {"LangID=nine", -1}, {"Other=1", -1},
    };
    // A "$" marks hex and no prefix means decimal; spaces around the value are ignored and the key
    // is found without case. An empty value, a bare "$", a non-number or a missing key gives -1,
    // and "$0407" gives 0x407, that is 1031.
    for (const auto& c : cases) {
        TKvXLanguage l;
        l.LoadWords(c.Words);
        EXPECT_EQ(l.LangIDWord(), c.Expected) << c.Words;
    }
}

TEST(LangTest, BinaryItems)
{
    TKvXLanguage l;
    TKvXBinItemData help{"help", "dnb", 1, "<h1>Help</h1>"};
    ASSERT_TRUE(l.AddBinItem(BinItemBytes(help)));
    // A second item named "help" is still accepted, but lookups by name return the first one.
    ASSERT_TRUE(l.AddBinItem(BinItemBytes({"help", "dnb", 1, "second"})));
    // A 300-character name is cut to 255 when the item is stored, and empty data is allowed.
    ASSERT_TRUE(l.AddBinItem(BinItemBytes({QByteArray(300, 'n'), "bmp", 0, QByteArray()})));
    EXPECT_EQ(l.BinItem(QStringLiteral("help")), QByteArray("<h1>Help</h1>")) << "the first of that name";
    EXPECT_TRUE(l.BinItem(QStringLiteral("Help")).isEmpty()) << "names compare with case";
    EXPECT_TRUE(l.BinItem(QStringLiteral("none")).isEmpty());
    const TKvXBinItem& item = l.BinItems().Item(0);
    EXPECT_EQ(item.DataType, QStringLiteral("dnb"));
    EXPECT_EQ(item.Flag, 1);
    EXPECT_EQ(l.BinItems().Item(2).Name, QString(255, QLatin1Char('n'))) << "names hold 255 characters";
    // 512 zero bytes are too short for an item's fixed header, so the item is refused and the
    // count stays at 3.
    EXPECT_FALSE(l.AddBinItem(QByteArray(512, '\0'))) << "shorter than the item header";
    EXPECT_EQ(l.BinItems().Count(), 3);
}

TEST(LangTest, HeaderParsing)
{
    TKvXLanguageFileData d = Sample(7, "Deutsch", "");
    // Strings[1] comes after the name in the header, so a value here checks that a string placed
    // after the name is still read from its own place.
    d.Strings[1] = "zweite";
    const QByteArray bytes = LanguageHeaderBytes(d);
    TKvXLanguageHeader h;
    ASSERT_TRUE(ReadLanguageHeader(h, bytes));
    EXPECT_EQ(h.LangID, 7);
    EXPECT_EQ(h.AppID, KvAppID);
    EXPECT_EQ(h.AppVer, KvAppVer);
    EXPECT_EQ(h.LangName(), QStringLiteral("Deutsch"));
    EXPECT_EQ(h.Strings[1], QStringLiteral("zweite"));
    EXPECT_EQ(h.Company(), QStringLiteral("Velmora"));

    // A length of 0 or less is an empty string; a length past the end fails the header.
    QByteArray negative = bytes;
    // The name's length is the qint64 at byte 12, and the 7 bytes of "Deutsch" start at byte 20;
    // writing -5 there and removing those bytes keeps every later string in place, so only the
    // name reads empty.
    qToLittleEndian<qint64>(-5, negative.data() + 12);
    negative.remove(20, 7);
    ASSERT_TRUE(ReadLanguageHeader(h, negative));
    EXPECT_TRUE(h.LangName().isEmpty());
    EXPECT_EQ(h.Strings[1], QStringLiteral("zweite"));

    QByteArray huge = bytes;
    qToLittleEndian<qint64>(qint64(1) << 60, huge.data() + 12);
    EXPECT_FALSE(ReadLanguageHeader(h, huge));
    // Cuts inside the fixed fields (0, 11), inside the name's length field (12, 19) and one byte
    // short of the end must all fail.
    for (int cut : {0, 11, 12, 19, int(bytes.size()) - 1})
        EXPECT_FALSE(ReadLanguageHeader(h, bytes.left(cut))) << cut;
}

TEST(LangTest, LoadingChecksTheApplication)
{
    const QByteArray words = "LangID=$0007\r\nCapOK=Gut\r\nMsgTwo=a#13#10b";
    const struct {
        qint32 AppID, AppVer, AskID, AskVer;
        bool Matches;
    } cases[] = {
        {KvAppID, KvAppVer, KvAppID, KvAppVer, true},
        {1234, KvAppVer, KvAppID, KvAppVer, false}, // another application's language
        {KvAppID, 3, KvAppID, KvAppVer, false},
        {1234, 5, 0, 0, true},                      // 0 and 0 take any application
    };
    // Each case writes the given application and version and asks for another pair; the result
    // tells only whether they match, so asking for KvAppVer from a version-3 container fails.
    for (const auto& c : cases) {
        TKvXLanguageFileData d = Sample(7, "Deutsch", words);
        d.AppID = c.AppID;
        d.AppVer = c.AppVer;
        TKvXLanguage l;
        EXPECT_EQ(LoadLanguage(l, Container(d), c.AskID, false, c.AskVer), c.Matches) << c.AppID;
        // The words and items are read even when the language does not match.
        EXPECT_EQ(l.Translate(QStringLiteral("capok")), QStringLiteral("Gut"));
        EXPECT_EQ(l.Translate(QStringLiteral("MsgTwo")), QStringLiteral("a\r\nb"));
        EXPECT_EQ(l.BinItem(QStringLiteral("help")), QByteArray("<p>help</p>"));
        EXPECT_EQ(l.BinItems().Count(), 2);
        EXPECT_EQ(l.Header().LangID, 7);
    }

    TKvXLanguage headerOnly;
    headerOnly.LoadWords("Old=text");
    // Passing true asks for the header only: the old words are cleared first and none are read,
    // yet the header is still filled in.
    EXPECT_TRUE(LoadLanguage(headerOnly, Container(Sample(7, "Deutsch", words)), KvAppID, true, KvAppVer));
    EXPECT_EQ(headerOnly.Words().Count(), 0) << "cleared, and no words read";
    EXPECT_EQ(headerOnly.Header().LangName(), QStringLiteral("Deutsch"));
}

TEST(LangTest, LoadingRefusesBrokenContainers)
{
    // Writes only the first count entries, in the order header, word list, binary item, under the
    // given container kind; kind 1 is the one the built-in English container has.
    auto withEntries = [](int count, qint32 kind) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        TKvXResStream c;
        c.Open(omCreate | omWrite, 0, &buffer);
        c.SetContainerKind(kind);
        c.BeginUpdate();
        const TKvXLanguageFileData d = Sample(9, "English", "A=b");
        if (count > 0)
            c.AddEntry(-rtLanguageHeader, LanguageHeaderBytes(d));
        if (count > 1)
            c.AddEntry(-rtWordList, d.Words);
        if (count > 2)
            c.AddEntry(-rtBinItem, QByteArray(100, 'x')); // too short for an item
        c.EndUpdate();
        return bytes;
    };
    TKvXLanguage l;
    EXPECT_TRUE(LoadLanguage(l, withEntries(2, 1), KvAppID, false, KvAppVer));
    EXPECT_FALSE(LoadLanguage(l, withEntries(1, 1), KvAppID, false, KvAppVer)) << "fewer than two entries";
    EXPECT_FALSE(LoadLanguage(l, withEntries(3, 1), KvAppID, false, KvAppVer)) << "a broken item";
    // The error object is cleared first, so the code checked after the call is the one this load
    // set.
    KvErrorObject().Clear();
    EXPECT_FALSE(LoadLanguage(l, withEntries(2, -2), KvAppID, false, KvAppVer)) << "kind -2";
    EXPECT_EQ(KvErrorObject().Code(), kecChecksum);

    // A header entry that does not parse: code 4.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKvXResStream c;
    c.Open(omCreate | omWrite, 0, &buffer);
    c.BeginUpdate();
    c.AddEntry(-rtLanguageHeader, QByteArray("short"));
    c.AddEntry(-rtWordList, QByteArray("A=b"));
    c.EndUpdate();
    c.Close();
    KvErrorObject().Clear();
    EXPECT_FALSE(LoadLanguage(l, bytes, KvAppID, false, KvAppVer));
    EXPECT_EQ(KvErrorObject().Code(), kecRead);

    // Truncations of a good container never crash and never load.
    const QByteArray good = Container(Sample(9, "English", "A=b"));
    // Cuts in steps of 7 bytes reach every part of the container; application 0 and version 0
    // accept any application, so each failure comes from the cut alone.
    for (int cut = 0; cut < good.size(); cut += 7)
        EXPECT_FALSE(LoadLanguage(l, good.left(cut), 0, false, 0)) << cut;
    EXPECT_FALSE(LoadLanguage(l, QByteArray("not a container at all"), 0, false, 0));
    // After all these failed loads the language holds no words.
    EXPECT_EQ(l.Words().Count(), 0);
}

TEST(LangTest, ScanTakesTheFirstFileOfEachLanguage)
{
    QTemporaryDir dir;
    const QByteArray w = "CapOK=x";
    WriteFile(dir.filePath(QStringLiteral("adeutschvq.lg")), Container(Sample(7, "Deutsch A", w)));
    WriteFile(dir.filePath(QStringLiteral("bdeutschvq.lg")), Container(Sample(7, "Deutsch B", w)));
    WriteFile(dir.filePath(QStringLiteral("francaisvq.lg")), Container(Sample(12, "Fran\xc3\xa7" "ais", w)));
    TKvXLanguageFileData other = Sample(10, "Other", w);
    other.AppID = 99;
    WriteFile(dir.filePath(QStringLiteral("othervq.lg")), Container(other));
    // This file holds too little to be a container, so it fails to load and is left out.
    WriteFile(dir.filePath(QStringLiteral("brokenvq.lg")), QByteArray("KvFX and nothing else"));
    WriteFile(dir.filePath(QStringLiteral("italiano.lg")), Container(Sample(16, "Italiano", w)));
    // A folder whose name matches the pattern is skipped.
    QDir(dir.path()).mkdir(QStringLiteral("subvq.lg"));

    TKvXLanguageHeaderList list;
    ScanLanguages(dir.path(), QStringLiteral("*vq.lg"), KvAppID, list, KvAppVer);
    // Only adeutschvq.lg and francaisvq.lg count: bdeutschvq.lg repeats LangID 7 and comes later
    // in name order, othervq.lg belongs to application 99, brokenvq.lg does not load, and
    // italiano.lg misses the pattern.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(0).LangName(), QStringLiteral("Deutsch A"));
    EXPECT_EQ(list.Item(0).FileName, dir.filePath(QStringLiteral("adeutschvq.lg")));
    EXPECT_FALSE(list.Item(0).IsBuiltIn());
    EXPECT_EQ(list.Item(1).LangName(), QStringLiteral("Fran\u00e7ais"));

    // With application 0 and version 0 every language matches; LangIDs already listed stay.
    ScanLanguages(dir.path(), QStringLiteral("*.lg"), 0, list, 0);
    // The second scan adds only othervq.lg (10) and italiano.lg (16); bdeutschvq.lg still repeats
    // LangID 7 and the broken file still fails.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_GE(list.IndexOfLangID(10), 0);
    EXPECT_GE(list.IndexOfLangID(16), 0);
}

TEST(LangTest, CallbacksRunOnceAtRegistrationAndOnEachChange)
{
    TCurrentLanguageGuard guard;
    const int before = LanguageCallbackCount();
    {
        TCounter counter;
        EXPECT_EQ(counter.Calls, 1) << "called at once";
        EXPECT_EQ(LanguageCallbackCount(), before + 1);

        TKvXLanguage german;
        german.LoadWords("CapOK=Gut");
        // Loading words into a language that is not the current one notifies no callback.
        EXPECT_EQ(counter.Calls, 1) << "only the current language notifies";
        CurrentLanguage().Assign(german);
        EXPECT_EQ(counter.Calls, 2);
        EXPECT_EQ(Translate(QStringLiteral("CapOK")), QStringLiteral("Gut"));
        CurrentLanguage().LoadWords("CapCancel=Abbrechen");
        EXPECT_EQ(counter.Calls, 3);
        // With Notify false a change reaches no callback; it is set back so that later changes
        // notify again.
        CurrentLanguage().Notify = false;
        CurrentLanguage().LoadWords("CapYes=Ja");
        CurrentLanguage().Notify = true;
        EXPECT_EQ(counter.Calls, 3);

        // A full load of a matching language into the current one notifies once.
        ASSERT_TRUE(LoadLanguage(CurrentLanguage(), Container(Sample(7, "Deutsch", "CapOK=Gut")), KvAppID,
                                 false, KvAppVer));
        EXPECT_EQ(counter.Calls, 4);
        // A language of another application does not.
        EXPECT_FALSE(LoadLanguage(CurrentLanguage(), Container(Sample(7, "Deutsch", "CapOK=Gut")), 1, false, 1));
        EXPECT_EQ(counter.Calls, 4);
    }
    EXPECT_EQ(LanguageCallbackCount(), before);
}

TEST(LangTest, NotificationCopiesTheListAndSkipsRemovedCallbacks)
{
    std::vector<QString> order;
    TLanguageInitObject* second = nullptr;
    TLanguageInitObject* late = nullptr;
    bool armed = false;
    bool throwNow = false;
    TLanguageInitObject* first = RegisterLanguageCallback([&] {
        order.push_back(QStringLiteral("first"));
        if (!armed)
            return;
        // Unregister a later one and register a new one while the notification runs.
        UnregisterLanguageCallback(second);
        second = nullptr;
        late = RegisterLanguageCallback([&] { order.push_back(QStringLiteral("late")); });
        armed = false;
    });
    second = RegisterLanguageCallback([&] { order.push_back(QStringLiteral("second")); });
    TLanguageInitObject* thrower = RegisterLanguageCallback([&] {
        order.push_back(QStringLiteral("thrower"));
        if (throwNow)
            throw std::runtime_error("window gone");
    });
    TLanguageInitObject* last = RegisterLanguageCallback([&] { order.push_back(QStringLiteral("last")); });

    order.clear();
    armed = true;
    throwNow = true;
    // The notification walks a copy of the list taken before it starts: "late", registered during
    // it, is not in that copy, "second", removed during it, is skipped rather than called, and the
    // exception from "thrower" is caught so "last" still runs.
    NotifyLanguageChanged();
    // "late" ran once at its registration (inside "first"), not as part of this notification.
    const std::vector<QString> expected = {QStringLiteral("first"), QStringLiteral("late"),
                                           QStringLiteral("thrower"), QStringLiteral("last")};
    EXPECT_EQ(order, expected) << "second skipped, the exception ignored";

    order.clear();
    // This time "late" runs at the end of the list, where its registration appended it.
    NotifyLanguageChanged();
    const std::vector<QString> next = {QStringLiteral("first"), QStringLiteral("thrower"), QStringLiteral("last"),
                                       QStringLiteral("late")};
    EXPECT_EQ(order, next);

    for (TLanguageInitObject* h : {first, thrower, last, late})
        UnregisterLanguageCallback(h);
    UnregisterLanguageCallback(first); // a second time does nothing
}

TEST(LangTest, MethodCallbacksGetTheirOwnerAndEndWithIt)
{
    const int before = LanguageCallbackCount();
    auto owner = std::make_unique<QObject>();
    QObject* seen = nullptr;
    int calls = 0;
    // This overload passes the owner to the callback and removes the callback when the owner is
    // destroyed.
    RegisterLanguageCallback(
        [&](QObject* o) {
            seen = o;
            ++calls;
        },
        owner.get());
    EXPECT_EQ(seen, owner.get());
    EXPECT_EQ(LanguageCallbackCount(), before + 1);
    owner.reset();
    EXPECT_EQ(LanguageCallbackCount(), before) << "unregistered when the owner is destroyed";
    // With the owner gone the notification calls nothing, so calls stays at 1, the call made at
    // registration.
    NotifyLanguageChanged();
    EXPECT_EQ(calls, 1);
}

TEST(WordsTest, FillWordFillsPlaceholdersInOrder)
{
    struct TCase {
        const char* Pattern;
        QStringList Args;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Unable to open file %s!", {QStringLiteral("a.vqp")}, "Unable to open file a.vqp!"},
        {"Only values from %s to %s are taken", {QStringLiteral("1"), QStringLiteral("9")}, "Only values from 1 to 9 are taken"},
        // An argument is never read for placeholders, and a placeholder without one stays.
        {"%s and %s", {QStringLiteral("100%s")}, "100%s and %s"},
        {"50%% of %s", {QStringLiteral("x")}, "50% of x"},
        {"no placeholder", {QStringLiteral("x")}, "no placeholder"},
        {"ends with %", {}, "ends with %"},
    };
    // FillWord puts the arguments in order in place of each %s, turns %% into %, leaves a lone
    // trailing % and ignores extra arguments; inserted text is not scanned again, so "100%s" stays
    // as written.
    for (const TCase& c : cases)
        EXPECT_EQ(FillWord(QString::fromUtf8(c.Pattern), c.Args), QString::fromUtf8(c.Expected)) << c.Pattern;
}
