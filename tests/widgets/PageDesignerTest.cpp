// The page designer with real widgets and real events: zoom and placement in a scroll area, grid
// and guides, snapping, selecting, moving, resizing and deleting with the mouse and keys, and the
// selection marks as they appear on screen.
#include "widgetbase/Cursors.h"
#include "designer/DesignerScroll.h"
#include "designer/PageDesigner.h"
#include "window/DeleteQuestion.h"

#include "content/KvXLang.h"
#include "document/KvMeasures.h"
#include "document/KvXShapeItem.h"

#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The designer's setters take their own indices alone: neither a plain number nor an item's
// index of the same kind (nor the page's) reaches them, and the integer and Boolean indices of
// the designer do not stand in for each other. Checked at compile time.
template <typename Index>
constexpr bool SetsInteger = requires(TKvXPageDesigner& d, Index index) { d.SetIntegerValue(index, 0); }
    || requires(const TKvXPageDesigner& d, Index index) { d.GetIntegerValue(index); };
template <typename Index>
constexpr bool SetsBoolean = requires(TKvXPageDesigner& d, Index index) { d.SetBooleanValue(index, true); }
    || requires(const TKvXPageDesigner& d, Index index) { d.GetBooleanValue(index); };
template <typename Index>
constexpr bool SetsZoom = requires(TKvXPageDesigner& d, Index index) { d.SetZoomValue(index, 0); };
template <typename Index>
constexpr int SettersTaking = int(SetsInteger<Index>) | int(SetsBoolean<Index>) << 1 | int(SetsZoom<Index>) << 2;
static_assert(SettersTaking<TKvDesignerValueIndex> == 1);
static_assert(SettersTaking<TKvDesignerBoolIndex> == 2);
static_assert(SettersTaking<TKvZoomValueIndex> == 4);
static_assert(SettersTaking<int> == 0);
static_assert(SettersTaking<TKvIntegerIndex> == 0);
static_assert(SettersTaking<TKvBoolIndex> == 0);
static_assert(SettersTaking<TKvPageValueIndex> == 0);

// Scroll bars 17 pixels wide, as the classic desktop draws them.
class TScrollBar17Style : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return 17;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Counts page renders.
class TCountingDesigner : public TKvXPageDesigner {
public:
    using TKvXPageDesigner::TKvXPageDesigner;
    void Rebuild() override
    {
        ++Rebuilds;
        TKvXPageDesigner::Rebuild();
    }
    int Rebuilds = 0;
};

// A designer in a scroll area of a given size, as the main window holds it.
struct THost {
    // A widget does not own the style set on it; the style must outlive the scroll area.
    std::unique_ptr<QStyle> style = std::make_unique<TScrollBar17Style>();
    TKvXDesignerScroll scroll;
    TCountingDesigner* designer;

    explicit THost(QSize size = QSize(600, 800))
    {
        scroll.setFrameShape(QFrame::NoFrame);
        scroll.setStyle(style.get());
        scroll.resize(size);
        designer = new TCountingDesigner;
        // The window says what a delete meets; the host does as the window does.
        designer->OnDeleteQuery = KvAnswerDeleteQuery;
        scroll.setWidget(designer);
        designer->SetIntegerValue(dvLeftMargin, 2000);
        designer->SetIntegerValue(dvTopMargin, 2000);
        designer->SetIntegerValue(dvRightMargin, 1000);
        designer->SetIntegerValue(dvBottomMargin, 1000);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        designer->UpdateZoom();
    }

    TKvDShapeItem* AddRect(int left, int top, int width, int height)
    {
        auto* item = static_cast<TKvDShapeItem*>(designer->Collection().AddItemOf(TKvDShapeItem::StaticClassInfo()));
        item->SetIntegerValue(diLeft, left);
        item->SetIntegerValue(diTop, top);
        item->SetIntegerValue(diWidth, width);
        item->SetIntegerValue(diHeight, height);
        designer->UpdateScale();
        designer->Rebuild();
        return item;
    }
};

QPoint Centre(const TRect& r)
{
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

QPoint HandleCentre(const TKvDesignItem* item, int handle)
{
    const TRect& r = item->HitRects[std::size_t(handle)];
    return QPoint(r.Left + 3, r.Top + 3);
}

void Drag(QWidget* w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// Answers the next message box with the button captioned Answer and records its text.
class TMessageAnswer : public QObject {
public:
    explicit TMessageAnswer(const QString& answer) : FAnswer(answer)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            Text = box->text();
            Shown = true;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == FAnswer)
                    b->click();
            timer->stop();
        });
        timer->start(10);
    }
    QString Text;
    bool Shown = false;

private:
    QString FAnswer;
};

// The page point (document units) shown at a point of the scroll area's viewport.
QPointF PageAt(const TKvXPageDesigner* d, QPointF inViewport)
{
    const int b = d->BorderWidth();
    const QPointF at = inViewport - QPointF(d->pos());
    return QPointF((at.x() - b) * d->PageWidth() / (d->width() - 2 * b),
                   (at.y() - b) * d->PageHeight() / (d->height() - 2 * b));
}

// How far apart two page points lie on screen at the designer's present zoom, in pixels.
double ScreenDistance(const TKvXPageDesigner* d, QPointF a, QPointF b)
{
    const double pixelsPerUnit = double(d->width() - 2 * d->BorderWidth()) / d->PageWidth();
    return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())) * pixelsPerUnit;
}

// A wheel turned over Target at At (its own coordinates) by Delta eighths of a degree.
bool SendWheel(QWidget* target, QPointF at, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    return wheel.isAccepted();
}

QRgb Pixel(const QImage& image, QPoint p)
{
    return image.pixel(p) & 0xFFFFFF;
}

} // namespace

