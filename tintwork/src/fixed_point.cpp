// Fixed-point encodings of profile data and the 16-bit PCS encodings. Conversions to
// fixed point truncate toward zero, except the PCS encodings, which round.
#include "numeric.h"
#include "tintwork.h"

#include <cmath>

namespace tintwork {

namespace {

// trunc(x) for values already known to lie well inside the int64 range.
int64_t whole(double x)
{
    // Truncates toward zero; callers bound x before calling.
    return static_cast<int64_t>(x);
}

// trunc(x) * scale + trunc(frac(x) * scale): the two halves of a fixed-point number.
int64_t splitFixed(double x, double scale)
{
    // Both halves truncate toward zero, so -1.5 with scale 256 gives -256 + -128 = -384.
    const double integral = std::trunc(x);
    return whole(integral) * whole(scale) + whole((x - integral) * scale);
}

} // namespace

double hueAngle(double a, double b)
{
    // An a below 1e-7 in size counts as zero so atan never divides by it.
    if (std::fabs(a) >= 1e-7) {
        double h = std::atan(b / a);
        // atan alone covers only the right half-plane; for a < 0 the result is moved by kPiPrime
        // toward b's side, so hues run from -kPiPrime to kPiPrime.
        if (a < 0)
            h += (b > 0) ? kPiPrime : -kPiPrime;
        return h;
    }
    if (std::fabs(b) >= 1e-7)
        return (b > 0) ? kPiPrime / 2 : -kPiPrime / 2;
    // With both a and b near zero there is no hue, and 0 is returned.
    return 0.0;
}

} // namespace tintwork

using namespace tintwork;

