#include "clut_interpolation.h"

#include <algorithm>
#include <cmath>

namespace tintwork {

namespace {

constexpr int kMaxInputs = 16;

} // namespace

bool isAddressableLut(const IccLut16& lut)
{
    if (lut.inputChannels < 1 || lut.inputChannels > kMaxInputs || lut.outputChannels < 1 || lut.gridPoints < 2
        || lut.clut == nullptr)
        return false;
    uint32_t points = 1;
    for (int i = 0; i < lut.inputChannels; ++i) {
        points *= lut.gridPoints;
        if (points > kMaxClutPoints)
            return false;
    }
    return true;
}

ClutCell clutCell(uint8_t gridPoints)
{
    const double width = 65536.0 / (gridPoints - 1);
    return ClutCell{static_cast<uint32_t>(width + 0.5), VICCDoubleToFixed32(1.0 / width, VICC_UF32)};
}

const uint16_t* clutPoint(const IccLut16& lut, const uint16_t* gridIndex)
{
    uint32_t point = 0;
    for (int j = 0; j < lut.inputChannels; ++j) {
        if (gridIndex[j] >= lut.gridPoints)
            return nullptr;
        point = point * lut.gridPoints + gridIndex[j];
    }
    return lut.clut + static_cast<size_t>(static_cast<uint16_t>(point)) * lut.outputChannels;
}

namespace {

// N inputs and M outputs known at compile time (0 = read from the LUT), so the corner
// loops unroll and the outputs of a corner are weighted side by side.
template <int N, int M>
#if defined(__GNUC__) && !defined(__clang__)
// Scalar multiplies beat GCC's 64-bit-lane vector form of these 32-bit products.
__attribute__((optimize("no-tree-vectorize")))
#endif
void interpolateCorners(const IccLut16& lut, const ClutCell& cell, const uint16_t* in, uint16_t* out)
{
    const int n = N > 0 ? N : lut.inputChannels;
    const int m = M > 0 ? M : lut.outputChannels;
    // Per channel: the scaled weights a*(r - f) and a*f, and the step to the next grid point.
    uint32_t weight[kMaxInputs][2];
    size_t stride[kMaxInputs];
    size_t step = static_cast<size_t>(m);
    for (int j = n - 1; j >= 0; --j) {
        stride[j] = step;
        step *= lut.gridPoints;
    }
    size_t origin = 0;
    for (int j = 0; j < n; ++j) {
        const uint32_t base = (cell.reciprocal * in[j]) >> 16;
        const int64_t f = std::clamp<int64_t>(int64_t{in[j]} - int64_t{cell.width} * base, 0, cell.width);
        weight[j][0] = cell.reciprocal * (cell.width - static_cast<uint32_t>(f));
        weight[j][1] = cell.reciprocal * static_cast<uint32_t>(f);
        origin += base * stride[j];
    }
    uint64_t sums[256];
    std::fill_n(sums, m, 0);
    const uint32_t corners = 1u << n;
#pragma GCC unroll 16
    for (uint32_t c = 0; c < corners; ++c) {
        size_t offset = origin;
        uint32_t cornerWeight[kMaxInputs];
#pragma GCC unroll 4
        for (int j = 0; j < n; ++j) {
            const uint32_t bit = (c >> j) & 1;
            offset += bit * stride[j];
            cornerWeight[j] = weight[j][bit];
        }
        const uint16_t* values = lut.clut + offset;
        uint32_t w[256];
#pragma GCC unroll 4
        for (int k = 0; k < m; ++k)
            w[k] = values[k];
        // Unsigned 32-bit steps, each truncating, exactly as the tables were tuned.
#pragma GCC unroll 4
        for (int j = 0; j < n; ++j)
#pragma GCC unroll 4
            for (int k = 0; k < m; ++k)
                w[k] = (cornerWeight[j] * w[k]) >> 16;
#pragma GCC unroll 4
        for (int k = 0; k < m; ++k)
            sums[k] += w[k];
    }
    for (int k = 0; k < m; ++k)
        out[k] = static_cast<uint16_t>(std::min<uint64_t>(sums[k], 0xFFFF));
}

} // namespace

void interpolateClut(const IccLut16& lut, const ClutCell& cell, const uint16_t* in, uint16_t* out)
{
    const int shape = lut.inputChannels * 16 + lut.outputChannels;
    switch (shape) {
    case 3 * 16 + 3: return interpolateCorners<3, 3>(lut, cell, in, out);
    case 3 * 16 + 4: return interpolateCorners<3, 4>(lut, cell, in, out);
    case 4 * 16 + 3: return interpolateCorners<4, 3>(lut, cell, in, out);
    default: return interpolateCorners<0, 0>(lut, cell, in, out);
    }
}

} // namespace tintwork
