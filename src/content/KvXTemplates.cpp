/*
 * Finds the program's template folder and builds the chooser's list from it. The list holds one
 * thumbnail per project that loads, titled through an optional word list for the current language.
 * The chooser fills its list only when asked, the first time through FillIfNeeded, or again
 * through Fill.
 */
#include "KvXTemplates.h"

#include "KvXLang.h"

#include "document/KvProgramFolder.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageComposer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TemplatesFolder()
{
    const QString folder = FindDataFile(QStringLiteral("Templates"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    // Callers can append a file name directly.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TemplateTitle(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const int langID = CurrentLanguage().LangIDWord();
    // A negative language number means there is no word list to look in.
    if (langID < 0)
        return base;
    // For language number 7, the list is "titles-7.txt" in the template's own folder.
    QFile file(info.dir().filePath(QStringLiteral("titles-%1.txt").arg(langID)));
    if (!file.open(QIODevice::ReadOnly))
        return base;
    TKvXWords words;
    // A word list is small; anything larger is no list of titles.
    words.LoadFromBytes(file.read(1024 * 1024));
    const QString title = words.Value(base);
    return title.isEmpty() ? base : title;
}

void ConfigureTemplateList(TKvIdxTemplateList& list)
{
    list.PanelWidth = TemplatePanelWidth;
    list.PanelHeight = TemplatePanelHeight;
    list.ThnWidth = TemplateThumbnailSize;
    list.ThnHeight = TemplateThumbnailSize;
    list.BorderWidth = 3;
    list.PanelsOptions = {tpoScaled, tpoKeepAspectRatio, tpoFixedSize, tpoCenterTitle};
    list.TitleOptions = tptCustom;
    list.ThnTitleOptions = tptNone;
}

int FillTemplates(TKvIdxTemplateList& list, const QString& folder, TKvProgress* progress)
{
    // Cleared first, so filling again never lists a template twice.
    list.Clear();
    QStringList files;
    if (!folder.isEmpty()) {
        const QDir dir(folder);
        // Sorted by name, files only, so the order of the list is stable.
        for (const QString& name : dir.entryList({QStringLiteral("*.vqt")}, QDir::Files, QDir::Name))
            files << dir.absoluteFilePath(name);
    }
    if (progress)
        progress->SetSteps(int(files.size()));
    TDorrimDesignBase temp;
    temp.SetName(QStringLiteral("TempBase"));
    for (const QString& file : files) {
        // One design is reused for every file. Clearing its picture keeps an earlier file's
        // preview from showing for a file that has none.
        temp.Picture.Clear();
        // A file that is no project (another document type, broken or unreadable) is left out.
        if (temp.LoadFromFile(file) && !temp.LoadError())
            list.AddTemplate(temp.Picture, 0, file, TemplateTitle(file));
        if (progress)
            progress->Step();
    }
    return list.Count();
}

TKvXTemplateChooser::TKvXTemplateChooser()
{
    ConfigureTemplateList(FList);
}

void TKvXTemplateChooser::FillIfNeeded(TKvProgress* progress, const QString& folder)
{
    if (FNeedsFill)
        Fill(progress, folder);
}

void TKvXTemplateChooser::Fill(TKvProgress* progress, const QString& folder)
{
    // The flag is cleared even when the folder holds no templates, so FillIfNeeded does not search
    // again.
    FNeedsFill = false;
    FillTemplates(FList, folder.isEmpty() ? TemplatesFolder() : folder, progress);
}

QString TKvXTemplateChooser::ChosenFile(int selected) const
{
    const TKvIdxTemplateData* data = FList.Template(selected);
    return data ? data->TemplateData : QString();
}
