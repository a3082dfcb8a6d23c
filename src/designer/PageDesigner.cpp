// The page designer's view: zoom, placement in the scrolling parent, drag scrolling, the page
// picture on screen with its selection marks. Mouse and key handling is in PageDesignerMouse.cpp.
#include "designer/PageDesigner.h"

#include <QRubberBand>

#include "widgetbase/Cursors.h"
#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {

// std::nearbyint rounds in the current rounding mode; in the default mode halves go to the even
// number, so 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

QColor ToQColor(TColor c)
{
    // Takes TColor's red, green and blue parts through GetRValue, GetGValue and GetBValue.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The feedback rectangle of a drag: hatched in silver, framed with a dotted line, and see-through
// so that the page shows between the hatches.
class TKvDragFrame : public QWidget {
public:
    explicit TKvDragFrame(QWidget* parent) : QWidget(parent)
    {
        // Mouse events pass through the frame to the designer under it; the frame stays hidden
        // until it is placed.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setBrush(QBrush(ToQColor(clSilver), Qt::BDiagPattern));
        QPen pen(Qt::black, 0, Qt::DotLine);
        p.setPen(pen);
        // A pen of width 0 is one pixel wide. The minus one keeps the right and bottom lines
        // inside the widget.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
};

} // namespace

// ---- TKvXCustomDesigner ----

TKvXCustomDesigner::TKvXCustomDesigner(QWidget* parent) : QWidget(parent)
{
    // The page picture covers the control; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Strong focus gives the designer key events; mouse tracking gives move events without a
    // pressed button.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Falls back to 96 when the widget reports no logical resolution.
    FScreenResX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    FScreenResY = logicalDpiY() > 0 ? logicalDpiY() : 96;
}

QScrollArea* TKvXCustomDesigner::ScrollParent() const
{
    // A scroll area holds its widget in its viewport.
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

// Inside a scroll area, this is the area's size minus its frame on both sides: 800 x 600 with a
// frame of 1 gives 798 x 598. Without a parent it is an empty size, which UpdateZoom treats as
// nothing to fit to.
QSize TKvXCustomDesigner::ParentSize() const
{
    if (QScrollArea* scroll = ScrollParent()) {
        const int frame = 2 * scroll->frameWidth();
        return QSize(scroll->width() - frame, scroll->height() - frame);
    }
    return parentWidget() ? parentWidget()->size() : QSize();
}

int TKvXCustomDesigner::VerticalScrollBarWidth() const
{
    QScrollArea* scroll = ScrollParent();
    const QWidget* asker = scroll ? static_cast<const QWidget*>(scroll) : this;
    // Asks the scroll area's style when there is one, so the width matches the bars the area
    // shows.
    return asker->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, asker);
}

int TKvXCustomDesigner::HorizontalScrollBarHeight() const
{
    // One style metric serves as the extent of both scroll bars.
    return VerticalScrollBarWidth();
}

void TKvXCustomDesigner::SetAutoCenter(bool value)
{
    FAutoCenter = value;
    UpdatePlacement();
}

void TKvXCustomDesigner::SetDragScroll(bool value)
{
    FDragScroll = value;
    // At zoFit the cursor is unset, even with drag scrolling on.
    if (value && FZoom != zoFit)
        setCursor(KvCursor(crHMove));
    else
        unsetCursor();
}

void TKvXCustomDesigner::SetZoom(TKvZoomType value)
{
    if (value == FZoom)
        return;
    FZoom = value;
    // Sets the cursor again for the new zoom type.
    SetDragScroll(FDragScroll);
    UpdateZoom();
}

void TKvXCustomDesigner::SetZoomValue(TKvZoomValueIndex index, int value)
{
    switch (index) {
    case zvMinZoom:
        if (value == FMinZoom)
            return;
        FMinZoom = value;
        // Raising the minimum pulls the zoom up: a minimum of 50 with a zoom of 25 makes it 50.
        if (FZoomSize < value)
            FZoomSize = value;
        UpdateZoom();
        break;
    case zvMaxZoom:
        if (value == FMaxZoom)
            return;
        FMaxZoom = value;
        if (FZoomSize > value)
            FZoomSize = value;
        UpdateZoom();
        break;
    case zvZoomSize: {
        // With limits 10 and 400, a value of 500 becomes 400. An unchanged result does nothing.
        const int clamped = std::max(FMinZoom, std::min(value, FMaxZoom));
        if (clamped == FZoomSize)
            return;
        FZoomSize = clamped;
        UpdateZoom();
        break;
    }
    case zvBorderWidth:
        if (value == FBorderWidth)
            return;
        FBorderWidth = value;
        // A new border changes the inner width, which feeds the scale, the fitted size and the
        // page picture.
        UpdateScale();
        UpdateZoom();
        Rebuild();
        break;
    default:
        break;
    }
}

void TKvXCustomDesigner::UpdatePlacement()
{
    if (QScrollArea* scroll = ScrollParent()) {
        // The scroll area places its widget itself; centring is its alignment.
        scroll->setAlignment(FAutoCenter ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    if (!parentWidget())
        return;
    // Without a scroll area, centring is done here: a control 600 wide in a parent 800 wide goes
    // to left 100, and a larger control stays at 0.
    const QSize client = parentWidget()->size();
    int left = 0, top = 0;
    if (FAutoCenter) {
        if (width() < client.width())
            left = (client.width() - width()) / 2;
        if (height() < client.height())
            top = (client.height() - height()) / 2;
    }
    move(left, top);
}

void TKvXCustomDesigner::SetViewSize(int width, int height)
{
    QScrollArea* scroll = ScrollParent();
    double relX = 0, relY = 0;
    if (scroll) {
        QScrollBar* h = scroll->horizontalScrollBar();
        QScrollBar* v = scroll->verticalScrollBar();
        // Keeps the scroll position as a share of the range: 300 of 600 is 0.5. After the resize,
        // with a maximum of 1000, the value becomes 500. A maximum below 1 or a value at 0 leaves
        // the bar at 0.
        relX = h->maximum() >= 1 ? double(h->value()) / h->maximum() : 0;
        relY = v->maximum() >= 1 ? double(v->value()) / v->maximum() : 0;
        h->setValue(0);
        v->setValue(0);
    }
    resize(width, height);
    // A hidden control gets its resize event only when shown; the page must follow at once.
    if (!isVisible())
        SizeChanged();
    if (scroll) {
        if (relX > 0)
            scroll->horizontalScrollBar()->setValue(RoundHalfEven(relX * scroll->horizontalScrollBar()->maximum()));
        if (relY > 0)
            scroll->verticalScrollBar()->setValue(RoundHalfEven(relY * scroll->verticalScrollBar()->maximum()));
    }
    UpdatePlacement();
}

void TKvXCustomDesigner::ZoomAround(int percent, const QPointF& at)
{
    const int target = std::max(FMinZoom, std::min(percent, FMaxZoom));
    if (FZoom == zoCustom && target == FZoomSize)
        return;
    QScrollArea* scroll = ScrollParent();
    const int b = FBorderWidth;
    // Where At lies on the page as a share of the page's size, and where on screen it is now.
    const double fx = (at.x() - b) / std::max(1, width() - 2 * b);
    const double fy = (at.y() - b) / std::max(1, height() - 2 * b);
    // mapTo takes whole points, so the fraction of At is added back afterwards.
    const QPointF onScreen = scroll ? QPointF(mapTo(scroll->viewport(), at.toPoint())) + (at - at.toPoint()) : at;
    // Size and zoom type change together: one new view size, not one per value.
    FZoomSize = target;
    FZoom = zoCustom;
    // The zoom type is now zoCustom, so the cursor is set again.
    SetDragScroll(FDragScroll);
    UpdateZoom();
    if (!scroll)
        return;
    // The control sits at minus the scroll bar values; the page point must land at OnScreen.
    const double px = b + fx * (width() - 2 * b);
    const double py = b + fy * (height() - 2 * b);
    // Continuing the example: a new width of 820 gives px = 10 + 0.25 * 800 = 210. With the point
    // 60 pixels into the viewport, the bar goes to 150, so the control sits at -150 and the point
    // stays at 60.
    scroll->horizontalScrollBar()->setValue(RoundHalfEven(px - onScreen.x()));
    scroll->verticalScrollBar()->setValue(RoundHalfEven(py - onScreen.y()));
}

void TKvXCustomDesigner::WheelZoom(const QPointF& at, int angleDelta)
{
    // A notch of 120 multiplies the zoom by WheelStep, and -120 divides by it. Smaller trackpad
    // deltas give fractional powers.
    if (angleDelta != 0)
        ZoomBy(at, std::pow(WheelStep, angleDelta / 120.0));
}

void TKvXCustomDesigner::PinchZoom(const QPointF& at, qreal value)
{
    // The factor is 1 + value, so a value of -1 or less would give no positive factor and is
    // ignored.
    if (value > -1)
        ZoomBy(at, 1.0 + value);
}

void TKvXCustomDesigner::ZoomBy(const QPointF& at, double factor)
{
    // A trackpad sends many small steps: they are multiplied up exactly, and each one is shown at
    // the whole percent nearest, so that eight eighths of a notch are one notch.
    const double base = FZoom == zoCustom && RoundHalfEven(FZoomExact) == FZoomSize ? FZoomExact : ShownZoom();
    FZoomExact = std::max<double>(FMinZoom, std::min<double>(base * factor, FMaxZoom));
    ZoomAround(RoundHalfEven(FZoomExact), at);
}

void TKvXCustomDesigner::wheelEvent(QWheelEvent* event)
{
    // Without Ctrl the wheel goes on to the scroll area, which scrolls.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // An ignored event goes to the parent widget.
        event->ignore();
        return;
    }
    WheelZoom(event->position(), event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x());
    event->accept();
}

bool TKvXCustomDesigner::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            PinchZoom(gesture->position(), gesture->value());
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TKvXCustomDesigner::SizeChanged()
{
    // Acts once per new size, whether the call comes from a resize event or from SetViewSize.
    if (size() == FHandledSize)
        return;
    FHandledSize = size();
    if (FAutoCenter)
        UpdatePlacement();
    UpdateScale();
    Rebuild();
}

void TKvXCustomDesigner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SizeChanged();
}

void TKvXCustomDesigner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first showing inside a parent is when the fitted zooms can be measured.
    if (!FShownOnce) {
        FShownOnce = true;
        UpdateZoom();
    }
}

