/*
 * Keeps free-standing copies of selected design items and puts them back into a working
 * collection, either once or in shifted rounds. Each pasted item gets a free name, the
 * collection's handler and scale, and fresh hit rectangles. Copy and Cut fill the contents from
 * the selection. Paste and MultiplePaste both go through PasteOne, which records every new item in
 * the last-pasted list. ToText saves the contents as a temporary page in the project format,
 * keeping each copy's place in ZIdx, and FromText reads such a page back sorted by ZIdx. Picture
 * renders the copies on a throwaway composer page sized to their bounding box.
 */
#include "KvXDesignClipboard.h"

#include "KvXDesignBase.h"
#include "KvXPageComposer.h"
#include "document/KvMeasures.h"
#include "render/KvPicture.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

const char* const DesignItemsMimeType = "application/x-velmora-dorrimal-items";

namespace {

// A free-standing copy of an item: same class, no collection, not selected.
std::unique_ptr<TKvDesignItem> FreeCopy(const TKvDesignItem& item)
{
    const TKvClassInfo& info = item.ClassInfo();
    // A class without a CreateItem factory gives no copy, and callers skip it, so such items never
    // reach the contents.
    if (!info.CreateItem)
        return nullptr;
    std::unique_ptr<TKvDesignItem> copy(static_cast<TKvDesignItem*>(info.CreateItem(nullptr)));
    copy->Assign(item);
    // Selection is cleared after Assign so that no copy carries it.
    copy->SetSelected(false);
    return copy;
}

} // namespace

TKvXDesignClipboard::TKvXDesignClipboard() = default;
TKvXDesignClipboard::~TKvXDesignClipboard() = default;

void TKvXDesignClipboard::Copy(TKvXDesignCollection& collection)
{
    // The old contents go first, so a Copy with nothing selected empties the clipboard rather than
    // leaving it unchanged.
    FContents.clear();
    for (int i = 0; i < collection.Count(); ++i) {
        const TKvDesignItem* item = collection.DesignItem(i);
        if (!item->Selected())
            continue;
        if (auto copy = FreeCopy(*item))
            FContents.push_back(std::move(copy));
    }
    if (FContents.empty())
        return;
    collection.LayoutDirty = true;
    if (OnCopy)
        OnCopy(&collection);
}

void TKvXDesignClipboard::Cut(TKvXDesignCollection& collection)
{
    // OnCopy is parked so that a cut fires only OnCut; it is put back afterwards, even when
    // nothing was copied.
    const TKvCollectionNotify onCopy = std::move(OnCopy);
    OnCopy = nullptr;
    Copy(collection);
    OnCopy = onCopy;
    // Deleting an item takes it out of the selection, the z-order and the anchor lists as well;
    // the whole selection goes at once, whatever the handlers of those lists do meanwhile.
    collection.DeleteItems(collection.Selection.Items());
    if (FContents.empty())
        return;
    collection.LayoutDirty = true;
    if (OnCut)
        OnCut(&collection);
}

