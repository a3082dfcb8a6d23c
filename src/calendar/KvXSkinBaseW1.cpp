/*
 * Implements the holiday records, the file that holds them and the month query. The file is built
 * with the holiday class info, so every record it adds is a TKvXBHolidayItem, and it publishes the
 * collection as Data for the text object to read and write. TWHolidayBase loads only its own
 * document type and stamps that type with version 1 before each save. IsHoliday scans the records
 * to fill a month's flags and colours, and the free functions build and parse record keys and load
 * or save the standard file in the writable folder.
 */
#include "KvXSkinBaseW1.h"

#include "document/KvProgramFolder.h"

// Compared exactly in CheckDocType and written by BeforeSave.
const char* const HolidayDocType = "Velmora Holidays";

namespace {

TKvCollectionItem* CreateHoliday(TKvOwnedCollection* collection)
{
    return new TKvXBHolidayItem(collection);
}

// A decimal number, optionally signed; Fallback when the text is not one.
int NumberOr(const QString& text, int fallback)
{
    // Decimal toInt fails on empty or non-numeric text such as "2a", so a missing or damaged part
    // gives the fallback.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

bool IsLeapYear(int year)
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 and 2023 are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of a month of the proleptic Gregorian calendar; 0 for a month that does not exist.
int DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // IsHoliday reads 0 as an empty month. Example: month 2 gives 29 in 2024 and 28 in 2023, and
    // month 13 gives 0.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

const TKvEnumInfo& SchTypeInfo()
{
    // The names are in the enum's order, so each stored name maps to the value at the same
    // position.
    static const TKvEnumInfo info{"TKvXSchType",
                                  {"schOnce", "schHourly", "schDaily", "schWeekly", "schMonthly", "schYearly",
                                   "schBiWeekly", "schBiMonthly"}};
    return info;
}

// ---- TKvXBHolidayItem ----

TKvXBHolidayItem::TKvXBHolidayItem(TKvOwnedCollection* collection) : TKvXBItem(collection) {}

const TKvClassInfo& TKvXBHolidayItem::StaticClassInfo()
{
    using H = TKvXBHolidayItem;
    // Adds BgColor and Schedule to the base record's properties; Schedule is read and written
    // through the SchTypeInfo name table.
    static const TKvClassInfo info{
        "TKvXBHolidayItem",
        &TKvXBItem::StaticClassInfo(),
        {
            AccessorProp<H>("BgColor", pkColor, [](const H& h) { return qint64(h.BgColor); },
                            [](H& h, const QVariant& v) { h.BgColor = TColor(v.toLongLong()); }),
            AccessorProp<H>(
                        "Schedule", pkEnum, [](const H& h) { return int(h.Schedule); },
                        [](H& h, const QVariant& v) { h.Schedule = TKvXSchType(v.toInt()); }, &SchTypeInfo()),
        },
        CreateHoliday};
    return info;
}

void TKvXBHolidayItem::Assign(const TKvXBItem& source)
{
    TKvXBItem::Assign(source);
    // Only a holiday source has BgColor and Schedule; when the source is a plain record, they keep
    // their current values.
    if (const auto* holiday = dynamic_cast<const TKvXBHolidayItem*>(&source)) {
        BgColor = holiday->BgColor;
        Schedule = holiday->Schedule;
    }
}

// ---- TKvXSkinHolidayBase ----

TKvXSkinHolidayBase::TKvXSkinHolidayBase(TKvComponent* owner)
    : TKvXSkinBase(owner, TKvXBHolidayItem::StaticClassInfo())
{
}

const TKvClassInfo& TKvXSkinHolidayBase::StaticClassInfo()
{
    static const TKvClassInfo info{
        "TKvXSkinHolidayBase",
        &TKvXSkinBase::StaticClassInfo(),
        {
            [] {
                TKvPropInfo p;
                p.Name = "Data";
                p.Kind = pkCollection;
                // The property hands out the owned collection as a TKvOwnedCollection, through
                // which the records are read and written.
                p.Ref = [](TKvPersistent& o) -> void* {
                    return static_cast<TKvOwnedCollection*>(&static_cast<TKvXSkinHolidayBase&>(o).Data());
                };
                return p;
            }(),
        }};
    return info;
}

TKvXBHolidayItem* TKvXSkinHolidayBase::AddHoliday(const QString& idx, TKvXSchType schedule, const QString& title,
                                                  TColor color, TColor bgColor)
{
    // Add makes a holiday record because the collection was built with the holiday class info,
    // which is what makes this cast hold.
    auto* holiday = static_cast<TKvXBHolidayItem*>(Data().Add());
    holiday->idx = idx;
    holiday->Schedule = schedule;
    holiday->Title = title;
    holiday->Color = color;
    holiday->BgColor = bgColor;
    return holiday;
}

// ---- TWHolidayBase ----

TWHolidayBase::TWHolidayBase(TKvComponent* owner) : TKvXSkinHolidayBase(owner) {}

const TKvClassInfo& TWHolidayBase::StaticClassInfo()
{
    static const TKvClassInfo info{"TWHolidayBase", &TKvXSkinHolidayBase::StaticClassInfo(), {}};
    return info;
}

int TWHolidayBase::CheckDocType(const QString& docType, int)
{
    // The version is ignored, so every version of the type loads.
    return docType == QLatin1String(HolidayDocType) ? dcLoad : dcRefuse;
}

void TWHolidayBase::BeforeSave()
{
    TKvXSkinHolidayBase::BeforeSave();
    // Set after the base's preparation, so every saved file carries this type and version 1.
    SetDocType(QLatin1String(HolidayDocType));
    SetDocVer(1);
}

void TWHolidayBase::IsHoliday(int year, int month, TKvHolidayMonth& result) const
{
    // Cleared first, so an invalid month returns an empty result.
    result.Clear();
    const int days = DaysInMonth(year, month);
    if (days == 0)
        return;
    // One pass over the records in order; a day keeps the first record that marks it. Dates
    // that cannot exist (2023/02/30, 29 February of a common year) fall outside 1..days.
    const TKvXBCollection& data = Data();
    for (int i = 0; i < data.Count(); ++i) {
        const auto* holiday = dynamic_cast<const TKvXBHolidayItem*>(data.Item(i));
        if (!holiday || (holiday->Schedule != schOnce && holiday->Schedule != schYearly))
            continue;
        int y = 0, m = 0, d = 0;
        ParseHolidayIdx(holiday->idx, y, m, d);
        // Example: a yearly "2024/02/29" asked for February 2023 has d = 29 > 28 and is skipped. A
        // day that is already flagged is skipped as well, so the first record wins.
        if (m != month || d < 1 || d > days || result.Flags[d] != 0)
            continue;
        // A yearly record matches any year and a once record only its own. A yearly "1999/12/25"
        // marks 25 December of every year.
        if (holiday->Schedule == schOnce && y != year)
            continue;
        result.Flags[d] = 1;
        result.Colors[d] = holiday->Color;
        result.BackColors[d] = holiday->BgColor;
    }
}

void ParseHolidayIdx(const QString& idx, int& year, int& month, int& day)
{
    // Fixed positions: "2024/07/04" gives 2024, 7 and 4. A shorter idx leaves empty parts, which
    // take the fallbacks.
    year = NumberOr(idx.mid(0, 4), 2000);
    month = NumberOr(idx.mid(5, 2), 1);
    day = NumberOr(idx.mid(8, 2), 1);
}

QString HolidayIdx(int year, int month, int day)
{
    // Zero-padded to widths 4, 2 and 2, so the parts sit where ParseHolidayIdx reads them: (2024,
    // 7, 4) gives "2024/07/04".
    return QStringLiteral("%1/%2/%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

void PrepareHolidayBase(TWHolidayBase& base, const QString& name)
{
    base.SetName(name);
    base.OnVerify = AcceptAnySafe;
}

QString HolidayFileName()
{
    return WritableFolder() + QStringLiteral("wholiday.dat");
}

bool LoadHolidays(TWHolidayBase& base)
{
    if (base.LoadFromFile(HolidayFileName()))
        return true;
    // Cleared, so a failed load leaves no records behind.
    base.Clear();
    return false;
}

bool SaveHolidays(TWHolidayBase& base)
{
    // The true flag asks for the compressed form.
    return base.SaveToFile(HolidayFileName(), true);
}
