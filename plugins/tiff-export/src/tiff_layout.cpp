/*
 * Maps each derived format code to its TIFF layout: photometric interpretation, whether a colour
 * map is written, row conversion, samples and bits per sample. Only the palette formats look at
 * the palette, and only 4- and 8-bit palette formats ever get a colour map.
 */
#include "tiff_layout.h"

#include <tiff.h>

namespace tiff_export {

namespace {

// A 1-bit palette whose first entry is not black stores white as zero.
uint16_t photometricOfBilevel(const plugin::PaletteEntry* palette)
{
    // Only the first palette entry is checked: any non-zero channel means index 0 is not black.
    if (palette != nullptr && (palette[0].blue != 0 || palette[0].green != 0 || palette[0].red != 0))
        return PHOTOMETRIC_MINISWHITE;
    return PHOTOMETRIC_MINISBLACK;
}

// Without a palette, 4- and 8-bit images are grey: a palette photometric needs its map.
uint16_t photometricOfIndexed(bool hasPalette)
{
    return hasPalette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK;
}

} // namespace

std::optional<TiffLayout> tiffLayoutFor(int32_t format, const plugin::PaletteEntry* palette)
{
    using R = RowConversion;
    const bool hasPalette = palette != nullptr;
    switch (format) {
    // A 1-bit image never gets a colour map; its photometric interpretation alone decides black or
    // white.
    case plugin::kFormatPalette1: return TiffLayout{photometricOfBilevel(palette), false, R::copy, 1, 1};
    case plugin::kFormatPalette4: return TiffLayout{photometricOfIndexed(hasPalette), hasPalette, R::copy, 1, 4};
    case plugin::kFormatPalette8: return TiffLayout{photometricOfIndexed(hasPalette), hasPalette, R::copy, 1, 8};
    case plugin::kFormatGrey16: return TiffLayout{PHOTOMETRIC_MINISBLACK, false, R::copy, 1, 16};
    case plugin::kFormatGrey8: return TiffLayout{PHOTOMETRIC_MINISBLACK, false, R::copy, 1, 8};
    // The B, G, R formats 24 and 48 are swapped per row; the other RGB ones are copied.
    case plugin::kFormatBgr24: return TiffLayout{PHOTOMETRIC_RGB, false, R::swapBgr8, 3, 8};
    // Four-byte formats keep all 4 samples as they are.
    case plugin::kFormatFourByte: return TiffLayout{PHOTOMETRIC_RGB, false, R::copy, 4, 8};
    case plugin::kFormatBgr48: return TiffLayout{PHOTOMETRIC_RGB, false, R::swapBgr16, 3, 16};
    case plugin::kFormatRgb24: return TiffLayout{PHOTOMETRIC_RGB, false, R::copy, 3, 8};
    case plugin::kFormatCopy32: return TiffLayout{PHOTOMETRIC_RGB, false, R::copy, 4, 8};
    case plugin::kFormatRgb48: return TiffLayout{PHOTOMETRIC_RGB, false, R::copy, 3, 16};
    // Any code not listed, including 0 and 9, gives no layout.
    default: return std::nullopt;
    }
}

} // namespace tiff_export