void TKvXCustomDesigner::ScrollBy(const QPoint& delta)
{
    if (QScrollArea* scroll = ScrollParent()) {
        // The scroll bars hold their values within range themselves.
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() + delta.x());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + delta.y());
    }
}

void TKvXCustomDesigner::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FDragScroll && ScrollParent()) {
        FDragScrolling = true;
        // Pressed at (100, 100) and moved to (90, 100), the view scrolls 10 pixels to the right.
        FScrollDown = event->position().toPoint();
    }
}

void TKvXCustomDesigner::mouseMoveEvent(QMouseEvent* event)
{
    // The recorded point stays: the control moves under the mouse as it scrolls.
    if (FDragScrolling)
        ScrollBy(FScrollDown - event->position().toPoint());
}

void TKvXCustomDesigner::mouseReleaseEvent(QMouseEvent* event)
{
    if (FDragScrolling) {
        // The last move is applied before drag scrolling ends.
        ScrollBy(FScrollDown - event->position().toPoint());
        FDragScrolling = false;
    }
}

void TKvXCustomDesigner::contextMenuEvent(QContextMenuEvent* event)
{
    // exec shows the menu and does not return until it closes.
    if (FPopupMenu)
        FPopupMenu->exec(event->globalPos());
    else
        QWidget::contextMenuEvent(event);
}

