// kvdesignerview: shows a project in the page designer alone, in a scroll area, so that the
// designer can be driven under a real X server (xdotool, screenshots) before the main window hosts
// it. Prints each event the designer raises on standard output.
//   kvdesignerview [--zoom fit|width|height|PERCENT] [--grid] [--snap] [--guides N] [--size WxH] FILE
#include "calendar/KvXCalendar.h"
#include "page/KvXDesignBase.h"
#include "designer/DesignerScroll.h"
#include "designer/PageDesigner.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <cstdio>

namespace {

// Prints one line: the event name, the number of selected items and each selected item's left,
// top, width and height; the flush lets a driving script read it at once.
void Report(const char* event, TKvXPageDesigner* d)
{
    const TKvXDesignCollection& c = d->Collection();
    std::printf("%s selected=%d", event, int(c.Selection.Count()));
    for (TKvDesignItem* item : c.Selection.Items())
        std::printf(" [%d %d %d %d]", item->Left(), item->Top(), item->Width(), item->Height());
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // mid(1) drops the program's own name.
    QStringList args = app.arguments().mid(1);
    QString zoom = QStringLiteral("fit");
    bool grid = false, snap = false;
    int guides = 0;
    QSize size(1000, 800);
    QString file;
    // An option that takes a value is taken only if a value follows it; any other argument is
    // taken as the file, the last one winning.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--zoom") && i + 1 < args.size())
            zoom = args[++i];
        else if (a == QLatin1String("--grid"))
            grid = true;
        else if (a == QLatin1String("--snap"))
            snap = true;
        else if (a == QLatin1String("--guides") && i + 1 < args.size())
            guides = args[++i].toInt();
        else if (a == QLatin1String("--size") && i + 1 < args.size()) {
            // For example "800x600" splits into two parts and gives 800 x 600; any other form
            // keeps the default 1000 x 800.
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            if (wh.size() == 2)
                size = QSize(wh[0].toInt(), wh[1].toInt());
        } else
            file = a;
    }
    TDorrimDesignBase document;
    // A missing or unloadable file ends the program with exit code 1 before any window is built.
    if (file.isEmpty() || !document.LoadFromFile(file)) {
        std::fprintf(stderr, "kvdesignerview: cannot open %s\n", qPrintable(file));
        return 1;
    }

    TKvXDesignerScroll scroll;
    scroll.setBackgroundRole(QPalette::Dark);
    // The designer is created without a parent; setWidget hands it to the scroll area, which owns
    // it from then on.
    auto* designer = new TKvXPageDesigner(nullptr, &document);
    scroll.Designer = designer;
    scroll.setWidget(designer);
    TKvXDesignCollection& page = designer->Collection();
    // Items are loaded into the designer's collection, then grouped and sorted by z order before
    // they are drawn.
    document.LoadToCollection(page);
    page.RebuildGroups();
    page.SortByZ();
    // The settings go between BeginUpdate and EndUpdate; guides are shown only when more than one
    // is asked for, and snapping to them needs both --snap and such guides.
    designer->BeginUpdate();
    designer->SetIntegerValue(dvPageWidth, page.PageWidth());
    designer->SetIntegerValue(dvPageHeight, page.PageHeight());
    designer->SetIntegerValue(dvColumns, guides);
    designer->SetIntegerValue(dvRows, guides);
    designer->SetBooleanValue(dbShowGrid, grid);
    designer->SetBooleanValue(dbShowGuides, guides > 1);
    designer->SetBooleanValue(dbSnapToGrid, snap);
    designer->SetBooleanValue(dbSnapToGuides, snap && guides > 1);
    // Any zoom text other than width, height or fit is read as a percentage, for example "150"
    // gives 150.
    if (zoom == QLatin1String("width"))
        designer->SetZoom(zoWidth);
    else if (zoom == QLatin1String("height"))
        designer->SetZoom(zoHeight);
    else if (zoom != QLatin1String("fit")) {
        designer->SetZoomSize(zoom.toInt());
        designer->SetZoom(zoCustom);
    }
    designer->EndUpdate();
    designer->SetOnChanged([](TKvXPageDesigner*) {});
    designer->OnMoved = [](TKvXPageDesigner* d) { Report("moved", d); };
    designer->OnSized = [](TKvXPageDesigner* d) { Report("sized", d); };
    designer->OnDeleted = [](TKvXPageDesigner* d) { Report("deleted", d); };
    designer->OnSelectedChanged = [](TKvXPageDesigner* d) { Report("selection", d); };

    scroll.setWindowTitle(QStringLiteral("Page designer - %1").arg(file));
    scroll.resize(size);
    scroll.show();
    // The zoom is recomputed after show, once the scroll area has its final size.
    designer->UpdateZoom();
    // The ready line gives the designer's position and size within the scroll area, so an external
    // tool can aim its clicks.
    std::printf("ready control=%d,%d %dx%d resolution=%d scale=%.4f\n", designer->x(), designer->y(),
                designer->width(), designer->height(), page.Resolution(), double(page.DeviceScale()));
    std::fflush(stdout);
    return app.exec();
}
