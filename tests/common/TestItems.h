#pragma once
// Helpers for tests that build pages of design items.
#include "document/KvXDesignCollection.h"

#include <QString>
#include <initializer_list>
#include <vector>

namespace testsupport {

// A new item of class T on a page.
template <typename T>
T* AddItem(TKvXDesignCollection& coll)
{
    return static_cast<T*>(coll.AddItemOf(T::StaticClassInfo()));
}

// A component that owns pages in tests, so that reading a file can be simulated.
class TTestDocument : public TKvComponent {
public:
    const TKvClassInfo& ClassInfo() const override
    {
        static const TKvClassInfo info{"TTestDocument", nullptr, {}};
        return info;
    }
};

// The names of the properties a class declares itself (not its parents').
inline std::vector<QString> OwnNames(const TKvClassInfo& info)
{
    std::vector<QString> names;
    for (const TKvPropInfo& p : info.Own)
        names.push_back(QString::fromLatin1(p.Name));
    return names;
}

inline std::vector<QString> Names(std::initializer_list<const char*> list)
{
    std::vector<QString> names;
    for (const char* n : list)
        names.push_back(QString::fromLatin1(n));
    return names;
}

} // namespace testsupport
