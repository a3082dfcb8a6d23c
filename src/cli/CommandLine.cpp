/*
 * Turns the program's arguments into one TKvCommandLine and writes the usage text.
 * ParseCommandLine makes a single pass that records which options were given and checks each value
 * as it reads it, then checks how the options combine and picks the command: thumbnail, PDF print,
 * export, dump or the window. Each refusal comes back as cmdUsageError with a word-list key, its
 * English text and its arguments, so UsageErrorText can show it in the language of the messages.
 * Toolkit options are allowed only for the window.
 */
#include "cli/CommandLine.h"
#include "cli/HeadlessPage.h"
#include "content/KvXLang.h"

#include <algorithm>

namespace {

// Large enough for the biggest thumbnails file managers ask for (1024) and a little more.
constexpr int MaxThumbnailSize = 4096;

// English is the text when the word list has no Key; its "%s" are filled by Args in order.
TKvCommandLine Refuse(const char* key, const char* english, const QStringList& args = {})
{
    // The English text is filled into Error at once. The key and arguments are kept too, so the
    // message can be looked up again in another language.
    TKvCommandLine c;
    c.Command = cmdUsageError;
    c.ErrorKey = key;
    c.ErrorEnglish = english;
    c.ErrorArgs = args;
    c.Error = FillWord(QString::fromUtf8(english), args);
    return c;
}

// The window's project switch, in any letter case.
const QLatin1String OpenSwitch("/open:");

bool IsPictureName(const QString& name)
{
    // The extension check ignores letter case, so OUT.PNG passes.
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".bmp")) || lower.endsWith(QLatin1String(".jpg")) ||
           lower.endsWith(QLatin1String(".jpeg")) || lower.endsWith(QLatin1String(".png"));
}

} // namespace

namespace {

// Fills a description into lines of at most Width characters, each indented by Indent blanks.
QString Wrapped(const QString& text, int indent, int width)
{
    QString result, line;
    const QString margin(indent, QLatin1Char(' '));
    // CR-LF pairs become blanks, and runs of blanks collapse because empty parts are skipped.
    for (const QString& word : QString(text).replace(QLatin1String("\r\n"), QLatin1String(" "))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Greedy filling: a word starts a new line when indent, line, a blank and the word would
        // exceed Width. With indent 6 and width 79 a line holds at most 73 characters, except that
        // a single longer word still gets a line of its own.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            result += margin + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        result += margin + line + QLatin1Char('\n');
    return result;
}

} // namespace

QString UsageText()
{
    // The forms stay as typed; what they do is told in the language of the messages.
    const struct {
        const char* Form;
        const char* Key;
        const char* English;
    } commands[] = {
        {"dorrimal [FILE | /open:FILE]", "CliUseWindow",
         "open the designer window (with a project; of several files the first); Qt's options such as "
         "-style NAME or -platform NAME go to Qt"},
        {"dorrimal --export OUT.bmp|OUT.jpg|OUT.png [--dpi N] [--quality 10..100]\n"
         "           [--proof] [--date YYYY-MM-DD] FILE",
         "CliUseExport", "render a project or template without a window"},
        {"dorrimal --print-pdf OUT.pdf [--proof] [--date YYYY-MM-DD] FILE", "CliUsePrintPdf",
         "print it at true size into a PDF"},
        {"--months N [--from YYYY-MM]", "CliUseMonths",
         "with --export or --print-pdf: one page per month, N (1..24) months from next January or YYYY-MM; "
         "pictures are numbered OUT-YYYY-MM.ext"},
        {"dorrimal --dump [--date YYYY-MM-DD] FILE", "CliUseDump",
         "write a project, template, settings or holiday file back as plain text on standard output"},
        {"dorrimal --thumbnail SIZE FILE OUT.png [--date YYYY-MM-DD]", "CliUseThumbnail",
         "the page fitted into SIZE x SIZE pixels as a PNG picture (whatever OUT is called), for file managers"},
        {"dorrimal --version", "CliUseVersion", "print the product title"},
        {"dorrimal --help", "CliUseHelp", "print this text"},
    };
    QString text = HeadlessWord("CliUsage", "Usage:") + QLatin1Char('\n');
    // Each form is printed as written, indented by two blanks, with its description wrapped below
    // it at six blanks within 79 columns.
    for (const auto& c : commands)
        text += QStringLiteral("  ") + QString::fromLatin1(c.Form) + QLatin1Char('\n')
                + Wrapped(HeadlessWord(c.Key, c.English), 6, 79);
    return text;
}

QString UsageErrorText(const TKvCommandLine& command)
{
    // With a key, the message is looked up and filled again in the current language; without one,
    // the ready Error text is used.
    return command.ErrorKey ? HeadlessWord(command.ErrorKey, command.ErrorEnglish, command.ErrorArgs) : command.Error;
}

bool IsHeadless(TKvCommand command)
{
    // Every command except the window counts as headless, including version, help and usage
    // errors.
    return command != cmdWindow;
}

int ToolkitOptionValues(const QString& arg)
{
    // The options QGuiApplication, QApplication and the X11 platform take out of the command
    // line before a program sees it.
    static const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                            "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                            "display", "geometry", "title", "icon", "name", "visual",
                                            "style", "stylesheet"};
    static const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability",
                                        "qdevel", "qdebug"};
    static const char* const withInlineValue[] = {"style=", "stylesheet=", "qmljsdebugger="};
    // Returns how many following arguments the option takes (1 or 0), or -1 when it is not a
    // toolkit option. One or two leading dashes both match, so -style and --style are the same.
    if (!arg.startsWith(QLatin1Char('-')))
        return -1;
    const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const char* o : withValue)
        if (name == QLatin1String(o))
            return 1;
    for (const char* o : flags)
        if (name == QLatin1String(o))
            return 0;
    // Inline forms such as -style=NAME carry their value and take no following argument; they are
    // matched by prefix.
    for (const char* o : withInlineValue)
        if (name.startsWith(QLatin1String(o)))
            return 0;
    return -1;
}

