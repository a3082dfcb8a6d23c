/*
 * Validates three line edits (copies and two offsets), which TKvXMultiplePasteDialog fills, runs
 * modally and reads back. Each field keeps its last accepted text in FGood. Check either stores
 * the current text there or puts it back through KvRefuseTyped with a reason. Leaving a field
 * checks it at once, unless Return caused the leaving; Return goes to accept, which checks all
 * three fields in order. Execute must give the form Units and OffsetLimit and call KeepShownValues
 * before exec, so that a refusal has a value to return to.
 */
#include "dialogs/MultiplePasteDialog.h"

#include "widgetbase/MessageDialog.h"
#include "widgetbase/RefusedInput.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TKvXMPasteDlg::TKvXMPasteDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvXMPasteDlg"));
    setWindowTitle(KvWord("CapMultiplePaste", "Multiple Paste"));
    auto* layout = new QVBoxLayout(this);
    FGroup = new QGroupBox(KvWord("CapMultiplePaste", "Multiple Paste"));
    auto* grid = new QGridLayout(FGroup);

    CopiesEdit = new QLineEdit;
    CopiesEdit->setObjectName(QStringLiteral("CopiesEdit"));
    CopiesEdit->setMaxLength(3);
    // Typing is limited to whole numbers from 0 to 999, matching the three-character maximum
    // length.
    CopiesEdit->setValidator(new QIntValidator(0, 999, CopiesEdit));
    // The width holds four digits plus a margin, one digit more than the field can take.
    CopiesEdit->setFixedWidth(CopiesEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    HOffsetEdit = new QLineEdit;
    HOffsetEdit->setObjectName(QStringLiteral("HOffsetEdit"));
    VOffsetEdit = new QLineEdit;
    VOffsetEdit->setObjectName(QStringLiteral("VOffsetEdit"));
    HUnitLabel = new QLabel(QStringLiteral("mm"));
    HUnitLabel->setObjectName(QStringLiteral("HUnitLabel"));
    VUnitLabel = new QLabel(QStringLiteral("mm"));
    VUnitLabel->setObjectName(QStringLiteral("VUnitLabel"));

    auto* paste = new QLabel(KvWord("CapPaste", "Paste"));
    paste->setBuddy(CopiesEdit);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(CopiesEdit);
    copiesRow->addWidget(new QLabel(KvWord("WrdCopies", "copies")));
    copiesRow->addStretch(1);
    grid->addWidget(paste, 0, 0);
    grid->addLayout(copiesRow, 0, 1, 1, 2);
    auto* h = new QLabel(KvWord("TxtHorizontalOffset", "Horizontal offset"));
    h->setBuddy(HOffsetEdit);
    grid->addWidget(h, 1, 0);
    grid->addWidget(HOffsetEdit, 1, 1);
    grid->addWidget(HUnitLabel, 1, 2);
    auto* v = new QLabel(KvWord("TxtVerticalOffset", "Vertical offset"));
    v->setBuddy(VOffsetEdit);
    grid->addWidget(v, 2, 0);
    grid->addWidget(VOffsetEdit, 2, 1);
    grid->addWidget(VUnitLabel, 2, 2);
    layout->addWidget(FGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(KvWord("CapOK", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(KvWord("CapCancel", "Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Leaving a field refuses what it holds; Return goes on to OK, which checks every field and
    // stays open on a refusal.
    for (QLineEdit* edit : {CopiesEdit, HOffsetEdit, VOffsetEdit}) {
        // The flag is set before editingFinished fires for the same Return, so the handler below
        // can tell the two cases apart.
        connect(edit, &QLineEdit::returnPressed, this, [this] { FReturnPressed = true; });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // std::exchange reads and clears the flag in one step. Only the one editing end caused
            // by Return is skipped, and the next ordinary exit is checked again.
            if (!std::exchange(FReturnPressed, false))
                Check(edit);
        });
    }
}

void TKvXMPasteDlg::KeepShownValues()
{
    FGood[0] = CopiesEdit->text();
    FGood[1] = HOffsetEdit->text();
    FGood[2] = VOffsetEdit->text();
}

bool TKvXMPasteDlg::Check(QLineEdit* edit)
{
    // The FGood slot follows field order: copies 0, horizontal 1, vertical 2. Any edit other than
    // the first two counts as the vertical one.
    const int slot = edit == CopiesEdit ? 0 : edit == HOffsetEdit ? 1 : 2;
    QString why;
    if (edit == CopiesEdit) {
        if (!KvWholeNumber(edit->text()))
            why = KvNotANumberText(edit->text());
    } else {
        int offset = 0;
        // An offset is read in the same Units the fields were filled with, so "12.5" means 12.5 mm
        // or 12.5 in as the label shows.
        if (!TryParseLength(Units, edit->text(), offset))
            why = KvNotANumberText(edit->text());
        else if (OffsetLimit > 0 && (offset < -OffsetLimit || offset > OffsetLimit))
            why = KvOutOfRangeText(FormatLength(Units, -OffsetLimit), FormatLength(Units, OffsetLimit));
    }
    if (why.isEmpty()) {
        FGood[slot] = edit->text();
        return true;
    }
    // The field shows its last good text again and the reason is given; the form itself stays
    // open.
    KvRefuseTyped(edit, FGood[slot], why);
    return false;
}

void TKvXMPasteDlg::accept()
{
    // Fields are checked in order. The first refused one takes focus with its text selected for
    // retyping, and later fields are not checked.
    for (QLineEdit* edit : {CopiesEdit, HOffsetEdit, VOffsetEdit})
        if (!Check(edit)) {
            edit->setFocus();
            edit->selectAll();
            return;
        }
    QDialog::accept();
}

QString TKvXMultiplePasteDialog::UnitLabel(TKvUnits units)
{
    // Only inches get their own label; every other unit shows millimetres.
    return units == muInches ? QStringLiteral("in") : QStringLiteral("mm");
}

bool TKvXMultiplePasteDialog::Execute(QWidget* parent)
{
    TKvXMPasteDlg form(parent);
    // An empty Caption keeps the title the form's constructor set.
    if (!Caption.isEmpty())
        form.setWindowTitle(Caption);
    form.HUnitLabel->setText(UnitLabel(Units));
    form.VUnitLabel->setText(UnitLabel(Units));
    form.CopiesEdit->setText(QString::number(Copies));
    form.HOffsetEdit->setText(FormatLength(Units, HOffset));
    form.VOffsetEdit->setText(FormatLength(Units, VOffset));
    form.Units = Units;
    form.OffsetLimit = MaxOffset;
    // Must come after the three setText calls, so that the starting values are what a refusal
    // returns to.
    form.KeepShownValues();
    form.CopiesEdit->selectAll();
    form.CopiesEdit->setFocus();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form takes only numbers (accept checks every field).
    KvWholeNumber(form.CopiesEdit->text(), &Copies);
    // The offsets are parsed in the same Units the form checked them with, so they come back in
    // document units.
    HOffset = ParseLength(Units, form.HOffsetEdit->text());
    VOffset = ParseLength(Units, form.VOffsetEdit->text());
    return true;
}
