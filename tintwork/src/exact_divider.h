// Division of 31-bit numerators by a fixed 16-bit divisor as one multiply and shift, with
// the exact quotient of the integer division (a round-up reciprocal m = ceil(2^(31+l) / d)
// with 2^l >= d leaves an error below 2^l / 2^(31+l), too small to change any quotient).
#pragma once

#include <cstdint>

namespace tintwork {

class ExactDivider {
public:
    // `divisor` must be at least 1.
    explicit ExactDivider(uint16_t divisor)
    {
        int l = 0;
        while ((uint32_t{1} << l) < divisor)
            ++l;
        shift_ = 31 + l;
        const uint64_t power = uint64_t{1} << shift_;
        multiplier_ = (power + divisor - 1) / divisor;
    }

    // floor(n / divisor) for n < 2^31.
    uint32_t divide(uint32_t n) const { return static_cast<uint32_t>((n * multiplier_) >> shift_); }

private:
    uint64_t multiplier_ = 0; // at most 2^32, so the product stays below 2^63
    int shift_ = 31;
};

} // namespace tintwork
