/*
 * Maps colour values to the names files write and back, and resolves values to plain RGB. Named
 * colours are found by a linear search of one table. System colours are clSystemColor plus an
 * index into two parallel 31-entry tables, one of names and one of fixed RGB values. Both name
 * lookups try the named table before the system tables.
 */
#include "KvColors.h"

#include <array>

namespace {

struct NamedColor {
    TColor Value;
    const char* Name;
};

// Only lookups depend on this order: in both directions the first matching entry wins.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {clBlack, "clBlack"},     {clMaroon, "clMaroon"},   {clGreen, "clGreen"},
    {clOlive, "clOlive"},     {clNavy, "clNavy"},       {clPurple, "clPurple"},
    {clTeal, "clTeal"},       {clGray, "clGray"},       {clSilver, "clSilver"},
    {clRed, "clRed"},         {clLime, "clLime"},       {clYellow, "clYellow"},
    {clBlue, "clBlue"},       {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},
    {clWhite, "clWhite"},     {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},     {clMedGray, "clMedGray"}, {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

// System colour names by index; index 25 has no name.
constexpr std::array<const char*, 31> kSystemNames{{
    "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu", "clWindow",
    "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText", "clActiveBorder",
    "clInactiveBorder", "clAppWorkSpace", "clHighlight", "clHighlightText", "clBtnFace",
    "clBtnShadow", "clGrayText", "clBtnText", "clInactiveCaptionText", "clBtnHighlight",
    "cl3DDkShadow", "cl3DLight", "clInfoText", "clInfoBk", nullptr, "clHotLight",
    "clGradientActiveCaption", "clGradientInactiveCaption", "clMenuHighlight", "clMenuBar",
}};

// A fixed classic desktop scheme, so that pages render the same on every machine.
constexpr std::array<TColor, 31> kSystemValues{{
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600,
    0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
}};

} // namespace

TColor ColorToRGB(TColor color)
{
    // Any value whose high byte equals clSystemColor's counts as a system colour. Only the low
    // byte picks the entry, and an index of 31 or more gives black.
    if ((color & 0xFF000000u) == clSystemColor) {
        const std::uint32_t index = color & 0xFF;
        return index < kSystemValues.size() ? kSystemValues[index] : clBlack;
    }
    if (color == clNone || color == clDefault)
        return clBlack;
    // For example, 0x12345678 becomes 0x00345678.
    return color & 0x00FFFFFF;
}

bool ColorToIdent(TColor color, QString& name)
{
    for (const NamedColor& c : kNamedColors) {
        if (c.Value == color) {
            name = QString::fromLatin1(c.Name);
            return true;
        }
    }
    // This test is stricter than ColorToRGB's: the middle two bytes must also be zero, so only
    // clSystemColor + 0..255 can get a name here.
    if ((color & 0xFFFFFF00u) == clSystemColor) {
        const std::uint32_t index = color & 0xFF;
        // The null entry at index 25 gives false, as does any index past the table.
        if (index < kSystemNames.size() && kSystemNames[index]) {
            name = QString::fromLatin1(kSystemNames[index]);
            return true;
        }
    }
    return false;
}

bool IdentToColor(const QString& name, TColor& color)
{
    for (const NamedColor& c : kNamedColors) {
        if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            color = c.Value;
            return true;
        }
    }
    // Null slots are skipped, so no name maps to index 25. For example, "CLWINDOWTEXT" matches
    // index 8 and gives clSystemColor + 8.
    for (std::size_t i = 0; i < kSystemNames.size(); ++i) {
        if (kSystemNames[i] && name.compare(QLatin1String(kSystemNames[i]), Qt::CaseInsensitive) == 0) {
            color = clSystemColor + TColor(i);
            return true;
        }
    }
    return false;
}
