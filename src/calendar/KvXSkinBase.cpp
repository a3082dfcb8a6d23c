/*
 * Implements the generic data-file records and the chain of components that carries them. Each
 * class publishes its properties through a static class-info table that points to its base's
 * table, so reading and writing walk the whole chain. TKvXBCollection makes records through the
 * class info it is given and copies them with the record's own Assign, falling back to the base
 * copy for anything else. TKvXSkinSafeIni lets a file load only when the OnVerify handler accepts
 * it, and TKvXSkinBase owns the record collection that its Clear empties together with the
 * verification text.
 */
#include "KvXSkinBase.h"

#include <QIODevice>

#include <new>

namespace {

// The factory stored in the record class info; the collection calls it through CreateItem for
// every new record.
TKvCollectionItem* CreateRecord(TKvOwnedCollection* collection)
{
    return new TKvXBItem(collection);
}

} // namespace

// ---- TKvXBItem ----

TKvXBItem::TKvXBItem(TKvOwnedCollection* collection) : TKvCollectionItem(collection) {}

const TKvClassInfo& TKvXBItem::StaticClassInfo()
{
    using I = TKvXBItem;
    // The base is nullptr, so these four are the only properties a plain record publishes. The
    // colour is passed as a 64-bit integer and turned back into TColor on read.
    static const TKvClassInfo info{
        "TKvXBItem",
        nullptr,
        {
            AccessorProp<I>("idx", pkString, [](const I& i) { return i.idx; }, [](I& i, const QVariant& v) { i.idx = v.toString(); }),
            AccessorProp<I>("Lines", pkString, [](const I& i) { return i.Lines; },
                            [](I& i, const QVariant& v) { i.Lines = v.toString(); }),
            AccessorProp<I>("Title", pkString, [](const I& i) { return i.Title; },
                            [](I& i, const QVariant& v) { i.Title = v.toString(); }),
            AccessorProp<I>("Color", pkColor, [](const I& i) { return qint64(i.Color); },
                            [](I& i, const QVariant& v) { i.Color = TColor(v.toLongLong()); }),
        },
        CreateRecord};
    return info;
}

void TKvXBItem::Assign(const TKvXBItem& source)
{
    idx = source.idx;
    Lines = source.Lines;
    Title = source.Title;
    Color = source.Color;
}

// ---- TKvXBCollection ----

TKvXBCollection::TKvXBCollection(TKvComponent* owner, const TKvClassInfo& itemClass)
    : TKvCollection(itemClass, itemClass.CreateItem), FOwner(owner)
{
}

// A record is listed by its key; an item of any other class gets the base collection's name.
QString TKvXBCollection::ItemDisplayName(const TKvCollectionItem& item) const
{
    if (const auto* record = dynamic_cast<const TKvXBItem*>(&item))
        return record->idx;
    return TKvCollection::ItemDisplayName(item);
}

// The field copy runs only when both sides are records. Assign is virtual, so it also copies the
// derived fields of the destination's class; otherwise the base collection's copy runs.
void TKvXBCollection::AssignItem(TKvCollectionItem& dest, const TKvCollectionItem& source)
{
    auto* to = dynamic_cast<TKvXBItem*>(&dest);
    const auto* from = dynamic_cast<const TKvXBItem*>(&source);
    if (to && from)
        to->Assign(*from);
    else
        TKvCollection::AssignItem(dest, source);
}

// ---- TKvXSkinIni ----

TKvXSkinIni::TKvXSkinIni(TKvComponent* owner) : TKvXIni(owner) {}

