// The page designer's interaction: cursor feedback over items and handles, click selection,
// moving and resizing the selection with a feedback frame and snapping, and the Delete key.
// Beyond plain clicks: Shift+click adds or removes an item, a band dragged over empty space
// selects what lies inside it, and the keyboard selects all, clears and nudges the selection.
#include "designer/PageDesigner.h"

#include "widgetbase/Cursors.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>
#include <cmath>

namespace {

// Which edges a handle moves.
struct THandleEdges {
    bool Left, Top, Right, Bottom;
};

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
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

int RoundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

void DeselectAllBut(TKvXDesignCollection& coll, TKvDesignItem* keep)
{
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
    FDragStart = item->HitRects[0];
    if (Fast())
        FDragFrame->setGeometry(FDragStart.Left, FDragStart.Top, FDragStart.Right - FDragStart.Left,
                                FDragStart.Bottom - FDragStart.Top);
}

void TKvXPageDesigner::ShowDragFrame(const TRect& rect)
{
    FDragFrame->setGeometry(rect.Left, rect.Top, std::max(rect.Right - rect.Left, 0), std::max(rect.Bottom - rect.Top, 0));
    FDragFrame->show();
    FDragFrame->raise();
}

void TKvXPageDesigner::CancelDrag()
{
    FMoving = FResizing = FBanding = false;
    FDragButton = Qt::NoButton;
    FDragFrame->hide();
    FBand->hide();
}

TKvDesignItem* TKvXPageDesigner::ItemAt(const QPoint& at) const
{
    const QList<TKvDesignItem*> z = const_cast<TKvXPageDesigner*>(this)->Collection().ZOrder.Items();
    for (auto it = z.crbegin(); it != z.crend(); ++it)
        if ((*it)->HitTest(at.x(), at.y()))
            return *it;
    return nullptr;
}

QPoint TKvXPageDesigner::KeyboardMenuPoint() const
{
    const QRect visible = visibleRegion().boundingRect().isEmpty() ? rect() : visibleRegion().boundingRect();
    for (TKvDesignItem* item : const_cast<TKvXPageDesigner*>(this)->Collection().ZOrder.Items()) {
        if (!item->Selected())
            continue;
        const TRect& r = item->HitRects[0];
        const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        return QPoint(std::clamp(centre.x(), visible.left(), visible.right()),
                      std::clamp(centre.y(), visible.top(), visible.bottom()));
    }
    return visible.center();
}

void TKvXPageDesigner::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button's press has selected what it was pressed on; its release goes to the menu,
    // so the drag it started would otherwise stay open behind it.
    CancelDrag();
    QPoint at = event->pos();
    TKvXDesignCollection& coll = Collection();
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The menu acts on what the click was on: an item outside the selection becomes the
        // selection, one inside keeps it whole, and the empty page leaves nothing selected. The
        // press usually did this already; a menu that comes without one does it here.
        FContextItem = ItemAt(at);
        if (FContextItem && !FContextItem->Selected()) {
            FContextItem->SetSelected(true);
            DeselectAllBut(coll, FContextItem);
            update();
        } else if (!FContextItem && coll.Selection.Count() > 0) {
            ClearSelection();
        }
    } else {
        // From the keyboard the menu opens on the selection, wherever the mouse is.
        at = KeyboardMenuPoint();
        FContextItem = nullptr;
        for (TKvDesignItem* item : coll.ZOrder.Items())
            if (item->Selected()) {
                FContextItem = item;
                break;
            }
    }
    QContextMenuEvent placed(event->reason(), at, mapToGlobal(at), event->modifiers());
    // A paste chosen there lands at the point clicked.
    if (event->reason() == QContextMenuEvent::Mouse)
        FMenuPagePoint = PagePointAt(at);
    TKvXCustomDesigner::contextMenuEvent(&placed);
    FMenuPagePoint.reset();
    FContextItem = nullptr;
    event->accept();
}

bool TKvXPageDesigner::event(QEvent* event)
{
    // Tab and Shift+Tab walk the items while the page has any, as in desktop drawing programs;
    // on an empty page they move the focus on as everywhere.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool forward = key->key() == Qt::Key_Tab && mods == Qt::NoModifier;
        const bool backward = (key->key() == Qt::Key_Backtab && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) ||
            (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
        if ((forward || backward) && !FMoving && !FResizing && !FBanding && Collection().ZOrder.Count() > 0) {
            SelectNext(forward);
            return true;
        }
    }
    return TKvXCustomDesigner::event(event);
}

