// 16-bit conversions between normalised XYZ (white = 0x8000 each), Lab and LCh in the PCS
// encodings. Integer arithmetic only, with 64-bit intermediates; values marked 16.16 carry
// 16 fraction bits. Right shifts of negative values are arithmetic.
#include "numeric.h"
#include "pcs_convert16.h"
#include "pcs_tables.h"
#include "tintwork.h"

#include <cmath>
#include <cstdint>

using tintwork::clamp16;
using tintwork::kSineTable;

namespace {

// a* or b* in 16.16 for chroma C16 (C* * 256) and a sine-table value, to the 16-bit encoding.
uint16_t encodeChromaComponent(int64_t c16, int64_t sine)
{
    return clamp16((((c16 * sine) >> 7) + 8388608) * 16777216 >> 32);
}

} // namespace

extern "C" {

int XYZ2Lab16(const uint16_t src[3], uint16_t dst[3])
{
    tintwork::xyzToLab16(src, dst);
    return dst[2];
}

int Lab2XYZ16(const uint16_t src[3], uint16_t dst[3])
{
    tintwork::labToXyz16(src, dst);
    return dst[2];
}

int LCH2Lab16(const uint16_t src[3], uint16_t dst[3])
{
    const int64_t c16 = src[1];
    const uint16_t h16 = src[2];
    dst[0] = src[0];
    dst[1] = encodeChromaComponent(c16, kSineTable[static_cast<uint16_t>(h16 + 0x4000)]);
    dst[2] = encodeChromaComponent(c16, kSineTable[h16]);
    return dst[2];
}

int Lab2LCH16(const uint16_t src[3], uint16_t dst[3])
{
    const double a = VICCFixed16ToPcs(src[1], VICC_PCS_AB);
    const double b = VICCFixed16ToPcs(src[2], VICC_PCS_AB);
    dst[0] = src[0];
    dst[1] = VICCPcsToFixed16(std::sqrt(a * a + b * b), VICC_PCS_C);
    dst[2] = VICCPcsToFixed16(tintwork::hueAngle(a, b), VICC_PCS_H);
    return dst[2];
}

} // extern "C"
