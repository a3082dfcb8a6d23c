#pragma once
// The scroll area a page designer sits in: it tells the designer when its size changes, so that
// the fitted zooms (Fit, Fit Width, Fit Height) follow the window. Ctrl with the wheel and a pinch
// zoom also over the ground round the page, as they do over the page itself.
#include "designer/PageDesigner.h"

#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QWheelEvent>

class TKvXDesignerScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    TKvXPageDesigner* Designer = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        if (Designer)
            Designer->UpdateZoom();
    }

    // Wheel events reach here in the viewport's coordinates (from the ground, or passed on by the
    // designer when Ctrl is not held).
    void wheelEvent(QWheelEvent* event) override
    {
        if (Designer && (event->modifiers() & Qt::ControlModifier)) {
            const QPoint delta = event->angleDelta();
            Designer->WheelZoom(ToDesigner(event->position()), delta.y() != 0 ? delta.y() : delta.x());
            event->accept();
            return;
        }
        QScrollArea::wheelEvent(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        if (Designer && event->type() == QEvent::NativeGesture) {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                Designer->PinchZoom(ToDesigner(gesture->position()), gesture->value());
                return true;
            }
        }
        return QScrollArea::viewportEvent(event);
    }

private:
    QPointF ToDesigner(const QPointF& inViewport) const
    {
        return inViewport - QPointF(Designer->pos());
    }
};
