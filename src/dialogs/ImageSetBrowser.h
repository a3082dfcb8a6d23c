#pragma once
// The image set browser: a modal window with the list of image sets and the thumbnails of the
// chosen set. OK (or a double click on a thumbnail) answers the set and the picture chosen; OK is
// available only while a picture is chosen. The browser lives as long as the main window, and
// also keeps the sponsor settings and skin read from the last pack a picture was taken from.
#include "content/KvXImageSets.h"

#include <QDialog>
#include <memory>

class QDialogButtonBox;
class QGroupBox;
class TKvImageSetPicker;
class TLanguageInitObject;
class TWallPackSponsor;

class TPackImageForm : public QDialog {
    Q_OBJECT
public:
    explicit TPackImageForm(QWidget* parent = nullptr);
    ~TPackImageForm() override;

    TKvImageSetPicker* Picker() const { return FPicker; }
    // The answer of the last OK: the set's path, and for a pack its path and the picture number,
    // for a custom list the picture file and -1.
    const TWImageSetChoice& Result() const { return FResult; }
    // Reads the picture of the answer, with the set's sponsor picture drawn in.
    bool ReadResultPicture(TKvPicture& picture);
    TWallPackSponsor& Sponsor() { return *FSponsor; }

    void ApplyLanguage();

public slots:
    void accept() override;

private:
    void UpdateOk();

    TKvImageSetPicker* FPicker = nullptr;
    QGroupBox* FGroup = nullptr;
    QDialogButtonBox* FButtons = nullptr;
    TWImageSetChoice FResult;
    std::unique_ptr<TWallPackSponsor> FSponsor;
    TLanguageInitObject* FLanguageHandle = nullptr;
};
