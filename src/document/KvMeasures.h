#pragma once
// Measures: document units (hundredths of a millimetre, 2540 per inch), their mapping to device
// pixels, and the display units offered to the user.
#include <QString>
#include <cstdint>

constexpr int DocUnitsPerInch = 2540;

// v x r / 2540 rounded to nearest with ties to even; r = 0 leaves v unchanged. The product is
// formed in 64 bits so that large items at high resolutions do not wrap.
int DevicePixels(int resolution, int value);

enum TKvUnits { muPixels, muHiMetric, muLoMetric, muMilimeters, muCenimeters, muHiEnglish, muLoEnglish, muInches, muTwips };

// Units per inch of each display unit.
int UnitScale(TKvUnits unit);

// x x Scale(to) x (1 / Scale(from)) in single precision.
float ConvertUnits(TKvUnits from, TKvUnits to, double x);

// A stored length as text for editing: "%0.3f" inches for muInches, else "%0.2f" millimetres.
QString FormatLength(TKvUnits unit, int value);
// A typed number back to a stored length; text that is not a number gives 0.
int ParseLength(TKvUnits unit, const QString& text);
// ParseLength that tells text that is not a number (false) from a number; a number beyond the
// int range gives the nearest int, so that it reads as out of any range rather than as 0.
bool TryParseLength(TKvUnits unit, const QString& text, int& value);
