/*
 * Copies pixels while exchanging the first and third colour component, for 8-bit and 16-bit
 * samples.
 */
#include "export_shared/row_conversion.h"

namespace exporter {

void swapRedBlue8(const uint8_t* source, uint8_t* target, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i, source += 3, target += 3) {
        // The first byte is saved before any store, so source and target may be the same buffer.
        const uint8_t first = source[0];
        target[0] = source[2];
        target[1] = source[1];
        target[2] = first;
    }
}

void swapRedBlue16(const uint8_t* source, uint8_t* target, size_t pixels)
{
    // Each sample keeps its own byte order; only the 2-byte groups at offsets 0 and 4 trade
    // places.
    for (size_t i = 0; i < pixels; ++i, source += 6, target += 6) {
        const uint8_t first0 = source[0];
        const uint8_t first1 = source[1];
        target[0] = source[4];
        target[1] = source[5];
        target[2] = source[2];
        target[3] = source[3];
        target[4] = first0;
        target[5] = first1;
    }
}

} // namespace exporter
