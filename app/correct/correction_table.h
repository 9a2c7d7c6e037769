#pragma once
#include "correct/correction_settings.h"

#include <array>
#include <cstdint>

// Four 256-entry tables in the order R, G, B, master; built fresh for every application.
struct CorrectionTable {
    std::array<std::array<int32_t, 256>, 4> entries{};

    std::array<int32_t, 256>& operator[](int channel) { return entries[channel]; }
    const std::array<int32_t, 256>& operator[](int channel) const { return entries[channel]; }

    static CorrectionTable identity();
    // True when R, G and B map every value to itself.
    bool isIdentity() const;
};

// Gains in 1/256 for contrast and colour balance: entry i is tan(i * pi / 800) * 256,
// entry 200 = 256 (slope 1), entry 400 = 65536.
constexpr int kSlopeTableSize = 401;
const std::array<int32_t, kSlopeTableSize>& slopeTable();

// Brightness, contrast and colour balance alone, unclamped: callers clamp or mark the
// entries outside 0..255. Balance indices are balance values (-100..100).
CorrectionTable buildBalanceContrastTable(int redIndex, int greenIndex, int blueIndex, int contrast, int brightness, int pivot);

// The whole table pipeline of the settings, master folded into the channels, clamped to 0..255.
CorrectionTable buildCorrectionTable(bool isColour, const CorrectionSettings& settings, int pivot);
