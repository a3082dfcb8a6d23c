#include "widgetbase/ImageSetPicker.h"

#include "widgetbase/MessageDialog.h"
#include "content/KvResTables.h"
#include "content/KvXLang.h"
#include "content/KvXSkinSponsor.h"
#include "page/KvXPageComposer.h"
#include "render/KvColors.h"
#include "render/KvPicture.h"

#include <QComboBox>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

namespace {

// The platform's desktop colour (system colour 1), for pack pictures that cannot be read.
constexpr TColor DesktopColor = TColor(0xFF000001);
constexpr int FallbackPictureSize = 100;

// One set's thumbnails are made at a time in the whole program: two pickers showing the same set
// would otherwise both make its pictures and write its cache.
std::mutex& FillMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The worker threads of all pickers; one thread, so that jobs run in the order they were asked.
QThreadPool& Workers()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

// Thrown out of a fill whose result nobody wants any more; the fill's own objects clean up on
// the way out and the half-made list is dropped.
struct TFillCancelled {};

} // namespace

struct TKvImageSetPicker::TJob : TKvProgress {
    // Cancelling and posting the result take this lock, so that once a job is cancelled nothing
    // of it reaches the picker, which may be gone by then.
    std::mutex PostLock;
    std::atomic<bool> Cancel{false};
    std::atomic<int> Steps{0};
    std::atomic<int> Done{0};

    void SetSteps(int count) override { Steps = count; }
    void Step() override
    {
        if (Cancel)
            throw TFillCancelled();
        ++Done;
    }
};

TKvImageSetPicker::TKvImageSetPicker(QWidget* parent) : QWidget(parent), FList(std::make_shared<TKvIdxThnList>())
{
    ImageSetThumbnailSize(logicalDpiX() > 0 ? logicalDpiX() : 96, FThnWidth, FThnHeight);
    FList->ThnWidth = FThnWidth;
    FList->ThnHeight = FThnHeight;
    FList->PanelsOptions = {tpoKeepAspectRatio};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FSetBox = new QComboBox(this);
    FSetBox->setObjectName(QStringLiteral("ResTitles"));
    FSetBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FSetBox->setMinimumContentsLength(8);
    layout->addWidget(FSetBox);
    FView = new QListWidget(this);
    FView->setObjectName(QStringLiteral("ImagesScroll"));
    FView->setViewMode(QListView::IconMode);
    FView->setMovement(QListView::Static);
    FView->setResizeMode(QListView::Adjust);
    FView->setWrapping(true);
    FView->setUniformItemSizes(true);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setIconSize(QSize(FThnWidth, FThnHeight));
    FView->setGridSize(QSize(FThnWidth + 10, FThnHeight + 10));
    FView->setSpacing(2);
    layout->addWidget(FView, 1);
    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("ThumbnailProgress"));
    FProgress->setTextVisible(true);
    FProgress->hide();
    layout->addWidget(FProgress);
    FProgressTimer = new QTimer(this);
    FProgressTimer->setInterval(100);
    connect(FProgressTimer, &QTimer::timeout, this, &TKvImageSetPicker::UpdateProgress);

    connect(FSetBox, &QComboBox::currentIndexChanged, this, [this](int index) { SetSetIndex(index); });
    connect(FView, &QListWidget::currentRowChanged, this, [this] { emit SelectionChanged(); });
    // A double click chooses; Return reaches the dialog's default button as it should.
    connect(FView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit ThumbnailActivated(FView->row(item)); });

    // Registering lists the sets at once; custom lists are titled in the current language.
    FLanguageHandle = RegisterLanguageCallback(
        [this](QObject*) {
            FProgress->setFormat(KvCaption("CapWorking", "Working") + QStringLiteral("... %p%"));
            ListSets();
        },
        this);
}

TKvImageSetPicker::~TKvImageSetPicker()
{
    UnregisterLanguageCallback(FLanguageHandle);
    // A job still running only finishes its own list: cancelled, it posts nothing to this picker.
    CancelLoading();
}

void TKvImageSetPicker::ListSets()
{
    const QString current = CurrentSet() ? CurrentSet()->Path : QString();
    ListImageSets(FSets);
    int index = FSets.isEmpty() ? -1 : 0;
    for (int i = 0; i < FSets.size(); ++i)
        if (FSets[i].Path == current)
            index = i;
    {
        const QSignalBlocker block(FSetBox);
        FSetBox->clear();
        for (const TWImageSet& set : FSets)
            FSetBox->addItem(set.Title, set.Path);
        FSetBox->setCurrentIndex(index);
    }
    if (index < 0 || FSets[index].Path != current || FList->Count() == 0)
        SetSetIndex(index);
}

int TKvImageSetPicker::SetIndex() const
{
    return FSetBox->currentIndex();
}

const TWImageSet* TKvImageSetPicker::CurrentSet() const
{
    const int index = SetIndex();
    return index >= 0 && index < FSets.size() ? &FSets[index] : nullptr;
}

