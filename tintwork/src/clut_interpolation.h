// Multilinear interpolation over the 2^n corners of a CLUT cell, in integer arithmetic.
#pragma once

#include "tintwork.h"

#include <cstddef>
#include <cstdint>

namespace tintwork {

// Grid points are numbered in 16 bits, so at most 65536 of them can be addressed.
constexpr uint32_t kMaxClutPoints = 65536;

// True when the LUT has 1..16 inputs, at least one output, a grid of 2 or more points
// whose points fit the 16-bit numbering, and a CLUT.
bool isAddressableLut(const IccLut16& lut);

struct ClutCell {
    uint32_t width;      // r: cell width in input units, rounded
    uint32_t reciprocal; // a: 1 / exact cell width as u16Fixed16
};

// For 2 or more grid points; fewer give a zero cell.
ClutCell clutCell(uint8_t gridPoints);

// The values of one grid point, or null for an index outside the grid.
const uint16_t* clutPoint(const IccLut16& lut, const uint16_t* gridIndex);

// A LUT's interpolation set up once for a run of pixels: its cell, the step to the next grid
// point along each input, and the kernel for its shape.
struct PreparedClut {
    const IccLut16* lut;
    ClutCell cell;
    size_t stride[16];
    using Kernel = void (*)(const PreparedClut& clut, const uint16_t* in, uint16_t* out, uint32_t count);
    Kernel kernel;

    // `count` pixels, packed, of the LUT's inputs and outputs.
    void run(const uint16_t* in, uint16_t* out, uint32_t count = 1) const { kernel(*this, in, out, count); }
};

// `lut` must be addressable and outlive the result.
PreparedClut prepareClut(const IccLut16& lut, const ClutCell& cell);

// `lut` must be addressable.
void interpolateClut(const IccLut16& lut, const ClutCell& cell, const uint16_t* in, uint16_t* out);

} // namespace tintwork
