#pragma once
// Which TIFF variants the importer converts, and the shape of what it produces from them.
#include <cstdint>

#include "tiff_source.h"

namespace tiff_import {

enum class PixelKind { Grey, Palette, Rgb, Rgba, Cmyk };

// Bitmap: 8-bit samples for display. Raw: 16-bit samples kept.
enum class Target { Bitmap, Raw };

struct ImageLayout {
    PixelKind kind = PixelKind::Grey;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t samplesPerPixel = 1;
    uint32_t bitsPerSample = 1;
    uint32_t bitsPerPixel = 1; // samples per pixel x bits per sample, as stored
    bool separatePlanes = false;

    uint32_t outputBitsPerPixel(Target target) const;
    int64_t outputRowBytes(Target target) const; // padded to 4 bytes
    int64_t storedRowBytes() const;               // one row of all samples, unpadded
    int paletteEntries() const;                   // 0 for images without a palette
};

// 0 with `layout` filled, or the importer code: 6 for a variant it does not convert,
// 1 for sizes the file cannot hold or that are too large to import.
int32_t describeImage(const ImageFields& fields, ImageLayout& layout);

} // namespace tiff_import
