#include "cli/CommandLine.h"

#include <algorithm>

namespace {

// Large enough for the biggest thumbnails file managers ask for (1024) and a little more.
constexpr int MaxThumbnailSize = 4096;

TKvCommandLine Refuse(const QString& why)
{
    TKvCommandLine c;
    c.Command = cmdUsageError;
    c.Error = why;
    return c;
}

// The window's project switch, in any letter case.
const QLatin1String OpenSwitch("/open:");

bool IsPictureName(const QString& name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".bmp")) || lower.endsWith(QLatin1String(".jpg")) ||
           lower.endsWith(QLatin1String(".jpeg")) || lower.endsWith(QLatin1String(".png"));
}

} // namespace

QString UsageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  dorrimal [FILE | /open:FILE]        open the designer window (with a project; of\n"
        "                                      several files the first); Qt's options such as\n"
        "                                      -style NAME or -platform NAME go to Qt\n"
        "  dorrimal --export OUT.bmp|OUT.jpg|OUT.png [--dpi N] [--quality 10..100]\n"
        "           [--proof] [--date YYYY-MM-DD] FILE\n"
        "                                      render a project or template without a window\n"
        "  dorrimal --print-pdf OUT.pdf [--proof] [--date YYYY-MM-DD] FILE\n"
        "                                      print it at true size into a PDF\n"
        "  --months N [--from YYYY-MM]         with --export or --print-pdf: one page per month,\n"
        "                                      N (1..24) months from next January or YYYY-MM;\n"
        "                                      pictures are numbered OUT-YYYY-MM.ext\n"
        "  dorrimal --dump [--date YYYY-MM-DD] FILE\n"
        "                                      write a project, template, settings or holiday\n"
        "                                      file back as plain text on standard output\n"
        "  dorrimal --thumbnail SIZE FILE OUT.png [--date YYYY-MM-DD]\n"
        "                                      the page fitted into SIZE x SIZE pixels as a PNG\n"
        "                                      picture (whatever OUT is called), for file managers\n"
        "  dorrimal --version                  print the product title\n"
        "  dorrimal --help                     print this text\n");
}

