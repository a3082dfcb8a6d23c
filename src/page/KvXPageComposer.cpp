/*
 * Keeps the page designer's geometry and draws the page. GridLines and GuideLines build line lists
 * in document units from the margins the collection holds. UpdatePixelGeometry converts them to
 * view pixels, and the lists serve both snapping and drawing. Rebuild lays the collection out at
 * its view resolution and paints background, items, grid and guides into PagePicture; BeginUpdate
 * and EndUpdate hold Rebuild back during a batch of changes. RenderToPicture and MakePreview
 * render at a chosen resolution with picture caching off, and a scope guard turns caching back on
 * however they end.
 */
#include "KvXPageComposer.h"

#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"
#include "render/KvColors.h"
#include "render/KvPicture.h"

#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

int RoundHalfEven(double v)
{
    // Under the default rounding mode nearbyint sends halves to the even neighbour: 2.5 gives 2,
    // 3.5 gives 4, -0.5 gives 0.
    return int(std::nearbyint(v));
}

// Snapping of one axis: grid lines first, then guides tested against the value itself.
int Snap(int v, const QVector<int>& grid, int step, bool toGrid, const QVector<int>& guides, bool toGuides)
{
    int r = v;
    if (toGrid && !grid.isEmpty()) {
        if (v <= grid.first()) {
            // Below the first (margin) line a value snaps only when it is closer than one step:
            // with the first line at 1000 and step 400, v 700 gives 1000 while v 600 stays 600.
            r = grid.first() - v >= step ? v : grid.first();
        } else if (v >= grid.last()) {
            // Mirrored beyond the last line: with the last line at 20000 and step 400, v 20399
            // gives 20000 while v 20400 stays.
            r = v - grid.last() < step ? grid.last() : v;
        } else {
            for (int i = 0; i + 1 < grid.size(); ++i) {
                if (grid[i] <= v && v <= grid[i + 1]) {
                    // Half a step decides even next to a margin line; an exact half goes up.
                    r = 2 * qint64(v - grid[i]) >= step ? grid[i + 1] : grid[i];
                    break;
                }
            }
        }
    }
    // Guides are compared with the original v, not the grid result, and the first guide strictly
    // within GuideTolerance overrides the grid: v 5250 with a guide at 5000 returns 5000 even if
    // the grid gave 5300.
    if (toGuides) {
        for (int g : guides)
            if (std::abs(qint64(v) - g) < GuideTolerance)
                return g;
    }
    return r;
}

} // namespace

