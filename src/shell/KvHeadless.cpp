#include "KvHeadless.h"

#include "CalIni.h"
#include "calendar/KvXCalendar.h"
#include "calendar/KvXSkinBaseW1.h"
#include "page/KvXDesignBase.h"
#include "render/KvBmpCodec.h"
#include "render/KvJpegCodec.h"
#include "page/KvXPageComposer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int MaxExportSide = 32767;

void Fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

QString UnableToOpen(const QString& file)
{
    return QStringLiteral("Unable to open file %1!").arg(file);
}

// A file that is none of the documents this program writes: loading refuses it the same way.
QString InvalidFileFormat(const QString& file)
{
    return QStringLiteral("Invalid file format %1!\r\nIt is not a project, template, holiday or settings file.").arg(file);
}

QString UnableToSave(const QString& file)
{
    return QStringLiteral("Unable to save %1\r\nDisk may be full or write protected!").arg(file);
}

bool LoadProject(const QString& file, TDorrimDesignBase& document)
{
    return QFileInfo(file).isFile() && document.LoadFromFile(file);
}

// A PNG through a temporary file, so that a failed write leaves nothing behind.
bool SavePng(const TKvBitmap& picture, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    if (!writer.write(picture.Image()))
        return false;
    return file.commit();
}

void PrepareRun(const TKvCommandLine& command)
{
    if (command.Date.isValid())
        SetThisDate(command.Date);
    // Projects are read in the code page the settings choose, as in the window.
    UseSettingsCodePage();
}

} // namespace

int RunExport(const TKvCommandLine& command)
{
    PrepareRun(command);
    TDorrimDesignBase document;
    if (!LoadProject(command.Input, document)) {
        Fail(UnableToOpen(command.Input));
        return 1;
    }
    TKvXPageComposer composer(&document);
    TKvXDesignCollection& page = composer.Collection();
    // The page draws with the settings' calendar names and the user's holidays, as in the window.
    TDorrimIni ini;
    TWHolidayBase holidays;
    PrepareHolidayBase(holidays);
    LoadStartupFiles(ini, holidays, page);
    document.LoadToCollection(page);
    page.RebuildGroups();
    page.SortByZ();
    composer.PageWidth = page.PageWidth();
    composer.PageHeight = page.PageHeight();

    const int w = DevicePixels(command.Dpi, page.PageWidth());
    const int h = DevicePixels(command.Dpi, page.PageHeight());
    if (w > MaxExportSide || h > MaxExportSide) {
        Fail(QStringLiteral("Unable to export images larger than 32767x32767 pixels!\r\nUse lower image resolution."));
        return 1;
    }
    TKvDesignPaintOptions options{dpo24bit};
    if (command.Proof)
        options.Include(dpoPrintProof);
    TKvBitmap picture;
    if (!composer.RenderToPicture(picture, command.Dpi, nullptr, 360, options) || picture.Empty()) {
        Fail(QStringLiteral("Not enough memory to perform the operation!\r\nUse lower image resolution."));
        return 1;
    }

    const QString lower = command.Output.toLower();
    bool saved = false;
    if (lower.endsWith(QLatin1String(".bmp")))
        saved = BmpSaveToFile(picture, command.Output, command.Dpi);
    else if (lower.endsWith(QLatin1String(".png")))
        saved = SavePng(picture, command.Output);
    else
        saved = JpegSaveToFile(picture, command.Quality, command.Output, command.Dpi);
    if (!saved) {
        Fail(UnableToSave(command.Output));
        return 1;
    }
    return 0;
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
    PrepareRun(command);
    QFile file(command.Input);
    if (!QFileInfo(command.Input).isFile() || !file.open(QIODevice::ReadOnly)) {
        Fail(UnableToOpen(command.Input));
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
        Fail(InvalidFileFormat(command.Input));
        return 1;
    }
    if (!ok) {
        Fail(UnableToOpen(command.Input));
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
    PrepareRun(command);
    TDorrimDesignBase document;
    if (!LoadProject(command.Input, document)) {
        Fail(UnableToOpen(command.Input));
        return 1;
    }
    TKvXPageComposer composer(&document);
    TKvXDesignCollection& page = composer.Collection();
    // The page as the window shows it: the settings' calendar names and the user's holidays.
    TDorrimIni ini;
    TWHolidayBase holidays;
    PrepareHolidayBase(holidays);
    LoadStartupFiles(ini, holidays, page);
    document.LoadToCollection(page);
    page.RebuildGroups();
    page.SortByZ();
    composer.PageWidth = page.PageWidth();
    composer.PageHeight = page.PageHeight();

    const int pageW = page.PageWidth(), pageH = page.PageHeight();
    if (pageW <= 0 || pageH <= 0) {
        Fail(UnableToOpen(command.Input));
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
    if (!composer.RenderToPicture(picture, dpi, nullptr, dpi, {dpo24bit}) || picture.Empty()) {
        Fail(QStringLiteral("Not enough memory to perform the operation!"));
        return 1;
    }
    const QImage thumbnail = picture.Image()
                                 .convertToFormat(QImage::Format_RGB32)
                                 .scaled(thumbW, thumbH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB888);
    QSaveFile file(command.Output);
    if (thumbnail.isNull() || !file.open(QIODevice::WriteOnly) || !QImageWriter(&file, "png").write(thumbnail) ||
        !file.commit()) {
        Fail(UnableToSave(command.Output));
        return 1;
    }
    return 0;
}
