#include "KvXMonthTextItem.h"

#include "KvXCalendar.h"
#include "KvXMonthPaint.h"
#include "document/KvXDesignCollection.h"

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
    if (dynamic_cast<const TKvDMonthTextItem*>(&source))
        CopyOwnProperties(StaticClassInfo(), source);
    TKvDTextItem::Assign(source);
}

void TKvDMonthTextItem::SetIntegerValue(TKvIntegerIndex index, int value)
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

int TKvDMonthTextItem::GetIntegerValue(TKvIntegerIndex index) const
{
    switch (index) {
    case mxMonth: return FMonth;
    case mxYear: return FYear;
    default: return TKvDTextItem::GetIntegerValue(index);
    }
}

void TKvDMonthTextItem::UpdateDeviceGeometry(int resolution, int tileResolution)
{
    int month = 1, year = 0;
    DecodeMonthYear(FMonth, FYear, month, year);
    ActualMonth = month;
    ActualYear = std::uint16_t(year);
    CalendarSettings = ItemCalendarSettings(*this);
    // Always the long name: a heading has no short form.
    const QString text = CalendarSettings.LongMonthNames[ActualMonth] + QLatin1Char(' ') + QString::number(ActualYear);
    // Not through the text setter: this is no user edit. A text that differs (other names, a
    // relative month seen on another day) still needs a new picture.
    if (text != Text()) {
        SetTextDirect(text);
        PictureDirty = true;
    }
    TKvDTextItem::UpdateDeviceGeometry(resolution, tileResolution);
}
