#pragma once
// The data-file layer the holiday file is built on: a generic record (TKvXBItem) in an owned
// collection (TKvXBCollection), and the text-object components that carry such a collection
// (TKvXSkinIni with its skin link, TKvXSkinSafeIni with the verification text and hook,
// TKvXSkinBase owning the records).
#include "document/KvClasses.h"
#include "render/KvTypes.h"

#include <QString>
#include <functional>
#include <memory>

class QIODevice;

// A record: a key (for holidays the date "yyyy/mm/dd"), free lines carried along, a title and a
// colour. Its display name is its key.
class TKvXBItem : public TKvCollectionItem {
public:
    explicit TKvXBItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Copies idx, Lines, Title and Color; derived records copy their own fields too.
    virtual void Assign(const TKvXBItem& source);

    QString idx;
    QString Lines; // carried only
    QString Title;
    TColor Color = 0;
};

// The records of a data file, owned by the file component.
class TKvXBCollection : public TKvCollection {
public:
    TKvXBCollection(TKvComponent* owner, const TKvClassInfo& itemClass);

    TKvComponent* Owner() const { return FOwner; }
    TKvXBItem* Record(int index) const { return static_cast<TKvXBItem*>(Item(index)); }
    TKvXBItem* AddRecord() { return static_cast<TKvXBItem*>(Add()); }

    QString ItemDisplayName(const TKvCollectionItem& item) const override;

protected:
    void AssignItem(TKvCollectionItem& dest, const TKvCollectionItem& source) override;

private:
    TKvComponent* FOwner;
};

// A text-object component that a skin can dress. The link does not own the skin; the skin calls
// the hooks, and SkinFreed when it goes away so that the link never dangles. Published as
// "Skin" (the skin's component name, written only when linked).
class TKvXSkinIni : public TKvXIni {
public:
    explicit TKvXSkinIni(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TKvComponent* Skin() const { return FSkin; }
    void SetSkin(TKvComponent* skin);

    // Hooks the skin calls: its content was replaced, one of its settings changed, it is freed.
    virtual void SkinLoaded() {}
    virtual void SkinChanged() {}
    virtual void SkinFreed();

private:
    TKvComponent* FSkin = nullptr;
};

class TKvXSkinSafeIni;
// Asked before a file is loaded, with the verification text found in it; the file loads only
// when the handler sets Accept.
using TKvXVerifyEvent = std::function<void(TKvXSkinSafeIni* sender, const QString& safe, bool& accept)>;

// Adds a free verification text carried in the file ("Safe", read and written back unchanged)
// and the hook that decides whether a file may load at all.
class TKvXSkinSafeIni : public TKvXSkinIni {
public:
    explicit TKvXSkinSafeIni(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString Safe() const { return FSafe; }
    void SetSafe(const QString& value) { FSafe = value; }

    void Clear() override;
    // Reads the text (plain or compressed), finds the Safe line, asks OnVerify, and only then
    // loads. Without a handler, or when it refuses, nothing is loaded and the object is untouched.
    bool LoadFromStream(QIODevice& stream) override;

    TKvXVerifyEvent OnVerify;

private:
    QString FSafe;
};

// A handler for OnVerify that accepts every file.
void AcceptAnySafe(TKvXSkinSafeIni* sender, const QString& safe, bool& accept);

// A data file that owns one record collection. Derived classes choose the record class and
// publish the collection.
class TKvXSkinBase : public TKvXSkinSafeIni {
public:
    explicit TKvXSkinBase(TKvComponent* owner = nullptr);
    ~TKvXSkinBase() override;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TKvXBCollection& Data() { return *FData; }
    const TKvXBCollection& Data() const { return *FData; }

    // Empties Safe and the records.
    void Clear() override;

protected:
    TKvXSkinBase(TKvComponent* owner, const TKvClassInfo& recordClass);

private:
    std::unique_ptr<TKvXBCollection> FData;
};
