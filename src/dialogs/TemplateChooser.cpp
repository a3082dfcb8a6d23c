/*
 * TTemplateForm shows the templates of its TKvXTemplateChooser as icons, and TTemplateDialog
 * drives it as an open dialog. Execute first calls FillIfNeeded, which fills the chooser once
 * behind a progress window and rebuilds the list. It then runs the form and takes ChosenFile as
 * FileName. Each list item keeps its template data in its tool tip, which ApplyLanguage uses to
 * retitle items. accept asks the chooser for the file of the current row and closes only when one
 * comes back.
 */
#include "dialogs/TemplateChooser.h"

#include "widgetbase/MessageDialog.h"
#include "content/KvXLang.h"
#include "page/KvXPageComposer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The progress window of a fill: shown only when the fill takes a moment.
class TProgressWindow : public TKvProgress {
public:
    explicit TProgressWindow(QWidget* parent) : FDialog(parent)
    {
        // Window modality blocks only the window the progress belongs to while the fill runs.
        FDialog.setWindowModality(Qt::WindowModal);
        FDialog.setLabelText(KvCaption("CapWorking", "Working") + QStringLiteral("..."));
        // Without a cancel button a fill cannot be stopped once started.
        FDialog.setCancelButton(nullptr);
        // The window appears only when the fill is expected to take longer than 400 ms.
        FDialog.setMinimumDuration(400);
        // The window does not close when the value reaches the maximum; it goes when the object
        // leaves FillIfNeeded.
        FDialog.setAutoClose(false);
    }
    // A count of 0 still gives a range of one step.
    void SetSteps(int count) override { FDialog.setRange(0, std::max(count, 1)); }
    void Step() override
    {
        FDialog.setValue(FDialog.value() + 1);
        // Lets the progress window repaint between steps while keyboard and mouse input waits.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressDialog FDialog;
};

} // namespace

TTemplateForm::TTemplateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TemplateForm"));
    setModal(true);
    const TKvIdxTemplateList& list = FChooser.TemplateList();
    auto* layout = new QVBoxLayout(this);
    FGroup = new QGroupBox(this);
    FGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(FGroup);
    FView = new QListWidget(FGroup);
    FView->setObjectName(QStringLiteral("TemplateList"));
    FView->setViewMode(QListView::IconMode);
    FView->setMovement(QListView::Static);
    FView->setResizeMode(QListView::Adjust);
    FView->setWrapping(true);
    // Long names wrap onto a second line under the preview rather than being cut short.
    FView->setWordWrap(true);
    FView->setTextElideMode(Qt::ElideNone);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Icon and cell sizes come from the template list's thumbnail and panel sizes, read before any
    // fill.
    FView->setIconSize(QSize(list.ThnWidth, list.ThnHeight));
    FView->setGridSize(QSize(list.PanelWidth, list.PanelHeight));
    groupLayout->addWidget(FView);
    layout->addWidget(FGroup, 1);
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(FButtons);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FView, &QListWidget::currentRowChanged, this, &TTemplateForm::UpdateOk);
    // A double click opens; Return reaches the default button, OK.
    connect(FView, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // Three panels across and two down, with room for the frame and the buttons.
    resize(3 * list.PanelWidth + 70, 2 * list.PanelHeight + 110);
    FLanguageHandle = RegisterLanguageCallback([this](QObject*) { ApplyLanguage(); }, this);
    UpdateOk();
}

TTemplateForm::~TTemplateForm()
{
    UnregisterLanguageCallback(FLanguageHandle);
}

void TTemplateForm::ApplyLanguage()
{
    setWindowTitle(KvCaption("CapNewFromTemplate", "New from Template"));
    FGroup->setTitle(KvCaption("CapSelectTemplate", "Select Template"));
    FButtons->button(QDialogButtonBox::Ok)->setText(KvCaption("CapOK", "OK"));
    FButtons->button(QDialogButtonBox::Cancel)->setText(KvCaption("CapCancel", "Cancel"));
    // Templates listed already take their titles in the new language.
    for (int i = 0; i < FView->count(); ++i)
        FView->item(i)->setText(TemplateTitle(FView->item(i)->toolTip()));
}

void TTemplateForm::FillIfNeeded()
{
    if (!FChooser.NeedsFill())
        return;
    // Execute fills before showing the form, so the progress window is placed over the form's
    // parent when there is one.
    TProgressWindow progress(parentWidget() ? parentWidget() : this);
    FChooser.Fill(&progress, Folder);
    ShowTemplates();
}

void TTemplateForm::ShowTemplates()
{
    const TKvIdxTemplateList& list = FChooser.TemplateList();
    FView->clear();
    // A white pixmap of thumbnail size is shown for any template with no stored preview.
    QPixmap blank(list.ThnWidth, list.ThnHeight);
    blank.fill(Qt::white);
    for (int i = 0; i < list.Count(); ++i) {
        const TKvIdxTemplateData* data = list.Template(i);
        const QImage& image = data->ThnBitmap().Image();
        auto* item = new QListWidgetItem(QIcon(image.isNull() ? blank : QPixmap::fromImage(image)), data->Title, FView);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Six pixels less than the grid cell leaves a gap between panels.
        item->setSizeHint(QSize(list.PanelWidth - 6, list.PanelHeight - 6));
        // The tool tip keeps the template data that ApplyLanguage passes to TemplateTitle.
        item->setToolTip(data->TemplateData);
    }
    if (FView->count() > 0)
        FView->setCurrentRow(0);
    UpdateOk();
}

void TTemplateForm::UpdateOk()
{
    // OK needs both the chooser's consent and a current row; an empty list leaves it disabled.
    FButtons->button(QDialogButtonBox::Ok)->setEnabled(FChooser.OkEnabled() && FView->currentRow() >= 0);
}

void TTemplateForm::accept()
{
    // An empty file for the row leaves the form open and FChosen unchanged.
    const QString file = FChooser.ChosenFile(FView->currentRow());
    if (file.isEmpty())
        return;
    FChosen = file;
    QDialog::accept();
}

TTemplateDialog::TTemplateDialog(TTemplateForm* form, QObject* parent) : TKvXOpenDialog(parent), FForm(form) {}

bool TTemplateDialog::Execute()
{
    FForm->FillIfNeeded();
    if (FForm->exec() != QDialog::Accepted)
        return false;
    // FileName is empty when nothing was chosen, and Execute then answers false.
    FileName = FForm->ChosenFile();
    return !FileName.isEmpty();
}
