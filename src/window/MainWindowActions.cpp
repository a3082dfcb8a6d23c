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
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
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

// The entries of the zoom box's list: the two fitted zooms, then percentages.
namespace {
const int ZoomBoxFitWidth = -1;
const int ZoomBoxFitHeight = -2;
const int ZoomBoxEntries[] = {ZoomBoxFitWidth, ZoomBoxFitHeight, 50, 100, 200, 400};

QString PercentText(int percent)
{
    return KvWord("FmtZoomPercent", "%s %", {QString::number(percent)});
}
} // namespace

void TKvDorrimalForm::CreateZoomBox()
{
    FZoomBox = new QComboBox;
    FZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    // The typed text is read before the box's own handling of Return, which puts its last text
    // back when what was typed is no entry of its list.
    auto* edit = new QLineEdit;
    connect(edit, &QLineEdit::returnPressed, this, [this] { ZoomBoxTyped(); });
    FZoomBox->setLineEdit(edit);
    // Typed values are zoomed to, not added to the list; and nothing is completed while typing,
    // or "20" would become "200 %".
    FZoomBox->setInsertPolicy(QComboBox::NoInsert);
    FZoomBox->setCompleter(nullptr);
    FZoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int entry : ZoomBoxEntries)
        FZoomBox->addItem(QString(), entry);
    statusBar()->addPermanentWidget(FZoomBox);
    connect(FZoomBox, &QComboBox::activated, this, [this](int index) { ZoomBoxChosen(index); });
    // Left without Enter: what was typed goes, the zoom shows again.
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        FZoomBox->lineEdit()->setModified(false);
        RefreshZoomControls();
    });
}

void TKvDorrimalForm::RefreshZoomBoxList()
{
    for (int i = 0; i < FZoomBox->count(); ++i) {
        const int entry = FZoomBox->itemData(i).toInt();
        FZoomBox->setItemText(i, entry == ZoomBoxFitWidth    ? Translate(QStringLiteral("CapFitWidth"))
                                 : entry == ZoomBoxFitHeight ? Translate(QStringLiteral("CapFitHeight"))
                                                             : PercentText(entry));
    }
    FZoomBox->setToolTip(Translate(QStringLiteral("CapZoom")));
    RefreshZoomControls();
}

void TKvDorrimalForm::RefreshZoomControls()
{
    if (!FZoomBox)
        return;
    // What the user is typing stays until Enter or leaving the box, even when the fitted zoom
    // follows the window meanwhile.
    if (!FZoomBox->lineEdit()->isModified())
        FZoomBox->setEditText(PercentText(FCalPage->ShownZoom()));
    // The command of the zoom in use is checked; a zoom none of them gives leaves all unchecked.
    QString checked;
    switch (FCalPage->Zoom()) {
    case zoWidth: checked = QStringLiteral("actZoomWidth"); break;
    case zoHeight: checked = QStringLiteral("actZoomHeight"); break;
    case zoCustom:
        if (FCalPage->ZoomSize() == 100)
            checked = QStringLiteral("actZoom100");
        else if (FCalPage->ZoomSize() == 200)
            checked = QStringLiteral("actZoom200");
        break;
    case zoFit: break;
    }
    for (QAction* a : FZoomGroup->actions())
        a->setChecked(a->objectName() == checked);
}

void TKvDorrimalForm::ZoomBoxChosen(int index)
{
    const int entry = FZoomBox->itemData(index).toInt();
    if (entry == ZoomBoxFitWidth)
        Action(QStringLiteral("actZoomWidth"))->trigger();
    else if (entry == ZoomBoxFitHeight)
        Action(QStringLiteral("actZoomHeight"))->trigger();
    else if (entry > 0)
        ZoomToPercent(entry);
    // The box shows the percentage even when a fitted zoom was chosen or nothing changed.
    RefreshZoomControls();
}

void TKvDorrimalForm::ZoomBoxTyped()
{
    // "150", "150%" and "150 %" all zoom to 150 %; a list entry typed in full is that entry.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,6})\\s*%?\\s*$"));
    // Enter on the zoom shown (the box passes Return on to its line again) changes nothing.
    if (!FZoomBox->lineEdit()->isModified())
        return;
    const QString text = FZoomBox->currentText();
    FZoomBox->lineEdit()->setModified(false);
    const QRegularExpressionMatch match = number.match(text);
    if (match.hasMatch()) {
        ZoomToPercent(match.captured(1).toInt());
    } else {
        const int index = FZoomBox->findText(text.trimmed(), Qt::MatchFixedString);
        if (index >= 0) {
            ZoomBoxChosen(index);
            return;
        }
        statusBar()->showMessage(KvWord("TxtNotANumber", "\"%s\" is not a number; the value is kept.", {text}), 5000);
    }
    RefreshZoomControls();
}

void TKvDorrimalForm::ZoomToPercent(int percent)
{
    const QRect view = FScroll->viewport()->rect();
    FCalPage->ZoomAround(percent, FCalPage->mapFrom(FScroll->viewport(), view.center()));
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
