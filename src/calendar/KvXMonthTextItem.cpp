#include "KvXMonthTextItem.h"

const TKvClassInfo& TKvDMonthTextItem::StaticClassInfo()
{
    using namespace kvprops;
    static const TKvClassInfo info{
        "TKvDMonthTextItem",
        &TKvDTextItem::StaticClassInfo(),
        {
            IntegerIndex("Month", mxMonth),
            IntegerIndex("Year", mxYear),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvDMonthTextItem(c); }};
    return info;
}

TKvDMonthTextItem::TKvDMonthTextItem(TKvOwnedCollection* collection) : TKvDTextItem(collection) {}

void TKvDMonthTextItem::Assign(const TKvDesignItem& source)
{
    if (auto* s = dynamic_cast<const TKvDMonthTextItem*>(&source)) {
        FMonth = s->FMonth;
        FYear = s->FYear;
    }
    TKvDTextItem::Assign(source);
}

void TKvDMonthTextItem::SetIntegerValue(int index, int value)
{
    switch (index) {
    case mxMonth: FMonth = value; break;
    case mxYear: FYear = value; break;
    default:
        TKvDTextItem::SetIntegerValue(index, value);
        return;
    }
    PictureDirty = true;
    Changed();
}

int TKvDMonthTextItem::GetIntegerValue(int index) const
{
    switch (index) {
    case mxMonth: return FMonth;
    case mxYear: return FYear;
    default: return TKvDTextItem::GetIntegerValue(index);
    }
}
