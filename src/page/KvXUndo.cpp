#include "KvXUndo.h"

#include "KvXDesignBase.h"
#include "document/KvXBorderItem.h"
#include "render/KvFont.h"
#include "render/KvPicture.h"

#include <algorithm>
#include <cstring>

namespace {

bool ScalarKind(TKvPropKind kind)
{
    switch (kind) {
    case pkFont:
    case pkPicture:
    case pkObject:
    case pkCollection: return false;
    default: return true;
    }
}

// The document's page settings a state keeps: every published scalar the page classes declare
// (not the file's type and version, which a save sets) except the two display switches, which are
// views of the page (see the header).
const std::vector<const TKvPropInfo*>& SettingProperties()
{
    static const std::vector<const TKvPropInfo*> list = [] {
        std::vector<const TKvPropInfo*> result;
        std::vector<const TKvPropInfo*> declared;
        for (const TKvClassInfo* c : {&TKvXCustomDesignBase::StaticClassInfo(), &TDorrimDesignBase::StaticClassInfo()})
            for (const TKvPropInfo& p : c->Own)
                declared.push_back(&p);
        for (const TKvPropInfo* q : declared) {
            const TKvPropInfo& p = *q;
            if (!ScalarKind(p.Kind) || !p.Get || !p.Set)
                continue;
            if (std::strcmp(p.Name, "ShowGrid") == 0 || std::strcmp(p.Name, "ShowGuides") == 0)
                continue;
            result.push_back(q);
        }
        return result;
    }();
    return list;
}

// A free-standing copy of an item through its own Assign, unselected. Assign leaves out the lock,
// which a state must keep.
std::shared_ptr<const TKvDesignItem> CopyOf(const TKvDesignItem& item)
{
    const TKvClassInfo& info = item.ClassInfo();
    if (!info.CreateItem)
        return nullptr;
    std::shared_ptr<TKvDesignItem> copy(static_cast<TKvDesignItem*>(info.CreateItem(nullptr)));
    copy->Assign(item);
    copy->SetSelected(false);
    copy->SetLocked(item.Locked());
    return copy;
}

// The page's size and margins as the document holds them (stored in portrait orientation). The
// page is set only when they differ, as setting it makes every item draw itself again.
void SetPageFromDocument(TDorrimDesignBase& document, TKvXDesignCollection& coll)
{
    const bool portrait = document.Portrait;
    const int w = portrait ? document.Width : document.Height;
    const int h = portrait ? document.Height : document.Width;
    if (w != coll.PageWidth() || h != coll.PageHeight() || document.LeftMargin != coll.LeftMargin() ||
        document.TopMargin != coll.TopMargin() || document.RightMargin != coll.RightMargin() ||
        document.BottomMargin != coll.BottomMargin())
        coll.SetPage(w, h, document.LeftMargin, document.TopMargin, document.RightMargin, document.BottomMargin);
}

} // namespace

bool KvSamePublished(const TKvPersistent& a, const TKvPersistent& b, const char* except)
{
    if (&a.ClassInfo() != &b.ClassInfo())
        return false;
    auto& ma = const_cast<TKvPersistent&>(a);
    auto& mb = const_cast<TKvPersistent&>(b);
    for (const TKvPropInfo& p : a.ClassInfo().Properties()) {
        if (except && std::strcmp(p.Name, except) == 0)
            continue;
        switch (p.Kind) {
        case pkFont:
            if (p.Ref && !(*static_cast<const TKvFont*>(p.Ref(ma)) == *static_cast<const TKvFont*>(p.Ref(mb))))
                return false;
            break;
        case pkPicture:
            if (p.Ref && !(*static_cast<const TKvPicture*>(p.Ref(ma)) == *static_cast<const TKvPicture*>(p.Ref(mb))))
                return false;
            break;
        case pkObject: {
            if (!p.Ref)
                break;
            const auto* oa = static_cast<const TKvPersistent*>(p.Ref(ma));
            const auto* ob = static_cast<const TKvPersistent*>(p.Ref(mb));
            if (!oa || !ob ? oa != ob : !KvSamePublished(*oa, *ob))
                return false;
            break;
        }
        case pkCollection: {
            if (!p.Ref)
                break;
            const auto* ca = static_cast<const TKvOwnedCollection*>(p.Ref(ma));
            const auto* cb = static_cast<const TKvOwnedCollection*>(p.Ref(mb));
            if (ca->Count() != cb->Count())
                return false;
            for (int i = 0; i < ca->Count(); ++i)
                if (!KvSamePublished(*ca->Item(i), *cb->Item(i)))
                    return false;
            break;
        }
        default:
            if (p.Get && p.Get(a) != p.Get(b))
                return false;
            break;
        }
    }
    return true;
}

