#pragma once
// The image-set picker: a drop-down list of the image sets found and the thumbnails of the set
// chosen in it. The image set browser and both property panels show one each.
//
// Thumbnails are made on a worker thread, so that a large set never freezes the window: the
// picker shows a progress bar meanwhile, and choosing another set while one is loading cancels
// the loading. A picker makes the thumbnails of its set only while it is visible (a hidden panel
// does no work), and lists the sets again at every language change, as custom lists carry a
// translated title.
//
// ReadImageSetPicture turns the picker's choice into the picture it names.
#include "content/KvXImageSets.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;
class TKvPicture;
class TLanguageInitObject;
class TWallPackSponsor;

class TKvImageSetPicker : public QWidget {
    Q_OBJECT
public:
    explicit TKvImageSetPicker(QWidget* parent = nullptr);
    ~TKvImageSetPicker() override;

    // Lists the sets again (the current one stays chosen when it is still there, else the
    // first). Its thumbnails are made when the picker is visible.
    void ListSets();
    const TWImageSets& Sets() const { return FSets; }
    int SetIndex() const;
    void SetSetIndex(int index);
    const TWImageSet* CurrentSet() const;

    // The thumbnails of the current set (empty while they are made).
    const TKvIdxThnList& Thumbnails() const { return *FList; }
    bool Loading() const { return FLoading; }
    // The chosen thumbnail, or -1.
    int Selected() const;
    void Select(int index);
    // The set and the chosen picture, as the browser answers them.
    TWImageSetChoice Choice() const;

    QComboBox* SetBox() const { return FSetBox; }
    QListWidget* ThumbnailView() const { return FView; }

signals:
    void SetChanged();
    // The thumbnails of the current set are shown.
    void ThumbnailsReady();
    void SelectionChanged();
    // A double click on a thumbnail.
    void ThumbnailActivated(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TJob;
    void StartLoading();
    void CancelLoading();
    void Deliver(quint64 generation, std::shared_ptr<TKvIdxThnList> list);
    void ShowThumbnails();
    void UpdateProgress();

    TWImageSets FSets;
    std::shared_ptr<TKvIdxThnList> FList;
    std::shared_ptr<TJob> FJob;
    quint64 FGeneration = 0;
    bool FLoading = false;
    bool FStale = true; // the current set's thumbnails are still to be made
    int FThnWidth = 94;
    int FThnHeight = 70;
    QComboBox* FSetBox = nullptr;
    QListWidget* FView = nullptr;
    QProgressBar* FProgress = nullptr;
    QTimer* FProgressTimer = nullptr;
    TLanguageInitObject* FLanguageHandle = nullptr;
};

// Reads the picture a choice names into Picture. A picture of a pack gets the set's sponsor
// picture when Sponsor is given; a pack picture that cannot be read becomes a 100 x 100 square of
// the desktop colour. A picture of a custom list is its file; one that does not load leaves
// Picture empty. False when the picture named could not be read.
bool ReadImageSetPicture(const TWImageSetChoice& choice, TWallPackSponsor* sponsor, TKvPicture& picture);
