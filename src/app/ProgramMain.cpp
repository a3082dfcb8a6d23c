#include "app/ProgramMain.h"

#include "window/MainWindow.h"
#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "cli/HeadlessPage.h"
#include "cli/HeadlessPrint.h"
#include "session/ParamsList.h"
#include "session/SingleInstance.h"
#include "calendar/KvXCalendar.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

const char* const kTitle = "Velmora Dorrimal 2.0";

int RunWindow(int argc, char** argv, const TKvCommandLine& command)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Velmora Dorrimal");
    QApplication::setApplicationName(title);
    // No display name: Qt would append it to every window title, and the main window's title
    // already ends with the product ("wall.vqp* — Velmora Dorrimal 2.0"). Dialogs are titled by
    // what they do; message boxes carry the application name as their caption themselves.
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(DORRIMAL_DESKTOP_ID));
    // A bare file name counts as "/open:"; the running copy gets the whole path.
    const QString file = command.OpenFile.isEmpty() ? QString() : QFileInfo(command.OpenFile).absoluteFilePath();
    const QString handOver = file.isEmpty() ? QString() : QStringLiteral("/open:") + QuoteIfBlank(file);
    auto tellIgnored = [&command] {
        if (!command.Ignored.isEmpty())
            std::fprintf(stderr, "dorrimal: %s\n",
                         HeadlessWord("CliNotOpened", "only the first file is opened; not opened: %s",
                                      {command.Ignored.join(QStringLiteral(", "))})
                             .toLocal8Bit()
                             .constData());
    };
    if (!ActivatePrevInstance(title, title, handOver)) {
        tellIgnored();
        return 0; // the running copy has the file now
    }
    if (command.Date.isValid())
        SetThisDate(command.Date);

    TKvDorrimalForm form;
    form.OfferRecoveryAtStart = true;
    form.Startup(file);
    // Said once the window's language is chosen, in it.
    tellIgnored();
    form.show();
    // Listening starts with the window on screen: a request handled while start-up still runs
    // (its progress display lets events through) would act on a window not yet shown. A second
    // copy meanwhile waits for the socket.
    TKvUtilWindow utility(&form, title);
    utility.OnBringForward = [&form](TKvUtilWindow*) {
        if (form.isMinimized())
            form.showNormal();
        form.raise();
        form.activateWindow();
    };
    // A hand-over or a close request waits while a modal dialog (export, multiple paste, a
    // question) or any other nested event loop runs: the project must not change under it.
    utility.HoldWhile = [] {
        return QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1;
    };
    utility.OnWMCopyData = [&form](TKvUtilWindow*, quint32, qint32 dataType, const QString& data) {
        if (dataType != 1)
            return;
        TKvParamsList params;
        params.LoadFromString(data);
        form.OpenHandedOver(params.GetParamValue(QStringLiteral("/open:")));
    };
    // A close request closes like Exit, so a modified project still asks; closing waits for the
    // request's answer to leave first.
    utility.OnTerminate = [&form](TKvUtilWindow*) { QTimer::singleShot(0, &form, [&form] { form.close(); }); };
    return app.exec();
}

} // namespace

int DorrimalMain(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const TKvCommandLine command = ParseCommandLine(args);
    switch (command.Command) {
    case cmdVersion:
        std::printf("%s\n", kTitle);
        return 0;
    default:
        break;
    }

    if (IsHeadless(command.Command)) {
        // Headless commands never need a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt wants a private runtime folder; a headless run may come without one.
        QTemporaryDir runtimeDir;
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
            qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        QGuiApplication app(argc, argv);
        if (command.Command == cmdHelp || command.Command == cmdUsageError) {
            // Told in the language the other messages use, which the settings or the locale choose.
            ChooseHeadlessLanguage();
            if (command.Command == cmdHelp) {
                std::printf("%s", UsageText().toLocal8Bit().constData());
                return 0;
            }
            std::fprintf(stderr, "dorrimal: %s\n%s", UsageErrorText(command).toLocal8Bit().constData(),
                         UsageText().toLocal8Bit().constData());
            return 2;
        }
        if (command.Command == cmdThumbnail)
            return RunThumbnail(command);
        if (command.Command == cmdPrintPdf)
            return RunPrintPdf(command);
        if (command.Command == cmdExport && command.Months > 0)
            return RunExportSeries(command);
        return command.Command == cmdExport ? RunExport(command) : RunDump(command);
    }
    return RunWindow(argc, argv, command);
}
