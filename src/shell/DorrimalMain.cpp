#include "DorrimalMain.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

const char* const kTitle = "Velmora Dorrimal 2.0";

void PrintUsage(FILE* to)
{
    std::fprintf(to,
                 "Usage:\n"
                 "  dorrimal [FILE | /open:FILE]        open the designer window (with a project)\n"
                 "  dorrimal --export OUT.bmp|OUT.jpg|OUT.png [--dpi N] [--quality 10..100]\n"
                 "           [--proof] [--date YYYY-MM-DD] FILE\n"
                 "                                      render a project or template headless\n"
                 "  dorrimal --dump FILE                write a project, template, settings or holiday\n"
                 "                                      file back as plain text on standard output\n"
                 "  dorrimal --version                  print the product title\n"
                 "  dorrimal --help                     print this text\n");
}

} // namespace

int DorrimalMain(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (args.contains(QStringLiteral("--version")) || args.contains(QStringLiteral("-v"))) {
        std::printf("%s\n", kTitle);
        return 0;
    }
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        PrintUsage(stdout);
        return 0;
    }
    std::fprintf(stderr, "%s: this build offers only --version and --help so far.\n", kTitle);
    PrintUsage(stderr);
    return 2;
}