const TKvClassInfo& TKvXSkinIni::StaticClassInfo()
{
    static const TKvClassInfo info{
        "TKvXSkinIni",
        &TKvXIni::StaticClassInfo(),
        {
            [] {
                // A reference: the skin's component name, found again among the owner's
                // components when read.
                TKvPropInfo p = AccessorProp<TKvXSkinIni>(
                            "Skin", pkString, [](const TKvXSkinIni& i) { return i.Skin() ? i.Skin()->Name() : QString(); },
                            [](TKvXSkinIni& i, const QVariant& v) {
                                // An empty name or a missing owner clears the link without
                                // searching the owner's components.
                                const QString name = v.toString();
                                TKvComponent* owner = i.Owner();
                                i.SetSkin(name.isEmpty() || !owner ? nullptr : owner->FindComponent(name));
                            });
                // An empty name is the default, which matches the unlinked state.
                p.HasDefault = true;
                p.Default = QString();
                return p;
            }(),
        }};
    return info;
}

void TKvXSkinIni::SetSkin(TKvComponent* skin)
{
    // A component cannot dress itself, so linking it to itself unlinks it.
    if (skin == this)
        skin = nullptr;
    // Setting the same skin again returns early, so SkinChanged fires only when the link really
    // changes.
    if (skin == FSkin)
        return;
    FSkin = skin;
    SkinChanged();
}

void TKvXSkinIni::SkinFreed()
{
    // The link is dropped without calling SkinChanged.
    FSkin = nullptr;
}

// ---- TKvXSkinSafeIni ----

TKvXSkinSafeIni::TKvXSkinSafeIni(TKvComponent* owner) : TKvXSkinIni(owner) {}

const TKvClassInfo& TKvXSkinSafeIni::StaticClassInfo()
{
    using S = TKvXSkinSafeIni;
    static const TKvClassInfo info{
        "TKvXSkinSafeIni",
        &TKvXSkinIni::StaticClassInfo(),
        {
            AccessorProp<S>("Safe", pkString, [](const S& s) { return s.Safe(); },
                            [](S& s, const QVariant& v) { s.SetSafe(v.toString()); }),
        }};
    return info;
}

void TKvXSkinSafeIni::Clear()
{
    TKvXSkinIni::Clear();
    FSafe.clear();
}

bool TKvXSkinSafeIni::LoadFromStream(QIODevice& stream)
{
    // The flag is reset first, so a refusal by the handler is not reported as a load error; only
    // an empty or unparsable text sets it.
    SetLoadError(false);
    try {
        const QByteArray text = ReadFileText(stream, MaxTextSize());
        if (text.isEmpty()) {
            SetLoadError(true);
            return false;
        }
        // The Safe value is read from the raw text before anything is parsed, so the handler sees
        // it while the object is still unchanged.
        const QString safe = FindNameValue(text, QStringLiteral("Safe"));
        // With no handler the file is refused and the load error flag stays false.
        if (!OnVerify)
            return false;
        bool accept = false;
        OnVerify(this, safe, accept);
        if (!accept)
            return false;
        if (LoadFromText(text))
            return true;
        // A text that does not parse is as unusable as an empty one. Flag it, so that an
        // importer tells it from a good file instead of taking the cleared records as its content.
        SetLoadError(true);
        Clear();
        return false;
    } catch (const std::bad_alloc&) {
        // Running out of memory while reading or parsing returns false without setting the load
        // error flag.
        return false;
    }
}

void AcceptAnySafe(TKvXSkinSafeIni*, const QString&, bool& accept)
{
    accept = true;
}

// ---- TKvXSkinBase ----

TKvXSkinBase::TKvXSkinBase(TKvComponent* owner) : TKvXSkinBase(owner, TKvXBItem::StaticClassInfo()) {}

// The record class decides what Add creates and which properties the records publish. This
// component is passed to the collection as its owner.
TKvXSkinBase::TKvXSkinBase(TKvComponent* owner, const TKvClassInfo& recordClass)
    : TKvXSkinSafeIni(owner), FData(std::make_unique<TKvXBCollection>(this, recordClass))
{
}

TKvXSkinBase::~TKvXSkinBase() = default;

const TKvClassInfo& TKvXSkinBase::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvXSkinBase", &TKvXSkinSafeIni::StaticClassInfo(), {}};
    return info;
}

void TKvXSkinBase::Clear()
{
    TKvXSkinSafeIni::Clear();
    FData->Clear();
}
