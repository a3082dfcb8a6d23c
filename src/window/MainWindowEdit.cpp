// The main window's Edit commands beyond the page's own: the design clipboard (Cut, Copy, Paste,
// Multiple Paste, also through the platform's clipboard), the holiday editor and the calendar
// options. Each change of the page goes through one handler here.
#include "window/MainWindow.h"

#include "dialogs/HolidayEditor.h"
#include "session/SystemClipboard.h"
#include "widgetbase/MessageDialog.h"
#include "designer/PageDesigner.h"
#include "dialogs/CalendarOptionsDialog.h"
#include "dialogs/MultiplePasteDialog.h"
#include "window/Project.h"
#include "panels/ObjectPanel.h"
#include "document/KvXBorderItem.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

void TKvDorrimalForm::CreateEditCommands()
{
    FHolidayForm = new THolidayForm(this);
    auto on = [this](const char* name, auto handler) {
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("actEditHolidays", [this] { EditHolidays(); });
    on("actCalendarOptions", [this] { CalendarOptions(); });
    on("actCut", [this] { ClipCut(); });
    on("actCopy", [this] { ClipCopy(); });
    on("actPaste", [this] { ClipPaste(); });
    on("actMultiplePaste", [this] { ClipMultiplePaste(); });

    FClip.OnCopy = [this](TKvXDesignCollection* page) {
        PutOnSystemClipboard(FClip, *page);
        ReadClipboardOffer();
    };
    FClip.OnCut = [this](TKvXDesignCollection* page) {
        PutOnSystemClipboard(FClip, *page);
        FClipboardOffer = SystemClipboardOffer();
        ClipCutOrPasted();
    };
    FClip.OnPaste = [this](TKvXDesignCollection*) { ClipCutOrPasted(); };

    // Cut and Copy need a selection; Paste something to paste, here or on the platform clipboard.
    // What the platform clipboard offers is read when it changes and when a menu opens, not at
    // every change of the selection: asking it may mean a round trip to another program.
    FCalPage->OnSelectedChanged = [this, previous = FCalPage->OnSelectedChanged](TKvXPageDesigner* page) {
        if (previous)
            previous(page);
        UpdateEditActions();
    };
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { ReadClipboardOffer(); });
    if (QMenu* edit = FMenus.value(QStringLiteral("CapEdit")))
        connect(edit, &QMenu::aboutToShow, this, [this] { ReadClipboardOffer(); });
    if (QMenu* popup = FCalPage->PopupMenu())
        connect(popup, &QMenu::aboutToShow, this, [this] { ReadClipboardOffer(); });
    QTimer::singleShot(0, this, [this] { ReadClipboardOffer(); });
}

void TKvDorrimalForm::ReadClipboardOffer()
{
    if (FDestroying)
        return;
    FClipboardOffer = SystemClipboardOffer();
    UpdateEditActions();
}

void TKvDorrimalForm::UpdateEditActions()
{
    if (FDestroying)
        return;
    const bool selected = FCalPage->Collection().Selection.Count() > 0;
    Action(QStringLiteral("actCut"))->setEnabled(selected);
    Action(QStringLiteral("actCopy"))->setEnabled(selected);
    const bool items = FClip.HasContents() || FClipboardOffer == coForeignItems;
    Action(QStringLiteral("actPaste"))->setEnabled(items || FClipboardOffer == coPicture);
    Action(QStringLiteral("actMultiplePaste"))->setEnabled(items);
}

void TKvDorrimalForm::ClipCopy()
{
    FClip.Copy(FCalPage->Collection());
    // The originals stay: the first paste lands beside them.
    FPasteRound = 0;
}

void TKvDorrimalForm::ClipCut()
{
    FClip.Cut(FCalPage->Collection());
    // The originals are gone: the first paste puts them back in place.
    FPasteRound = -1;
    RecordStep("CapCut");
}

void TKvDorrimalForm::SelectPasted()
{
    const QList<TKvDesignItem*> pasted = FClip.LastPasted();
    if (pasted.isEmpty())
        return;
    // The first as if chosen in the tree (its panel shows), the others with it.
    if (QTreeWidgetItem* node = FDesignTree->NodeOf(pasted.first()))
        FDesignTree->setCurrentItem(node);
    for (TKvDesignItem* item : pasted)
        item->SetSelected(true);
    FCalPage->update();
    UpdateEditActions();
}

