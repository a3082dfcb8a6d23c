// Dropping on the main window: picture files, or pictures a browser or file manager drags as
// links or as image data, become image items where they are dropped (several at once, cascaded);
// a project or template file opens as File > Open would open it, with its save question. What is
// neither is refused, and the message names it.
#include "window/MainWindow.h"

#include "designer/PageDesigner.h"
#include "document/KvXBorderItem.h"
#include "widgetbase/MessageDialog.h"
#include "window/Project.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

// Pictures dropped together lie 5 mm apart, down and right.
constexpr int DropCascade = 500;

bool IsProjectName(const QString& file, bool& isTemplate)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    isTemplate = suffix == QLatin1String("vqt");
    return isTemplate || suffix == QLatin1String("vqp");
}

bool Offers(const QMimeData* data)
{
    return data && (data->hasUrls() || data->hasImage());
}

} // namespace

bool TKvDorrimalForm::InsertPictureAt(const TKvPicture& picture, const QString& file, const TPoint* at,
                                      const char* stepKey)
{
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return false;
    TKvDesignItem* image = NewItem(TKvDImageItem::StaticClassInfo(), &FIni.LastDesign.LImage(), ctImages, "CapImage");
    if (!image)
        return false;
    SetNewImagePicture(image, picture, false, file);
    if (at)
        SetNextPlace(*at);
    FinishNewItem(image, stepKey);
    return true;
}

void TKvDorrimalForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (Offers(event->mimeData()) && FPrj->Busy() == pbNone)
        event->acceptProposedAction();
}

void TKvDorrimalForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (Offers(event->mimeData()) && FPrj->Busy() == pbNone)
        event->acceptProposedAction();
}

void TKvDorrimalForm::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!Offers(data) || FPrj->Busy() != pbNone)
        return;
    event->acceptProposedAction();

    // Where on the page: the drop point when it is over the page, else the middle of the view.
    const QPoint onPage = FCalPage->mapFrom(this, event->position().toPoint());
    const bool overPage = FCalPage->rect().contains(onPage);
    TPoint at = overPage ? FCalPage->PagePointAt(onPage) : TPoint{};
    int inserted = 0;
    auto insert = [&](const TKvPicture& picture, const QString& file) {
        const TPoint place{at.X + inserted * DropCascade, at.Y + inserted * DropCascade};
        if (!InsertPictureAt(picture, file, overPage ? &place : nullptr))
            return false;
        ++inserted;
        return true;
    };

    QStringList refused;
    QString project;
    bool projectIsTemplate = false;
    bool remote = false;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            remote = true;
            continue;
        }
        const QString file = url.toLocalFile();
        bool isTemplate = false;
        if (IsProjectName(file, isTemplate)) {
            // One project is open at a time: the first dropped opens.
            if (project.isEmpty()) {
                project = file;
                projectIsTemplate = isTemplate;
            } else {
                refused << QFileInfo(file).fileName();
            }
            continue;
        }
        TKvPicture picture;
        if (!QFileInfo(file).isFile() || !picture.LoadFromFile(file) || !insert(picture, file))
            refused << QFileInfo(file).fileName();
    }
    // A browser drags a picture as its address and, mostly, its pixels: the pixels are used.
    if (inserted == 0 && project.isEmpty() && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        TKvPicture picture;
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") &&
            picture.LoadFromData(bytes) && insert(picture, QString()))
            remote = false;
    }
    if (remote)
        for (const QUrl& url : data->urls())
            if (!url.isLocalFile())
                refused << url.toDisplayString();

    if (!refused.isEmpty())
        KvShowWarning(this, KvWord("CapWarning", "Warning"),
                      KvWord("MsgDropRefused", "These cannot be put on the page: %s", {refused.join(QStringLiteral(", "))}));
    if (!project.isEmpty()) {
        if (projectIsTemplate)
            FPrj->OpenTemplate(project, false);
        else
            FPrj->Open(project, false);
    }
}
