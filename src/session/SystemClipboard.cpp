#include "session/SystemClipboard.h"

#include "page/KvXDesignClipboard.h"
#include "render/KvPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

const QString SourceMimeType = QStringLiteral("application/x-velmora-dorrimal-source");

// The mark of the last copy this process placed: its process id and a running number.
QByteArray& LastMark()
{
    static QByteArray mark;
    return mark;
}

QByteArray NewMark()
{
    static quint64 serial = 0;
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(++serial);
}

const QMimeData* Offered()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

void PutOnSystemClipboard(const TKvXDesignClipboard& clip, const TKvXDesignCollection& source)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clip.HasContents())
        return;
    const QByteArray text = clip.ToText();
    if (text.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DesignItemsMimeType), text);
    const QImage picture = clip.Picture(source);
    if (!picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (picture.save(&buffer, "PNG"))
            data->setData(QStringLiteral("image/png"), png);
    }
    LastMark() = NewMark();
    data->setData(SourceMimeType, LastMark());
    clipboard->setMimeData(data);
}

TKvClipboardOffer SystemClipboardOffer()
{
    const QMimeData* data = Offered();
    if (!data)
        return coNone;
    if (data->hasFormat(QString::fromLatin1(DesignItemsMimeType))) {
        const QByteArray mark = data->data(SourceMimeType);
        return !LastMark().isEmpty() && mark == LastMark() ? coOwnItems : coForeignItems;
    }
    if (data->hasImage() || data->hasFormat(QStringLiteral("image/png")))
        return coPicture;
    return coNone;
}

bool TakeSystemClipboardItems(TKvXDesignClipboard& clip)
{
    const QMimeData* data = Offered();
    if (!data || !data->hasFormat(QString::fromLatin1(DesignItemsMimeType)))
        return false;
    return clip.FromText(data->data(QString::fromLatin1(DesignItemsMimeType)));
}

bool SystemClipboardPicture(TKvPicture& picture)
{
    const QMimeData* data = Offered();
    if (!data)
        return false;
    // PNG bytes are kept as they are, so the page holds the picture exactly as it was offered.
    const QByteArray png = data->data(QStringLiteral("image/png"));
    if (!png.isEmpty() && picture.LoadFromData(png) && picture.Width() > 0)
        return true;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // Another program's picture may be of any size: one this program would refuse to read is not
    // encoded to be refused afterwards.
    if (image.isNull() || !PictureSizeAllowed(image.width(), image.height()))
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") && picture.LoadFromData(bytes) && picture.Width() > 0;
}
