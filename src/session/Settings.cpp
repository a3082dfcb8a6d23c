/*
 * Describes the settings object's persistent fields and moves them between the object and its
 * file. The property table is built from member pointers: the three helpers wrap a TDorrimIni
 * member in lambdas that cast the generic persistent object back to TDorrimIni. Integers get
 * Get/Set by value, while objects and collections get a Ref to the member itself. Loading must fix
 * the code page before the file's texts are read, and put it in use again afterwards.
 */
#include "session/Settings.h"

#include "calendar/KvXSkinBaseW1.h"
#include "document/KvCodePages.h"
#include "document/KvProgramFolder.h"
#include "document/KvXDesignCollection.h"

#include <QFile>

namespace {

// Get and Set cast the object to TDorrimIni, so the entry suits only TDorrimIni objects; Set takes
// whatever QVariant::toInt gives, 0 for a non-number.
TKvPropInfo IntegerField(const char* name, int TDorrimIni::*field)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkInteger;
    p.Get = [field](const TKvPersistent& o) { return QVariant(static_cast<const TDorrimIni&>(o).*field); };
    p.Set = [field](TKvPersistent& o, const QVariant& v) { static_cast<TDorrimIni&>(o).*field = v.toInt(); };
    return p;
}

// Ref hands out the member itself as a TKvPersistent pointer, so the stored object is read into in
// place; Member must derive from TKvPersistent for the cast to compile.
template <typename Member>
TKvPropInfo ObjectField(const char* name, Member TDorrimIni::*field)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkObject;
    p.Ref = [field](TKvPersistent& o) -> void* {
        return static_cast<TKvPersistent*>(&(static_cast<TDorrimIni&>(o).*field));
    };
    return p;
}

// Like ObjectField, but the member is reached as a TKvOwnedCollection, the form a collection
// property is read and written through.
TKvPropInfo StatesField(const char* name, TKvStoredProperties TDorrimIni::*field)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkCollection;
    p.Ref = [field](TKvPersistent& o) -> void* {
        return static_cast<TKvOwnedCollection*>(&(static_cast<TDorrimIni&>(o).*field));
    };
    return p;
}

} // namespace

TDorrimIni::TDorrimIni(TKvComponent* owner) : TKvXRegIni(owner)
{
    SetName(QStringLiteral("ini"));
    TDorrimIni::Clear();
}

const TKvClassInfo& TDorrimIni::StaticClassInfo()
{
    using D = TDorrimIni;
    // Built once, on the first call, and chained to the base class's table as its parent.
    static const TKvClassInfo info{
        "TDorrimIni",
        &TKvXRegIni::StaticClassInfo(),
        {
            IntegerField("LangID", &D::LangID),
            [] {
                // The string list has no helper of its own, so its entry is written out here.
                TKvPropInfo p;
                p.Name = "RecentFiles";
                p.Kind = pkStrings;
                p.Get = [](const TKvPersistent& o) { return QVariant(static_cast<const D&>(o).RecentFiles); };
                p.Set = [](TKvPersistent& o, const QVariant& v) { static_cast<D&>(o).RecentFiles = v.toStringList(); };
                return p;
            }(),
            ObjectField("CalendarFormat", &D::CalendarFormat),
            StatesField("MainFormState", &D::MainFormState),
            StatesField("ExportFormState", &D::ExportFormState),
            IntegerField("MPasteCopies", &D::MPasteCopies),
            IntegerField("MPasteHOffset", &D::MPasteHOffset),
            IntegerField("MPasteVOffset", &D::MPasteVOffset),
            ObjectField("LastDesign", &D::LastDesign),
            IntegerField("CodePage", &D::CodePage),
            IntegerField("AutosaveSeconds", &D::AutosaveSeconds),
        }};
    return info;
}

void TDorrimIni::Clear()
{
    TKvXRegIni::Clear();
    RecentFiles.clear();
    GetLocaleCalendarSettings(CalendarFormat.FormatSettings);
    MPasteCopies = 1;
    MPasteHOffset = 0;
    MPasteVOffset = 0;
    LastDesign.SetDefaults();
    CodePage = 0;
    AutosaveSeconds = DefaultAutosaveSeconds;
}

QString SettingsFileName()
{
    return WritableFolder() + QStringLiteral("dorrim.ini");
}

void UseSettingsCodePage()
{
    QFile file(SettingsFileName());
    // When the file cannot be opened, page stays 0 and the locale's code page is put in use.
    int page = 0;
    if (file.open(QIODevice::ReadOnly))
        page = FindNameValue(ReadFileText(file), QStringLiteral("CodePage")).toInt();
    SetLegacyCodePage(page);
}

bool LoadSettingsFile(TDorrimIni& ini)
{
    ini.Clear();
    // The file's own texts are in the code page it names.
    UseSettingsCodePage();
    const bool read = ini.LoadFromFile(SettingsFileName());
    // Whatever a damaged file left behind gives way to the defaults.
    if (!read)
        ini.Clear();
    // After a failed read, Clear has set CodePage to 0, so the locale's page wins even over one
    // the damaged file named.
    SetLegacyCodePage(ini.CodePage);
    return read;
}

bool SaveSettingsFile(TDorrimIni& ini)
{
    return ini.SaveToFile(SettingsFileName(), true);
}

void LoadStartupFiles(TDorrimIni& ini, TWHolidayBase& holidays, TKvXDesignCollection& page)
{
    // Calendar names go to the page only after the settings are read, and the holidays are loaded
    // before the page is pointed at them.
    LoadSettingsFile(ini);
    page.SetFormatSettings(ini.CalendarFormat.FormatSettings);
    LoadHolidays(holidays);
    page.SetHolidayBase(&holidays);
}
