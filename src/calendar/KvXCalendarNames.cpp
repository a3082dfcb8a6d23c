// Calendar names: the stored form of TKvXFormatSettings.
#include "KvXCalendar.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>

namespace {

// ---- the stored form ----

using TObj = TKvXFormatSettingsObject;

// Turns a getter and setter on TKvXFormatSettings into a TKvPropInfo. Its callbacks cast the
// persistent object to TKvXFormatSettingsObject and pass on its FormatSettings, so they may only
// be attached to that class.
template <typename Get, typename Set>
TKvPropInfo Prop(const char* name, TKvPropKind kind, Get get, Set set)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.Get = [get](const TKvPersistent& o) { return get(static_cast<const TObj&>(o).FormatSettings); };
    p.Set = [set](TKvPersistent& o, const QVariant& v) { set(static_cast<TObj&>(o).FormatSettings, v); };
    return p;
}

// A character stored as a one-character string; any other length is not a character and is
// skipped, as a value of the wrong kind is.
TKvPropInfo CharProp(const char* name, QChar TKvXFormatSettings::*field)
{
    return Prop(
        name, pkString, [field](const TKvXFormatSettings& s) { return QVariant(QString(s.*field)); },
        [field](TKvXFormatSettings& s, const QVariant& v) {
            // An empty string leaves the field as it was rather than storing a null character, and
            // so does a longer one.
            const QString text = v.toString();
            if (text.size() == 1)
                s.*field = text.at(0);
        });
}

TKvPropInfo StringProp(const char* name, QString TKvXFormatSettings::*field)
{
    return Prop(
        name, pkString, [field](const TKvXFormatSettings& s) { return QVariant(s.*field); },
        [field](TKvXFormatSettings& s, const QVariant& v) { s.*field = v.toString(); });
}

TKvPropInfo ByteProp(const char* name, std::uint8_t TKvXFormatSettings::*field)
{
    // The setter keeps only the low 8 bits: a stored 300 becomes 44.
    return Prop(
        name, pkByte, [field](const TKvXFormatSettings& s) { return QVariant(int(s.*field)); },
        [field](TKvXFormatSettings& s, const QVariant& v) { s.*field = std::uint8_t(v.toInt() & 0xFF); });
}

// A property name built at run time; it lives as long as the program (a deque never moves its
// elements, so the pointer stays valid).
const char* KeepName(std::string name)
{
    // Each call appends a new entry, even for a name already kept. FormatSettingsProps runs once,
    // under the static in StaticClassInfo, so every name is added just once.
    static std::deque<std::string> names;
    names.push_back(std::move(name));
    return names.back().c_str();
}

// Name1 .. NameN of one name array.
template <int N>
void AddArrayProps(std::vector<TKvPropInfo>& props, const char* base, TKvArray1<QString, N> TKvXFormatSettings::*field)
{
    // The arrays are read and written at 1..N, not from 0. For "ShortMonthNames" and N = 12 this
    // adds ShortMonthNames1 .. ShortMonthNames12.
    for (int i = 1; i <= N; ++i) {
        props.push_back(Prop(
            KeepName(std::string(base) + std::to_string(i)), pkString, [field, i](const TKvXFormatSettings& s) { return QVariant((s.*field)[i]); },
            [field, i](TKvXFormatSettings& s, const QVariant& v) { (s.*field)[i] = v.toString(); }));
    }
}

// The list order is the property order: the scalar fields first, then the elements of each name
// array in the order the AddArrayProps calls give.
std::vector<TKvPropInfo> FormatSettingsProps()
{
    using S = TKvXFormatSettings;
    // The TwoDigitYearCenturyWindow setter keeps the low 16 bits, as the byte setters keep the low
    // 8.
    std::vector<TKvPropInfo> props{
        Prop(
            "FirstDay", pkInteger, [](const S& s) { return QVariant(s.FirstDay); },
            [](S& s, const QVariant& v) { s.FirstDay = v.toInt(); }),
        ByteProp("CurrencyFormat", &S::CurrencyFormat),
        ByteProp("NegCurrFormat", &S::NegCurrFormat),
        CharProp("ThousandSeparator", &S::ThousandSeparator),
        CharProp("DecimalSeparator", &S::DecimalSeparator),
        ByteProp("CurrencyDecimals", &S::CurrencyDecimals),
        CharProp("DateSeparator", &S::DateSeparator),
        CharProp("TimeSeparator", &S::TimeSeparator),
        CharProp("ListSeparator", &S::ListSeparator),
        StringProp("CurrencyString", &S::CurrencyString),
        StringProp("ShortDateFormat", &S::ShortDateFormat),
        StringProp("LongDateFormat", &S::LongDateFormat),
        StringProp("TimeAMString", &S::TimeAMString),
        StringProp("TimePMString", &S::TimePMString),
        StringProp("ShortTimeFormat", &S::ShortTimeFormat),
        StringProp("LongTimeFormat", &S::LongTimeFormat),
        Prop(
            "TwoDigitYearCenturyWindow", pkWord, [](const S& s) { return QVariant(int(s.TwoDigitYearCenturyWindow)); },
            [](S& s, const QVariant& v) { s.TwoDigitYearCenturyWindow = std::uint16_t(v.toInt() & 0xFFFF); }),
    };
    AddArrayProps(props, "ShortMonthNames", &S::ShortMonthNames);
    AddArrayProps(props, "LongMonthNames", &S::LongMonthNames);
    AddArrayProps(props, "ShortDayNames", &S::ShortDayNames);
    AddArrayProps(props, "LongDayNames", &S::LongDayNames);
    AddArrayProps(props, "UltraShortDayNames", &S::UltraShortDayNames);
    return props;
}

} // namespace

const TKvClassInfo& TKvXFormatSettingsObject::StaticClassInfo()
{
    // The property list is built once, on the first call, and shared afterwards.
    static const TKvClassInfo info{"TKvXFormatSettingsObject", nullptr, FormatSettingsProps()};
    return info;
}
