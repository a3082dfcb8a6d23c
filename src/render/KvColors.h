#pragma once
// Colour names as files write them, the platform's system colours, and the key-colour rule.
#include "KvTypes.h"
#include <QString>

// Resolves a system colour ($FF000000 + n) to its RGB value; clNone and clDefault resolve to
// black; ordinary colours are returned with the high byte cleared.
TColor ColorToRGB(TColor color);

// The name a file uses for a colour ("clSilver"), or false when the value has none.
bool ColorToIdent(TColor color, QString& name);
// The colour of a name as files write it; names compare case-insensitively.
bool IdentToColor(const QString& name, TColor& color);

// A content colour that equals the key colour is painted one step off it, so it is never keyed out.
constexpr TColor ContentColor(TColor color)
{
    return color == clKeyColor ? clKeySubstitute : color;
}
