#pragma once
// Integer pixel arithmetic shared by every kernel. Weights are 0..255 and ">> 8" stands in for
// division by 255, exactly as pictures were always composed; the white-preserving rule keeps a
// channel that is 255 in both inputs at 255 (otherwise white over white would give 254).
#include <cstdint>

// d' = (a * s + (255 - a) * d) >> 8
constexpr std::uint8_t BlendRaw(int s, int d, int a)
{
    return std::uint8_t((a * s + (255 - a) * d) >> 8);
}

// BlendRaw under the white-preserving rule.
constexpr std::uint8_t BlendWhite(int s, int d, int a)
{
    return (s == 255 && d == 255) ? std::uint8_t(255) : BlendRaw(s, d, a);
}

// BlendRaw, except that a destination channel already at 255 stays 255 whatever the source: fills
// toward a colour keep white paper white.
constexpr std::uint8_t BlendKeepWhite(int s, int d, int a)
{
    return d == 255 ? std::uint8_t(255) : BlendRaw(s, d, a);
}

constexpr std::uint8_t ClampByte(int v)
{
    return v < 0 ? std::uint8_t(0) : v > 255 ? std::uint8_t(255) : std::uint8_t(v);
}
