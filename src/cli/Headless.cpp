#include "cli/Headless.h"

#include "cli/HeadlessPage.h"
#include "cli/HeadlessPrint.h"
#include "page/KvXPageExport.h"
#include "render/KvBmpCodec.h"
#include "render/KvJpegCodec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A file that is none of the documents this program writes: loading refuses it the same way.
QString InvalidFileFormat(const QString& file)
{
    return HeadlessWord("MsgInvalidFileFormat", "Invalid file format %s!", {file}) + QStringLiteral("\r\n")
           + HeadlessWord("MsgNotADocument", "It is not a project, template, holiday or settings file.");
}

} // namespace

int RunExport(const TKvCommandLine& command)
{
    // One page is a series without months: the same render, writers and messages, so a large page
    // is streamed into its file band by band as the window's export does.
    return RunExportSeries(command);
}

namespace {

// The class name in a text's header line "object Name: Class" (or "object Class").
QString HeaderClass(const QByteArray& text)
{
    qsizetype end = text.indexOf('\n');
    if (end < 0)
        end = text.size();
    QByteArray line = text.left(end).trimmed();
    if (!line.startsWith("object"))
        return QString();
    line = line.mid(6);
    const qsizetype colon = line.lastIndexOf(':');
    return QString::fromLatin1((colon >= 0 ? line.mid(colon + 1) : line).trimmed());
}

// Loads Text into Document and writes it back as plain text into Out.
bool Redump(TKvXIni& document, const QByteArray& text, QIODevice& out)
{
    return document.LoadFromText(text) && document.SaveToStream(out, false);
}

} // namespace

int RunDump(const TKvCommandLine& command)
{
    PrepareHeadlessRun(command);
    QFile file(command.Input);
    if (!QFileInfo(command.Input).isFile() || !file.open(QIODevice::ReadOnly)) {
        HeadlessFail(HeadlessUnableToOpen(command.Input));
        return 1;
    }
    const QByteArray text = ReadFileText(file);
    file.close();
    const QString docType = FindNameValue(text, QStringLiteral("DocType"));

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    if (docType == QLatin1String(ProjectDocType)) {
        TDorrimDesignBase document;
        ok = Redump(document, text, buffer);
    } else if (docType == QLatin1String(HolidayDocType)) {
        TWHolidayBase holidays;
        PrepareHolidayBase(holidays);
        ok = Redump(holidays, text, buffer);
    } else if (HeaderClass(text) == QLatin1String("TDorrimIni")) {
        // The settings file keeps the base class's empty document type, so its class tells it.
        TDorrimIni ini;
        ok = Redump(ini, text, buffer);
    } else if (!text.isEmpty()) {
        // Without a document type of ours the text is not ours, whatever it holds.
        HeadlessFail(InvalidFileFormat(command.Input));
        return 1;
    }
    if (!ok) {
        HeadlessFail(HeadlessUnableToOpen(command.Input));
        return 1;
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return 0;
}

// ---- thumbnails for file managers ----

namespace {

// Up to this size the page is rendered at twice the resolution and halved smoothly: at the few
// dots per inch a small thumbnail needs, texts and thin grid lines drawn directly would break up.
constexpr int SupersampledThumbnailSize = 512;

} // namespace

int RunThumbnail(const TKvCommandLine& command)
{
    THeadlessPage headless;
    if (!headless.Load(command))
        return 1;
    TKvXDesignCollection& page = headless.Composer.Collection();
    const int pageW = page.PageWidth(), pageH = page.PageHeight();
    if (pageW <= 0 || pageH <= 0) {
        HeadlessFail(HeadlessUnableToOpen(command.Input));
        return 1;
    }
    // The longer side fills the square; the shorter keeps the page's proportions.
    const int size = command.ThumbnailSize;
    const int longSide = std::max(pageW, pageH);
    const int thumbW = std::max(1, int(std::lround(double(size) * pageW / longSide)));
    const int thumbH = std::max(1, int(std::lround(double(size) * pageH / longSide)));
    const int factor = size <= SupersampledThumbnailSize ? 2 : 1;
    const int dpi = std::max(1, int(std::ceil(double(factor) * size * 2540.0 / longSide)));

    // Pictures are drawn as they are (no proof placeholders): a thumbnail shows the page.
    TKvBitmap picture;
    if (!headless.Composer.RenderToPicture(picture, dpi, nullptr, dpi, {dpo24bit}) || picture.Empty()) {
        HeadlessFail(HeadlessWord("MsgNotEnoughMemory", "Not enough memory to perform the operation!"));
        return 1;
    }
    const QImage thumbnail = picture.Image()
                                 .convertToFormat(QImage::Format_RGB32)
                                 .scaled(thumbW, thumbH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB888);
    if (thumbnail.isNull() || !SavePngFile(thumbnail, command.Output)) {
        HeadlessFail(HeadlessUnableToSave(command.Output));
        return 1;
    }
    return 0;
}
