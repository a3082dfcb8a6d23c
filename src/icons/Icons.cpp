/*
 * Draws every tool-bar and menu icon on demand from one table that is indexed by icon id and gives
 * each icon its name, word key, theme name and drawing. KvIcon asks the icon theme for the theme
 * name and falls back to a QIcon backed by TKvIconEngine. That engine draws the picture at the
 * exact device-pixel size asked for, greys it for the disabled mode and keeps the result in
 * QPixmapCache. The desktop pictures share one canvas setup, which either only paints pixels or
 * also records the same drawing as SVG.
 */
#include "icons/Icons.h"
#include "icons/IconDrawings.h"

#include <QApplication>
#include <QIconEngine>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <iterator>

using namespace kvicon;

namespace {

// Every icon: its id, a short English name for previews, the word key of the command it stands
// for (empty when no caption names it), its freedesktop theme name (empty for pictures no theme
// has, which are always drawn here) and its drawing.
struct TIconEntry {
    TKvIconId Id;
    const char16_t* Key;
    const char* WordKey;
    const char16_t* ThemeName;
    void (*Draw)(TCanvas& c);
};

// Theme names from the freedesktop naming specification where it has one; the zoom-fit and
// object-* names are the widespread extensions that the common themes carry.
constexpr TIconEntry Table[] = {
    {kiNew, u"new", "CapBlank", u"document-new", DrawNew},
    {kiUseTemplate, u"use-template", "CapUseTemplate", u"", DrawUseTemplate},
    {kiUseMurevo, u"use-murevo", "CapUseMurevo", u"", DrawUseMurevo},
    {kiOpen, u"open", "CapOpen", u"document-open", DrawOpen},
    {kiSave, u"save", "CapSave", u"document-save", DrawSave},
    {kiSaveAs, u"save-as", "CapSaveAs", u"document-save-as", DrawSaveAs},
    {kiPrint, u"print", "CapPrint", u"document-print", DrawPrint},
    {kiPrintPreview, u"print-preview", "CapPrintProof", u"document-print-preview", DrawPrintPreview},
    {kiFitWidth, u"fit-width", "CapFitWidth", u"zoom-fit-width", DrawFitWidth},
    {kiFitHeight, u"fit-height", "CapFitHeight", u"zoom-fit-height", DrawFitHeight},
    {kiActualSize, u"actual-size", "CapActualSize", u"zoom-original", [](TCanvas& c) { DrawZoomText(c, QStringLiteral("1:1")); }},
    {kiZoom200, u"zoom-200", "CapZoom", u"", [](TCanvas& c) { DrawZoomText(c, QStringLiteral("2x")); }},
    {kiZoomIn, u"zoom-in", "CapZoomIn", u"zoom-in", [](TCanvas& c) { DrawZoomSign(c, true); }},
    {kiZoomOut, u"zoom-out", "CapZoomOut", u"zoom-out", [](TCanvas& c) { DrawZoomSign(c, false); }},
    {kiFitPage, u"fit-page", "TxtBestFit", u"zoom-fit-best", DrawFitPage},
    {kiExportPicture, u"export-picture", "CapSaveAsJPG", u"document-export", DrawExportPicture},
    {kiCut, u"cut", "CapCut", u"edit-cut", DrawCut},
    {kiCopy, u"copy", "CapCopy", u"edit-copy", DrawCopy},
    {kiPaste, u"paste", "CapPaste", u"edit-paste", DrawPaste},
    {kiMultiplePaste, u"multiple-paste", "CapMultiplePaste", u"", DrawMultiplePaste},
    {kiDelete, u"delete", "CapDeleteActiveObject", u"edit-delete", DrawDelete},
    {kiSelectAll, u"select-all", "", u"edit-select-all", DrawSelectAll},
    {kiUndo, u"undo", "CapUndo", u"edit-undo", [](TCanvas& c) { DrawUndo(c, false); }},
    {kiRedo, u"redo", "CapRedo", u"edit-redo", [](TCanvas& c) { DrawUndo(c, true); }},
    {kiImageItem, u"image-item", "CapInsert_Image", u"", DrawImageItem},
    {kiImageSetItem, u"image-set-item", "CapInsert_ImageFromImageSet", u"", DrawImageSetItem},
    {kiMonthGridItem, u"month-grid-item", "CapInsert_Month", u"", DrawMonthGridItem},
    {kiTextItem, u"text-item", "CapInsert_Text", u"", DrawTextItem},
    {kiMonthNameItem, u"month-name-item", "CapMonthNames", u"", DrawMonthNameItem},
    {kiRectangle, u"rectangle", "CapInsert_Rectangle", u"", DrawRectangle},
    {kiRoundRectangle, u"round-rectangle", "CapInsert_RoundedRectangle", u"", DrawRoundRectangle},
    {kiEllipse, u"ellipse", "CapInsert_Ellipse", u"", DrawEllipse},
    {kiLock, u"lock", "CapLockObject", u"object-locked", [](TCanvas& c) { DrawLock(c, true); }},
    {kiUnlock, u"unlock", "CapUnlockObject", u"object-unlocked", [](TCanvas& c) { DrawLock(c, false); }},
    {kiBringToFront, u"bring-to-front", "CapBringToFront", u"object-order-front", [](TCanvas& c) { DrawOrder(c, true, true); }},
    {kiBringForward, u"bring-forward", "CapBringForward", u"object-order-raise", [](TCanvas& c) { DrawOrder(c, true, false); }},
    {kiSendBackward, u"send-backward", "CapSendBackward", u"object-order-lower", [](TCanvas& c) { DrawOrder(c, false, false); }},
    {kiSendToBack, u"send-to-back", "CapSendToBack", u"object-order-back", [](TCanvas& c) { DrawOrder(c, false, true); }},
    {kiShowGrid, u"show-grid", "CapShowGrid", u"", DrawShowGrid},
    {kiShowGuides, u"show-guides", "CapShowGuides", u"", DrawShowGuides},
    {kiHolidays, u"holidays", "CapHolidays", u"", DrawHolidays},
    {kiCalendarOptions, u"calendar-options", "CapCalendarOptions", u"", DrawCalendarOptions},
    {kiLanguages, u"languages", "CapLanguage", u"", DrawLanguages},
    {kiHelp, u"help", "CapHelp", u"help-contents", DrawHelp},
    {kiAbout, u"about", "CapAbout", u"help-about", DrawAbout},
    {kiExit, u"exit", "CapExit", u"application-exit", DrawExit},
};

// Every lookup reads Table[id] directly, so row i must hold icon id i. This check runs at compile
// time.
constexpr bool TableInIdOrder()
{
    for (int i = 0; i < kiIconCount; ++i)
        if (Table[i].Id != i)
            return false;
    return true;
}
// Adding, removing or reordering a row without matching the enum stops the build.
static_assert(std::size(Table) == kiIconCount && TableInIdOrder(), "one row per icon, in the order of the ids");

// Guards every Table lookup below. Negative values and kiIconCount itself are rejected.
bool ValidId(TKvIconId id) { return id >= 0 && id < kiIconCount; }

// The greyed picture of a disabled command, as the style makes it for any other icon.
QPixmap DisabledPixmap(const QPixmap& pixmap)
{
    // qobject_cast gives null when there is no application object or it is only a QGuiApplication.
    // Only a QApplication has a style to ask.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QApplication::palette();
        return app->style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    // Converts to non-premultiplied ARGB32 so that each scan line is one QRgb per pixel with
    // straight channel values.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            // Each pixel becomes its grey level at half its alpha. For example, opaque red (255,
            // 0, 0, 255) gives qGray = 255·11/32 = 87, so the result is (87, 87, 87, 127).
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(image);
}

// Draws a picture at whatever size is asked, so tool bars, menus and high-density screens each get
// sharp pixels instead of a scaled copy.
class TKvIconEngine : public QIconEngine {
public:
    // Id is -1 for the application icon. Sizes only feeds availableSizes: any other size is still
    // drawn when asked.
    TKvIconEngine(int id, QList<int> sizes) : Id(id), Sizes(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rect is in logical pixels. Multiplying by the device's ratio gives the pixel count
        // to draw, so nothing gets scaled afterwards.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        const int pixels = int(std::lround(side * scale));
        const QPixmap pm = scaledPixmap(QSize(pixels, pixels), mode, state, scale);
        // Centres the square in a non-square rect. For example, a 24×20 rect at ratio 1.5 gives
        // side 20, a 30-pixel picture, and a target offset 2 to the right.
        const QRect target((rect.width() - side) / 2 + rect.x(), (rect.height() - side) / 2 + rect.y(), side, side);
        painter->drawPixmap(target, pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Icons are always square, so the smaller side wins.
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // The size is in device pixels already; the scale only marks the picture for the screen.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // A zero or negative side yields a null pixmap instead of drawing.
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        const bool disabled = mode == QIcon::Disabled;
        // The key holds the id, the side and whether the icon is disabled. The Active and Selected
        // modes and the state reuse the Normal picture. The scale is not part of the key, because
        // the same pixels serve every ratio.
        const QString cacheKey = QStringLiteral("kvicon-%1-%2-%3").arg(Id).arg(side).arg(disabled);
        QPixmap pm;
        if (!QPixmapCache::find(cacheKey, &pm)) {
            // A negative id selects the application picture.
            pm = Id < 0 ? KvDrawApplicationIcon(side) : KvDrawIcon(TKvIconId(Id), side);
            if (disabled)
                pm = DisabledPixmap(pm);
            QPixmapCache::insert(cacheKey, pm);
        }
        // The ratio is set on the pixmap returned, after caching.
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int s : Sizes)
            sizes << QSize(s, s);
        return sizes;
    }
    QString key() const override { return QStringLiteral("KvIcon"); }
    // A clone draws the same pictures. Its cache entries are shared with the original because the
    // key holds no engine identity.
    QIconEngine* clone() const override { return new TKvIconEngine(Id, Sizes); }

private:
    int Id; // an icon id, or -1 for the application icon
    QList<int> Sizes;
};

// Pixels the drawing does not touch stay fully transparent.
QImage NewImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QList<int> KvIconSizes() { return {16, 22, 24, 32, 48, 64}; }
QList<int> KvApplicationIconSizes() { return {16, 22, 24, 32, 48, 64, 128, 256}; }

QPixmap KvDrawIcon(TKvIconId id, int size)
{
    if (!ValidId(id) || size <= 0)
        return QPixmap();
    // The canvas's lifetime ends before the image is converted, so all drawing through it is
    // finished first.
    QImage image = NewImage(size);
    {
        TCanvas canvas(image, size, OutlineWidth(size));
        Table[id].Draw(canvas);
    }
    return QPixmap::fromImage(image);
}

QPixmap KvDrawApplicationIcon(int size)
{
    if (size <= 0)
        return QPixmap();
    return QPixmap::fromImage(KvDrawDesktopIcon(kdApplication, size));
}

namespace {

// Desktop pictures use an outline of size/40 rounded, at least 1. For example, 16 gives 1, 48
// gives 1, and 256 gives 6.4, rounded to 6.
void DrawDesktopIcon(TKvDesktopIcon icon, QImage& image, int size, TKvSvgRecorder* svg)
{
    // Desktop pictures are shown large: their outlines grow with them.
    TCanvas canvas(image, size, std::max(1, int(std::lround(size / 40.0))));
    // A null recorder means pixels only. Otherwise every canvas operation is also written as SVG.
    canvas.Svg = svg;
    switch (icon) {
    // Values outside the three kinds draw nothing and leave the image transparent.
    case kdApplication: DrawApplication(canvas); break;
    case kdProjectFile: DrawFile(canvas, true); break;
    case kdTemplateFile: DrawFile(canvas, false); break;
    }
}

} // namespace

QImage KvDrawDesktopIcon(TKvDesktopIcon icon, int size)
{
    if (size <= 0)
        return QImage();
    QImage image = NewImage(size);
    DrawDesktopIcon(icon, image, size, nullptr);
    return image;
}

// The pixels drawn here are thrown away. Only the recording is kept, and Document returns empty
// when the drawing marked itself unsupported.
QByteArray KvDesktopIconSvg(TKvDesktopIcon icon, int size)
{
    if (size <= 0)
        return QByteArray();
    QImage image = NewImage(size);
    TKvSvgRecorder svg;
    DrawDesktopIcon(icon, image, size, &svg);
    return svg.Document(size);
}

// Values outside the three kinds give an empty name.
QString KvDesktopIconName(TKvDesktopIcon icon)
{
    switch (icon) {
    case kdApplication: return QStringLiteral(DORRIMAL_DESKTOP_ID);
    case kdProjectFile: return QStringLiteral("application-x-dorrimal-project");
    case kdTemplateFile: return QStringLiteral("application-x-dorrimal-template");
    }
    return QString();
}

// Theme names and keys are UTF-16 literals. Word keys are Latin-1. Invalid ids give empty strings.
QString KvIconThemeName(TKvIconId id)
{
    return ValidId(id) ? QString::fromUtf16(Table[id].ThemeName) : QString();
}

QString KvIconKey(TKvIconId id)
{
    return ValidId(id) ? QString::fromUtf16(Table[id].Key) : QString();
}

QString KvIconWordKey(TKvIconId id)
{
    return ValidId(id) ? QString::fromLatin1(Table[id].WordKey) : QString();
}

QIcon KvFallbackIcon(TKvIconId id)
{
    if (!ValidId(id))
        return QIcon();
    // The engine offers the tool-bar sizes.
    return QIcon(new TKvIconEngine(id, KvIconSizes()));
}

QIcon KvIcon(TKvIconId id)
{
    const QString name = KvIconThemeName(id);
    // An empty theme name means no theme has the picture, so the drawn one is used without asking
    // the theme.
    if (name.isEmpty())
        return KvFallbackIcon(id);
    // The theme's icon is used when it has the name. Otherwise the drawn icon is passed in as the
    // fallback.
    return QIcon::fromTheme(name, KvFallbackIcon(id));
}

QIcon KvApplicationIcon()
{
    // Id -1 makes the engine draw the application picture at the larger application sizes.
    return QIcon(new TKvIconEngine(-1, KvApplicationIconSizes()));
}
