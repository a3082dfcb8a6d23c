#pragma once
// Templates: project files with the extension ".vqt" in the folder "Templates" among the
// program's data folders. The template chooser shows each as a thumbnail of the 136 x 136 preview
// stored in it, titled with its file name; this is the chooser's model, without widgets.
#include "KvThnPanels.h"

#include <QString>

class TKvProgress;

// Thumbnail and panel sizes of the chooser.
constexpr int TemplateThumbnailSize = 136;
constexpr int TemplatePanelWidth = 194;
constexpr int TemplatePanelHeight = 180;

// The "Templates" folder of the program (the first data folder that has one), with a trailing
// '/'; empty when there is none.
QString TemplatesFolder();

// Gives a template list the chooser's looks: 136 x 136 thumbnails kept in aspect and centred
// titles given by the caller on 194 x 180 panels with a border of 3, no thumbnail titles.
void ConfigureTemplateList(TKvIdxTemplateList& list);

// Empties List and adds every "*.vqt" file of Folder (not its subfolders) that loads as a
// project, with template id 0, its full file name and its base name as title. Files that do
// not load are left out. Answers the number of templates listed.
int FillTemplates(TKvIdxTemplateList& list, const QString& folder, TKvProgress* progress = nullptr);

// The title a template is shown with in the current language: its file's base name, translated by
// the word list "titles-<LangID>.txt" beside it (keys are base names, LangID the decimal number
// of the current language); the base name itself where that list has no title for it.
QString TemplateTitle(const QString& fileName);

class TKvXTemplateChooser {
public:
    TKvXTemplateChooser();

    TKvIdxTemplateList& TemplateList() { return FList; }
    const TKvIdxTemplateList& TemplateList() const { return FList; }

    // Set at creation: the list is filled once, the first time the chooser is used.
    bool NeedsFill() const { return FNeedsFill; }
    // Fills the list when it still needs filling (from Folder, or TemplatesFolder() when empty).
    void FillIfNeeded(TKvProgress* progress = nullptr, const QString& folder = QString());
    // Clears the flag and fills the list again.
    void Fill(TKvProgress* progress = nullptr, const QString& folder = QString());

    bool OkEnabled() const { return FList.Count() > 0; }
    // The file of the chosen template (Selected is its position); empty for none.
    QString ChosenFile(int selected) const;

private:
    TKvIdxTemplateList FList;
    bool FNeedsFill = true;
};
