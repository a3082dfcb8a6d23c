#include "cli/HeadlessPage.h"

#include "calendar/KvXCalendar.h"
#include "page/KvXPageExport.h"

#include <QFileInfo>
#include <cstdio>

void PrepareHeadlessRun(const TKvCommandLine& command)
{
    if (command.Date.isValid())
        SetThisDate(command.Date);
    UseSettingsCodePage();
}

bool THeadlessPage::Load(const TKvCommandLine& command)
{
    PrepareHeadlessRun(command);
    if (!QFileInfo(command.Input).isFile() || !Document.LoadFromFile(command.Input)) {
        HeadlessFail(HeadlessUnableToOpen(command.Input));
        return false;
    }
    TKvXDesignCollection& page = Composer.Collection();
    PrepareHolidayBase(Holidays);
    LoadStartupFiles(Ini, Holidays, page);
    Document.LoadToCollection(page);
    page.RebuildGroups();
    page.SortByZ();
    Composer.PageWidth = page.PageWidth();
    Composer.PageHeight = page.PageHeight();
    return true;
}

bool THeadlessPage::FitsPictureFile(int dpi) const
{
    const TKvXDesignCollection& page = Composer.Collection();
    if (DevicePixels(dpi, page.PageWidth()) <= MaxExportSide && DevicePixels(dpi, page.PageHeight()) <= MaxExportSide)
        return true;
    HeadlessFail(QStringLiteral("Unable to export images larger than 32767x32767 pixels!\r\nUse lower image resolution."));
    return false;
}

void HeadlessFail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

QString HeadlessUnableToOpen(const QString& file)
{
    return QStringLiteral("Unable to open file %1!").arg(file);
}

QString HeadlessUnableToSave(const QString& file)
{
    return QStringLiteral("Unable to save %1\r\nDisk may be full or write protected!").arg(file);
}

QString HeadlessNoMemory()
{
    return QStringLiteral("Not enough memory to perform the operation!\r\nUse lower image resolution.");
}
