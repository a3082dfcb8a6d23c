/*
 * Turns the argument list into one TKvCommandLine in a single pass, then checks which options may
 * go together. Any failure returns cmdUsageError with a message through Refuse. --version and
 * --help end the scan where they appear. Plain arguments and "/open:" arguments are gathered as
 * files, and the command they end up with depends on whether --thumbnail, --export or --dump was
 * seen.
 */
#include "KvCommandLine.h"

namespace {

// Large enough for the biggest thumbnails file managers ask for (1024) and a little more.
constexpr int MaxThumbnailSize = 4096;

// Builds a result that carries only cmdUsageError and the message. Every other field keeps its
// default.
TKvCommandLine Refuse(const QString& why)
{
    TKvCommandLine c;
    c.Command = cmdUsageError;
    c.Error = why;
    return c;
}

// The match ignores case, so OUT.PNG and out.jpeg both pass.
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
        "  dorrimal [FILE | /open:FILE]        open the designer window (with a project)\n"
        "  dorrimal --export OUT.bmp|OUT.jpg|OUT.png [--dpi N] [--quality 10..100]\n"
        "           [--proof] [--date YYYY-MM-DD] FILE\n"
        "                                      render a project or template without a window\n"
        "  dorrimal --dump [--date YYYY-MM-DD] FILE\n"
        "                                      write a project, template, settings or holiday\n"
        "                                      file back as plain text on standard output\n"
        "  dorrimal --thumbnail SIZE FILE OUT.png [--date YYYY-MM-DD]\n"
        "                                      the page fitted into SIZE x SIZE pixels as a PNG\n"
        "                                      picture (whatever OUT is called), for file managers\n"
        "  dorrimal --version                  print the product title\n"
        "  dorrimal --help                     print this text\n");
}

// True for every command except cmdWindow, including version and help. DorrimalMain answers those
// two before it asks.
bool IsHeadless(TKvCommand command)
{
    return command != cmdWindow;
}

TKvCommandLine ParseCommandLine(const QStringList& args)
{
    TKvCommandLine c;
    QStringList files;
    bool exportGiven = false, dumpGiven = false, dpiGiven = false, qualityGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and advances i past it. Returns false when
        // the option is the last argument.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        // This returns at once, so "--version --bogus" prints the title, while "--bogus --version"
        // is refused at --bogus.
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            c.Command = cmdVersion;
            return c;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.Command = cmdHelp;
            return c;
        }
        // Reads the next three arguments in fixed order. "--thumbnail 256 a.x out.png" gives size
        // 256, input a.x and output out.png, and i moves forward 3. A second --thumbnail is
        // refused.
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
        } else if (a == QLatin1String("--dump")) {
            dumpGiven = true;
        } else if (a == QLatin1String("--dpi")) {
            QString v;
            bool ok = false;
            // The comma expression stores the number in Dpi and then tests whether it parsed, all
            // inside one condition.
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
            // The length test refuses any text that fromString accepts but that is not exactly ten
            // characters long.
            if (!c.Date.isValid() || v.size() != 10)
                return Refuse(QStringLiteral("--date needs a date YYYY-MM-DD: %1").arg(v));
        } else if (a.startsWith(QLatin1String("/open:"))) {
            // Drops the six characters of "/open:". Surrounding quotes are removed only when both
            // are there: /open:"a b.x" gives a b.x.
            QString name = a.mid(6);
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            files << name;
        } else if (a.startsWith(QLatin1String("--")) || (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
            return Refuse(QStringLiteral("unknown option %1").arg(a));
        } else {
            files << a;
        }
    }
    if (c.Command == cmdThumbnail) {
        // With --thumbnail, only --date may also be given, and the file comes from the thumbnail's
        // own arguments.
        if (exportGiven || dumpGiven || dpiGiven || qualityGiven || c.Proof || !files.isEmpty())
            return Refuse(QStringLiteral("--thumbnail takes only --date besides its size, file and output"));
        return c;
    }
    if (exportGiven && dumpGiven)
        return Refuse(QStringLiteral("--export and --dump cannot be combined"));
    if (exportGiven || dumpGiven) {
        // Export and dump each need exactly one file: none or two are refused.
        if (files.size() != 1)
            return Refuse(QStringLiteral("one file to %1 is needed").arg(exportGiven ? QStringLiteral("export")
                                                                                     : QStringLiteral("dump")));
        if (dumpGiven && (dpiGiven || qualityGiven || c.Proof))
            return Refuse(QStringLiteral("--dpi, --quality and --proof go with --export"));
        c.Command = exportGiven ? cmdExport : cmdDump;
        c.Input = files.first();
        return c;
    }
    // These options are refused unless --export is given.
    if (dpiGiven || qualityGiven || c.Proof)
        return Refuse(QStringLiteral("--dpi, --quality and --proof go with --export"));
    // The window takes at most one file. With none, OpenFile stays empty.
    if (files.size() > 1)
        return Refuse(QStringLiteral("only one project can be opened"));
    c.Command = cmdWindow;
    if (!files.isEmpty())
        c.OpenFile = files.first();
    return c;
}