class PageDesignerTest : public QObject {
    Q_OBJECT

private slots:
    void zoomSizeIsClampedAndUnchangedValuesDoNotRebuild();
    void ctrlWheelZoomsAroundThePointer_data();
    void ctrlWheelZoomsAroundThePointer();
    void wheelZoomKeepsToTheLimitsAndPlainWheelScrolls();
    void smallWheelStepsAndPinchesAddUp();
    void fitZoomInAScrollArea_data();
    void fitZoomInAScrollArea();
    void viewSizeKeepsTheRelativeScrollPosition();
    void dragScrollMovesTheScrollBars();
    void gridAndGuideListsFollowTheDesignerValues();
    void denseGridIsSolidAndPreviewHidesGridAndGuides();
    void snapping_data();
    void snapping();
    void handlesAreTestedBeforeTheBodyInTheirOrder();
    void dragMovesTheItemByTheMouseDistance_data();
    void dragMovesTheItemByTheMouseDistance();
    void dragOnAHandleResizesThatEdge();
    void leftEdgeDraggedPastTheRightGivesWidthZero();
    void clickWithoutMovingStillSnaps();
    void withoutFastADragChangesNothingButSnaps();
    void dragFrameFollowsTheMouseAndHidesAtRelease();
    void clickSelectsTopmostAndEmptySpaceClears();
    void multipleSelectionMovesTogether();
    void lockedItemIsSelectedButNeitherDraggedNorDeleted();
    void deleteKeyAsksAndDeletes();
    void selectionMarksOnScreen();
    void pageSizeChangeScalesItems();
    void customCursorsHaveTheirHotSpots();
    void deleteQuestionSpeaksTheCurrentLanguage();
    void shiftClickAddsAndRemovesItems();
    void bandOverEmptySpaceSelectsWhatLiesInside();
    void keysSelectAllClearAndNudge();
};

void PageDesignerTest::zoomSizeIsClampedAndUnchangedValuesDoNotRebuild()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetZoomSize(505);
    QCOMPARE(d.ZoomSize(), 500);
    d.SetZoomSize(10);
    d.SetZoom(zoCustom);
    const int before = d.Rebuilds;
    const QSize size = d.size();
    d.SetZoomSize(d.ZoomSize() - 25); // zoom out from the minimum
    QCOMPARE(d.ZoomSize(), 10);
    QCOMPARE(d.Rebuilds, before);
    QCOMPARE(d.size(), size);
    // Raising the minimum drags the zoom with it; lowering the maximum too.
    d.SetMinZoom(50);
    QCOMPARE(d.ZoomSize(), 50);
    d.SetZoomSize(300);
    d.SetMaxZoom(200);
    QCOMPARE(d.ZoomSize(), 200);
}

void PageDesignerTest::ctrlWheelZoomsAroundThePointer_data()
{
    QTest::addColumn<int>("startZoom"); // 0: Fit Height
    QTest::addColumn<QPoint>("pointer"); // in the viewport
    QTest::addColumn<bool>("overPage"); // the wheel turns over the page, else over the ground round it
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("kept"); // the page point under the pointer stays there
    // At 100 % the page (794 x 1123 pixels) is larger than the 600 x 800 view: it scrolls.
    QTest::newRow("in, middle") << 100 << QPoint(300, 400) << true << 120 << 120 << true;
    QTest::newRow("in, near the top left") << 100 << QPoint(40, 30) << true << 120 << 120 << true;
    QTest::newRow("in, near the bottom right") << 100 << QPoint(560, 760) << true << 120 << 120 << true;
    QTest::newRow("two notches in") << 100 << QPoint(200, 500) << true << 240 << 144 << true;
    QTest::newRow("out") << 200 << QPoint(250, 300) << true << -120 << 167 << true;
    // Fit Height shows the page at 70 % in this view, narrower than the view; 84 % scrolls.
    QTest::newRow("from a fitted zoom") << 0 << QPoint(300, 380) << true << 120 << 84 << true;
    // At 50 % the page is smaller than the view: the ground round it takes the wheel too, and a
    // page still smaller than the view stays centred.
    QTest::newRow("over the ground") << 50 << QPoint(300, 60) << false << 120 << 60 << false;
}

// The page point under the mouse stays under it: the scroll area scrolls to where it went.
void PageDesignerTest::ctrlWheelZoomsAroundThePointer()
{
    QFETCH(int, startZoom);
    QFETCH(QPoint, pointer);
    QFETCH(bool, overPage);
    QFETCH(int, delta);
    QFETCH(int, zoom);
    QFETCH(bool, kept);
    THost host;
    TKvXPageDesigner* d = host.designer;
    host.scroll.Designer = host.designer;
    if (startZoom > 0) {
        d->SetZoomSize(startZoom);
        d->SetZoom(zoCustom);
        // Somewhere in the middle of the page, so that it can scroll every way.
        host.scroll.horizontalScrollBar()->setValue(host.scroll.horizontalScrollBar()->maximum() / 2);
        host.scroll.verticalScrollBar()->setValue(host.scroll.verticalScrollBar()->maximum() / 3);
    } else {
        d->SetZoom(zoHeight);
    }
    int zoomEvents = 0;
    d->OnZoomChanged = [&zoomEvents](TKvXPageDesigner*) { ++zoomEvents; };
    QCOMPARE(d->geometry().contains(pointer), overPage);
    const QPointF before = PageAt(d, pointer);
    if (overPage)
        QVERIFY(SendWheel(d, pointer - d->pos(), delta, Qt::ControlModifier));
    else
        QVERIFY(SendWheel(host.scroll.viewport(), pointer, delta, Qt::ControlModifier));
    QCOMPARE(d->Zoom(), zoCustom);
    QCOMPARE(d->ShownZoom(), zoom);
    QCOMPARE(d->ZoomSize(), zoom);
    QVERIFY(zoomEvents > 0);
    const QPointF after = PageAt(d, pointer);
    if (!kept) {
        QCOMPARE(d->pos(), QPoint((600 - d->width()) / 2, (800 - d->height()) / 2));
        return;
    }
    QVERIFY2(ScreenDistance(d, before, after) <= 1.0,
             qPrintable(QStringLiteral("moved %1 pixels").arg(ScreenDistance(d, before, after))));
}