void ZoomPictureSize(TKvZoomType zoom, int zoomSize, int pageWidth, int pageHeight, int resX, int resY,
                     int boxWidth, int boxHeight, int& width, int& height)
{
    // Starting at 1 x 1 means a page of no size, or a zoom value matching no case, yields the
    // minimum picture.
    width = height = 1;
    if (pageWidth <= 0 || pageHeight <= 0)
        return;
    switch (zoom) {
    case zoCustom:
        // Percent zoom: the page's hi-metric size in inches, times the screen's pixels per inch on
        // that axis, times zoomSize / 100.
        width = RoundHalfEven(double(ConvertUnits(muHiMetric, muInches, pageWidth)) * resX * zoomSize / 100.0);
        height = RoundHalfEven(double(ConvertUnits(muHiMetric, muInches, pageHeight)) * resY * zoomSize / 100.0);
        break;
    case zoWidth:
        width = boxWidth;
        // Width fills the box and height keeps the page's aspect: a 21000 x 29700 page in a box
        // 500 wide gives round(707.14) = 707.
        height = RoundHalfEven(double(pageHeight) * boxWidth / pageWidth);
        break;
    case zoHeight:
        height = boxHeight;
        width = RoundHalfEven(double(pageWidth) * boxHeight / pageHeight);
        break;
    case zoFit:
        BestFitSize(pageWidth, pageHeight, boxWidth, boxHeight, width, height);
        break;
    }
    // A view squeezed to nothing still shows one pixel, so the scale never divides by zero.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

void PageScaleFactors(int oldWidth, int oldHeight, int newWidth, int newHeight, bool proportional,
                      float& fx, float& fy)
{
    // Starting from no scaling makes any zero size return (1, 1).
    fx = fy = 1.0f;
    if (oldWidth == 0 || oldHeight == 0 || newWidth == 0 || newHeight == 0)
        return;
    if (!proportional) {
        fx = float(newWidth) / float(oldWidth);
        fy = float(newHeight) / float(oldHeight);
        return;
    }
    int w = 0, h = 0;
    BestFitSize(oldWidth, oldHeight, newWidth, newHeight, w, h);
    fx = float(w) / float(oldWidth);
    fy = float(h) / float(oldHeight);
    // The per-axis factors of the fitted size can differ through rounding, so one common factor is
    // chosen: the larger one only when it keeps the other axis within the fitted size. If an old 3
    // x 2 page were fitted to 10 x 7, fx is 3.33 and fy is 3.5; 3 * 3.5 = 10.5 exceeds 10, so both
    // become 3.33.
    if (fx > fy) {
        if (float(h) >= fx * float(oldHeight))
            fy = fx;
        else
            fx = fy;
    } else {
        if (float(w) >= float(oldWidth) * fy)
            fx = fy;
        else
            fy = fx;
    }
}

QVector<int> GridLines(int pageSize, int lowMargin, int highMargin, int step)
{
    const int high = pageSize - highMargin;
    // The low margin is always the first line and the high margin the last, which Snap relies on
    // for its outer cases; a step of 0 or less leaves only these two.
    QVector<int> lines{lowMargin};
    if (step > 0) {
        // The ladder is anchored at the page centre and walked down to the lowest line strictly
        // above the low margin, so lines sit symmetric about the centre: page 21000, margins 1000,
        // step 400 gives 1000, 1300, 1700, ..., 19700, 20000.
        int c = pageSize / 2;
        while (c - step > lowMargin)
            c -= step;
        for (; c < high; c += step)
            lines.append(c);
    }
    lines.append(high);
    return lines;
}

QVector<int> GuideLines(int pageSize, int lowMargin, int highMargin, int count, int spacing)
{
    QVector<int> lines{lowMargin};
    if (count >= 2) {
        const int cell = (pageSize - lowMargin - highMargin - (count - 1) * spacing) / count;
        const int step = cell + spacing;
        for (int k = 1; k < count; ++k) {
            // With spacing each inner boundary yields two lines, the end of one cell and then the
            // start of the next; without spacing only the shared line is stored.
            if (spacing > 0)
                lines.append(lowMargin + k * step - spacing);
            lines.append(lowMargin + k * step);
        }
    }
    lines.append(pageSize - highMargin);
    return lines;
}

TKvXPageComposer::TKvXPageComposer(TKvComponent* owner) : FCollection(owner)
{
    // The screen picture starts as 32-bit; Rebuild switches it to 24-bit when PaintOptions
    // contains dpo24bit.
    PagePicture.SetPixelFormat(pf32bit);
    PagePicture.SetUse32Bit(true);
    // The collection gets the default page with no margins, and the line lists are built from it
    // so snapping works before the first SetPage.
    FCollection.SetPage(PageWidth, PageHeight, 0, 0, 0, 0);
    UpdateGridAndGuides();
}

void TKvXPageComposer::SetPage(int width, int height, int leftM, int topM, int rightM, int bottomM)
{
    PageWidth = width;
    PageHeight = height;
    // The collection is set first because UpdateGridAndGuides reads the margins back from it; the
    // pixel fields and PagePicture stay stale until Rebuild.
    FCollection.SetPage(width, height, leftM, topM, rightM, bottomM);
    UpdateGridAndGuides();
}

void TKvXPageComposer::UpdateGridAndGuides()
{
    // Only the document-unit lists are rebuilt here; a change to GridX, Columns or a spacing field
    // affects snapping and drawing only after this runs.
    const int l = FCollection.LeftMargin(), t = FCollection.TopMargin();
    const int r = FCollection.RightMargin(), b = FCollection.BottomMargin();
    GridLinesX = GridLines(PageWidth, l, r, GridX);
    GridLinesY = GridLines(PageHeight, t, b, GridY);
    GuideLinesX = GuideLines(PageWidth, l, r, Columns, ColumnSpacing);
    GuideLinesY = GuideLines(PageHeight, t, b, Rows, RowSpacing);
}

void TKvXPageComposer::UpdatePixelGeometry()
{
    const int res = FCollection.Resolution();
    PixPageWidth = DevicePixels(res, PageWidth);
    PixPageHeight = DevicePixels(res, PageHeight);
    PixLeftMargin = DevicePixels(res, FCollection.LeftMargin());
    PixTopMargin = DevicePixels(res, FCollection.TopMargin());
    PixRightMargin = DevicePixels(res, FCollection.RightMargin());
    PixBottomMargin = DevicePixels(res, FCollection.BottomMargin());
    PixColumnSpacing = DevicePixels(res, ColumnSpacing);
    PixRowSpacing = DevicePixels(res, RowSpacing);
    GridPixelsX.resize(GridLinesX.size());
    for (int i = 0; i < GridLinesX.size(); ++i)
        GridPixelsX[i] = DevicePixels(res, GridLinesX[i]);
    GridPixelsY.resize(GridLinesY.size());
    for (int i = 0; i < GridLinesY.size(); ++i)
        GridPixelsY[i] = DevicePixels(res, GridLinesY[i]);
    // The grid counts as dense when its first full interval, between the second and third lines,
    // is 8 pixels or less. The first interval starts at the margin and may be short, so it is
    // skipped. A dense grid is drawn solid instead of dotted.
    auto dense = [](const QVector<int>& v) { return v.size() > 2 && v[2] - v[1] <= 8; };
    DenseGrid = dense(GridPixelsX) || dense(GridPixelsY);
}

int TKvXPageComposer::SnapX(int v) const
{
    return Snap(v, GridLinesX, GridX, SnapToGrid, GuideLinesX, SnapToGuides);
}

int TKvXPageComposer::SnapY(int v) const
{
    return Snap(v, GridLinesY, GridY, SnapToGrid, GuideLinesY, SnapToGuides);
}

int TKvXPageComposer::SnapPixel(int p, bool vertical) const
{
    const float scale = FCollection.DeviceScale();
    const QVector<int>& grid = vertical ? GridLinesY : GridLinesX;
    const QVector<int>& guides = vertical ? GuideLinesY : GuideLinesX;
    // Returns p unchanged when the scale is zero or no enabled switch has lines to snap to.
    if (scale == 0.0f || !((SnapToGrid && !grid.isEmpty()) || (SnapToGuides && !guides.isEmpty())))
        return p;
    // Multiplying by DeviceScale takes the pixel to document units; after snapping, dividing
    // brings it back. With a scale of 10, pixel 37 becomes 370, snaps to a grid line at 400 and
    // returns 40.
    const int v = RoundHalfEven(double(float(p) * scale));
    return RoundHalfEven((vertical ? SnapY(v) : SnapX(v)) / double(scale));
}

void TKvXPageComposer::ScaleItems(float fx, float fy)
{
    // Only the items move; the page size and line lists are untouched, and the screen shows the
    // change only after Rebuild.
    for (int i = 0; i < FCollection.Count(); ++i)
        FCollection.DesignItem(i)->Scale(fx, fy);
}

void TKvXPageComposer::EndUpdate()
{
    // There is no nesting count: one EndUpdate ends the update however many BeginUpdate calls came
    // before, and rebuilds once.
    FUpdating = false;
    Rebuild();
}

void TKvXPageComposer::PaintPage(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, bool gridAndGuides)
{
    // Preview renders never show grid or guides, whatever the flag says.
    const bool lines = gridAndGuides && !options.Contains(dpoPreview);
    FCollection.Background()->Paint(picture, rect, options);
    // The background always comes first; grid and guides go under the items unless their Over flag
    // puts them on top.
    if (lines && !GridOver)
        PaintGrid(picture);
    if (lines && !GuidesOver)
        PaintGuides(picture);
    // Painting one item never changes the z-order, but take a copy so that a notification
    // handler that edits the list cannot invalidate the walk.
    const QList<TKvDesignItem*> items = FCollection.ZOrder.Items();
    for (TKvDesignItem* item : items)
        item->Paint(picture, rect, options);
    if (lines && GridOver)
        PaintGrid(picture);
    if (lines && GuidesOver)
        PaintGuides(picture);
}

void TKvXPageComposer::Rebuild()
{
    // Nothing is painted while updating, so a batch of changes costs a single Rebuild in
    // EndUpdate.
    if (FUpdating)
        return;
    // The pixel geometry must be current before painting, because PaintGrid and PaintGuides read
    // only the pixel fields.
    UpdatePixelGeometry();
    const int res = FCollection.Resolution();
    FCollection.Layout(res, res);
    const bool as24 = PaintOptions.Contains(dpo24bit);
    PagePicture.SetPixelFormat(as24 ? pf24bit : pf32bit);
    PagePicture.SetUse32Bit(!as24);
    // Filling with white first keeps rows the background leaves untouched white.
    PagePicture.Reset(PixPageWidth, PixPageHeight, clWhite);
    PaintPage(PagePicture, TRect(0, 0, PixPageWidth, PixPageHeight), PaintOptions, true);
}

namespace {

// A line from (x1, y1) towards (x2, y2) without its end point, as lines are drawn on pages.
void LineWithoutEnd(QPainter& p, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return;
    // The end is pulled back one pixel towards the start on each axis that moves: a line from (5,
    // 0) to (5, 10) is drawn to (5, 9), and a zero-length line draws nothing.
    const int dx = x2 > x1 ? -1 : x2 < x1 ? 1 : 0;
    const int dy = y2 > y1 ? -1 : y2 < y1 ? 1 : 0;
    p.drawLine(x1, y1, x2 + dx, y2 + dy);
}

QColor ToQColor(TColor c)
{
    c = ColorToRGB(c);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void OutlineRect(QPainter& p, int l, int t, int r, int b)
{
    // The outline of (l, t, r, b) with the right and bottom edges inside, as a framed rectangle.
    if (r - l < 1 || b - t < 1)
        return;
    // With the zero-width pen drawRect covers x to x + width inclusive, so l = 10 and r = 20 give
    // width 9 and columns 10 through 19.
    p.drawRect(l, t, r - l - 1, b - t - 1);
}

} // namespace

void TKvXPageComposer::PaintGrid(TKvBitmap& picture)
{
    if (!ShowGrid || picture.Empty())
        return;
    TKvPainter p(picture);
    QPen pen(ToQColor(GridColor));
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
    pen.setWidth(0);
    pen.setStyle(DenseGrid ? Qt::SolidLine : Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int bottom = PixPageHeight - PixBottomMargin;
    const int right = PixPageWidth - PixRightMargin;
    // The grid pixels include the margin lines, so the outer lines are drawn here and again by the
    // outline below.
    for (int x : GridPixelsX)
        LineWithoutEnd(p, x, PixTopMargin, x, bottom);
    for (int y : GridPixelsY)
        LineWithoutEnd(p, PixLeftMargin, y, right, y);
    OutlineRect(p, PixLeftMargin, PixTopMargin, right, bottom);
}

void TKvXPageComposer::PaintGuides(TKvBitmap& picture)
{
    if (!ShowGuides || picture.Empty())
        return;
    TKvPainter p(picture);
    QPen pen(ToQColor(GuidesColor));
    pen.setWidth(0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int bottom = PixPageHeight - PixBottomMargin;
    const int right = PixPageWidth - PixRightMargin;
    if (Columns > 1) {
        // The cell width plus spacing is recomputed from the pixel margins and spacing rather than
        // converted from GuideLinesX, so the integer division happens in pixels.
        const int a = PixColumnSpacing + (PixPageWidth - PixLeftMargin - PixRightMargin - (Columns - 1) * PixColumnSpacing) / Columns;
        for (int k = 1; k < Columns; ++k) {
            // Each boundary gets two lines: the start of the next cell, and the end of the
            // previous cell spacing pixels before it; with no spacing they coincide.
            LineWithoutEnd(p, PixLeftMargin + k * a, PixTopMargin, PixLeftMargin + k * a, bottom);
            LineWithoutEnd(p, PixLeftMargin + k * a - PixColumnSpacing, PixTopMargin, PixLeftMargin + k * a - PixColumnSpacing, bottom);
        }
    }
    if (Rows > 1) {
        const int a = PixRowSpacing + (PixPageHeight - PixTopMargin - PixBottomMargin - (Rows - 1) * PixRowSpacing) / Rows;
        for (int k = 1; k < Rows; ++k) {
            LineWithoutEnd(p, PixLeftMargin, PixTopMargin + k * a, right, PixTopMargin + k * a);
            LineWithoutEnd(p, PixLeftMargin, PixTopMargin + k * a - PixRowSpacing, right, PixTopMargin + k * a - PixRowSpacing);
        }
    }
    OutlineRect(p, PixLeftMargin, PixTopMargin, right, bottom);
}

namespace {

// Restores the screen's picture caching and layout whatever way a render ends.
struct CacheRestorer {
    TKvXDesignCollection& coll;
    // Runs on every exit, including the early false return and the bad_alloc path, and marks the
    // layout dirty because the last layout was made at the render resolution.
    ~CacheRestorer()
    {
        coll.SetCachePictures(true);
        coll.LayoutDirty = true;
    }
};

} // namespace

bool TKvXPageComposer::RenderToPicture(TKvBitmap& picture, int resolution, TKvProgress* progress, int tileResolution,
                                       TKvDesignPaintOptions options)
{
    CacheRestorer restore{FCollection};
    // Count() + 4 steps: layout, allocation, background, one per item in the z-order list, and a
    // final one.
    if (progress)
        progress->SetSteps(FCollection.Count() + 4);
    const int w = DevicePixels(resolution, FCollection.PageWidth());
    const int h = DevicePixels(resolution, FCollection.PageHeight());
    // The output is always 24-bit and emptied first, so a failed render never leaves old pixels
    // behind.
    picture.SetUse32Bit(false);
    picture.SetSize(0, 0);
    picture.SetPixelFormat(pf24bit);
    try {
        // Caching is off so that items painted at the export resolution keep no pictures.
        FCollection.SetCachePictures(false);
        FCollection.LayoutDirty = true;
        FCollection.Layout(resolution, tileResolution);
        FCollection.InvalidateAll();
        if (progress)
            progress->Step();

        // The page starts white unless the background is about to write every pixel anyway.
        const TRect rect(0, 0, w, h);
        // ResetForOverwrite skips the white fill when the background will write every pixel
        // anyway.
        if (FCollection.Background()->CoversPage(rect, options))
            picture.ResetForOverwrite(w, h);
        else
            picture.Reset(w, h, clWhite);
        // A page of no size is not an allocation failure: it returns true with an empty picture.
        if (w > 0 && h > 0 && picture.Empty())
            return false; // the pixels could not be allocated
        if (progress)
            progress->Step();

        FCollection.Background()->Paint(picture, rect, options);
        if (progress)
            progress->Step();
        const QList<TKvDesignItem*> items = FCollection.ZOrder.Items();
        for (TKvDesignItem* item : items) {
            item->Paint(picture, rect, options);
            if (progress)
                progress->Step();
        }
        if (progress)
            progress->Step();
    } catch (const std::bad_alloc&) {
        // The partly painted picture is dropped, so callers see an empty one on failure.
        picture.SetSize(0, 0);
        return false;
    }
    return true;
}

void TKvXPageComposer::MakePreview(TKvPicture& preview, int resolution)
{
    // 0 or a negative value falls back to the collection's resolution, or to 72 when that is 0 or
    // less.
    if (resolution <= 0)
        resolution = FCollection.Resolution() > 0 ? FCollection.Resolution() : 72;
    TKvBitmap page;
    const bool ok = RenderToPicture(page, resolution, nullptr, resolution, {dpoPreview, dpo24bit});
    TKvBitmap thumb(136, 136, pf24bit);
    thumb.Fill(clWhite);
    // When the render fails the stored preview is plain white without a frame.
    if (ok && !page.Empty()) {
        int w = 0, h = 0;
        // Fitting into 134 leaves one pixel on each side for the frame; a fit of 95 x 134 would
        // give the box (20, 1) to (115, 135).
        FitSize(page.Width(), page.Height(), 134, 134, w, h);
        const TRect box((136 - w) / 2, (136 - h) / 2, (136 - w) / 2 + w, (136 - h) / 2 + h);
        thumb.StretchDraw(box, page.Image());
        TKvPainter p(thumb);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        // With the cosmetic pen the frame spans box.Left - 1 to box.Left + w, one pixel outside
        // the picture on every side.
        p.drawRect(box.Left - 1, box.Top - 1, w + 1, h + 1);
    }
    preview.AssignBitmap(thumb);
}
