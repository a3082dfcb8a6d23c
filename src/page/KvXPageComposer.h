#pragma once
// The page designer's core without widgets: it owns the page's working collection, the grid and
// guide settings with their line lists, and renders the page at any resolution — at the view
// resolution into the cached page picture for the screen (with grid and guides), and at export or
// print resolutions into a 24-bit picture with picture caching off.
#include "document/KvXDesignCollection.h"
#include "render/KvGraphics.h"

#include <QVector>

class TKvPicture;

// How the page is fitted into the view: a percentage, the view's width, its height, or wholly.
enum TKvZoomType { zoCustom, zoWidth, zoHeight, zoFit };

// Snapping to a guide catches values this close (document units, 3 mm).
constexpr int GuideTolerance = 300;

// Steps of long work; the window shows them in a progress dialog.
class TKvProgress {
public:
    virtual ~TKvProgress() = default;
    virtual void SetSteps(int count) = 0;
    virtual void Step() = 0;
    // Whether the user asked to stop; long work made of several pages looks between pages.
    virtual bool Cancelled() const { return false; }
};

class TKvXPageComposer {
public:
    explicit TKvXPageComposer(TKvComponent* owner = nullptr);

    TKvXDesignCollection& Collection() { return FCollection; }
    const TKvXDesignCollection& Collection() const { return FCollection; }

    bool ShowGrid = false;
    bool SnapToGrid = false;
    bool GridOver = false;
    bool ShowGuides = false;
    bool SnapToGuides = false;
    bool GuidesOver = false;
    bool Fast = true;
    int GridX = 400;
    int GridY = 400;
    int Columns = 0;
    int Rows = 0;
    int ColumnSpacing = 0;
    int RowSpacing = 0;
    TColor GridColor = clSilver;
    TColor GuidesColor = clAqua;
    int PageWidth = 21000;
    int PageHeight = 29700;
    TKvDesignPaintOptions PaintOptions{dpoDesign};

    // Line positions in document units, margin lines included, and the grid at the view resolution.
    QVector<int> GridLinesX, GridLinesY, GuideLinesX, GuideLinesY;
    QVector<int> GridPixelsX, GridPixelsY;
    // Pixel geometry at the view resolution.
    int PixPageWidth = 0, PixPageHeight = 0;
    int PixLeftMargin = 0, PixTopMargin = 0, PixRightMargin = 0, PixBottomMargin = 0;
    int PixColumnSpacing = 0, PixRowSpacing = 0;
    bool DenseGrid = false;

    // The cached screen picture of the page.
    TKvBitmap PagePicture;

    // Page size and margins: the composer's page size and the collection's page and background.
    void SetPage(int width, int height, int leftM, int topM, int rightM, int bottomM);
    void UpdateGridAndGuides();
    void UpdatePixelGeometry();
    // Lays the page out at the collection's view resolution and paints it into PagePicture.
    void Rebuild();
    bool Updating() const { return FUpdating; }
    void BeginUpdate() { FUpdating = true; }
    void EndUpdate();

    // Snapping of a document coordinate to the grid lines (within one grid step of the outer
    // lines, to the nearer line between two) and then to a guide within GuideTolerance; each
    // switch only with its line list.
    int SnapX(int v) const;
    int SnapY(int v) const;
    // The same for a pixel of the view, through the collection's DeviceScale.
    int SnapPixelX(int p) const { return SnapPixel(p, false); }
    int SnapPixelY(int p) const { return SnapPixel(p, true); }
    // Every item scaled by (fx, fy) about the page origin; nothing else.
    void ScaleItems(float fx, float fy);

    // Renders the page at Resolution into a 24-bit picture, tiles at TileResolution; picture
    // caching is off during the render and restored afterwards, also when it fails. Returns false
    // when the picture could not be allocated or painting failed.
    bool RenderToPicture(TKvBitmap& picture, int resolution, TKvProgress* progress, int tileResolution,
                         TKvDesignPaintOptions options = {dpo24bit});

    // The 136 x 136 preview a document stores: the page as shown, without grid and guides, fitted
    // into 134 x 134 with a black frame. Resolution is the view resolution to draw at (0: the
    // collection's, or 72 when it has none).
    void MakePreview(TKvPicture& preview, int resolution = 0);

private:
    int SnapPixel(int p, bool vertical) const;
    void PaintPage(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, bool gridAndGuides);
    void PaintGrid(TKvBitmap& picture);
    void PaintGuides(TKvBitmap& picture);

    TKvXDesignCollection FCollection;
    bool FUpdating = false;
};

// The page picture size of a zoom: a percentage of the true size at the screen's resolution, or
// fitted into the box (the view's client area less scroll bars and border). Never below 1 x 1.
void ZoomPictureSize(TKvZoomType zoom, int zoomSize, int pageWidth, int pageHeight, int resX, int resY,
                     int boxWidth, int boxHeight, int& width, int& height);

// The factors by which the items follow a page size change. Proportional: one common factor, the
// one that keeps the items inside the new page; otherwise each axis by itself. (1, 1) when either
// size is 0.
void PageScaleFactors(int oldWidth, int oldHeight, int newWidth, int newHeight, bool proportional,
                      float& fx, float& fy);

// Grid lines anchored at the page centre between the margins: [L, c, c + step, ..., P - R].
QVector<int> GridLines(int pageSize, int lowMargin, int highMargin, int step);
// Guide lines of N columns (or rows) with spacing: [L, ..., P - R].
QVector<int> GuideLines(int pageSize, int lowMargin, int highMargin, int count, int spacing);