bool IsHeadless(TKvCommand command)
{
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
    if (!arg.startsWith(QLatin1Char('-')))
        return -1;
    const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const char* o : withValue)
        if (name == QLatin1String(o))
            return 1;
    for (const char* o : flags)
        if (name == QLatin1String(o))
            return 0;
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
        auto value = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            c.Command = cmdVersion;
            return c;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.Command = cmdHelp;
            return c;
        }
        if (a == QLatin1String("--thumbnail")) {
            if (c.Command == cmdThumbnail || i + 3 >= args.size())
                return Refuse(QStringLiteral("--thumbnail needs a size, a file and an output picture"));
            bool ok = false;
            c.ThumbnailSize = args[i + 1].toInt(&ok);
            if (!ok || c.ThumbnailSize < 1 || c.ThumbnailSize > MaxThumbnailSize)
                return Refuse(QStringLiteral("--thumbnail needs a size from 1 to %1").arg(MaxThumbnailSize));
            c.Input = args[i + 2];
            c.Output = args[i + 3];
            c.Command = cmdThumbnail;
            i += 3;
        } else if (a == QLatin1String("--export")) {
            if (exportGiven || !value(c.Output))
                return Refuse(QStringLiteral("--export needs one output picture"));
            if (!IsPictureName(c.Output))
                return Refuse(QStringLiteral("the output picture must end in .bmp, .jpg or .png: %1").arg(c.Output));
            exportGiven = true;
        } else if (a == QLatin1String("--print-pdf")) {
            if (printPdfGiven || !value(c.Output))
                return Refuse(QStringLiteral("--print-pdf needs one output PDF"));
            if (!c.Output.toLower().endsWith(QLatin1String(".pdf")))
                return Refuse(QStringLiteral("the output of --print-pdf must end in .pdf: %1").arg(c.Output));
            printPdfGiven = true;
        } else if (a == QLatin1String("--months")) {
            QString v;
            bool ok = false;
            if (!value(v) || (c.Months = v.toInt(&ok), !ok) || c.Months < 1 || c.Months > 24)
                return Refuse(QStringLiteral("--months needs a number of pages from 1 to 24"));
        } else if (a == QLatin1String("--from")) {
            QString v;
            if (!value(v))
                return Refuse(QStringLiteral("--from needs a month YYYY-MM"));
            c.From = QDate::fromString(v + QStringLiteral("-01"), Qt::ISODate);
            if (!c.From.isValid() || v.size() != 7)
                return Refuse(QStringLiteral("--from needs a month YYYY-MM: %1").arg(v));
        } else if (a == QLatin1String("--dump")) {
            dumpGiven = true;
        } else if (a == QLatin1String("--dpi")) {
            QString v;
            bool ok = false;
            if (!value(v) || (c.Dpi = v.toInt(&ok), !ok) || c.Dpi < 1 || c.Dpi > 65535)
                return Refuse(QStringLiteral("--dpi needs a resolution from 1 to 65535"));
            dpiGiven = true;
        } else if (a == QLatin1String("--quality")) {
            QString v;
            bool ok = false;
            if (!value(v) || (c.Quality = v.toInt(&ok), !ok) || c.Quality < 10 || c.Quality > 100)
                return Refuse(QStringLiteral("--quality needs a number from 10 to 100"));
            qualityGiven = true;
        } else if (a == QLatin1String("--proof")) {
            c.Proof = true;
        } else if (a == QLatin1String("--date")) {
            QString v;
            if (!value(v))
                return Refuse(QStringLiteral("--date needs a date YYYY-MM-DD"));
            c.Date = QDate::fromString(v, Qt::ISODate);
            if (!c.Date.isValid() || v.size() != 10)
                return Refuse(QStringLiteral("--date needs a date YYYY-MM-DD: %1").arg(v));
        } else if (const int values = ToolkitOptionValues(a); values >= 0) {
            // The toolkit reads these itself; a headless command refuses them below.
            toolkitOptions << a;
            i = std::min(i + values, int(args.size()) - 1);
        } else if (a.startsWith(OpenSwitch, Qt::CaseInsensitive)) {
            QString name = a.mid(OpenSwitch.size());
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            files << name;
        } else if (a.startsWith(QLatin1String("--")) || (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
            return Refuse(QStringLiteral("unknown option %1").arg(a));
        } else {
            files << a;
        }
    }
    const bool headless = c.Command == cmdThumbnail || exportGiven || dumpGiven || printPdfGiven;
    if (headless && !toolkitOptions.isEmpty())
        return Refuse(QStringLiteral("unknown option %1").arg(toolkitOptions.first()));
    if (c.Command == cmdThumbnail) {
        if (exportGiven || dumpGiven || dpiGiven || qualityGiven || c.Proof || !files.isEmpty())
            return Refuse(QStringLiteral("--thumbnail takes only --date besides its size, file and output"));
        return c;
    }
    if (exportGiven && dumpGiven)
        return Refuse(QStringLiteral("--export and --dump cannot be combined"));
    if (printPdfGiven && (exportGiven || dumpGiven))
        return Refuse(QStringLiteral("--print-pdf cannot be combined with --export or --dump"));
    if (c.From.isValid() && c.Months == 0)
        return Refuse(QStringLiteral("--from goes with --months"));
    if (c.Months > 0 && !exportGiven && !printPdfGiven)
        return Refuse(QStringLiteral("--months goes with --export or --print-pdf"));
    if (printPdfGiven) {
        if (files.size() != 1)
            return Refuse(QStringLiteral("one file to print is needed"));
        if (dpiGiven || qualityGiven)
            return Refuse(QStringLiteral("--dpi and --quality go with --export; a print is always 360 DPI"));
        c.Command = cmdPrintPdf;
        c.Input = files.first();
        return c;
    }
    if (exportGiven || dumpGiven) {
        if (files.size() != 1)
            return Refuse(QStringLiteral("one file to %1 is needed").arg(exportGiven ? QStringLiteral("export")
                                                                                     : QStringLiteral("dump")));
        if (dumpGiven && (dpiGiven || qualityGiven || c.Proof))
            return Refuse(QStringLiteral("--dpi, --quality and --proof go with --export"));
        c.Command = exportGiven ? cmdExport : cmdDump;
        c.Input = files.first();
        return c;
    }
    if (dpiGiven || qualityGiven || c.Proof)
        return Refuse(QStringLiteral("--dpi, --quality and --proof go with --export"));
    // One project opens, as a file manager's "open with" of several files would have it.
    c.Command = cmdWindow;
    if (!files.isEmpty())
        c.OpenFile = files.takeFirst();
    c.Ignored = files;
    return c;
}
