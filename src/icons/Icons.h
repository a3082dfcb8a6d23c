#pragma once
// The tool-bar and menu icons. Standard commands come from the desktop's icon theme by their
// freedesktop names so the program looks at home; every icon also has a picture drawn here, used
// when the theme has no such name (or there is no theme at all, as on a bare X server or under
// Windows). The program's own item kinds and commands no theme knows are always drawn here.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

enum TKvIconId {
    // File and view
    kiNew,
    kiUseTemplate,
    kiUseMurevo,
    kiOpen,
    kiSave,
    kiSaveAs,
    kiPrint,
    kiPrintPreview,
    kiFitWidth,
    kiFitHeight,
    kiActualSize,
    kiZoom200,
    kiZoomIn,
    kiZoomOut,
    kiFitPage,
    kiExportPicture,
    // Edit
    kiCut,
    kiCopy,
    kiPaste,
    kiMultiplePaste,
    kiDelete,
    kiSelectAll,
    kiUndo,
    kiRedo,
    // Items
    kiImageItem,
    kiImageSetItem,
    kiMonthGridItem,
    kiTextItem,
    kiMonthNameItem,
    kiRectangle,
    kiRoundRectangle,
    kiEllipse,
    // Arranging
    kiLock,
    kiUnlock,
    kiBringToFront,
    kiBringForward,
    kiSendBackward,
    kiSendToBack,
    kiShowGrid,
    kiShowGuides,
    // Calendar, languages, help
    kiHolidays,
    kiCalendarOptions,
    kiLanguages,
    kiHelp,
    kiAbout,
    kiExit,
    kiIconCount
};

// The icon for a command: the theme's icon when the theme has the name, else the drawn one.
QIcon KvIcon(TKvIconId id);
// The freedesktop icon name looked up in the theme; empty for icons that are always drawn here.
QString KvIconThemeName(TKvIconId id);
// The drawn picture alone, whatever the theme holds (for previews and tests).
QIcon KvFallbackIcon(TKvIconId id);
// A short English name of the icon for previews and test output (not a caption).
QString KvIconKey(TKvIconId id);
// The word key of the command the icon stands for (empty when no caption names it).
QString KvIconWordKey(TKvIconId id);
// The program's icon for windows and the desktop: a wall-calendar page.
QIcon KvApplicationIcon();

// Pixel sizes drawn for tool-bar icons and for the application icon. Sizes in between are drawn
// on request, so a tool bar at 20 or 28 pixels is crisp too.
QList<int> KvIconSizes();
QList<int> KvApplicationIconSizes();
// One picture at a pixel size, drawn afresh.
QPixmap KvDrawIcon(TKvIconId id, int size);
QPixmap KvDrawApplicationIcon(int size);

// The pictures a desktop shows for the program and for its two kinds of file, which are
// installed as icon files (PNG sizes and SVG) by the build.
enum TKvDesktopIcon { kdApplication, kdProjectFile, kdTemplateFile };
// One picture at a pixel size. Needs no application object, so a build tool can draw it.
QImage KvDrawDesktopIcon(TKvDesktopIcon icon, int size);
// The same drawing as an SVG document of Size x Size (large sizes give the detailed variant).
QByteArray KvDesktopIconSvg(TKvDesktopIcon icon, int size);
// The icon's name in an icon theme (the desktop entry's and the file types' icon names).
QString KvDesktopIconName(TKvDesktopIcon icon);