// ---- TKvXPageDesigner ----

TKvXPageDesigner::TKvXPageDesigner(QWidget* parent, TKvComponent* owner)
    : TKvXCustomDesigner(parent), FComposer(owner)
{
    // The page is composed as a 32-bit picture.
    FComposer.PagePicture.SetPixelFormat(pf32bit);
    FComposer.PagePicture.SetUse32Bit(true);
    // A starting size until the first zoom sets the real one.
    resize(210, 297);
    FDragFrame = new TKvDragFrame(this);
    FBand = new QRubberBand(QRubberBand::Rectangle, this);
    FBand->hide();
    // The collection's handlers must be in place before anything changes the collection.
    InstallEvents();
    FComposer.UpdateGridAndGuides();
    UpdateScale();
}

TKvXPageDesigner::~TKvXPageDesigner()
{
    // Items outlive the widget's events only until the collection goes; silence them first.
    Collection().Selection.OnChange = nullptr;
    // These calls clear the remaining handlers installed by InstallEvents.
    Collection().ZOrder.OnChange = nullptr;
    Collection().SetItemsOnChange(nullptr);
}

void TKvXPageDesigner::InstallEvents()
{
    // Each change of the selection, z-order or any item reaches the designer's handler through
    // Fire, which skips empty handlers.
    Collection().Selection.OnChange = [this](TKvDesignObjectList*) { Fire(OnSelectedChanged); };
    Collection().ZOrder.OnChange = [this](TKvDesignObjectList*) { Fire(OnZOrderChanged); };
    Collection().SetItemsOnChange([this](TKvDesignItem*) { Fire(FOnChanged); });
}

