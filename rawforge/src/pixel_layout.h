#pragma once
#include "rawforge.h"

#include <cstddef>
#include <cstdint>

namespace rawforge {

enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };

// Where the three colour samples of a pixel sit, found from the image's layout and depth code.
struct PixelLayout {
    int bytesPerSample = 1;   // 1 for depth code 0, else 2 (16-bit words)
    int samplesPerPixel = 3;  // 4 for layout 2
    int offset[3] = {0, 1, 2}; // sample index of red, green and blue within a pixel
};

// Checks the record (depth code 0..4, layout 0..2 with layout 2 only for 8-bit samples,
// pixel data present and rows wide enough for their pixels, 16-bit rows aligned) and describes its pixels.
// Returns false for a record that cannot be processed safely.
bool describePixels(const DSCImage& image, PixelLayout& layout);

inline uint8_t* rowStart(const DSCImage& image, int row)
{
    return static_cast<uint8_t*>(image.data) + static_cast<size_t>(row) * image.rowBytes;
}

} // namespace rawforge