void TKvImageSetPicker::SetSetIndex(int index)
{
    if (FSetBox->currentIndex() != index) {
        const QSignalBlocker block(FSetBox);
        FSetBox->setCurrentIndex(index);
    }
    CancelLoading();
    FList->Clear();
    FView->clear();
    FStale = CurrentSet() != nullptr;
    if (FStale && isVisible())
        StartLoading();
    emit SetChanged();
    emit SelectionChanged();
}

void TKvImageSetPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FStale && !FLoading)
        StartLoading();
}

void TKvImageSetPicker::CancelLoading()
{
    if (FJob) {
        const std::lock_guard<std::mutex> lock(FJob->PostLock);
        FJob->Cancel = true;
    }
    FJob.reset();
    FLoading = false;
    FProgressTimer->stop();
    FProgress->hide();
}

void TKvImageSetPicker::StartLoading()
{
    const TWImageSet* set = CurrentSet();
    if (!set)
        return;
    CancelLoading();
    FStale = false;
    FLoading = true;
    auto job = std::make_shared<TJob>();
    FJob = job;
    const quint64 generation = ++FGeneration;
    const TWImageSet chosen = *set;
    const int w = FThnWidth, h = FThnHeight;
    FProgress->setRange(0, 0);
    FProgress->show();
    FProgressTimer->start();
    Workers().start([this, job, generation, chosen, w, h] {
        auto list = std::make_shared<TKvIdxThnList>();
        list->ThnWidth = w;
        list->ThnHeight = h;
        list->PanelsOptions = {tpoKeepAspectRatio};
        try {
            const std::lock_guard<std::mutex> lock(FillMutex());
            if (!job->Cancel)
                FillFromSet(chosen, *list, job.get());
        } catch (const TFillCancelled&) {
            return;
        } catch (...) {
            // A set that breaks the reader shows what was made before the break, or nothing.
        }
        const std::lock_guard<std::mutex> lock(job->PostLock);
        if (job->Cancel)
            return;
        // Only posted: a picker destroyed before the event is handled drops it with its events.
        QMetaObject::invokeMethod(
            this, [this, generation, list] { Deliver(generation, list); }, Qt::QueuedConnection);
    });
}

void TKvImageSetPicker::UpdateProgress()
{
    if (!FJob)
        return;
    const int steps = FJob->Steps;
    if (steps > 0) {
        FProgress->setRange(0, steps);
        FProgress->setValue(std::min<int>(FJob->Done, steps));
    }
}

void TKvImageSetPicker::Deliver(quint64 generation, std::shared_ptr<TKvIdxThnList> list)
{
    if (generation != FGeneration || !FLoading)
        return;
    FJob.reset();
    FLoading = false;
    FProgressTimer->stop();
    FProgress->hide();
    // The worker is done with the list; it becomes the picker's own.
    FList = std::move(list);
    ShowThumbnails();
    emit ThumbnailsReady();
}

void TKvImageSetPicker::ShowThumbnails()
{
    const QSignalBlocker block(FView);
    FView->clear();
    QPixmap blank(FThnWidth, FThnHeight);
    blank.fill(Qt::white);
    for (int i = 0; i < FList->Count(); ++i) {
        const TKvIdxThnData* data = FList->Data(i);
        const QImage& image = data->ThnBitmap().Image();
        auto* item = new QListWidgetItem(FView);
        item->setIcon(QIcon(image.isNull() ? blank : QPixmap::fromImage(image)));
        item->setSizeHint(QSize(FThnWidth + 8, FThnHeight + 8));
        QString tip = data->Width > 0 ? QStringLiteral("%1 x %2").arg(data->Width).arg(data->Height) : QString();
        if (!data->FileName.isEmpty())
            tip = data->FileName + (tip.isEmpty() ? QString() : QStringLiteral("\n") + tip);
        item->setToolTip(tip);
    }
    if (FView->count() > 0)
        FView->setCurrentRow(0);
    emit SelectionChanged();
}

int TKvImageSetPicker::Selected() const
{
    return FLoading ? -1 : FView->currentRow();
}

void TKvImageSetPicker::Select(int index)
{
    FView->setCurrentRow(index);
}

TWImageSetChoice TKvImageSetPicker::Choice() const
{
    const TWImageSet* set = CurrentSet();
    return set ? ImageSetChoice(*set, *FList, Selected()) : TWImageSetChoice();
}

bool ReadImageSetPicture(const TWImageSetChoice& choice, TWallPackSponsor* sponsor, TKvPicture& picture)
{
    picture = TKvPicture();
    if (choice.Index < 0)
        return !choice.FileName.isEmpty() && picture.LoadFromFile(choice.FileName);
    TKvResFileReader reader(choice.FileName);
    if (OpenPack(reader) && LoadSetPicture(picture, choice.Index, reader)) {
        if (sponsor)
            sponsor->ApplySponsor(reader, picture);
        return true;
    }
    TKvBitmap square(FallbackPictureSize, FallbackPictureSize, pf24bit);
    square.Fill(ColorToRGB(DesktopColor));
    picture.AssignBitmap(square);
    return false;
}