TKvCommandLine ParseCommandLine(const QStringList& args)
{
    TKvCommandLine c;
    QStringList files;
    bool exportGiven = false, dumpGiven = false, dpiGiven = false, qualityGiven = false;
    bool printPdfGiven = false;
    QStringList toolkitOptions;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves i past it. At the end of the
        // list it returns false and leaves i unchanged.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        // Version and help return at once and win over anything after them; an error found earlier
        // in the list still returns first.
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            c.Command = cmdVersion;
            return c;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.Command = cmdHelp;
            return c;
        }
        if (a == QLatin1String("--thumbnail")) {
            // A second --thumbnail is refused, and so is one without three more arguments, since i
            // + 3 must still index args.
            if (c.Command == cmdThumbnail || i + 3 >= args.size())
                return Refuse("CliErrThumbnailArgs", "--thumbnail needs a size, a file and an output picture");
            bool ok = false;
            c.ThumbnailSize = args[i + 1].toInt(&ok);
            // Text that is not a number fails through ok; numbers outside 1 to 4096 fail the range
            // test.
            if (!ok || c.ThumbnailSize < 1 || c.ThumbnailSize > MaxThumbnailSize)
                return Refuse("CliErrThumbnailSize", "--thumbnail needs a size from 1 to %s", {QString::number(MaxThumbnailSize)});
            c.Input = args[i + 2];
            c.Output = args[i + 3];
            c.Command = cmdThumbnail;
            // Skips the size, file and output so that they are not read again as files.
            i += 3;
        } else if (a == QLatin1String("--export")) {
            if (exportGiven || !value(c.Output))
                return Refuse("CliErrExportOutput", "--export needs one output picture");
            if (!IsPictureName(c.Output))
                return Refuse("CliErrExportType", "the output picture must end in .bmp, .jpg or .png: %s", {c.Output});
            exportGiven = true;
        } else if (a == QLatin1String("--print-pdf")) {
            if (printPdfGiven || !value(c.Output))
                return Refuse("CliErrPdfOutput", "--print-pdf needs one output PDF");
            if (!c.Output.toLower().endsWith(QLatin1String(".pdf")))
                return Refuse("CliErrPdfType", "the output of --print-pdf must end in .pdf: %s", {c.Output});
            printPdfGiven = true;
        } else if (a == QLatin1String("--months")) {
            QString v;
            bool ok = false;
            // The comma expression stores the parsed number in Months before ok is tested, so
            // "abc" fails on ok and "30" fails on the range.
            if (!value(v) || (c.Months = v.toInt(&ok), !ok) || c.Months < 1 || c.Months > 24)
                return Refuse("CliErrMonths", "--months needs a number of pages from 1 to 24");
        } else if (a == QLatin1String("--from")) {
            QString v;
            if (!value(v))
                return Refuse("CliErrFrom", "--from needs a month YYYY-MM");
            // The month is checked as its first day in ISO form, and the length test requires
            // exactly seven characters, YYYY-MM.
            c.From = QDate::fromString(v + QStringLiteral("-01"), Qt::ISODate);
            if (!c.From.isValid() || v.size() != 7)
                return Refuse("CliErrFromValue", "--from needs a month YYYY-MM: %s", {v});
        } else if (a == QLatin1String("--dump")) {
            dumpGiven = true;
        } else if (a == QLatin1String("--dpi")) {
            QString v;
            bool ok = false;
            if (!value(v) || (c.Dpi = v.toInt(&ok), !ok) || c.Dpi < 1 || c.Dpi > 65535)
                return Refuse("CliErrDpi", "--dpi needs a resolution from 1 to 65535");
            dpiGiven = true;
        } else if (a == QLatin1String("--quality")) {
            QString v;
            bool ok = false;
            if (!value(v) || (c.Quality = v.toInt(&ok), !ok) || c.Quality < 10 || c.Quality > 100)
                return Refuse("CliErrQuality", "--quality needs a number from 10 to 100");
            qualityGiven = true;
        } else if (a == QLatin1String("--proof")) {
            c.Proof = true;
        } else if (a == QLatin1String("--date")) {
            QString v;
            if (!value(v))
                return Refuse("CliErrDate", "--date needs a date YYYY-MM-DD");
            c.Date = QDate::fromString(v, Qt::ISODate);
            // Besides being a valid ISO date, the value must be exactly ten characters long.
            if (!c.Date.isValid() || v.size() != 10)
                return Refuse("CliErrDateValue", "--date needs a date YYYY-MM-DD: %s", {v});
        } else if (const int values = ToolkitOptionValues(a); values >= 0) {
            // The toolkit reads these itself; a headless command refuses them below.
            toolkitOptions << a;
            // Skips the option's value if it has one, but never past the last argument, so a
            // trailing -style with no value just ends the loop.
            i = std::min(i + values, int(args.size()) - 1);
        } else if (a.startsWith(OpenSwitch, Qt::CaseInsensitive)) {
            QString name = a.mid(OpenSwitch.size());
            // Surrounding quotes are removed: /open:"My Calendar" gives My Calendar. The switch
            // itself matches in any case, so /OPEN: works too.
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            files << name;
        } else if (a.startsWith(QLatin1String("--")) || (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
            return Refuse("CliErrUnknownOption", "unknown option %s", {a});
        } else {
            files << a;
        }
    }
    // Toolkit options are collected during the pass and refused here, once the command is known,
    // so the order of the arguments does not matter.
    const bool headless = c.Command == cmdThumbnail || exportGiven || dumpGiven || printPdfGiven;
    if (headless && !toolkitOptions.isEmpty())
        return Refuse("CliErrUnknownOption", "unknown option %s", {toolkitOptions.first()});
    if (c.Command == cmdThumbnail) {
        // With --thumbnail, the export, dump, DPI, quality and proof options are refused, and so
        // is any extra file.
        if (exportGiven || dumpGiven || dpiGiven || qualityGiven || c.Proof || !files.isEmpty())
            return Refuse("CliErrThumbnailOnly", "--thumbnail takes only --date besides its size, file and output");
        return c;
    }
    if (exportGiven && dumpGiven)
        return Refuse("CliErrExportDump", "--export and --dump cannot be combined");
    if (printPdfGiven && (exportGiven || dumpGiven))
        return Refuse("CliErrPdfCombined", "--print-pdf cannot be combined with --export or --dump");
    // A given --months is at least 1, so 0 here means it was not given.
    if (c.From.isValid() && c.Months == 0)
        return Refuse("CliErrFromWithMonths", "--from goes with --months");
    if (c.Months > 0 && !exportGiven && !printPdfGiven)
        return Refuse("CliErrMonthsWith", "--months goes with --export or --print-pdf");
    // PDF printing is settled before export and dump, which the check above has already ruled out
    // alongside it.
    if (printPdfGiven) {
        if (files.size() != 1)
            return Refuse("CliErrOneFilePrint", "one file to print is needed");
        if (dpiGiven || qualityGiven)
            return Refuse("CliErrPdfDpi", "--dpi and --quality go with --export; a print is always 360 DPI");
        c.Command = cmdPrintPdf;
        c.Input = files.first();
        return c;
    }
    if (exportGiven || dumpGiven) {
        if (files.size() != 1)
            return exportGiven ? Refuse("CliErrOneFileExport", "one file to export is needed")
                               : Refuse("CliErrOneFileDump", "one file to dump is needed");
        // Export takes DPI, quality and proof; dump refuses them.
        if (dumpGiven && (dpiGiven || qualityGiven || c.Proof))
            return Refuse("CliErrExportOptions", "--dpi, --quality and --proof go with --export");
        c.Command = exportGiven ? cmdExport : cmdDump;
        c.Input = files.first();
        return c;
    }
    // The window refuses the export-only options as well.
    if (dpiGiven || qualityGiven || c.Proof)
        return Refuse("CliErrExportOptions", "--dpi, --quality and --proof go with --export");
    // One project opens, as a file manager's "open with" of several files would have it.
    c.Command = cmdWindow;
    // Only the first file opens; the rest are kept in Ignored.
    if (!files.isEmpty())
        c.OpenFile = files.takeFirst();
    c.Ignored = files;
    return c;
}
