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
// OK takes only numbers: a field holding anything else, or an offset beyond the limit, is
// refused (it shows its last good value again and says why) and the form stays open. A field
// left that way is refused at once.
class TKvXMPasteDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKvXMPasteDlg(QWidget* parent = nullptr);

    TKvUnits Units = muMilimeters;
    // The largest offset either way, in document units; 0 takes any.
    int OffsetLimit = 0;
    // What the fields show now is their last good value.
    void KeepShownValues();
    void accept() override;

    QLineEdit* CopiesEdit = nullptr;
    QLineEdit* HOffsetEdit = nullptr;
    QLineEdit* VOffsetEdit = nullptr;
    QLabel* HUnitLabel = nullptr;
    QLabel* VUnitLabel = nullptr;

private:
    // False, after refusing it, when Edit does not hold a value the form takes.
    bool Check(QLineEdit* edit);

    QGroupBox* FGroup = nullptr;
    QString FGood[3];
    // Return was pressed in a field: its editing ends on the way to OK.
    bool FReturnPressed = false;
};

class TKvXMultiplePasteDialog {
public:
    QString Caption; // empty: the word-list caption "Multiple Paste"
    TKvUnits Units = muMilimeters;
    int Copies = 1;
    int HOffset = 0; // document units
    int VOffset = 0;
    // The largest offset either way, in document units; 0 takes any.
    int MaxOffset = 0;

    // Shows the form modally over Parent; when confirmed, reads the three values back and
    // answers true. The form is confirmed only with numbers in every field.
    bool Execute(QWidget* parent);

    // The label after an offset: "in" for inches, "mm" otherwise (the values are shown in
    // millimetres for every other unit).
    static QString UnitLabel(TKvUnits units);
};
