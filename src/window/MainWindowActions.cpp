// The main window's commands on the page: new items, z-order, lock, zoom, grid and guides.
#include "window/MainWindow.h"

#include "widgetbase/FileDialogs.h"
#include "widgetbase/MessageDialog.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"
#include "panels/ObjectPanel.h"
#include "panels/PagePanel.h"
#include "calendar/KvXMonthItem.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

#include <QAction>
#include <QActionGroup>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Each next new item in the same view lies 5 mm further down and right, ten times, then the
// cascade starts again.
constexpr int CascadeStep = 500;
constexpr int CascadeLength = 10;


} // namespace

TKvDesignItem* TKvDorrimalForm::NewItem(const TKvClassInfo& kind, const TKvDesignItem* look, int counter,
                                        const char* nameKey, bool placed)
{
    TKvXDesignCollection& page = FCalPage->Collection();
    TKvDesignItem* item = page.AddItemOf(kind);
    if (!item)
        return nullptr;
    if (look)
        item->Assign(*look);
    item->SetDeviceScale(page.DeviceScale());
    item->OnChange = page.ItemsOnChange();
    ++FCounters[counter];
    item->SetDisplayName(Translate(QString::fromLatin1(nameKey)) + QLatin1Char(' ') + QString::number(FCounters[counter]));
    FPlaceItem = placed ? item : nullptr;
    return item;
}

void TKvDorrimalForm::PlaceNewItem(TKvDesignItem* item, const TPoint* at)
{
    const int pageW = FCalPage->PageWidth(), pageH = FCalPage->PageHeight();
    TPoint centre;
    if (at) {
        centre = *at;
    } else {
        const TRect view = FCalPage->VisiblePageRect();
        if (!(view == FCascadeView))
            FCascade = 0;
        FCascadeView = view;
        const int step = (FCascade++ % CascadeLength) * CascadeStep;
        centre = TPoint{(view.Left + view.Right) / 2 + step, (view.Top + view.Bottom) / 2 + step};
    }
    auto place = [](int middle, int size, int page) {
        const int start = middle - size / 2;
        // Inside the page where it fits; a larger item starts at the page's edge.
        return size >= page ? 0 : std::clamp(start, 0, page - size);
    };
    item->SetIntegerValue(diLeft, place(centre.X, item->Width(), pageW));
    item->SetIntegerValue(diTop, place(centre.Y, item->Height(), pageH));
}

void TKvDorrimalForm::NewMonth()
{
    FinishNewItem(NewItem(TKvDMonthItem::StaticClassInfo(), &FIni.LastDesign.LMonth(), ctMonths, "CapMonth"));
}

void TKvDorrimalForm::NewText()
{
    auto* text = static_cast<TKvDTextItem*>(
        NewItem(TKvDTextItem::StaticClassInfo(), &FIni.LastDesign.LText(), ctTexts, "CapText"));
    if (text) {
        text->SetText(Translate(QStringLiteral("CapText")));
        // The box takes the text's own size: points to hundredths of a millimetre.
        text->FitToText(2540.0f / 72.0f, 2540.0f / 72.0f);
    }
    FinishNewItem(text);
}

void TKvDorrimalForm::NewShape(int shapeType)
{
    TKvXLastDesignItems& last = FIni.LastDesign;
    const TKvDesignItem* look = shapeType == stEllipse ? &last.LShapeEllipse()
        : shapeType == stRoundRect                    ? &last.LShapeRoundRect()
                                                      : &last.LShapeRect();
    const bool ellipse = shapeType == stEllipse;
    auto* shape = static_cast<TKvDShapeItem*>(NewItem(TKvDShapeItem::StaticClassInfo(), look,
                                                      ellipse ? ctEllipses : ctRects,
                                                      ellipse ? "CapEllipse" : "CapRectangle"));
    if (shape)
        shape->SetShapeType(TKvDShapeType(shapeType));
    FinishNewItem(shape);
}

QString TKvDorrimalForm::ChoosePictureFile(const QString& caption)
{
    // Pictures from a file, for an item or the background, start where the last picture came from.
    TKvXOpenDialog dialog(this);
    dialog.Caption = caption;
    dialog.Kind = fkPictures;
    dialog.Filter = KvPictureFilter();
    return dialog.Execute() ? dialog.FileName : QString();
}

