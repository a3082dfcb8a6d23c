/*
 * Sets up each headless run and lays a project into a page. PrepareHeadlessRun applies the
 * command's date, loads the message language once, and selects the settings' code page.
 * THeadlessPage::Load calls it before reading the input, then adds the startup settings, holidays
 * and calendar names, and last hands the document to the composer. Messages are built by
 * HeadlessWord, which falls back to the caller's English text, and HeadlessFail prints them on the
 * error output.
 */
#include "cli/HeadlessPage.h"

#include "calendar/KvXCalendar.h"
#include "content/KvXLangList.h"
#include "page/KvXPageExport.h"

#include <QFileInfo>
#include <cstdio>

namespace {

// The language the messages are printed in: the one the settings name, or the user's locale's
// when they name none, as the window chooses. It lives for the run.
TKvXLanguageListModel& HeadlessLanguages()
{
    // Created on first use and never deleted, so the settings are read only once and the language
    // stays loaded for the whole run.
    static TKvXLanguageListModel* languages = nullptr;
    if (!languages) {
        languages = new TKvXLanguageListModel;
        TDorrimIni ini;
        LoadSettingsFile(ini);
        languages->Setup(ini.LangID);
    }
    return *languages;
}

} // namespace

QString HeadlessWord(const char* key, const char* english, const QStringList& args)
{
    // An empty translation falls back to the caller's English text before its "%s" are filled from
    // Args.
    const QString text = Translate(QString::fromLatin1(key));
    return FillWord(text.isEmpty() ? QString::fromUtf8(english) : text, args);
}

void ChooseHeadlessLanguage()
{
    HeadlessLanguages();
}

void PrepareHeadlessRun(const TKvCommandLine& command)
{
    if (command.Date.isValid())
        SetThisDate(command.Date);
    HeadlessLanguages();
    UseSettingsCodePage();
}

bool THeadlessPage::Load(const TKvCommandLine& command)
{
    // Date, language and code page are set before anything is read, so the input is read in the
    // settings' code page.
    PrepareHeadlessRun(command);
    // A directory or missing path fails here with the same message as a file that does not load.
    if (!QFileInfo(command.Input).isFile() || !Document.LoadFromFile(command.Input)) {
        HeadlessFail(HeadlessUnableToOpen(command.Input));
        return false;
    }
    TKvXDesignCollection& page = Composer.Collection();
    PrepareHolidayBase(Holidays);
    LoadStartupFiles(Ini, Holidays, page);
    // Default names of another language give way to this one's, as the window's do.
    if (HeadlessLanguages().FollowCalendarNames(Ini.CalendarFormat.FormatSettings))
        page.SetFormatSettings(Ini.CalendarFormat.FormatSettings);
    // Runs last, once holidays, settings and any changed calendar names are on the page.
    Document.LoadToComposer(Composer);
    return true;
}

bool THeadlessPage::FitsPictureFile(int dpi) const
{
    const TKvXDesignCollection& page = Composer.Collection();
    // Both sides in device pixels must be within MaxExportSide; the message names the fixed limit.
    if (DevicePixels(dpi, page.PageWidth()) <= MaxExportSide && DevicePixels(dpi, page.PageHeight()) <= MaxExportSide)
        return true;
    HeadlessFail(HeadlessWord("MsgImageTooLarge",
                              "Unable to export images larger than 32767x32767 pixels!\r\nUse lower image resolution."));
    return false;
}

void HeadlessFail(const QString& message)
{
    // Works on a copy, turning CRLF into LF and encoding in the local 8-bit encoding.
    std::fprintf(stderr, "%s\n", QString(message).replace(QLatin1String("\r\n"), QLatin1String("\n")).toLocal8Bit().constData());
}

QString HeadlessUnableToOpen(const QString& file)
{
    return HeadlessWord("MsgUnableOpenFile", "Unable to open file %s!", {file});
}

QString HeadlessUnableToSave(const QString& file)
{
    return HeadlessWord("MsgUnableSave", "Unable to save %s", {file}) + QStringLiteral("\r\n")
           + HeadlessWord("MsgDiskFull", "Disk may be full or write protected!");
}

QString HeadlessNoMemory()
{
    return HeadlessWord("MsgNotEnoughMemory", "Not enough memory to perform the operation!\r\nUse lower image resolution.");
}
