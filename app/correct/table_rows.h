#pragma once
#include "correct/correction_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A CorrectionTable made ready for pixels: one byte table per sample position of a pixel.
struct ByteTables {
    std::array<std::array<uint8_t, 256>, 3> position{};
};

// Tables for pixels stored with R at byte rOffset (2 for B, G, R storage, 0 for R, G, B).
// Entries outside 0..255 are clamped, or with markClipping shown as the inverse of the input.
ByteTables makeByteTables(const CorrectionTable& table, int rOffset, bool markClipping);

// Every sample through the table of its position in a 3-sample pixel; byteCount is cut to
// whole pixels. Source and target may be the same.
void applyTablesToRow8(const uint8_t* source, uint8_t* target, size_t byteCount, const ByteTables& tables);
// Every byte through one table (grey samples).
void applyTableToSamples8(const uint8_t* source, uint8_t* target, size_t byteCount, const std::array<uint8_t, 256>& table);

// A 256-entry channel table widened to 16-bit samples: the high byte selects the entry and
// the low byte interpolates towards the next one (none after 255).
std::vector<uint16_t> makeWordTable(const std::array<int32_t, 256>& channel);
uint16_t interpolateWord(const std::array<int32_t, 256>& channel, uint16_t sample);

// 16-bit little-endian samples in place: 3-sample pixels through the table of each
// sample's position (byteCount cut to whole pixels), or every sample through one table.
void applyWordTablesToRow16(uint8_t* row, size_t byteCount, const std::array<const uint16_t*, 3>& tables);
void applyWordTableToSamples16(uint8_t* row, size_t byteCount, const uint16_t* table);
