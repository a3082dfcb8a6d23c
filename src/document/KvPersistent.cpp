/*
 * Looks up enumeration names by ordinal and back, builds each class's merged property list on
 * first use, and keeps a tree of components in which an owner's destructor destroys what it owns.
 */
#include "KvPersistent.h"

int TKvEnumInfo::ValueOf(const QString& name) const
{
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (name.compare(QLatin1String(Names[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TKvEnumInfo::NameOf(int value) const
{
    if (value < 0 || std::size_t(value) >= Names.size())
        return QString();
    return QString::fromLatin1(Names[std::size_t(value)]);
}

const std::vector<TKvPropInfo>& TKvClassInfo::Properties() const
{
    if (FBuilt)
        return FAll;
    // The list is built once and cached. The parent's full list is copied, then each own property
    // replaces the same-named entry in place or is appended: parent A, B with own B', C gives A,
    // B', C. Pointers returned by Find stay valid because the list is never rebuilt.
    if (Parent)
        FAll = Parent->Properties();
    for (const TKvPropInfo& p : Own) {
        bool replaced = false;
        for (TKvPropInfo& q : FAll) {
            if (qstrcmp(q.Name, p.Name) == 0) {
                q = p;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            FAll.push_back(p);
    }
    FBuilt = true;
    return FAll;
}

const TKvPropInfo* TKvClassInfo::Find(const QString& name) const
{
    for (const TKvPropInfo& p : Properties())
        if (name.compare(QLatin1String(p.Name), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool TKvClassInfo::InheritsFrom(const TKvClassInfo& other) const
{
    for (const TKvClassInfo* c = this; c; c = c->Parent)
        if (c == &other)
            return true;
    return false;
}

TKvComponent::TKvComponent(TKvComponent* owner) : FOwner(owner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TKvComponent::~TKvComponent()
{
    // Each child's destructor erases it from FComponents, so deleting the back each time shrinks
    // the list until it is empty.
    while (!FComponents.empty())
        delete FComponents.back(); // each removes itself from the list
    if (FOwner) {
        auto& list = FOwner->FComponents;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == this) {
                list.erase(it);
                break;
            }
        }
    }
}

TKvComponent* TKvComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (TKvComponent* c : FComponents)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}
