#include "KvXSchoolItem.h"

#include <algorithm>

const TKvClassInfo& TKvDSchoolItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDSchoolItem",
        &TKvDWeekMonthItem::StaticClassInfo(),
        {
            IntegerIndex("Week", scWeek),
            IntegerIndex("Columns", scColumns),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDSchoolItem(c); }};
    return info;
}

TKvDSchoolItem::TKvDSchoolItem(TKvOwnedCollection* collection) : TKvDWeekMonthItem(collection) {}

void TKvDSchoolItem::Assign(const TKvDesignItem& source)
{
    if (auto* s = dynamic_cast<const TKvDSchoolItem*>(&source)) {
        FWeek = s->FWeek;
        FColumns = s->FColumns;
    }
    TKvDWeekMonthItem::Assign(source);
}

void TKvDSchoolItem::SetIntegerValue(int index, int value)
{
    switch (index) {
    case scWeek: FWeek = value; break;
    // Monday to Friday at least, Monday to Sunday at most.
    case scColumns: FColumns = std::clamp(value, 5, 7); break;
    default:
        TKvDWeekMonthItem::SetIntegerValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

int TKvDSchoolItem::GetIntegerValue(int index) const
{
    switch (index) {
    case scWeek: return FWeek;
    case scColumns: return FColumns;
    default: return TKvDWeekMonthItem::GetIntegerValue(index);
    }
}
