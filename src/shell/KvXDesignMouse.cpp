// The page designer's interaction: cursor feedback over items and handles, click selection,
// moving and resizing the selection with a feedback frame and snapping, and the Delete key.
#include "KvXDesignCtrl.h"

#include "KvCursors.h"
#include "KvMessageDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

// Which edges a handle moves.
struct THandleEdges {
    // The edges of the item's rectangle that follow the mouse while this handle is dragged.
    bool Left, Top, Right, Bottom;
};

// Indexed by handle number, the same index HitRects uses; index 0 is the body and moves all four
// edges.
constexpr THandleEdges HandleEdges[9] = {
    {true, true, true, true},    // 0 body: the whole item
    {true, true, false, false},  // 1 top-left
    {false, true, true, false},  // 2 top-right
    {true, false, false, true},  // 3 bottom-left
    {false, false, true, true},  // 4 bottom-right
    {true, false, false, false}, // 5 left
    {false, true, false, false}, // 6 top
    {false, false, true, false}, // 7 right
    {false, false, false, true}, // 8 bottom
};

QCursor HandleCursor(int handle)
{
    // Opposite corners share a diagonal cursor; the default covers the top and bottom handles 6
    // and 8.
    switch (handle) {
    case 0: return KvCursor(crHMove);
    case 1:
    case 4: return QCursor(Qt::SizeFDiagCursor);
    case 2:
    case 3: return QCursor(Qt::SizeBDiagCursor);
    case 5:
    case 7: return QCursor(Qt::SizeHorCursor);
    default: return QCursor(Qt::SizeVerCursor);
    }
}

// Left and top inclusive, right and bottom exclusive.
bool Holds(const TRect& r, int x, int y)
{
    // Because the rectangles are half-open, two hit rectangles that touch never both hold a point.
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

int RoundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

void DeselectAllBut(TKvXDesignCollection& coll, TKvDesignItem* keep)
{
    // Works on a copy of the selection list taken before any item is deselected.
    const QList<TKvDesignItem*> selected = coll.Selection.Items();
    for (TKvDesignItem* item : selected)
        if (item != keep)
            item->SetSelected(false);
}

} // namespace

void TKvXPageDesigner::HoverTest(TKvDesignItem* item, int x, int y)
{
    if (FResizing || !item)
        return;
    // Handles are tested before the body (0), so a handle lying inside the body rectangle wins.
    // The first hit sets FActiveHandle and the cursor.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
        if (Holds(item->HitRects[std::size_t(k)], x, y)) {
            FActiveHandle = k;
            setCursor(HandleCursor(k));
            return;
        }
    }
    // Away from the item the arrow comes back; the handle keeps its last value.
    setCursor(Qt::ArrowCursor);
}

void TKvXPageDesigner::StartDrag(TKvDesignItem* item)
{
    // HitRects[0] is the body rectangle in widget pixels. It is the frame's starting place and the
    // base that every later mouse offset is added to.
    FDragStart = item->HitRects[0];
    // The frame is placed now only in Fast mode; mouseMoveEvent draws nothing without it.
    if (Fast())
        FDragFrame->setGeometry(FDragStart.Left, FDragStart.Top, FDragStart.Right - FDragStart.Left,
                                FDragStart.Bottom - FDragStart.Top);
}

void TKvXPageDesigner::ShowDragFrame(const TRect& rect)
{
    // Sizes are clamped at zero because an edge dragged past the opposite one makes Right smaller
    // than Left.
    FDragFrame->setGeometry(rect.Left, rect.Top, std::max(rect.Right - rect.Left, 0), std::max(rect.Bottom - rect.Top, 0));
    FDragFrame->show();
    FDragFrame->raise();
}

void TKvXPageDesigner::mousePressEvent(QMouseEvent* event)
{
    TKvXCustomDesigner::mousePressEvent(event);
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    // Drag state is cleared on every press, so a release only acts on a drag this press started.
    FMoving = FResizing = false;
    FMouseDown = QPoint(x, y);
    TKvXDesignCollection& coll = Collection();
    // Walked from the back, so the item on top is met first.
    const QList<TKvDesignItem*> z = coll.ZOrder.Items();

    // A handle of the top-most selected, unlocked item under the mouse starts a resize.
    for (auto it = z.crbegin(); it != z.crend(); ++it) {
        TKvDesignItem* item = *it;
        if (!item->Locked() && item->Selected() && item->HitTest(x, y)) {
            HoverTest(item, x, y);
            // A hit on the body alone starts no resize here; the click then falls to the selection
            // loop below.
            if (FActiveHandle != 0) {
                FResizing = true;
                StartDrag(item);
            }
            break;
        }
    }
    if (FResizing)
        return;

    // Otherwise the top-most item under the mouse is selected (a click on a selected item keeps a
    // multiple selection) and, unless locked, moved or resized.
    for (auto it = z.crbegin(); it != z.crend(); ++it) {
        TKvDesignItem* item = *it;
        if (!item->HitTest(x, y))
            continue;
        // Clicking an unselected item makes it the only selection; clicking a selected one leaves
        // the others selected too.
        if (!item->Selected()) {
            DeselectAllBut(coll, item);
            item->SetSelected(true);
        }
        update();
        // A locked item is still selected, but no move or resize begins.
        if (item->Locked())
            return;
        HoverTest(item, x, y);
        if (FActiveHandle == 0)
            FMoving = true;
        else
            FResizing = true;
        StartDrag(item);
        return;
    }
    // A click on empty space clears the whole selection.
    if (coll.Selection.Count() > 0) {
        DeselectAllBut(coll, nullptr);
        update();
    }
}

