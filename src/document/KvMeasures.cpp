/*
 * Maps document lengths to device pixels with exact rounding, converts between display units in
 * single precision, and turns stored lengths into edit text and typed text back into lengths.
 */
#include "KvMeasures.h"

#include <algorithm>
#include <cmath>
#include <limits>

int DevicePixels(int resolution, int value)
{
    if (resolution == 0)
        return value;
    const std::int64_t p = std::int64_t(value) * resolution;
    std::int64_t q = p / DocUnitsPerInch; // truncates toward zero
    const std::int64_t r = p % DocUnitsPerInch;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    const int sign = p < 0 ? -1 : 1;
    // Ties round to even. At 96 dpi, 100 units is 9600 / 2540 = 3 remainder 1980; 3960 > 2540, so
    // the result is 4. At 10 dpi, 381 units is 3810 / 2540 = 1 remainder 1270, an exact tie with
    // odd 1, so the result is 2. Sign moves negative values the same way.
    if (twice > DocUnitsPerInch || (twice == DocUnitsPerInch && (q % 2) != 0))
        q += sign;
    // Clamping comes only after rounding, since the 64-bit quotient can exceed the int range.
    if (q > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (q < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(q);
}

int UnitScale(TKvUnits unit)
{
    switch (unit) {
    case muPixels: return 1;
    case muHiMetric: return 254000;
    case muLoMetric: return 25400;
    case muMilimeters: return 2540;
    case muCenimeters: return 254;
    case muHiEnglish: return 100000;
    case muLoEnglish: return 10000;
    case muInches: return 100;
    case muTwips: return 1440;
    }
    return 1;
}

float ConvertUnits(TKvUnits from, TKvUnits to, double x)
{
    // The reciprocal is held as a single, so results carry single-precision error as stored files expect.
    const float reciprocal = 1.0f / float(UnitScale(from));
    // For example, 2540 from muHiMetric to muInches is 2540 × 100 × (1 / 254000) = 1.
    const float scaled = float(x) * float(UnitScale(to));
    return scaled * reciprocal;
}

QString FormatLength(TKvUnits unit, int value)
{
    if (unit == muInches)
        return QString::asprintf("%0.3f", double(ConvertUnits(muHiMetric, muInches, value)));
    return QString::asprintf("%0.2f", value * 0.01);
}

namespace {

// A typed number in Unit as document units, rounded (infinite when it is beyond a float); false
// for text that is not a number.
bool TypedDocumentUnits(TKvUnits unit, const QString& text, double& rounded)
{
    QString t = text.trimmed();
    // A comma is taken as the decimal point, so "25,4" reads as 25.4; millimetre text then scales
    // by 100, giving 2540.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return false;
    const float v = unit == muInches ? ConvertUnits(muInches, muHiMetric, x) : ConvertUnits(muMilimeters, muHiMetric, x);
    rounded = std::nearbyint(double(v));
    return true;
}

} // namespace

bool TryParseLength(TKvUnits unit, const QString& text, int& value)
{
    double rounded = 0;
    if (!TypedDocumentUnits(unit, text, rounded))
        return false;
    // Infinite or huge results clamp to the nearest int instead of failing.
    value = int(std::clamp(rounded, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    return true;
}

int ParseLength(TKvUnits unit, const QString& text)
{
    double rounded = 0;
    if (!TypedDocumentUnits(unit, text, rounded) || rounded > std::numeric_limits<int>::max() ||
        rounded < std::numeric_limits<int>::min())
        return 0;
    return int(rounded);
}
