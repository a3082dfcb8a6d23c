/*
 * Program entry that dispatches on the parsed command line. Version, help and usage errors are
 * answered on standard output or error before any Qt application exists, returning 0, 0 and 2.
 * Other headless commands run under a QGuiApplication forced to the offscreen platform. Everything
 * else opens the designer window under a QApplication.
 */
#include "DorrimalMain.h"

#include "DorrimMF.h"
#include "KvCommandLine.h"
#include "KvHeadless.h"
#include "calendar/KvXCalendar.h"

#include <QApplication>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

// The product title that --version prints.
const char* const kTitle = "Velmora Dorrimal 2.0";

int RunWindow(int argc, char** argv, const TKvCommandLine& command)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora Dorrimal"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora Dorrimal"));
    // The date from --date is applied before the form is created and started.
    if (command.Date.isValid())
        SetThisDate(command.Date);
    TKvDorrimalForm form;
    form.Startup(command.OpenFile);
    form.show();
    return app.exec();
}

} // namespace

int DorrimalMain(int argc, char** argv)
{
    // argv[0] is skipped. Each argument is decoded with the local 8-bit encoding.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const TKvCommandLine command = ParseCommandLine(args);
    switch (command.Command) {
    case cmdVersion:
        std::printf("%s\n", kTitle);
        return 0;
    case cmdHelp:
        std::printf("%s", UsageText().toLocal8Bit().constData());
        return 0;
    case cmdUsageError:
        std::fprintf(stderr, "dorrimal: %s\n%s", command.Error.toLocal8Bit().constData(),
                     UsageText().toLocal8Bit().constData());
        return 2;
    default:
        break;
    }

    // The environment is changed before QGuiApplication is constructed, because the platform is
    // chosen at construction. A QT_QPA_PLATFORM the user already set is kept. runtimeDir is
    // declared before app, so the temporary folder outlives the application object.
    if (IsHeadless(command.Command)) {
        // Headless commands never need a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt wants a private runtime folder; a headless run may come without one.
        QTemporaryDir runtimeDir;
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
            qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        QGuiApplication app(argc, argv);
        return command.Command == cmdExport ? RunExport(command) : RunDump(command);
    }
    return RunWindow(argc, argv, command);
}
