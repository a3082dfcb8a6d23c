#pragma once
// The application's settings object and its file "dorrim.ini": the chosen language, the recent
// project files, the calendar names, the stored window fields, the multiple-paste values and the
// last-used look of every item kind. Core code only: the headless commands read the same file
// the window does.
#include "calendar/KvXCalendar.h"
#include "document/KvClasses.h"
#include "page/KvXDesignBase.h"

#include <QStringList>

class TWHolidayBase;
class TKvXDesignCollection;

class TDorrimIni : public TKvXRegIni {
public:
    explicit TDorrimIni(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Resets everything but LangID and the two window states: no recent files, the locale's
    // calendar names, one copy with no offsets, the default looks.
    void Clear() override;

    int LangID = 0;
    QStringList RecentFiles; // most recent first
    TKvXFormatSettingsObject CalendarFormat;
    TKvStoredProperties MainFormState;
    TKvStoredProperties ExportFormState;
    int MPasteCopies = 1;
    int MPasteHOffset = 0;
    int MPasteVOffset = 0;
    TKvXLastDesignItems LastDesign;
    // The single-byte code page of text object files (projects, templates, settings, holidays):
    // 0 takes the user locale's. Whoever changes it also hands it to SetLegacyCodePage.
    int CodePage = 0;
    // Seconds between two writes of a changed project into its recovery file; 0 turns them off.
    int AutosaveSeconds = DefaultAutosaveSeconds;
    static constexpr int DefaultAutosaveSeconds = 120;
};

// The settings file: "dorrim.ini" in the writable folder.
QString SettingsFileName();
// Clears the settings and reads the file over them. A missing or unreadable file is no error:
// the defaults stay. The result only says whether the file was read. The code page the settings
// name is in use afterwards (it is taken from the file first, so the file's own texts read in it).
bool LoadSettingsFile(TDorrimIni& ini);
// Puts the code page the settings file names in use (the locale's when it names none), before
// any other text object file is read.
void UseSettingsCodePage();
// Writes the settings, compressed. False when the file could not be written.
bool SaveSettingsFile(TDorrimIni& ini);

// What start-up reads before a page is shown: the settings file and the holiday file, whose
// calendar names and holidays the page then uses. The holiday database must outlive the page's
// use of it.
void LoadStartupFiles(TDorrimIni& ini, TWHolidayBase& holidays, TKvXDesignCollection& page);
