#pragma once
// TKvDSchoolItem: an empty weekly school timetable, a header row of day names over eight lesson
// rows with a label column, for Monday to Friday, Saturday or Sunday. It uses the week-based
// item's font, weekend colours, today colour, contrast and shadow.
#include "KvXMonthItem.h"

#include <QDate>

// Kind-specific indices of the school timetable.
inline constexpr TKvIntegerIndex scWeek{150}, scColumns{151};

class TKvDSchoolItem : public TKvDWeekMonthItem {
public:
    explicit TKvDSchoolItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvDesignItem& source) override;
    void SetIntegerValue(TKvIntegerIndex index, int value) override;
    int GetIntegerValue(TKvIntegerIndex index) const override;
    // The week-based layout, then the Monday of the shown week.
    void UpdateDeviceGeometry(int resolution, int tileResolution) override;
    void PaintBack(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;
    void PaintFace(TKvBitmap& picture, const TRect& rect, TKvDesignPaintOptions options, TColor keyColor) override;

    int Week() const { return FWeek; }
    int Columns() const { return FColumns; }

    // Run-time state: the Monday of the week shown at the last layout.
    QDate WeekStartDate;

    // The date shown in day column K (1 = Monday), invalid before the first layout.
    QDate ColumnDate(int k) const;

private:
    int FWeek = 0;
    int FColumns = 5;
};