void TKvDorrimalForm::ClipPaste()
{
    // The platform clipboard holds what was copied last, here or elsewhere.
    switch (SystemClipboardOffer()) {
    case coForeignItems:
        // Items of another copy of the program: no originals here, so in place first.
        if (TakeSystemClipboardItems(FClip))
            FPasteRound = -1;
        break;
    case coPicture: PastePicture(); return;
    default: break;
    }
    if (const std::optional<TPoint>& at = FCalPage->MenuPagePoint(); at && FClip.HasContents()) {
        // From the page's menu: the copies' top left corner goes where the menu was opened.
        int left = INT_MAX, top = INT_MAX;
        for (int i = 0; i < FClip.Count(); ++i) {
            left = std::min(left, FClip.Content(i)->Left());
            top = std::min(top, FClip.Content(i)->Top());
        }
        FClip.Paste(FCalPage->Collection(), at->X - left, at->Y - top);
    } else {
        // Each paste of the same copies lies 5 mm further down and right, as in other editors, so
        // a paste is seen and several do not hide one another.
        const int offset = std::max(++FPasteRound, 0) * PasteStep;
        FClip.Paste(FCalPage->Collection(), offset, offset);
    }
    SelectPasted();
    RecordStep("CapPaste");
}

void TKvDorrimalForm::ClipMultiplePaste()
{
    if (SystemClipboardOffer() == coForeignItems)
        TakeSystemClipboardItems(FClip);
    if (!FClip.HasContents())
        return;
    TKvXMultiplePasteDialog dialog;
    dialog.Units = FUnits;
    dialog.Copies = FIni.MPasteCopies;
    dialog.HOffset = FIni.MPasteHOffset;
    dialog.VOffset = FIni.MPasteVOffset;
    // Offsets reach as far as item positions do.
    dialog.MaxOffset = FCalPage->Collection().ItemSizeLimit();
    if (!dialog.Execute(this))
        return;
    FIni.MPasteCopies = dialog.Copies;
    FIni.MPasteHOffset = dialog.HOffset;
    FIni.MPasteVOffset = dialog.VOffset;
    FClip.MultiplePaste(FCalPage->Collection(), dialog.Copies, dialog.HOffset, dialog.VOffset);
    SelectPasted();
    RecordStep("CapMultiplePaste");
}

void TKvDorrimalForm::ClipCutOrPasted()
{
    // The tree is rebuilt with nothing chosen in it, which shows the page's panel and leaves
    // nothing selected on the page.
    RebuildDesignTree();
    FDesignTree->setCurrentItem(nullptr);
    DesignTreeChange(nullptr);
    FCalPage->Rebuild();
    CalPageChanged();
    UpdateEditActions();
}

void TKvDorrimalForm::PastePicture()
{
    TKvPicture picture;
    if (!SystemClipboardPicture(picture))
        return;
    // Sized and placed as a picture from a file.
    InsertPictureAt(picture, QString(), nullptr, "CapPaste");
}

void TKvDorrimalForm::EditHolidays()
{
    FHolidayForm->ProjectFolder = FPrj->FileName().isEmpty() ? QString() : QFileInfo(FPrj->FileName()).absolutePath();
    if (FHolidayForm->Edit(FHolidayBase)) {
        const QString file = HolidayFileName();
        const bool existed = QFileInfo::exists(file);
        if (!SaveHolidays(FHolidayBase)) {
            // The file is written through a temporary one, so a failed save leaves it as it was.
            QString text = KvWord("MsgUnableSave", "Unable to save %s", {file}) +
                QLatin1Char('\n') + KvWord("MsgDiskFull", "Disk may be full or write protected!");
            if (existed)
                text += QLatin1Char('\n') + KvWord("MsgHolidayFileKept", "The holiday file was left as it was.");
            KvMessageDlg(this, text, miWarning, {{"CapOK", mrOk}}, mrOk);
        }
    }
    TKvXDesignCollection& page = FCalPage->Collection();
    page.SetHolidayBase(&FHolidayBase);
    page.InvalidateAll();
    page.LayoutDirty = true;
    FCalPage->Rebuild();
}

void TKvDorrimalForm::CalendarOptions()
{
    TKvXLocaleDialog dialog;
    dialog.FormatSettings = FIni.CalendarFormat.FormatSettings;
    if (!dialog.Execute(this))
        return;
    FIni.CalendarFormat.FormatSettings = dialog.FormatSettings;
    TKvXDesignCollection& page = FCalPage->Collection();
    page.SetFormatSettings(dialog.FormatSettings);
    page.LayoutDirty = true;
    FCalPage->Rebuild();
    // A month text shown in the panel shows its text in the new names.
    if (FToolPanel->Item())
        FToolPanel->Refresh();
    // The names are kept in the settings, not in the project: the step leaves it unmodified.
    RecordStep("CapCalendarOptions", false);
}
