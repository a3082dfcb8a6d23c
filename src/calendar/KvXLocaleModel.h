#pragma once
// What the Calendar Options dialog shows and does, without its window: the twelve month rows, the
// seven day rows (Monday first), the first-day list, the columns and tabs its options leave, the
// captions through the word list, Restore Defaults, and OK building a fresh record. A dialog
// window binds its edits to the row fields and calls Load, RestoreDefaults and Accept.
#include "document/KvXCalendarSettings.h"
#include "render/KvTypes.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

enum TKvXLocaleDialogOption { optLongMonth, optShortMonth, optLongDay, optShortDay, optLetterDay, optWeekDay };
using TKvXLocaleDialogOptions = TKvSet<TKvXLocaleDialogOption>;
inline constexpr TKvXLocaleDialogOptions AllLocaleDialogOptions{optLongMonth, optShortMonth, optLongDay,
                                                                optShortDay,  optLetterDay,  optWeekDay};

// The columns of the two tables: long and short month names; long, short and single-letter day
// names.
enum TKvXLocaleColumn { lcLongMonth, lcShortMonth, lcLongDay, lcShortDay, lcLetterDay };

struct TKvXLocaleColumnInfo {
    TKvXLocaleColumn Column;
    QString Caption;
};

class TKvXLocaleModel {
public:
    // Word-list lookup (the current language's text for a key).
    using TTranslate = std::function<QString(const QString& key)>;

    struct TMonthRow {
        QString Long, Short;
    };
    struct TDayRow {
        QString Long, Short, Letter;
    };

    // Starts from the user's locale, loaded into the rows.
    TKvXLocaleModel();

    // ---- the dialog component's properties ----
    // The set shown; after Accept, the edited set.
    TKvXFormatSettings FormatSettings;
    TKvXLocaleDialogOptions Options = AllLocaleDialogOptions;
    // When not empty, these replace the captions of the matching column headings.
    QString LongMonthNames, ShortMonthNames, LongDayNames, ShortDayNames;
    // Without one, captions are the English texts.
    TTranslate Translate;

    // ---- the edits ----
    std::array<TMonthRow, 12> Months; // [0] = January
    std::array<TDayRow, 7> Days;      // [0] = Monday .. [6] = Sunday
    int FirstDayIndex = -1;           // entry of FirstDayList(), -1 for none

    // Fills the edits from FormatSettings.
    void Load();
    // Fills the edits from the user's locale.
    void RestoreDefaults();
    // OK: a fresh record from the edits as typed (the carried-only fields come back cleared),
    // stored in FormatSettings and returned.
    TKvXFormatSettings Accept();

    // The calendar weekday (1 = Sunday) a day row shows: rows run Monday .. Sunday.
    static int DayRowWeekday(int row);
    // First-day list: FirstDay 1 (Sunday) is the seventh entry, any other value v entry v - 2;
    // a value that names no entry selects none. An entry gives back FirstDay 1 for the seventh
    // and index + 2 otherwise; no entry reads as Sunday.
    static int FirstDayToIndex(int firstDay);
    static int IndexToFirstDay(int index);

    // ---- what the window shows ----
    QString Caption() const;
    QString MonthTabCaption() const;
    QString DayTabCaption() const;
    QString FirstDayCaption() const;
    QString RestoreDefaultsCaption() const;
    QString OKCaption() const;
    QString CancelCaption() const;
    // "1. January" .. "12. December".
    QString MonthRowLabel(int month) const;
    // Monday .. Sunday for rows 0..6.
    QString DayRowLabel(int row) const;
    // Monday .. Sunday.
    QStringList FirstDayList() const;

    bool MonthTabVisible() const;
    bool DayTabVisible() const;
    bool FirstDayVisible() const;
    // The columns left by the options, in order, with their captions (overrides applied).
    std::vector<TKvXLocaleColumnInfo> MonthColumns() const;
    std::vector<TKvXLocaleColumnInfo> DayColumns() const;

    // The text of a cell, by its column (rows as in Months and Days).
    QString MonthCell(int row, TKvXLocaleColumn column) const;
    void SetMonthCell(int row, TKvXLocaleColumn column, const QString& text);
    QString DayCell(int row, TKvXLocaleColumn column) const;
    void SetDayCell(int row, TKvXLocaleColumn column, const QString& text);

private:
    QString Text(const char* key) const;
};
