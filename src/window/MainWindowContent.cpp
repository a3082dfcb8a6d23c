// The main window's commands that start from something outside the page: a new design from a
// template or from the desktop picture, a picture from an image set, and the download program.
#include "window/MainWindow.h"

#include "session/DesktopPicture.h"
#include "widgetbase/ImageSetPicker.h"
#include "widgetbase/MessageDialog.h"
#include "designer/PageDesigner.h"
#include "window/Project.h"
#include "dialogs/ImageSetBrowser.h"
#include "panels/PagePanel.h"
#include "dialogs/TemplateChooser.h"
#include "panels/ObjectPanel.h"
#include "content/KvRegistry.h"
#include "content/KvXSkinSponsor.h"
#include "document/KvXBorderItem.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The sibling product's name in messages, and as the download button names it.
const char* const SiblingTitle = "Velmora Murevo";
const char* const SiblingShortTitle = "Murevo";

// Pictures placed from files and sets take their pixels at 150 per inch.
int LengthAt150Dpi(int pixels)
{
    return int(std::lround(pixels * 2540.0 / 150.0));
}


} // namespace

void TKvDorrimalForm::CreateContentWindows()
{
    FPackImageForm = new TPackImageForm(this);
    FTemplateForm = new TTemplateForm(this);
    FPrj->SetOpenTemplateDlg(new TTemplateDialog(FTemplateForm, this));
    FToolPanel->Sponsor = &FPackImageForm->Sponsor();
    FPagePanel->Sponsor = &FPackImageForm->Sponsor();
    Action(QStringLiteral("actLaunchFetchwell"))->setEnabled(!DownloadProgram().isEmpty());
}

void TKvDorrimalForm::NewFromTemplate()
{
    // The list is filled once, the first time; the project then asks about unsaved changes and
    // shows the chooser as its template dialog.
    FTemplateForm->FillIfNeeded();
    FPrj->OpenTemplate(QString(), true);
}

bool TKvDorrimalForm::SiblingInstalledOrSay()
{
    const QString folder = SiblingProductFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    const int answer = KvMessageDlg(this, KvWord("MsgSNotInstalled", "%s is not installed!", {QString::fromLatin1(SiblingTitle)}),
                                    miWarning, {{"CapDownloadSNow", 1, SiblingShortTitle}, {"CapClose", 2}}, 1);
    if (answer == 1) {
        QAction* download = Action(QStringLiteral("actLaunchFetchwell"));
        if (download->isEnabled())
            download->trigger();
        else
            // Without the download program, the maker's web site is where to get it.
            QDesktopServices::openUrl(QUrl(Translate(QStringLiteral("ntURLVelmoraWeb"))));
    }
    return false;
}

void TKvDorrimalForm::LaunchFetchwell()
{
    const QString program = DownloadProgram();
    Action(QStringLiteral("actLaunchFetchwell"))->setEnabled(!program.isEmpty());
    if (program.isEmpty())
        return;
    // Started on its own, never through a shell: the name comes from a settings file.
    if (!QProcess::startDetached(program, {}, QFileInfo(program).absolutePath()))
        KvShowWarning(this, QString(), KvWord("MsgUnableOpenFile", "Unable to open file %s!", {program}));
}

void TKvDorrimalForm::SetNewImagePicture(TKvDesignItem* item, const TKvPicture& picture, bool fromSet,
                                         const QString& file)
{
    auto* image = static_cast<TKvDImageItem*>(item);
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return;
    image->SetPicture(picture);
    // A photograph of thousands of pixels would cover many pages at 150 per inch: it comes in
    // as large as the page inside its margins takes it.
    const TKvXDesignCollection& page = FCalPage->Collection();
    const double roomW = std::max(1, FCalPage->PageWidth() - page.LeftMargin() - page.RightMargin());
    const double roomH = std::max(1, FCalPage->PageHeight() - page.TopMargin() - page.BottomMargin());
    const double w = LengthAt150Dpi(picture.Width()), h = LengthAt150Dpi(picture.Height());
    const double fit = std::min({1.0, roomW / w, roomH / h});
    image->SetIntegerValue(diWidth, std::max(1, int(std::lround(w * fit))));
    image->SetIntegerValue(diHeight, std::max(1, int(std::lround(h * fit))));
    image->SetProportionalScale(true);
    image->SetWallPack(fromSet);
    image->SetStringValue(biFileName, file);
}

void TKvDorrimalForm::NewPackImage()
{
    // Without the sibling product and without sets of the program's own there is nothing to browse.
    if (FPackImageForm->Picker()->Sets().isEmpty() && !SiblingInstalledOrSay())
        return;
    if (FPackImageForm->exec() != QDialog::Accepted)
        return;
    TKvPicture picture;
    FPackImageForm->ReadResultPicture(picture);
    // As from a file: a picture that does not load leaves the item where the last look is.
    TKvDesignItem* image = NewItem(TKvDImageItem::StaticClassInfo(), &FIni.LastDesign.LImage(), ctImages, "CapImage",
                                   picture.Width() > 0 && picture.Height() > 0);
    if (!image)
        return;
    SetNewImagePicture(image, picture, true, FPackImageForm->Result().SetPath);
    FinishNewItem(image);
}

void TKvDorrimalForm::NewFromWallpaper()
{
    // Whether the sibling product is there is said first: a save question before "not installed"
    // would ask the user to decide about a project the command then leaves alone.
    if (!SiblingInstalledOrSay() || !FPrj->SaveChangesQuery(sqBeforeReplacing))
        return;
    const QString file = DesktopPictureFile();
    FPrj->New();
    TKvPicture picture;
    if (file.isEmpty() || !picture.LoadFromFile(file) || picture.Width() <= 0 || picture.Height() <= 0) {
        KvShowWarning(this, QString(), KvWord("MsgErrorLoadingWallpaperImage", "Error loading wallpaper image!"));
        return;
    }
    // A4 landscape.
    FDocument.PaperIdx = 9;
    FDocument.Portrait = false;
    FDocument.Width = 21000;
    FDocument.Height = 29700;
    PrjProjectToForm();
    Action(QStringLiteral("actZoomWidth"))->trigger();

    // A plain picture item, without the look of the last one: it is the whole design.
    auto* image = static_cast<TKvDImageItem*>(
        NewItem(TKvDImageItem::StaticClassInfo(), nullptr, ctImages, "CapImage", false));
    if (!image)
        return;
    image->SetPicture(picture);
    // The picture fills the page as far as its proportions allow, enlarged when smaller.
    const int pageW = FDocument.Height, pageH = FDocument.Width;
    const double scale = std::min(double(pageW) / picture.Width(), double(pageH) / picture.Height());
    const int w = std::min(pageW, int(std::lround(picture.Width() * scale)));
    const int h = std::min(pageH, int(std::lround(picture.Height() * scale)));
    image->SetIntegerValue(diWidth, w);
    image->SetIntegerValue(diHeight, h);
    image->SetIntegerValue(diLeft, (pageW - w) / 2);
    image->SetIntegerValue(diTop, (pageH - h) / 2);
    image->SetProportionalScale(true);
    image->SetWallPack(false);
    image->SetStringValue(biFileName, file);
    FinishNewItem(image);
}