void PageDesignerTest::wheelZoomKeepsToTheLimitsAndPlainWheelScrolls()
{
    THost host;
    TKvXPageDesigner* d = host.designer;
    d->SetZoomSize(480);
    d->SetZoom(zoCustom);
    const QPoint middle(300, 400);
    // One notch more would be 576 %: the designer's maximum is the end, and more stays there.
    QVERIFY(SendWheel(d, middle - d->pos(), 120, Qt::ControlModifier));
    QCOMPARE(d->ZoomSize(), d->MaxZoom());
    QVERIFY(SendWheel(d, middle - d->pos(), 120, Qt::ControlModifier));
    QCOMPARE(d->ZoomSize(), d->MaxZoom());
    // And the first notch back out counts at once.
    QVERIFY(SendWheel(d, middle - d->pos(), -120, Qt::ControlModifier));
    QCOMPARE(d->ZoomSize(), 417);

    d->SetMinZoom(20);
    d->SetZoomSize(22);
    QVERIFY(SendWheel(d, QPointF(5, 5), -240, Qt::ControlModifier));
    QCOMPARE(d->ZoomSize(), 20);

    // Without Ctrl the designer leaves the wheel to the scroll area, which scrolls.
    d->SetZoomSize(100);
    host.scroll.verticalScrollBar()->setValue(0);
    QVERIFY(!SendWheel(d, middle - d->pos(), -120, Qt::NoModifier));
    QVERIFY(!SendWheel(d, middle - d->pos(), -120, Qt::ShiftModifier));
    SendWheel(host.scroll.viewport(), middle, -120, Qt::NoModifier);
    QCOMPARE(d->ZoomSize(), 100);
    QVERIFY(host.scroll.verticalScrollBar()->value() > 0);
}

void PageDesignerTest::smallWheelStepsAndPinchesAddUp()
{
    THost host;
    TKvXPageDesigner* d = host.designer;
    host.scroll.Designer = host.designer;
    d->SetZoomSize(100);
    d->SetZoom(zoCustom);
    const QPointF at(300, 400);
    // A fine wheel sends eighths of a notch; eight of them are one notch.
    for (int i = 0; i < 8; ++i)
        SendWheel(d, at - d->pos(), 15, Qt::ControlModifier);
    QCOMPARE(d->ZoomSize(), 120);

    // A trackpad pinch: each step a small change of scale, the point under the fingers kept.
    const QPointF fingers(150, 250);
    const QPointF before = PageAt(d, fingers);
    for (qreal value : {0.002, 0.002, 0.1, 0.1}) {
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, fingers - d->pos(),
                                  fingers - d->pos(), d->mapToGlobal(fingers - d->pos()), value, QPointF());
        QApplication::sendEvent(d, &pinch);
        QVERIFY(pinch.isAccepted());
    }
    // 120 × 1.004, 1.1 and 1.1, each taken to a whole percent.
    QCOMPARE(d->ZoomSize(), 146);
    QVERIFY(ScreenDistance(d, before, PageAt(d, fingers)) <= 1.0);
    // Pinched on the view itself (the ground round a smaller page), it zooms as well.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(5, 5),
                              QPointF(5, 5), host.scroll.viewport()->mapToGlobal(QPointF(5, 5)), -0.5, QPointF());
    QApplication::sendEvent(host.scroll.viewport(), &pinch);
    QCOMPARE(d->ZoomSize(), 73);
}

void PageDesignerTest::fitZoomInAScrollArea_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("resolution");
    // 600 x 800 less 17-pixel scroll bars and the border on both sides: a 581 x 781 box.
    QTest::newRow("fit") << int(zoFit) << QSize(552, 781) << 67;
    QTest::newRow("width") << int(zoWidth) << QSize(581, 822) << 70;
    QTest::newRow("height") << int(zoHeight) << QSize(552, 781) << 67;
}

void PageDesignerTest::fitZoomInAScrollArea()
{
    QFETCH(int, zoom);
    QFETCH(QSize, picture); // the page's size for the zoom
    QFETCH(int, resolution);
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetZoom(TKvZoomType(zoom));
    d.UpdateZoom();
    QCOMPARE(d.size(), picture + QSize(2, 2));
    QCOMPARE(d.Collection().Resolution(), resolution);
    // The page is rendered at the whole view resolution that comes nearest.
    QCOMPARE(d.PagePicture().Width(), DevicePixels(resolution, 21000));
    QCOMPARE(d.Collection().DeviceScale(), float(21000) / float(picture.width()));
    if (zoom != zoWidth)
        QCOMPARE(d.x(), (host.scroll.viewport()->width() - d.width()) / 2); // centred

    // A percentage of the true size at the screen's resolution.
    d.SetZoomSize(200);
    d.SetZoom(zoCustom);
    const int w = RoundEven(21000 / 2540.0 * d.ScreenResX() * 2);
    QCOMPARE(d.width(), w + 2);
}

void PageDesignerTest::viewSizeKeepsTheRelativeScrollPosition()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetZoomSize(200);
    d.SetZoom(zoCustom);
    QScrollBar* v = host.scroll.verticalScrollBar();
    QVERIFY(v->maximum() > 100);
    v->setValue(v->maximum() / 4);
    const double relative = double(v->value()) / v->maximum();
    d.SetZoomSize(300);
    QVERIFY(qAbs(v->value() - relative * v->maximum()) <= 1.0);
}

