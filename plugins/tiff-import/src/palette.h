#pragma once
#include "image_layout.h"
#include "plugin_contract.h"

namespace tiff_import {

// Writes the palette of a grey or palette image (at most 256 entries; nothing for colour
// images). 0, or 1 when a palette image has no usable colour map.
int32_t writePalette(TIFF* tiff, const ImageFields& fields, const ImageLayout& layout,
                     plugin::PaletteEntry* palette);

} // namespace tiff_import
