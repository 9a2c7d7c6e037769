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

void interpolateClut(const IccLut16& lut, const ClutCell& cell, const uint16_t* in, uint16_t* out)
{
    const int n = lut.inputChannels;
    const int m = lut.outputChannels;
    uint32_t base[kMaxInputs];
    uint32_t fraction[kMaxInputs];
    for (int j = 0; j < n; ++j) {
        base[j] = (cell.reciprocal * in[j]) >> 16;
        const int64_t f = int64_t{in[j]} - int64_t{cell.width} * base[j];
        fraction[j] = static_cast<uint32_t>(std::clamp<int64_t>(f, 0, cell.width));
    }
    uint64_t sums[256] = {};
    const uint32_t corners = 1u << n;
    uint16_t index[kMaxInputs];
    for (uint32_t c = 0; c < corners; ++c) {
        for (int j = 0; j < n; ++j)
            index[j] = static_cast<uint16_t>(base[j] + ((c >> j) & 1));
        const uint16_t* values = clutPoint(lut, index);
        for (int k = 0; k < m; ++k) {
            uint32_t w = values[k];
            for (int j = 0; j < n; ++j) {
                const uint32_t weight = ((c >> j) & 1) ? fraction[j] : cell.width - fraction[j];
                w = (cell.reciprocal * weight * w) >> 16; // unsigned 32-bit, as the tables were tuned
            }
            sums[k] += w;
        }
    }
    for (int k = 0; k < m; ++k)
        out[k] = static_cast<uint16_t>(std::min<uint64_t>(sums[k], 0xFFFF));
}

} // namespace tintwork