void PageDesignerTest::dragScrollMovesTheScrollBars()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetDragScroll(true);
    QCOMPARE(d.cursor().shape(), Qt::ArrowCursor); // at a fitted zoom there is nothing to scroll
    d.SetZoomSize(300);
    d.SetZoom(zoCustom);
    QCOMPARE(d.cursor().shape(), Qt::BitmapCursor);
    QScrollBar* h = host.scroll.horizontalScrollBar();
    QScrollBar* v = host.scroll.verticalScrollBar();
    h->setValue(200);
    v->setValue(300);
    // The recorded point stays while the control moves under the mouse.
    QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(400, 500));
    QTest::mouseMove(&d, QPoint(380, 470));
    QCOMPARE(h->value(), 220);
    QCOMPARE(v->value(), 330);
    QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(390, 490));
    QCOMPARE(h->value(), 230);
    QCOMPARE(v->value(), 340);
}

void PageDesignerTest::gridAndGuideListsFollowTheDesignerValues()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetIntegerValue(dvColumns, 3);
    d.SetIntegerValue(dvColumnSpacing, 500);
    const TKvXPageComposer& c = d.Composer();
    QCOMPARE(c.GridLinesX.first(), 2000);
    QCOMPARE(c.GridLinesX[1], 2100);
    QCOMPARE(c.GridLinesX[2], 2500);
    QCOMPARE(c.GridLinesX[c.GridLinesX.size() - 2], 19700);
    QCOMPARE(c.GridLinesX.last(), 20000);
    QCOMPARE(c.GridLinesX.size(), 2 + 1 + 44);
    QCOMPARE(c.GuideLinesX, (QVector<int>{2000, 7666, 8166, 13832, 14332, 20000}));
    QCOMPARE(c.GuideLinesY, (QVector<int>{2000, 28700}));
}

void PageDesignerTest::denseGridIsSolidAndPreviewHidesGridAndGuides()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetGridColor(clRed);
    d.SetBooleanValue(dbShowGrid, true);
    // At 67 DPI 4 mm are 10.5 pixels: a dotted grid.
    QVERIFY(!d.Composer().DenseGrid);
    const QImage& page = d.PagePicture().Image();
    const int x = d.Composer().GridPixelsX[3];
    int red = 0;
    for (int y = 300; y < 310; ++y)
        red += Pixel(page, QPoint(x, y)) == 0xFF0000;
    QVERIFY2(red > 0 && red < 10, "a dotted line has gaps");
    // 3 mm lines are 7.9 pixels apart: solid.
    d.SetIntegerValue(dvGridX, 300);
    QVERIFY(d.Composer().DenseGrid);
    const int x2 = d.Composer().GridPixelsX[3];
    for (int y = 300; y < 310; ++y)
        QCOMPARE(Pixel(d.PagePicture().Image(), QPoint(x2, y)), QRgb(0xFF0000));

    d.SetGuidesColor(clBlue);
    d.SetIntegerValue(dvColumns, 2);
    d.SetBooleanValue(dbShowGuides, true);
    d.SetPaintOptions(TKvDesignPaintOptions{dpoPreview});
    d.Rebuild();
    const QImage preview = d.PagePicture().Image();
    for (int y = 0; y < preview.height(); y += 3)
        for (int xx = 0; xx < preview.width(); ++xx)
            QVERIFY(Pixel(preview, QPoint(xx, y)) == 0xFFFFFF);
}

void PageDesignerTest::snapping_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("guides");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("snapped");
    // Grid 400 anchored at 10500 between margins 2000 and 20000: 2000, 2100, 2500, ...
    QTest::newRow("a step before the margin stays") << true << false << 1600 << 1600;
    QTest::newRow("just inside a step goes to the margin") << true << false << 1601 << 2000;
    QTest::newRow("the line after the margin falls back") << true << false << 2100 << 2000;
    QTest::newRow("just past it") << true << false << 2101 << 2100;
    QTest::newRow("below the half") << true << false << 2299 << 2100;
    QTest::newRow("exact half goes up") << true << false << 2300 << 2500;
    QTest::newRow("up to the next half") << true << false << 2699 << 2500;
    QTest::newRow("past the right margin within a step") << true << false << 20399 << 20000;
    QTest::newRow("a step past the right margin stays") << true << false << 20400 << 20400;
    // Column guides at 2000, 7666, 8166, 13832, 14332, 20000 catch within 300 units.
    QTest::newRow("guide catches from below") << true << true << 7367 << 7666;
    QTest::newRow("guide catches from above") << true << true << 7965 << 7666; // the first guide in reach wins
    QTest::newRow("out of reach of guides") << false << true << 11000 << 11000;
    QTest::newRow("guides alone") << false << true << 13600 << 13832;
    QTest::newRow("nothing on") << false << false << 2101 << 2101;
}

void PageDesignerTest::snapping()
{
    QFETCH(bool, grid);
    QFETCH(bool, guides);
    QFETCH(int, value);
    QFETCH(int, snapped);
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetIntegerValue(dvColumns, 3);
    d.SetIntegerValue(dvColumnSpacing, 500);
    d.SetBooleanValue(dbSnapToGrid, grid);
    d.SetBooleanValue(dbSnapToGuides, guides);
    QCOMPARE(d.SnapX(value), snapped);
}