void TKvXPageDesigner::Fire(const TKvDesignerNotify& handler)
{
    if (handler)
        handler(this);
}

void TKvXPageDesigner::SetOnChanged(const TKvDesignerNotify& handler)
{
    FOnChanged = handler;
    // New items take the collection's handler; hand it round again for the ones there now.
    Collection().SetItemsOnChange([this](TKvDesignItem*) { Fire(FOnChanged); });
}

void TKvXPageDesigner::DoChanged()
{
    Fire(FOnChanged);
}

void TKvXPageDesigner::EndUpdate()
{
    // Rebuild does nothing while the composer is updating, so the repaint here shows what is
    // current.
    FComposer.EndUpdate();
    update();
}

int TKvXPageDesigner::GetIntegerValue(TKvDesignerValueIndex index) const
{
    // Margins come from the collection; grid, page and layout values come from the composer. An
    // unknown index answers 0.
    const TKvXDesignCollection& coll = FComposer.Collection();
    switch (index) {
    case dvLeftMargin: return coll.LeftMargin();
    case dvTopMargin: return coll.TopMargin();
    case dvRightMargin: return coll.RightMargin();
    case dvBottomMargin: return coll.BottomMargin();
    case dvGridX: return FComposer.GridX;
    case dvGridY: return FComposer.GridY;
    case dvPageWidth: return FComposer.PageWidth;
    case dvPageHeight: return FComposer.PageHeight;
    case dvColumns: return FComposer.Columns;
    case dvRows: return FComposer.Rows;
    case dvColumnSpacing: return FComposer.ColumnSpacing;
    case dvRowSpacing: return FComposer.RowSpacing;
    default: return 0;
    }
}

void TKvXPageDesigner::SetIntegerValue(TKvDesignerValueIndex index, int value)
{
    switch (index) {
    case dvLeftMargin: Collection().SetPageValue(pvLeftMargin, value); break;
    case dvTopMargin: Collection().SetPageValue(pvTopMargin, value); break;
    case dvRightMargin: Collection().SetPageValue(pvRightMargin, value); break;
    case dvBottomMargin: Collection().SetPageValue(pvBottomMargin, value); break;
    case dvGridX: FComposer.GridX = value; break;
    case dvGridY: FComposer.GridY = value; break;
    // A new page width or height refits the zoom. Unlike SetPageSize, it leaves the items at their
    // size.
    case dvPageWidth:
        FComposer.PageWidth = value;
        UpdateZoom();
        break;
    case dvPageHeight:
        FComposer.PageHeight = value;
        UpdateZoom();
        break;
    case dvColumns: FComposer.Columns = value; break;
    case dvRows: FComposer.Rows = value; break;
    case dvColumnSpacing: FComposer.ColumnSpacing = value; break;
    case dvRowSpacing: FComposer.RowSpacing = value; break;
    // An unknown index returns before notifying or rebuilding.
    default: return;
    }
    FComposer.UpdateGridAndGuides();
    DoChanged();
    Rebuild();
}

