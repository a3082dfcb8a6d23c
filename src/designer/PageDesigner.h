#pragma once
#include <optional>
// The page designer on screen. TKvXCustomDesigner is a control that knows its zoom and its place
// inside a scrolling parent (a QScrollArea, or any plain parent); TKvXPageDesigner adds the page:
// it owns the page composer with the working collection, shows the cached page picture with the
// selection marks, and lets the user select, move, resize and delete items with mouse and keys.
// It raises events and never reaches up to whoever hosts it.
#include "page/KvXPageComposer.h"

#include <QWidget>
#include <functional>

class QMenu;
class QScrollArea;
class TKvXPageDesigner;

using TKvDesignerNotify = std::function<void(TKvXPageDesigner*)>;

// What a delete of the selection meets: nothing to delete, a locked first item, or items to
// delete once the user agrees.
enum class TKvDeleteQuery { NothingSelected, FirstLocked, Confirm };
// The host tells the user or asks; for Confirm, true deletes.
using TKvDeleteQueryEvent = std::function<bool(TKvXPageDesigner*, TKvDeleteQuery)>;

// Indices of the zoom setter. Each of the designer's setters has an index type of its own, so
// that no index of another setter (nor an item's) can reach it; the names stay usable without
// the type's name.
enum class TKvZoomValueIndex : int { zvMinZoom = 0, zvMaxZoom, zvZoomSize, zvBorderWidth };
using enum TKvZoomValueIndex;

class TKvXCustomDesigner : public QWidget {
    Q_OBJECT
public:
    explicit TKvXCustomDesigner(QWidget* parent = nullptr);

    bool AutoCenter() const { return FAutoCenter; }
    void SetAutoCenter(bool value);
    bool DragScroll() const { return FDragScroll; }
    void SetDragScroll(bool value);
    TKvZoomType Zoom() const { return FZoom; }
    void SetZoom(TKvZoomType value);
    int MinZoom() const { return FMinZoom; }
    int MaxZoom() const { return FMaxZoom; }
    int ZoomSize() const { return FZoomSize; }
    int BorderWidth() const { return FBorderWidth; }
    void SetZoomValue(TKvZoomValueIndex index, int value);
    void SetMinZoom(int value) { SetZoomValue(zvMinZoom, value); }
    void SetMaxZoom(int value) { SetZoomValue(zvMaxZoom, value); }
    void SetZoomSize(int value) { SetZoomValue(zvZoomSize, value); }
    void SetBorderWidth(int value) { SetZoomValue(zvBorderWidth, value); }
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

    // The screen's logical resolution, read at creation.
    int ScreenResX() const { return FScreenResX; }
    int ScreenResY() const { return FScreenResY; }

    // Centres the control in its parent when smaller (and AutoCenter is on).
    virtual void UpdatePlacement();
    // Sizes the control for the zoom; the host calls it when the scrolling parent changes size.
    virtual void UpdateZoom() {}
    virtual void UpdateScale() {}
    virtual void Rebuild() {}
    // Resizes the control, keeping the parent's scroll position in proportion.
    void SetViewSize(int width, int height);

    // The zoom on screen in percent of true size: the custom size, or what a fitted zoom gives.
    virtual int ShownZoom() const { return FZoomSize; }
    // Zooms to Percent (kept within MinZoom … MaxZoom) as a custom zoom, with the page point at
    // At (the control's coordinates) staying where it is on screen, as far as the scroll area can
    // scroll; a page smaller than the view stays centred.
    void ZoomAround(int percent, const QPointF& at);
    // A wheel turned with Ctrl (AngleDelta in eighths of a degree, 120 a notch) and a pinch
    // (Value the change of scale, 0.1 for 10 % larger) zoom around At.
    void WheelZoom(const QPointF& at, int angleDelta);
    void PinchZoom(const QPointF& at, qreal value);
    // One wheel notch multiplies the zoom by this.
    static constexpr double WheelStep = 1.2;

    // The scrolling parent, when the control sits in a scroll area.
    QScrollArea* ScrollParent() const;

protected:
    // The parent's outer size and the scroll bars' extents, from the parent's style.
    QSize ParentSize() const;
    int VerticalScrollBarWidth() const;
    int HorizontalScrollBarHeight() const;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SizeChanged();
    void ScrollBy(const QPoint& delta);
    void ZoomBy(const QPointF& at, double factor);

    bool FAutoCenter = true;
    bool FDragScroll = false;
    TKvZoomType FZoom = zoFit;
    int FMinZoom = 10;
    int FMaxZoom = 500;
    int FZoomSize = 100;
    int FBorderWidth = 1;
    QMenu* FPopupMenu = nullptr;
    int FScreenResX = 96;
    int FScreenResY = 96;
    bool FDragScrolling = false;
    QPoint FScrollDown;
    QSize FHandledSize;
    bool FShownOnce = false;
    // The zoom the wheel and pinches have reached, before it is taken to a whole percent.
    double FZoomExact = 100.0;
};

// Indices of the designer's integer setter.
enum class TKvDesignerValueIndex : int {
    dvLeftMargin = 0, dvTopMargin, dvRightMargin, dvBottomMargin, dvGridX, dvGridY, dvPageWidth, dvPageHeight,
    dvColumns, dvRows, dvColumnSpacing, dvRowSpacing,
};
using enum TKvDesignerValueIndex;
// Indices of the designer's Boolean setter.
enum class TKvDesignerBoolIndex : int { dbShowGrid = 0, dbSnapToGrid, dbGridOver, dbShowGuides, dbSnapToGuides, dbGuidesOver };
using enum TKvDesignerBoolIndex;

