#pragma once
#include "dib_types.h"

#include <array>
#include <span>

// The fixed colour tables every bitmap of 8 bits or fewer starts from (built once).
std::span<const RgbQuad> systemColourTable(int bitsPerPixel);  // 2, 16 or 256 entries; empty otherwise
const std::array<RgbQuad, 256>& systemPalette256();

// Index in the 256-entry table for an exact colour as the 8-bit reduction picks it:
// equal channels of 128 or a multiple of 32 take the greys, everything else the cube.
int systemPaletteIndex(int red, int green, int blue);
// Index of the table entry nearest to a colour (squared distance, first wins).
int nearestColourIndex(std::span<const RgbQuad> table, int red, int green, int blue);