TKvXUndoHistory::TKvXUndoHistory(int limit) : FLimit(std::max(1, limit))
{
    FSteps.emplace_back();
    FSteps.back().State = std::make_shared<TKvXPageState>();
}

TKvXUndoHistory::~TKvXUndoHistory() = default;

quint64 TKvXUndoHistory::IdOf(const TKvDesignItem* item)
{
    auto it = FIds.constFind(item);
    if (it != FIds.constEnd())
        return it.value();
    const quint64 id = FNextId++;
    FIds.insert(item, id);
    return id;
}

std::shared_ptr<const TKvXPageState> TKvXUndoHistory::Capture(TKvXPageParts page, const TKvXPageState* previous,
                                                              QList<quint64>* changed, bool* pageLevel)
{
    auto state = std::make_shared<TKvXPageState>();
    TKvXDesignCollection& coll = page.Collection;
    bool level = false;

    for (const TKvPropInfo* p : SettingProperties())
        state->Settings.push_back(p->Get(page.Document));
    if (!previous || previous->Settings != state->Settings)
        level = true;
    if (previous && previous->Names && *previous->Names == page.Names) {
        state->Names = previous->Names;
    } else {
        state->Names = std::make_shared<TKvXFormatSettings>(page.Names);
        level = true;
    }
    const TKvDesignItem* background = coll.Background();
    if (previous && previous->Background && background && KvSamePublished(*previous->Background, *background)) {
        state->Background = previous->Background;
    } else {
        state->Background = background ? CopyOf(*background) : nullptr;
        level = true;
    }

    // The z-order is kept in each item's ZIdx, numbered from 0 as a save numbers it.
    coll.RenumberZ();
    QHash<quint64, const std::shared_ptr<const TKvDesignItem>*> before;
    if (previous)
        for (const auto& [id, copy] : previous->Items)
            before.insert(id, &copy);
    QHash<const TKvDesignItem*, quint64> ids;
    state->Items.reserve(std::size_t(coll.Count()));
    for (int i = 0; i < coll.Count(); ++i) {
        const TKvDesignItem* item = coll.DesignItem(i);
        const quint64 id = IdOf(item);
        ids.insert(item, id);
        const auto* old = before.value(id);
        // One comparison of everything but the z-order number answers both questions: whether the
        // copy can be shared, and whether the step touched the item. Items that only moved up or
        // down the numbering of the z-order (an item below them was deleted, another brought
        // forward) need a copy of their own but are no items the step touched.
        const bool sameButZ = old && *old && KvSamePublished(**old, *item, "ZIdx");
        if (sameButZ && (*old)->ZIdx() == item->ZIdx()) {
            state->Items.emplace_back(id, *old);
        } else {
            auto copy = CopyOf(*item);
            if (!copy)
                continue;
            if (changed && !sameButZ)
                changed->append(id);
            state->Items.emplace_back(id, std::move(copy));
        }
        before.remove(id);
    }
    // Removed items.
    if (changed)
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            changed->append(it.key());
    // Items gone from the page lose their identity, so that a new item at the same address
    // is not mistaken for them.
    FIds = std::move(ids);
    if (pageLevel)
        *pageLevel = level;
    return state;
}

