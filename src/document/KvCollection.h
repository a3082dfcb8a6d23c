#pragma once
// An owned collection of items, each of which knows its collection and index. Deleting an item
// removes it from its collection; destroying the collection destroys its items.
#include "KvPersistent.h"

#include <functional>
#include <vector>

class TKvOwnedCollection;

class TKvCollectionItem : public TKvPersistent {
public:
    explicit TKvCollectionItem(TKvOwnedCollection* collection);
    ~TKvCollectionItem() override;
    TKvCollectionItem(const TKvCollectionItem&) = delete;
    TKvCollectionItem& operator=(const TKvCollectionItem&) = delete;

    TKvOwnedCollection* Collection() const { return FCollection; }
    int Index() const;

private:
    friend class TKvOwnedCollection;
    TKvOwnedCollection* FCollection = nullptr;
};

// Creates an item of a given class inside a collection (the virtual constructor).
using TKvItemFactory = std::function<TKvCollectionItem*(TKvOwnedCollection*)>;

class TKvOwnedCollection {
public:
    TKvOwnedCollection(const TKvClassInfo& itemClass, TKvItemFactory factory);
    virtual ~TKvOwnedCollection();
    TKvOwnedCollection(const TKvOwnedCollection&) = delete;
    TKvOwnedCollection& operator=(const TKvOwnedCollection&) = delete;

    int Count() const { return int(FItems.size()); }
    TKvCollectionItem* Item(int index) const { return FItems[std::size_t(index)]; }
    int IndexOf(const TKvCollectionItem* item) const;
    const TKvClassInfo& ItemClass() const { return *FItemClass; }

    // A new item of the collection's item class, at the end.
    TKvCollectionItem* Add();
    void Delete(int index);
    // Swaps the places of two items (nothing when either index is out of range).
    void Exchange(int a, int b);
    // Destroys every item, last first.
    virtual void Clear();

private:
    friend class TKvCollectionItem;
    const TKvClassInfo* FItemClass;
    TKvItemFactory FFactory;
    std::vector<TKvCollectionItem*> FItems;
};