void PageDesignerTest::handlesAreTestedBeforeTheBodyInTheirOrder()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(5000, 5000, 6000, 4000);
    const auto& h = item->HitRects;
    struct Case {
        QPoint at;
        int handle;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {QPoint(h[1].Left, h[1].Top), 1, Qt::SizeFDiagCursor},
        {QPoint(h[2].Right - 1, h[2].Bottom - 1), 2, Qt::SizeBDiagCursor},
        {HandleCentre(item, 3), 3, Qt::SizeBDiagCursor},
        {HandleCentre(item, 4), 4, Qt::SizeFDiagCursor},
        {HandleCentre(item, 5), 5, Qt::SizeHorCursor},
        {HandleCentre(item, 6), 6, Qt::SizeVerCursor},
        {HandleCentre(item, 7), 7, Qt::SizeHorCursor},
        {HandleCentre(item, 8), 8, Qt::SizeVerCursor},
        {Centre(h[0]), 0, Qt::BitmapCursor},
    };
    for (const Case& c : cases) {
        d.HoverTest(item, c.at.x(), c.at.y());
        QCOMPARE(d.ActiveHandle(), c.handle);
        QCOMPARE(d.cursor().shape(), c.cursor);
    }
    // Right and bottom edges of a square are outside it; away from everything the arrow returns
    // and the handle keeps its value.
    d.HoverTest(item, h[8].Right + 40, h[8].Bottom + 40);
    QCOMPARE(d.ActiveHandle(), 0);
    QCOMPARE(d.cursor().shape(), Qt::ArrowCursor);
    d.HoverTest(item, HandleCentre(item, 4).x(), HandleCentre(item, 4).y());
    d.HoverTest(item, h[4].Right, h[4].Top);
    QCOMPARE(d.ActiveHandle(), 4);

    // A small item's squares overlap: the corner comes before the edge middle.
    TKvDShapeItem* tiny = host.AddRect(15000, 15000, 100, 100);
    const TRect& t1 = tiny->HitRects[1];
    QVERIFY(PtInRect(tiny->HitRects[6], TPoint{t1.Right - 1, t1.Top}));
    d.HoverTest(tiny, t1.Right - 1, t1.Top);
    QCOMPARE(d.ActiveHandle(), 1);
}

void PageDesignerTest::dragMovesTheItemByTheMouseDistance_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QPoint>("delta");
    QTest::newRow("free") << false << QPoint(37, 23);
    QTest::newRow("free, up and left") << false << QPoint(-19, -11);
    QTest::newRow("snapped to the grid") << true << QPoint(37, 23);
}

void PageDesignerTest::dragMovesTheItemByTheMouseDistance()
{
    QFETCH(bool, snap);
    QFETCH(QPoint, delta);
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetBooleanValue(dbSnapToGrid, snap);
    TKvDShapeItem* item = host.AddRect(5000, 6000, 4000, 3000);
    int moved = 0, changed = 0;
    d.OnMoved = [&](TKvXPageDesigner*) { ++moved; };
    d.SetOnChanged([&](TKvXPageDesigner*) { ++changed; });
    const QPoint from = Centre(item->HitRects[0]);
    Drag(&d, from, from + delta);
    const float scale = d.Collection().DeviceScale();
    const int dx = RoundEven(double(float(delta.x()) * scale));
    const int dy = RoundEven(double(float(delta.y()) * scale));
    QCOMPARE(item->Left(), d.SnapX(5000 + dx));
    QCOMPARE(item->Top(), d.SnapY(6000 + dy));
    if (snap) {
        QVERIFY(d.Composer().GridLinesX.contains(item->Left()));
        QVERIFY(d.Composer().GridLinesY.contains(item->Top()));
    } else {
        QCOMPARE(item->Left(), 5000 + dx);
    }
    QCOMPARE(item->Width(), 4000);
    QCOMPARE(moved, 1);
    QVERIFY(changed >= 1);
    QVERIFY(item->Selected());
}

void PageDesignerTest::dragOnAHandleResizesThatEdge()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(5000, 6000, 4000, 3000);
    int sized = 0;
    d.OnSized = [&](TKvXPageDesigner*) { ++sized; };
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(item->HitRects[0]));
    QVERIFY(item->Selected());
    const float scale = d.Collection().DeviceScale();
    const int before = d.Rebuilds;
    // Bottom-right corner: right and bottom edges move, left and top stay.
    Drag(&d, HandleCentre(item, 4), HandleCentre(item, 4) + QPoint(20, 10));
    QCOMPARE(item->Left(), 5000);
    QCOMPARE(item->Top(), 6000);
    QCOMPARE(item->Width(), 4000 + RoundEven(double(20.0f * scale)));
    QCOMPARE(item->Height(), 3000 + RoundEven(double(10.0f * scale)));
    QCOMPARE(sized, 1);
    QCOMPARE(d.Rebuilds, before + 1); // rendered once, at the release
    // The left edge middle: only the left edge.
    const int right = item->Left() + item->Width();
    Drag(&d, HandleCentre(item, 5), HandleCentre(item, 5) + QPoint(-15, 30));
    QCOMPARE(item->Left(), 5000 - RoundEven(double(15.0f * scale)));
    QCOMPARE(item->Left() + item->Width(), right);
    QCOMPARE(item->Top(), 6000);
}

void PageDesignerTest::leftEdgeDraggedPastTheRightGivesWidthZero()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(5000, 6000, 2000, 3000);
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(item->HitRects[0]));
    Drag(&d, HandleCentre(item, 5), HandleCentre(item, 5) + QPoint(200, 0));
    QCOMPARE(item->Width(), 0);
}

void PageDesignerTest::clickWithoutMovingStillSnaps()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(5050, 6120, 4000, 3000);
    d.SetBooleanValue(dbSnapToGrid, true);
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(item->HitRects[0]));
    QCOMPARE(item->Left(), d.SnapX(5050));
    QCOMPARE(item->Top(), d.SnapY(6120));
    QVERIFY(item->Left() != 5050);
}

