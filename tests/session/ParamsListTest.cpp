// The command-line tokeniser, switches and QuoteIfBlank of the window start path.
#include "session/ParamsList.h"

#include <gtest/gtest.h>

namespace {

// Builds test texts from UTF-8 byte escapes, so non-ASCII input stays readable as bytes in the
// case tables.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Turns a list of UTF-8 literals into the QStringList a tokeniser result is compared against, each
// item through U.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* s : items)
        list << U(s);
    return list;
}

// One tokeniser case: Name labels failures through SCOPED_TRACE, Text is the input and Tokens the
// expected list.
struct TTokenCase {
    const char* Name;
    QString Text;
    QStringList Tokens;
};

// The cases fix the rules: blanks and codes up to \x1f separate tokens, while a no-break space
// does not. A quote switches quoting on or off, so blanks inside are kept. Tokens that end up
// empty are dropped, but input with no token gives one empty program slot. Empty text gives an
// empty list.
std::vector<TTokenCase> TokenCases()
{
    // The last two cases pass an explicit length so the character 0 is part of the QString rather
    // than ending the literal.
    return {
        {"empty text, empty list", QString(), {}},
        {"program alone", U("prog"), L({"prog"})},
        {"blanks only give one empty first token", U("   "), L({""})},
        {"control characters only", U(" \x01\t\r\n"), L({""})},
        {"blanks around and between", U("  prog   a    b  "), L({"prog", "a", "b"})},
        {"tabs, line breaks and control codes separate", U("prog\ta\nb\x01" "c\x1f" "d"), L({"prog", "a", "b", "c", "d"})},
        {"switch", U("prog /open:a.vqp"), L({"prog", "/open:a.vqp"})},
        {"quoted value after the switch", U("prog /open:\"my page.vqp\""), L({"prog", "/open:my page.vqp"})},
        {"whole token quoted", U("prog \"/open:my page.vqp\" x"), L({"prog", "/open:my page.vqp", "x"})},
        {"quoted program path", U("\"C:\\Program Files\\Dorrimal\\dorrimal.exe\" /open:x"),
         L({"C:\\Program Files\\Dorrimal\\dorrimal.exe", "/open:x"})},
        {"quotes in the middle join stretches", U("prog a\"b c\"d e"), L({"prog", "ab cd", "e"})},
        {"blanks inside quotes are kept", U("prog \" a \""), L({"prog", " a "})},
        {"open quote runs to the end", U("prog \"a b  c"), L({"prog", "a b  c"})},
        {"lone quote at the end", U("prog a\""), L({"prog", "a"})},
        {"empty argument is skipped and the list goes on", U("prog \"\" b"), L({"prog", "b"})},
        {"two empty arguments in a row", U("prog \"\"\"\" b"), L({"prog", "b"})},
        {"empty arguments with blanks between", U("prog \"\"  \"\"   b \"\""), L({"prog", "b"})},
        {"empty argument before the program", U("\"\" prog a"), L({"prog", "a"})},
        {"empty argument only", U("\"\""), L({""})},
        {"empty argument at the end", U("prog a \"\""), L({"prog", "a"})},
        {"pair of quotes skipped before a token", U("prog \"\"x\"\""), L({"prog", "x"})},
        {"pair of quotes inside a token vanishes", U("prog a\"\"b"), L({"prog", "ab"})},
        {"quoted empty stretch after text", U("prog a\"\" b"), L({"prog", "a", "b"})},
        {"non-ASCII letters stay whole", U("prog /open:Kalender_f\xc3\xbcr_J\xc3\xbcrgen.vqp"),
         L({"prog", "/open:Kalender_f\xc3\xbcr_J\xc3\xbcrgen.vqp"})},
        {"characters beyond the basic plane stay whole", U("prog \"/open:\xf0\x9f\x93\x85 plan \xe6\x97\xa5.vqp\""),
         L({"prog", "/open:\xf0\x9f\x93\x85 plan \xe6\x97\xa5.vqp"})},
        {"no-break space is no separator", U("prog a\xc2\xa0" "b"), L({"prog", "a\xc2\xa0" "b"})},
        {"duplicates are kept in order", U("prog a a b a"), L({"prog", "a", "a", "b", "a"})},
        {"character 0 ends the text", QString::fromUtf8("prog a\0b c", 10), L({"prog", "a"})},
        {"character 0 inside quotes ends the text", QString::fromUtf8("prog \"a\0b\" c", 12), L({"prog", "a"})},
    };
}

} // namespace

