/*
 * Builds correction tables. buildBalanceContrastTable derives brightness, contrast and per-channel
 * balance from the slope table. buildCorrectionTable then passes each of the four channels through
 * its final curve and folds the master channel into red, green and blue, clamping as it goes.
 */
#include "correct/correction_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

int32_t clampByte(int32_t v)
{
    return std::clamp(v, 0, 255);
}

int32_t slopeAt(int index)
{
    // Indices outside 0..400 take the nearest end entry.
    return slopeTable()[std::clamp(index, 0, kSlopeTableSize - 1)];
}

} // namespace

CorrectionTable CorrectionTable::identity()
{
    CorrectionTable table;
    for (auto& channel : table.entries)
        std::iota(channel.begin(), channel.end(), 0);
    return table;
}

bool CorrectionTable::isIdentity() const
{
    // buildCorrectionTable leaves the master entry as identity after folding it in, so only R, G
    // and B are checked.
    for (int c = ChannelRed; c <= ChannelBlue; ++c)
        for (int x = 0; x < 256; ++x)
            if (entries[c][x] != x)
                return false;
    return true;
}

const std::array<int32_t, kSlopeTableSize>& slopeTable()
{
    static const std::array<int32_t, kSlopeTableSize> table = [] {
        std::array<int32_t, kSlopeTableSize> t{};
        for (int i = 0; i < kSlopeTableSize - 1; ++i)
            t[i] = static_cast<int32_t>(std::tan(i * 3.141592654 * 0.00125) * 256);
        // tan grows without bound as the angle nears pi/2, so the last entry is set outright.
        t[kSlopeTableSize - 1] = 65536;
        return t;
    }();
    return table;
}

CorrectionTable buildBalanceContrastTable(int redIndex, int greenIndex, int blueIndex, int contrast, int brightness, int pivot)
{
    // Out-of-range inputs are held to what the sliders allow, so no index leaves the slope table.
    contrast = std::clamp(contrast, -100, 100);
    brightness = std::clamp(brightness, -100, 100);
    pivot = std::clamp(pivot, 0, 255);
    // Contrast 0 picks entry 200, a slope of 256 (1.0). Example: contrast 50 gives entry 300,
    // about 618, so with pivot 128 an input of 200 maps to 128 + 72 * 618 / 256 = 301, left
    // unclamped.
    const int32_t slope = slopeAt(200 + 2 * contrast);
    const int balances[3] = {redIndex, greenIndex, blueIndex};

    CorrectionTable table = CorrectionTable::identity();
    for (int c = ChannelRed; c <= ChannelBlue; ++c) {
        // Balance moves the gain index between 100 and 300 around 200; the master channel keeps
        // the identity from identity().
        const int32_t gain = slopeAt(200 + std::clamp(balances[c], -100, 100));
        for (int32_t x = 0; x < 256; ++x) {
            const int32_t level = contrast != 0 ? pivot + (x - pivot) * slope / 256 : x;
            table[c][x] = brightness + level * gain / 256;
        }
    }
    return table;
}

CorrectionTable buildCorrectionTable(bool isColour, const CorrectionSettings& settings, int pivot)
{
    CorrectionSettings s = settings;
    if (!isColour)
        s.resetColourParts();

    CorrectionTable t = buildBalanceContrastTable(s.balanceRed, s.balanceGreen, s.balanceBlue, s.contrast, s.brightness, pivot);
    for (int k = 0; k < 4; ++k)
        for (int x = 0; x < 256; ++x)
            t[k][x] = s.finalCurve[k][clampByte(t[k][x])];

    CorrectionTable folded = CorrectionTable::identity();
    for (int c = ChannelRed; c <= ChannelBlue; ++c)
        for (int x = 0; x < 256; ++x)
            folded[c][x] = clampByte(t[c][clampByte(t[ChannelMaster][x])]);
    return folded;
}
