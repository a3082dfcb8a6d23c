/*
 * Builds the modal image set browser: a group box holding a TKvImageSetPicker above OK and Cancel,
 * with texts set by ApplyLanguage through the registered language callback. Every change of set or
 * selection in the picker reruns UpdateOk. accept copies the picker's Choice into FResult only
 * when a set and a picture are chosen. ReadResultPicture reads that stored answer through the
 * sponsor the form owns, so it follows the last accepted choice and not what the picker shows now.
 */
#include "dialogs/ImageSetBrowser.h"

#include "widgetbase/ImageSetPicker.h"
#include "widgetbase/MessageDialog.h"
#include "content/KvXLang.h"
#include "content/KvXSkinSponsor.h"
#include "render/KvPicture.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TPackImageForm::TPackImageForm(QWidget* parent) : QDialog(parent), FSponsor(std::make_unique<TWallPackSponsor>())
{
    setObjectName(QStringLiteral("PackImageForm"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    FGroup = new QGroupBox(this);
    FGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(FGroup);
    FPicker = new TKvImageSetPicker(FGroup);
    groupLayout->addWidget(FPicker);
    layout->addWidget(FGroup, 1);
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(FButtons);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FPicker, &TKvImageSetPicker::SelectionChanged, this, &TPackImageForm::UpdateOk);
    connect(FPicker, &TKvImageSetPicker::SetChanged, this, &TPackImageForm::UpdateOk);
    // A thumbnail activation calls the overridden accept, so it passes the same check as the OK
    // button.
    connect(FPicker, &TKvImageSetPicker::ThumbnailActivated, this, [this] { accept(); });
    // Five thumbnails across, three rows high.
    resize(5 * 104 + 60, 3 * 80 + 150);
    // The callback captures this, so the destructor unregisters it before the form goes.
    FLanguageHandle = RegisterLanguageCallback([this](QObject*) { ApplyLanguage(); }, this);
    // Sets OK's state for whatever the picker holds at construction, before any picker signal
    // arrives.
    UpdateOk();
}

TPackImageForm::~TPackImageForm()
{
    UnregisterLanguageCallback(FLanguageHandle);
}

void TPackImageForm::ApplyLanguage()
{
    setWindowTitle(KvCaption("CapImageSetBrowser", "Image Set Browser"));
    FGroup->setTitle(KvCaption("CapSelectImageSet", "Select Image Set"));
    FButtons->button(QDialogButtonBox::Ok)->setText(KvCaption("CapOK", "OK"));
    FButtons->button(QDialogButtonBox::Cancel)->setText(KvCaption("CapCancel", "Cancel"));
}

void TPackImageForm::UpdateOk()
{
    // A set without a chosen picture would place a picture nobody chose.
    FButtons->button(QDialogButtonBox::Ok)->setEnabled(FPicker->CurrentSet() && FPicker->Selected() >= 0);
}

void TPackImageForm::accept()
{
    // Repeats UpdateOk's test because accept is also reached from a thumbnail activation, which
    // does not depend on OK being enabled.
    if (!FPicker->CurrentSet() || FPicker->Selected() < 0)
        return;
    FResult = FPicker->Choice();
    QDialog::accept();
}

bool TPackImageForm::ReadResultPicture(TKvPicture& picture)
{
    return ReadImageSetPicture(FResult, FSponsor.get(), picture);
}
