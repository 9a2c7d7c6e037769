#pragma once
#include <cstdint>
#include <vector>

// Cubic convolution (a = -0.7) over lines of 3-byte pixels with integer tables: the
// arithmetic of the display resampling, one line geometry at a time.
class CubicLineScaler {
public:
    // Entry [phase][v] = trunc(k(phase / 64) × v), phases 0..128, built once.
    static int kernelTable(int phase, int value);

    // Plans n source pixels into m outputs: the copy zones at both ends and, between
    // them, four taps (clamped to the line) and a phase per output.
    CubicLineScaler(int sourceLength, int outputLength);

    // Scales one line; source pixels sourceStride bytes apart, outputs outputStride apart.
    void scale(const uint8_t* source, int sourceStride, uint8_t* output, int outputStride) const;

private:
    struct Output {
        int taps[4];         // source pixel indices
        const int* rows[4];  // table rows for the taps; null for a plain copy of taps[0]
    };
    std::vector<Output> outputs_;
};
