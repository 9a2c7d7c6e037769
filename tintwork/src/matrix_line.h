// A 3x3 s15Fixed16 (or other fixed-point) matrix over a line of u16 triples: each row is the
// 64-bit sum of its three products, clamped to [0, 2^(16+shift) - 1] and shifted right by
// `shift`, so every result is a u16. That one rule is each pixel path's "below 0 gives 0,
// past the top gives 0xFFFF, else the shifted sum" for its own shift.
#pragma once

#include <cstdint>

namespace tintwork {

// `out` may be `in`. Runs four pixels at once in 64-bit lanes where the CPU has AVX2.
void matrixLine(const int32_t m[9], int shift, const uint16_t* in, uint16_t* out, uint32_t count);

// matrixLine by `first`, then by `second`, without the line in between.
struct LineMatrix {
    const int32_t* m;
    int shift;
};
void matrixPairLine(LineMatrix first, LineMatrix second, const uint16_t* in, uint16_t* out, uint32_t count);

} // namespace tintwork
