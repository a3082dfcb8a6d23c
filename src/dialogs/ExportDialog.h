#pragma once
// The export dialog: the resolution of the picture (72, 150, 300 DPI or a typed one) with the
// picture size it gives, and the JPEG quality as a list, a track and a number that follow one
// another. A page too large for a picture file (over 32767 pixels on a side) cannot be exported,
// nor can a typed resolution that is not a number; the user is told once typing is done.
// One dialog lives as long as the main window; its captions follow the current language.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TKvStoredProperties;
class TLanguageInitObject;

class TExportForm : public QDialog {
    Q_OBJECT
public:
    explicit TExportForm(QWidget* parent = nullptr);
    ~TExportForm() override;

    // Set by the caller before showing.
    bool IsJpeg = false;
    int PageWidth = 21000;  // document units
    int PageHeight = 29700;

    // The chosen resolution in dots per inch (0 while the typed one is not a number), and the JPEG
    // quality 10 … 100.
    int Resolution() const { return FResolution; }
    int Quality() const;
    // The picture size the resolution gives.
    int PictureWidth() const;
    int PictureHeight() const;

    // Captions from the current language; also puts the resolution back to 300 DPI and the quality
    // to Maximum.
    void ApplyLanguage();
    // The chosen resolution entry, the typed resolution and the quality track, kept in the
    // settings between runs.
    void SaveState(TKvStoredProperties& state) const;
    void ApplyState(const TKvStoredProperties& state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateResolution();
    // The resolution cannot be exported: the typed text is not a number, or the picture would be
    // larger than a picture file can hold.
    bool Refused() const;
    // Says why the resolution is refused, once for each refused value; asked for after the event
    // that ends the typing has been handled, so that a click that left the field completes first.
    void TellRefusedLater();
    void TellRefused();
    // Export pressed: accepted unless the resolution is refused.
    void Confirm();
    void QualityBoxChosen(int index);
    void QualityTrackMoved(int position);
    void QualityEdited(const QString& text);

    QGroupBox* GroupBox2 = nullptr;
    QComboBox* DPIBox = nullptr;
    QLineEdit* DPIEdit = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* whLabel = nullptr;
    QGroupBox* JpegGroupBox = nullptr;
    QComboBox* QualityBox = nullptr;
    QSlider* QualityTrack = nullptr;
    QLineEdit* QualityEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    int FResolution = 300;
    bool FTyping = false; // the quality edit is moving the track: the edit keeps what was typed
    bool FTold = false;    // the user was told about the refused value now in the dialog
    bool FEditing = false; // the resolution field has been typed into since its editing last ended
    TLanguageInitObject* FLanguageCallback = nullptr;
};