namespace {

bool SameState(const TKvXPageState& a, const TKvXPageState& b)
{
    return a.Settings == b.Settings && a.Background == b.Background && a.Names == b.Names && a.Items == b.Items;
}

} // namespace

void TKvXUndoHistory::Reset(TKvXPageParts page)
{
    FSteps.clear();
    FIds.clear();
    TStep start;
    start.State = Capture(page, nullptr, nullptr, nullptr);
    FSteps.push_back(std::move(start));
    FIndex = 0;
    FSaved = 0;
    FOpen = false;
}

bool TKvXUndoHistory::Record(TKvXPageParts page, const QString& captionKey, const QString& coalesceKey,
                             bool changesDocument)
{
    const TKvXPageState& current = *FSteps[std::size_t(FIndex)].State;
    QList<quint64> changed;
    bool pageLevel = false;
    auto state = Capture(page, &current, &changed, &pageLevel);
    if (SameState(*state, current))
        return false;

    // The items the user had selected for the edit belong to it as well as those it changed.
    QList<quint64> touched;
    for (int i = 0; i < page.Collection.Count(); ++i)
        if (page.Collection.DesignItem(i)->Selected())
            touched.append(FIds.value(page.Collection.DesignItem(i)));
    for (quint64 id : changed)
        if (!touched.contains(id))
            touched.append(id);

    TStep& last = FSteps[std::size_t(FIndex)];
    if (FOpen && FIndex > 0 && !coalesceKey.isEmpty() && last.CoalesceKey == coalesceKey && !CanRedo()) {
        last.State = std::move(state);
        last.PageLevel = last.PageLevel || pageLevel;
        last.ChangesDocument = last.ChangesDocument || changesDocument;
        for (quint64 id : touched)
            if (!last.Touched.contains(id))
                last.Touched.append(id);
        return true;
    }

    FSteps.resize(std::size_t(FIndex) + 1);
    if (FSaved > FIndex)
        FSaved = -1;
    TStep step;
    step.CaptionKey = captionKey;
    step.CoalesceKey = coalesceKey;
    step.ChangesDocument = changesDocument;
    step.PageLevel = pageLevel;
    step.Touched = touched;
    step.State = std::move(state);
    FSteps.push_back(std::move(step));
    ++FIndex;
    // The oldest step goes; its state becomes the start.
    while (int(FSteps.size()) - 1 > FLimit) {
        FSteps.erase(FSteps.begin());
        FSteps.front().CaptionKey.clear();
        --FIndex;
        FSaved = FSaved > 0 ? FSaved - 1 : -1;
    }
    FOpen = true;
    return true;
}

QString TKvXUndoHistory::UndoCaptionKey() const
{
    return CanUndo() ? FSteps[std::size_t(FIndex)].CaptionKey : QString();
}

QString TKvXUndoHistory::RedoCaptionKey() const
{
    return CanRedo() ? FSteps[std::size_t(FIndex) + 1].CaptionKey : QString();
}

void TKvXUndoHistory::ReplaceNames(const TKvXFormatSettings& from, const TKvXFormatSettings& to)
{
    const auto names = std::make_shared<const TKvXFormatSettings>(to);
    for (TStep& step : FSteps) {
        if (!step.State || !step.State->Names || !(*step.State->Names == from))
            continue;
        auto state = std::make_shared<TKvXPageState>(*step.State);
        state->Names = names;
        step.State = std::move(state);
    }
}

bool TKvXUndoHistory::Modified() const
{
    if (FSaved < 0)
        return true;
    const int from = std::min(FSaved, FIndex), to = std::max(FSaved, FIndex);
    for (int i = from + 1; i <= to; ++i)
        if (FSteps[std::size_t(i)].ChangesDocument)
            return true;
    return false;
}