void TKvXPageDesigner::SelectNext(bool forward)
{
    TKvXDesignCollection& coll = Collection();
    const QList<TKvDesignItem*> z = coll.ZOrder.Items();
    if (z.isEmpty())
        return;
    // From the selected item furthest in the direction of travel.
    qsizetype from = -1;
    for (qsizetype i = 0; i < z.size(); ++i)
        if (z[i]->Selected() && (forward || from < 0))
            from = i;
    const qsizetype n = z.size();
    const qsizetype next = from < 0 ? (forward ? 0 : n - 1) : (from + (forward ? 1 : -1) + n) % n;
    TKvDesignItem* item = z[next];
    // The others go first: a host that answers each change by selecting the first selected item
    // alone would otherwise leave an old one behind.
    DeselectAllBut(coll, item);
    if (!item->Selected())
        item->SetSelected(true);
    update();
}

void TKvXPageDesigner::mousePressEvent(QMouseEvent* event)
{
    // A second button during a drag ends the drag without applying it.
    if (FMoving || FResizing || FBanding) {
        CancelDrag();
        update();
        return;
    }
    TKvXCustomDesigner::mousePressEvent(event);
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    FMouseDown = QPoint(x, y);
    TKvXDesignCollection& coll = Collection();
    const QList<TKvDesignItem*> z = coll.ZOrder.Items();
    // Left, right and middle buttons select, move and resize alike.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton && event->button() != Qt::MiddleButton)
        return;
    FDragButton = event->button();

    // Shift+click adds the top-most item under the mouse to the selection or takes it out; an
    // item added starts a move of the whole selection like a plain click.
    if (event->modifiers() & Qt::ShiftModifier) {
        for (auto it = z.crbegin(); it != z.crend(); ++it) {
            TKvDesignItem* item = *it;
            if (!item->HitTest(x, y))
                continue;
            item->SetSelected(!item->Selected());
            update();
            if (item->Selected() && !item->Locked()) {
                HoverTest(item, x, y);
                FActiveHandle = 0;
                FMoving = true;
                StartDrag(item);
            }
            return;
        }
        if (!DragScroll())
            FBanding = true;
        return;
    }

    // A handle of the top-most selected, unlocked item under the mouse starts a resize.
    for (auto it = z.crbegin(); it != z.crend(); ++it) {
        TKvDesignItem* item = *it;
        if (!item->Locked() && item->Selected() && item->HitTest(x, y)) {
            HoverTest(item, x, y);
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
        if (!item->Selected()) {
            DeselectAllBut(coll, item);
            item->SetSelected(true);
        }
        update();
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
    if (coll.Selection.Count() > 0) {
        DeselectAllBut(coll, nullptr);
        update();
    }
    if (!DragScroll())
        FBanding = true;
}

void TKvXPageDesigner::mouseMoveEvent(QMouseEvent* event)
{
    TKvXCustomDesigner::mouseMoveEvent(event);
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    if (FBanding) {
        FBand->setGeometry(QRect(FMouseDown, QPoint(x, y)).normalized());
        FBand->show();
        return;
    }
    if (!FMoving && !FResizing) {
        const QList<TKvDesignItem*> selected = Collection().Selection.Items();
        for (TKvDesignItem* item : selected)
            HoverTest(item, x, y);
        return;
    }
    if (!Fast())
        return;
    const int dx = x - FMouseDown.x();
    const int dy = y - FMouseDown.y();
    TRect r = FDragStart;
    if (FResizing) {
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
    if (event->button() != FDragButton)
        return;
    FDragButton = Qt::NoButton;
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    if (FBanding) {
        FBanding = false;
        FBand->hide();
        // Items wholly inside the band join the selection; a band of a few pixels is a click.
        const QRect band = QRect(FMouseDown, QPoint(x, y)).normalized();
        if (band.width() < 3 && band.height() < 3)
            return;
        for (TKvDesignItem* item : Collection().ZOrder.Items()) {
            const TRect& r = item->HitRects[0];
            if (r.Right > r.Left && r.Left >= band.left() && r.Top >= band.top() && r.Right <= band.right() + 1 &&
                r.Bottom <= band.bottom() + 1)
                item->SetSelected(true);
        }
        update();
        return;
    }
    if (!FMoving && !FResizing)
        return;
    // Without Fast nothing was shown, so nothing moves: the drag only snaps what is there.
    const float scale = Collection().DeviceScale();
    const int dx = Fast() ? RoundHalfEven(double(float(x - FMouseDown.x()) * scale)) : 0;
    const int dy = Fast() ? RoundHalfEven(double(float(y - FMouseDown.y()) * scale)) : 0;
    const QList<TKvDesignItem*> selected = Collection().Selection.Items();
    FDragFrame->hide();
    // Only a value that differs is set: a click that snaps nothing changes nothing, so it neither
    // marks the project modified nor becomes an undo step.
    bool changed = false;
    auto set = [&changed](TKvDesignItem* item, TKvIntegerIndex index, int value) {
        if (item->GetIntegerValue(index) == value)
            return;
        item->SetIntegerValue(index, value);
        changed = true;
    };
    if (FMoving) {
        FMoving = false;
        for (TKvDesignItem* item : selected) {
            set(item, diLeft, SnapX(item->Left() + dx));
            set(item, diTop, SnapY(item->Top() + dy));
        }
        if (!changed) {
            update();
            return;
        }
        Rebuild();
        DoChanged();
        Fire(OnMoved);
        return;
    }
    FResizing = false;
    const THandleEdges& e = HandleEdges[FActiveHandle];
    for (TKvDesignItem* item : selected) {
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
        set(item, diLeft, l);
        set(item, diTop, t);
        set(item, diWidth, std::max(r - l, 0));
        set(item, diHeight, std::max(b - t, 0));
    }
    if (!changed) {
        update();
        return;
    }
    DoChanged();
    Collection().LayoutDirty = true;
    Rebuild();
    Fire(OnSized);
}

void TKvXPageDesigner::SelectAll()
{
    for (TKvDesignItem* item : Collection().ZOrder.Items())
        if (!item->Selected())
            item->SetSelected(true);
    update();
}

void TKvXPageDesigner::ClearSelection()
{
    DeselectAllBut(Collection(), nullptr);
    update();
}

void TKvXPageDesigner::MoveSelectionBy(int dx, int dy)
{
    bool moved = false;
    for (TKvDesignItem* item : Collection().Selection.Items()) {
        if (item->Locked())
            continue;
        item->SetIntegerValue(diLeft, item->Left() + dx);
        item->SetIntegerValue(diTop, item->Top() + dy);
        moved = true;
    }
    if (!moved)
        return;
    Rebuild();
    DoChanged();
    Fire(OnMoved);
}

void TKvXPageDesigner::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool busy = FMoving || FResizing || FBanding;
    if (event->matches(QKeySequence::SelectAll) && !busy) {
        SelectAll();
        return;
    }
    // The Menu key and Shift+F10 open the page's menu, as a right click does.
    if (((event->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
         (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) && !busy) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, KeyboardMenuPoint(), mapToGlobal(KeyboardMenuPoint()),
                               event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        return;
    }
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && !busy && Collection().Selection.Count() > 0) {
        ClearSelection();
        return;
    }
    int sx = 0, sy = 0;
    switch (event->key()) {
    case Qt::Key_Left: sx = -1; break;
    case Qt::Key_Right: sx = 1; break;
    case Qt::Key_Up: sy = -1; break;
    case Qt::Key_Down: sy = 1; break;
    default: break;
    }
    if ((sx != 0 || sy != 0) && !busy && Collection().Selection.Count() > 0 &&
        (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // One screen pixel in document units, or with Shift one grid step, never less than 1 mm
        // (a page without a grid would otherwise creep by hundredths of a millimetre).
        constexpr int MinShiftStep = 100;
        const float scale = Collection().DeviceScale();
        const int pixel = std::max(1, RoundHalfEven(double(scale)));
        const int stepX = mods == Qt::ShiftModifier ? std::max(MinShiftStep, FComposer.GridX) : pixel;
        const int stepY = mods == Qt::ShiftModifier ? std::max(MinShiftStep, FComposer.GridY) : pixel;
        MoveSelectionBy(sx * stepX, sy * stepY);
        return;
    }
    TKvXCustomDesigner::keyPressEvent(event);
}

void TKvXPageDesigner::keyReleaseEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier && !event->isAutoRepeat()) {
        DeleteSelection();
        return;
    }
    TKvXCustomDesigner::keyReleaseEvent(event);
}

void TKvXPageDesigner::DeleteSelection()
{
    TKvXDesignCollection& coll = Collection();
    const auto query = [this](TKvDeleteQuery what) { return !OnDeleteQuery || OnDeleteQuery(this, what); };
    if (coll.Selection.Count() == 0) {
        query(TKvDeleteQuery::NothingSelected);
        return;
    }
    // Only the first selected item's lock counts.
    if (coll.Selection.Item(0)->Locked()) {
        query(TKvDeleteQuery::FirstLocked);
        return;
    }
    if (!query(TKvDeleteQuery::Confirm))
        return;
    coll.DeleteItems(coll.Selection.Items());
    Rebuild();
    Fire(OnDeleted);
    DoChanged();
}