TEST(KvParamsList, TokenisesTheClassicWay)
{
    for (const TTokenCase& c : TokenCases()) {
        // Labels every failure with the case name, since all cases run in one test.
        SCOPED_TRACE(c.Name);
        TKvParamsList list;
        // The stale entry shows that LoadFromString replaces the list instead of appending to it.
        list << QStringLiteral("left over");
        list.LoadFromString(c.Text);
        EXPECT_EQ(list, c.Tokens);

        // The zero-terminated form reads the same bytes the same way.
        const QByteArray bytes = c.Text.toUtf8();
        TKvParamsList fromCmdLine;
        // constData ends at the first 0 byte, so for the character-0 cases this path reads the
        // same prefix that LoadFromString stops at.
        fromCmdLine.LoadFromCmdLine(bytes.constData());
        EXPECT_EQ(fromCmdLine, c.Tokens);
    }
}

TEST(KvParamsList, CmdLineWithoutTextIsEmpty)
{
    TKvParamsList list;
    list << QStringLiteral("x");
    // Both a null pointer and an empty text clear the list, including the entry added just before.
    list.LoadFromCmdLine(nullptr);
    EXPECT_TRUE(list.isEmpty());
    list << QStringLiteral("x");
    list.LoadFromCmdLine("");
    EXPECT_TRUE(list.isEmpty());
}

TEST(KvParamsList, NextParamMovesPastEachToken)
{
    const QString text = QStringLiteral("  one \"t w o\"  three");
    qsizetype pos = 0;
    // NextParam skips leading separators, reads one token and leaves pos on the first character
    // after it.
    EXPECT_EQ(NextParam(text, pos), QStringLiteral("one"));
    // Index 5 is the blank right after "one"; that blank is left for the next call to skip.
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(NextParam(text, pos), QStringLiteral("t w o"));
    // The closing quote sits at index 12, so pos ends one past it at 13.
    EXPECT_EQ(pos, 13);
    EXPECT_EQ(NextParam(text, pos), QStringLiteral("three"));
    EXPECT_EQ(pos, text.size());
    // At the end of the text the result is empty and pos does not move.
    EXPECT_EQ(NextParam(text, pos), QString());
    EXPECT_EQ(pos, text.size());
    // A position past the end is accepted and simply yields an empty token.
    qsizetype beyond = text.size() + 5;
    EXPECT_EQ(NextParam(text, beyond), QString());
}