void PageDesignerTest::withoutFastADragChangesNothingButSnaps()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    d.SetFast(false);
    TKvDShapeItem* item = host.AddRect(5000, 6000, 4000, 3000);
    const QPoint from = Centre(item->HitRects[0]);
    QTest::mousePress(&d, Qt::LeftButton, {}, from);
    QTest::mouseMove(&d, from + QPoint(50, 50));
    QVERIFY(!d.DragFrame()->isVisible());
    QTest::mouseRelease(&d, Qt::LeftButton, {}, from + QPoint(50, 50));
    QCOMPARE(item->Left(), 5000);
    QCOMPARE(item->Top(), 6000);
}

void PageDesignerTest::dragFrameFollowsTheMouseAndHidesAtRelease()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(5000, 6000, 4000, 3000);
    const TRect start = item->HitRects[0];
    const QPoint from = Centre(start);
    const int before = d.Rebuilds;
    QTest::mousePress(&d, Qt::LeftButton, {}, from);
    QVERIFY(d.Moving());
    QVERIFY(!d.DragFrame()->isVisible());
    QTest::mouseMove(&d, from + QPoint(30, 40));
    QVERIFY(d.DragFrame()->isVisible());
    QCOMPARE(d.DragFrame()->geometry(),
             QRect(start.Left + 30, start.Top + 40, start.Right - start.Left, start.Bottom - start.Top));
    QCOMPARE(d.Rebuilds, before); // the page is not rendered while dragging
    // With the grid on, the frame's left edge lands on a grid line's pixel.
    d.SetBooleanValue(dbSnapToGrid, true);
    QTest::mouseMove(&d, from + QPoint(31, 41));
    const int left = d.DragFrame()->geometry().left();
    QCOMPARE(left, d.SnapPixelX(start.Left + 31));
    QTest::mouseRelease(&d, Qt::LeftButton, {}, from + QPoint(31, 41));
    QVERIFY(!d.DragFrame()->isVisible());
    QVERIFY(!d.Moving());
}

void PageDesignerTest::clickSelectsTopmostAndEmptySpaceClears()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* below = host.AddRect(5000, 5000, 6000, 6000);
    TKvDShapeItem* above = host.AddRect(7000, 7000, 2000, 2000);
    int selectionChanges = 0;
    d.OnSelectedChanged = [&](TKvXPageDesigner*) { ++selectionChanges; };
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(above->HitRects[0]));
    QVERIFY(above->Selected());
    QVERIFY(!below->Selected());
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(below->HitRects[0]) - QPoint(0, 50));
    QVERIFY(below->Selected());
    QVERIFY(!above->Selected());
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 5, d.height() - 5));
    QCOMPARE(d.Collection().Selection.Count(), 0);
    QVERIFY(selectionChanges >= 4);
}

void PageDesignerTest::multipleSelectionMovesTogether()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* a = host.AddRect(3000, 3000, 2000, 2000);
    TKvDShapeItem* b = host.AddRect(9000, 12000, 3000, 1000);
    b->SetLocked(true); // a locked member of a multiple selection moves with it
    a->SetSelected(true);
    b->SetSelected(true);
    Drag(&d, Centre(a->HitRects[0]), Centre(a->HitRects[0]) + QPoint(10, 20));
    QVERIFY(a->Selected() && b->Selected());
    const int dx = a->Left() - 3000, dy = a->Top() - 3000;
    QVERIFY(dx > 0 && dy > 0);
    QCOMPARE(b->Left(), 9000 + dx);
    QCOMPARE(b->Top(), 12000 + dy);
}

void PageDesignerTest::lockedItemIsSelectedButNeitherDraggedNorDeleted()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(5000, 6000, 4000, 3000);
    item->SetLocked(true);
    const QPoint from = Centre(item->HitRects[0]);
    Drag(&d, from, from + QPoint(40, 40));
    QVERIFY(item->Selected());
    QCOMPARE(item->Left(), 5000);
    // Its handles cannot be grabbed either.
    Drag(&d, HandleCentre(item, 4), HandleCentre(item, 4) + QPoint(40, 40));
    QCOMPARE(item->Width(), 4000);
    QVERIFY(item->Selected());
    // Silver handles on screen.
    const QImage shot = d.grab().toImage();
    QCOMPARE(Pixel(shot, HandleCentre(item, 4)), QRgb(0xC0C0C0));

    TMessageAnswer answer(QStringLiteral("OK"));
    QTest::keyClick(&d, Qt::Key_Delete);
    QTRY_VERIFY(answer.Shown);
    QCOMPARE(answer.Text, QStringLiteral("You cannot delete locked object!"));
    QCOMPARE(d.Collection().Count(), 1);
}

void PageDesignerTest::deleteKeyAsksAndDeletes()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    {
        TMessageAnswer answer(QStringLiteral("OK"));
        QTest::keyClick(&d, Qt::Key_Delete);
        QTRY_VERIFY(answer.Shown);
        QCOMPARE(answer.Text, QStringLiteral("No object selected!"));
    }
    TKvDShapeItem* a = host.AddRect(3000, 3000, 2000, 2000);
    TKvDShapeItem* b = host.AddRect(9000, 12000, 3000, 1000);
    host.AddRect(15000, 20000, 1000, 1000);
    a->SetSelected(true);
    b->SetSelected(true);
    int deleted = 0;
    d.OnDeleted = [&](TKvXPageDesigner*) { ++deleted; };
    {
        TMessageAnswer answer(QStringLiteral("No"));
        QTest::keyClick(&d, Qt::Key_Delete);
        QTRY_VERIFY(answer.Shown);
        QCOMPARE(answer.Text, QStringLiteral("Are you sure you want to delete selected object?"));
        QCOMPARE(d.Collection().Count(), 3);
        QCOMPARE(deleted, 0);
    }
    {
        // Other keys and Delete with a modifier are not the designer's.
        QTest::keyClick(&d, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(&d, Qt::Key_Backspace);
        QCOMPARE(d.Collection().Count(), 3);
    }
    {
        TMessageAnswer answer(QStringLiteral("Yes"));
        QTest::keyClick(&d, Qt::Key_Delete);
        QTRY_COMPARE(d.Collection().Count(), 1);
        QCOMPARE(d.Collection().Selection.Count(), 0);
        QCOMPARE(d.Collection().ZOrder.Count(), 1);
        QCOMPARE(deleted, 1);
    }
}

