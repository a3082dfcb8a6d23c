#pragma once
// The scroll area a page designer sits in: it tells the designer when its size changes, so that
// the fitted zooms (Fit, Fit Width, Fit Height) follow the window.
#include "designer/PageDesigner.h"

#include <QScrollArea>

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
};