bool TKvXPageDesigner::GetBooleanValue(TKvDesignerBoolIndex index) const
{
    switch (index) {
    case dbShowGrid: return FComposer.ShowGrid;
    case dbSnapToGrid: return FComposer.SnapToGrid;
    case dbGridOver: return FComposer.GridOver;
    case dbShowGuides: return FComposer.ShowGuides;
    case dbSnapToGuides: return FComposer.SnapToGuides;
    case dbGuidesOver: return FComposer.GuidesOver;
    default: return false;
    }
}

void TKvXPageDesigner::SetBooleanValue(TKvDesignerBoolIndex index, bool value)
{
    // The fields are listed in the order of the index values from dbShowGrid to dbGuidesOver.
    bool* fields[] = {&FComposer.ShowGrid, &FComposer.SnapToGrid, &FComposer.GridOver,
                      &FComposer.ShowGuides, &FComposer.SnapToGuides, &FComposer.GuidesOver};
    if (index < dbShowGrid || index > dbGuidesOver)
        return;
    *fields[int(index)] = value;
    DoChanged();
    Rebuild();
}

void TKvXPageDesigner::SetGridColor(TColor value)
{
    FComposer.GridColor = value;
    DoChanged();
    Rebuild();
}

void TKvXPageDesigner::SetGuidesColor(TColor value)
{
    FComposer.GuidesColor = value;
    DoChanged();
    Rebuild();
}

void TKvXPageDesigner::SetPageSize(int width, int height, bool proportional)
{
    // A zero size on either side leaves everything unchanged.
    if (FComposer.PageWidth == 0 || FComposer.PageHeight == 0 || width == 0 || height == 0)
        return;
    float fx = 1, fy = 1;
    // The factors are taken from the old size before it is overwritten. The items are scaled last,
    // once the scale and zoom follow the new page.
    PageScaleFactors(FComposer.PageWidth, FComposer.PageHeight, width, height, proportional, fx, fy);
    FComposer.PageWidth = width;
    FComposer.PageHeight = height;
    UpdateScale();
    FComposer.UpdateGridAndGuides();
    UpdateZoom();
    ScaleItems(fx, fy);
}

void TKvXPageDesigner::ScaleItems(float fx, float fy)
{
    FComposer.ScaleItems(fx, fy);
    DoChanged();
    Rebuild();
}

void TKvXPageDesigner::UpdateZoom()
{
    const QSize parent = ParentSize();
    if (!parentWidget() || parent.isEmpty())
        return;
    const int b = 2 * BorderWidth();
    int w = 1, h = 1;
    // The room left for the page: a parent of 1000 x 700, bars of 17 and a border of 10 leave 963
    // x 663.
    ZoomPictureSize(Zoom(), ZoomSize(), FComposer.PageWidth, FComposer.PageHeight, ScreenResX(), ScreenResY(),
                    parent.width() - VerticalScrollBarWidth() - b, parent.height() - HorizontalScrollBarHeight() - b,
                    w, h);
    // Page units per screen pixel: a page 21000 wide shown 700 pixels wide gives 30.
    Collection().SetDeviceScale(float(FComposer.PageWidth) / float(w));
    SetViewSize(w + b, h + b);
    Fire(OnZoomChanged);
}

int TKvXPageDesigner::ShownZoom() const
{
    if (Zoom() == zoCustom)
        return ZoomSize();
    // A fitted zoom: the page's pixels on screen against the page at true size.
    const double trueWidth = double(ConvertUnits(muHiMetric, muInches, FComposer.PageWidth)) * ScreenResX();
    if (trueWidth <= 0)
        return ZoomSize();
    return RoundHalfEven((width() - 2 * BorderWidth()) * 100.0 / trueWidth);
}