void PageDesignerTest::selectionMarksOnScreen()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(5000, 6000, 4000, 3000);
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(item->HitRects[0]));
    const QImage shot = d.grab().toImage();
    const TRect& r = item->HitRects[0];
    // The outline runs on the bounds' first column: white under black dots.
    int white = 0, black = 0;
    const TRect& middle = item->HitRects[5];
    for (int y = r.Top + 10; y < middle.Top; ++y) {
        const QRgb c = Pixel(shot, QPoint(r.Left, y));
        white += c == 0xFFFFFF;
        black += c == 0x000000;
    }
    QVERIFY(white > 0 && black > 0);
    QCOMPARE(white + black, middle.Top - r.Top - 10);
    // Red handles framed in black, 7 x 7 pixels.
    for (int k = 1; k <= 8; ++k) {
        const TRect& h = item->HitRects[std::size_t(k)];
        QCOMPARE(h.Right - h.Left, 7);
        QCOMPARE(Pixel(shot, QPoint(h.Left + 3, h.Top + 3)), QRgb(0xFF0000));
        QCOMPARE(Pixel(shot, QPoint(h.Left, h.Top)), QRgb(0x000000));
        QCOMPARE(Pixel(shot, QPoint(h.Right - 1, h.Bottom - 1)), QRgb(0x000000));
    }
    // The one-pixel black frame round the control and the page picture inside it.
    QCOMPARE(Pixel(shot, QPoint(0, 0)), QRgb(0x000000));
    QCOMPARE(Pixel(shot, QPoint(d.width() - 1, d.height() - 1)), QRgb(0x000000));
    QCOMPARE(Pixel(shot, QPoint(3, 3)), QRgb(0xFFFFFF));
    // Nothing selected: no marks.
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 5, d.height() - 5));
    const QImage clear = d.grab().toImage();
    QVERIFY(Pixel(clear, QPoint(item->HitRects[4].Left + 3, item->HitRects[4].Top + 3)) != 0xFF0000);
}

void PageDesignerTest::pageSizeChangeScalesItems()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(2000, 3000, 4000, 6000);
    // A4 to A5 portrait: one common factor of 14800 / 21000.
    d.SetPageSize(14800, 21000, true);
    QCOMPARE(d.PageWidth(), 14800);
    QCOMPARE(d.Collection().PageWidth(), 14800);
    float fx = 0, fy = 0;
    PageScaleFactors(21000, 29700, 14800, 21000, true, fx, fy);
    QCOMPARE(fx, fy);
    QCOMPARE(item->Width(), RoundEven(double(4000 * fx)));
    QCOMPARE(item->Height(), RoundEven(double(6000 * fy)));
    // To landscape without proportion: each axis by itself.
    d.SetPageSize(29700, 21000, false);
    PageScaleFactors(14800, 21000, 29700, 21000, false, fx, fy);
    QVERIFY(fx > 2 && fy == 1.0f);
    // The fitted view follows the page.
    QVERIFY(d.PagePicture().Width() > d.PagePicture().Height());
}

void PageDesignerTest::customCursorsHaveTheirHotSpots()
{
    for (int slot : {crHMove, crHPoint, crPick}) {
        QPoint hot;
        const QPixmap pixmap = KvCursorPixmap(slot, &hot);
        QVERIFY(!pixmap.isNull());
        const QImage image = pixmap.toImage();
        // The hot spot lies on the drawing, not in the transparent margin.
        int ink = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                ink += qAlpha(image.pixel(qBound(0, hot.x() + dx, 31), qBound(0, hot.y() + dy, 31))) > 0;
        QVERIFY2(ink > 0, qPrintable(QString::number(slot)));
    }
    QCOMPARE(KvCursor(0).shape(), Qt::ArrowCursor);
}

void PageDesignerTest::deleteQuestionSpeaksTheCurrentLanguage()
{
    QVERIFY(LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0));
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* item = host.AddRect(3000, 3000, 2000, 2000);
    item->SetSelected(true);
    {
        TMessageAnswer answer(QStringLiteral("Nein"));
        QTest::keyClick(&d, Qt::Key_Delete);
        QTRY_VERIFY(answer.Shown);
        QCOMPARE(answer.Text, QStringLiteral("Möchten Sie das gewählte Objekt wirklich löschen?"));
        QCOMPARE(d.Collection().Count(), 1);
    }
    {
        TMessageAnswer answer(QStringLiteral("Ja"));
        QTest::keyClick(&d, Qt::Key_Delete);
        QTRY_COMPARE(d.Collection().Count(), 0);
    }
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void PageDesignerTest::shiftClickAddsAndRemovesItems()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* a = host.AddRect(3000, 3000, 2000, 2000);
    TKvDShapeItem* b = host.AddRect(9000, 9000, 2000, 2000);
    TKvDShapeItem* locked = host.AddRect(3000, 12000, 2000, 2000);
    locked->SetLocked(true);
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(a->HitRects[0]));
    QTest::mouseClick(&d, Qt::LeftButton, Qt::ShiftModifier, Centre(b->HitRects[0]));
    QTest::mouseClick(&d, Qt::LeftButton, Qt::ShiftModifier, Centre(locked->HitRects[0]));
    QVERIFY(a->Selected() && b->Selected() && locked->Selected());
    QCOMPARE(d.Collection().Selection.Count(), 3);
    // Again with Shift takes it out, without moving anything.
    QTest::mouseClick(&d, Qt::LeftButton, Qt::ShiftModifier, Centre(a->HitRects[0]));
    QVERIFY(!a->Selected() && b->Selected());
    QCOMPARE(a->Left(), 3000);
    // An item added by Shift starts a move of the whole selection, as a plain click does.
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 5, d.height() - 5));
    QCOMPARE(d.Collection().Selection.Count(), 0);
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(b->HitRects[0]));
    const QPoint from = Centre(a->HitRects[0]);
    QTest::mousePress(&d, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(&d, from + QPoint(10, 10));
    QTest::mouseRelease(&d, Qt::LeftButton, Qt::ShiftModifier, from + QPoint(10, 10));
    QVERIFY(a->Selected() && b->Selected());
    QVERIFY(a->Left() > 3000);
    QCOMPARE(b->Left() - 9000, a->Left() - 3000);
}

