// The main window's undo and redo. Every command that changes the page records a step in the
// history once its change is complete; the panels and the page designer report theirs through
// their events. Undo and redo write the earlier or later state back into the document and the
// page and show it as opening it would: designer settings, tree, panels, and the items the step
// touched selected.
#include "window/MainWindow.h"

#include "designer/PageDesigner.h"
#include "window/Project.h"
#include "panels/PagePanel.h"
#include "panels/ObjectPanel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

void TKvDorrimalForm::CreateUndoCommands()
{
    FHistory.FallbackCaptionKey = QStringLiteral("TxtStepProperties");
    QAction* undo = Action(QStringLiteral("actUndo"));
    QAction* redo = Action(QStringLiteral("actRedo"));
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    connect(undo, &QAction::triggered, this, [this] { UndoRedo(false); });
    connect(redo, &QAction::triggered, this, [this] { UndoRedo(true); });

    // One drag is one step: the designer reports moves and resizes when the mouse is released.
    FCalPage->OnMoved = [this, previous = FCalPage->OnMoved](TKvXPageDesigner* page) {
        if (previous)
            previous(page);
        RecordStep("TxtStepMove");
    };
    FCalPage->OnSized = [this, previous = FCalPage->OnSized](TKvXPageDesigner* page) {
        if (previous)
            previous(page);
        RecordStep("TxtStepResize");
    };
    FCalPage->OnDeleted = [this, previous = FCalPage->OnDeleted](TKvXPageDesigner* page) {
        if (previous)
            previous(page);
        RecordStep("CapDelete");
    };
    FToolPanel->OnEdited = [this](TKvDesignItem*) {
        const QWidget* focus = QApplication::focusWidget();
        const bool rename = focus && focus->objectName() == QLatin1String("NameEdit") && FToolPanel->isAncestorOf(focus);
        RecordStep(rename ? "CapRename" : "TxtStepProperties", true, FieldKey(FToolPanel));
    };
    FPagePanel->OnModified = [this, previous = FPagePanel->OnModified] {
        if (previous)
            previous();
        RecordStep("CapPageSetup", true, FieldKey(FPagePanel));
    };
    FPrj->OnStatusFileChanged = [this, previous = FPrj->OnStatusFileChanged](TKvXCustomProject* project) {
        if (previous)
            previous(project);
        // A save that succeeded leaves the project unmodified: the page is the saved state now.
        if (!FPrj->Modified())
            FHistory.MarkSaved();
        UpdateUndoActions();
    };
    // Typing into a field after leaving it is a step of its own.
    connect(qApp, &QApplication::focusChanged, this, [this] { FHistory.Seal(); });
    UpdateUndoActions();
}

TKvXPageParts TKvDorrimalForm::PageParts()
{
    return {FDocument, FCalPage->Collection(), FIni.CalendarFormat.FormatSettings};
}

QString TKvDorrimalForm::FieldKey(const QWidget* panel) const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !panel->isAncestorOf(focus))
        return QString();
    if (!qobject_cast<QLineEdit*>(focus) && !qobject_cast<QPlainTextEdit*>(focus) &&
        !qobject_cast<QAbstractSlider*>(focus) && !qobject_cast<QAbstractSpinBox*>(focus))
        return QString();
    return QStringLiteral("%1/%2").arg(quintptr(focus)).arg(FToolPanel->ItemIndex());
}

void TKvDorrimalForm::RecordStep(const char* captionKey, bool changesDocument, const QString& coalesceKey)
{
    // Nothing is recorded while a step is written back or a project is being loaded or saved.
    if (FRestoring || FDestroying || !FPrj || FPrj->Busy() != pbNone)
        return;
    if (FHistory.Record(PageParts(), QString::fromLatin1(captionKey), coalesceKey, changesDocument) && changesDocument)
        FPrj->SetModified(true);
    UpdateUndoActions();
}

void TKvDorrimalForm::ResetHistory()
{
    FHistory.Reset(PageParts());
    UpdateUndoActions();
}

void TKvDorrimalForm::UndoRedo(bool redo)
{
    if (FRestoring || FPrj->Busy() != pbNone)
        return;
    QList<TKvDesignItem*> selected;
    FRestoring = true;
    const bool done = redo ? FHistory.Redo(PageParts(), selected) : FHistory.Undo(PageParts(), selected);
    if (done)
        ShowRestored(selected);
    FRestoring = false;
    if (done)
        FPrj->SetModified(FHistory.Modified());
    UpdateUndoActions();
}

void TKvDorrimalForm::ShowRestored(const QList<TKvDesignItem*>& selected)
{
    // As after opening the page, with the selection the step asks for.
    ProjectToDesigner();
    TKvXDesignCollection& page = FCalPage->Collection();
    page.SetItemsOnChange(page.ItemsOnChange());
    RebuildDesignTree();
    FCalPage->UpdateScale();
    FCalPage->UpdateZoom();
    for (TKvDesignItem* item : selected)
        item->SetSelected(true);
    FDesignTree->ShowCurrent(selected.value(0));
    ShowPanelOf(selected.value(0));
    if (!selected.isEmpty())
        FToolPanel->Refresh();
    FCalPage->Rebuild();
    RefreshPaperStatus();
    UpdateEditActions();
}

void TKvDorrimalForm::UpdateUndoActions()
{
    QAction* undo = Action(QStringLiteral("actUndo"));
    QAction* redo = Action(QStringLiteral("actRedo"));
    if (!undo || !redo || FDestroying)
        return;
    auto caption = [](const char* plainKey, const char* stepKey, const QString& step) {
        if (step.isEmpty())
            return Translate(QString::fromLatin1(plainKey));
        return FillWord(Translate(QString::fromLatin1(stepKey)), {Translate(step)});
    };
    undo->setEnabled(FHistory.CanUndo());
    undo->setText(caption("CapUndo", "CapUndoStep", FHistory.UndoCaptionKey()));
    undo->setToolTip(undo->text());
    redo->setEnabled(FHistory.CanRedo());
    redo->setText(caption("CapRedo", "CapRedoStep", FHistory.RedoCaptionKey()));
    redo->setToolTip(redo->text());
    // The new captions need their mnemonics again.
    AssignMnemonics();
}
