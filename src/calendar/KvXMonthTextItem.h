#pragma once
// TKvDMonthTextItem: a text item whose text is generated, the long name of a month and its year
// (a heading above a month grid). Month and Year use the month items' encoding, so a heading and
// a grid that follow the same relative month stay in step.
#include "document/KvXCalendarSettings.h"
#include "document/KvXTextItem.h"

// Kind-specific indices of the month text item.
inline constexpr TKvIntegerIndex mxMonth{150}, mxYear{151};

class TKvDMonthTextItem : public TKvDTextItem {
public:
    explicit TKvDMonthTextItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    // Generates the text ("LongMonthName Year") before the text item's own layout.
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;

    int Month() const { return FMonth; }
    int Year() const { return FYear; }

    // Run-time state of the last layout.
    int ActualMonth = 1;
    std::uint16_t ActualYear = 0;
    TKvXFormatSettings CalendarSettings;

private:
    int FMonth = 0;
    int FYear = 0;
};
