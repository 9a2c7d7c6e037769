/*
 * Builds test images whose DSCImage record points into storage the object owns. Tests can hand the
 * record to the library and still get and set samples by row, column and sample index. The
 * constructor sizes rows from the layout and depth code, plus optional padding: three samples per
 * pixel, or four for layout 2, at one byte per sample for depth code 0 and two otherwise. The copy
 * operations repoint the record at the copy's own storage. sampleIndex gives the position of red,
 * green and blue in each layout.
 */
#pragma once
// Pixel images in every layout and depth code the library's image record describes.
#include "rawforge.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace fixtures {

// An image with its own storage; 16-bit images keep their samples in words.
struct PixelImage {
    // Kept as 16-bit words so word samples are aligned at the start of the buffer.
    std::vector<uint16_t> storage;
    DSCImage record{};

    PixelImage(int width, int height, int depthCode, int layout, int padding = 0)
    {
        const int samples = layout == 2 ? 4 : 3;
        const int bytesPerSample = depthCode == 0 ? 1 : 2;
        record.depthCode = depthCode;
        record.byteOrder = DSC_BYTE_ORDER_II;
        record.width = static_cast<uint16_t>(width);
        record.height = static_cast<uint16_t>(height);
        record.layout = layout;
        // For example, width 19 at 16 bits in layout 0 with padding 4 gives 19 × 3 × 2 + 4 = 118
        // bytes.
        record.rowBytes = static_cast<uint16_t>(width * samples * bytesPerSample + padding);
        // Rounds the byte count up to whole words; one row of 17 RGB bytes, 51 bytes, takes 26
        // words.
        storage.assign((size_t{record.rowBytes} * height + 1) / 2, 0);
        record.data = storage.data();
    }

    // Copies point their record at their own storage.
    PixelImage(const PixelImage& other) : storage(other.storage), record(other.record) { record.data = storage.data(); }
    PixelImage& operator=(const PixelImage& other)
    {
        storage = other.storage;
        record = other.record;
        record.data = storage.data();
        return *this;
    }

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(storage.data()); }
    size_t byteCount() const { return size_t{record.rowBytes} * record.height; }

    // Sample `index` (0.. samples per pixel − 1) of pixel (row, column).
    int32_t get(int row, int column, int index) const
    {
        const int samples = record.layout == 2 ? 4 : 3;
        // Row starts are rowBytes apart, so padding at row ends is never addressed by get or set.
        const uint8_t* rowBytes = reinterpret_cast<const uint8_t*>(storage.data()) + size_t{record.rowBytes} * row;
        if (record.depthCode == 0)
            return rowBytes[column * samples + index];
        uint16_t value;
        // memcpy reads the word without assuming the address is 2-byte aligned, so any row stride
        // works.
        std::memcpy(&value, rowBytes + 2 * (column * samples + index), 2);
        return value;
    }

    void set(int row, int column, int index, int32_t value)
    {
        const int samples = record.layout == 2 ? 4 : 3;
        uint8_t* rowBytes = this->bytes() + size_t{record.rowBytes} * row;
        if (record.depthCode == 0) {
            // The cast keeps only the low byte, so callers pass values already in 0 to 255.
            rowBytes[column * samples + index] = static_cast<uint8_t>(value);
        } else {
            const auto word = static_cast<uint16_t>(value);
            std::memcpy(rowBytes + 2 * (column * samples + index), &word, 2);
        }
    }

    void fillRandom(uint32_t seed)
    {
        std::mt19937 random(seed);
        const int32_t top = record.depthCode == 0 ? 255 : 65535;
        // Every sample gets its own value, including the fourth sample of layout 2; the seed makes
        // the image repeatable.
        std::uniform_int_distribution<int32_t> value(0, top);
        const int samples = record.layout == 2 ? 4 : 3;
        for (int row = 0; row < record.height; ++row)
            for (int column = 0; column < record.width; ++column)
                for (int index = 0; index < samples; ++index)
                    set(row, column, index, value(random));
    }

    void fill(int32_t value)
    {
        const int samples = record.layout == 2 ? 4 : 3;
        for (int row = 0; row < record.height; ++row)
            for (int column = 0; column < record.width; ++column)
                for (int index = 0; index < samples; ++index)
                    set(row, column, index, value);
    }
};

// Sample index of red, green and blue for each layout.
inline int sampleIndex(int layout, int channel)
{
    // Layout 0 is RGB and layout 1 is BGR; layout 2 has an extra leading sample, so red, green and
    // blue sit at 1 to 3.
    static const int indices[3][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 3}};
    return indices[layout][channel];
}

} // namespace fixtures
