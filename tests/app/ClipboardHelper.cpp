// A running copy of the main window for the two-process clipboard test, on a real display.
//   kvclipboardhelper copy FILE  opens FILE, selects every item, runs Copy, prints "copied N" and
//                                keeps serving the clipboard until a line arrives on stdin
//   kvclipboardhelper paste      runs Paste on a blank page and prints every item of the page:
//                                class, name, left, top, width, height
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"

#include <QAction>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    TKvDorrimalForm form;
    form.Startup(QString());
    form.show();
    TKvXDesignCollection& page = form.CalPage()->Collection();

    if (args[1] == QLatin1String("copy") && args.size() == 3) {
        if (!form.Prj()->Open(args[2], false))
            return 1;
        for (int i = 0; i < page.Count(); ++i)
            page.DesignItem(i)->SetSelected(true);
        form.Action(QStringLiteral("actCopy"))->trigger();
        std::printf("copied %d\n", form.Clip().Count());
        std::fflush(stdout);
        // The clipboard is served from this copy's event loop until the test lets it go.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        return app.exec();
    }
    if (args[1] == QLatin1String("paste")) {
        // The other copy's items arrive through the display's clipboard.
        QTimer::singleShot(0, [&] {
            QAction* paste = form.Action(QStringLiteral("actPaste"));
            if (!paste->isEnabled()) {
                std::printf("paste disabled\n");
                app.exit(1);
                return;
            }
            paste->trigger();
            for (int i = 0; i < page.Count(); ++i) {
                const TKvDesignItem* item = page.DesignItem(i);
                std::printf("%s %s %d %d %d %d\n", item->ClassInfo().ClassName, qPrintable(item->DisplayName()),
                            item->Left(), item->Top(), item->Width(), item->Height());
            }
            std::fflush(stdout);
            // Ends without the question whether to save the pasted page.
            form.Prj()->SetModified(false);
            app.quit();
        });
        return app.exec();
    }
    return 2;
}
