#pragma once
// Turns decoded TIFF rows into bitmap rows (8-bit samples, B, G, R) or raw rows (samples
// kept at their size, B, G, R).
#include <cstdint>

#include "image_layout.h"

namespace tiff_import {

// One pixel-interleaved row into one output row (padding included, zeroed).
void convertRow(const ImageLayout& layout, Target target, const uint8_t* row, uint8_t* out);

// One row of colour plane `plane` (0 red, 1 green, 2 blue) into its place in an output row.
void convertPlaneRow(const ImageLayout& layout, Target target, uint16_t plane, const uint8_t* row,
                     uint8_t* out);

} // namespace tiff_import
