#pragma once
#include "correct/correction_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The stored form of a CorrectionSettings (also the whole body of a correction-job file):
// little-endian 32-bit fields in an order of its own, not the declaration order.
constexpr size_t kCorrectionSettingsBytes = 10484;

using CorrectionSettingsBytes = std::array<uint8_t, kCorrectionSettingsBytes>;

CorrectionSettingsBytes serializeCorrectionSettings(const CorrectionSettings& settings);

// Reads the fields present in data over the record (a field cut short by the end keeps its
// old value), then clamps and validates what was read. Never fails.
void readCorrectionSettings(const uint8_t* data, size_t size, CorrectionSettings& settings);
