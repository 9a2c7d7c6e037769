// The 16-bit XYZ <-> Lab conversions, inline so the pixel paths run them without calls.
// Integer arithmetic only, with 64-bit intermediates; values marked 16.16 carry 16 fraction
// bits. Right shifts of negative values are arithmetic.
#pragma once

#include "pcs_tables.h"

#include <cstdint>

namespace tintwork {

inline uint16_t clamp16(int64_t v)
{
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v));
}

// f(t) of the Lab formulas in 16.16 for a u1Fixed15 component.
inline int64_t labF16(uint16_t t)
{
    if (t <= 290)
        return 9037 + ((int64_t{t} * 510328) >> 15);
    return 2 * int64_t{kCubeRootTable[t]};
}

// a* or b* in 16.16 scaled by `factor` (500 or 200 times 65536) to the 16-bit encoding.
inline uint16_t encodeOpponent(int64_t difference, int64_t factor)
{
    return clamp16((((difference * factor) >> 16) + 8388608) * 16777216 >> 32);
}

// Inverse of f for a 16.16 value, in 16.16.
inline int64_t labFInverse16(int64_t v)
{
    if (v > 13559)
        return (((v * v) >> 16) * v) >> 16;
    return ((v - 9037) * 8388) >> 16;
}

inline uint16_t toU1Fixed15(int64_t c)
{
    return clamp16((c * 32768) >> 16);
}

// L* of a u1Fixed15 Y, in the 16-bit encoding.
inline uint16_t labLightness16(uint16_t y)
{
    const int64_t l = (y <= 290) ? (int64_t{y} * 59198013) >> 15
                                 : ((int64_t{kCubeRootTable[y]} * 7602176) >> 15) - 1048576;
    return clamp16((l * 42781900) >> 32);
}

inline void xyzToLab16(const uint16_t src[3], uint16_t dst[3])
{
    const int64_t fx = labF16(src[0]);
    const int64_t fy = labF16(src[1]);
    const int64_t fz = labF16(src[2]);
    dst[0] = labLightness16(src[1]);
    dst[1] = encodeOpponent(fx - fy, 32768000);
    dst[2] = encodeOpponent(fy - fz, 13107200);
}

// The 16.16 f(Y) of an encoded L* and the u1Fixed15 Y itself.
struct LabLightnessTerms {
    int64_t fy;
    uint16_t y;
};

inline LabLightnessTerms labLightnessTerms(uint16_t l16)
{
    const int64_t l = (int64_t{l16} * 25700) >> 8;
    const bool aboveKnee = l16 > 5222;
    const int64_t fy = aboveKnee ? ((l + 1048576) * 144631) >> 24 : ((l * 144631) >> 24) + 9037;
    const int64_t y = aboveKnee ? (((fy * fy) >> 16) * fy) >> 16 : (l * 18573) >> 24;
    return {fy, toU1Fixed15(y)};
}

// What an encoded a* adds to f(Y) for f(X), and an encoded b* takes from it for f(Z).
inline int64_t labATerm16(uint16_t a16)
{
    return ((int64_t{a16} * 256 - 8388608) * 33554) >> 24;
}

inline int64_t labBTerm16(uint16_t b16)
{
    return ((int64_t{b16} * 256 - 8388608) * 83886) >> 24;
}

// X or Z in u1Fixed15 from its 16.16 f value.
inline uint16_t xyzFromF16(int64_t f)
{
    return toU1Fixed15(labFInverse16(f));
}

inline void labToXyz16(const uint16_t src[3], uint16_t dst[3])
{
    const LabLightnessTerms lightness = labLightnessTerms(src[0]);
    dst[0] = xyzFromF16(lightness.fy + labATerm16(src[1]));
    dst[1] = lightness.y;
    dst[2] = xyzFromF16(lightness.fy - labBTerm16(src[2]));
}

} // namespace tintwork