extern "C" {

double VICCFixed16ToDouble(uint16_t value, uint32_t code)
{
    switch (code) {
    // SF15 divides by 32768 and the 16-bit forms by 256: 0x8000 as SF15 is -1.0, 0x0180 as UF16 is
    // 1.5.
    case VICC_SF15: return static_cast<int16_t>(value) / 32768.0;
    case VICC_SF16: return static_cast<int16_t>(value) / 256.0;
    case VICC_UF16: return value / 256.0;
    default: return -1.0;
    }
}

double VICCFixed32ToDouble(uint32_t value, uint32_t code)
{
    switch (code) {
    case VICC_SF31: return static_cast<int32_t>(value) / 2147483648.0;
    // SF32 is 16.16: 0x00018000 gives 1.5.
    case VICC_SF32: return static_cast<int32_t>(value) / 65536.0;
    case VICC_UF32: return value / 65536.0;
    default: return -1.0;
    }
}

// A NaN fails every range test below; it encodes as 0 instead of reaching a cast.
uint16_t VICCDoubleToFixed16(double x, uint32_t code)
{
    if (std::isnan(x) && (code == VICC_SF15 || code == VICC_SF16 || code == VICC_UF16))
        return 0;
    switch (code) {
    case VICC_SF15:
        // Out-of-range values saturate to the largest or smallest code instead of wrapping.
        if (x > 0.99996) return 0x7FFF;
        if (x < -1.0) return 0x8000;
        // Truncates toward zero: 0.5 gives 0x4000 and -0.5 gives 0xC000.
        return static_cast<uint16_t>(whole(x * 32768.0));
    case VICC_SF16:
        if (x > 127.996) return 0x7FFF;
        if (x < -128.0) return 0x8000;
        // Negative values keep their two's-complement form through the cast to uint16_t.
        return static_cast<uint16_t>(splitFixed(x, 256.0));
    case VICC_UF16:
        if (x > 255.996) return 0xFFFF;
        if (x < 0.0) return 0;
        return static_cast<uint16_t>(splitFixed(x, 256.0));
    default: return 0xFFFF;
    }
}

uint32_t VICCDoubleToFixed32(double x, uint32_t code)
{
    if (std::isnan(x) && (code == VICC_SF31 || code == VICC_SF32 || code == VICC_UF32))
        return 0;
    switch (code) {
    case VICC_SF31:
        // The same saturate-then-truncate rules as the 16-bit forms, on 32 bits.
        if (x > 0.99998) return 0x7FFFFFFFu;
        if (x < -1.0) return 0x80000000u;
        return static_cast<uint32_t>(whole(x * 2147483648.0));
    case VICC_SF32:
        if (x > 32767.99998) return 0x7FFFFFFFu;
        if (x < -32768.0) return 0x80000000u;
        return static_cast<uint32_t>(splitFixed(x, 65536.0));
    case VICC_UF32:
        if (x > 65535.99998) return 0xFFFFFFFFu;
        if (x < 0.0) return 0;
        return static_cast<uint32_t>(splitFixed(x, 65536.0));
    default: return 0xFFFFFFFFu;
    }
}

// The PCS encodings add 0.5 before truncation, which rounds because negatives are cut off first.
uint16_t VICCPcsToFixed16(double x, uint32_t code)
{
    switch (code) {
    case VICC_PCS_L:
        if (std::isnan(x)) return 0;
        if (x > 100.39) return 0xFFFF;
        if (x < 0.0) return 0;
        // L* = 100 gives 65280, and anything above 100.39 saturates to 0xFFFF.
        return static_cast<uint16_t>(whole(x * 652.8 + 0.5));
    case VICC_PCS_AB:
        if (std::isnan(x)) return 0;
        if (x > 127.996) return 0xFFFF;
        if (x < -128.0) return 0;
        // a* and b* are offset by 128: 0 encodes as 0x8000 and -128 as 0.
        return static_cast<uint16_t>(whole((x + 128.0) * 256.0 + 0.5));
    case VICC_PCS_XYZ:
        if (std::isnan(x)) return 0;
        if (x > 1.999969) return 0xFFFF;
        if (x < 0.0) return 0;
        // XYZ 1.0 encodes as 0x8000, the white level the 16-bit conversions use.
        return static_cast<uint16_t>(whole(x * 32768.0 + 0.5));
    // Chroma goes through UF16, so it truncates where the other PCS codes round; hue goes through
    // the radian encoding.
    case VICC_PCS_C: return VICCDoubleToFixed16(x, VICC_UF16);
    case VICC_PCS_H: return VICCRadToFixed16(x);
    default: return 0xFFFF;
    }
}

double VICCFixed16ToPcs(uint16_t v, uint32_t code)
{
    switch (code) {
    // Reverses the L encoding, so 65280 decodes to 100.
    case VICC_PCS_L: return v * 0.0015318627450980392;
    case VICC_PCS_AB: return v / 256.0 - 128.0;
    case VICC_PCS_XYZ: return v / 32768.0;
    case VICC_PCS_C: return v / 256.0;
    case VICC_PCS_H: return VICCFixed16ToRad(v);
    // -999 marks an unknown code.
    default: return -999.0;
    }
}

uint16_t VICCRadToFixed16(double x)
{
    // Removes whole turns of kTwoPiPrime; positive angles keep their sign, while zero and negative
    // ones gain one extra turn so they come out non-negative.
    const double q = x * 0.15915497620314795;
    if (x > 0)
        x -= std::trunc(q) * kTwoPiPrime;
    else
        x += (std::trunc(q) + 1) * kTwoPiPrime;
    const double v = std::trunc(x * 10430.380520449504 + 0.5);
    // Angles too large to reduce (or NaN) have no meaningful hue; they encode as 0.
    if (!(std::fabs(v) < 9.0e18))
        return 0;
    // Only the low 16 bits are kept, so the code wraps around instead of saturating.
    return static_cast<uint16_t>(static_cast<int64_t>(v) & 0xFFFF);
}

double VICCFixed16ToRad(uint16_t v)
{
    return v * 0.000095873779296875;
}

} // extern "C"