void TKvXPageDesigner::mouseMoveEvent(QMouseEvent* event)
{
    TKvXCustomDesigner::mouseMoveEvent(event);
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    if (!FMoving && !FResizing) {
        const QList<TKvDesignItem*> selected = Collection().Selection.Items();
        // Every selected item is hover-tested in turn, so the cursor ends as set for the last item
        // in the selection.
        for (TKvDesignItem* item : selected)
            HoverTest(item, x, y);
        return;
    }
    // Without Fast, no frame follows the mouse during a drag.
    if (!Fast())
        return;
    const int dx = x - FMouseDown.x();
    const int dy = y - FMouseDown.y();
    TRect r = FDragStart;
    if (FResizing) {
        // For example, handle 4 (bottom-right) moves Right and Bottom by dx and dy, and Left and
        // Top stay.
        const THandleEdges& e = HandleEdges[FActiveHandle];
        if (e.Left)
            r.Left = SnapPixelX(FDragStart.Left + dx);
        if (e.Right)
            r.Right = SnapPixelX(FDragStart.Right + dx);
        if (e.Top)
            r.Top = SnapPixelY(FDragStart.Top + dy);
        if (e.Bottom)
            r.Bottom = SnapPixelY(FDragStart.Bottom + dy);
    } else {
        // A move snaps only the top-left corner and keeps the size of the starting rectangle.
        r.Left = SnapPixelX(FDragStart.Left + dx);
        r.Top = SnapPixelY(FDragStart.Top + dy);
        r.Right = r.Left + (FDragStart.Right - FDragStart.Left);
        r.Bottom = r.Top + (FDragStart.Bottom - FDragStart.Top);
    }
    ShowDragFrame(r);
}

void TKvXPageDesigner::mouseReleaseEvent(QMouseEvent* event)
{
    TKvXCustomDesigner::mouseReleaseEvent(event);
    if (!FMoving && !FResizing)
        return;
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    // Without Fast nothing was shown, so nothing moves: the drag only snaps what is there.
    const float scale = Collection().DeviceScale();
    // The offset in widget pixels times DeviceScale gives item units. For example, 3 pixels at
    // scale 0.5 is 1.5, which rounds to 2.
    const int dx = Fast() ? RoundHalfEven(double(float(x - FMouseDown.x()) * scale)) : 0;
    const int dy = Fast() ? RoundHalfEven(double(float(y - FMouseDown.y()) * scale)) : 0;
    const QList<TKvDesignItem*> selected = Collection().Selection.Items();
    FDragFrame->hide();
    if (FMoving) {
        FMoving = false;
        // Each selected item shifts by the same offset, and each is then snapped on its own.
        for (TKvDesignItem* item : selected) {
            item->SetIntegerValue(diLeft, SnapX(item->Left() + dx));
            item->SetIntegerValue(diTop, SnapY(item->Top() + dy));
        }
        Rebuild();
        DoChanged();
        Fire(OnMoved);
        return;
    }
    FResizing = false;
    const THandleEdges& e = HandleEdges[FActiveHandle];
    for (TKvDesignItem* item : selected) {
        // Edges are rebuilt from position and size, so the handle's edge table applies just as it
        // did to the drag frame.
        int l = item->Left(), t = item->Top();
        int r = l + item->Width(), b = t + item->Height();
        if (e.Left)
            l = SnapX(l + dx);
        if (e.Right)
            r = SnapX(r + dx);
        if (e.Top)
            t = SnapY(t + dy);
        if (e.Bottom)
            b = SnapY(b + dy);
        item->SetIntegerValue(diLeft, l);
        item->SetIntegerValue(diTop, t);
        item->SetIntegerValue(diWidth, std::max(r - l, 0));
        item->SetIntegerValue(diHeight, std::max(b - t, 0));
    }
    DoChanged();
    // A resize marks the layout dirty before the rebuild; a move does not.
    Collection().LayoutDirty = true;
    Rebuild();
    Fire(OnSized);
}

void TKvXPageDesigner::keyReleaseEvent(QKeyEvent* event)
{
    // The keypad flag is ignored so the keypad's Delete key counts too; any other modifier sends
    // the key on to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Acts once, on release; auto-repeated releases are ignored.
    if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier && !event->isAutoRepeat()) {
        DeleteSelection();
        return;
    }
    TKvXCustomDesigner::keyReleaseEvent(event);
}

void TKvXPageDesigner::DeleteSelection()
{
    TKvXDesignCollection& coll = Collection();
    if (coll.Selection.Count() == 0) {
        KvShowInformation(this, KvWord("MsgNoObjectSelected", "No object selected!"));
        return;
    }
    // Only the first selected item's lock counts.
    if (coll.Selection.Item(0)->Locked()) {
        KvShowInformation(this, QStringLiteral("You cannot delete locked object!"));
        return;
    }
    if (!KvAskYesNo(this, KvWord("MsgConfirmDeleteSelectedObject", "Are you sure you want to delete selected object?")))
        return;
    // The first selected item is deleted by index until none is left, so the loop ends only
    // because each deletion takes the item out of the selection.
    while (coll.Selection.Count() > 0)
        coll.Delete(coll.Selection.Item(0)->Index());
    Rebuild();
    Fire(OnDeleted);
    DoChanged();
}