void TKvXUndoHistory::SelectTouched(const TStep& step, const TKvXPageState& shown,
                                    QList<TKvDesignItem*>& selected) const
{
    selected.clear();
    // A change of the page itself is shown with nothing selected: the page's own settings show.
    if (step.PageLevel)
        return;
    QHash<quint64, TKvDesignItem*> live;
    for (auto it = FIds.cbegin(); it != FIds.cend(); ++it)
        live.insert(it.value(), const_cast<TKvDesignItem*>(it.key()));
    for (const auto& [id, copy] : shown.Items) {
        Q_UNUSED(copy);
        if (step.Touched.contains(id))
            if (TKvDesignItem* item = live.value(id))
                selected.append(item);
    }
}

bool TKvXUndoHistory::Undo(TKvXPageParts page, QList<TKvDesignItem*>& selected)
{
    if (!FallbackCaptionKey.isEmpty())
        Record(page, FallbackCaptionKey);
    FOpen = false;
    if (!CanUndo())
        return false;
    const TStep& step = FSteps[std::size_t(FIndex)];
    const TKvXPageState& target = *FSteps[std::size_t(FIndex) - 1].State;
    Apply(page, target, *step.State);
    --FIndex;
    SelectTouched(step, target, selected);
    return true;
}

bool TKvXUndoHistory::Redo(TKvXPageParts page, QList<TKvDesignItem*>& selected)
{
    if (!FallbackCaptionKey.isEmpty())
        Record(page, FallbackCaptionKey);
    FOpen = false;
    if (!CanRedo())
        return false;
    const TStep& step = FSteps[std::size_t(FIndex) + 1];
    Apply(page, *step.State, *FSteps[std::size_t(FIndex)].State);
    ++FIndex;
    SelectTouched(step, *step.State, selected);
    return true;
}

void TKvXUndoHistory::Apply(TKvXPageParts page, const TKvXPageState& target, const TKvXPageState& current)
{
    TDorrimDesignBase& document = page.Document;
    TKvXDesignCollection& coll = page.Collection;
    const auto& properties = SettingProperties();
    for (std::size_t i = 0; i < properties.size() && i < target.Settings.size(); ++i)
        properties[i]->Set(document, target.Settings[i]);
    if (target.Names && !(*target.Names == page.Names)) {
        page.Names = *target.Names;
        coll.SetFormatSettings(page.Names);
    }
    if (target.Background && target.Background != current.Background && coll.Background())
        coll.Background()->Assign(*target.Background);

    // The items stay where the page keeps the same items in the same order, and only those the
    // step changed take their earlier copy: the others keep their pictures.
    bool sameItems = int(current.Items.size()) == coll.Count() && current.Items.size() == target.Items.size();
    for (std::size_t i = 0; sameItems && i < target.Items.size(); ++i)
        sameItems = target.Items[i].first == current.Items[i].first &&
            FIds.value(coll.DesignItem(int(i))) == current.Items[i].first;
    if (sameItems) {
        for (std::size_t i = 0; i < target.Items.size(); ++i) {
            if (target.Items[i].second == current.Items[i].second)
                continue;
            TKvDesignItem* item = coll.DesignItem(int(i));
            item->Assign(*target.Items[i].second);
            item->SetLocked(target.Items[i].second->Locked());
        }
    } else {
        // Items added or removed: the page is filled again, as when it is opened.
        coll.ClearItems();
        FIds.clear();
        for (const auto& [id, copy] : target.Items) {
            TKvDesignItem* item = coll.AddItemOf(copy->ClassInfo());
            if (!item)
                continue;
            item->SetDeviceScale(coll.DeviceScale());
            item->OnChange = coll.ItemsOnChange();
            item->Assign(*copy);
            item->SetLocked(copy->Locked());
            FIds.insert(item, id);
        }
    }
    for (int i = 0; i < coll.Count(); ++i)
        coll.DesignItem(i)->SetSelected(false);
    SetPageFromDocument(document, coll);
    coll.RebuildGroups();
    coll.SortByZ();
    coll.LayoutDirty = true;
}
