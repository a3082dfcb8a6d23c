#pragma once
// The design clipboard on the platform's clipboard. Copy and Cut place the copied items there in
// the text object format (under DesignItemsMimeType) with a PNG picture of them, so that another
// running copy can paste them and other programs get a picture. What the platform clipboard
// offers is told apart by a mark of the process and the copy that placed it: items this copy
// placed itself are pasted from the design clipboard as they are.
#include <QByteArray>

class TKvXDesignClipboard;
class TKvXDesignCollection;
class TKvPicture;

enum TKvClipboardOffer {
    coNone,         // nothing this program can paste from the platform clipboard
    coOwnItems,     // the items this copy placed there last
    coForeignItems, // items placed by another copy
    coPicture,      // a picture (and no items)
};

// Places Clip's contents on the platform clipboard: the text form, a PNG of the items (drawn
// with Source's calendar names and holidays) and the mark. Nothing when Clip is empty.
void PutOnSystemClipboard(const TKvXDesignClipboard& clip, const TKvXDesignCollection& source);
TKvClipboardOffer SystemClipboardOffer();
// Replaces Clip's contents with the items on the platform clipboard; false (contents kept) when
// there are none or they do not read.
bool TakeSystemClipboardItems(TKvXDesignClipboard& clip);
// The picture on the platform clipboard (its PNG bytes as they are when it offers PNG); false
// when there is none.
bool SystemClipboardPicture(TKvPicture& picture);
