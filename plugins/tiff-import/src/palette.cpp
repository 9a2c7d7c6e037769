/*
 * Fills the host palette for grey and palette images with B, G, R, 0 entries. Grey images get a
 * grey ramp, inverted for white-is-zero; palette images get the file's 16-bit colour map cut to
 * its high bytes. Other kinds get nothing.
 */
#include "palette.h"

namespace tiff_import {

namespace {

void writeGreyRamp(bool whiteIsZero, int entries, plugin::PaletteEntry* palette)
{
    // Spaces the levels evenly from 0 up to 255: 2 entries give step 255, 16 give 17 and 256 give
    // 1. entries is never below 2 here.
    const int step = 255 / (entries - 1);
    for (int i = 0; i < entries; ++i) {
        const int level = step * i;
        // XOR with 0xFF equals 255 - level, so with white-is-zero entry 0 is white.
        const auto v = static_cast<uint8_t>(whiteIsZero ? level ^ 0xFF : level);
        palette[i] = {v, v, v, 0};
    }
}

} // namespace

int32_t writePalette(TIFF* tiff, const ImageFields& fields, const ImageLayout& layout,
                     plugin::PaletteEntry* palette)
{
    const int entries = layout.paletteEntries();
    if (entries == 0)
        return plugin::kResultOk;
    if (layout.kind == PixelKind::Grey) {
        writeGreyRamp(fields.photometric == PHOTOMETRIC_MINISWHITE, entries, palette);
        return plugin::kResultOk;
    }
    // libtiff's colour map has 2^BitsPerSample entries, the same count as the palette.
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        return plugin::kImportNotReadable;
    // Only the high byte of each 16-bit component is kept: 0xFFFF gives 255 and 0x8000 gives 128.
    for (int i = 0; i < entries; ++i)
        palette[i] = {static_cast<uint8_t>(blue[i] >> 8), static_cast<uint8_t>(green[i] >> 8),
                      static_cast<uint8_t>(red[i] >> 8), 0};
    return plugin::kResultOk;
}

} // namespace tiff_import
