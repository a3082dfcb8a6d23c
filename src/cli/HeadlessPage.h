#pragma once
// What the commands without a window share: the run's date and code page, a project laid into a
// page as the window shows it, and the messages they print on the error output.
#include "session/Settings.h"
#include "cli/CommandLine.h"
#include "calendar/KvXSkinBaseW1.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageComposer.h"

#include <QString>

// Moves the start-up date to the one the command gives, chooses the language of the messages and
// the calendar names as the window does, and reads documents in the code page the settings
// choose.
void PrepareHeadlessRun(const TKvCommandLine& command);
// Chooses the language of the messages alone: the one the settings name, else the user's
// locale's, else English. Needs the application object.
void ChooseHeadlessLanguage();

// A project laid into a page with the settings' calendar names and the user's holidays.
struct THeadlessPage {
    TDorrimDesignBase Document;
    TKvXPageComposer Composer{&Document};
    TDorrimIni Ini;
    TWHolidayBase Holidays;

    // Prepares the run and loads the command's input; a file that does not load is told.
    bool Load(const TKvCommandLine& command);
    // Whether the page at Dpi fits a picture file; a page that does not is told.
    bool FitsPictureFile(int dpi) const;
};

// The current language's text of Key (English when no language is loaded) with its "%s" filled
// by Args.
QString HeadlessWord(const char* key, const char* english, const QStringList& args = {});
// Prints Message on the error output, its line breaks as the terminal's.
void HeadlessFail(const QString& message);
QString HeadlessUnableToOpen(const QString& file);
QString HeadlessUnableToSave(const QString& file);
// Too little memory to render the page at the resolution asked.
QString HeadlessNoMemory();
