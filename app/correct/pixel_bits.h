#pragma once
#include <cstdint>

// Pixels of 1, 2 or 4 bits packed most significant first, as in DIB rows; 8 bits is a byte.
inline int packedIndex(const uint8_t* row, int x, int bits)
{
    if (bits == 8)
        return row[x];
    const int perByte = 8 / bits;
    const int shift = 8 - bits * (x % perByte + 1);
    return (row[x / perByte] >> shift) & ((1 << bits) - 1);
}

inline void setPackedIndex(uint8_t* row, int x, int bits, int value)
{
    if (bits == 8) {
        row[x] = static_cast<uint8_t>(value);
        return;
    }
    const int perByte = 8 / bits;
    const int shift = 8 - bits * (x % perByte + 1);
    const int mask = ((1 << bits) - 1) << shift;
    uint8_t& byte = row[x / perByte];
    byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}
