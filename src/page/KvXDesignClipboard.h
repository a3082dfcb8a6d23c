#pragma once
#include <QList>
// The design clipboard: copies of design items kept between Cut or Copy and Paste, and Multiple
// Paste, which pastes them several times, each round shifted by a fixed offset. The copies are
// free-standing items (no collection) that the clipboard owns, in the collection order of the
// items they came from.
//
// For the platform's clipboard the contents also travel as text: the text object format of
// project files (a page whose collections hold the copies, their order kept in ZIdx), and as a
// picture of the copied items. Putting them there is the window's business; this class only
// turns its contents into those forms and back.
#include "document/KvXDesignCollection.h"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

using TKvCollectionNotify = std::function<void(TKvXDesignCollection*)>;

class TKvXDesignClipboard {
public:
    TKvXDesignClipboard();
    ~TKvXDesignClipboard();
    TKvXDesignClipboard(const TKvXDesignClipboard&) = delete;
    TKvXDesignClipboard& operator=(const TKvXDesignClipboard&) = delete;

    bool HasContents() const { return !FContents.empty(); }
    int Count() const { return int(FContents.size()); }
    const TKvDesignItem* Content(int index) const { return FContents[std::size_t(index)].get(); }
    void Clear() { FContents.clear(); }

    // Replaces the contents with copies of the selected items, in collection order. Nothing
    // selected leaves the clipboard empty and fires nothing.
    void Copy(TKvXDesignCollection& collection);
    // Copy, then deletes the selected items from the collection (last index first).
    void Cut(TKvXDesignCollection& collection);
    // New items on top of the z-order, unselected, where the copied items were shifted by DX and
    // DY (document units). A copy whose name an item of the collection has already gets the
    // first free "Name (2)", "Name (3)", ...
    void Paste(TKvXDesignCollection& collection, int dx = 0, int dy = 0);
    // Copies rounds of the contents, round k shifted by k x HOffset and k x VOffset (document
    // units). Fewer than one copy pastes nothing but still fires OnPaste.
    void MultiplePaste(TKvXDesignCollection& collection, int copies, int hOffset, int vOffset);

    // The contents in the text object format of project files (compressed); empty when there
    // are none.
    QByteArray ToText() const;
    // Replaces the contents with the items of such a text, in their stored order. A text that is
    // not a page or holds no items leaves the contents as they were and answers false.
    bool FromText(const QByteArray& text);
    // A picture of the contents on white, at Resolution dots per inch (lowered when the picture
    // would exceed MaxPixels), cut to the copies' bounding box. Calendar names and holidays come
    // from Source. Null when there are no contents or nothing could be rendered.
    QImage Picture(const TKvXDesignCollection& source, int resolution = 150,
                   qint64 maxPixels = 16'000'000) const;

    // The items the last Paste or MultiplePaste made, in the order made.
    const QList<TKvDesignItem*>& LastPasted() const { return FLastPasted; }

    TKvCollectionNotify OnCopy;
    TKvCollectionNotify OnCut;
    TKvCollectionNotify OnPaste;

private:
    // One new item in Collection from a copy; it gets the collection's scale and hit rectangles.
    TKvDesignItem* PasteOne(TKvXDesignCollection& collection, const TKvDesignItem& copy);

    std::vector<std::unique_ptr<TKvDesignItem>> FContents;
    QList<TKvDesignItem*> FLastPasted;
};

// Name when no item of Collection has it; else Name's base (without a " (n)" it ends in) with the
// first number from 2 that makes it unused. Empty names stay empty: unnamed items show their kind.
QString KvFreeItemName(const TKvXDesignCollection& collection, const QString& name);

// The media type under which the contents travel on the platform's clipboard.
extern const char* const DesignItemsMimeType;
