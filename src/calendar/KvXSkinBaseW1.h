#pragma once
// The holiday database: holiday records (a date, a title, colours and a recurrence), the data
// file that holds them, and TWHolidayBase, which fixes the document type "Velmora Holidays" and
// answers the month items' question which days of a month are holidays. One database lives for
// the whole run, loaded from "wholiday.dat" in the writable folder and saved there compressed.
#include "document/KvXHolidaySource.h"
#include "KvXSkinBase.h"

// Recurrence of a record. Only schOnce and schYearly mean anything; a record with another value
// is kept and stored but never marks a day.
enum TKvXSchType { schOnce, schHourly, schDaily, schWeekly, schMonthly, schYearly, schBiWeekly, schBiMonthly };
const TKvEnumInfo& SchTypeInfo();

// A holiday: idx is its date as "yyyy/mm/dd" (the separators are always "/").
class TKvXBHolidayItem : public TKvXBItem {
public:
    explicit TKvXBHolidayItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Assign(const TKvXBItem& source) override;

    TColor BgColor = clNone;
    TKvXSchType Schedule = schOnce;
};

// A data file of holiday records, published as "Data".
class TKvXSkinHolidayBase : public TKvXSkinBase {
public:
    explicit TKvXSkinHolidayBase(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TKvXBHolidayItem* Holiday(int index) const { return static_cast<TKvXBHolidayItem*>(Data().Item(index)); }
    TKvXBHolidayItem* AddHoliday(const QString& idx, TKvXSchType schedule, const QString& title = QString(),
                                 TColor color = 0, TColor bgColor = clNone);
};

extern const char* const HolidayDocType;

class TWHolidayBase : public TKvXSkinHolidayBase, public TKvHolidaySource {
public:
    explicit TWHolidayBase(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Loads "Velmora Holidays" of any version; refuses every other type.
    int CheckDocType(const QString& docType, int docVer) override;
    void BeforeSave() override;

    // The holidays of Month in Year: for each day the first record (in order) whose date falls
    // on it, once in that year or yearly in any year, gives the flag and its colours.
    void IsHoliday(int year, int month, TKvHolidayMonth& result) const override;
};

// The date parts of a record's idx: characters 1-4, 6-7 and 9-10, each a decimal number or,
// when it is not one, 2000, 1 and 1.
void ParseHolidayIdx(const QString& idx, int& year, int& month, int& day);
// The idx of a date: "yyyy/mm/dd".
QString HolidayIdx(int year, int month, int day);

// Names the database and gives it the verification handler that accepts every file, as the
// application does for each database it creates.
void PrepareHolidayBase(TWHolidayBase& base, const QString& name = QStringLiteral("HolidayBase"));
// The standard holiday file: "wholiday.dat" in the writable folder.
QString HolidayFileName();
// Loads the standard file. A missing, foreign or unreadable file leaves the database empty;
// the result only says whether it loaded.
bool LoadHolidays(TWHolidayBase& base);
// Saves the standard file, compressed. False when it could not be written (the caller reports
// it; the records in memory stay).
bool SaveHolidays(TWHolidayBase& base);