void TKvDorrimalForm::NewImageFromFile()
{
    const QString file = ChoosePictureFile(Translate(QStringLiteral("CapInsertImage")));
    if (file.isEmpty())
        return;
    TKvPicture picture;
    const bool loaded = picture.LoadFromFile(file) && picture.Width() > 0 && picture.Height() > 0;
    // A picture that does not load leaves the item as the last look is, in size and place, and
    // with no picture: there is nothing to size or place it by.
    TKvDesignItem* image =
        NewItem(TKvDImageItem::StaticClassInfo(), &FIni.LastDesign.LImage(), ctImages, "CapImage", loaded);
    if (!image)
        return;
    if (loaded)
        SetNewImagePicture(image, picture, false, file);
    FinishNewItem(image);
}

void TKvDorrimalForm::FinishNewItem(TKvDesignItem* item, const char* stepKey)
{
    if (!item)
        return;
    if (item == FPlaceItem) {
        PlaceNewItem(item, FHasNextPlace ? &FNextPlace : nullptr);
        FPlaceItem = nullptr;
    }
    FHasNextPlace = false;
    if (QTreeWidgetItem* node = FDesignTree->AddItem(item))
        FDesignTree->setCurrentItem(node);
    FCalPage->Rebuild();
    CalPageChanged();
    RecordStep(stepKey);
}

TKvDesignItem* TKvDorrimalForm::FirstSelectedInPaintOrder() const
{
    const TKvXDesignCollection& page = FCalPage->Collection();
    for (TKvDesignItem* item : page.ZOrder.Items())
        if (item->Selected())
            return item;
    return nullptr;
}

void TKvDorrimalForm::ZOrderCommand(int how)
{
    TKvDesignItem* item = FirstSelectedInPaintOrder();
    if (!item)
        return;
    TKvDesignObjectList& z = FCalPage->Collection().ZOrder;
    int i = z.IndexOf(item);
    switch (how) {
    case 1: // forward, unless already the last
        if (i < z.Count() - 1)
            z.Exchange(i, i + 1);
        break;
    case -1:
        if (i > 0)
            z.Exchange(i, i - 1);
        break;
    case 2:
        for (; i < z.Count() - 1; ++i)
            z.Exchange(i, i + 1);
        break;
    case -2:
        for (; i > 0; --i)
            z.Exchange(i, i - 1);
        break;
    default: break;
    }
    FCalPage->Collection().RenumberZ();
    FCalPage->Rebuild();
    FCalPage->DoChanged();
    RecordStep(how == 2 ? "CapBringToFront" : how == 1 ? "CapBringForward" : how == -1 ? "CapSendBackward" : "CapSendToBack");
}

void TKvDorrimalForm::LockCommand(bool lock)
{
    if (TKvDesignItem* item = FirstSelectedInPaintOrder()) {
        item->SetLocked(lock);
        RefreshLockMarks();
        // A locked item's position and size fields turn read-only.
        FToolPanel->RefreshPosition();
        FCalPage->PaintSelection();
        CalPageChanged();
        RecordStep(lock ? "CapLockObject" : "CapUnlockObject");
    }
}

void TKvDorrimalForm::ZoomCommand(QAction* action)
{
    const QString name = action->objectName();
    if (name == QLatin1String("actZoomWidth")) {
        FCalPage->SetZoom(zoWidth);
    } else if (name == QLatin1String("actZoomHeight")) {
        FCalPage->SetZoom(zoHeight);
    } else {
        FCalPage->SetZoomSize(name == QLatin1String("actZoom200") ? 200 : 100);
        FCalPage->SetZoom(zoCustom);
    }
    action->setChecked(true);
}

void TKvDorrimalForm::ToggleGrid()
{
    FDocument.ShowGrid = !FDocument.ShowGrid;
    FCalPage->SetBooleanValue(dbShowGrid, FDocument.ShowGrid);
    Action(QStringLiteral("actShowGrid"))->setChecked(FDocument.ShowGrid);
    FPagePanel->Refresh();
}

void TKvDorrimalForm::ToggleGuides()
{
    FDocument.ShowGuides = !FDocument.ShowGuides;
    FCalPage->SetBooleanValue(dbShowGuides, FDocument.ShowGuides);
    Action(QStringLiteral("actShowGuides"))->setChecked(FDocument.ShowGuides);
    FPagePanel->Refresh();
}