class TKvXPageDesigner : public TKvXCustomDesigner {
    Q_OBJECT
public:
    // Owner is the component that reads documents into the page (may be null).
    explicit TKvXPageDesigner(QWidget* parent = nullptr, TKvComponent* owner = nullptr);
    ~TKvXPageDesigner() override;

    TKvXPageComposer& Composer() { return FComposer; }
    TKvXDesignCollection& Collection() { return FComposer.Collection(); }
    const TKvBitmap& PagePicture() const { return FComposer.PagePicture; }

    void BeginUpdate() { FComposer.BeginUpdate(); }
    void EndUpdate();
    bool Updating() const { return FComposer.Updating(); }
    void DoChanged();

    // Integers: margins (through the collection), grid steps, page size, guide layout.
    int GetIntegerValue(TKvDesignerValueIndex index) const;
    void SetIntegerValue(TKvDesignerValueIndex index, int value);
    bool GetBooleanValue(TKvDesignerBoolIndex index) const;
    void SetBooleanValue(TKvDesignerBoolIndex index, bool value);
    TColor GridColor() const { return FComposer.GridColor; }
    void SetGridColor(TColor value);
    TColor GuidesColor() const { return FComposer.GuidesColor; }
    void SetGuidesColor(TColor value);
    bool Fast() const { return FComposer.Fast; }
    void SetFast(bool value) { FComposer.Fast = value; }
    TKvDesignPaintOptions PaintOptions() const { return FComposer.PaintOptions; }
    void SetPaintOptions(TKvDesignPaintOptions value) { FComposer.PaintOptions = value; }
    int PageWidth() const { return FComposer.PageWidth; }
    int PageHeight() const { return FComposer.PageHeight; }

    // Changes the paper: the items follow in proportion (one common factor) or per axis.
    void SetPageSize(int width, int height, bool proportional);
    void ScaleItems(float fx, float fy);

    int SnapX(int v) const { return FComposer.SnapX(v); }
    int SnapY(int v) const { return FComposer.SnapY(v); }
    int SnapPixelX(int p) const { return FComposer.SnapPixelX(p); }
    int SnapPixelY(int p) const { return FComposer.SnapPixelY(p); }

    // Sets the active handle and the cursor from where (x, y) lies on the item.
    void HoverTest(TKvDesignItem* item, int x, int y);
    int ActiveHandle() const { return FActiveHandle; }
    bool Moving() const { return FMoving; }
    bool Resizing() const { return FResizing; }
    // The feedback rectangle shown while dragging.
    QWidget* DragFrame() const { return FDragFrame; }

    // The part of the page the user sees, in document units (the whole page when the widget is
    // not shown); and the page point under a point of the widget, not clamped to the page.
    TRect VisiblePageRect() const;
    TPoint PagePointAt(const QPoint& widgetPoint) const;
    // While the page's menu, opened by the mouse, runs a command: the page point it was opened at.
    const std::optional<TPoint>& MenuPagePoint() const { return FMenuPagePoint; }

    // Redraws the selection marks (after lock or unlock).
    void PaintSelection() { update(); }
    // What the Delete key does: deletes the selected items unless the first is locked, once
    // OnDeleteQuery agrees (the designer asks no questions itself).
    void DeleteSelection();
    // Keyboard selection: every item, none, and moving the selection by document units (its
    // locked items stay where they are). A move fires OnMoved like a drag.
    void SelectAll();
    void ClearSelection();
    // Selects the item after (Forward) or before the selection in paint order, round the end;
    // with nothing selected the first or the last.
    void SelectNext(bool forward);
    // The item the page's menu was opened on, while it is open; null on the empty page.
    TKvDesignItem* ContextItem() const { return FContextItem; }
    void MoveSelectionBy(int dx, int dy);
    // The rubber band shown while dragging over empty page space.
    QWidget* SelectionBand() const { return FBand; }

    void UpdateZoom() override;
    void UpdateScale() override;
    void Rebuild() override;
    int ShownZoom() const override;

    // Events; the sender is the designer.
    TKvDesignerNotify OnChanged() const { return FOnChanged; }
    void SetOnChanged(const TKvDesignerNotify& handler);
    TKvDesignerNotify OnSelectedChanged;
    TKvDesignerNotify OnZOrderChanged;
    TKvDesignerNotify OnSized;
    TKvDesignerNotify OnMoved;
    TKvDesignerNotify OnDeleted;
    // The view's size was set again for the zoom (a zoom command, the wheel, a fitted zoom
    // following the window).
    TKvDesignerNotify OnZoomChanged;
    // Without a handler nothing is said and the selection is deleted without a question.
    TKvDeleteQueryEvent OnDeleteQuery;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void InstallEvents();
    // The top-most item under (x, y), or null.
    TKvDesignItem* ItemAt(const QPoint& at) const;
    // Where a menu opened from the keyboard appears: on the selection, else amid the visible page.
    QPoint KeyboardMenuPoint() const;
    // Ends a drag or a band without applying it, and takes its feedback off the screen.
    void CancelDrag();
    void PaintSelectionMarks(QPainter& painter);
    void StartDrag(TKvDesignItem* item);
    void ShowDragFrame(const TRect& rect);
    void Fire(const TKvDesignerNotify& handler);

    TKvXPageComposer FComposer;
    std::optional<TPoint> FMenuPagePoint;
    QWidget* FDragFrame = nullptr;
    TKvDesignerNotify FOnChanged;
    TRect FDragStart;
    QPoint FMouseDown;
    // The button that started the drag or band: only its release ends it.
    Qt::MouseButton FDragButton = Qt::NoButton;
    bool FMoving = false;
    bool FResizing = false;
    int FActiveHandle = 0;
    // Selecting by a band dragged over empty space; Shift adds to the selection.
    QWidget* FBand = nullptr;
    bool FBanding = false;
    TKvDesignItem* FContextItem = nullptr;
};
