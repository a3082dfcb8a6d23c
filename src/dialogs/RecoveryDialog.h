#pragma once
// The question a start asks when projects were left unsaved by a copy that stopped without
// closing (a crash, a kill, a power cut): which projects (name, when last written aside), and
// whether to recover one, discard them, or decide at a later start.
#include "session/Recovery.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class TRecoveryForm : public QDialog {
    Q_OBJECT
public:
    // What the user chose.
    enum TChoice { rcLater, rcRecover, rcDiscard };

    TRecoveryForm(QWidget* parent, const QList<TKvOrphan>& orphans);

    TChoice Choice() const { return FChoice; }
    // The entries the choice is about: the one to recover, or those to discard.
    QList<int> Chosen() const;

private:
    void Choose(TChoice choice);

    QTreeWidget* FList = nullptr;
    QPushButton* FRecoverBtn = nullptr;
    QPushButton* FDiscardBtn = nullptr;
    TChoice FChoice = rcLater;
};
