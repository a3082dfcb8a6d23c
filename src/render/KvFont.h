#pragma once
// A font as pages and settings store it: name, character height in pixels at the screen
// resolution, colour, style, character set and pitch.
#include "KvTypes.h"
#include <QFont>
#include <QString>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TKvSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Font heights are pixels at this logical screen resolution on every machine, so that a
// stored height means the same size everywhere.
constexpr int ScreenPixelsPerInch = 96;

constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;

struct TKvFont {
    QString Name = QStringLiteral("Arial");
    // Positive: the character cell height (ascent + descent); negative: the character height
    // without internal leading, -points * ScreenPixelsPerInch / 72.
    int Height = -11;
    TColor Color = clSystemColor + 8; // clWindowText
    TFontStyles Style;
    std::uint8_t Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;

    // Size in points, derived from Height.
    int Size() const;
    void SetSize(int points);

    // A QFont whose metrics give Height pixels, multiplied by Scale (a picture at another
    // resolution than the screen passes its resolution / ScreenPixelsPerInch).
    QFont ToQFont(double scale = 1.0) const;
    // The bi-level variant masked text is measured and drawn with, as aliased text always was:
    // fully hinted, so small sizes stay evenly spaced and crisp. Full hinting rounds advances
    // differently from ToQFont, so measuring must use this font too; the pixel size and cell are
    // those of ToQFont. It has font engines of its own, so its size search probes with it.
    QFont ToAliasedQFont(double scale = 1.0) const;

    friend bool operator==(const TKvFont&, const TKvFont&) = default;
};