QString KvFreeItemName(const TKvXDesignCollection& collection, const QString& name)
{
    if (name.isEmpty())
        return name;
    // Taken names are gathered on each call, after the earlier copies of the same paste were
    // added. So two copies named "Sun", pasted where "Sun" exists, become "Sun (2)" and "Sun (3)".
    QSet<QString> taken;
    for (int i = 0; i < collection.Count(); ++i)
        taken.insert(collection.DesignItem(i)->DisplayName());
    if (!taken.contains(name))
        return name;
    // A name that is already numbered counts from its base: with "Sun" and "Sun (2)" taken, "Sun
    // (2)" becomes "Sun (3)", not "Sun (2) (2)".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    const QRegularExpressionMatch m = numbered.match(name);
    const QString base = m.hasMatch() ? m.captured(1) : name;
    // The set holds at most Count() names, so one of the first Count()+1 candidates is always free
    // and the loop ends.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

TKvDesignItem* TKvXDesignClipboard::PasteOne(TKvXDesignCollection& collection, const TKvDesignItem& copy)
{
    // The free name is found before the new item joins the collection, so the new item's own name
    // is not counted as taken.
    const QString name = KvFreeItemName(collection, copy.DisplayName());
    TKvDesignItem* item = collection.AddItemOf(copy.ClassInfo());
    if (!item)
        return nullptr;
    item->Assign(copy);
    item->SetDisplayName(name);
    // Recorded as soon as it is made, so LastPasted lists every item in paste order.
    FLastPasted << item;
    item->SetSelected(false);
    item->OnChange = collection.ItemsOnChange();
    // The device scale is set before UpdateHandles rebuilds the hit rectangles.
    item->SetDeviceScale(collection.DeviceScale());
    item->UpdateHandles();
    return item;
}

void TKvXDesignClipboard::Paste(TKvXDesignCollection& collection, int dx, int dy)
{
    // LastPasted is cleared even when there is nothing to paste; then no handler fires and
    // LayoutDirty is not touched.
    FLastPasted.clear();
    if (FContents.empty())
        return;
    for (const auto& copy : FContents) {
        TKvDesignItem* item = PasteOne(collection, *copy);
        if (item && (dx != 0 || dy != 0)) {
            item->SetIntegerValue(diLeft, item->Left() + dx);
            item->SetIntegerValue(diTop, item->Top() + dy);
        }
    }
    collection.LayoutDirty = true;
    if (OnPaste)
        OnPaste(&collection);
}

void TKvXDesignClipboard::MultiplePaste(TKvXDesignCollection& collection, int copies, int hOffset, int vOffset)
{
    FLastPasted.clear();
    if (FContents.empty())
        return;
    // Round k moves each copy by k offsets, so round 1 is already shifted. A copy at Left 1000
    // with HOffset 500 and Copies 3 lands at 1500, 2000 and 2500.
    for (int k = 1; k <= copies; ++k) {
        for (const auto& copy : FContents) {
            TKvDesignItem* item = PasteOne(collection, *copy);
            if (!item)
                continue;
            // In 64 bits, so that many copies far apart cannot wrap round to the other side.
            auto shifted = [k](int value, int offset) {
                const qint64 v = qint64(value) + qint64(k) * offset;
                // Example: Left 2,000,000,000 plus 3 × 100,000,000 passes INT32_MAX, so it is held
                // at INT32_MAX instead of turning negative.
                return int(std::clamp<qint64>(v, INT32_MIN, INT32_MAX));
            };
            item->SetIntegerValue(diLeft, shifted(item->Left(), hOffset));
            item->SetIntegerValue(diTop, shifted(item->Top(), vOffset));
        }
    }
    collection.LayoutDirty = true;
    if (OnPaste)
        OnPaste(&collection);
}

QByteArray TKvXDesignClipboard::ToText() const
{
    if (FContents.empty())
        return QByteArray();
    // A temporary page carries the copies so that the document's own saver writes them.
    TDorrimDesignBase page;
    page.SetName(QStringLiteral("Clipboard"));
    TKvXTypedCollection* const kinds[] = {&page.Groups, &page.Images, &page.Months, &page.MonthTexts,
                                          &page.Texts,  &page.Shapes, &page.Lines,  &page.Schools};
    // The page keeps one collection per kind; each copy's place among all of them goes into its
    // ZIdx so that FromText can restore the order.
    int order = 0;
    for (const auto& copy : FContents) {
        // Comparing each kind's count before and after AddItem finds the collection that took the
        // copy. A copy that no collection takes gets no ZIdx but still uses up its order number.
        int counts[std::size(kinds)];
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            counts[k] = kinds[k]->Count();
        page.AddItem(*copy);
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            if (kinds[k]->Count() > counts[k])
                kinds[k]->DesignItem(kinds[k]->Count() - 1)->SetZIdx(order);
        ++order;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!page.SaveToStream(buffer, true))
        return QByteArray();
    return buffer.data();
}

bool TKvXDesignClipboard::FromText(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    TDorrimDesignBase page;
    page.SetName(QStringLiteral("Clipboard"));
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    // A stream that does not read, or a load error, leaves FContents untouched.
    if (!page.LoadFromStream(buffer) || page.LoadError())
        return false;
    std::vector<const TKvDesignItem*> stored;
    for (const TKvXTypedCollection* kind : {&page.Groups, &page.Images, &page.Months, &page.MonthTexts, &page.Texts,
                                            &page.Shapes, &page.Lines, &page.Schools})
        for (int i = 0; i < kind->Count(); ++i)
            stored.push_back(kind->DesignItem(i));
    if (stored.empty())
        return false;
    // stable_sort keeps the per-kind order among equal ZIdx values. A text whose items all hold
    // ZIdx 0 comes back grouped by kind, groups first.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const TKvDesignItem* a, const TKvDesignItem* b) { return a->ZIdx() < b->ZIdx(); });
    std::vector<std::unique_ptr<TKvDesignItem>> contents;
    // Copies are needed because the stored items belong to the local page, which is destroyed on
    // return.
    for (const TKvDesignItem* item : stored)
        if (auto copy = FreeCopy(*item))
            contents.push_back(std::move(copy));
    if (contents.empty())
        return false;
    // Swapped in only when at least one copy exists, so a text of unusable items does not empty
    // the clipboard.
    FContents = std::move(contents);
    return true;
}

QImage TKvXDesignClipboard::Picture(const TKvXDesignCollection& source, int resolution, qint64 maxPixels) const
{
    if (FContents.empty() || resolution <= 0)
        return QImage();
    // The bounds are kept in 64 bits, so Left + Width cannot overflow; the first copy replaces the
    // starting extremes.
    qint64 left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const auto& copy : FContents) {
        left = std::min<qint64>(left, copy->Left());
        top = std::min<qint64>(top, copy->Top());
        right = std::max<qint64>(right, qint64(copy->Left()) + copy->Width());
        bottom = std::max<qint64>(bottom, qint64(copy->Top()) + copy->Height());
    }
    const qint64 width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return QImage();
    // A lower resolution for large selections: the picture is a preview for other programs.
    const double pixels = double(width) * resolution / 2540.0 * double(height) * resolution / 2540.0;
    if (pixels > double(maxPixels))
        resolution = std::max(1, int(resolution * std::sqrt(double(maxPixels) / pixels)));
    // Each side must also fit MaxPictureSide, so resolution drops by a tenth per step (40, 36, 32,
    // …) and never goes below 1.
    while (resolution > 1 && (DevicePixels(resolution, int(width)) > MaxPictureSide ||
                              DevicePixels(resolution, int(height)) > MaxPictureSide))
        resolution = resolution * 9 / 10;

    TKvXPageComposer composer;
    TKvXDesignCollection& page = composer.Collection();
    // The page is exactly the bounding box with no margins.
    composer.SetPage(int(width), int(height), 0, 0, 0, 0);
    // Calendar format, holiday base and holiday colouring come from Source, so month items draw as
    // they do there.
    page.SetFormatSettings(source.CalendarSettings());
    page.SetHolidayBase(source.HolidayBase());
    page.UseHolidayColors = source.UseHolidayColors;
    for (const auto& copy : FContents) {
        TKvDesignItem* item = page.AddItemOf(copy->ClassInfo());
        if (!item)
            continue;
        item->Assign(*copy);
        // Alone on the picture, an item cannot follow anchors to items that are not there.
        item->SetIntegerValue(diGroupID, 0);
        for (TKvIntegerIndex index : {diAXIdx, diAYIdx, diAlLTo, diAlTTo, diAlRTo, diAlBTo})
            item->SetIntegerValue(index, -1);
        // The bounding box's top-left becomes the page origin. The difference fits an int because
        // the width and height check passed.
        item->SetIntegerValue(diLeft, int(item->Left() - left));
        item->SetIntegerValue(diTop, int(item->Top() - top));
    }
    TKvBitmap picture;
    const bool rendered = composer.RenderToPicture(picture, resolution, nullptr, resolution);
    // Source's holiday base is detached from the local page before the page is destroyed, whether
    // or not rendering worked.
    page.SetHolidayBase(nullptr);
    if (!rendered || picture.Empty())
        return QImage();
    return picture.Image().convertToFormat(QImage::Format_RGB32);
}
