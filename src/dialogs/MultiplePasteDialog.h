#pragma once
// The multiple paste dialog: how many copies, and the horizontal and vertical offset between
// them in the unit the page is measured in. The component keeps the values between uses; the
// form is made for each Execute and released afterwards.
#include "document/KvMeasures.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QGroupBox;
class QPushButton;

// The form: a group of three rows (copies, horizontal offset, vertical offset) and OK / Cancel.
class TKvXMPasteDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKvXMPasteDlg(QWidget* parent = nullptr);

    QLineEdit* CopiesEdit = nullptr;
    QLineEdit* HOffsetEdit = nullptr;
    QLineEdit* VOffsetEdit = nullptr;
    QLabel* HUnitLabel = nullptr;
    QLabel* VUnitLabel = nullptr;

private:
    QGroupBox* FGroup = nullptr;
};

class TKvXMultiplePasteDialog {
public:
    QString Caption; // empty: the word-list caption "Multiple Paste"
    TKvUnits Units = muMilimeters;
    int Copies = 1;
    int HOffset = 0; // document units
    int VOffset = 0;

    // Shows the form modally over Parent; when confirmed, reads the three values back and
    // answers true. Copies that are not a number read as 1, offsets that are not a number as 0.
    bool Execute(QWidget* parent);

    // The label after an offset: "in" for inches, "mm" otherwise (the values are shown in
    // millimetres for every other unit).
    static QString UnitLabel(TKvUnits units);
};