void TKvXPageDesigner::UpdateScale()
{
    TKvXDesignCollection& coll = Collection();
    const int pageWidth = FComposer.PageWidth;
    const int res = pageWidth == 0
        ? 128
        : RoundHalfEven((double(width()) * 2540 - double(BorderWidth()) * 5080) / pageWidth);
    coll.SetPageValue(pvResolution, res);
    coll.SetPageValue(pvWidth, pageWidth);
    coll.SetPageValue(pvHeight, FComposer.PageHeight);
    // With no inner width left, the scale would divide by zero, so it keeps its value.
    if (width() != 2 * BorderWidth())
        coll.SetDeviceScale(float(pageWidth) / float(width() - 2 * BorderWidth()));
    for (int i = 0; i < coll.Count(); ++i)
        coll.DesignItem(i)->UpdateHandles();
    // The drag frame takes the first hit rectangle of each selected item; with several selected,
    // the last one's rectangle remains.
    for (TKvDesignItem* item : coll.Selection.Items()) {
        const TRect& r = item->HitRects[0];
        FDragFrame->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
}

TPoint TKvXPageDesigner::PagePointAt(const QPoint& widgetPoint) const
{
    const float scale = const_cast<TKvXPageDesigner*>(this)->Collection().DeviceScale();
    // With a scale of 30 and a border of 10, the widget point (110, 60) is the page point (3000,
    // 1500).
    return TPoint{int(std::lround((widgetPoint.x() - BorderWidth()) * double(scale))),
                  int(std::lround((widgetPoint.y() - BorderWidth()) * double(scale)))};
}

TRect TKvXPageDesigner::VisiblePageRect() const
{
    const TRect page(0, 0, FComposer.PageWidth, FComposer.PageHeight);
    const QRect seen = visibleRegion().boundingRect();
    if (!isVisible() || seen.isEmpty())
        return page;
    const TPoint a = PagePointAt(seen.topLeft());
    // A QRect's bottom right is inclusive, so one is added to reach the far edge.
    const TPoint b = PagePointAt(seen.bottomRight() + QPoint(1, 1));
    const TRect r(std::max(a.X, page.Left), std::max(a.Y, page.Top), std::min(b.X, page.Right),
                  std::min(b.Y, page.Bottom));
    // A visible part that lies outside the page falls back to the whole page.
    return r.Width() > 0 && r.Height() > 0 ? r : page;
}

void TKvXPageDesigner::Rebuild()
{
    // Rebuilds during an update are skipped; EndUpdate repaints.
    if (FComposer.Updating())
        return;
    FComposer.Rebuild();
    update();
}

void TKvXPageDesigner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int b = BorderWidth();
    const QImage& page = FComposer.PagePicture.Image();
    // Only the strips round the page need the white ground.
    p.fillRect(QRect(0, 0, width(), b), Qt::white);
    p.fillRect(QRect(0, b + page.height(), width(), height()), Qt::white);
    p.fillRect(QRect(0, b, b, page.height()), Qt::white);
    p.fillRect(QRect(b + page.width(), b, width(), page.height()), Qt::white);
    if (!page.isNull())
        p.drawImage(b, b, page);
    // The black frame is drawn only when there is a border for it.
    if (b > 0) {
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    PaintSelectionMarks(p);
}

void TKvXPageDesigner::PaintSelectionMarks(QPainter& p)
{
    for (TKvDesignItem* item : Collection().Selection.Items()) {
        const TRect& r = item->HitRects[0];
        p.setBrush(Qt::NoBrush);
        if (r.Right - r.Left >= 1 && r.Bottom - r.Top >= 1) {
            const QRect outline(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
            // A white line under a dotted black one keeps the outline visible on any ground.
            p.setPen(QPen(Qt::white, 0));
            p.drawRect(outline);
            p.setPen(QPen(Qt::black, 0, Qt::DotLine));
            p.drawRect(outline);
        }
        // Locked items get silver handles and the others red.
        p.setBrush(item->Locked() ? ToQColor(clSilver) : ToQColor(clRed));
        p.setPen(QPen(Qt::black, 0));
        // The eight rectangles after the first are the handles. Any handle less than a pixel wide
        // or high is not drawn.
        for (int k = 1; k <= 8; ++k) {
            const TRect& h = item->HitRects[std::size_t(k)];
            if (h.Right - h.Left >= 1 && h.Bottom - h.Top >= 1)
                p.drawRect(h.Left, h.Top, h.Right - h.Left - 1, h.Bottom - h.Top - 1);
        }
    }
}
