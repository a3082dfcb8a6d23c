/*
 * Lists the orphaned projects in a tree, one row per TKvOrphan in the order given, so each index
 * from Chosen is an index into that list. Recover, Discard and a double click go through Choose,
 * which stores the choice and accepts only when the selection fits it. Later rejects and leaves
 * FChoice at rcLater. The selection handler keeps the buttons in step: Recover needs exactly one
 * selected row, Discard at least one.
 */
#include "dialogs/RecoveryDialog.h"

#include "widgetbase/MessageDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TRecoveryForm::TRecoveryForm(QWidget* parent, const QList<TKvOrphan>& orphans) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecoveryForm"));
    setWindowTitle(KvWord("CapRecoverProjects", "Recover Projects"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(KvWord("TxtRecoverProjects",
                                   "These projects had changes that were not saved when the program last stopped. "
                                   "Recover one to go on with it, discard them, or decide later."));
    text->setWordWrap(true);
    layout->addWidget(text);

    FList = new QTreeWidget;
    FList->setObjectName(QStringLiteral("ProjectList"));
    FList->setRootIsDecorated(false);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setHeaderLabels({KvWord("CapProject", "Project"), KvWord("CapSavedAt", "Last written"),
                            KvWord("CapFolder", "Folder")});
    for (const TKvOrphan& orphan : orphans) {
        // For an untitled project the file name is empty, so the name and folder columns take the
        // untitled caption and an empty string instead of QFileInfo's parts.
        const QFileInfo file(orphan.Info.ProjectFile);
        // An untitled project is named in the language of this start, not of the one that wrote it.
        const QString name =
            orphan.Info.ProjectFile.isEmpty() ? KvWord("CapUntitled", "Untitled") : file.fileName();
        // The time written is converted to local time and shown in the current locale's short
        // format.
        auto* row = new QTreeWidgetItem(
            FList, {name, QLocale().toString(orphan.Info.Saved.toLocalTime(), QLocale::ShortFormat),
                    orphan.Info.ProjectFile.isEmpty() ? QString() : file.absolutePath()});
        // The tool tip carries the full path, which is empty for an untitled project.
        row->setToolTip(0, orphan.Info.ProjectFile);
    }
    FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Preselecting the first row makes Recover usable at once when there is anything to recover.
    if (FList->topLevelItemCount() > 0)
        FList->setCurrentItem(FList->topLevelItem(0));
    layout->addWidget(FList, 1);

    auto* buttons = new QDialogButtonBox;
    FRecoverBtn = buttons->addButton(KvWord("CapRecover", "Recover"), QDialogButtonBox::AcceptRole);
    FRecoverBtn->setObjectName(QStringLiteral("RecoverBtn"));
    FRecoverBtn->setDefault(true);
    FDiscardBtn = buttons->addButton(KvWord("CapDiscard", "Discard"), QDialogButtonBox::DestructiveRole);
    FDiscardBtn->setObjectName(QStringLiteral("DiscardBtn"));
    QPushButton* later = buttons->addButton(KvWord("CapLater", "Later"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("LaterBtn"));
    connect(FRecoverBtn, &QPushButton::clicked, this, [this] { Choose(rcRecover); });
    connect(FDiscardBtn, &QPushButton::clicked, this, [this] { Choose(rcDiscard); });
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    // A double click also goes through Choose, so it recovers only while exactly one row is
    // selected.
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(rcRecover); });
    // One project can be recovered at a time; any number can be discarded.
    auto refresh = [this] {
        // Extended selection allows several rows, which is why the two buttons are enabled by
        // different counts.
        const int chosen = int(FList->selectedItems().size());
        FRecoverBtn->setEnabled(chosen == 1);
        FDiscardBtn->setEnabled(chosen > 0);
    };
    connect(FList, &QTreeWidget::itemSelectionChanged, this, refresh);
    // Called once so the buttons match the row preselected above, or are both disabled when the
    // list is empty.
    refresh();
    layout->addWidget(buttons);
    resize(560, 300);
}

QList<int> TRecoveryForm::Chosen() const
{
    QList<int> rows;
    // Rows are walked in list order, so the indexes come out ascending whatever order they were
    // selected in.
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        if (FList->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

void TRecoveryForm::Choose(TChoice choice)
{
    // A choice the selection does not support, such as a double click while three rows are
    // selected, is ignored and the dialog stays open.
    if (Chosen().isEmpty() || (choice == rcRecover && Chosen().size() != 1))
        return;
    FChoice = choice;
    accept();
}
