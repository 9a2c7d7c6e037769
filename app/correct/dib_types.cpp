/*
 * Computes padded DIB row sizes and converts dots per inch to pixels per metre, returning 0 for
 * sizes or values that cannot be represented.
 */
#include "dib_types.h"

#include <cstdint>
#include <limits>

int64_t dibRowBytes(int64_t width, int bitsPerPixel)
{
    if (width <= 0 || bitsPerPixel <= 0 || width > std::numeric_limits<int32_t>::max() / 64)
        return 0;
    // Example: width 3 at 24 bits is 72 bits; (72 + 31) / 32 = 3 words, so the row takes 12 bytes.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

int32_t pelsPerMeterFromDpi(float dotsPerInch)
{
    const double pels = static_cast<double>(dotsPerInch) * 39.37007874015747;
    if (!(pels > std::numeric_limits<int32_t>::min() && pels < std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(pels);
}