void PageDesignerTest::bandOverEmptySpaceSelectsWhatLiesInside()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* inside = host.AddRect(3000, 3000, 2000, 2000);
    TKvDShapeItem* locked = host.AddRect(6000, 3000, 2000, 2000);
    locked->SetLocked(true);
    TKvDShapeItem* across = host.AddRect(7000, 8000, 4000, 2000);
    TKvDShapeItem* outside = host.AddRect(14000, 20000, 2000, 2000);
    outside->SetSelected(true);
    const QPoint from(inside->HitRects[0].Left - 5, inside->HitRects[0].Top - 5);
    const QPoint to((across->HitRects[0].Left + across->HitRects[0].Right) / 2, across->HitRects[0].Bottom + 5);
    QTest::mousePress(&d, Qt::LeftButton, {}, from);
    QTest::mouseMove(&d, (from + to) / 2);
    QTest::mouseMove(&d, to);
    QVERIFY(d.SelectionBand()->isVisible());
    QCOMPARE(d.SelectionBand()->geometry(), QRect(from, to).normalized());
    QTest::mouseRelease(&d, Qt::LeftButton, {}, to);
    QVERIFY(!d.SelectionBand()->isVisible());
    // A plain band starts from an empty selection; locked items are selected like by a click.
    QVERIFY(inside->Selected());
    QVERIFY(locked->Selected());
    QVERIFY(!across->Selected());
    QVERIFY(!outside->Selected());
    QCOMPARE(inside->Left(), 3000);
    // With Shift a band adds to what is selected.
    const QPoint from2(outside->HitRects[0].Left - 3, outside->HitRects[0].Top - 3);
    const QPoint to2(outside->HitRects[0].Right + 3, outside->HitRects[0].Bottom + 3);
    QTest::mousePress(&d, Qt::LeftButton, Qt::ShiftModifier, from2);
    QTest::mouseMove(&d, to2);
    QTest::mouseRelease(&d, Qt::LeftButton, Qt::ShiftModifier, to2);
    QVERIFY(inside->Selected() && outside->Selected());
    // Without a drag it stays a click on empty space: nothing is selected.
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.width() - 5, d.height() - 5));
    QCOMPARE(d.Collection().Selection.Count(), 0);
}

void PageDesignerTest::keysSelectAllClearAndNudge()
{
    THost host;
    TCountingDesigner& d = *host.designer;
    TKvDShapeItem* a = host.AddRect(3000, 3000, 2000, 2000);
    TKvDShapeItem* locked = host.AddRect(9000, 9000, 2000, 2000);
    locked->SetLocked(true);
    int moves = 0;
    d.OnMoved = [&](TKvXPageDesigner*) { ++moves; };
    d.setFocus();
    QTest::keyClick(&d, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(d.Collection().Selection.Count(), 2);

    // One screen pixel in document units; with Shift one grid step. Locked items stay.
    const int pixel = std::max(1, RoundEven(double(d.Collection().DeviceScale())));
    QTest::keyClick(&d, Qt::Key_Right);
    QCOMPARE(a->Left(), 3000 + pixel);
    QTest::keyClick(&d, Qt::Key_Up);
    QCOMPARE(a->Top(), 3000 - pixel);
    d.SetIntegerValue(dvGridX, 500);
    d.SetIntegerValue(dvGridY, 250);
    QTest::keyClick(&d, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(a->Left(), 3000 + pixel - 500);
    QTest::keyClick(&d, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(a->Top(), 3000 - pixel + 250);
    QCOMPARE(locked->Left(), 9000);
    QCOMPARE(locked->Top(), 9000);
    QCOMPARE(moves, 4);

    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(d.Collection().Selection.Count(), 0);
    // Without a selection the arrows are left to the scroll area.
    QTest::keyClick(&d, Qt::Key_Right);
    QCOMPARE(a->Left(), 3000 + pixel - 500);
    QCOMPARE(moves, 4);
    // Only a locked item selected: nothing moves and no move is reported.
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(locked->HitRects[0]));
    QTest::keyClick(&d, Qt::Key_Left);
    QCOMPARE(locked->Left(), 9000);
    QCOMPARE(moves, 4);

    // Without a grid, Shift moves by a millimetre, not by a hundredth of one.
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(a->HitRects[0]));
    d.SetIntegerValue(dvGridX, 0);
    d.SetIntegerValue(dvGridY, 0);
    const int left = a->Left(), top = a->Top();
    QTest::keyClick(&d, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&d, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(a->Left(), left + 100);
    QCOMPARE(a->Top(), top - 100);
}

QTEST_MAIN(PageDesignerTest)
#include "PageDesignerTest.moc"
