#pragma once
#include "filter_kernels.h"
#include "pixel_layout.h"

namespace rawforge {

constexpr int kFilterBandRows = 300;

// What one filter run works on: the chosen channels, the sample shift that brings the
// samples to their stated precision, and the largest value of that precision.
struct CrossFilterTarget {
    bool channels[3] = {true, true, true}; // red, green, blue
    int shift = 0;
    int32_t maxValue = 255;
};

// Filters the image in place with edge repetition. Every output pixel is computed from the
// original neighbourhood, as if the whole image were filtered at once, although the rows are
// handled in bands of at most kFilterBandRows. Throws std::bad_alloc on memory shortage.
void applyCrossFilter(const DSCImage& image, const PixelLayout& layout, const CrossKernel& kernel,
                      const CrossFilterTarget& target);

} // namespace rawforge