TEST(KvParamsList, ArgumentsSplitByAShell)
{
    // Arguments arrive already split by a shell. Quotes are removed from every argument after the
    // first, and empty results are dropped. The first argument is kept exactly as given, even when
    // it is empty or contains quotes.
    struct TCase {
        const char* Name;
        QStringList Args;
        QStringList Tokens;
    } cases[] = {
        {"nothing", {}, {}},
        {"program alone, even empty", L({""}), L({""})},
        {"a path with blanks is one token", L({"/usr/bin/dorrimal", "/open:/tmp/my dir/a b.vqp"}),
         L({"/usr/bin/dorrimal", "/open:/tmp/my dir/a b.vqp"})},
        {"quotes are not part of a token", L({"prog", "/open:\"/tmp/a b.vqp\""}), L({"prog", "/open:/tmp/a b.vqp"})},
        {"empty and quote-only arguments are skipped", L({"prog", "", "\"\"", "x"}), L({"prog", "x"})},
        {"program path kept as given", L({"/opt/my \"apps\"/dorrimal", "a"}), L({"/opt/my \"apps\"/dorrimal", "a"})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKvParamsList list;
        list << QStringLiteral("left over");
        // As with LoadFromString, the earlier "left over" entry must be gone afterwards.
        list.LoadFromArguments(c.Args);
        EXPECT_EQ(list, c.Tokens);
    }
}

TEST(KvParamsList, QuoteIfBlank)
{
    struct TCase {
        QString In, Out;
    } cases[] = {
        {U(""), U("")},
        {U("   "), U("")},
        {U("abc"), U("abc")},
        {U("  abc\t\r\n"), U("abc")},
        {U("\x01" "abc\x1f"), U("abc")},
        {U("a b"), U("\"a b\"")},
        {U("  /tmp/my dir/a.vqp  "), U("\"/tmp/my dir/a.vqp\"")},
        {U("\"a b\""), U("\"a b\"")},
        {U("  \"a b\" "), U("\"a b\"")},
        {U("\"a b"), U("\"\"a b\"")},
        {U("a b\""), U("\"a b\"\"")},
        {U("a\tb"), U("a\tb")}, // only the blank counts
        {U("\""), U("\"")},
        {U("J\xc3\xbcrgen K"), U("\"J\xc3\xbcrgen K\"")},
    };
    // QuoteIfBlank trims blanks and control codes from both ends. It then adds quotes only if a
    // blank remains inside and the text does not already start and end with a quote. For example,
    // "  /tmp/my dir/a.vqp  " trims to a text with one blank and gets wrapped, while "\"a b" gains
    // quotes around its stray one.
    for (const TCase& c : cases)
        EXPECT_EQ(QuoteIfBlank(c.In), c.Out) << c.In.toStdString();
}

TEST(KvParamsList, FindsSwitchesByPrefix)
{
    struct TCase {
        const char* Name;
        QStringList Tokens;
        QString Value, Switch;
    } cases[] = {
        {"plain", L({"prog", "/open:a.vqp"}), U("a.vqp"), U("/open:a.vqp")},
        {"capitals", L({"prog", "/OPEN:a.vqp"}), U("a.vqp"), U("/open:a.vqp")},
        {"mixed case", L({"prog", "/Open:A.VQP"}), U("A.VQP"), U("/open:A.VQP")},
        {"anything before the switch", L({"prog", "x/open:a.vqp", " /open:b"}), U(""), U("")},
        {"no switch", L({"prog", "a.vqp"}), U(""), U("")},
        {"empty list", {}, U(""), U("")},
        {"longer word is no switch", L({"prog", "/opener:a"}), U(""), U("")},
        {"first match counts", L({"prog", "/open:a", "/open:b"}), U("a"), U("/open:a")},
        {"blanks are quoted in the switch", L({"prog", "/open:/tmp/my page.vqp"}), U("/tmp/my page.vqp"),
         U("/open:\"/tmp/my page.vqp\"")},
        {"already quoted stays", L({"prog", "/open:\"/tmp/my page.vqp\""}), U("\"/tmp/my page.vqp\""),
         U("/open:\"/tmp/my page.vqp\"")},
        {"the switch trims, the value does not", L({"prog", "/open: a b "}), U(" a b "), U("/open:\"a b\"")},
        {"switch without a value", L({"prog", "/open:"}), U(""), U("/open:")},
        {"token 0 counts too (a received hand-over)", L({"/open:x.vqp"}), U("x.vqp"), U("/open:x.vqp")},
    };
    // GetParamValue looks for the first token, token 0 included, that starts with the prefix
    // regardless of case. It returns the rest of that token unchanged. GetParamSwitch returns the
    // prefix as passed, followed by QuoteIfBlank of that rest. Thus " a b " becomes the value " a
    // b " but the switch /open:"a b".
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKvParamsList list;
        for (const QString& t : c.Tokens)
            list << t;
        EXPECT_EQ(list.GetParamValue(QStringLiteral("/open:")), c.Value);
        EXPECT_EQ(list.GetParamSwitch(QStringLiteral("/open:")), c.Switch);
    }
}

// What a second copy sends, read back the way the running copy reads it.
TEST(KvParamsList, HandOverTextRoundTrips)
{
    const QStringList paths = {
        U("/tmp/page.vqp"),
        U("/tmp/my calendars/page one.vqp"),
        U("/tmp/two  blanks/x.vqp"),
        U("/home/j\xc3\xbcrgen/Kalender 2027/\xf0\x9f\x93\x85 M\xc3\xa4rz.vqp"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        TKvParamsList sender;
        // The sender gets its arguments already split, as a second copy receives them from a
        // shell.
        sender.LoadFromArguments({U("/usr/bin/dorrimal"), U("/open:") + path});
        const QString text = sender.GetParamSwitch(QStringLiteral("/open:"));
        // A quote appears exactly when the path has a blank, because the switch quotes only such
        // values. The first path has neither.
        EXPECT_EQ(text.contains(QLatin1Char(' ')), text.contains(QLatin1Char('"')));

        TKvParamsList receiver;
        // The received text holds only the switch, so it becomes token 0, which is why the lookup
        // includes token 0.
        receiver.LoadFromString(text);
        // The double blank survives because the quotes keep the tokeniser from splitting there.
        EXPECT_EQ(receiver.GetParamValue(QStringLiteral("/open:")), path);
    }
    // No switch: an empty text, which names no file.
    TKvParamsList sender;
    sender.LoadFromArguments({U("/usr/bin/dorrimal")});
    // Without the switch both value and switch are empty, so the text is empty.
    const QString text = sender.GetParamSwitch(QStringLiteral("/open:"));
    EXPECT_TRUE(text.isEmpty());
    TKvParamsList receiver;
    receiver.LoadFromString(text);
    // An empty text tokenises to an empty list rather than one empty slot.
    EXPECT_TRUE(receiver.isEmpty());
    EXPECT_TRUE(receiver.GetParamValue(QStringLiteral("/open:")).isEmpty());
}
