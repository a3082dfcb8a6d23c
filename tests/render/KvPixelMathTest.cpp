// The shared ">> 8" helpers, checked over every input against the formulas written out here.
#include "render/KvPixelMath.h"

#include <gtest/gtest.h>

namespace {

int Formula(int s, int d, int a)
{
    return (a * s + (255 - a) * d) / 256; // non-negative, so division truncates like >> 8
}

TEST(KvPixelMath, BlendsMatchTheFormulaForEveryInput)
{
    long mismatches = 0;
    for (int a = 0; a < 256; ++a) {
        for (int s = 0; s < 256; ++s) {
            for (int d = 0; d < 256; ++d) {
                const int raw = Formula(s, d, a);
                const int white = (s == 255 && d == 255) ? 255 : raw;
                const int keepWhite = d == 255 ? 255 : raw;
                mismatches += BlendRaw(s, d, a) != raw;
                mismatches += BlendWhite(s, d, a) != white;
                mismatches += BlendKeepWhite(s, d, a) != keepWhite;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(KvPixelMath, WhiteRuleKeepsWhiteWhereTheRawFormulaLosesIt)
{
    for (int a = 0; a < 256; ++a) {
        EXPECT_EQ(BlendWhite(255, 255, a), 255);
        EXPECT_EQ(BlendKeepWhite(0, 255, a), 255);
    }
    // Without the rule white over white is 254 and full weight never reaches the source.
    EXPECT_EQ(BlendRaw(255, 255, 127), 254);
    EXPECT_EQ(BlendRaw(200, 0, 255), 199);
    EXPECT_EQ(BlendWhite(255, 254, 255), 254);
    EXPECT_EQ(BlendKeepWhite(255, 254, 255), 254);
}

TEST(KvPixelMath, ClampByteClampsEveryValue)
{
    for (int v = -1000; v <= 1000; ++v)
        EXPECT_EQ(ClampByte(v), v < 0 ? 0 : v > 255 ? 255 : v) << v;
}

} // namespace
