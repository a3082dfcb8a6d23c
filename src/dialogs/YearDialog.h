#pragma once
// The "Year…" dialog: the first month and the number of pages (1 … 24) of a series that renders
// the design once per month, and for printing whether to print proofs. It starts at the twelve
// months of next year.
#include "page/KvXPageSeries.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class TYearForm : public QDialog {
    Q_OBJECT
public:
    // WithProof offers the proof check box (printing).
    TYearForm(QWidget* parent, bool withProof);

    TKvMonthSeries Series() const;
    void SetSeries(const TKvMonthSeries& series);
    bool Proof() const;

private:
    QComboBox* FMonthBox = nullptr;
    QSpinBox* FYearEdit = nullptr;
    QSpinBox* FCountEdit = nullptr;
    QCheckBox* FProofCheck = nullptr;
    QPushButton* FOKBtn = nullptr;
};
