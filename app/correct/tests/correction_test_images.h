#pragma once
// Small images with known pixels for the pipeline tests.
#include "correct/display_bitmap.h"
#include "correct/image_buffer.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// A 24-bit bitmap whose pixel (x, y) is colourAt(x, y) as {B, G, R}.
inline DisplayBitmap makeBitmap(int width, int height, const std::function<std::array<uint8_t, 3>(int, int)>& colourAt)
{
    DisplayBitmap bitmap;
    bitmap.create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = colourAt(x, y);
            std::memcpy(bitmap.row(y) + 3 * x, c.data(), 3);
        }
    return bitmap;
}

inline std::array<uint8_t, 3> patternColour(int x, int y)
{
    return {static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(x * 11 + y * 29), static_cast<uint8_t>(200 - x * 5 - y * 13)};
}

// Sample value i of a row (a byte, or a little-endian word for 16-bit types).
inline int sampleAt(const uint8_t* row, int bitsPerSample, int i)
{
    return bitsPerSample == 16 ? row[2 * i] | row[2 * i + 1] << 8 : row[i];
}

inline void setSample(uint8_t* row, int bitsPerSample, int i, int value)
{
    if (bitsPerSample == 16) {
        row[2 * i] = static_cast<uint8_t>(value);
        row[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    } else {
        row[i] = static_cast<uint8_t>(value);
    }
}

// A buffer whose samples are sampleFor(x, y, sampleIndex).
inline bool fillBuffer(ImageBuffer& image, const std::function<int(int, int, int)>& sampleFor)
{
    const int spp = image.samplesPerPixel();
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = image.row(y);
        if (row == nullptr)
            return false;
        for (int x = 0; x < image.width(); ++x)
            for (int s = 0; s < spp; ++s)
                setSample(row, image.bitsPerSample(), x * spp + s, sampleFor(x, y, s));
    }
    return true;
}

// Every sample of the buffer in logical row order.
inline std::vector<int> samplesOf(const ImageBuffer& image)
{
    std::vector<int> out;
    const int n = image.width() * image.samplesPerPixel();
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.row(y);
        for (int i = 0; i < n; ++i)
            out.push_back(sampleAt(row, image.bitsPerSample(), i));
    }
    return out;
}

inline std::vector<uint8_t> bitmapBytes(const DisplayBitmap& bitmap)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < bitmap.height(); ++y)
        out.insert(out.end(), bitmap.row(y), bitmap.row(y) + bitmap.width() * 3);
    return out;
}

// Every stored byte of every row, padding included, in logical row order.
inline std::vector<uint8_t> rowBytesOf(const ImageBuffer& image)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.row(y);
        out.insert(out.end(), row, row + image.rowBytes());
    }
    return out;
}
