/*
 * Items enter their collection's vector when they are constructed with it, and leave it in their
 * own destructor, so deleting an item by any route keeps the vector and every Index() in step. The
 * collection deletes its items back to front in Clear and in its destructor. Add relies on the
 * factory constructing the item with the collection, so that the item appends itself.
 */
#include "KvCollection.h"

#include <algorithm>

TKvCollectionItem::TKvCollectionItem(TKvOwnedCollection* collection) : FCollection(collection)
{
    if (FCollection)
        FCollection->FItems.push_back(this);
}

TKvCollectionItem::~TKvCollectionItem()
{
    if (FCollection) {
        auto& items = FCollection->FItems;
        // The remaining items keep their order; every item after the removed one moves down one
        // index.
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
}

int TKvCollectionItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

TKvOwnedCollection::TKvOwnedCollection(const TKvClassInfo& itemClass, TKvItemFactory factory)
    : FItemClass(&itemClass), FFactory(std::move(factory))
{
}

TKvOwnedCollection::~TKvOwnedCollection()
{
    // Derived collections clear themselves first so that items can still reach their lists.
    while (!FItems.empty())
        delete FItems.back();
}

int TKvOwnedCollection::IndexOf(const TKvCollectionItem* item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TKvCollectionItem* TKvOwnedCollection::Add()
{
    return FFactory(this);
}

void TKvOwnedCollection::Delete(int index)
{
    if (index >= 0 && index < Count())
        delete FItems[std::size_t(index)];
}

void TKvOwnedCollection::Exchange(int a, int b)
{
    if (a >= 0 && b >= 0 && a < Count() && b < Count())
        std::swap(FItems[std::size_t(a)], FItems[std::size_t(b)]);
}

void TKvOwnedCollection::Clear()
{
    while (!FItems.empty())
        delete FItems.back();
}
