/*
 * Reads one pixel's colour from a display bitmap, either directly from 24-bit rows or through the
 * palette at lower depths, and splits 0xRRGGBB values into channels.
 */
#pragma once
#include "display_bitmap.h"
#include "pixel_bits.h"

#include <cstdint>

// Colour of pixel x of a logical row as 0xRRGGBB, at any depth a display bitmap has.
inline uint32_t bitmapColourAt(const DisplayBitmap& bitmap, const uint8_t* row, int x)
{
    if (bitmap.bitsPerPixel() == 24) {
        const uint8_t* p = row + 3 * static_cast<size_t>(x);
        // 24-bit pixels are stored blue, green, red; the bytes 0x10 0x20 0x30 give 0x302010.
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    const auto index = static_cast<size_t>(packedIndex(row, x, bitmap.bitsPerPixel()));
    const auto palette = bitmap.palette();
    // A palette index past the table's end reads as black (0).
    if (index >= palette.size())
        return 0;
    const RgbQuad& c = palette[index];
    return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
}

inline int colourRed(uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }
inline int colourGreen(uint32_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
inline int colourBlue(uint32_t colour) { return static_cast<int>(colour & 0xFF); }
